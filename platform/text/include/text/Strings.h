// Case and blanks of Windows-1252 text, as the original platform's string routines treat them:
// case mapping covers the accented letters, S/Z caron, OE and Y diaeresis, never the C++ locale.
#pragma once

#include <string>
#include <string_view>

namespace text {

char upperCaseChar(char c);
char lowerCaseChar(char c);

// Every cp1252 letter changed case; other bytes unchanged. 0xFF (y diaeresis) upper is 0x9F,
// 0xDF (sharp s) and 0xB5 (micro sign) have no single-byte upper case and stay.
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);

// Compares as if both were upper case: < 0, 0 or > 0, by byte value after case mapping.
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);

// Blanks and control characters (bytes up to 0x20) removed from both ends, from the start or
// from the end.
std::string Trim(std::string_view s);
// Text typed in a box of several lines (Qt gives its line breaks as LF) with the line ends of the
// stored text it replaces: CR LF, as the other programs' memo boxes write them, unless the stored
// text breaks its lines with LF alone.
std::string WithLineEndsOf(std::string_view typed, std::string_view stored);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

} // namespace text
