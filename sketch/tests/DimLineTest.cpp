// Lines: their feet-and-inches labels, the side the label takes, the hit polygon and the handles.
#include "SketchTestSupport.h"

#include <testcases/TestCases.h>

#include <sketch/QKDrawObjects.h>

#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <limits>

namespace {

using namespace sketch;

struct LengthCase
{
    double inches;
    const char *label;
};

const LengthCase lengthCases[] = {
    {149.5, "12'  6\""}, {130, "10' 10\""}, {5, "0'  5\""}, {120, "10'  0\""}, {0.4, "0'  0\""}, {143.4, "11' 11\""},
    {143.7, "12'  0\""}, // 144 whole inches: the twelve carries into the feet
    {11.5, "1'  0\""}, // a half inch counts up
};

class FeetInchesLabelTest : public testcases::TestWithCase<LengthCase>
{
};

CASE_TEST(FeetInchesLabelTest, RoundsToWholeInchesThenSplits)
{
    EXPECT_EQ(FeetInchesLabel(GetParam().inches), GetParam().label);
}

INSTANTIATE_CASES(Lengths, FeetInchesLabelTest, lengthCases);

// A line drawn at one pixel per inch on a white image.
QImage drawLine(TQKDrawDimLineObject &line, double zoom = 1, QSize size = QSize(300, 300))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    line.Draw(painter, zoom);
    return image;
}

std::unique_ptr<TQKDrawDimLineObject> newLine(
    QPointF from, QPointF to, std::int32_t lineMode, std::int32_t textLocation = 0)
{
    auto line = std::make_unique<TQKDrawDimLineObject>();
    line->ObjType = otLine;
    line->Visible = true;
    line->LineMode = lineMode;
    line->TextLocation = textLocation;
    line->PenStyle = psSolid;
    line->SetPoints(from.x(), from.y(), to.x(), to.y());
    return line;
}

// The height of a label in the default font (26 points) at one pixel per inch: 35 pixels.
int labelHeight()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(35);
    QImage device(1, 1, QImage::Format_RGB32);
    return QFontMetrics(font, &device).height();
}

struct LabelSideCase
{
    const char *name;
    QPointF from;
    QPointF to;
    std::int32_t textLocation;
    int locationPixels; // RoundToPixel(textLocation): -5 + 0.5 cut toward zero is -4
    // The unit normal toward the line's positive side and the side the label takes, by hand.
    QPointF normal;
    int side;
};

constexpr double Cos64 = 0.43837114678907741;
constexpr double Sin64 = 0.89879404629916700;

const LabelSideCase labelSideCases[] = {
    {"RightwardLabelAbove", {20, 100}, {220, 100}, 0, 0, {0, 1}, -1},
    {"LeftwardLabelBelow", {220, 100}, {20, 100}, 0, 0, {0, 1}, 1},
    {"RightwardPositiveLocationBelow", {20, 100}, {220, 100}, 5, 5, {0, 1}, 1},
    {"LeftwardNegativeLocationAbove", {220, 100}, {20, 100}, -5, -4, {0, 1}, -1},
    {"DownwardLabelRight", {100, 20}, {100, 220}, 0, 0, {1, 0}, 1},
    {"UpwardLabelLeft", {100, 220}, {100, 20}, 0, 0, {1, 0}, -1},
    // 100 across and 50 up: arctan 0.5 is 26.57 degrees, cut to 26; the normal at 90 - 26.
    {"RisingUpRight", {50, 200}, {150, 150}, 0, 0, {Cos64, Sin64}, -1},
    // The same line falling: the normal at 26 - 90 points right and up.
    {"FallingDownRight", {50, 150}, {150, 200}, 0, 0, {Cos64, -Sin64}, 1},
};

class LabelSideTest : public sketchtest::SketchTestWithParam<LabelSideCase>
{
};

CASE_TEST(LabelSideTest, TheFarEndsOfTheWitnessLinesLieOnTheLabelsSide)
{
    const LabelSideCase &c = GetParam();
    const auto line = newLine(c.from, c.to, 1, c.textLocation);
    drawLine(*line);
    // gap 10, |r| the location: the strip reaches 10 + |r| + the label's height from the line->
    const double reach = c.side * (10 + std::abs(c.locationPixels) + labelHeight());
    const QPoint far(
        static_cast<int>(std::trunc(c.normal.x() * reach)), static_cast<int>(std::trunc(c.normal.y() * reach)));
    const QPoint start = c.from.toPoint();
    const QPoint end = c.to.toPoint();
    EXPECT_EQ(line->RegPts[0], start);
    EXPECT_EQ(line->RegPts[1], start + far);
    EXPECT_EQ(line->RegPts[2], end + far);
    EXPECT_EQ(line->RegPts[3], end);
}

INSTANTIATE_CASES(Cases, LabelSideTest, labelSideCases,
    [](const testing::TestParamInfo<LabelSideCase> &row) { return std::string(row.param.name); });

struct BandCase
{
    double zoom;
    int reach; // pixels either side: 2 + trunc(10 * zoom)
};

const BandCase bandCases[] = {
    {1, 12}, {0.5, 7}, {0.05, 2}, // no gap at all
};

class PlainLineBandTest : public sketchtest::SketchTestWithParam<BandCase>
{
};

CASE_TEST(PlainLineBandTest, APlainLineIsHitWithinTheBand)
{
    const double zoom = GetParam().zoom;
    const int reach = GetParam().reach;
    const auto line = newLine({0, 100 / zoom}, {200 / zoom, 100 / zoom}, 0);
    drawLine(*line, zoom);
    const auto hitAtRow = [&](int row) { return line->Hit(zoom, 100 / zoom, row / zoom); };
    EXPECT_TRUE(hitAtRow(100 - reach));
    EXPECT_TRUE(hitAtRow(100 + reach - 1));
    EXPECT_FALSE(hitAtRow(100 + reach));
    EXPECT_FALSE(hitAtRow(100 - reach - 1));
}

