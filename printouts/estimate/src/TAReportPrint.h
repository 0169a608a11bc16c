// The line formatter of the Detailed (labour / material / equipment) estimate format: the column
// geometry, row heights and tab boxes of its ruled item blocks, the column headings, the rule that
// closes a page before a break and the shaded area totals row. It holds the texts of one line item
// from the moment the line item fills them until the block prints. The report run sets the layout
// up once per run, for every format, before the first area.
#pragma once

#include <array>
#include <string>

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

    // What a block of the given kind needs on the page, in inches; the line item asks for kind 1.
    enum BlockKind : int { HeadingOnly = 0, ItemWithTotals = 1, TwoItemsWithTotals = 2 };

    void SetupLayout(report::Canvas &report);

    void Clear();
    void SetItemColumns(const std::string &Quantity, const std::string &Description, const std::string &UnitCost,
        const std::string &RCV, const std::string &DEP, const std::string &ACV);
    void SetLaborColumns(
        const std::string &UnitCost, const std::string &RCV, const std::string &DEP, const std::string &ACV);
    void SetMaterialColumns(
        const std::string &UnitCost, const std::string &RCV, const std::string &DEP, const std::string &ACV);
    void SetEquipmentColumns(
        const std::string &UnitCost, const std::string &RCV, const std::string &DEP, const std::string &ACV);
    void SetDescription(const std::string &Text);
    void SetTotalsColumns(
        const std::string &Label, const std::string &RCV, const std::string &DEP, const std::string &ACV);
    void SetSideLine1(const std::string &Label, const std::string &Value);
    void SetSideLine2(const std::string &Label, const std::string &Value);
    void SetSideLine3(const std::string &Label, const std::string &Value);
    void SetSideLine4(const std::string &Label, const std::string &Value);

    void PrintColumns(const std::array<std::string, ColumnCount> &texts);
    void PrintItemRow();
    void PrintLaborRow();
    void PrintMaterialRow();
    void PrintEquipmentRow();
    void PrintPair(const std::string &Left, const std::string &Right);
    void PrintSideLine1();
    void PrintSideLine2();
    void PrintSideLine3();
    void PrintSideLine4();
    void PrintTotalsColumns();
    void PrintDescription();

    void PrintColumnHeadings();
    void PrintColumnHeadingsAfterBreak();
    void PrintRule();
    [[nodiscard]] double GetBlockHeight(int Kind) const;
    void PrintItemBlock();
    void PrintTotalsBlock();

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
    double SideTop = 0;
    double BlockTop = 0;
    double BlockBottom = 0;

private:
    // Unit cost, RCV, DEP and ACV of one row.
    using Amounts = std::array<std::string, 4>;
    struct SideLine
    {
        std::string label;
        std::string value;
    };

    void printHeadings(bool closedAtTop);
    void printCostRow(const char *label, const Amounts &amounts);
    void printSideLine(const SideLine &line);
    void setRowTabs(int row);
    void setSideTabs();

    std::string m_quantity;
    std::string m_description;
    Amounts m_item;
    Amounts m_labor;
    Amounts m_material;
    Amounts m_equipment;
    std::string SpecificationText;
    std::array<std::string, 4> m_totals; // label, RCV, DEP, ACV
    std::array<SideLine, SideLineCount> m_sideLines;
};

} // namespace estimate
