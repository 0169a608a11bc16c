#include "core/Misc_Funcs.h"

#include <text/Format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace core {

namespace {

constexpr int SignificantDigits = 15;

// The magnitude as plain decimal text of at most fifteen significant digits, without exponent and
// without trailing zeros after the point ("2.675", "12345", "0.0000001").
std::optional<std::string> decimalText(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // to_chars, not printf: the process locale (set by Qt from the environment) must not matter.
    char buffer[64];
    char *end = std::to_chars(buffer, buffer + sizeof buffer, std::abs(value), std::chars_format::scientific,
                              SignificantDigits - 1).ptr;
    const std::string scientific(buffer, end); // d.dddddddddddddde+XX
    const std::size_t exponentAt = scientific.find('e');
    std::string digits = scientific.substr(0, 1) + scientific.substr(2, exponentAt - 2);
    const int exponent = std::stoi(scientific.substr(exponentAt + 1));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    if (exponent < 0)
        return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits)
        return digits + std::string(integerDigits - digits.size(), '0');
    return digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
}

// Cuts the text after `places` decimals, adding one to the last kept digit when the first dropped
// digit is 5 or more; the carry runs left over nines and past the point.
std::string roundText(const std::string &text, int places)
{
    const std::size_t point = text.find('.');
    if (point == std::string::npos || text.size() - point - 1 <= static_cast<std::size_t>(places))
        return text;
    const std::size_t keep = point + static_cast<std::size_t>(places) + (places > 0 ? 1 : 0);
    const bool roundUp = text[point + 1 + static_cast<std::size_t>(places)] >= '5';
    std::string kept = text.substr(0, keep);
    if (roundUp) {
        std::size_t i = kept.size();
        bool carry = true;
        while (carry && i > 0) {
            --i;
            if (kept[i] == '.')
                continue;
            if (kept[i] == '9') {
                kept[i] = '0';
            } else {
                ++kept[i];
                carry = false;
            }
        }
        if (carry)
            kept.insert(0, 1, '1');
    }
    return kept;
}

double toDouble(const std::string &text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

double RoundDecimals(int places, double value)
{
    places = std::max(places, 0);
    const std::optional<std::string> text = decimalText(value);
    if (!text)
        return 0;
    const double magnitude = toDouble(roundText(*text, places));
    // A value that rounds to zero is zero, not a negative zero that prints as "-0.00".
    if (magnitude == 0)
        return 0;
    return std::signbit(value) ? -magnitude : magnitude;
}

double ParseMoneyText(std::string_view text, int places)
{
    std::string number;
    for (char c : text) {
        if (c != '$' && c != ',')
            number += c;
    }
    if (number.empty())
        number = "0";
    return RoundDecimals(places, text::StrToFloat(number));
}

double ParseSignedMoneyText(std::string_view text)
{
    std::string number;
    bool negative = false;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < '!' || c == '$' || c == ',')
            continue;
        if (c == '(' || c == ')')
            negative = true;
        else
            number += c == 'O' ? '0' : c;
    }
    if (number.empty())
        return 0;
    const double value = text::StrToFloat(number);
    return negative ? -value : value;
}

} // namespace core
