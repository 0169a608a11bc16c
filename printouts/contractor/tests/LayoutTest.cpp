// The Condensed and Formal tab sets against the column tables: each cell's left edge, width,
// justification, box lines and shade for combinations of the options that add columns. Letter
// paper with 0.5 in margins: W = 7.5 in from the left edge 0.5 in; the header shade is 10 percent.
#include "ContEstLayout.h"

#include <testcases/TestCases.h>

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace contractortest {

namespace {

using contractor::LayoutChoice;
using report::BoxLine;
using report::Justify;

// The printable area in inches: the first cell starts at 0.5 and the cells of each row must end at
// 0.5 + 7.5 = 8.0.
constexpr double Left = 0.5;
constexpr double W = 7.5;
constexpr int Shade = 10;

// The short names keep a cell of the tables on one line. LR rules both sides of a column. A row
// that opens with L, runs through N and closes with R is one box with no rules between its
// columns.
const BoxLine LR = BoxLine::Left | BoxLine::Right;
const BoxLine L = BoxLine::Left;
const BoxLine R = BoxLine::Right;
const BoxLine N = BoxLine::None;
const BoxLine A = BoxLine::All;
const Justify JL = Justify::Left;
const Justify JR = Justify::Right;
const Justify JC = Justify::Center;

// What one tab stop should come to. It has no left edge, because every stop after the first is
// placed after the one before it, so the widths alone fix the positions.
struct Cell
{
    double width;
    Justify justify;
    BoxLine lines;
};

// One combination of options, the number of the tab set to build from it, and the cells that set
// should have from left to right.
struct LayoutCase
{
    const char *name;
    bool contents;
    bool numbers;
    bool unitCost;
    bool marker;
    bool lme;
    bool trades;
    int set;
    // Expected on every cell of the set. The choice passed in asks for 10 each time, so a 0 here
    // (sets 2, 6 and 11) checks that the set leaves the shade out.
    int shade;
    std::vector<Cell> cells;
};

// Width, left edge and shade are the same for every row, so two rows differ only by their options
// and set number.
LayoutChoice choiceOf(const LayoutCase &row)
{
    LayoutChoice choice;
    choice.width = W;
    choice.left = Left;
    choice.shade = Shade;
    choice.contents = row.contents;
    choice.numbers = row.numbers;
    choice.unitCost = row.unitCost;
    choice.marker = row.marker;
    choice.laborMaterialEquipment = row.lme;
    choice.tradeCodes = row.trades;
    return choice;
}

// Every option on, a building row: the fixed columns take 0.425 + 0.7 + 0.35 + 0.85 + 0.15 + 3 x
// 0.85 + 0.85 + 0.5 = 6.375 in, the description 7.5 - 6.375 = 1.125 in.
const LayoutCase layoutCases[] = {
    {"BuildingEveryColumnLineItems", false, true, true, true, true, true, 2, 0,
        {{0.425, JC, LR}, {0.7, JR, LR}, {0.35, JR, LR}, {1.125, JL, LR}, {0.85, JR, LR}, {0.15, JC, LR},
            {0.85, JR, LR}, {0.85, JR, LR}, {0.85, JR, LR}, {0.85, JR, LR}, {0.5, JR, LR}}},
    {"BuildingEveryColumnHeadings", false, true, true, true, true, true, 6, 0,
        {{0.425, JC, A}, {0.7, JC, A}, {0.35, JC, A}, {1.125, JC, A}, {0.85, JC, A}, {0.15, JC, A}, {0.85, JC, A},
            {0.85, JC, A}, {0.85, JC, A}, {0.85, JC, A}, {0.5, JC, A}}},
    // The totals rows start the description at the margin: 7.5 - (0.85 + 0.15 + 4 x 0.85 + 0.5) = 2.6.
    {"BuildingEveryColumnAreaTotals", false, true, true, true, true, true, 3, Shade,
        {{2.6, JR, A}, {0.85, JR, A}, {0.15, JC, A}, {0.85, JR, A}, {0.85, JR, A}, {0.85, JR, A}, {0.85, JR, A},
            {0.5, JR, A}}},
    {"BuildingEveryColumnTotalsBlock", false, true, true, true, true, true, 10, Shade,
        {{2.6, JR, L}, {0.85, JR, N}, {0.15, JC, N}, {0.85, JR, N}, {0.85, JR, N}, {0.85, JR, N}, {0.85, JR, N},
            {0.5, JR, R}}},
    // No item number, no unit cost: 7.5 - (0.7 + 0.35 + 0.85) = 5.6.
    {"BuildingFewestColumns", false, false, false, false, false, false, 2, 0,
        {{0.7, JR, LR}, {0.35, JR, LR}, {5.6, JL, LR}, {0.85, JR, LR}}},
    // The estimate column ends the totals block when there are no trade codes.
    {"BuildingTotalsBlockEndsOnTheEstimate", false, false, true, false, false, false, 10, Shade,
        {{5.8, JR, L}, {0.85, JR, N}, {0.85, JR, R}}},
    // 7.5 - (0.35 + 0.75 + 0.35 + 0.75 + 0.15 + 0.85) = 4.3.
    {"ContentsLineItems", true, false, true, true, false, false, 2, 0,
        {{0.35, JR, LR}, {4.3, JL, LR}, {0.75, JR, LR}, {0.35, JR, LR}, {0.75, JR, LR}, {0.15, JC, LR},
            {0.85, JR, LR}}},
    // The sub-rows: 7.5 - (0.35 + 0.05 + 0.7 + 0.75 + 0.35 + 0.75 + 0.15 + 0.85) = 3.55.
    {"ContentsSubRows", true, false, true, true, false, false, 11, 0,
        {{0.35, JR, LR}, {0.05, JL, L}, {0.7, JL, N}, {3.55, JL, R}, {0.75, JR, LR}, {0.35, JR, LR}, {0.75, JR, LR},
            {0.15, JC, LR}, {0.85, JR, LR}}},
    // The item number is spanned: 7.5 - (0.75 + 0.35 + 0.85) = 5.55.
    {"ContentsTotalsBlockWithoutUnitCost", true, false, false, false, false, false, 10, Shade,
        {{5.55, JR, L}, {0.75, JR, N}, {0.35, JR, N}, {0.85, JR, R}}},
    {"RoomMeasures", false, false, true, false, false, false, 7, Shade,
        {{2.0, JR, L}, {0.75, JR, N}, {0.25, JL, N}, {1.0, JR, N}, {0.75, JR, N}, {0.25, JL, N}, {1.0, JR, N},
            {0.75, JR, N}, {0.75, JL, R}}},
    {"RoofLines", false, false, true, false, false, false, 9, Shade,
        {{2.0, JL, L}, {1.5, JR, N}, {0.32, JL, N}, {3.68, JL, R}}},
    {"HeaderRules", false, false, true, false, false, false, 12, Shade, {{1.2, JL, L}, {6.3, JL, R}}},
    {"MasterRow", false, false, true, false, false, false, 1, Shade, {{7.5, JL, A}}},
};

class TabSetTest : public testcases::TestWithCase<LayoutCase>
{
};

// Checks the cells one by one, then that their widths add up to the printable width.
CASE_TEST(TabSetTest, CellsFollowTheColumnTables)
{
    const LayoutCase &row = GetParam();
    const report::TabSet tabs = contractor::ContEstTabSet(row.set, choiceOf(row));
    // Stops the test on a wrong count, since the loop below indexes the stops by the number of
    // expected cells and would read past the end of a shorter set.
    ASSERT_EQ(tabs.count(), static_cast<int>(row.cells.size()));
    double edge = Left;
    for (std::size_t index = 0; index < row.cells.size(); ++index) {
        SCOPED_TRACE("cell " + std::to_string(index));
        const report::TabStop &stop = tabs.stops()[index];
        const Cell &expected = row.cells[index];
        // Only the first stop carries a position of its own. The others must follow their
        // neighbour, so a column that is added or widened pushes the rest along.
        if (index == 0) {
            EXPECT_EQ(stop.placement, report::TabPosition::Absolute);
            EXPECT_DOUBLE_EQ(stop.position, edge);
        } else {
            EXPECT_EQ(stop.placement, report::TabPosition::AfterPrevious);
        }
        // The description takes what the fixed columns leave, as in 7.5 - (0.7 + 0.35 + 0.85) =
        // 5.6. Such sums are not exact in binary, hence a tolerance instead of equality.
        EXPECT_NEAR(stop.width, expected.width, 1e-9);
        EXPECT_EQ(stop.justify, expected.justify);
        EXPECT_EQ(stop.lines, expected.lines);
        EXPECT_EQ(stop.shade, row.shade);
        // Adds the width the set really has, not the expected one, so the closing check stands
        // apart from the table. For the fewest columns: 0.5 + 0.7 + 0.35 + 5.6 + 0.85 = 8.0.
        edge += stop.width;
    }
    EXPECT_NEAR(edge, Left + W, 1e-9) << "the cells fill the printable width";
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_CASES(ColumnTables, TabSetTest, layoutCases,
    [](const testing::TestParamInfo<LayoutCase> &testInfo) { return std::string(testInfo.param.name); });

TEST(TabSetMargins, OnlyTheDescriptionKeepsATenthOfAnInchFromItsLines)
{
    // Only the width is set, and the indexes below rest on the defaults of the other options. With
    // item numbers on, a building row gains a cell in front and its description moves from index 2
    // to 3.
    LayoutChoice building;
    building.width = W;
    const report::TabSet row = contractor::ContEstTabSet(2, building);
    EXPECT_EQ(row.stops()[2].margin, 10); // the description, after quantity and units
    EXPECT_EQ(row.stops()[0].margin, 2);
    LayoutChoice contents = building;
    contents.contents = true;
    const report::TabSet contentsRow = contractor::ContEstTabSet(2, contents);
    // Index 1 holds although numbers were not asked for: a contents row has its item number cell
    // even with that option off, as in the ContentsLineItems case.
    EXPECT_EQ(contentsRow.stops()[1].margin, 10); // the description, after the item number
    EXPECT_EQ(contentsRow.stops()[0].margin, 2);
}

TEST(TabSetOrder, ContentsAddTheSubRowSetAfterTheLineItemSets)
{
    // The comparison covers the order as well as the members. Contents put set 11 between 3 and 7
    // and leave the rest as they are.
    EXPECT_EQ(contractor::TabSetOrder(false), (std::vector<int>{1, 2, 6, 10, 3, 7, 8, 9, 12}));
    EXPECT_EQ(contractor::TabSetOrder(true), (std::vector<int>{1, 2, 6, 10, 3, 11, 7, 8, 9, 12}));
}

} // namespace

} // namespace contractortest
