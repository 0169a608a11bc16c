// The kinds of estimate, as an estimate row's OrigEstType holds them.
#pragma once

namespace core {

inline constexpr int BuildingEstimate = 2;
inline constexpr int APSEstimate = 8;
inline constexpr int ContentsEstimate = 9;

} // namespace core
