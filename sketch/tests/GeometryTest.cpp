// The surface's geometry and the objects' hit tests.
#include "SketchTestSupport.h"

#include <testcases/TestCases.h>

#include <sketch/QKDrawObjects.h>

#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <limits>

namespace {

using namespace sketch;

// The rows follow factor = (100 / zoom) * startSize / virtualSize, except the one with virtualSize
// 1. A larger zoom number therefore means a smaller drawing: 960 inches on 480 pixels give 0.5 at
// zoom 100 and 0.25 at zoom 200. The side is factor * virtualSize, so 0.25 * 960 = 240 pixels.
struct SizeCase
{
    int virtualSize;
    int startSize;
    double zoom;
    double factor;
    int side;
};

const SizeCase sizeCases[] = {
    {960, 480, 100, 0.5, 480},
    {960, 480, 50, 1.0, 960},
    {960, 480, 200, 0.25, 240},
    {1, 480, 100, 1.0, 1}, // a canvas below 2 inches has Scale 1
    {300, 301, 100, 301.0 / 300, 301},
};

class SurfaceSizeTest : public testcases::TestWithCase<SizeCase>
{
};

CASE_TEST(SurfaceSizeTest, FactorAndSideFollowZoomAndStartSize)
{
    SketchSurface surface;
    surface.setVirtualSize(GetParam().virtualSize);
    surface.setStartSize(GetParam().startSize);
    surface.setZoom(GetParam().zoom);
    EXPECT_DOUBLE_EQ(surface.DrawingFactor(), GetParam().factor);
    EXPECT_EQ(surface.SurfaceWidth(), GetParam().side);
    EXPECT_EQ(surface.SurfaceHeight(), GetParam().side);
}

INSTANTIATE_CASES(Cases, SurfaceSizeTest, sizeCases);

// Sizes below 1 are raised to 1, while a grid step below 1 is refused and the old step stays. The
// zoom has no such floor, as 0.25 is kept.
TEST(SurfaceSetterTest, SettersHoldTheirRules)
{
    SketchSurface surface;
    EXPECT_EQ(surface.Scale(), 2); // until the first size update
    surface.setVirtualSize(0);
    EXPECT_EQ(surface.VirtualSize(), 1);
    surface.setStartSize(-5);
    EXPECT_EQ(surface.StartSize(), 1);
    // 12 goes in first so that the refused 0.5 can be told from a value raised to 1.
    surface.setUnitsPerDot(12);
    surface.setUnitsPerDot(0.5);
    EXPECT_EQ(surface.UnitsPerDot(), 12);
    surface.setZoom(0.25);
    EXPECT_EQ(surface.Zoom(), 0.25);
}

struct SnapCase
{
    double unitsPerDot;
    double inches;
    double snapped;
};

const SnapCase snapCases[] = {
    {24, 16, 0},
    {24, 18, 24}, // three quarters of a step past the line
    {24, 17.9, 0},
    {24, 24, 24},
    {24, 41, 24},
    {24, 42, 48},
    {24, -18, 0}, // negative values move toward zero
    {24, -30, -24},
    {12, 130, 132},
    {1, 2.5, 2},
};

class SnapTest : public testcases::TestWithCase<SnapCase>
{
};

CASE_TEST(SnapTest, SnapsAsTheGridRuleSays)
{
    SketchSurface surface;
    surface.setUnitsPerDot(GetParam().unitsPerDot);
    EXPECT_DOUBLE_EQ(surface.SnapToGridX(GetParam().inches), GetParam().snapped);
    EXPECT_DOUBLE_EQ(surface.SnapToGridY(GetParam().inches), GetParam().snapped);
}

INSTANTIATE_CASES(Cases, SnapTest, snapCases);

// With a factor of 0.5, pixel 9 is 18 inches, which is just enough to snap to 24. SnapScreenPoint
// goes to inches, snaps and comes back: 8 pixels are 16 inches and fall to 0, while 9 pixels
// become 24 inches and so pixel 12.
TEST(ConversionTest, ScreenAndInchesAtHalfAPixelPerInch)
{
    SketchSurface surface;
    surface.setVirtualSize(960);
    surface.setStartSize(480);
    surface.setUnitsPerDot(24);
    EXPECT_DOUBLE_EQ(surface.ScreenToRealX(9), 18);
    EXPECT_DOUBLE_EQ(surface.ScreenToSnappedY(9), 24);
    // 25 inches are 12.5 pixels, so this pins the rounding of a half upward.
    EXPECT_EQ(surface.RealToScreenX(25), 13);
    EXPECT_EQ(surface.SnapScreenPoint(8, 9), QPoint(0, 12));
}

struct DotCase
{
    double unitsPerDot;
    int dotStepPixels; // at 2 pixels per inch
};

const DotCase dotCases[] = {
    {4, 12}, // a grid finer than 6 inches shows a dot every 6 inches
    {12, 24}, {0.5, 12}, // raised to 1 when drawn
};

class GridDotsTest : public sketchtest::SketchTestWithParam<DotCase>
{
};

CASE_TEST(GridDotsTest, DotsLieAStepApartFromTheFirstStep)
{
    SketchSurface surface;
    // The grid step comes in as sketch text because setUnitsPerDot would refuse 0.5 and the last
    // row would then test the default step. 192 pixels for 96 inches give the 2 pixels per inch
    // that the rows count on.
    surface.LoadSketchText(
        "[Canvas]\r\nVirtualSize=96\r\nUnitsPerDOT=" + std::to_string(GetParam().unitsPerDot) + "\r\n");
    surface.setStartSize(192);
    const QImage image = sketchtest::drawnSurface(surface);
    const int step = GetParam().dotStepPixels;
    const QColor grey(128, 128, 128);
    EXPECT_EQ(image.pixelColor(step, step), grey);
    EXPECT_EQ(image.pixelColor(2 * step, step), grey);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(step / 2, step), QColor(255, 255, 255));
    // Dots start one step in, not at 0, and one at pixel 192 would be outside the image. A step of
    // 12 gives 191 / 12 = 15 dots a side, from 12 to 180, and a step of 24 gives 7. The exact
    // total also proves that a dot is a single pixel.
    const int perSide = (192 - 1) / step;
    EXPECT_EQ(sketchtest::countPixels(image, grey), perSide * perSide);
    // This matters for the 0.5 row: after the drawing the surface itself reports the raised step.
    EXPECT_GE(surface.UnitsPerDot(), 1);
}

