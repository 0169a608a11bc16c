/*
 * Converts an area in square feet, plus a waste percentage, into squares of 100 square feet and
 * rounds the result to a bundle step. The step and the direction come from two text fields of the
 * dataset. If either text is not a known one, the unrounded squares are returned.
 */
#include "sketch/RoundedSquares.h"

#include "sketch/QKCommon.h"

#include "db/Dataset.h"

#include <cmath>
#include <string>

namespace sketch {

namespace {

constexpr double SquareFeet = 100.0;
constexpr double Hundredths = 100.0;

// A bundle step: its size in squares and in the hundredths the fraction is counted in.
struct Step
{
    double squares;
    double hundredths;
};
constexpr Step Quarter{0.25, 25};
constexpr Step Third{0.33, 33};
constexpr Step Half{0.5, 50};
// Three thirds and more make whole squares again.
constexpr int LargestThirdCount = 2;

int stepCount(double fraction, Step step, bool up)
{
    // For 12.30 squares in quarters, 30 / 25 truncates to 1: down gives 12.25, and up adds one
    // step for 12.5.
    return TruncToInt(fraction / step.hundredths) + (up ? 1 : 0);
}

double stepped(double whole, double fraction, Step step, bool up)
{
    return whole + stepCount(fraction, step, up) * step.squares;
}

double steppedThirds(double whole, double fraction, bool up)
{
    const int count = stepCount(fraction, Third, up);
    const double rounded = whole + count * Third.squares;
    // Three steps of 0.33 make only 0.99, so 12.70 rounded up reaches 12.99 and is lifted to 13.
    return count > LargestThirdCount ? TruncToInt(rounded + 0.5) : rounded;
}

} // namespace

double GetRoundedSquares(db::Dataset &DataSet, double Area, double WastePct)
{
    // 1000 square feet with 10 percent waste give 10 + 1 = 11 squares.
    const double squares = Area / SquareFeet + (Area / SquareFeet * WastePct) / 100.0;
    const double whole = std::trunc(squares);
    const double fraction = (squares - whole) * Hundredths;

    const std::string step = DataSet.fieldByName("FontSize").asString();
    const std::string direction = DataSet.fieldByName("FontColor").asString();
    if (direction != RoundDown && direction != RoundUp)
        return squares;
    const bool up = direction == RoundUp;
    if (step == RoundToQuarter)
        return stepped(whole, fraction, Quarter, up);
    if (step == RoundToThird)
        return steppedThirds(whole, fraction, up);
    if (step == RoundToHalf)
        return stepped(whole, fraction, Half, up);
    if (step == RoundToFullSquare)
        return up ? std::trunc(squares + 1) : whole;
    return squares;
}

} // namespace sketch
