/*
 * Reads integers and floating point numbers from text. parseInteger and parseFloat do the work and
 * return no value for input they refuse; the public functions turn that into a ConvertError or
 * into the caller's default. Both demand that the whole text be used up, so a number followed by
 * other characters is refused.
 */
#include "text/Errors.h"
#include "text/Format.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace text {
namespace {

// Only these two count as blanks; a line break makes the number invalid.
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Blanks are skipped in front only, so "12 " is refused. The sign precedes the base mark: "-$10"
// is -16.
std::optional<int> parseInteger(std::string_view s)
{
    std::size_t pos = 0;
    while (pos < s.size() && isBlank(s[pos]))
        ++pos;
    bool negative = false;
    if (pos < s.size() && (s[pos] == '-' || s[pos] == '+'))
        negative = s[pos++] == '-';
    int base = 10;
    if (pos < s.size() && s[pos] == '$') {
        base = 16;
        ++pos;
    } else if (pos + 1 < s.size() && s[pos] == '0' && (s[pos + 1] == 'x' || s[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    const std::string_view digits = s.substr(pos);
    // Refuses an empty rest, as after a lone "$", and a second sign, as in "--5".
    if (digits.empty() || digits[0] == '-' || digits[0] == '+')
        return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    // A number beyond 64 bits sets the error; a stray character stops the conversion before the
    // end.
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    // Hexadecimal reads the bit pattern of a 32-bit integer, as "$FFFFFFFF" is -1.
    if (base == 16 && magnitude <= std::numeric_limits<std::uint32_t>::max()) {
        const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
        if (!negative)
            return value;
        // "-$80000000" would need +2147483648, which an int cannot hold.
        if (value == std::numeric_limits<std::int32_t>::min())
            return std::nullopt;
        return -value;
    }
    // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
    // Hexadecimal values wider than 32 bits also come here and exceed either limit.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
    if (magnitude > limit)
        return std::nullopt;
    // Negated in 64 bits, since a magnitude of 2147483648 does not fit an int before it has its
    // sign.
    const auto signedMagnitude = static_cast<std::int64_t>(magnitude);
    return static_cast<int>(negative ? -signedMagnitude : signedMagnitude);
}

// Sign, digits with the decimal separator, optional exponent; blanks around. Rewritten with "."
// so that the conversion itself never depends on a locale.
std::optional<double> parseFloat(std::string_view s, char decimalSeparator)
{
    std::size_t first = 0;
    std::size_t last = s.size();
    while (first < last && isBlank(s[first]))
        ++first;
    while (last > first && isBlank(s[last - 1]))
        --last;
    std::string normal;
    std::size_t pos = first;
    // A leading plus is dropped because std::from_chars does not accept one there; in the exponent
    // it does.
    if (pos < last && (s[pos] == '-' || s[pos] == '+')) {
        if (s[pos] == '-')
            normal += '-';
        ++pos;
    }
    int mantissaDigits = 0;
    while (pos < last && isDigit(s[pos])) {
        normal += s[pos++];
        ++mantissaDigits;
    }
    // With ',' as the separator "1,5" becomes "1.5", while a '.' in the input stops the scan and
    // is refused below.
    if (pos < last && s[pos] == decimalSeparator) {
        normal += '.';
        ++pos;
        while (pos < last && isDigit(s[pos])) {
            normal += s[pos++];
            ++mantissaDigits;
        }
    }
    // One digit on either side of the separator is enough: ".5" and "5." pass, a lone separator
    // does not.
    if (mantissaDigits == 0)
        return std::nullopt;
    if (pos < last && (s[pos] == 'e' || s[pos] == 'E')) {
        normal += 'e';
        ++pos;
        if (pos < last && (s[pos] == '-' || s[pos] == '+'))
            normal += s[pos++];
        int exponentDigits = 0;
        while (pos < last && isDigit(s[pos])) {
            normal += s[pos++];
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (pos != last)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    // A value outside the range of double, such as "1e999", is refused and does not become
    // infinity.
    if (error != std::errc() || end != normal.data() + normal.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

int StrToInt(std::string_view s)
{
    const std::optional<int> value = parseInteger(s);
    if (!value)
        throw platform::ConvertError("'" + std::string(s) + "' is not a valid integer value");
    return *value;
}

// The default also stands in for numbers that are well formed but do not fit an int.
int StrToIntDef(std::string_view s, int defaultValue)
{
    return parseInteger(s).value_or(defaultValue);
}

double StrToFloat(std::string_view s, const FormatSettings &settings)
{
    const std::optional<double> value = parseFloat(s, settings.DecimalSeparator);
    if (!value)
        throw platform::ConvertError("'" + std::string(s) + "' is not a valid floating point value");
    return *value;
}

double StrToFloat(std::string_view s)
{
    return StrToFloat(s, formatSettings());
}

double StrToFloatDef(std::string_view s, double defaultValue)
{
    return parseFloat(s, formatSettings().DecimalSeparator).value_or(defaultValue);
}

} // namespace text
