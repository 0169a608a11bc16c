// The length arithmetic shared by the measure edit and the length calculator.
#pragma once

namespace core {

inline constexpr double InchesPerFoot = 12;

} // namespace core
