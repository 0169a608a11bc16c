// The small utilities every sketch unit shares: pixel rounding, the style and colour types of the
// sketch text with their names, fixed-point number text and the temporary files through which the
// sketch control exchanges its text with a record.
#pragma once

#include <QColor>

#include <cstdint>
#include <string>
#include <string_view>

namespace sketch {

// A colour as the sketch text stores it: 32 bits, red in the low byte, so pure red is 255.
using TColor = std::int32_t;

// The colour's red, green and blue bytes; the high byte (system colours) plays no part.
QColor ColorToQColor(TColor color);

enum class TBrushStyle : std::uint8_t {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross,
};
using enum TBrushStyle;

enum class TPenStyle : std::uint8_t {
    psSolid,
    psDash,
    psDot,
    psDashDot,
    psDashDotDot,
    psClear,
    psInsideFrame,
};
using enum TPenStyle;

// "bsSolid" ... "bsDiagCross".
std::string BrushStyleToName(TBrushStyle style);
// Only an exact match, letter case included, is a brush style; any other name gives bsClear,
// the style a sketch text without the key gets.
TBrushStyle NameToBrushStyle(std::string_view name);
// "psSolid" ... "psInsideFrame".
std::string PenStyleToName(TPenStyle style);
// Letter case does not matter; a name that is no pen style gives psSolid.
TPenStyle NameToPenStyle(std::string_view name);

// The integer part of v + 0.5, cut toward zero: -1.6 gives -1, -0.6 gives 0, 2.5 gives 3. Sketch
// coordinates come from outside, so the result is held to the int range and NaN gives 0.
int RoundToPixel(double v);
// v cut toward zero, held to the int range in the same way (NaN gives 0).
int TruncToInt(double v);

// Value with Decimals digits after the point (halves away from zero), padded on the left with
// blanks to at least Width characters: (2, 0, 5.2) gives " 5", (2, 0, 123.0) gives "123".
std::string FloatToFixedStr(int Width, int Decimals, double Value);

namespace QKCommon {

// The full name of a new, empty file of a unique name in the temporary folder (core::TempFolder,
// else the system's), named after the first three characters of the prefix. The file exists on
// return, so no other process can take the name; the caller deletes it. Raises
// platform::FileError when the folder cannot hold it.
[[nodiscard]] std::string MakeTempFileName(std::string_view Prefix);

} // namespace QKCommon

} // namespace sketch
