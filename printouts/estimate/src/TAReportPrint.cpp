#include "TAReportPrint.h"

#include <numeric>

namespace estimate {

namespace {

constexpr int ItemTabMargin = 6;
constexpr double ItemLeftEdge = 0.5;
constexpr std::array<double, TAReportPrint::ColumnCount> ColumnWidths{0.75, 2.95, 0.7, 0.7, 0.8, 0.8, 0.8};
constexpr double HeadingLineHeight = 0.31;
constexpr double MainRowHeight = 0.37;
constexpr double CostLineHeight = 0.26;
constexpr double DetailLineHeight = 0.2;
constexpr double AreaTotalsRowHeight = 0.37;
constexpr double SideLabelColumn = 1.45;

} // namespace

void TAReportPrint::SetupLayout(report::Canvas &report)
{
    Report = &report;
    StartOnNewLine = true;
    TabMargin = ItemTabMargin;
    LeftEdge = ItemLeftEdge;
    ColWidth = ColumnWidths;
    double left = LeftEdge;
    for (int column = 0; column < ColumnCount; ++column) {
        ColLeft[column] = left;
        left += ColWidth[column];
    }
    // Columns 2 to 7 merge into the description of the wide rows.
    DescriptionWidth = std::accumulate(ColWidth.begin() + 1, ColWidth.end(), 0.0);
    RuleWidth = ColWidth[0] + DescriptionWidth;
    HeadingHeight = HeadingLineHeight;
    ItemRowHeight = MainRowHeight;
    CostRowHeight.fill(CostLineHeight);
    DescriptionHeight = DetailLineHeight;
    TotalsRowHeight = AreaTotalsRowHeight;
    // The four side lines together are as tall as the three cost rows beside them.
    SideLineHeight.fill(std::accumulate(CostRowHeight.begin(), CostRowHeight.end(), 0.0) / SideLineCount);
    SideLabelWidth = SideLabelColumn;
    SideValueLeft = ColLeft[1] + SideLabelColumn;
    SideValueWidth = ColWidth[1] - SideLabelColumn;
}

} // namespace estimate
