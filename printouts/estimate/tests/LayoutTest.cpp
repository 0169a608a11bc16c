// The numbered tab sets of the estimate printout on a 7.5-inch printable width (Letter, half-inch
// margins): widths, justification, box lines and shade of every column, worked out by hand.
#include "EstimateLayout.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace estimatetest {

namespace {

using estimate::LayoutChoice;
using report::BoxLine;
using report::Justify;

constexpr double Width = 7.5;
constexpr double MarginLeft = 0.5;
// This value goes into choice.shade and is also written into the expected cells. A shaded column
// must therefore carry the caller's shade, while the columns written with 0 must stay unshaded
// although a shade was chosen.
constexpr int Shade = 15;

// One expected column, compared with the tab stop at the same position in the set. Widths are in
// inches, and justification and lines are kept as short codes so that a whole set reads as one row
// of the table.
struct Cell
{
    double width;
    char justify; // L, C, R
    const char *lines; // "LR", "all", "L", "R", "none"
    int shade;
    // Last and defaulted, so a cell names its margin only where it differs: the label columns of
    // the totals sets use 5.
    int margin = 2;
};

// The set number goes to EstimateTabSet and the four flags are copied into the LayoutChoice, so
// the same set can appear several times with different columns. Set 2, for example, has six
// columns for a plain building item and eight for contents.
struct LayoutCase
{
    const char *name;
    int set;
    bool contents;
    // In the building sets the number column takes its 0.35 from the description: in set 6 that
    // leaves 3.0 - 0.35 = 2.65. The contents rows have their leading 0.35 column even when this is
    // false.
    bool numbers;
    bool marks;
    // Adds a 0.6 column just before the last amount. In the area totals the label column pays for
    // it: 3.75 - 0.6 = 3.15.
    bool depreciation;
    std::vector<Cell> cells;
};

char justifyCode(Justify justify)
{
    switch (justify) {
    case Justify::Center:
        return 'C';
    case Justify::Right:
        return 'R';
    default:
        return 'L';
    }
}

// Turns the combined line flags into the code used in the table. Each comparison is for the exact
// combination, so any other mix gives "other", which no row expects and which therefore fails the
// test.
std::string linesText(BoxLine lines)
{
    if (lines == BoxLine::All)
        return "all";
    if (lines == (BoxLine::Left | BoxLine::Right))
        return "LR";
    if (lines == BoxLine::Left)
        return "L";
    if (lines == BoxLine::Right)
        return "R";
    if (lines == BoxLine::None)
        return "none";
    return "other";
}

// The widths of each row add up to 7.5, so a column that is added or widened must take its space
// from another one in the same row. Two columns of set 8, for instance, give 2.9 + 4.6.
const LayoutCase layoutCases[] = {
    {"AreaHeader", 1, false, false, false, false, {{7.5, 'L', "all", Shade}}},
    // r2 = 4.5: quantity, description 7.5 - 4.5, unit, then the three amounts.
    {"BuildingLineItem", 2, false, false, false, false,
        {{0.75, 'R', "LR", 0}, {3.0, 'L', "LR", 0}, {0.75, 'R', "LR", 0}, {1, 'R', "LR", 0}, {1, 'R', "LR", 0},
            {1, 'R', "LR", 0}}},
    // r2 = 5.25 with M and D; the description also gives up N's 0.35: 7.5 - 5.25 - 0.35 = 1.9.
    {"BuildingLineItemAllColumns", 2, false, true, true, true,
        {{0.35, 'C', "LR", 0}, {0.75, 'R', "LR", 0}, {1.9, 'L', "LR", 0}, {0.75, 'R', "LR", 0}, {0.15, 'C', "LR", 0},
            {1, 'R', "LR", 0}, {1, 'R', "LR", 0}, {0.6, 'R', "LR", 0}, {1, 'R', "LR", 0}}},
    // c2 = 5.3: description 2.2 with its right line only.
    {"ContentsLineItem", 2, true, false, false, false,
        {{0.35, 'C', "LR", 0}, {2.2, 'L', "R", 0}, {0.45, 'R', "LR", 0}, {0.75, 'R', "LR", 0}, {0.75, 'R', "LR", 0},
            {1, 'R', "LR", 0}, {1, 'R', "LR", 0}, {1, 'R', "LR", 0}}},
    {"ContentsSet13IsSet2", 13, true, false, false, false,
        {{0.35, 'C', "LR", 0}, {2.2, 'L', "R", 0}, {0.45, 'R', "LR", 0}, {0.75, 'R', "LR", 0}, {0.75, 'R', "LR", 0},
            {1, 'R', "LR", 0}, {1, 'R', "LR", 0}, {1, 'R', "LR", 0}}},
    // c11 = 6.8 with M and D; 7.5 - 6.8 - 0.35 = 0.35 for the detail text.
    {"ContentsIndented", 11, true, true, true, true,
        {{0.35, 'C', "LR", 0}, {0.35, 'C', "LR", 0}, {0.05, 'L', "L", 0}, {0.7, 'L', "none", 0}, {0.35, 'L', "R", 0},
            {0.45, 'R', "LR", 0}, {0.75, 'R', "LR", 0}, {0.75, 'R', "LR", 0}, {0.15, 'C', "LR", 0}, {1, 'R', "LR", 0},
            {1, 'R', "LR", 0}, {0.6, 'R', "LR", 0}, {1, 'R', "LR", 0}}},
    // r3 = 3.75: the label column takes 7.5 - 3.75 with the wider margin.
    {"AreaTotals", 3, false, false, false, false,
        {{3.75, 'R', "all", Shade, 5}, {0.75, 'R', "all", Shade}, {1, 'R', "all", Shade}, {1, 'R', "all", Shade},
            {1, 'R', "all", Shade}}},
    {"AreaTotalsWithDepreciation", 3, false, false, false, true,
        {{3.15, 'R', "all", Shade, 5}, {0.75, 'R', "all", Shade}, {1, 'R', "all", Shade}, {1, 'R', "all", Shade},
            {0.6, 'R', "all", Shade}, {1, 'R', "all", Shade}}},
    // Headings: set 2's columns centred and boxed; with N the quantity heading is right-justified.
    {"BuildingHeadingsWithNumbers", 6, false, true, false, false,
        {{0.35, 'C', "all", 0}, {0.75, 'R', "all", 0}, {2.65, 'C', "all", 0}, {0.75, 'C', "all", 0}, {1, 'C', "all", 0},
            {1, 'C', "all", 0}, {1, 'C', "all", 0}}},
    {"ContentsHeadings", 6, true, false, false, false,
        {{0.35, 'C', "all", 0}, {2.2, 'C', "all", 0}, {0.45, 'C', "all", 0}, {0.75, 'C', "all", 0},
            {0.75, 'C', "all", 0}, {1, 'C', "all", 0}, {1, 'C', "all", 0}, {1, 'C', "all", 0}}},
    {"TotalsBand", 10, false, false, false, false,
        {{3.75, 'R', "L", Shade, 5}, {0.75, 'R', "none", Shade}, {1, 'R', "none", Shade}, {1, 'R', "none", Shade},
            {1, 'R', "R", Shade}}},
    {"HeadingBox", 4, false, false, false, false, {{7.5, 'C', "all", Shade}}},
    {"Band", 5, false, false, false, false, {{7.5, 'C', "LR", Shade}}},
    {"ValueUnitPairs", 7, false, false, false, false,
        {{1.3, 'R', "L", 0}, {0.75, 'R', "none", 0}, {0.65, 'L', "none", 0}, {1, 'R', "none", 0},
            {0.75, 'R', "none", 0}, {0.65, 'L', "none", 0}, {1, 'R', "none", 0}, {0.75, 'R', "none", 0},
            {0.65, 'L', "R", 0}}},
    {"TwoColumns", 8, false, false, false, false, {{2.9, 'L', "L", 0}, {4.6, 'L', "R", 0}}},
    {"FourColumns", 9, false, false, false, false,
        {{2, 'L', "L", 0}, {1.5, 'R', "none", 0}, {0.32, 'L', "none", 0}, {3.68, 'L', "R", 0}}},
    {"ShadedLabel", 12, false, false, false, false, {{1.4, 'L', "L", Shade}, {6.1, 'L', "R", Shade}}},
};

class LayoutTest : public testcases::TestWithCase<LayoutCase>
{
};

CASE_TEST(LayoutTest, ColumnsFillThePrintableWidthFromTheLeftMargin)
{
    const LayoutCase &row = GetParam();
    LayoutChoice choice;
    choice.width = Width;
    choice.left = MarginLeft;
    choice.shade = Shade;
    choice.contents = row.contents;
    choice.numbers = row.numbers;
    choice.marks = row.marks;
    choice.depreciation = row.depreciation;
    const report::TabSet tabs = estimate::EstimateTabSet(row.set, choice);
    // Must stop the test when the counts differ, because the loop below uses the index of the
    // expected cells to read the stops.
    ASSERT_EQ(tabs.count(), static_cast<int>(row.cells.size()));
    // Only the first stop is checked for its position, at the left margin. The columns after it
    // are checked by width.
    EXPECT_EQ(tabs.stops().front().placement, report::TabPosition::Absolute);
    EXPECT_DOUBLE_EQ(tabs.stops().front().position, MarginLeft);
    for (std::size_t index = 0; index < row.cells.size(); ++index) {
        SCOPED_TRACE("column " + std::to_string(index + 1));
        const report::TabStop &stop = tabs.stops()[index];
        const Cell &cell = row.cells[index];
        // Some widths are remainders such as 7.5 - 5.25 - 0.35, which binary floating point does
        // not hold exactly, hence the tolerance.
        EXPECT_NEAR(stop.width, cell.width, 1e-9);
        EXPECT_EQ(justifyCode(stop.justify), cell.justify);
        EXPECT_EQ(linesText(stop.lines), cell.lines);
        EXPECT_EQ(stop.shade, cell.shade);
        EXPECT_EQ(stop.margin, cell.margin);
    }
}

INSTANTIATE_CASES(TabSets, LayoutTest, layoutCases,
    [](const testing::TestParamInfo<LayoutCase> &row) { return std::string(row.param.name); });

// The lists are compared as sequences, so a set in the wrong place fails just as a missing one
// does. The order is not numeric: 6 and 10 come before 4, and contents only insert 11 and 13 after
// 2.
TEST(LayoutOrderTest, ContentsBuildTheirExtraSetsBetweenTheLineItemAndTheTotals)
{
    EXPECT_EQ(estimate::TabSetOrder(false), (std::vector<int>{1, 2, 3, 6, 10, 4, 5, 7, 8, 9, 12}));
    EXPECT_EQ(estimate::TabSetOrder(true), (std::vector<int>{1, 2, 11, 13, 3, 6, 10, 4, 5, 7, 8, 9, 12}));
}

} // namespace

} // namespace estimatetest