INSTANTIATE_CASES(Cases, GridDotsTest, dotCases);

TEST(GridDotsLimitTest, NoDotsBelowFourPixelsApart)
{
    sketchtest::ensureApplication();
    SketchSurface surface;
    surface.LoadSketchText("[Canvas]\r\nVirtualSize=960\r\nUnitsPerDOT=6\r\n");
    surface.setStartSize(600); // 0.625 pixels per inch: dots 3.75 pixels apart
    const QImage image = sketchtest::drawnSurface(surface);
    EXPECT_EQ(sketchtest::countPixels(image, QColor(128, 128, 128)), 0);
}

// At zoom 1 the factor is 100 pixels per inch, so a 24-inch step is 2,400 pixels. The window is
// painted through a moved painter because an image of the whole surface would be far too large.
TEST(GridDotsLimitTest, OnlyTheShownPartIsDotted)
{
    sketchtest::ensureApplication();
    SketchSurface surface;
    surface.LoadSketchText("[Canvas]\r\nVirtualSize=960\r\nUnitsPerDOT=24\r\n");
    surface.setStartSize(960);
    surface.setZoom(1); // 96,000 pixels a side: only a 100-pixel window is painted
    QImage window(100, 100, QImage::Format_RGB32);
    QPainter painter(&window);
    // Surface pixel (48000, 48000) lands on the window's (0, 0). That is the 20th dot each way,
    // and the next one, at 50,400, is well outside the 100 pixels.
    painter.translate(-48000, -48000);
    surface.DrawSketch(painter);
    painter.end();
    // Dots every 2,400 pixels: 48,000 is one of them, at the window's corner.
    EXPECT_EQ(window.pixelColor(0, 0), QColor(128, 128, 128));
    EXPECT_EQ(sketchtest::countPixels(window, QColor(128, 128, 128)), 1);
}

