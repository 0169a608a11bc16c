/*
 * Splits a length in feet into whole feet and rounded inches and writes them as text, alone or as
 * a width and height pair.
 */
#include "blocks/FeetInches.h"

#include <text/Format.h>

#include <cassert>
#include <cmath>

namespace sketch {

double RoundHalfToEven(double value)
{
    const double nearest = std::round(value);
    const bool isHalfway = std::fabs(value - std::trunc(value)) == 0.5;
    // std::round takes halves away from zero, so an odd result steps back by one: 2.5 goes to 3,
    // then 2; -3.5 stays at -4.
    return isHalfway && std::fmod(nearest, 2.0) != 0 ? nearest - std::copysign(1.0, value) : nearest;
}

std::string FormatFeetInches(double feet)
{
    assert(std::isfinite(feet));
    // Adding zero turns a negative zero into zero: -0.2 feet has no "-0" feet.
    double wholeFeet = std::trunc(feet) + 0.0;
    double inches = RoundHalfToEven((feet - wholeFeet) * InchesPerFoot) + 0.0;
    if (inches == InchesPerFoot) {
        inches = 0;
        wholeFeet += 1;
    }
    return text::FormatFloat("0", wholeFeet) + "'" + text::FormatFloat("0.#", inches) + "\"";
}

std::string FormatFeetInchesPair(double widthFeet, double heightFeet)
{
    return FormatFeetInches(widthFeet) + " x " + FormatFeetInches(heightFeet);
}

} // namespace sketch
