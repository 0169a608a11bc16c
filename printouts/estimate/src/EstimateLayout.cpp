/*
 * Lays out the numbered tab sets and the fonts that the printout selects by number.
 * SaveEstimateLayout goes through TabSetOrder, EstimateTabSet turns a number into a list of
 * columns, and toTabSet places that list from the left margin. In each list one column takes what
 * the fixed widths leave, so a row is exactly choice.width wide. The width constants and the
 * columns pushed into the lists therefore have to change together. The headings and the totals
 * band are derived from the row layouts, which keeps their edges in line with the rows.
 */
#include "EstimateLayout.h"

#include <report/Canvas.h>

#include <cassert>

namespace estimate {

namespace {

using report::BoxLine;
using report::Justify;

constexpr int CellMargin = 2; // hundredths of an inch
// Used for the first column of the area totals, and so also for the totals band, which starts as a
// copy of them.
constexpr int WideCellMargin = 5;
constexpr double NumberWidth = 0.35; // inches, column N
constexpr double MarkWidth = 0.15; // column M
constexpr double DepreciationWidth = 0.6; // column D
// What the fixed columns of a building line-item row take besides the description.
constexpr double BuildingFixedWidth = 4.5;
// The contents row has 0.35 + 0.45 + 0.75 + 0.75 = 2.3 inches before its amounts where the
// building row has two quantity columns of 0.75; the difference is 0.8.
constexpr double ContentsExtraWidth = 0.8; // the contents row's three narrow columns beyond the building ones
// Must equal the 0.05 and 0.7 columns that contentsIndentedLineItem adds.
constexpr double IndentedExtraWidth = 0.75; // the indent and detail column of set 11
constexpr double QuantityWidth = 0.75;
constexpr double AmountWidth = 1.0;

struct Column
{
    double width;
    Justify justify;
    BoxLine lines;
    // The default lets a column be written with three values; only one that needs another margin
    // gives a fourth.
    int margin = CellMargin;
};

using Columns = std::vector<Column>;

// Kept apart from fixedWidth because the totals rows have no N column: line-item rows subtract
// both, areaTotals only fixedWidth.
double numberColumn(const LayoutChoice &choice)
{
    return choice.numbers ? NumberWidth : 0.0;
}

// r2 of the layout: what a building row's fixed columns take, with the optional M and D.
double fixedWidth(const LayoutChoice &choice)
{
    return BuildingFixedWidth + (choice.marks ? MarkWidth : 0.0) + (choice.depreciation ? DepreciationWidth : 0.0);
}

// The amount columns every line-item row ends with: [M] 1 1 [D] 1.
void addAmounts(Columns &columns, const LayoutChoice &choice, BoxLine lines)
{
    if (choice.marks)
        columns.push_back({MarkWidth, Justify::Center, lines});
    columns.push_back({AmountWidth, Justify::Right, lines});
    columns.push_back({AmountWidth, Justify::Right, lines});
    if (choice.depreciation)
        columns.push_back({DepreciationWidth, Justify::Right, lines});
    columns.push_back({AmountWidth, Justify::Right, lines});
}

Columns buildingLineItem(const LayoutChoice &choice)
{
    Columns columns;
    if (choice.numbers)
        columns.push_back({NumberWidth, Justify::Center, LeftRight});
    columns.push_back({QuantityWidth, Justify::Right, LeftRight});
    columns.push_back({choice.width - fixedWidth(choice) - numberColumn(choice), Justify::Left, LeftRight});
    columns.push_back({QuantityWidth, Justify::Right, LeftRight});
    addAmounts(columns, choice, LeftRight);
    return columns;
}

void addContentsFigures(Columns &columns, const LayoutChoice &choice)
{
    columns.push_back({0.45, Justify::Right, LeftRight});
    columns.push_back({0.75, Justify::Right, LeftRight});
    columns.push_back({0.75, Justify::Right, LeftRight});
    addAmounts(columns, choice, LeftRight);
}

Columns contentsLineItem(const LayoutChoice &choice)
{
    const double c2 = fixedWidth(choice) + ContentsExtraWidth;
    // This first column is there with or without the numbers option, which adds a second one of
    // the same width. Its 0.35 is already part of c2, so numberColumn accounts for the optional
    // one alone.
    Columns columns{{NumberWidth, Justify::Center, LeftRight}};
    if (choice.numbers)
        columns.push_back({NumberWidth, Justify::Center, LeftRight});
    // Has no left line, since the column before it draws one on its right.
    columns.push_back({choice.width - c2 - numberColumn(choice), Justify::Left, BoxLine::Right});
    addContentsFigures(columns, choice);
    return columns;
}

// The contents row with its description moved in: the indent and detail column come out of the
// description, while the figures stay where contentsLineItem has them. With a width of 7.5 and no
// options the description is 7.5 - 6.05 = 1.45 inches, against 2.2 there.
Columns contentsIndentedLineItem(const LayoutChoice &choice)
{
    const double c11 = fixedWidth(choice) + ContentsExtraWidth + IndentedExtraWidth;
    Columns columns{{NumberWidth, Justify::Center, LeftRight}};
    if (choice.numbers)
        columns.push_back({NumberWidth, Justify::Center, LeftRight});
    columns.push_back({0.05, Justify::Left, BoxLine::Left});
    columns.push_back({0.7, Justify::Left, BoxLine::None});
    columns.push_back({choice.width - c11 - numberColumn(choice), Justify::Left, BoxLine::Right});
    addContentsFigures(columns, choice);
    return columns;
}

// Dropping one quantity width from the fixed part leaves the second quantity column and the
// amounts. For a width of 7.5 without options the label cell is 7.5 - 3.75 = 3.75 inches, and the
// figures end at the right edge as in the rows above.
Columns areaTotals(const LayoutChoice &choice)
{
    // r3: the totals row lines its figures up under the quantity column and the amounts.
    const double r3 = fixedWidth(choice) - QuantityWidth;
    Columns columns{{choice.width - r3, Justify::Right, BoxLine::All, WideCellMargin},
        {QuantityWidth, Justify::Right, BoxLine::All}};
    addAmounts(columns, choice, BoxLine::All);
    return columns;
}

// Copies the widths of the line-item row, so a column added there gets its heading cell without a
// change here.
Columns columnHeadings(const LayoutChoice &choice)
{
    Columns columns = choice.contents ? contentsLineItem(choice) : buildingLineItem(choice);
    for (Column &column : columns) {
        column.justify = Justify::Center;
        column.lines = BoxLine::All;
    }
    // Index 1 is the quantity column only when N stands before it; without N it would be the
    // description, hence the test.
    if (!choice.contents && choice.numbers)
        columns[1].justify = Justify::Right;
    return columns;
}

// The same columns as areaTotals, but boxed only at the outer left and right edges.
Columns totalsBand(const LayoutChoice &choice)
{
    Columns columns = areaTotals(choice);
    for (Column &column : columns)
        column.lines = BoxLine::None;
    columns.front().lines = BoxLine::Left;
    columns.back().lines = BoxLine::Right;
    return columns;
}

Columns valueUnitPairs(const LayoutChoice &choice)
{
    // Three pairs of 0.75 + 0.65 and two gaps of 1.0 make the 6.2 subtracted here.
    Columns columns{{choice.width - 6.2, Justify::Right, BoxLine::Left}};
    for (int pair = 0; pair < 3; ++pair) {
        if (pair > 0)
            columns.push_back({1.0, Justify::Right, BoxLine::None});
        columns.push_back({0.75, Justify::Right, BoxLine::None});
        columns.push_back({0.65, Justify::Left, BoxLine::None});
    }
    columns.back().lines = BoxLine::Right;
    return columns;
}

// Only the first column carries a position; the others follow it, so their order in the list is
// their order on the page. The shade is a parameter because some sets print unshaded whatever
// choice.shade says.
report::TabSet toTabSet(const Columns &columns, const LayoutChoice &choice, int shade)
{
    report::TabSet tabs;
    bool first = true;
    for (const Column &column : columns) {
        if (first)
            tabs.addAt(choice.left, column.width, column.justify, column.lines, column.margin, shade);
        else
            tabs.add(column.width, column.justify, column.lines, column.margin, shade);
        first = false;
    }
    return tabs;
}

} // namespace

// Sets 11 and 13 exist for contents estimates only. A number added here needs a case in
// EstimateTabSet.
std::vector<int> TabSetOrder(bool contents)
{
    if (contents)
        return {1, 2, 11, 13, 3, 6, 10, 4, 5, 7, 8, 9, 12};
    return {1, 2, 3, 6, 10, 4, 5, 7, 8, 9, 12};
}

report::TabSet EstimateTabSet(int number, const LayoutChoice &choice)
{
    const double width = choice.width;
    const int shade = choice.shade;
    switch (number) {
    case 1:
        return toTabSet({{width, Justify::Left, BoxLine::All}}, choice, shade);
    case 2:
    // Set 13 has the same columns as set 2, under a number of its own.
    case 13:
        return toTabSet(choice.contents ? contentsLineItem(choice) : buildingLineItem(choice), choice, 0);
    case 11:
        return toTabSet(contentsIndentedLineItem(choice), choice, 0);
    case 3:
        return toTabSet(areaTotals(choice), choice, shade);
    case 6:
        return toTabSet(columnHeadings(choice), choice, 0);
    case 10:
        return toTabSet(totalsBand(choice), choice, shade);
    case 4:
        return toTabSet({{width, Justify::Center, BoxLine::All}}, choice, shade);
    case 5:
        return toTabSet({{width, Justify::Center, LeftRight}}, choice, shade);
    case 7:
        return toTabSet(valueUnitPairs(choice), choice, 0);
    case 8:
        return toTabSet({{2.9, Justify::Left, BoxLine::Left}, {width - 2.9, Justify::Left, BoxLine::Right}}, choice, 0);
    case 9:
        // The last column starts after 2.0 + 1.5 + 0.32 = 3.82 inches.
        return toTabSet({{2.0, Justify::Left, BoxLine::Left}, {1.5, Justify::Right, BoxLine::None},
                            {0.32, Justify::Left, BoxLine::None}, {width - 3.82, Justify::Left, BoxLine::Right}},
            choice, 0);
    case 12:
        return toTabSet(
            {{1.4, Justify::Left, BoxLine::Left}, {width - 1.4, Justify::Left, BoxLine::Right}}, choice, shade);
    default:
        // With assertions compiled out, an unknown number yields an empty set.
        assert(false && "no such estimate tab set");
        return {};
    }
}

void SaveEstimateLayout(report::Canvas &report, const LayoutChoice &choice)
{
    for (const int number : TabSetOrder(choice.contents)) {
        // Clearing first keeps the tabs of the previous set out of the next one.
        report.clearTabs();
        report.setTabs(EstimateTabSet(number, choice));
        report.saveTabs(number);
    }
    report.clearTabs();
    struct FontSlot
    {
        double size;
        bool bold;
    };
    // The position in this list is the slot number, counted from 1: the second entry is the one
    // BodyFont selects. Reordering it changes the font of text printed by number.
    const FontSlot fonts[] = {{12, false}, {9, false}, {18, false}, {9, true}, {8, false}};
    int number = 1;
    for (const FontSlot &font : fonts) {
        report::ReportFont slot;
        slot.name = "Arial";
        slot.size = font.size;
        slot.bold = font.bold;
        report.setFont(slot);
        report.saveFont(number++);
    }
}

} // namespace estimate
