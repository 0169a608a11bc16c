// An opaque text background under turned text: the box turns with the text, so that it hides what
// lies under the label and nothing beside it. Read back twice: the recorded background's corners,
// and the pixels of marks drawn beneath the label before it was printed.
#include "ReportTestSupport.h"

#include <testcases/TestCases.h>

#include "report/PageOperations.h"

#include <gtest/gtest.h>

#include <QLineF>
#include <QPolygonF>
#include <QTransform>

#include <cmath>
#include <ostream>

namespace report {
namespace {

constexpr double LabelX = 4.0; // inches: where the label's baseline starts
constexpr double LabelBaseline = 5.0;
constexpr double ProbeDpi = 200.0;
constexpr double MarkSide = 0.03; // inches
const QColor LabelBackground(255, 255, 160);

// Measured in the label's own font, unturned.
struct LabelSize
{
    double width;
    double ascent;
    double descent;
};

struct TurnedBackgroundCase
{
    const char *name;
    double rotation; // degrees, counter-clockwise
    // The page box the background covers; worked out by hand from where a turned line of text
    // lies. None for a slope: its edges' directions and lengths are checked.
    QRectF (*expectedBox)(const LabelSize &);
};

void PrintTo(const TurnedBackgroundCase &row, std::ostream *out)
{
    *out << row.name;
}

const TurnedBackgroundCase turnedBackgroundCases[] = {
    {"Upright", 0,
        [](const LabelSize &s) {
            return QRectF(
                QPointF(LabelX, LabelBaseline - s.ascent), QPointF(LabelX + s.width, LabelBaseline + s.descent));
        }},
    // Reading upward: the glyphs' tops face left, the text runs toward the page's top.
    {"Upward", 90,
        [](const LabelSize &s) {
            return QRectF(
                QPointF(LabelX - s.ascent, LabelBaseline - s.width), QPointF(LabelX + s.descent, LabelBaseline));
        }},
    // Upside down: runs leftward, its tops facing down.
    {"UpsideDown", 180,
        [](const LabelSize &s) {
            return QRectF(
                QPointF(LabelX - s.width, LabelBaseline - s.descent), QPointF(LabelX, LabelBaseline + s.ascent));
        }},
    {"Downward", 270,
        [](const LabelSize &s) {
            return QRectF(
                QPointF(LabelX - s.descent, LabelBaseline), QPointF(LabelX + s.ascent, LabelBaseline + s.width));
        }},
    {"Sloping", 30, nullptr},
    {"FallingBackward", 215, nullptr},
};

// A page point given in the label's own frame: along its baseline, and down from it.
QPointF onLabel(double rotation, double along, double down)
{
    QTransform turn;
    turn.translate(LabelX, LabelBaseline);
    turn.rotate(-rotation);
    return turn.map(QPointF(along, down));
}

class TurnedBackgroundTest : public testcases::TestWithCase<TurnedBackgroundCase>
{
protected:
    // Marks a dark square at each point, then prints the label over them on its opaque background.
    Document drawLabelOver(const std::vector<QPointF> &marks)
    {
        ReportEvents events;
        events.print = [&](Canvas &canvas) {
            canvas.setBrush({Qt::black, BrushStyle::Solid, {}});
            for (const QPointF &mark : marks)
                canvas.fillRect(
                    mark.x() - MarkSide / 2, mark.y() - MarkSide / 2, mark.x() + MarkSide / 2, mark.y() + MarkSide / 2);
            canvas.setFont("Arial", 24);
            m_size = {canvas.textWidth(Label), canvas.fontAscent(), canvas.fontHeight() - canvas.fontAscent()};
            canvas.setFontRotation(GetParam().rotation);
            canvas.setTextBackground(TextBackground::Opaque, LabelBackground);
            canvas.printXY(LabelX, LabelBaseline, Label);
        };
        return generateReport(events);
    }

