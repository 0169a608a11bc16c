// Areas: the caption from description and size, showing and hiding it, and the free area that
// measures itself.
#include "DiagramTestSupport.h"

#include <testcases/TestCases.h>

#include "blocks/ADiagBlocks.h"

namespace {

using namespace sketch;

// One combination of the two show flags and the caption it must give. The name becomes part of the
// test's name, so it may hold only letters, digits and underscores.
struct CaptionCase
{
    const char *name;
    const char *description;
    bool showDescription;
    bool showDimension;
    const char *caption;
};

const CaptionCase captionCases[] = {
    {"BothWithDescription", "Kitchen", true, true, "Kitchen\r\n12'0\" x 10'6\""},
    // No description: no empty first line.
    {"BothWithoutDescription", "", true, true, "12'0\" x 10'6\""},
    {"DescriptionOnly", "Kitchen", true, false, "Kitchen"},
    {"DimensionOnly", "Kitchen", false, true, "12'0\" x 10'6\""},
    {"Neither", "Kitchen", false, false, ""},
};

class AreaCaptionTest : public testcases::TestWithCase<CaptionCase>
{
};

CASE_TEST(AreaCaptionTest, CaptionFollowsWhatIsShown)
{
    TPlovexCustomAreaBlock area;
    area.setDimensionCaption("12'0\" x 10'6\"");
    area.setDescription(GetParam().description);
    area.setShowDescription(GetParam().showDescription);
    area.setShowDimensionCaption(GetParam().showDimension);
    EXPECT_EQ(area.Caption(), GetParam().caption);
    // The cell that is drawn must follow the caption through each setter, with no painting in
    // between.
    EXPECT_EQ(area.TextCell.Text, GetParam().caption);
    // The hint is the description in capitals and ignores the show flags: "DimensionOnly" leaves
    // Kitchen out of the caption but keeps KITCHEN as the hint. For an empty description,
    // character 0 is the terminator, so no hint is expected.
    EXPECT_EQ(area.Hint, GetParam().description[0] ? "KITCHEN" : "");
    EXPECT_TRUE(area.ShowHint);
}

INSTANTIATE_CASES(Parts, AreaCaptionTest, captionCases,
    [](const testing::TestParamInfo<CaptionCase> &row) { return std::string(row.param.name); });

TEST(AreaTextTest, HideClearsTheCellAndShowBringsBothPartsBack)
{
    TPlovexCustomAreaBlock area;
    area.setDescription("Den");
    area.setDimensionCaption("9'0\" x 9'0\"");
    // Hiding switches off both show flags as well as the text, but keeps the description and
    // dimension for a later show.
    area.HideText();
    EXPECT_FALSE(area.ShowDescription());
    EXPECT_FALSE(area.ShowDimensionCaption());
    EXPECT_FALSE(area.TextVisible);
    EXPECT_EQ(area.TextCell.Text, "");
    // A hidden area's caption changes, but its cell stays empty until it is shown.
    area.setDescription("Study");
    EXPECT_EQ(area.TextCell.Text, "");
    area.ShowText();
    EXPECT_TRUE(area.ShowDescription());
    EXPECT_TRUE(area.ShowDimensionCaption());
    EXPECT_TRUE(area.TextVisible);
    EXPECT_EQ(area.TextCell.Text, "Study\r\n9'0\" x 9'0\"");
}

TEST(AreaTextTest, ShowingOnePartMakesAHiddenTextVisible)
{
    TPlovexCustomAreaBlock area;
    area.setDescription("Hall");
    area.HideText();
    // One flag is enough to make the text visible again. The dimension flag stays off from
    // HideText, so the description stands alone without a line end.
    area.setShowDescription(true);
    EXPECT_TRUE(area.TextVisible);
    EXPECT_EQ(area.TextCell.Text, "Hall");
}

class FreeAreaTest : public sketchtest::SketchTest
{
};

TEST_F(FreeAreaTest, DrawingMeasuresTheAreaInFeetAtTheDiagramScale)
{
    TatDiagram diagram;
    // 12 units make a foot, so the width of 120 gives 10'0" and the height of 96 gives 8'0".
    diagram.setScaleFactor(12);
    auto &area = diagram.Insert(std::make_unique<TPlovexUserAreaBlock>());
    area.Left = 10;
    area.Top = 10;
    area.setWidth(120);
    area.setHeight(96);
    area.setDescription("Bedroom");
    // Painting is what measures the area, so the dimension caption is read only after it. At zoom
    // 1 a pixel is one unit, and the image leaves room around the block, which ends at x = 130 and
    // y = 106.
    const QImage image = sketchtest::paintedDiagram(diagram, QSize(150, 130), 1);
    EXPECT_EQ(area.DimensionCaption(), "10'0\" x 8'0\"");
    EXPECT_EQ(area.Caption(), "Bedroom\r\n10'0\" x 8'0\"");
    // Its outline is an interior wall: gray, 3 units wide, centred on the block's edge.
    EXPECT_EQ(image.pixelColor(70, 10), sketchtest::Gray);
    EXPECT_EQ(image.pixelColor(70, 13), sketchtest::White);
    // The caption is written in the middle of the area.
    EXPECT_GT(sketchtest::countDarkPixels(image, QRect(20, 40, 100, 40)), 20);
    // The strip from y = 15 to 34 lies between the outline and the caption. Finding it empty shows
    // that the text is centred around y = 58 and does not start at the top.
    EXPECT_EQ(sketchtest::countDarkPixels(image, QRect(20, 15, 100, 20)), 0);
}

TEST(FreeAreaLineTypeTest, ExteriorLineTypeGivesTheExteriorWallPen)
{
    TPlovexUserAreaBlock area;
    EXPECT_EQ(area.LineType(), ltDefault);
    EXPECT_EQ(area.Pen, (TBlockPen{0x808080, 3, 0, psSolid}));
    // Setting the line type replaces the pen at once, without a diagram or any painting: the width
    // goes from 3 to 8 and the colour changes with it.
    area.setLineType(ltExterior);
    EXPECT_EQ(area.Pen, (TBlockPen{0x663300, 8, 0, psSolid}));
    EXPECT_EQ(area.LinkPoints.size(), 4u);
    EXPECT_EQ(area.LinkPoints[0], (TLinkPoint{100, 0, aoUp, LinkPointCreation::Direct}));
}

} // namespace
