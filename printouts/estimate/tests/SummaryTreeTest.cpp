// The connector tree of the group/area summary on its own: where each row's lines run, worked out
// by hand for rows 0.2 inch high whose left edge is at 0.5 inch.
#include "estimate/AppendixWalks.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

namespace estimatetest {

namespace {

using estimate::SummaryTree;

constexpr double RowLeft = 0.5;
constexpr double LineHeight = 0.2;
constexpr double PositionTolerance = 1e-9;

void expectLine(const QLineF &line, double x1, double y1, double x2, double y2)
{
    EXPECT_NEAR(line.x1(), x1, PositionTolerance);
    EXPECT_NEAR(line.y1(), y1, PositionTolerance);
    EXPECT_NEAR(line.x2(), x2, PositionTolerance);
    EXPECT_NEAR(line.y2(), y2, PositionTolerance);
}

TEST(SummaryTreeTest, EachRowJoinsItsPreviousSiblingOrItsParentGroup)
{
    SummaryTree tree;
    // A group at level 1 (baseline 2.0): its text 3 indents in, its line 1 indent in, up to its own top.
    EXPECT_NEAR(tree.beginRow(1, RowLeft, 2.0, LineHeight), 0.725, PositionTolerance);
    SummaryTree::Connector connector = tree.endRow(true);
    expectLine(connector.across, 0.725, 2.0 - 0.2 / 3, 0.575, 2.0 - 0.2 / 3);
    expectLine(connector.up, 0.575, 2.0 - 0.2 / 3, 0.575, 1.8);

    // Its first member (level 2, baseline 2.2) runs up into the group's row, two thirds of a line
    // below the group's top: 1.8 + 0.2 * 2 / 3.
    EXPECT_NEAR(tree.beginRow(2, RowLeft, 2.2, LineHeight), 0.8, PositionTolerance);
    connector = tree.endRow(false);
    expectLine(connector.across, 0.8, 2.2 - 0.2 / 3, 0.65, 2.2 - 0.2 / 3);
    expectLine(connector.up, 0.65, 2.2 - 0.2 / 3, 0.65, 1.8 + 0.4 / 3);

    // The second member runs up to the first member's top (2.0).
    tree.beginRow(2, RowLeft, 2.4, LineHeight);
    expectLine(tree.endRow(false).up, 0.65, 2.4 - 0.2 / 3, 0.65, 2.0);

    // The next top-level group runs up to the previous one's top (1.8).
    tree.beginRow(1, RowLeft, 2.6, LineHeight);
    expectLine(tree.endRow(true).up, 0.575, 2.6 - 0.2 / 3, 0.575, 1.8);

    // A top-level area right after that (empty) group runs into the group's row: 2.4 + 0.2 * 2 / 3.
    tree.beginRow(1, RowLeft, 2.8, LineHeight);
    expectLine(tree.endRow(false).up, 0.575, 2.8 - 0.2 / 3, 0.575, 2.4 + 0.4 / 3);
}

TEST(SummaryTreeTest, OnANewPageTheUsedLevelsContinueFromItsTop)
{
    SummaryTree tree;
    tree.beginRow(1, RowLeft, 9.0, LineHeight);
    (void)tree.endRow(true);
    tree.beginRow(2, RowLeft, 9.2, LineHeight);
    (void)tree.endRow(false);
    // The continued heading ends with the next row's baseline at 1.5.
    tree.continueAt(1.5, LineHeight);
    tree.beginRow(2, RowLeft, 1.5, LineHeight);
    expectLine(tree.endRow(false).up, 0.65, 1.5 - 0.2 / 3, 0.65, 1.3);
    // A level never used before starts at its own row.
    tree.beginRow(3, RowLeft, 1.7, LineHeight);
    expectLine(tree.endRow(false).up, 0.725, 1.7 - 0.2 / 3, 0.725, 1.5);
}

struct LevelCase
{
    int level;
    double textX; // the row's left edge 0.5 plus 0.075 per level of the slot, plus two more
};

class SummaryTreeLevelTest : public testcases::TestWithCase<LevelCase>
{
};

CASE_TEST(SummaryTreeLevelTest, ALevelOutsideOneToTwentyIsDrawnAsTheNearestOfThem)
{
    SummaryTree tree;
    EXPECT_NEAR(tree.beginRow(GetParam().level, RowLeft, 2.0, LineHeight), GetParam().textX, PositionTolerance);
    const SummaryTree::Connector connector = tree.endRow(false);
    EXPECT_NEAR(connector.up.x1(), GetParam().textX - 2 * SummaryTree::LevelIndent, PositionTolerance);
    EXPECT_NEAR(connector.up.y2(), 1.8, PositionTolerance);
}

const LevelCase levelCases[] = {
    {1, 0.725},
    {20, 2.15},
    {0, 0.725}, // level 1
    {-3, 0.725}, // level 1
    {21, 2.15}, // level 20
    {500, 2.15}, // level 20
};

INSTANTIATE_CASES(Levels, SummaryTreeLevelTest, levelCases);

} // namespace

} // namespace estimatetest
