// The headings of the appendices both estimate printouts end with. The forms draw them in their own
// fonts, columns and page state; the summaries' titles and the lines under them, and the mark of a
// continuation page and the row naming the estimate's kind, are decided here once.
#pragma once

#include <string>
#include <vector>

namespace report {
class Canvas;
}

namespace estimate {

inline constexpr const char *SummaryTotalsTitle = "ESTIMATE SUMMARY TOTALS";
inline constexpr const char *AreaDimensionSummaryTitle = "AREA DIMENSION SUMMARY";
// The first column of the summary totals.
inline constexpr const char *AreaGroupColumnTitle = "AREA/GROUP DESCRIPTION";
// Empty lines under a summary's title, before its columns or its first block.
inline constexpr int SummaryLinesAfterTitle = 2;

// An appendix's title lines in the current font, each centred on the page under the one before; on a
// continuation page the last ends in " (Continued)". Returns the title's foot: the highest line top a
// ruled row under it may have, the room a ruled row keeps under its text below the last line.
[[nodiscard]] double PrintAppendixTitleLines(
    report::Canvas &report, const std::vector<std::string> &lines, bool continued);

// The empty lines under a title, in the font after it. The lines of a smaller font can add up to less
// than the title's own height: the current line then goes on down to the title's foot, so that the
// tails of "(Continued)" keep off the top rule of the box under it.
void PrintLinesAfterTitle(report::Canvas &report, int linesAfter, double titleFoot);

// The row that opens the summary totals: "Contents Estimate", "A.P.S Estimate" or "Building Estimate".
const char *EstimateKindLabel();

} // namespace estimate