    LabelSize m_size{};
    // Digits and capitals: nothing of the glyphs reaches below the baseline.
    static constexpr const char *Label = "12' 6\"";
};

QColor pixelAt(const QImage &image, QPointF inches)
{
    return image.pixelColor(static_cast<int>(inches.x() * ProbeDpi), static_cast<int>(inches.y() * ProbeDpi));
}

// The recorded background's corners, in the order the label's own box has them: top left, top
// right, bottom right, bottom left of the unturned text.
QPolygonF backgroundCorners(const std::vector<PageOperation> &operations)
{
    for (const PageOperation &operation : operations) {
        if (operation.color != LabelBackground)
            continue;
        if (operation.kind == PageOperation::Kind::FillRectangle)
            return QPolygonF({operation.rect.topLeft(), operation.rect.topRight(), operation.rect.bottomRight(),
                operation.rect.bottomLeft()});
        if (operation.kind == PageOperation::Kind::FillPolygon)
            return QPolygonF(QList<QPointF>(operation.points.begin(), operation.points.end()));
    }
    ADD_FAILURE() << "no background recorded";
    return {};
}

CASE_TEST(TurnedBackgroundTest, CoversTheLabelsOwnBox)
{
    const Document document = drawLabelOver({});
    const QPolygonF corners = backgroundCorners(pageOperations(document, 0));
    ASSERT_EQ(corners.size(), 4);
    constexpr double Tolerance = 1e-9;
    // Its bottom edge runs along the baseline, turned as the text is; its sides are the font's height.
    const QLineF bottom(corners[3], corners[2]);
    const QLineF side(corners[3], corners[0]);
    EXPECT_NEAR(bottom.length(), m_size.width, Tolerance);
    EXPECT_NEAR(std::remainder(bottom.angle() - GetParam().rotation, 360.0), 0.0, 1e-6);
    EXPECT_NEAR(side.length(), m_size.ascent + m_size.descent, Tolerance);
    EXPECT_NEAR(std::remainder(side.angle() - GetParam().rotation - 90, 360.0), 0.0, 1e-6);
    if (GetParam().expectedBox == nullptr)
        return;
    const QRectF box = corners.boundingRect();
    const QRectF expected = GetParam().expectedBox(m_size);
    EXPECT_NEAR(box.left(), expected.left(), Tolerance);
    EXPECT_NEAR(box.top(), expected.top(), Tolerance);
    EXPECT_NEAR(box.right(), expected.right(), Tolerance);
    EXPECT_NEAR(box.bottom(), expected.bottom(), Tolerance);
}

CASE_TEST(TurnedBackgroundTest, HidesWhatLiesUnderTheLabelAndNothingBeside)
{
    const double rotation = GetParam().rotation;
    // Measured first: the marks depend on the label's size.
    (void)drawLabelOver({});
    const LabelSize size = m_size;
    // Under the label: half way along it, in the band below the baseline that no glyph inks.
    const QPointF under = onLabel(rotation, size.width / 2, size.descent / 2);
    // Beside it: where an upright box at the same baseline would lie, half a label's width along
    // the page and at the baseline's height, but clear of the turned label.
    const QPointF beside(LabelX + size.width / 2, LabelBaseline + (size.descent - size.ascent) / 2);
    const bool besideIsUnder = rotation == 0;

    const QImage page = renderToImage(drawLabelOver({under, beside}), 0, ProbeDpi);
    EXPECT_EQ(pixelAt(page, under), LabelBackground) << "the mark under the label shows through";
    if (besideIsUnder)
        EXPECT_EQ(pixelAt(page, beside), LabelBackground);
    else
        EXPECT_EQ(pixelAt(page, beside), QColor(Qt::black)) << "the background blanks a mark beside the label";
}

INSTANTIATE_CASES(Rotations, TurnedBackgroundTest, turnedBackgroundCases,
    [](const testing::TestParamInfo<TurnedBackgroundCase> &row) { return std::string(row.param.name); });

} // namespace
} // namespace report
