/*
 * Prints items as ruled blocks: a shaded main row, three cost rows with four side lines beside
 * them, and a wrapped description, with headings, a closing rule and a totals row around them.
 * SetupLayout comes first, because it stores the canvas and the geometry that the printing methods
 * use. The setters then fill in texts, which the print methods read back. StartOnNewLine, BlockTop
 * and BlockBottom carry the position from one block to the next, so the order of the print calls
 * decides where each lands.
 */
#include "TAReportPrint.h"

#include <report/Canvas.h>
#include <report/MemoBuffer.h>

#include <numeric>

namespace estimate {

namespace {

using report::BoxLine;
using report::Justify;

constexpr int ItemTabMargin = 6;
constexpr double ItemLeftEdge = 0.5;
// The widths add up to 7.5, so with the left edge at 0.5 the table ends at 8.0.
constexpr std::array<double, TAReportPrint::ColumnCount> ColumnWidths{0.75, 2.95, 0.7, 0.7, 0.8, 0.8, 0.8};
constexpr double HeadingLineHeight = 0.31;
constexpr double MainRowHeight = 0.37;
constexpr double CostLineHeight = 0.26;
constexpr double DetailLineHeight = 0.2;
constexpr double AreaTotalsRowHeight = 0.37;
constexpr double SideLabelColumn = 1.45;
constexpr double BlockFontSize = 8; // points
constexpr double RuleFontSize = 1;
constexpr double RuleLineHeight = 0.01;
constexpr double BlockBelowHeading = 1.0; // what an item of kind 0 asks for
constexpr int ItemRowShade = 7; // percent
constexpr int TotalsRowShade = 15;
// Equals the first four column widths (0.75 + 2.95 + 0.7 + 0.7), so the label cell ends where the
// RCV column starts. Change it together with ColumnWidths.
constexpr double AreaTotalsLabelWidth = 5.1;

constexpr BoxLine L = BoxLine::Left;
constexpr BoxLine R = BoxLine::Right;
constexpr BoxLine T = BoxLine::Top;
constexpr BoxLine B = BoxLine::Bottom;

// The three cost rows must stay consecutive and in this order: PrintItemBlock reaches them as
// LaborRow plus an index.
enum Row : int { MainRow, LaborRow, MaterialRow, EquipmentRow, SpecificationRow };

const std::array<std::string, TAReportPrint::ColumnCount> HeadingTexts{
    "Quality", "Description", "", "Unit Cost", "RCV", "DEP", "ACV"};

// Moves to the line below the current one, so that ruled rows of different heights join without a
// gap: the new line starts where the current one ends, whatever height it takes.
void nextLine(report::Canvas &report, double height)
{
    // Read before the height changes and the line advances, since both affect the current line.
    const double bottom = report.lineBottom();
    report.setLineHeight(height);
    report.newLine();
    report.setLineTop(bottom);
    report.adjustLine();
}

} // namespace

void TAReportPrint::SetupLayout(report::Canvas &report)
{
    Report = &report;
    StartOnNewLine = true;
    TabMargin = ItemTabMargin;
    LeftEdge = ItemLeftEdge;
    ColWidth = ColumnWidths;
    double left = LeftEdge;
    // The left edges come out as 0.5, 1.25, 4.2, 4.9, 5.6, 6.4 and 7.2.
    for (int column = 0; column < ColumnCount; ++column) {
        ColLeft[column] = left;
        left += ColWidth[column];
    }
    // Columns 2 to 7 merge into the description of the wide rows.
    DescriptionWidth = std::accumulate(ColWidth.begin() + 1, ColWidth.end(), 0.0);
    // The full table width, 0.75 + 6.75 = 7.5.
    RuleWidth = ColWidth[0] + DescriptionWidth;
    HeadingHeight = HeadingLineHeight;
    ItemRowHeight = MainRowHeight;
    CostRowHeight.fill(CostLineHeight);
    DescriptionHeight = DetailLineHeight;
    TotalsRowHeight = AreaTotalsRowHeight;
    // The four side lines together are as tall as the three cost rows beside them.
    SideLineHeight.fill(std::accumulate(CostRowHeight.begin(), CostRowHeight.end(), 0.0) / SideLineCount);
    SideLabelWidth = SideLabelColumn;
    // The label and value cells split the description column: labels start at 1.25, values at 2.7
    // with a width of 1.5.
    SideValueLeft = ColLeft[1] + SideLabelColumn;
    SideValueWidth = ColWidth[1] - SideLabelColumn;
}

// Empties the texts only. The geometry, the canvas and StartOnNewLine stay, so printing can go on
// from the same position. Texts that are not set again after this print as blanks, the totals
// included.
void TAReportPrint::Clear()
{
    m_quantity.clear();
    m_description.clear();
    for (Amounts *amounts : {&m_item, &m_labor, &m_material, &m_equipment})
        amounts->fill({});
    SpecificationText.clear();
    m_totals.fill({});
    m_sideLines.fill({});
}

void TAReportPrint::SetItemColumns(const std::string &Quantity, const std::string &Description,
    const std::string &UnitCost, const std::string &RCV, const std::string &DEP, const std::string &ACV)
{
    m_quantity = Quantity;
    m_description = Description;
    m_item = {UnitCost, RCV, DEP, ACV};
}

void TAReportPrint::SetLaborColumns(
    const std::string &UnitCost, const std::string &RCV, const std::string &DEP, const std::string &ACV)
{
    m_labor = {UnitCost, RCV, DEP, ACV};
}

void TAReportPrint::SetMaterialColumns(
    const std::string &UnitCost, const std::string &RCV, const std::string &DEP, const std::string &ACV)
{
    m_material = {UnitCost, RCV, DEP, ACV};
}

void TAReportPrint::SetEquipmentColumns(
    const std::string &UnitCost, const std::string &RCV, const std::string &DEP, const std::string &ACV)
{
    m_equipment = {UnitCost, RCV, DEP, ACV};
}

void TAReportPrint::SetDescription(const std::string &Text)
{
    SpecificationText = Text;
}

void TAReportPrint::SetTotalsColumns(
    const std::string &Label, const std::string &RCV, const std::string &DEP, const std::string &ACV)
{
    m_totals = {Label, RCV, DEP, ACV};
}

void TAReportPrint::SetSideLine1(const std::string &Label, const std::string &Value)
{
    m_sideLines[0] = {Label, Value};
}

void TAReportPrint::SetSideLine2(const std::string &Label, const std::string &Value)
{
    m_sideLines[1] = {Label, Value};
}

void TAReportPrint::SetSideLine3(const std::string &Label, const std::string &Value)
{
    m_sideLines[2] = {Label, Value};
}

void TAReportPrint::SetSideLine4(const std::string &Label, const std::string &Value)
{
    m_sideLines[3] = {Label, Value};
}

// Sends one text per column in tab order, so the tabs set beforehand must have all seven columns.
// Empty texts are sent too, because leaving one out would shift the later ones to the left.
void TAReportPrint::PrintColumns(const std::array<std::string, ColumnCount> &texts)
{
    // The quantity and the four amounts are figures; the item's name and the cost part's are text.
    constexpr std::size_t NameColumn = 1;
    constexpr std::size_t PartColumn = 2;
    for (std::size_t column = 0; column < texts.size(); ++column) {
        if (column == NameColumn || column == PartColumn)
            Report->printTab(texts[column]);
        else
            Report->printFigure(texts[column]);
    }
}

void TAReportPrint::PrintItemRow()
{
    PrintColumns({m_quantity, m_description, "", m_item[0], m_item[1], m_item[2], m_item[3]});
}

// The first two columns stay blank here; the side lines are printed into the second one
// afterwards.
void TAReportPrint::printCostRow(const char *label, const Amounts &amounts)
{
    PrintColumns({"", "", label, amounts[0], amounts[1], amounts[2], amounts[3]});
}

void TAReportPrint::PrintLaborRow()
{
    printCostRow("Labor", m_labor);
}

void TAReportPrint::PrintMaterialRow()
{
    printCostRow("Material", m_material);
}

void TAReportPrint::PrintEquipmentRow()
{
    printCostRow("Equipment", m_equipment);
}

// Needs the two tabs of setSideTabs: the label goes into the first and the value into the second.
void TAReportPrint::PrintPair(const std::string &Left, const std::string &Right)
{
    Report->printTab(Left);
    // The value beside a side line's label is a figure with its unit (an age in years, a
    // depreciation percentage): never cut.
    Report->printFigure(Right);
}

void TAReportPrint::printSideLine(const SideLine &line)
{
    PrintPair(line.label, line.value);
}

void TAReportPrint::PrintSideLine1()
{
    printSideLine(m_sideLines[0]);
}

void TAReportPrint::PrintSideLine2()
{
    printSideLine(m_sideLines[1]);
}

void TAReportPrint::PrintSideLine3()
{
    printSideLine(m_sideLines[2]);
}

void TAReportPrint::PrintSideLine4()
{
    printSideLine(m_sideLines[3]);
}

void TAReportPrint::PrintTotalsColumns()
{
    Report->printTab(m_totals[0]);
    for (std::size_t column = 1; column < m_totals.size(); ++column)
        Report->printFigure(m_totals[column]);
}

// Prints the description into the wide cell that setRowTabs gives the specification row.
void TAReportPrint::PrintDescription()
{
    report::Canvas &report = *Report;
    // Fills the quantity cell, so that the memo goes into the wide cell after it.
    report.printTab("");
    // TabMargin counts hundredths: 6 becomes 0.06, and the text runs from 1.31 to 7.94.
    const double margin = TabMargin / 100.0;
    report::MemoBuffer detailText(SpecificationText);
    detailText.setPrintStart(ColLeft[1] + margin);
    detailText.setPrintEnd(ColLeft[1] + DescriptionWidth - margin);
    // Every wrapped line repeats the row's side rules.
    report.printMemo(detailText, 0, report::MemoTabs::With);
}

// Prints the heading row on a new line and leaves StartOnNewLine alone. The first item goes below
// the headings only if that flag is true, as it is after SetupLayout, PrintRule or
// PrintTotalsBlock; otherwise the item goes to the old BlockTop.
void TAReportPrint::printHeadings(bool closedAtTop)
{
    report::Canvas &report = *Report;
    report.newLine();
    report.clearTabs();
    report.setFont("Arial", BlockFontSize);
    report.setBold(true);
    report.setLineHeight(HeadingHeight);
    report.adjustLine();
    // Without the top line, the edge above the headings is left to whatever was printed there.
    const BoxLine lines = closedAtTop ? L | R | T : L | R;
    report::TabSet headings;
    for (int column = 0; column < ColumnCount; ++column)
        headings.addAt(ColLeft[column], ColWidth[column], Justify::Center, lines);
    report.setTabs(headings);
    PrintColumns(HeadingTexts);
}

void TAReportPrint::PrintColumnHeadings()
{
    printHeadings(false);
}

void TAReportPrint::PrintColumnHeadingsAfterBreak()
{
    printHeadings(true);
}

// Draws a line across the table at BlockTop, closing the item block above, whose description row
// has no bottom line of its own. BlockTop comes from PrintItemBlock, so an item must have been
// printed before.
void TAReportPrint::PrintRule()
{
    report::Canvas &report = *Report;
    // The line height is kept by hand and put back at the end, apart from the pushed font and
    // tabs.
    const double lineHeight = report.lineHeight();
    report.pushFont();
    report.pushTabs();
    report.clearTabs();
    report.setLineHeight(RuleLineHeight);
    // The tiny font goes with the tiny line height, as the row holds no text, only its top line.
    report.setFont("Arial", RuleFontSize);
    report.setLineTop(BlockTop);
    report.adjustLine();
    report.setTabs(report::TabSet().addAt(LeftEdge, RuleWidth, Justify::Center, T));
    report.printTab("");
    report.clearTabs();
    report.popFont();
    report.popTabs();
    report.setLineHeight(lineHeight);
    StartOnNewLine = true;
}

// Adds up the height a group of items asks for, counting each description as a single line
// whatever its length. With the SetupLayout heights the cost rows take 0.78, a first item with
// headings 1.66, a later item 1.35 and a closing item with totals 1.52.
double TAReportPrint::GetBlockHeight(int Kind) const
{
    const double costRows = std::accumulate(CostRowHeight.begin(), CostRowHeight.end(), 0.0);
    const double firstItem = HeadingHeight + ItemRowHeight + costRows + DescriptionHeight;
    const double itemWithTotals = ItemRowHeight + costRows + TotalsRowHeight;
    const double laterItem = ItemRowHeight + costRows + DescriptionHeight;
    if (Kind < ItemWithTotals)
        return BlockBelowHeading;
    // 1.66 + 0.37 = 2.03.
    if (Kind == ItemWithTotals)
        return firstItem + TotalsRowHeight;
    // TwoItemsWithTotals gives 1.66 + 1.52 = 3.18, and each kind above it adds one later item: the
    // next gives 4.53.
    return firstItem + itemWithTotals + laterItem * (Kind - TwoItemsWithTotals);
}

// Sets the cells of one row. Neighbouring cells share an edge, so each draws its left line and
// only the last adds a right one. In the same way the cost rows draw no top line, since the row
// above has drawn its bottom.
void TAReportPrint::setRowTabs(int row)
{
    const int margin = TabMargin;
    report::TabSet tabs;
    const auto add = [&](int column, Justify justify, BoxLine lines, int shade) {
        tabs.addAt(ColLeft[column], ColWidth[column], justify, lines, margin, shade);
    };
    switch (row) {
    case MainRow:
        // The quantity cell has no bottom line, here or in the rows below, so it reads as one tall
        // cell down the block.
        add(0, Justify::Center, L | T, 0);
        add(1, Justify::Left, L | T | B, ItemRowShade);
        add(2, Justify::Left, L | T | B, ItemRowShade);
        for (int column = 3; column < 6; ++column)
            add(column, Justify::Right, L | T | B, ItemRowShade);
        add(6, Justify::Right, L | R | T | B, ItemRowShade);
        break;
    case LaborRow:
    case MaterialRow:
    case EquipmentRow:
        add(0, Justify::Center, L, 0);
        // The last cost row closes the side-line column at its bottom.
        add(1, Justify::Center, row == EquipmentRow ? L | B : L, 0);
        add(2, Justify::Left, L | B, 0);
        for (int column = 3; column < 6; ++column)
            add(column, Justify::Right, L | B, 0);
        add(6, Justify::Right, L | R | B, 0);
        break;
    default:
        // With no bottom line here, the next item's top line, the totals row or PrintRule closes
        // the block.
        add(0, Justify::Center, L, 0);
        tabs.addAt(ColLeft[1], DescriptionWidth, Justify::Center, L | R, margin, 0);
        break;
    }
    Report->setTabs(tabs);
}

// These cells have no lines of their own, because the cost rows have already drawn the box around
// them.
void TAReportPrint::setSideTabs()
{
    Report->setTabs(report::TabSet()
                        .addAt(ColLeft[1], SideLabelWidth, Justify::Left, BoxLine::None, TabMargin)
                        .addAt(SideValueLeft, SideValueWidth, Justify::Left, BoxLine::None, TabMargin));
}

// Prints the rows from top to bottom, then goes back up to put the side lines beside the cost
// rows. They need a pass of their own because four lines of 0.195 share the 0.78 that three rows
// of 0.26 take, so their baselines do not match.
void TAReportPrint::PrintItemBlock()
{
    report::Canvas &report = *Report;
    report.clearTabs();
    report.setFont("Arial", BlockFontSize);
    // After an earlier item the current line is that item's last side line, not its foot, so the
    // position has to come from BlockTop instead.
    if (StartOnNewLine) {
        nextLine(report, ItemRowHeight);
    } else {
        report.setLineHeight(ItemRowHeight);
        report.setLineTop(BlockTop);
        report.adjustLine();
    }
    setRowTabs(MainRow);
    report.setBold(true);
    PrintItemRow();

    // Same order as the cost rows in Row and as CostRowHeight, since one index serves all three.
    const std::array<void (TAReportPrint::*)(), CostRowCount> costRows{
        &TAReportPrint::PrintLaborRow, &TAReportPrint::PrintMaterialRow, &TAReportPrint::PrintEquipmentRow};
    for (int row = 0; row < CostRowCount; ++row) {
        report.clearTabs();
        nextLine(report, CostRowHeight[row]);
        setRowTabs(LaborRow + row);
        report.setBold(false);
        (this->*costRows[row])();
        // The top of the labor row is where the side lines start later.
        if (row == 0)
            SideTop = report.lineTop();
    }

    report.clearTabs();
    nextLine(report, DescriptionHeight);
    setRowTabs(SpecificationRow);
    report.setBold(false);
    PrintDescription();
    // Saved before the side lines move the current line back up; the next item, the rule and the
    // totals row are placed from these two values.
    BlockTop = report.lineTop();
    BlockBottom = report.lineBottom();

    for (int line = 0; line < SideLineCount; ++line) {
        report.clearTabs();
        report.setLineHeight(SideLineHeight[line]);
        report.newLine();
        // Replaces the position newLine gave: from a SideTop of 3.0 the lines start at 3.0, 3.195,
        // 3.39 and 3.585.
        report.setLineTop(SideTop + SideLineHeight[line] * line);
        report.adjustLine();
        setSideTabs();
        report.setBold(false);
        printSideLine(m_sideLines[line]);
    }
    StartOnNewLine = false;
}

// Prints the shaded totals row. Directly after an item it is placed from BlockBottom; with
// StartOnNewLine set it prints on the current line at its current height, so the caller must have
// placed that line.
void TAReportPrint::PrintTotalsBlock()
{
    report::Canvas &report = *Report;
    report.clearTabs();
    if (!StartOnNewLine) {
        report.setLineHeight(TotalsRowHeight);
        // Goes one description line above the block's foot: a BlockBottom of 5.0 puts the top of
        // the totals at 4.8.
        report.setLineTop(BlockBottom - DescriptionHeight);
        report.adjustLine();
    }
    // The label spans the first four columns, and the three amounts stand under RCV, DEP and ACV.
    report.setTabs(report::TabSet()
                       .addAt(LeftEdge, AreaTotalsLabelWidth, Justify::Left, L | T | B, TabMargin, TotalsRowShade)
                       .addAt(ColLeft[4], ColWidth[4], Justify::Right, L | T | B, TabMargin, TotalsRowShade)
                       .addAt(ColLeft[5], ColWidth[5], Justify::Right, L | T | B, TabMargin, TotalsRowShade)
                       .addAt(ColLeft[6], ColWidth[6], Justify::Right, L | R | T | B, TabMargin, TotalsRowShade));
    report.setFont("Arial", BlockFontSize);
    report.setBold(true);
    PrintTotalsColumns();
    // BlockTop still belongs to the item above, so the next item must start below the totals row
    // instead.
    StartOnNewLine = true;
}

} // namespace estimate
