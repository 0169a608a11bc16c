// The reversible scrambler of the service password stored in UserP.ini (key VTPass). It hides the
// password from a casual reader of the file, nothing more: other programs of the product read the
// same value with the same constants, so the code form stays. The password is never logged, shown
// in clear or written anywhere else.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace uploader {

// The three 16-bit constants every writer and reader of VTPass shares. A password scrambled with
// other constants reads right only with those.
struct ScrambleConstants
{
    std::uint16_t ScrambleStartKey = 0x5A17;
    std::uint16_t ScrambleMultiplier = 0x3C6B;
    std::uint16_t ScrambleAddend = 0x1D4F;

    friend bool operator==(const ScrambleConstants &, const ScrambleConstants &) = default;
};
void setScrambleConstants(const ScrambleConstants &constants);
ScrambleConstants scrambleConstants();

// Byte by byte: the output byte is the input byte XOR the high byte of a 16-bit key, and the key
// then becomes (output byte + key) x multiplier + addend, modulo 65536. Any length; the output has
// the input's length.
std::string ScrambleText(std::string_view text, std::uint16_t key, std::uint16_t multiplier, std::uint16_t addend);
// The same with the key advanced by the input byte, which undoes ScrambleText.
std::string UnscrambleText(std::string_view text, std::uint16_t key, std::uint16_t multiplier, std::uint16_t addend);

// The text scrambled with the shared constants, each byte written as its decimal value followed by
// ";" (bytes 12, 200, 7 give "12;200;7;"); the empty text gives the empty code.
std::string ScrambleToCodes(std::string_view text);
// Reads the bytes back (characters after the last ";" are ignored) and unscrambles them. Raises
// platform::ConvertError when a number is empty, holds anything but the digits 0 to 9 or is above
// 255; the message never quotes the code text, which is the password in another form.
std::string UnscrambleCodes(std::string_view codes);

} // namespace uploader
