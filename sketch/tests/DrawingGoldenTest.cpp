// Whole sketches drawn, against golden images; the surface widget; hostile sketches.
// Set UPDATE_GOLDEN=1 to write new golden images, then look at them before keeping them.
#include "SketchTestSupport.h"

#include <testcases/TestCases.h>

#include <sketch/TQKDrawSurface.h>

#include <QPainter>

#include <limits>
#include <vector>

namespace {

using namespace sketch;

struct DrawingGoldenCase
{
    const char *name;
    int startSize; // two pixels per inch
    std::vector<std::size_t> selected;
};

const DrawingGoldenCase drawingGoldenCases[] = {
    // Every line mode both ways in each direction, locations 0 and either sign, plain, thick,
    // dotted and hidden lines, the grid; a rising line and a plain line selected.
    {"lines", 600, {9, 13}},
    // Overlapping rectangles joined into one hatched area, a hidden one adding nothing, a thick
    // ellipse, a line and a text on top; one rectangle selected.
    {"joined", 480, {1}},
    // Brush and pen styles, a hidden rectangle with its handles, texts at every kind of angle, a
    // filled bold underlined text, a hidden text; a text at 45 degrees selected.
    {"shapes", 480, {0, 3, 7}},
};

class DrawingGoldenTest : public sketchtest::SketchTestWithParam<DrawingGoldenCase>
{
};

CASE_TEST(DrawingGoldenTest, SketchDrawsAsChecked)
{
    SketchSurface surface;
    surface.LoadSketchText(
        sketchtest::fileText(sketchtest::testFile(std::string("texts/golden-") + GetParam().name + ".txt")));
    surface.setStartSize(GetParam().startSize);
    for (const std::size_t index : GetParam().selected)
        surface.Objects().at(index)->Selected = true;
    sketchtest::expectGoldenImage(sketchtest::drawnSurface(surface), GetParam().name);
}

INSTANTIATE_CASES(Sketches, DrawingGoldenTest, drawingGoldenCases,
    [](const testing::TestParamInfo<DrawingGoldenCase> &row) { return std::string(row.param.name); });

class DrawSurfaceWidgetTest : public sketchtest::SketchTest
{
};

TEST_F(DrawSurfaceWidgetTest, TheWidgetShowsTheSketchAtItsSize)
{
    TQKDrawSurface surface;
    surface.LoadSketchText(sketchtest::fileText(sketchtest::testFile("texts/golden-joined.txt")));
    surface.setStartSize(480);
    EXPECT_EQ(surface.size(), QSize(480, 480));
    const QImage shown = surface.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, sketchtest::drawnSurface(surface));
    surface.setZoom(50);
    EXPECT_EQ(surface.size(), QSize(960, 960));
    EXPECT_NE(surface.TextDialog, nullptr);
}

TEST_F(DrawSurfaceWidgetTest, SuspendedPaintingLeavesTheWidgetAlone)
{
    TQKDrawSurface surface;
    surface.LoadSketchText(
        "[Canvas]\r\nVirtualSize=100\r\n[0]\r\nObjType=2\r\nPenStyle=psSolid\r\nBrushStyle=bsSolid\r\n"
        "BrushColor=255\r\nRealPtsX2=50\r\nRealPtsY2=50\r\n");
    surface.setStartSize(100);
    QImage canvas(100, 100, QImage::Format_RGB32);
    canvas.fill(QColor(0, 255, 0));
    surface.PaintSuspended = true;
    surface.render(&canvas);
    EXPECT_EQ(sketchtest::countPixels(canvas, QColor(0, 255, 0)), 100 * 100);
    surface.PaintSuspended = false;
    surface.render(&canvas);
    EXPECT_EQ(canvas.pixelColor(20, 20), QColor(255, 0, 0));
}

TEST_F(DrawSurfaceWidgetTest, HostileValuesDrawWithoutFault)
{
    // Coordinates beyond any pixel, a location and sizes at the end of the integer range, angles
    // far outside a turn: the sketch still loads, draws and writes.
    std::string text = "[Canvas]\r\nVirtualSize=2147483647\r\nCanvas_Zoom=1E-300\r\nUnitsPerDOT=1E300\r\n";
    const char *points[] = {"1E300", "-1E300", "1E-300", "2147483647"};
    for (int kind = 2, section = 0; kind <= 5; ++kind) {
        for (const char *point : points) {
            text += "[" + std::to_string(section++) + "]\r\nObjType=" + std::to_string(kind)
                + "\r\nLineMode=2\r\nTextLocation=2147483647\r\nText=Hostile\r\nAngle=-2147483648\r\nRealPtsX1=" + point
                + "\r\nRealPtsY1=-" + point + "\r\nRealPtsX2=" + point + "\r\nRealPtsY2=" + point
                + "\r\nFontSize=2147483647\r\nPenStyle=psSolid\r\nThick=1\r\n";
        }
    }
    SketchSurface surface;
    surface.LoadSketchText(text);
    ASSERT_EQ(surface.Objects().size(), 16u);
    surface.setStartSize(500);
    for (const double zoom : {100.0, 1e-300, 1e300}) {
        surface.setZoom(zoom);
        QImage image(64, 64, QImage::Format_RGB32);
        QPainter painter(&image);
        surface.DrawSketch(painter);
        for (const auto &object : surface.Objects()) {
            object->Selected = true;
            object->Paint(painter, surface.DrawingFactor());
            (void)object->Hit(surface.DrawingFactor(), 1e300, -1e300);
            (void)object->HandleHit(surface.DrawingFactor(), 1e300, -1e300);
        }
        surface.setJoinObjects(true);
        surface.DrawSketch(painter);
        surface.setJoinObjects(false);
    }
    // The rectangle from (1E300, -1E300): its pixels held to the int range.
    surface.setZoom(100);
    QImage image(8, 8, QImage::Format_RGB32);
    QPainter painter(&image);
    surface.Objects()[0]->Paint(painter, surface.DrawingFactor());
    EXPECT_EQ(
        surface.Objects()[0]->RegPts[0], QPoint(std::numeric_limits<int>::max(), std::numeric_limits<int>::min()));
    SketchSurface reread;
    reread.LoadSketchText(surface.SketchText());
    EXPECT_EQ(reread.Objects().size(), 16u);
}

} // namespace
