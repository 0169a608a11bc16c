// Not API: the arithmetic of cutting and wrapping text to a width, apart from any painter, so that
// the line count a form asks for and the lines it prints come from the same code.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace report {

using WidthOf = std::function<double(std::string_view)>;

// The longest beginning of `text` that is at most `maxWidth` wide (characters cut from the end).
std::string_view cutToWidth(std::string_view text, double maxWidth, const WidthOf &widthOf);

// The font size, at most `size` and in tenths of a point, at which a text `widthAt(size)` wide is at
// most `maxWidth` wide; 0 when no size of a tenth of a point or more makes it fit.
double shrunkFontSize(double size, double maxWidth, const std::function<double(double)> &widthAt);

struct WrappedLine
{
    std::string text;
    bool endsParagraph;

    bool operator==(const WrappedLine &) const = default;
};

// Paragraphs end at CR LF, LF or CR; a break at the very end starts no further line. Lines break
// after whole words; a word wider than the column is broken where it stops fitting. Blanks at a
// break are dropped, blanks leading a paragraph are kept.
std::vector<WrappedLine> wrapText(std::string_view text, double width, const WidthOf &widthOf);

// Word gaps widened so that a line spans `width`; returns the extra width per gap (0 without gaps).
double blockGapExtra(std::string_view line, double width, const WidthOf &widthOf);

} // namespace report
