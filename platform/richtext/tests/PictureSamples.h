// Pictures of the kinds RTF stores without converting them: a metafile and a packed DIB.
#pragma once

#include <EmfWriter.h>

#include <string>

namespace rtftest {

inline std::string emfPicture()
{
    return emftest::EmfWriter().box(emftest::RECTANGLE, 600, 600, 1200, 1200).bytes();
}

// A packed DIB: 2 x 1 pixels, 24 bits, bottom-up, rows padded to four bytes.
inline std::string dibPicture()
{
    emftest::Fields info;
    info.u32(40).i32(2).i32(1).u16(1).u16(24).u32(0).u32(8).i32(0).i32(0).u32(0).u32(0);
    return info.str() + std::string("\x00\x00\xff\xff\x00\x00\x00\x00", 8);
}

} // namespace rtftest
