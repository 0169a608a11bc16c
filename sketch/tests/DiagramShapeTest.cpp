// The feet-and-inches text of the blocks, the blocks' font and the shapes' line types.
#include "DiagramTestSupport.h"

#include <testcases/TestCases.h>

#include "blocks/ADiagBlocks.h"
#include "blocks/FeetInches.h"

#include <QFontInfo>

namespace {

using namespace sketch;

struct FeetInchesCase
{
    double feet;
    const char *text;
};

const FeetInchesCase feetInchesCases[] = {
    {5.5, "5'6\""},
    {5.99, "6'0\""}, // 11.88 inches round to 12 and carry into the feet
    {10, "10'0\""},
    {0, "0'0\""},
    {0.125, "0'2\""}, // 1.5 inches: halves go to the even inch
    {0.375, "0'4\""}, // 4.5 inches
    {0.625, "0'8\""}, // 7.5 inches
    {12.25, "12'3\""},
};

class FeetInchesTest : public testcases::TestWithCase<FeetInchesCase>
{
};

CASE_TEST(FeetInchesTest, WholeFeetThenRoundedInches)
{
    EXPECT_EQ(FormatFeetInches(GetParam().feet), GetParam().text);
}

INSTANTIATE_CASES(Lengths, FeetInchesTest, feetInchesCases);

TEST(FeetInchesPairTest, WidthByHeight)
{
    EXPECT_EQ(FormatFeetInchesPair(10, 8.5), "10'0\" x 8'6\"");
}

class BlockFontTest : public sketchtest::SketchTest
{
};

TEST_F(BlockFontTest, VerdanaSevenWithItsSubstitutePinned)
{
    const TPlovexShapeSquare square;
    EXPECT_EQ(square.Font.Name, "Verdana");
    EXPECT_EQ(square.Font.Size, 7);
    // Verdana is not installed here: a changed font set that swaps the substitute shows up here.
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Verdana"))).family(), QStringLiteral("DejaVu Sans"));
}

struct ShapeLineTypeCase
{
    const char *name;
    TLineType set;
    TLineType stored;
    TBlockPen pen;
};

// Every shape starts from a red dotted pen 5 wide, so a line type that leaves the pen alone shows.
const TBlockPen startPen{0x0000FF, 5, 0, psDot};

const ShapeLineTypeCase shapeLineTypeCases[] = {
    // ltDefault draws a thin black outline and then reads as no line type at all.
    {"Default", ltDefault, ltNone, {clBlack, 1, 0, psSolid}},
    {"Interior", ltInterior, ltInterior, {0x808080, 3, 0, psSolid}},
    {"Exterior", ltExterior, ltExterior, {0x663300, 8, 0, psSolid}},
    {"None", ltNone, ltNone, startPen},
};

class ShapeLineTypeTest : public testcases::TestWithCase<ShapeLineTypeCase>
{
};

CASE_TEST(ShapeLineTypeTest, SetsThePenOfTheLineType)
{
    TPlovexShapeCircle circle;
    EXPECT_EQ(circle.LineType(), ltNone);
    circle.Pen = startPen;
    circle.setLineType(GetParam().set);
    EXPECT_EQ(circle.LineType(), GetParam().stored);
    EXPECT_EQ(circle.Pen, GetParam().pen);
}

INSTANTIATE_CASES(LineTypes, ShapeLineTypeTest, shapeLineTypeCases,
    [](const testing::TestParamInfo<ShapeLineTypeCase> &row) { return std::string(row.param.name); });

class ShapeDrawingTest : public sketchtest::SketchTest
{
};

TEST_F(ShapeDrawingTest, TheEquilateralTriangleFillsItsOwnFrame)
{
    // 50 wide and 43.3 high: its apex at the top middle, its base along the bottom.
    TatDiagram diagram;
    auto &triangle = diagram.Insert(std::make_unique<TPlovexShapeTriangle3A>());
    EXPECT_DOUBLE_EQ(triangle.Height(), 43.30127018922193);
    triangle.Left = 10;
    triangle.Top = 10;
    triangle.setLineType(ltDefault);
    triangle.Brush = TBlockBrush{0x00FF00, bsSolid};
    const QImage image = sketchtest::paintedDiagram(diagram, QSize(160, 160), 2);
    const QColor fill(0, 255, 0);
    EXPECT_EQ(image.pixelColor(70, 70), fill); // centre of the block
    EXPECT_EQ(image.pixelColor(70, 100), fill); // just above the base
    EXPECT_EQ(image.pixelColor(26, 26), sketchtest::White); // top left corner of the frame: outside
    EXPECT_EQ(image.pixelColor(114, 26), sketchtest::White);
    EXPECT_EQ(image.pixelColor(70, 125), sketchtest::White); // below the base
}

TEST_F(ShapeDrawingTest, ATurnedSquareTurnsAboutItsCentre)
{
    // A 40-unit square turned by 45 degrees about its centre (50, 50) reaches 28.3 units each way.
    TatDiagram diagram;
    auto &square = diagram.Insert(std::make_unique<TPlovexShapeSquare>());
    square.Left = 30;
    square.Top = 30;
    square.setWidth(40);
    square.setHeight(40);
    square.setAngle(45);
    square.Brush = TBlockBrush{0x00FF00, bsSolid};
    const QImage image = sketchtest::paintedDiagram(diagram, QSize(100, 100), 1);
    const QColor fill(0, 255, 0);
    EXPECT_EQ(image.pixelColor(50, 24), fill); // a corner now points up
    EXPECT_EQ(image.pixelColor(32, 32), sketchtest::White); // where the level square's corner was
}

} // namespace
