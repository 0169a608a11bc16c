// Roofing squares (100 square feet each) with a waste allowance, rounded to the bundle the
// diagram record chose. The area calculator shows it and the diagram printouts print it.
#pragma once

namespace db {
class Dataset;
}

namespace sketch {

// The rounding choices as the diagram record stores them: `FontSize` holds the step ("0" quarter,
// "1" third, "2" half, "3" full square) and `FontColor` the direction ("0" down, "1" up).
inline constexpr const char *RoundToQuarter = "0";
inline constexpr const char *RoundToThird = "1";
inline constexpr const char *RoundToHalf = "2";
inline constexpr const char *RoundToFullSquare = "3";
inline constexpr const char *RoundDown = "0";
inline constexpr const char *RoundUp = "1";

// Area / 100 plus WastePct percent of it, rounded by the step and direction the current record of
// DataSet holds. Rounding up always adds a step, also to a value already on one; thirds count
// 0.33 a step and a count above two rounds to the nearest whole square. Any other choice leaves
// the squares unrounded.
[[nodiscard]] double GetRoundedSquares(db::Dataset &DataSet, double Area, double WastePct);

} // namespace sketch
