// The wall tool: its dimension zone, wall line, length text and its direction, its line type, and
// the tool lines' preset lengths.
#include "DiagramTestSupport.h"

#include <testcases/TestCases.h>

#include "blocks/ADiagWallTool.h"

namespace {

using namespace sketch;

constexpr double WallToolZoom = 2;

class WallToolTest : public sketchtest::SketchTest
{
protected:
    // A wall 200 units long and 16 high at (20, 20) in a diagram of 10 units per foot.
    TPlovexVKTMTool &insertWall()
    {
        diagram.setScaleFactor(10);
        auto &wall = diagram.Insert(std::make_unique<TPlovexVKTMTool>());
        wall.Left = 20;
        wall.Top = 20;
        wall.setWidth(200);
        return wall;
    }
    QImage paint() { return sketchtest::paintedDiagram(diagram, QSize(480, 160), WallToolZoom); }

    TatDiagram diagram;
};

TEST_F(WallToolTest, DimensionLineAtFortyPercentWallAlongTheBottom)
{
    TPlovexVKTMTool &wall = insertWall();
    EXPECT_EQ(wall.Height(), 16);
    const QImage image = paint();
    // p = 12.8 / 16 = 80 %: the dimension line at 40 % of 16 units, y = 26.4, 2 units wide.
    EXPECT_GT(sketchtest::countPixels(image, sketchtest::Silver, QRect(60, 53, 360, 1)), 100);
    EXPECT_EQ(sketchtest::countPixels(image, sketchtest::Silver, QRect(60, 47, 360, 1)), 0);
    EXPECT_EQ(sketchtest::countPixels(image, sketchtest::Silver, QRect(60, 58, 360, 1)), 0);
    // Dashed extension lines at both ends (x = 20 and 220) reach down to p = 80 % (y = 32.8), not
    // to the wall; their first dash runs from y = 20 to 28.
    EXPECT_EQ(image.pixelColor(39, 44), sketchtest::Silver);
    EXPECT_EQ(image.pixelColor(440, 44), sketchtest::Silver);
    EXPECT_EQ(image.pixelColor(39, 67), sketchtest::White);
    // The wall: ltDefault on a new tool draws dark blue, 8 units wide about y = 36.
    EXPECT_EQ(image.pixelColor(240, 72), sketchtest::DarkBlue);
    EXPECT_EQ(image.pixelColor(240, 65), sketchtest::DarkBlue);
    EXPECT_EQ(image.pixelColor(240, 81), sketchtest::White);
    // The length text reads 200 / 10 feet and sits above the dimension line.
    EXPECT_EQ(wall.TextCell.Text, "20'0\"");
    EXPECT_GT(sketchtest::countDarkPixels(image, QRect(200, 24, 80, 26)), 20);
    EXPECT_EQ(sketchtest::countDarkPixels(image, QRect(200, 56, 80, 8)), 0);
}

TEST_F(WallToolTest, LongExtensionLinesReachTheWall)
{
    TPlovexVKTMTool &wall = insertWall();
    wall.ShortHintLine = false;
    const QImage image = paint();
    // The extension line's third dash, from y = 32 to the wall's middle at 36, just left of the wall.
    EXPECT_EQ(image.pixelColor(39, 67), sketchtest::Silver);
}

TEST_F(WallToolTest, HiddenHintLinesTakeTheTextAlong)
{
    TPlovexVKTMTool &wall = insertWall();
    wall.setShowHintLine(false);
    const QImage image = paint();
    EXPECT_EQ(sketchtest::countPixels(image, sketchtest::Silver), 0);
    EXPECT_EQ(sketchtest::countDarkPixels(image, QRect(0, 0, 480, 60)), 0);
    EXPECT_EQ(wall.TextCell.Text, "");
    wall.setShowHintLine(true);
    (void)paint();
    EXPECT_EQ(wall.TextCell.Text, "20'0\"");
}

TEST_F(WallToolTest, DrawingSetsTheHeightBackAndTheTextUneditable)
{
    TPlovexVKTMTool &wall = insertWall();
    wall.MaxHeight = 16;
    wall.setHeight(30);
    wall.setShowCustomText(true);
    EXPECT_TRUE(wall.Restrictions.empty());
    wall.TextCell.Text = "Knee wall";
    (void)paint();
    EXPECT_EQ(wall.Height(), 16);
    EXPECT_EQ(wall.TextCell.Text, "Knee wall"); // custom text is kept
    wall.setShowCustomText(false);
    (void)paint();
    EXPECT_EQ(wall.Restrictions, TControlRestrictions{crNoEdit});
    EXPECT_EQ(wall.TextCell.Text, "20'0\"");
}

struct WallLineTypeCase
{
    const char *name;
    TLineType defaultLineType;
    TLineType set;
    TLineType stored;
    QColor color;
    double width; // units
};

const WallLineTypeCase wallLineTypeCases[] = {
    {"DefaultTakesInterior", ltInterior, ltDefault, ltInterior, sketchtest::Gray, 3},
    {"DefaultTakesExterior", ltExterior, ltDefault, ltExterior, sketchtest::DarkBlue, 8},
    {"InteriorStays", ltExterior, ltInterior, ltInterior, sketchtest::Gray, 3},
};

class WallLineTypeTest : public sketchtest::SketchTestWithParam<WallLineTypeCase>
{
};

CASE_TEST(WallLineTypeTest, WallPenOfTheLineType)
{
    TatDiagram diagram;
    auto &wall = diagram.Insert(std::make_unique<TPlovexVKTMTool>());
    wall.setShowHintLine(false);
    wall.Top = 10;
    wall.setWidth(100);
    wall.DefaultLineType = GetParam().defaultLineType;
    wall.setLineType(GetParam().set);
    EXPECT_EQ(wall.LineType(), GetParam().stored);
    const QImage image = sketchtest::paintedDiagram(diagram, QSize(240, 120), 2);
    // The wall lies along y = 26: count its pixels down one column, two to a unit.
    EXPECT_EQ(sketchtest::countPixels(image, GetParam().color, QRect(100, 0, 1, 120)), GetParam().width * 2);
}

INSTANTIATE_CASES(LineTypes, WallLineTypeTest, wallLineTypeCases,
    [](const testing::TestParamInfo<WallLineTypeCase> &row) { return std::string(row.param.name); });

struct TextDirectionCase
{
    const char *name;
    double angle;
    bool upOrientation;
    double textAngle;
    bool flipped;
    bool upperPlace;
};

const TextDirectionCase textDirectionCases[] = {
    {"Level", 0, true, 0, false, true},
    {"Quarter", 45, true, 45, false, true},
    // Upside down it would read upside down: half a turn more, and the other side of the line.
    {"Turned91", 91, true, 271, true, false},
    {"Turned135", 135, true, 315, true, false},
    {"Turned135Down", 135, false, 315, true, true},
    {"Half", 180, true, 0, true, false},
    {"Half179Point6", 179.6, true, 0, true, false}, // rounds to 180
    {"Turned225", 225, true, 45, true, false},
    {"Upright90", 90, true, 90, false, true},
    // Rounds to 90: written along the wall like 90, not left at its last angle.
    {"JustPast90", 90.3, true, 90.3, false, true},
    {"Upright270", 270, true, 270, false, true},
    {"NegativeAngle", -45, true, 315, false, true},
};

class TextDirectionTest : public sketchtest::SketchTestWithParam<TextDirectionCase>
{
};

CASE_TEST(TextDirectionTest, TextStaysUpright)
{
    TatDiagram diagram;
    auto &wall = diagram.Insert(std::make_unique<TPlovexVKTMTool>());
    wall.setWidth(100);
    wall.setUpOrientation(GetParam().upOrientation);
    wall.setAngle(GetParam().angle);
    (void)sketchtest::paintedDiagram(diagram, QSize(10, 10), 1);
    EXPECT_DOUBLE_EQ(wall.TextCell.Angle, GetParam().textAngle);
    EXPECT_EQ(wall.isTextFlipped(), GetParam().flipped);
    // Upper place: from 8 units above the block (-50 %) 13.6 units down, the text at its bottom;
    // lower place: 0.8 units past the dimension line (60 % + 5 %), the text at its top.
    if (GetParam().upperPlace) {
        EXPECT_DOUBLE_EQ(wall.TextCell.Top, -50);
        EXPECT_DOUBLE_EQ(wall.TextCell.Height, 85);
        EXPECT_EQ(wall.TextCell.VertAlign, vaBottom);
    } else {
        EXPECT_DOUBLE_EQ(wall.TextCell.Top, 65);
        EXPECT_EQ(wall.TextCell.VertAlign, vaTop);
    }
}

INSTANTIATE_CASES(Angles, TextDirectionTest, textDirectionCases,
    [](const testing::TestParamInfo<TextDirectionCase> &row) { return std::string(row.param.name); });

TEST_F(WallToolTest, UpOrientationMovesTheWallAndItsLinkPoints)
{
    TPlovexVKTMTool &wall = insertWall();
    const auto direct = LinkPointCreation::Direct;
    EXPECT_EQ(wall.LinkPoints, (std::vector<TLinkPoint>{{0, 100, aoNone, direct}, {100, 100, aoNone, direct}}));
    EXPECT_EQ(wall.RotationCenter, QPointF(0, 100));
    wall.setUpOrientation(false);
    EXPECT_EQ(wall.LinkPoints, (std::vector<TLinkPoint>{{0, 0, aoNone, direct}, {100, 0, aoNone, direct}}));
    EXPECT_EQ(wall.RotationCenter, QPointF(0, 0));
    const QImage image = paint();
    // The wall along the top (y = 20), the dimension line at 100 - 40 % (y = 29.6).
    EXPECT_EQ(image.pixelColor(240, 40), sketchtest::DarkBlue);
    EXPECT_GT(sketchtest::countPixels(image, sketchtest::Silver, QRect(60, 59, 360, 1)), 100);
}

struct PresetCase
{
    const char *name;
    std::unique_ptr<TDiagramLine> (*create)();
    std::optional<double> length; // at 12 units per foot; none: the line keeps its own
};

template <typename Line> std::unique_ptr<TDiagramLine> makeLine()
{
    return std::make_unique<Line>();
}

const PresetCase presetCases[] = {
    {"InteriorWall", makeLine<TPlovexInteriorWallTmp>, 100},
    {"ExteriorWallWithDim", makeLine<TPlovexExteriorWallWithDimTmp>, 100},
    {"DimensionLine", makeLine<TPlovexDimensionLineToolTmp>, 100},
    {"LabelLine", makeLine<TPlovexLabelLineToolTmp>, 100},
    // Five feet at 12 units per foot.
    {"Door", makeLine<TPlovexDoorSymbolBlockTmp>, 60},
    {"Window", makeLine<TPlovexWindowSymbolBlockTmp>, 60},
    {"Opening", makeLine<TPlovexOpeningSymbolBlockTmp>, 60},
    {"StretchLine", makeLine<TPlovexVKTMStretchLine>, std::nullopt},
    {"Line", makeLine<TPlovexLineLineTMP>, std::nullopt},
};

class PresetLengthTest : public testcases::TestWithCase<PresetCase>
{
};

CASE_TEST(PresetLengthTest, InsertedLineGetsItsLengthAlongX)
{
    TatDiagram diagram;
    diagram.setScaleFactor(12);
    std::unique_ptr<TDiagramLine> line = GetParam().create();
    line->Points = {QPointF(10, 20), QPointF(10, 50)};
    TDiagramLine &inserted = diagram.Insert(std::move(line));
    const QPointF end = GetParam().length ? QPointF(10 + *GetParam().length, 20) : QPointF(10, 50);
    EXPECT_EQ(inserted.Points, (std::vector<QPointF>{QPointF(10, 20), end}));
}

INSTANTIATE_CASES(ToolLines, PresetLengthTest, presetCases,
    [](const testing::TestParamInfo<PresetCase> &row) { return std::string(row.param.name); });

} // namespace
