/*
 * Changes case, compares, trims and matches line ends in text that holds one byte per character,
 * the upper half being read as Windows-1252. The two character functions carry the case rules; the
 * string functions apply them byte by byte, so length never changes with case and no locale is
 * consulted. Comparison folds both sides to upper case first, which makes equality and ordering
 * agree. There is no shared state, and results are returned as new strings.
 */
#include "text/Strings.h"

#include <algorithm>

namespace text {
namespace {

// Plain char may be signed, in which case 0xE9 would read as -23 and fail the range checks below.
// Going through unsigned char keeps bytes in 0 to 255.
constexpr unsigned char byteOf(char c)
{
    return static_cast<unsigned char>(c);
}

constexpr char charOf(unsigned char b)
{
    return static_cast<char>(b);
}

// The letters of the upper half that have a single-byte partner: Š/š, Œ/œ, Ž/ž and Ÿ/ÿ sit
// apart, the Latin-1 letters are 0x20 apart, except the multiplication and division signs.
constexpr unsigned char ScaronUpper = 0x8A, ScaronLower = 0x9A;
constexpr unsigned char OeUpper = 0x8C, OeLower = 0x9C;
constexpr unsigned char ZcaronUpper = 0x8E, ZcaronLower = 0x9E;
constexpr unsigned char YdiaeresisUpper = 0x9F, YdiaeresisLower = 0xFF;
constexpr unsigned char MultiplicationSign = 0xD7, DivisionSign = 0xF7;

// 0x20 and the codes below it count as blank; the no-break space 0xA0 does not, so trimming leaves
// it in place.
bool isBlankOrControl(char c)
{
    return byteOf(c) <= 0x20;
}

} // namespace

char upperCaseChar(char c)
{
    const unsigned char b = byteOf(c);
    if (b >= 'a' && b <= 'z')
        return charOf(static_cast<unsigned char>(b - 0x20));
    switch (b) {
    case ScaronLower:
        return charOf(ScaronUpper);
    case OeLower:
        return charOf(OeUpper);
    case ZcaronLower:
        return charOf(ZcaronUpper);
    case YdiaeresisLower:
        return charOf(YdiaeresisUpper);
    default:
        break;
    }
    // 0xFF is left out because its partner is 0x9F, handled above. Without the exception for 0xF7,
    // subtracting 0x20 would turn a division sign into the multiplication sign 0xD7.
    if (b >= 0xE0 && b <= 0xFE && b != DivisionSign)
        return charOf(static_cast<unsigned char>(b - 0x20));
    return c;
}

char lowerCaseChar(char c)
{
    const unsigned char b = byteOf(c);
    if (b >= 'A' && b <= 'Z')
        return charOf(static_cast<unsigned char>(b + 0x20));
    switch (b) {
    case ScaronUpper:
        return charOf(ScaronLower);
    case OeUpper:
        return charOf(OeLower);
    case ZcaronUpper:
        return charOf(ZcaronLower);
    case YdiaeresisUpper:
        return charOf(YdiaeresisLower);
    default:
        break;
    }
    // The range stops at 0xDE because 0xDF, the sharp s, has no single-byte capital; both
    // functions return it unchanged.
    if (b >= 0xC0 && b <= 0xDE && b != MultiplicationSign)
        return charOf(static_cast<unsigned char>(b + 0x20));
    return c;
}

std::string UpperCase(std::string_view s)
{
    std::string result(s);
    std::transform(result.begin(), result.end(), result.begin(), upperCaseChar);
    return result;
}

std::string LowerCase(std::string_view s)
{
    std::string result(s);
    std::transform(result.begin(), result.end(), result.begin(), lowerCaseChar);
    return result;
}

// Orders by folded byte value, not by language rules; only the sign of the result has a meaning.
// When one text is a prefix of the other the shorter comes first, so "ab" against "ABC" gives -1.
int CompareText(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int difference = byteOf(upperCaseChar(a[i])) - byteOf(upperCaseChar(b[i]));
        if (difference != 0)
            return difference;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool SameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CompareText(a, b) == 0;
}

std::string Trim(std::string_view s)
{
    return TrimRight(TrimLeft(s));
}

std::string TrimLeft(std::string_view s)
{
    const auto first = std::find_if_not(s.begin(), s.end(), isBlankOrControl);
    return std::string(first, s.end());
}

std::string TrimRight(std::string_view s)
{
    // The reverse search stops at the last character to keep, and base() points one past it, which
    // is the end the new string needs. For a text of blanks alone it equals begin(), so the result
    // is empty.
    const auto last = std::find_if_not(s.rbegin(), s.rend(), isBlankOrControl);
    return std::string(s.begin(), last.base());
}

std::string WithLineEndsOf(std::string_view typed, std::string_view stored)
{
    // The first line feed of the stored text decides for the whole result. A stored text without
    // one selects carriage return plus line feed.
    const std::size_t firstLineFeed = stored.find('\n');
    const bool lineFeedsAlone =
        firstLineFeed != std::string_view::npos && (firstLineFeed == 0 || stored[firstLineFeed - 1] != '\r');
    std::string text;
    text.reserve(typed.size());
    for (std::size_t i = 0; i < typed.size(); ++i) {
        // Looking at the preceding character keeps an existing "\r\n" from becoming "\r\r\n".
        // Carriage returns are only added: typed "\r\n" stays as it is even when the stored text
        // uses line feeds alone.
        if (typed[i] == '\n' && !lineFeedsAlone && (i == 0 || typed[i - 1] != '\r'))
            text += '\r';
        text += typed[i];
    }
    return text;
}

} // namespace text