// The anchor is the corner that stays put when the hit corner is dragged. It is compared only for
// a hit, so the rows that miss leave it empty. 14.9 is 4.9 pixels from the corner and still
// counts.
struct HandleCase
{
    double x;
    double y;
    bool hit;
    QPointF anchor;
};

// The box from (10, 10) to (20, 30) at one pixel per inch.
const HandleCase handleCases[] = {
    {10, 10, true, {20, 30}},
    {20, 30, true, {10, 10}},
    {10, 30, true, {20, 10}},
    {20, 10, true, {10, 30}},
    {14.9, 10, true, {20, 30}},
    {15, 10, false, {}}, // 5 pixels away is out
    {15, 20, false, {}},
};

class HandleHitTest : public testcases::TestWithCase<HandleCase>
{
};

CASE_TEST(HandleHitTest, CornerHitAnchorsTheOppositeCorner)
{
    TQKDrawRectObject box;
    box.ObjType = otRectangle;
    box.SetPoints(10, 10, 20, 30);
    EXPECT_EQ(box.HandleHit(1, GetParam().x, GetParam().y), GetParam().hit);
    if (GetParam().hit) {
        EXPECT_EQ(QPointF(box.AnchorX, box.AnchorY), GetParam().anchor);
    }
}

INSTANTIATE_CASES(Corners, HandleHitTest, handleCases);

TEST(HandleHitOrderTest, TheLastCornerHitDecides)
{
    // (4.9, 0.25) lies within 5 pixels of all four corners; (X2, Y1) comes last.
    TQKDrawRectObject box;
    box.SetPoints(0, 0, 9.8, 0.5);
    EXPECT_TRUE(box.HandleHit(1, 4.9, 0.25));
    // (0, 0.5) is opposite (9.8, 0). A search that stopped at the first corner hit would leave
    // another anchor, so the order in which HandleHit tries the corners is part of its result.
    EXPECT_EQ(QPointF(box.AnchorX, box.AnchorY), QPointF(0, 0.5));
    TQKDrawTextObject text;
    text.ObjType = otText;
    text.SetPoints(0, 0, 9.8, 0.5);
    // A text object offers no handles for resizing, so even a point exactly on its corner is no
    // hit.
    EXPECT_FALSE(text.HandleHit(1, 0, 0));
}

// The first two numbers are one corner of the band and the last two the other. Both ends of the
// object must be inside: in the last row (10, 10) is, but x = 20 is beyond 15, so the object is
// not taken.
struct BoundsCase
{
    double ax, ay, bx, by;
    bool inside;
};

// The object runs from (10, 10) to (20, 20).
const BoundsCase boundsCases[] = {
    {5, 5, 25, 25, true},
    {25, 25, 5, 5, true}, // corners in any order
    {10, 5, 25, 25, false}, // an edge through the start
    {5, 5, 20, 25, false},
    {5, 5, 15, 25, false},
};

class BndsHitTest : public testcases::TestWithCase<BoundsCase>
{
};

CASE_TEST(BndsHitTest, BothEndsStrictlyInside)
{
    TQKDrawRectObject box;
    box.SetPoints(10, 10, 20, 20);
    const BoundsCase &c = GetParam();
    EXPECT_EQ(box.BndsHit(1, c.ax, c.ay, c.bx, c.by), c.inside);
}

INSTANTIATE_CASES(Cases, BndsHitTest, boundsCases);

class BoxTest : public sketchtest::SketchTest
{
};

