// The RTF the header tests write their templates in.
#pragma once

#include <string>

namespace headertest {

// A document around the body, in Windows-1252 with Arial as font 0.
inline std::string rtf(const std::string &body)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n" + body + "}";
}

} // namespace headertest
