// Not API. Lengths in feet as the diagram blocks show them: feet, a foot mark, whole inches and an
// inch mark.
#pragma once

#include <string>

namespace sketch {

inline constexpr int InchesPerFoot = 12;

// The nearest whole number, halves to the even one: 2.5 gives 2, 3.5 gives 4.
double RoundHalfToEven(double value);

// The whole feet of the length, then the rest in inches rounded to the nearest whole inch (halves
// to the even inch); twelve rounded inches carry into the feet: 5.5 gives 5'6", 5.99 gives 6'0".
// REQUIRES: feet is finite.
std::string FormatFeetInches(double feet);
// The width's text, " x ", the height's text.
std::string FormatFeetInchesPair(double widthFeet, double heightFeet);

} // namespace sketch
