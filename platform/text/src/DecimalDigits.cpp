/*
 * Breaks a finite double into decimal digits, rounds them as text and hands out the integer and
 * fraction digits for the formatting routines. The digits read as a fraction 0.ddd times ten to
 * the exponent, so 1234.5 is "12345" with exponent 4. toDecimalDigits must come first; the two
 * part functions only read its result and fill in zeros where no digit is stored.
 */
#include "DecimalDigits.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <system_error>

namespace text::detail {
namespace {

// Half away from zero on the decimal text: the first dropped digit decides, a carry runs left
// over nines and may add a digit in front.
void roundDigitsAt(DecimalDigits &d, int keep)
{
    // The first dropped place lies before the first digit, so the value is below half a unit and
    // becomes zero: 0.006 at one decimal.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const auto kept = static_cast<std::size_t>(keep);
    if (kept >= d.digits.size())
        return;
    const bool roundUp = d.digits[kept] >= '5';
    d.digits.resize(kept);
    if (!roundUp)
        return;
    std::size_t i = kept;
    while (i > 0 && d.digits[i - 1] == '9') {
        d.digits[i - 1] = '0';
        --i;
    }
    // The carry ran through every kept digit: 9.996 at two decimals turns "999" into "1000" with
    // exponent 2. With nothing kept, 0.5 at no decimals becomes 1 the same way.
    if (i == 0) {
        d.digits.insert(d.digits.begin(), '1');
        ++d.exponent;
    } else {
        ++d.digits[i - 1];
    }
}

void stripTrailingZeros(DecimalDigits &d)
{
    const auto last = d.digits.find_last_not_of('0');
    d.digits.resize(last == std::string::npos ? 0 : last + 1);
    if (d.digits.empty()) {
        d.exponent = 0;
        // A value rounded to zero loses its sign, so -0.001 at two decimals shows no minus.
        d.negative = false;
    }
}

} // namespace

DecimalDigits toDecimalDigits(double value, int precision, int decimals)
{
    assert(std::isfinite(value));
    DecimalDigits d;
    if (value == 0)
        return d;
    d.negative = std::signbit(value);
    precision = std::clamp(precision, 1, MaxSignificantDigits);

    // Scientific notation "d.ddd...e+XX" with precision - 1 digits after the point, correctly
    // rounded from the binary value.
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::scientific, precision - 1);
    assert(error == std::errc());
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const auto e = text.find('e');
    d.digits += text[0];
    if (e > 1)
        d.digits.append(text.substr(2, e - 2));
    int exponent10 = 0;
    // from_chars accepts a minus but no plus, so the plus is stepped over.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent10);
    d.exponent = exponent10 + 1;

    roundDigitsAt(d, std::min(precision, d.exponent + std::min(decimals, NoDecimalLimit)));
    stripTrailingZeros(d);
    return d;
}

std::string integerPart(const DecimalDigits &d)
{
    if (d.exponent <= 0)
        return {};
    std::string result = d.digits.substr(0, std::min(d.digits.size(), static_cast<std::size_t>(d.exponent)));
    result.resize(static_cast<std::size_t>(d.exponent), '0');
    return result;
}

std::string fractionPart(const DecimalDigits &d, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i) {
        // A negative index is a zero between the point and the first digit: 0.05 has exponent -1,
        // and three places give "050".
        const int index = d.exponent + i;
        const bool present = index >= 0 && index < static_cast<int>(d.digits.size());
        result += present ? d.digits[static_cast<std::size_t>(index)] : '0';
    }
    return result;
}

} // namespace text::detail