INSTANTIATE_CASES(Zooms, PlainLineBandTest, bandCases);

class DimLineTest : public sketchtest::SketchTest
{
};

TEST_F(DimLineTest, APlainLineShowsTwoHandlesALabelledOneFour)
{
    const QColor red(255, 0, 0);
    const auto plain = newLine({20, 100}, {220, 100}, 0);
    plain->Selected = true;
    EXPECT_EQ(sketchtest::countPixels(drawLine(*plain), red), 2 * 16);
    const auto labelled = newLine({20, 100}, {220, 100}, 1);
    labelled->Selected = true;
    const QImage image = drawLine(*labelled);
    EXPECT_EQ(sketchtest::countPixels(image, red), 4 * 16);
    EXPECT_EQ(image.pixelColor(labelled->RegPts[1]), red);
}

TEST_F(DimLineTest, ATextTakesThePlaceOfTheLength)
{
    const auto dimension = newLine({20, 150}, {220, 150}, 1);
    dimension->Text = "Kitchen";
    const auto label = newLine({20, 150}, {220, 150}, 3);
    label->Text = "Kitchen";
    const auto length = newLine({20, 150}, {220, 150}, 1);
    EXPECT_EQ(drawLine(*dimension), drawLine(*label));
    EXPECT_NE(drawLine(*length), drawLine(*label));
}

TEST_F(DimLineTest, AnEmptyLabelStillHasItsWitnessLines)
{
    const auto line = newLine({20, 150}, {220, 150}, 3);
    const QImage image = drawLine(*line);
    const QColor grey(128, 128, 128);
    const int height = labelHeight();
    // Left witness line: column 20 from 10 to 10 + height above the line, dotted.
    EXPECT_GT(sketchtest::countPixels(image, grey, QRect(20, 150 - 10 - height, 1, height + 1)), height / 4);
    // The dotted line through the label centre, uncovered since the label is empty.
    EXPECT_GT(sketchtest::countPixels(image, grey, QRect(20, 150 - 10 - height / 2, 201, 1)), 50);
    EXPECT_EQ(sketchtest::countPixels(image, QColor(0, 0, 0), QRect(20, 150, 201, 1)), 201);
}

// Red ink of the image: its bounding box and centroid.
struct Ink
{
    QRect box;
    QPointF centroid;
};

Ink redInk(const QImage &image)
{
    QRect box;
    QPointF sum;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.red() > 160 && pixel.green() < 120) {
                box |= QRect(x, y, 1, 1);
                sum += QPointF(x, y);
                ++count;
            }
        }
    }
    return {box, count ? sum / count : QPointF()};
}

TEST_F(DimLineTest, FlippedModeShowsTheSameLabelAtTheSamePlaceUpsideDown)
{
    const auto upright = newLine({20, 150}, {220, 150}, 1);
    upright->Font.Color = 0xFF;
    const auto flipped = newLine({20, 150}, {220, 150}, 2);
    flipped->Font.Color = 0xFF;
    const Ink up = redInk(drawLine(*upright));
    const Ink down = redInk(drawLine(*flipped));
    ASSERT_FALSE(up.box.isNull());
    // The label "16'  8"": its foot and inch marks sit at the top of the upright text.
    EXPECT_LE(std::abs(up.box.left() - down.box.left()), 2);
    EXPECT_LE(std::abs(up.box.right() - down.box.right()), 2);
    EXPECT_LE(std::abs(up.box.top() - down.box.top()), 2);
    EXPECT_LE(std::abs(up.box.bottom() - down.box.bottom()), 2);
    EXPECT_LT(up.centroid.y(), QRectF(up.box).center().y());
    EXPECT_GT(down.centroid.y(), QRectF(down.box).center().y());
    // Above the line: the location 0 of a rightward line is the negative side.
    EXPECT_LT(up.box.bottom(), 150);
}

TEST_F(DimLineTest, EndsOnOnePixelDrawNoLine)
{
    const auto line = newLine({100.2, 100.1}, {99.9, 100.3}, 0);
    line->PenColor = 0xFF;
    const QImage image = drawLine(*line);
    EXPECT_EQ(sketchtest::countPixels(image, QColor(255, 0, 0)), 0);
    for (const QPoint &point : line->RegPts)
        EXPECT_EQ(point, QPoint(100, 100));
}

TEST_F(DimLineTest, HiddenLineDrawsNothingAndKeepsItsPolygon)
{
    const auto line = newLine({20, 150}, {220, 150}, 1);
    line->Visible = false;
    line->RegPts[2] = QPoint(7, 7);
    const QImage image = drawLine(*line);
    EXPECT_EQ(sketchtest::countPixels(image, QColor(255, 255, 255)), 300 * 300);
    EXPECT_EQ(line->RegPts[2], QPoint(7, 7));
}

TEST_F(DimLineTest, ThickLinesAreSolidAndThreePixelsWide)
{
    const auto line = newLine({20, 150}, {220, 150}, 0);
    line->PenStyle = psDot;
    line->Thick = true;
    const QImage image = drawLine(*line);
    const QColor black(0, 0, 0);
    // Inside its ends (where the round caps fall on pixels as they may) three solid rows.
    EXPECT_EQ(sketchtest::countPixels(image, black, QRect(21, 149, 199, 3)), 3 * 199);
    EXPECT_EQ(sketchtest::countPixels(image, black, QRect(0, 148, 300, 1)), 0);
    EXPECT_EQ(sketchtest::countPixels(image, black, QRect(0, 152, 300, 1)), 0);
}

} // namespace
