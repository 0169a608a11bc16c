// The headings of the summary appendices both estimate printouts end with. The forms draw them in
// their own fonts, columns and page state; the titles and the lines under them are decided here once.
#pragma once

namespace estimate {

inline constexpr const char *SummaryTotalsTitle = "ESTIMATE SUMMARY TOTALS";
inline constexpr const char *AreaDimensionSummaryTitle = "AREA DIMENSION SUMMARY";
// The first column of the summary totals.
inline constexpr const char *AreaGroupColumnTitle = "AREA/GROUP DESCRIPTION";
// Empty lines under a summary's title, before its columns or its first block.
inline constexpr int SummaryLinesAfterTitle = 2;

} // namespace estimate