// Both boxes cover the same inches, one dragged down to the right and the other up to the left.
// Regions must not depend on the direction, but the stored points must, since they record where
// the drag began.
TEST_F(BoxTest, DraggedEitherWayTheBoxIsTheSameWhilePointsKeepTheDragOrder)
{
    QImage image(100, 100, QImage::Format_RGB32);
    QPainter painter(&image);
    TQKDrawRectObject forward;
    forward.SetPoints(10, 20, 30, 50);
    TQKDrawRectObject backward;
    backward.SetPoints(30, 50, 10, 20);
    for (TQKDrawRectObject *box : {&forward, &backward}) {
        box->Visible = true;
        box->Draw(painter, 2);
    }
    ASSERT_TRUE(forward.Region && backward.Region);
    EXPECT_EQ(*forward.Region, *backward.Region);
    // At a factor of 2, (10, 20) to (30, 50) becomes (20, 40) to (60, 100). A QRect made from two
    // points includes the second one, so the region is 41 by 61 pixels.
    EXPECT_EQ(forward.Region->boundingRect(), QRect(QPoint(20, 40), QPoint(60, 100)));
    EXPECT_EQ(backward.RegPts[0], QPoint(60, 100));
    // The two arrays use different orders for a box. RegPts runs round the outline, so the corner
    // (X1, Y2) is at index 1; RealPts keeps that same corner, (30, 20) in inches, at index 2.
    EXPECT_EQ(backward.RegPts[1], QPoint(60, 40));
    EXPECT_EQ(backward.RealPts[2], QPointF(30, 20));
    EXPECT_EQ(backward.RealPts[3], QPointF(10, 50));
}

// Hit turns inches into pixels with the factor it is given and looks them up in the polygon left
// by the last Draw. 19.4 and 9.4 round to pixels 19 and 9, one just inside and one just outside.
// After a change of factor the object has to be drawn again before hits match what it covers.
TEST_F(BoxTest, HitTestsThePolygonOfTheLastDrawing)
{
    QImage image(100, 100, QImage::Format_RGB32);
    QPainter painter(&image);
    TQKDrawEllipseObject ellipse;
    ellipse.SetPoints(10, 10, 20, 30);
    ellipse.Draw(painter, 1);
    // Hidden, it still has its polygon and its region.
    EXPECT_TRUE(ellipse.Region.has_value());
    EXPECT_TRUE(ellipse.Hit(1, 10, 10));
    EXPECT_TRUE(ellipse.Hit(1, 19.4, 29.4));
    EXPECT_FALSE(ellipse.Hit(1, 20, 20)); // the right edge is outside
    EXPECT_FALSE(ellipse.Hit(1, 9.4, 15));
    EXPECT_TRUE(ellipse.Hit(2, 7, 7)); // the polygon is in pixels: at zoom 2 this is pixel (14, 14)
}

TEST_F(BoxTest, HiddenSelectedBoxShowsItsHandlesOnly)
{
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TQKDrawRectObject box;
    box.SetPoints(10, 10, 40, 40);
    // Colors hold red in the lowest byte, so 0xFF is pure red, the same as the handles. Any ground
    // painted by mistake would raise the count below.
    box.BrushColor = 0xFF; // solid red ground would show
    box.Selected = true;
    box.Draw(painter, 1);
    painter.end();
    // Four handles of 4 by 4 red pixels, centred on the corners.
    EXPECT_EQ(sketchtest::countPixels(image, QColor(255, 0, 0)), 4 * 16);
    EXPECT_EQ(image.pixelColor(8, 8), QColor(255, 0, 0));
    // The handle on (10, 10) covers pixels 8 to 11 each way, which makes 12 the first white one.
    EXPECT_EQ(image.pixelColor(11, 11), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(12, 12), QColor(255, 255, 255));
}

// Angles turn counterclockwise while y grows downward. The text runs along (cos, -sin) and its
// height extends along (sin, cos), so at 90 it climbs by (0, -1) and its lower side faces right,
// (1, 0).
struct TextBoxCase
{
    int angle;
    // Points 2 to 4 as (X1, Y1) + w * along + h * down, worked out from the angle by hand.
    QPointF along[3];
    QPointF down[3];
};

// C45 serves as both sine and cosine of 45, and C30 as the cosine of 30 and the sine of 60.
constexpr double C45 = 0.70710678118654752;
constexpr double C20 = 0.93969262078590838; // cos 20, sin 70
constexpr double S20 = 0.34202014332566873;
constexpr double C30 = 0.86602540378443865;

