/*
 * Turns the print options into numbered tab sets and fonts saved on the canvas, which the rows
 * later restore by number. SaveContEstLayout walks TabSetOrder, has ContEstTabSet build each set
 * from the LayoutChoice and saves it under its own number, then saves five fonts the same way. The
 * line-item sets 2, 3, 6, 10 and 11 come from one column list, so their amount columns stand at
 * the same edges; the other sets are shaded strips with their own widths. Rows print their cells
 * by position, so a column added here needs a matching cell in the row, heading and totals code.
 */
#include "ContEstLayout.h"
#include "ContractorPrintShared.h"

#include <report/Canvas.h>

#include <cassert>

namespace contractor {

namespace {

using report::BoxLine;
using report::Justify;

// The description keeps clear of the column lines beside it, in a contents row as in a building
// row: at the common 0.02 in a contents name stood against the item number's line.
constexpr int DescriptionMargin = 10; // hundredths of an inch

// Building and A.P.S. columns, inches.
constexpr double ItemNumberWidth = 0.425;
constexpr double QuantityWidth = 0.7;
constexpr double UnitsWidth = 0.35;
constexpr double BuildingAmountWidth = 0.85; // unit cost, labour, material, equipment and the estimate
constexpr double MarkerWidth = 0.15;
constexpr double TradeWidth = 0.5;

// Contents columns, inches.
constexpr double ContentsNumberWidth = 0.35;
constexpr double IndentRuleWidth = 0.05;
constexpr double IndentWidth = 0.7;
constexpr double ContentsQuantityWidth = 0.75;
constexpr double ContentsUnitsWidth = 0.35;
constexpr double ContentsUnitCostWidth = 0.75;
constexpr double ContentsEstimateWidth = 0.85;

// What a row's cells are before the set gives them their lines, justification and shade.
enum class Role { Number, Indent, Quantity, Units, Description, UnitCost, Marker, Amount, Trade };

struct Column
{
    Role role;
    double width;
    // Read for the Indent columns of set 11 only; lines() works out the other roles' rules from
    // the set number.
    BoxLine lines = BoxLine::None;
};

using Columns = std::vector<Column>;

// The line-item columns of the estimate kind; the leading ones only where the set has them.
Columns lineItemColumns(const LayoutChoice &choice, int set)
{
    // Sets 3 and 10 leave out the leading columns, and the description takes over their width. A
    // numbered building row with a unit cost and no other options, 7.5 wide, has 3.175 of fixed
    // columns and a 4.325 description; in set 3 the fixed part is 1.7 and the description 5.8,
    // which ends at the same edge.
    const bool leading = set == 2 || set == 6 || set == 11;
    Columns columns;
    if (choice.contents) {
        if (leading)
            columns.push_back({Role::Number, ContentsNumberWidth});
        // The two indents push the description to cell 3, counted from 0, and printContentsItem
        // measures the notes by that index.
        if (set == 11) {
            columns.push_back({Role::Indent, IndentRuleWidth, BoxLine::Left});
            columns.push_back({Role::Indent, IndentWidth});
        }
        columns.push_back({Role::Description, 0});
        columns.push_back({Role::Quantity, ContentsQuantityWidth});
        columns.push_back({Role::Units, ContentsUnitsWidth});
        if (choice.unitCost)
            columns.push_back({Role::UnitCost, ContentsUnitCostWidth});
        if (choice.marker)
            columns.push_back({Role::Marker, MarkerWidth});
        columns.push_back({Role::Amount, ContentsEstimateWidth});
    } else {
        if (leading) {
            if (choice.numbers)
                columns.push_back({Role::Number, ItemNumberWidth});
            columns.push_back({Role::Quantity, QuantityWidth});
            columns.push_back({Role::Units, UnitsWidth});
        }
        columns.push_back({Role::Description, 0});
        if (choice.unitCost)
            columns.push_back({Role::UnitCost, BuildingAmountWidth});
        if (choice.marker)
            columns.push_back({Role::Marker, MarkerWidth});
        if (choice.laborMaterialEquipment) {
            for (int part = 0; part < 3; ++part)
                columns.push_back({Role::Amount, BuildingAmountWidth});
        }
        columns.push_back({Role::Amount, BuildingAmountWidth});
        if (choice.tradeCodes)
            columns.push_back({Role::Trade, TradeWidth});
    }
    // The description went in with width 0, so this sum holds the fixed columns alone and the
    // description can take what is left of the printable width.
    double fixed = 0;
    for (const Column &column : columns)
        fixed += column.width;
    for (Column &column : columns) {
        if (column.role == Role::Description)
            column.width = choice.width - fixed;
    }
    return columns;
}

// The order of the tests matters: set 6 centres each cell before the role is looked at, and what
// no test catches, such as amounts and units, is set right.
Justify justification(Role role, int set, bool contents)
{
    if (set == 6 || role == Role::Marker)
        return Justify::Center;
    if (role == Role::Indent)
        return Justify::Left;
    if (role == Role::Description)
        return (set == 3 || set == 10) ? Justify::Right : Justify::Left;
    if (role == Role::Number && !contents && set == 2)
        return Justify::Center;
    return Justify::Right;
}

// Set 10 draws just an outer frame, so last matters there alone: its first column is the
// description, which carries the left line, and its last column the right one. In set 11 the
// description has no left line, which leaves it open to the indent beside it.
BoxLine lines(const Column &column, int set, bool last)
{
    switch (set) {
    case 6:
    case 3:
        return BoxLine::All;
    case 10:
        if (column.role == Role::Description)
            return BoxLine::Left;
        return last ? BoxLine::Right : BoxLine::None;
    case 11:
        if (column.role == Role::Indent)
            return column.lines;
        if (column.role == Role::Description)
            return BoxLine::Right;
        return LeftRight;
    default:
        return LeftRight;
    }
}

report::TabSet lineItemSet(int set, const LayoutChoice &choice)
{
    const Columns columns = lineItemColumns(choice, set);
    const int shade = (set == 3 || set == 10) ? choice.shade : 0;
    report::TabSet tabs;
    for (std::size_t index = 0; index < columns.size(); ++index) {
        const Column &column = columns[index];
        const int margin = column.role == Role::Description ? DescriptionMargin : CellMargin;
        const BoxLine cellLines = lines(column, set, index + 1 == columns.size());
        const Justify justify = justification(column.role, set, choice.contents);
        if (index == 0)
            tabs.addAt(choice.left, column.width, justify, cellLines, margin, shade);
        else
            tabs.add(column.width, justify, cellLines, margin, shade);
    }
    return tabs;
}

// The cell widths have to add up to choice.width, so each multi-cell call in ContEstTabSet gives
// one cell whatever the others leave.
report::TabSet shadedSet(const std::vector<Cell> &cells, const LayoutChoice &choice)
{
    report::TabSet tabs;
    bool first = true;
    for (const Cell &cell : cells) {
        if (first)
            tabs.addAt(choice.left, cell.width, cell.justify, cell.lines, CellMargin, choice.shade);
        else
            tabs.add(cell.width, cell.justify, cell.lines, CellMargin, choice.shade);
        first = false;
    }
    return tabs;
}

} // namespace

std::vector<int> TabSetOrder(bool contents)
{
    if (contents)
        return {1, 2, 6, 10, 3, 11, 7, 8, 9, 12};
    return {1, 2, 6, 10, 3, 7, 8, 9, 12};
}

report::TabSet ContEstTabSet(int number, const LayoutChoice &choice)
{
    const double width = choice.width;
    switch (number) {
    case 1:
        return shadedSet({{width, Justify::Left, BoxLine::All}}, choice);
    case 2:
    case 3:
    case 6:
    case 10:
    case 11:
        return lineItemSet(number, choice);
    // The eight fixed cells come to 5.5 inches, so at a width of 7.5 the first one gets 2.
    case 7:
        return shadedSet({{width - 5.5, Justify::Right, BoxLine::Left}, {0.75, Justify::Right, BoxLine::None},
                             {0.25, Justify::Left, BoxLine::None}, {1, Justify::Right, BoxLine::None},
                             {0.75, Justify::Right, BoxLine::None}, {0.25, Justify::Left, BoxLine::None},
                             {1, Justify::Right, BoxLine::None}, {0.75, Justify::Right, BoxLine::None},
                             {0.75, Justify::Left, BoxLine::Right}},
            choice);
    case 8:
        return shadedSet({{2.9, Justify::Left, BoxLine::Left}, {width - 2.9, Justify::Left, BoxLine::Right}}, choice);
    case 9:
        return shadedSet({{2, Justify::Left, BoxLine::Left}, {1.5, Justify::Right, BoxLine::None},
                             {0.32, Justify::Left, BoxLine::None}, {width - 3.82, Justify::Left, BoxLine::Right}},
            choice);
    case 12:
        return shadedSet({{1.2, Justify::Left, BoxLine::Left}, {width - 1.2, Justify::Left, BoxLine::Right}}, choice);
    default:
        assert(false && "no such contractor estimate tab set");
        return {};
    }
}

void SaveContEstLayout(report::Canvas &report, const LayoutChoice &choice)
{
    report.clearTabs();
    for (const int number : TabSetOrder(choice.contents)) {
        report.clearTabs();
        report.setTabs(ContEstTabSet(number, choice));
        report.saveTabs(number);
    }
    report.clearTabs();
    // Labour, material and equipment take three more columns: the rows drop to 8 points to fit.
    const double rowSize = choice.laborMaterialEquipment ? 8 : 10;
    struct FontSlot
    {
        double size;
        bool bold;
    };
    // Position decides the number each font is saved under, 1 to 5, so the order must agree with
    // ContEstFontNumber: 2 for the body, 4 for the bold headings, 5 for the sub-rows.
    const FontSlot fonts[] = {{12, false}, {rowSize, false}, {18, false}, {rowSize, true}, {8, false}};
    int number = 1;
    for (const FontSlot &font : fonts) {
        report::ReportFont slot;
        slot.name = choice.fontName;
        slot.size = font.size;
        slot.bold = font.bold;
        report.setFont(slot);
        report.saveFont(number++);
    }
}

} // namespace contractor
