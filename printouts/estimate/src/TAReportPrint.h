// The line formatter of the Detailed (labour / material / equipment) estimate format: the column
// geometry, row heights and tab margins of its ruled item blocks. The report run sets the layout up
// once per run, for every format, before the first area.
#pragma once

#include <array>

namespace report {
class Canvas;
}

namespace estimate {

class TAReportPrint
{
public:
    static constexpr int ColumnCount = 7;
    static constexpr int CostRowCount = 3; // labour, material, equipment
    static constexpr int SideLineCount = 4;

    void SetupLayout(report::Canvas &report);

    report::Canvas *Report = nullptr;
    // The next item block starts on a new line below the last one, not at its top.
    bool StartOnNewLine = true;
    int TabMargin = 0; // hundredths of an inch
    // Lengths in inches; index 0 of each array is column or row 1.
    double LeftEdge = 0;
    std::array<double, ColumnCount> ColWidth{};
    std::array<double, ColumnCount> ColLeft{};
    double DescriptionWidth = 0;
    double RuleWidth = 0;
    double HeadingHeight = 0;
    double ItemRowHeight = 0;
    std::array<double, CostRowCount> CostRowHeight{};
    double DescriptionHeight = 0;
    double TotalsRowHeight = 0;
    std::array<double, SideLineCount> SideLineHeight{};
    double SideLabelWidth = 0;
    double SideValueLeft = 0;
    double SideValueWidth = 0;
};

} // namespace estimate