const TextBoxCase textBoxCases[] = {
    {0, {{1, 0}, {1, 0}, {0, 0}}, {{0, 0}, {0, 1}, {0, 1}}},
    {45, {{C45, -C45}, {C45, -C45}, {0, 0}}, {{0, 0}, {C45, C45}, {C45, C45}}},
    {90, {{0, -1}, {0, -1}, {0, 0}}, {{0, 0}, {1, 0}, {1, 0}}},
    {135, {{-C45, -C45}, {-C45, -C45}, {0, 0}}, {{0, 0}, {C45, -C45}, {C45, -C45}}},
    {180, {{-1, 0}, {-1, 0}, {0, 0}}, {{0, 0}, {0, -1}, {0, -1}}},
    // From 181 to 270 the points run bottom-left, bottom-right, top-right.
    {200, {{0, 0}, {-C20, S20}, {-C20, S20}}, {{-S20, -C20}, {-S20, -C20}, {0, 0}}},
    {270, {{0, 0}, {0, 1}, {0, 1}}, {{-1, 0}, {-1, 0}, {0, 0}}},
    {300, {{0.5, C30}, {0.5, C30}, {0, 0}}, {{0, 0}, {-C30, 0.5}, {-C30, 0.5}}},
};

class TextBoxTest : public sketchtest::SketchTestWithParam<TextBoxCase>
{
};

CASE_TEST(TextBoxTest, CornersFollowTheAngle)
{
    TQKDrawTextObject text;
    text.ObjType = otText;
    text.Visible = true;
    text.Text = "Kitchen";
    text.Angle = GetParam().angle;
    // All points start on the reference, so the box that is checked later can only come from Draw
    // measuring the text.
    text.SetPoints(100, 100, 100, 100);
    QImage image(400, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    text.Draw(painter, 2);
    painter.end();

    // 26 points at 2 pixels per inch are 52 points: 69 pixels on the 96-dpi screen.
    QFont font(QStringLiteral("Arial"));
    // 52 points * 96 / 72 = 69.3, cut to 69. The measurements below must use the same pixel size
    // as the drawing, or the corners differ by far more than the tolerance.
    font.setPixelSize(69);
    const QFontMetrics metrics(font, &image);
    // The metrics are in pixels; dividing by the 2 pixels per inch gives the inches that RealPts
    // holds.
    const double w = metrics.horizontalAdvance(QStringLiteral("Kitchen")) / 2.0;
    const double h = metrics.height() / 2.0;
    for (int k = 0; k < 3; ++k) {
        // At angle 90 this gives (100, 100 - w), (100 + h, 100 - w) and (100 + h, 100).
        const QPointF expected = QPointF(100, 100) + w * GetParam().along[k] + h * GetParam().down[k];
        EXPECT_NEAR(text.RealPts[k + 1].x(), expected.x(), 1e-9) << "point " << k + 2;
        EXPECT_NEAR(text.RealPts[k + 1].y(), expected.y(), 1e-9) << "point " << k + 2;
        EXPECT_EQ(text.RegPts[k + 1], QPoint(RoundToPixel(expected.x() * 2), RoundToPixel(expected.y() * 2)));
    }
    EXPECT_EQ(text.RealPts[0], QPointF(100, 100));
}

INSTANTIATE_CASES(Angles, TextBoxTest, textBoxCases);

TEST_F(BoxTest, TextOutsideTheAnglesOrHiddenKeepsItsBox)
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TQKDrawTextObject text;
    text.Text = "Den";
    text.SetPoints(10, 10, 10, 10);
    // (7, 8) is a marker that shows whether Draw worked the corners out again.
    text.RealPts[2] = QPointF(7, 8);
    text.Draw(painter, 1); // hidden: nothing at all
    EXPECT_EQ(text.RealPts[2], QPointF(7, 8));
    EXPECT_EQ(text.RegPts[0], QPoint(0, 0));
    text.Visible = true;
    // With an angle past 360 the real corners stay as they were, yet the pixel points are still
    // refreshed from them, which is why RegPts[2] now shows the marker.
    text.Angle = 361;
    text.Draw(painter, 1);
    EXPECT_EQ(text.RealPts[2], QPointF(7, 8));
    EXPECT_EQ(text.RegPts[2], QPoint(7, 8));
    EXPECT_EQ(text.RegPts[0], QPoint(10, 10));
    text.Angle = 0;
    // A size in inches is pixels divided by the factor, so a factor of 0 offers no usable size and
    // the corners must be left alone.
    text.Draw(painter, 0); // a surface without a start size draws at a factor of 0
    painter.end();
    EXPECT_EQ(text.RealPts[2], QPointF(7, 8));
}

