// The magic string grid: cell formats, fitted rows and stretched columns.
#include "SketchTestSupport.h"

#include <testcases/TestCases.h>

#include "../src/TMagicStringGrid.h"

#include <QFontMetrics>

#include <vector>

namespace {

using namespace sketch;

struct StretchCase
{
    const char *resizableColumns;
    int gridWidth;
    std::vector<int> widths; // after the resize, from 50, 100 and 30
};

// Columns 0 and 2 share what column 1 (100) and the border (5) leave: 265 leaves 160 for their 80,
// a factor of 2; 140 leaves 35, under 20 each; 290 leaves 185, a factor of 2.3125 (115.6 and 69.4).
// Column 2 alone gets the 110 that 50, 100 and the border leave of 265.
const StretchCase stretchCases[] = {
    {"0,2", 265, {100, 100, 60}},
    {"0,2", 290, {116, 100, 69}},
    {"0,2", 140, {50, 100, 30}},
    {"", 265, {50, 100, 30}},
    {"2", 265, {50, 100, 110}},
};

class ResizableColumnsTest : public sketchtest::SketchTestWithParam<StretchCase>
{
};

CASE_TEST(ResizableColumnsTest, StretchOnlyTheNamedColumnsInProportion)
{
    TMagicStringGrid grid;
    grid.setColCount(3);
    grid.setRowCount(2);
    grid.setColWidths(0, 50);
    grid.setColWidths(1, 100);
    grid.setColWidths(2, 30);
    grid.ResizableColumns = GetParam().resizableColumns;
    grid.resize(100, 100);
    grid.show();
    grid.resize(GetParam().gridWidth, 100);
    EXPECT_EQ(std::vector<int>({grid.ColWidths(0), grid.ColWidths(1), grid.ColWidths(2)}), GetParam().widths);
}

INSTANTIATE_CASES(Widths, ResizableColumnsTest, stretchCases);

class MagicStringGridTest : public sketchtest::SketchTest
{
};

TEST_F(MagicStringGridTest, ResizableColumnsAreNumbersBetweenAnyOtherCharacters)
{
    TMagicStringGrid grid;
    grid.ResizableColumns = "0, 2;12";
    EXPECT_TRUE(grid.IsResizableColumn(0));
    EXPECT_FALSE(grid.IsResizableColumn(1));
    EXPECT_TRUE(grid.IsResizableColumn(2));
    EXPECT_TRUE(grid.IsResizableColumn(12));
    grid.ResizableColumns.clear();
    EXPECT_FALSE(grid.IsResizableColumn(0));
}

struct FlagsCase
{
    TMgCellFormatSet format;
    int flags;
};

const FlagsCase flagsCases[] = {
    // Left and top are the defaults; without "no prefix" an "&" marks a mnemonic.
    {{cfLeft, cfTop}, Qt::TextShowMnemonic},
    {{cfRight, cfVCenter, cfNoPrefix}, Qt::AlignRight | Qt::AlignVCenter},
    {{cfCenter, cfBottom, cfWordWrap, cfNoPrefix}, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap},
    {{cfSingleLine, cfExtLeading, cfNoPrefix}, Qt::TextSingleLine},
};

class CellFlagsTest : public sketchtest::SketchTestWithParam<FlagsCase>
{
};

CASE_TEST(CellFlagsTest, EachMemberMapsToItsDrawingFlag)
{
    EXPECT_EQ(CellDrawFlags(GetParam().format), GetParam().flags);
}

INSTANTIATE_CASES(Members, CellFlagsTest, flagsCases);

class MagicGridTest : public sketchtest::SketchTest
{
protected:
    MagicGridTest()
    {
        grid.setColCount(2);
        grid.setRowCount(3);
        grid.FixedRows = 1;
        grid.setColWidths(0, 60);
        grid.setColWidths(1, 60);
        grid.setDefaultRowHeight(24);
        grid.setDefaultCellFormat({cfRight, cfNoPrefix});
        grid.setDefaultRowFormat({cfCenter, cfNoPrefix});
    }

    TMagicStringGrid grid;
};

TEST_F(MagicGridTest, ACellFormatWithoutAFontKeepsTheGridFontAndUsesItsFormat)
{
    QFont ownFont(QStringLiteral("Liberation Serif"), 20);
    const TMgCellFormat withoutFont({cfVCenter, cfNoPrefix}, std::nullopt, 7);
    const TMgCellFormat withFont({cfBottom, cfNoPrefix}, ownFont, 0);
    grid.setObjects(0, 1, &withoutFont);
    grid.setObjects(1, 1, &withFont);

    const TMagicStringGrid::CellDrawing plain = grid.GetCellDrawFlags(0, 1);
    EXPECT_EQ(plain.flags, Qt::AlignVCenter);
    EXPECT_EQ(plain.font, grid.font());
    const TMagicStringGrid::CellDrawing own = grid.GetCellDrawFlags(1, 1);
    EXPECT_EQ(own.flags, Qt::AlignBottom);
    EXPECT_EQ(own.font, ownFont);
    // Without an object: the fixed row's default, then the cells' default.
    EXPECT_EQ(grid.GetCellDrawFlags(0, 0).flags, Qt::AlignHCenter);
    EXPECT_EQ(grid.GetCellDrawFlags(0, 2).flags, Qt::AlignRight);
}

TEST_F(MagicGridTest, AnAllEmptyRowGetsTheDefaultHeight)
{
    grid.setRowHeight(2, 60);
    grid.setCells(0, 2, "");
    grid.FitRowHeight(2);
    EXPECT_EQ(grid.RowHeights(2), 24);
}

TEST_F(MagicGridTest, AFittedRowTakesItsTallestTextAndFourPixels)
{
    const int lineHeight = QFontMetrics(grid.font()).height();
    grid.AutoFormat = true;
    grid.setCells(0, 1, "one");
    EXPECT_EQ(grid.RowHeights(1), lineHeight + 4);

    // Three words that do not fit beside each other in 60 pixels wrap onto three lines.
    grid.setDefaultCellFormat({cfWordWrap, cfNoPrefix});
    grid.setCells(1, 1, "wrapping wrapping wrapping");
    EXPECT_GE(grid.RowHeights(1), 3 * lineHeight + 4);
    // Widening the column fits the rows again: one line is left.
    grid.setColWidths(1, 2000);
    EXPECT_EQ(grid.RowHeights(1), lineHeight + 4);
}

TEST_F(MagicGridTest, AnEmptyGridFitsAndStretchesNothing)
{
    TMagicStringGrid empty;
    empty.ResizableColumns = "0";
    empty.FitAllRows();
    empty.show();
    empty.resize(300, 100);
    EXPECT_EQ(empty.RowCount(), 0);
    EXPECT_EQ(empty.ColCount(), 0);
}

} // namespace
