// Not API: the decimal digits of a double, rounded as the formatting routines round them.
#pragma once

#include <string>

namespace text::detail {

// value = 0.d1d2d3... x 10^exponent, digits without leading or trailing zeros; zero has no
// digits and exponent 0.
struct DecimalDigits
{
    bool negative = false;
    std::string digits;
    int exponent = 0;

    bool isZero() const { return digits.empty(); }
    friend bool operator==(const DecimalDigits &, const DecimalDigits &) = default;
};

constexpr int MaxSignificantDigits = 18;
constexpr int NoDecimalLimit = 9999;

// The value written with `precision` significant digits (at most 18), then rounded half away from
// zero on that decimal text at `decimals` digits after the point. A value that rounds to zero
// loses its sign. REQUIRES: value is finite.
DecimalDigits toDecimalDigits(double value, int precision, int decimals);

// The digits before the point, empty when the value is below one.
std::string integerPart(const DecimalDigits &d);
// Exactly `count` digits after the point.
std::string fractionPart(const DecimalDigits &d, int count);

} // namespace text::detail
