// Figures as stored and printed text: the fixed-point text, the numeric-text check and the
// comparison within a tolerance. The money texts' parsing and rounding are in DecimalRounding.cpp.
#include "core/Misc_Funcs.h"

#include <text/Format.h>

#include <algorithm>
#include <cmath>

namespace core {

namespace {

// The digits a double holds: a figure is rounded at its decimals from these, not from its binary tail.
constexpr int FixedPrecision = 15;

} // namespace

bool NearlyEqual(double tolerance, double a, double b)
{
    return std::abs(a - b) < tolerance;
}

std::string FormatFixed(int width, int decimals, double value)
{
    // Halves round away from zero, as everywhere else the system formats numbers (2.5 gives "3"), and
    // the point is always "." whatever the user's settings: the text is a stored or printed figure.
    std::string text = text::FloatToStrF(value, text::ffFixed, FixedPrecision, decimals, text::FormatSettings{});
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

bool IsNumericText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '$' || c == '.' || c == ','; });
}

} // namespace core