TEST_F(BoxTest, TextAt180LiesLeftOfAndAboveItsReference)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TQKDrawTextObject text;
    text.Visible = true;
    text.Text = "Porch";
    text.Angle = 180;
    text.Font.Color = 0xFF; // red ink
    text.BrushStyle = bsClear;
    text.SetPoints(150, 150, 150, 150);
    text.Draw(painter, 1);
    painter.end();
    // The counts allow one pixel past the reference at 150 for the soft edges of the letters. The
    // total is needed as well, because a drawing without any ink would pass the other check.
    int redRightOrBelow = 0;
    int red = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.red() > 200 && pixel.green() < 100) {
                ++red;
                redRightOrBelow += x > 151 || y > 151 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(red, 50);
    EXPECT_EQ(redRightOrBelow, 0);
}

// The rows fit taking 10 off while the dots are under 4 pixels apart and the zoom is above 10.
// From 100 with a step of 2 the spacing grows from 1 pixel to 5 at zoom 20; from 13 the spacing is
// 3.8, so one more step leads to 3.
struct ZoomGridCase
{
    double zoom;
    double unitsPerDot;
    double finalZoom; // worked out step by step: (100 / zoom) * 0.5 * unitsPerDot must reach 4
};

const ZoomGridCase zoomGridCases[] = {
    {100, 24, 100}, // 12 pixels already
    {100, 2, 20}, // 3.33 at 30, 5 at 20
    {95, 2, 25}, // exactly 4 at 25
    {100, 1, 10}, // stops at 10 although 5 pixels were reached only there
    {13, 1, 3}, // one step from above 10 goes below it
};

class ZoomForVisibleGridTest : public testcases::TestWithCase<ZoomGridCase>
{
};

CASE_TEST(ZoomForVisibleGridTest, LowersTheZoomByTensUntilTheGridShows)
{
    SketchSurface surface;
    int stores = 0;
    // The counter is attached before the setters run, so the row that needs no change also shows
    // that setting sizes, grid and zoom stores nothing by itself.
    surface.WriteToDataField = [&stores] { ++stores; };
    surface.setVirtualSize(960);
    surface.setStartSize(480);
    surface.setUnitsPerDot(GetParam().unitsPerDot);
    surface.setZoom(GetParam().zoom);
    const bool changed = surface.ZoomForVisibleGrid();
    EXPECT_EQ(changed, GetParam().finalZoom != GetParam().zoom);
    EXPECT_DOUBLE_EQ(surface.Zoom(), GetParam().finalZoom);
    EXPECT_EQ(stores > 0, changed);
    // The surface must already have its new size on return: at zoom 20 that is 5 * 0.5 * 960 =
    // 2,400 pixels.
    EXPECT_EQ(surface.SurfaceWidth(), RoundToPixel(100 / GetParam().finalZoom * 0.5 * 960));
}

INSTANTIATE_CASES(Cases, ZoomForVisibleGridTest, zoomGridCases);

// Taking 10 off 1e300 or infinity leaves a double unchanged, so steps of ten alone would never
// end. The result is checked as a range, above the floor of 10 and no higher than the zoom at
// which the dots are 4 pixels apart.
TEST(ZoomForVisibleGridLimitTest, AHostileZoomEndsWhereTheGridShows)
{
    for (const double zoom : {1e300, std::numeric_limits<double>::infinity()}) {
        SketchSurface surface;
        surface.LoadSketchText("[Canvas]\r\nUnitsPerDOT=2\r\n");
        surface.setStartSize(480);
        surface.setZoom(zoom);
        EXPECT_TRUE(surface.ZoomForVisibleGrid());
        EXPECT_GT(surface.Zoom(), 10) << zoom;
        EXPECT_LE(surface.Zoom(), 25) << zoom; // (100 / 25) * 0.5 * 2 = 4 pixels
    }
}

} // namespace
