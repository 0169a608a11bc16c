// Rich text measured and drawn into a rectangle of an image.
#include "richtext/DrawRtf.h"

#include <testcases/TestCases.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using richtext::DrawFlag;
using richtext::DrawFlags;
using richtext::DrawRtf;

// Measures and draws RTF and plain text with DrawRtf on a white 400 x 200 image and judges the
// result by rectangles. The measuring tests compare the rectangle that DrawRtf returns with font
// metrics or with another measurement. The drawing tests look at pixels instead: drawn() makes a
// new image for a text, and inkBounds() reduces it to the rectangle of its ink. The painter
// supplies font and pen, so each test sets messageFont() before it calls DrawRtf. Zoom and
// alignment run through tables of cases, one expected outcome for each row.
const std::string twoParagraphs = "{\\rtf1{Issues found. \\par \\par Click \\b Yes\\b0  to view}}";

// The fill is needed because a new QImage holds uninitialised pixels. RGB32 has no transparency,
// so an untouched pixel compares equal to qRgb(255, 255, 255) in inkBounds().
QImage whitePage()
{
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QFont messageFont()
{
    return QFont(QStringLiteral("Arial"), 10);
}

// The smallest rectangle holding every pixel that is not white; empty for a blank image.
QRect inkBounds(const QImage &image)
{
    // A default QRect is null, and uniting a null rectangle with another gives the other, so the
    // first ink pixel sets the bounds and later ones widen them.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// The rectangle DrawRtf returns is dropped, because callers judge the pixels alone. Antialiased
// grey edges count as ink too.
QImage drawn(const std::string &text, const QRect &rect, int zoom, DrawFlags flags)
{
    QImage image = whitePage();
    QPainter painter(&image);
    painter.setFont(messageFont());
    painter.setPen(Qt::black);
    (void)DrawRtf(painter, rect, text, zoom, flags);
    return image;
}

TEST(DrawRtfTest, MeasuringLeavesTheCanvasUntouchedAndGivesTheNeededRectangle)
{
    QImage image = whitePage();
    QRect needed;
    {
        // The inner block ends the painter before the image is compared.
        QPainter painter(&image);
        painter.setFont(messageFont());
        // The height passed in is 0, so the height checked below can only come from the text. The
        // top left corner must come back as given.
        needed = DrawRtf(painter, QRect(10, 20, 300, 0), "Hello there", 100, DrawFlag::MeasureOnly);
    }
    EXPECT_EQ(image, whitePage());
    // Metrics made for the image use its resolution, as the painter on it does.
    const QFontMetrics metrics(messageFont(), &image);
    EXPECT_EQ(needed.topLeft(), QPoint(10, 20));
    EXPECT_NEAR(needed.width(), metrics.horizontalAdvance(QStringLiteral("Hello there")), 2);
    EXPECT_NEAR(needed.height(), metrics.height(), 2);
}

TEST(DrawRtfTest, RtfParagraphsMeasureOneLineEach)
{
    QImage image = whitePage();
    QPainter painter(&image);
    painter.setFont(messageFont());
    const QRect one = DrawRtf(painter, QRect(0, 0, 300, 0), "{\\rtf1 one line}", 100, DrawFlag::MeasureOnly);
    // Two \par marks make three lines, the middle one empty but still of full height: with a line
    // of 16 pixels the result must be 48, give or take 3.
    const QRect three = DrawRtf(painter, QRect(0, 0, 300, 0), twoParagraphs, 100, DrawFlag::MeasureOnly);
    EXPECT_NEAR(three.height(), 3 * one.height(), 3);
}

TEST(DrawRtfTest, WrappingAtTheRectangleWidthAddsLines)
{
    QImage image = whitePage();
    QPainter painter(&image);
    painter.setFont(messageFont());
    const std::string text = "several words that cannot stand on one short line";
    // Without WordWrap the rectangle's width is no limit: the text stays on one line and measures
    // wider than 60 pixels.
    const QRect unwrapped = DrawRtf(painter, QRect(0, 0, 60, 0), text, 100, DrawFlag::MeasureOnly);
    const QRect wrapped = DrawRtf(painter, QRect(0, 0, 60, 0), text, 100, DrawFlag::MeasureOnly | DrawFlag::WordWrap);
    EXPECT_GT(unwrapped.width(), 60);
    EXPECT_LE(wrapped.width(), 60);
    EXPECT_GE(wrapped.height(), 3 * unwrapped.height());
}

struct ZoomCase
{
    int zoom;
    double expectedScale; // of the drawn text's width against 100 %
};

// Only 1 < Zoom <= 6400 counts.
const ZoomCase zoomCases[] = {{1, 1.0}, {6401, 1.0}, {0, 1.0}, {-200, 1.0}, {200, 2.0}, {100, 1.0}};

class DrawRtfZoomTest : public testcases::TestWithCase<ZoomCase>
{
};

CASE_TEST(DrawRtfZoomTest, ScalesTheTextOnlyInsideTheRange)
{
    // At 380 pixels wide, the rectangle leaves room for the word at double size, so its edge does
    // not cut the width being compared.
    const QRect rect(10, 10, 380, 180);
    const QRect normal = inkBounds(drawn("{\\rtf1 Zoomed}", rect, 100, {}));
    const QRect zoomed = inkBounds(drawn("{\\rtf1 Zoomed}", rect, GetParam().zoom, {}));
    // Two blank images would both be 0 wide and pass the comparison below, so the normal drawing
    // must show ink first.
    ASSERT_FALSE(normal.isEmpty());
    EXPECT_NEAR(zoomed.width(), normal.width() * GetParam().expectedScale, 3);
}

INSTANTIATE_CASES(Zoom, DrawRtfZoomTest, zoomCases);

struct AlignmentCase
{
    const char *name;
    DrawFlags flags;
    // Where the ink lies in the 400 x 200 page drawn into (0, 0, 400, 200): which edges it hugs.
    bool nearLeft, nearRight, nearTop, nearBottom;
};

const AlignmentCase alignmentCases[] = {
    {"TopLeftWithoutFlags", {}, true, false, true, false},
    {"Right", DrawFlag::AlignRight, false, true, true, false},
    {"Bottom", DrawFlag::AlignBottom, true, false, false, true},
    {"CentredBothWays", DrawFlag::CenterHorizontally | DrawFlag::CenterVertically, false, false, false, false},
    // Right wins over centring, bottom over vertical centring.
    {"RightAndBottomWin", DrawFlags(0x01 | 0x04 | 0x10 | 0x40), false, true, false, true},
};

class DrawRtfAlignmentTest : public testcases::TestWithCase<AlignmentCase>
{
};

CASE_TEST(DrawRtfAlignmentTest, PlacesTheTextInsideTheRectangle)
{
    const QRect ink = inkBounds(drawn("{\\rtf1 Aligned}", QRect(0, 0, 400, 200), 100, GetParam().flags));
    ASSERT_FALSE(ink.isEmpty());
    constexpr int Near = 25; // pixels: the font's side bearings and line spacing
    // Each edge is checked both ways: a false in the table means that the ink must keep away from
    // that edge. Centred text therefore fails if it starts left of pixel 25 or ends right of pixel
    // 375.
    EXPECT_EQ(ink.left() < Near, GetParam().nearLeft);
    EXPECT_EQ(ink.right() > 400 - Near, GetParam().nearRight);
    EXPECT_EQ(ink.top() < Near, GetParam().nearTop);
    EXPECT_EQ(ink.bottom() > 200 - Near, GetParam().nearBottom);
}

INSTANTIATE_CASES(Flags, DrawRtfAlignmentTest, alignmentCases,
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

TEST(DrawRtfTest, DrawsInThePenColourAndStaysInsideTheRectangle)
{
    const QRect rect(50, 40, 120, 60);
    QImage image = whitePage();
    {
        QPainter painter(&image);
        painter.setFont(messageFont());
        painter.setPen(Qt::red);
        (void)DrawRtf(painter, rect, "a line far too long to fit the narrow rectangle", 100, {});
    }
    const QRect ink = inkBounds(image);
    ASSERT_FALSE(ink.isEmpty());
    // No WordWrap is given, so the line runs past the 120 pixels and has to be cut at the
    // rectangle's edge.
    EXPECT_TRUE(rect.contains(ink));
    // Antialiasing blends the edges of letters with the white page, so one nearly pure red pixel
    // is enough. White itself fails the test through its green of 255.
    bool reddish = false;
    for (int x = ink.left(); x <= ink.right() && !reddish; ++x) {
        for (int y = ink.top(); y <= ink.bottom() && !reddish; ++y) {
            const QColor pixel = image.pixelColor(x, y);
            reddish = pixel.red() > 200 && pixel.green() < 60;
        }
    }
    EXPECT_TRUE(reddish);
}

} // namespace

namespace {

// A boxed paragraph wrapped at the rectangle's 300 pixels: the frame spans them, from x 20 to 320,
// from y 30 down, its sides drawn from its top line to its bottom line.
TEST(DrawRtfBorderTest, ABorderedParagraphDrawsItsFrameAcrossTheRectangle)
{
    const QImage image = drawn("{\\rtf1\\pard\\box\\brdrs\\brdrw30 Bordered words\\par}", QRect(20, 30, 300, 120), 100,
        DrawFlag::WordWrap);
    const QRect ink = inkBounds(image);
    EXPECT_NEAR(ink.left(), 20, 1);
    // QRect::right() is the last column inside the rectangle: 20 + 300 - 1 = 319.
    EXPECT_NEAR(ink.right(), 319, 1);
    EXPECT_NEAR(ink.top(), 30, 1);
    // One line of 10 points (about 16 pixels) with its frame, well inside the rectangle's height.
    EXPECT_GT(ink.height(), 12);
    EXPECT_LT(ink.height(), 60);
    // Ink in the outermost columns of every row shows that the sides are unbroken and meet the top
    // and bottom lines.
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        EXPECT_NE(image.pixel(ink.left(), y), qRgb(255, 255, 255)) << "y " << y;
        EXPECT_NE(image.pixel(ink.right(), y), qRgb(255, 255, 255)) << "y " << y;
    }
}

} // namespace
