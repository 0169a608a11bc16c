// The sculpted button: its faces ring by ring, the arrow faces against golden images, and the
// mouse on the real widget. Set UPDATE_GOLDEN=1 to write new golden images.
#include "SketchTestSupport.h"

#include <testcases/TestCases.h>

#include "../src/ResizeArrows.h"
#include "../src/TcsSculptButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>

#include <string>
#include <vector>

namespace {

using namespace sketch;

const QColor SeeThrough(255, 0, 255);
const QColor Red(255, 0, 0);
const QColor Highlight(255, 255, 0);
const QColor Shadow(0, 0, 255);
const QColor Border(0, 0, 0);

// A 9 x 9 picture with one opaque pixel in the middle at (4, 4).
QImage singlePixel()
{
    QImage bitmap(9, 9, QImage::Format_RGB32);
    bitmap.fill(SeeThrough);
    bitmap.setPixelColor(4, 4, Red);
    return bitmap;
}

// Gives each part of the bevel its own colour, so that a ring drawn in the wrong place or the
// wrong role changes the picture.
void configure(TcsSculptButton &button, int bevelWidth)
{
    button.setBevelHighlightColor(Highlight);
    button.setBevelShadowColor(Shadow);
    button.setBorderColor(Border);
    button.setBevelWidth(bevelWidth);
}

struct PaintedPixel
{
    int x;
    int y;
    QColor colour;
};

// Starts from the source picture, so pixels not listed must come through the button unchanged.
// Where two entries name the same spot, the later one wins.
QImage expectedFace(const std::vector<PaintedPixel> &painted)
{
    QImage face = singlePixel();
    for (const PaintedPixel &pixel : painted)
        face.setPixelColor(pixel.x, pixel.y, pixel.colour);
    return face;
}

// Turns offsets from the opaque pixel at (4, 4) into picture positions: {1, -1} becomes (5, 3),
// one to the right and one up.
std::vector<PaintedPixel> ring(const std::vector<std::pair<int, int>> &offsets, QColor colour)
{
    std::vector<PaintedPixel> pixels;
    for (const auto &[dx, dy] : offsets)
        pixels.push_back({4 + dx, 4 + dy, colour});
    return pixels;
}

std::vector<PaintedPixel> joined(std::vector<PaintedPixel> a, const std::vector<PaintedPixel> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Offsets written out by hand, not taken from the table under test.
const std::vector<std::pair<int, int>> Ring1LowerRight = {{1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};
// Together with the lower-right side this covers the eight neighbours of the centre once each,
// five and three; the corners (1, -1) and (-1, 1) belong to the lower-right side.
const std::vector<std::pair<int, int>> Ring1UpperLeft = {{-1, 0}, {-1, -1}, {0, -1}};
// Ring 2 is the square at distance 2, sixteen pixels, split nine to seven with the same two
// diagonal corners on the lower-right side.
const std::vector<std::pair<int, int>> Ring2LowerRight = {
    {2, -2}, {2, -1}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {-1, 2}, {-2, 2}};
const std::vector<std::pair<int, int>> Ring2UpperLeft = {
    {-2, 1}, {-2, 0}, {-2, -1}, {-2, -2}, {-1, -2}, {0, -2}, {1, -2}};

struct FaceCase
{
    const char *name;
    int bevelWidth;
    std::vector<PaintedPixel> up;
    std::vector<PaintedPixel> down;
};

// The rows are built at start-up from the ring vectors, so those have to stand above them: within
// one file, such initialization follows the order of definition.
const FaceCase faceCases[] = {
    // No coloured ring: the one-pixel border all round; pressed, only its upper-left side.
    {"BorderOnly", 0, joined(ring(Ring1LowerRight, Border), ring(Ring1UpperLeft, Border)),
        ring(Ring1UpperLeft, Border)},
    // One coloured ring, shadow lower right and highlight upper left when up, swapped when down;
    // the border outside it.
    {"OneRing", 1,
        joined(joined(ring(Ring1LowerRight, Shadow), ring(Ring1UpperLeft, Highlight)),
            joined(ring(Ring2LowerRight, Border), ring(Ring2UpperLeft, Border))),
        joined(joined(ring(Ring1LowerRight, Highlight), ring(Ring1UpperLeft, Shadow)), ring(Ring2UpperLeft, Border))},
};

class SculptButtonFaceTest : public sketchtest::SketchTestWithParam<FaceCase>
{
};

// Compares whole images, so a stray pixel outside the listed rings fails as well as a wrong colour
// in them.
CASE_TEST(SculptButtonFaceTest, RingsLieAroundTheShapeInTheirColours)
{
    TcsSculptButton button;
    configure(button, GetParam().bevelWidth);
    button.setBitmap(singlePixel());
    EXPECT_EQ(button.FaceUp(), expectedFace(GetParam().up));
    EXPECT_EQ(button.FaceDown(), expectedFace(GetParam().down));
}

INSTANTIATE_CASES(SinglePixel, SculptButtonFaceTest, faceCases,
    [](const testing::TestParamInfo<FaceCase> &row) { return std::string(row.param.name); });

class SculptButtonGoldenTest : public sketchtest::SketchTestWithParam<int>
{
};

// Draws a real arrow with each bevel width, including 2, which the hand-written rows leave out.
// The width ends the image name, so the three runs use separate images such as sculpt-up-2.
CASE_TEST(SculptButtonGoldenTest, ArrowFacesDrawAsChecked)
{
    TcsSculptButton button;
    configure(button, GetParam());
    button.setBitmap(ResizeArrowBitmap(ArrowDirection::Right));
    const std::string suffix = std::to_string(GetParam());
    sketchtest::expectGoldenImage(button.FaceUp(), "sculpt-up-" + suffix);
    sketchtest::expectGoldenImage(button.FaceDown(), "sculpt-down-" + suffix);
}

INSTANTIATE_CASES(BevelWidths, SculptButtonGoldenTest, testing::Values(0, 1, 2));

class SculptButtonTest : public sketchtest::SketchTest
{
protected:
    // Delivers the event synchronously, so the button's state can be checked on the next line. The
    // held buttons are those after the event, which is why release passes NoButton.
    static void send(QWidget &target, QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        QMouseEvent event(type, QPointF(at), target.mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&target, &event);
    }
    static void press(QWidget &target, QPoint at) { send(target, QEvent::MouseButtonPress, at, Qt::LeftButton); }
    static void move(QWidget &target, QPoint at) { send(target, QEvent::MouseMove, at, Qt::LeftButton); }
    static void release(QWidget &target, QPoint at) { send(target, QEvent::MouseButtonRelease, at, Qt::NoButton); }
};

TEST_F(SculptButtonTest, BevelWidthIsCutToTwo)
{
    TcsSculptButton button;
    button.setBevelWidth(3);
    EXPECT_EQ(button.BevelWidth(), 2);
    button.setBevelWidth(-1);
    EXPECT_EQ(button.BevelWidth(), 0);
}

TEST_F(SculptButtonTest, TakesTheBitmapsSize)
{
    TcsSculptButton button;
    EXPECT_EQ(button.size(), QSize(80, 80));
    button.setBitmap(ResizeArrowBitmap(ArrowDirection::Up));
    EXPECT_EQ(button.size(), QSize(23, 23));
    // With auto size on, a resize does not last and the 23 x 23 of the arrow stays; after
    // setAutoSize(false) the same resize holds.
    button.resize(50, 40);
    EXPECT_EQ(button.size(), QSize(23, 23));
    button.setAutoSize(false);
    button.resize(50, 40);
    EXPECT_EQ(button.size(), QSize(50, 40));
}

struct TransparentClickCase
{
    const char *name;
    bool preciseClick;
    // Expected both for the pressed state after the press and for the number of clicks after the
    // release.
    bool clicks;
};

const TransparentClickCase transparentClickCases[] = {
    {"PreciseClickIgnoresIt", true, false},
    {"PlainClickTakesIt", false, true},
};

class SculptButtonTransparentClickTest : public sketchtest::SketchTestWithParam<TransparentClickCase>
{
};

// Even with the widest bevel, two rings and the border reach distance 3 from (4, 4), that is (1,
// 1), so (0, 0) stays see-through. The release is sent in both rows, to show that a refused press
// doesn't turn into a click later.
CASE_TEST(SculptButtonTransparentClickTest, ClickOnATransparentPixel)
{
    TcsSculptButton button;
    button.setBitmap(singlePixel());
    button.setPreciseClick(GetParam().preciseClick);
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    // (0, 0) lies outside the border ring: see-through on every face.
    const QPoint corner(0, 0);
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(corner), button.mapToGlobal(QPointF(corner)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &down);
    EXPECT_EQ(button.isDown(), GetParam().clicks);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(corner), button.mapToGlobal(QPointF(corner)), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &up);
    EXPECT_FALSE(button.isDown());
    EXPECT_EQ(clicks.count(), GetParam().clicks ? 1 : 0);
}

INSTANTIATE_CASES(PreciseClick, SculptButtonTransparentClickTest, transparentClickCases,
    [](const testing::TestParamInfo<TransparentClickCase> &row) { return std::string(row.param.name); });

TEST_F(SculptButtonTest, AClickOnTheShapePressesAndClicks)
{
    TcsSculptButton button;
    button.setBitmap(ResizeArrowBitmap(ArrowDirection::Up));
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    press(button, QPoint(11, 12));
    EXPECT_TRUE(button.isDown());
    release(button, QPoint(11, 12));
    EXPECT_FALSE(button.isDown());
    EXPECT_EQ(clicks.count(), 1);
}

// Follows one drag with the left button held: off the shape the button springs up, back on it goes
// down again, and a release outside ends without a click. The second button is not pressed and
// supplies the up face to compare with. Both belong to ground, which deletes them.
TEST_F(SculptButtonTest, DraggingOffWhilePressedShowsTheUpFaceAndDoesNotClick)
{
    QWidget ground;
    ground.resize(60, 60);
    auto *button = new TcsSculptButton(&ground);
    button->setBitmap(ResizeArrowBitmap(ArrowDirection::Up));
    auto *untouched = new TcsSculptButton(&ground);
    untouched->setBitmap(ResizeArrowBitmap(ArrowDirection::Up));
    untouched->move(30, 30);
    QSignalSpy clicks(button, &QAbstractButton::clicked);

    press(*button, QPoint(11, 12));
    ASSERT_TRUE(button->isDown());
    // Proves that a grab shows the difference between the faces; without it the equality further
    // down would also hold if pressing changed nothing.
    EXPECT_NE(button->grab().toImage(), untouched->grab().toImage());
    move(*button, QPoint(1, 1)); // a see-through corner
    EXPECT_FALSE(button->isDown());
    EXPECT_EQ(button->grab().toImage(), untouched->grab().toImage());
    move(*button, QPoint(11, 12));
    EXPECT_TRUE(button->isDown());
    move(*button, QPoint(40, 40)); // outside the button
    release(*button, QPoint(40, 40));
    EXPECT_FALSE(button->isDown());
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(SculptButtonTest, TheHintIsHiddenOffTheShapeAndBackOnIt)
{
    TcsSculptButton button;
    button.setBitmap(ResizeArrowBitmap(ArrowDirection::Up));
    button.setToolTip(QStringLiteral("Start point up"));
    // A hover carries no button at all, unlike the fixture's move, which reports a held left
    // button.
    const auto hover = [&](QPoint at) {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), button.mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
            Qt::NoModifier);
        QApplication::sendEvent(&button, &event);
    };
    hover(QPoint(0, 0));
    EXPECT_TRUE(button.toolTip().isEmpty());
    hover(QPoint(11, 12));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Start point up"));
    // Without the precise hint, the cursor is what follows the shape.
    button.setPreciseShowHint(false);
    // Set while the pointer is over the shape, so this is the cursor that has to come back after
    // the arrow shown off the shape.
    button.setCursor(Qt::PointingHandCursor);
    hover(QPoint(0, 0));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Start point up"));
    EXPECT_EQ(button.cursor().shape(), Qt::ArrowCursor);
    hover(QPoint(11, 12));
    EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(SculptButtonTest, SpeckleColourChangesRebuildOnlyASpeckledButton)
{
    TcsSculptButton button;
    configure(button, 1);
    button.setBitmap(singlePixel());
    const QImage plain = button.FaceUp();
    // Black is the border colour, so the border ring is what the speckle will replace. Both
    // colours are kept without effect until setSpeckled(true), which uses them without their being
    // set again.
    button.setSpeckleTransparentColor(Border);
    button.setSpeckleOpaqueColor(QColor(0, 255, 0));
    EXPECT_EQ(button.FaceUp(), plain);
    button.setSpeckled(true);
    // The border ring at distance 2 around (4, 4): its black pixels become the checkerboard,
    // green where x + y is even, see-through where it is odd.
    EXPECT_EQ(button.FaceUp().pixelColor(2, 2), QColor(0, 255, 0));
    EXPECT_EQ(button.FaceUp().pixelColor(3, 2), SeeThrough);
    EXPECT_EQ(button.FaceUp().pixelColor(4, 4), Red);
}

// The first bitmap gives the button faces to lose. With no picture there is no shape to test
// against, so a click at (0, 0) counts.
TEST_F(SculptButtonTest, AnEmptyBitmapClearsTheFacesAndClicksAnywhere)
{
    TcsSculptButton button;
    button.setBitmap(singlePixel());
    button.setBitmap(QImage());
    EXPECT_TRUE(button.FaceUp().isNull());
    EXPECT_TRUE(button.FaceDown().isNull());
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    press(button, QPoint(0, 0));
    release(button, QPoint(0, 0));
    EXPECT_EQ(clicks.count(), 1);
}

} // namespace
