#include "SketchTestSupport.h"

#include <testcases/TestCases.h>

#include "sketch/StretchDrawToReport.h"

#include "report/PageOperations.h"
#include "report/Report.h"

#include <gtest/gtest.h>

#include <PdfWords.h>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using report::PageOperation;
using Kind = report::PageOperation::Kind;

struct Box
{
    double left, top, width, height;
};

struct ObjectRow
{
    ObjectRow(std::int32_t type, QPointF a, QPointF b, QPointF c = {}, QPointF d = {}, std::int32_t mode = 0)
        : objType(type)
        , p1(a)
        , p2(b)
        , p3(c)
        , p4(d)
        , lineMode(mode)
    {
    }

    std::int32_t objType;
    QPointF p1, p2, p3, p4;
    std::int32_t lineMode;
    std::string text;
    std::int32_t textLocation = 0;
    std::int32_t angle = 0;
    bool thick = false;
};

void addObject(sketch::SketchSurface &surface, const ObjectRow &row)
{
    auto object = std::make_unique<sketch::TQKDrawObject>();
    object->ObjType = row.objType;
    object->RealPts = {row.p1, row.p2, row.p3, row.p4};
    object->LineMode = row.lineMode;
    object->Text = row.text;
    object->TextLocation = row.textLocation;
    object->Angle = row.angle;
    object->Thick = row.thick;
    object->BrushStyle = sketch::bsClear;
    surface.Objects().push_back(std::move(object));
}

report::Document drawOnPage(const sketch::SketchSurface &surface, Box box)
{
    report::ReportEvents events;
    events.print = [&](report::Canvas &canvas) {
        sketch::StretchDrawToReport(surface, canvas, box.left, box.top, box.width, box.height);
    };
    return report::generateReport(events);
}

std::vector<PageOperation> operationsOf(const report::Document &document, Kind kind)
{
    std::vector<PageOperation> found;
    for (const PageOperation &operation : report::pageOperations(document, 0))
        if (operation.kind == kind)
            found.push_back(operation);
    return found;
}

// The last pen set before the n-th operation of the kind.
PageOperation penBefore(const report::Document &document, Kind kind, int n)
{
    PageOperation pen;
    for (const PageOperation &operation : report::pageOperations(document, 0)) {
        if (operation.kind == Kind::Pen)
            pen = operation;
        if (operation.kind == kind && n-- == 0)
            return pen;
    }
    ADD_FAILURE() << "no such operation";
    return pen;
}

constexpr double Tolerance = 1e-6;

void expectRect(const QRectF &actual, QPointF topLeft, QPointF bottomRight)
{
    EXPECT_NEAR(actual.left(), topLeft.x(), Tolerance);
    EXPECT_NEAR(actual.top(), topLeft.y(), Tolerance);
    EXPECT_NEAR(actual.right(), bottomRight.x(), Tolerance);
    EXPECT_NEAR(actual.bottom(), bottomRight.y(), Tolerance);
}

// ---- Where shapes land -----------------------------------------------------------------------------

struct PlacementCase
{
    const char *name;
    bool stretch;
    int virtualSize;
    Box box;
    std::vector<ObjectRow> objects;
    // Each rectangle or ellipse drawn, in page inches, in drawing order.
    std::vector<QRectF> shapes;
};

void PrintTo(const PlacementCase &row, std::ostream *out)
{
    *out << row.name;
}

const PlacementCase placementCases[] = {
    // The square is the smaller side: 4 x 4 from (1, 2); the whole canvas fills it.
    {"WiderBoxUsesItsHeight", false, 100, {1, 2, 6, 4}, {{sketch::otRectangle, {0, 0}, {100, 100}}},
        {QRectF(QPointF(1, 2), QPointF(5, 6))}},
    {"HigherBoxUsesItsWidth", false, 100, {1, 2, 3, 8}, {{sketch::otEllipse, {0, 0}, {100, 100}}},
        {QRectF(QPointF(1, 2), QPointF(4, 5))}},
    // Extent 100..300 x 100..200: origin (75, 75), divisor 200 + 25 + 25 = 250, 5 / 250 an inch each.
    {"StretchedToTheExtent", true, 1200, {1, 2, 5, 5},
        {{sketch::otRectangle, {100, 100}, {300, 200}, {300, 100}, {100, 200}}},
        {QRectF(QPointF(1.5, 2.5), QPointF(5.5, 4.5))}},
    // The object with a negative point neither draws nor widens the extent.
    {"NegativeCoordinateLeftOut", true, 1200, {0, 0, 5, 5},
        {{sketch::otRectangle, {-1, 100}, {900, 900}}, {sketch::otRectangle, {100, 100}, {300, 200}}},
        {QRectF(QPointF(0.5, 0.5), QPointF(4.5, 2.5))}},
    // Points 3 and 4 lower the minimum when positive: X3 = 50 moves the origin to 25.
    {"PointThreeLowersTheMinimum", true, 1200, {0, 0, 5, 5},
        {{sketch::otRectangle, {100, 100}, {300, 200}, {50, 0}, {0, 0}}},
        // minX 50, origin (25, 75); extent 275 x 125, divisor 300.
        {QRectF(QPointF(75.0 / 300 * 5, 25.0 / 300 * 5), QPointF(275.0 / 300 * 5, 125.0 / 300 * 5))}},
    // Nothing is clipped to the square.
    {"BeyondTheCanvasStillDrawn", false, 100, {0, 0, 4, 4}, {{sketch::otRectangle, {150, 150}, {200, 200}}},
        {QRectF(QPointF(6, 6), QPointF(8, 8))}},
};

class StretchPlacementTest : public sketchtest::SketchTestWithParam<PlacementCase>
{
};

CASE_TEST(StretchPlacementTest, ShapesLandInTheSquare)
{
    sketch::SketchSurface surface;
    surface.setVirtualSize(GetParam().virtualSize);
    surface.StretchPrinting = GetParam().stretch;
    for (const ObjectRow &row : GetParam().objects)
        addObject(surface, row);

    const report::Document document = drawOnPage(surface, GetParam().box);
    std::vector<PageOperation> shapes = operationsOf(document, Kind::Rectangle);
    for (const PageOperation &ellipse : operationsOf(document, Kind::Ellipse))
        shapes.push_back(ellipse);
    ASSERT_EQ(shapes.size(), GetParam().shapes.size());
    for (std::size_t i = 0; i < shapes.size(); ++i)
        expectRect(shapes[i].rect, GetParam().shapes[i].topLeft(), GetParam().shapes[i].bottomRight());
}

INSTANTIATE_CASES(StretchDrawToReport, StretchPlacementTest, placementCases,
    [](const testing::TestParamInfo<PlacementCase> &row) { return std::string(row.param.name); });

class StretchDrawTest : public sketchtest::SketchTest
{
protected:
    // A 1200-inch canvas on a 6-inch square from the page's corner: 1/200 inch a sketch inch.
    StretchDrawTest()
    {
        surface.setVirtualSize(1200);
        surface.StretchPrinting = false;
    }
    report::Document draw() { return drawOnPage(surface, {0, 0, 6, 6}); }

    sketch::SketchSurface surface;
};

TEST_F(StretchDrawTest, PointAtTheCanvasCentreLandsAtTheSquaresCentre)
{
    addObject(surface, {sketch::otLine, {600, 600}, {600, 600}});

    const std::vector<PageOperation> lines = operationsOf(drawOnPage(surface, {1, 2, 4, 4}), Kind::Line);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_NEAR(lines[0].line.x1(), 3, Tolerance);
    EXPECT_NEAR(lines[0].line.y1(), 4, Tolerance);
}

TEST_F(StretchDrawTest, ThickOutlinesAreTenDotsPlainOnesOne)
{
    ObjectRow thick{sketch::otRectangle, {100, 100}, {200, 200}};
    thick.thick = true;
    addObject(surface, thick);
    addObject(surface, {sketch::otRectangle, {300, 300}, {400, 400}});

    const report::Document document = draw();
    EXPECT_EQ(penBefore(document, Kind::Rectangle, 0).penWidth, 10);
    EXPECT_EQ(penBefore(document, Kind::Rectangle, 1).penWidth, 1);
}

TEST_F(StretchDrawTest, FontSizeFollowsTheScale)
{
    // 26 points are 35 pixels at 96 per inch; 35 sketch inches are 0.175 page inches: 12.6 points.
    ObjectRow text{sketch::otText, {100, 100}, {0, 0}, {0, 0}, {200, 300}};
    text.text = "Kitchen";
    addObject(surface, text);

    const std::vector<PageOperation> fonts = operationsOf(draw(), Kind::Font);
    ASSERT_FALSE(fonts.empty());
    EXPECT_EQ(fonts.back().fontSize, 13);
}

struct TextPointCase
{
    int angle;
    QPointF at; // page inches
};

class StretchTextPointTest : public sketchtest::SketchTestWithParam<TextPointCase>
{
};

CASE_TEST(StretchTextPointTest, TextStartsAtItsBottomLeftCorner)
{
    sketch::SketchSurface surface;
    surface.setVirtualSize(1200);
    surface.StretchPrinting = false;
    ObjectRow text{sketch::otText, {100, 100}, {200, 200}, {300, 300}, {400, 400}};
    text.text = "Bath";
    text.angle = GetParam().angle;
    addObject(surface, text);

    const std::vector<PageOperation> texts = operationsOf(drawOnPage(surface, {0, 0, 6, 6}), Kind::Text);
    ASSERT_EQ(texts.size(), 1U);
    EXPECT_NEAR(texts[0].baseline.x(), GetParam().at.x(), Tolerance);
    EXPECT_NEAR(texts[0].baseline.y(), GetParam().at.y(), Tolerance);
    EXPECT_EQ(texts[0].rotation, GetParam().angle);
}

// Point 2 is (200, 200) = (1, 1) inches, point 4 (400, 400) = (2, 2).
const TextPointCase textPointCases[] = {
    {0, {2, 2}}, {180, {2, 2}}, {181, {1, 1}}, {200, {1, 1}}, {270, {1, 1}}, {271, {2, 2}}};

INSTANTIATE_CASES(StretchDrawToReport, StretchTextPointTest, textPointCases);

// ---- Dimension labels -----------------------------------------------------------------------------

struct LabelCase
{
    const char *name;
    QPointF start, end;
    int lineMode;
    std::string text;
    std::string label; // "" when no text is printed
};

void PrintTo(const LabelCase &row, std::ostream *out)
{
    *out << row.name;
}

const LabelCase labelCases[] = {
    {"TwelveSix", {0, 0}, {150, 0}, 1, "", "12' 6\""},
    {"HalfAnInchCountsUp", {0, 0}, {149.5, 0}, 1, "", "12' 6\""},
    {"FractionBelowAHalfDropped", {0, 0}, {143.4, 0}, 1, "", "11' 11\""},
    // 50 x 50: 70.71 inches, 71.
    {"SlopingLength", {100, 100}, {150, 150}, 1, "", "5' 11\""},
    {"DimensionTextWins", {0, 0}, {150, 0}, 2, "Wall", "Wall"},
    {"LabelLineEmptyText", {0, 0}, {150, 0}, 3, "", ""},
    {"LabelLineText", {0, 0}, {150, 0}, 4, "Deck", "Deck"},
    {"ModeAboveFiveIsADimension", {0, 0}, {24, 0}, 9, "", "2' 0\""},
};

class StretchLabelTest : public sketchtest::SketchTestWithParam<LabelCase>
{
};

CASE_TEST(StretchLabelTest, LabelTextAndItsLines)
{
    sketch::SketchSurface surface;
    surface.setVirtualSize(1200);
    surface.StretchPrinting = false;
    ObjectRow line{sketch::otLine, GetParam().start, GetParam().end};
    line.lineMode = GetParam().lineMode;
    line.text = GetParam().text;
    addObject(surface, line);

    const report::Document document = drawOnPage(surface, {0, 0, 6, 6});
    const std::vector<PageOperation> texts = operationsOf(document, Kind::Text);
    if (GetParam().label.empty()) {
        EXPECT_TRUE(texts.empty());
    } else {
        ASSERT_EQ(texts.size(), 1U);
        EXPECT_EQ(texts[0].text, GetParam().label);
    }
    // The measured line, two witness lines and the dimension line (two pieces when level).
    const bool level = GetParam().start.y() == GetParam().end.y();
    EXPECT_EQ(operationsOf(document, Kind::Line).size(), level ? 5U : 4U);
    // Witness and dimension lines are dotted: dots and gaps of 3 printer dots.
    const PageOperation dotted = penBefore(document, Kind::Line, 1);
    EXPECT_EQ(dotted.penWidth, 1);
    ASSERT_EQ(dotted.penDashes.size(), 2U);
    EXPECT_NEAR(dotted.penDashes[0], 3, Tolerance);
    EXPECT_NEAR(dotted.penDashes[1], 3, Tolerance);
}

INSTANTIATE_CASES(StretchDrawToReport, StretchLabelTest, labelCases,
    [](const testing::TestParamInfo<LabelCase> &row) { return std::string(row.param.name); });

TEST_F(StretchDrawTest, LevelLabelGeometry)
{
    // 1/200 inch a sketch inch. The line runs from (1, 2) to (1.75, 2) on the page. The 26-point
    // font is 35 pixels, a label 26.25 sketch inches high: h = 0.13125. Drawn left to right with
    // distance 0 the label sits on the negative side (above): G = -gap = -0.05, q = -h / 2.
    addObject(surface, {sketch::otLine, {200, 400}, {350, 400}, {}, {}, 1});

    const report::Document document = draw();
    const std::vector<PageOperation> lines = operationsOf(document, Kind::Line);
    ASSERT_EQ(lines.size(), 5U);
    const double h = 0.13125;
    const double centreY = 2 - 0.05 - h / 2;
    // Witness lines from 0.05 above each end up to 0.05 + h above it.
    for (int k : {1, 2}) {
        EXPECT_NEAR(lines[k].line.y1(), 1.95, Tolerance);
        EXPECT_NEAR(lines[k].line.y2(), 2 - 0.05 - h, Tolerance);
    }
    EXPECT_NEAR(lines[1].line.x1(), 1, Tolerance);
    EXPECT_NEAR(lines[2].line.x1(), 1.75, Tolerance);
    // The dimension line stops at the label's edges, at the label's centre height.
    const std::vector<PageOperation> texts = operationsOf(document, Kind::Text);
    ASSERT_EQ(texts.size(), 1U);
    const double labelLeft = texts[0].baseline.x();
    EXPECT_NEAR(lines[3].line.p1().x(), 1, Tolerance);
    EXPECT_NEAR(lines[3].line.p2().x(), labelLeft, Tolerance);
    EXPECT_NEAR(lines[4].line.p1().x(), 1.75, Tolerance);
    EXPECT_NEAR(lines[4].line.p2().x() - 1.375, 1.375 - labelLeft, Tolerance);
    for (int k : {3, 4}) {
        EXPECT_NEAR(lines[k].line.y1(), centreY, Tolerance);
        EXPECT_NEAR(lines[k].line.y2(), centreY, Tolerance);
    }
    EXPECT_LT(labelLeft, 1.375);
    EXPECT_NEAR(texts[0].baseline.y(), centreY + h / 2, Tolerance);
    EXPECT_EQ(texts[0].rotation, 0);
    // The label is printed on white, over what lies below it.
    EXPECT_EQ(operationsOf(document, Kind::FillRectangle).size(), 1U);
}

struct StretchLabelSideCase
{
    const char *name;
    QPointF start, end;
    int textLocation;
    bool labelAbove; // smaller page y than the line
};

void PrintTo(const StretchLabelSideCase &row, std::ostream *out)
{
    *out << row.name;
}

const StretchLabelSideCase stretchLabelSideCases[] = {
    {"LeftToRightAtZeroAbove", {200, 400}, {350, 400}, 0, true},
    {"RightToLeftAtZeroBelow", {350, 400}, {200, 400}, 0, false},
    {"PositiveDistanceBelow", {200, 400}, {350, 400}, 20, false},
    {"NegativeDistanceAbove", {350, 400}, {200, 400}, -20, true},
};

class StretchLabelSideTest : public sketchtest::SketchTestWithParam<StretchLabelSideCase>
{
};

CASE_TEST(StretchLabelSideTest, LevelLabelSide)
{
    sketch::SketchSurface surface;
    surface.setVirtualSize(1200);
    surface.StretchPrinting = false;
    ObjectRow line{sketch::otLine, GetParam().start, GetParam().end, {}, {}, 1};
    line.textLocation = GetParam().textLocation;
    addObject(surface, line);

    const std::vector<PageOperation> texts = operationsOf(drawOnPage(surface, {0, 0, 6, 6}), Kind::Text);
    ASSERT_EQ(texts.size(), 1U);
    // The label's baseline is h / 2 below its centre, which is at least gap + h / 2 from the line.
    EXPECT_EQ(texts[0].baseline.y() < 2.0, GetParam().labelAbove);
}

INSTANTIATE_CASES(StretchDrawToReport, StretchLabelSideTest, stretchLabelSideCases,
    [](const testing::TestParamInfo<StretchLabelSideCase> &row) { return std::string(row.param.name); });

// A label's white background turns with it: it hides the dotted line under the label and leaves
// the measured line beside it (a wall of the sketch) whole.
struct TurnedLabelCase
{
    const char *name;
    QPointF start, end;
    std::int32_t lineMode;
};

void PrintTo(const TurnedLabelCase &row, std::ostream *out)
{
    *out << row.name;
}

const TurnedLabelCase turnedLabelCases[] = {
    {"Upward", {200, 500}, {200, 350}, 1},
    {"DownwardFlipped", {400, 200}, {400, 350}, 2},
    {"RisingToTheRight", {200, 500}, {350, 380}, 1},
    {"FallingToTheRight", {200, 380}, {350, 500}, 1},
    {"FallingFlipped", {200, 380}, {350, 500}, 2},
    // Upright, as before.
    {"Level", {200, 400}, {350, 400}, 1},
};

class StretchTurnedLabelTest : public sketchtest::SketchTestWithParam<TurnedLabelCase>
{
};

CASE_TEST(StretchTurnedLabelTest, MeasuredLineStaysWhole)
{
    constexpr double Dpi = 300;
    sketch::SketchSurface surface;
    surface.setVirtualSize(1200);
    surface.StretchPrinting = false;
    addObject(surface, {sketch::otLine, GetParam().start, GetParam().end, {}, {}, GetParam().lineMode});

    const report::Document document = drawOnPage(surface, {0, 0, 6, 6});
    const std::vector<PageOperation> lines = operationsOf(document, Kind::Line);
    ASSERT_FALSE(lines.empty());
    const QLineF measured = lines[0].line; // drawn first, then its label
    const QImage page = report::renderToImage(document, 0, Dpi);
    // Every point of the line but its ends' pen caps is dark: the label lies clear of it.
    for (int step = 1; step < 50; ++step) {
        const QPointF point = measured.pointAt(step / 50.0) * Dpi;
        const QColor pixel = page.pixelColor(static_cast<int>(point.x()), static_cast<int>(point.y()));
        EXPECT_LT(qGray(pixel.rgb()), 128) << "blanked at " << step << "/50 of the line";
    }
}

CASE_TEST(StretchTurnedLabelTest, BackgroundCoversTheLabelsCentre)
{
    sketch::SketchSurface surface;
    surface.setVirtualSize(1200);
    surface.StretchPrinting = false;
    addObject(surface, {sketch::otLine, GetParam().start, GetParam().end, {}, {}, GetParam().lineMode});

    const report::Document document = drawOnPage(surface, {0, 0, 6, 6});
    const std::vector<PageOperation> lines = operationsOf(document, Kind::Line);
    ASSERT_GE(lines.size(), 3U);
    // The witness lines run from G to G + 2q off their ends: their middles lie level with the
    // label's centre, which lies half way between them.
    const QPointF centre = (lines[1].line.center() + lines[2].line.center()) / 2;
    QPolygonF background;
    for (const PageOperation &operation : report::pageOperations(document, 0)) {
        if (operation.kind == Kind::FillRectangle)
            background = QPolygonF(operation.rect);
        if (operation.kind == Kind::FillPolygon)
            background = QPolygonF(QList<QPointF>(operation.points.begin(), operation.points.end()));
    }
    EXPECT_TRUE(background.containsPoint(centre, Qt::OddEvenFill))
        << "centre (" << centre.x() << ", " << centre.y() << ") outside the background";
}

INSTANTIATE_CASES(StretchDrawToReport, StretchTurnedLabelTest, turnedLabelCases,
    [](const testing::TestParamInfo<TurnedLabelCase> &row) { return std::string(row.param.name); });

TEST_F(StretchDrawTest, FlippedVerticalLabelTurnsHalfRound)
{
    addObject(surface, {sketch::otLine, {400, 200}, {400, 350}, {}, {}, 2});

    const std::vector<PageOperation> texts = operationsOf(draw(), Kind::Text);
    ASSERT_EQ(texts.size(), 1U);
    EXPECT_EQ(texts[0].rotation, 270);
    // Downward at distance 0: the positive side, right of the line at x = 2.
    EXPECT_GT(texts[0].baseline.x(), 2);
}

TEST_F(StretchDrawTest, InvisibleObjectsAreDrawn)
{
    addObject(surface, {sketch::otRectangle, {100, 100}, {200, 200}});
    surface.Objects().back()->Visible = false;

    EXPECT_EQ(operationsOf(draw(), Kind::Rectangle).size(), 1U);
}

TEST_F(StretchDrawTest, ReportStateComesBack)
{
    ObjectRow text{sketch::otText, {100, 100}, {0, 0}, {0, 0}, {200, 300}};
    text.text = "Hall";
    text.angle = 90;
    addObject(surface, text);
    addObject(surface, {sketch::otLine, {200, 400}, {350, 400}, {}, {}, 2});

    const report::Pen pen{Qt::red, report::PenStyle::Dash, 3, report::PenMode::Copy};
    const report::Brush brush{Qt::blue, report::BrushStyle::Cross, {}};
    report::ReportFont font;
    font.name = "Courier New";
    font.size = 9;
    font.rotation = 45;
    report::ReportEvents events;
    events.print = [&](report::Canvas &canvas) {
        canvas.setPen(pen);
        canvas.setBrush(brush);
        canvas.setFont(font);
        canvas.setTextBackground(report::TextBackground::Opaque, Qt::yellow);
        sketch::StretchDrawToReport(surface, canvas, 0, 0, 6, 6);
        EXPECT_EQ(canvas.pen(), pen);
        EXPECT_EQ(canvas.brush(), brush);
        EXPECT_EQ(canvas.font(), font);
        EXPECT_EQ(canvas.textBackground(), report::TextBackground::Opaque);
    };
    const report::Document document = report::generateReport(events);
    EXPECT_EQ(operationsOf(document, Kind::Text).size(), 2U);
}

TEST_F(StretchDrawTest, NothingDrawableDrawsNothing)
{
    addObject(surface, {sketch::otRectangle, {100, -5}, {200, 200}});

    EXPECT_TRUE(report::pageOperations(draw(), 0).empty());
}

// ---- Labels of a large sketch ------------------------------------------------------------------------

QStringList qtMessages;

void keepQtMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    qtMessages.append(message);
}

// A lot's outline with its width measured along its top and bottom sides, 12 sketch inches off
// them, stretched into a square of the given side.
report::Document measuredLot(double feetWide, double feetDeep, double side)
{
    sketch::SketchSurface surface;
    surface.setVirtualSize(1200);
    surface.StretchPrinting = true;
    const double right = 100 + feetWide * 12;
    const double bottom = 100 + feetDeep * 12;
    addObject(surface, {sketch::otRectangle, {100, 100}, {right, bottom}, {right, 100}, {100, bottom}});
    for (const double y : {100.0, bottom}) {
        ObjectRow dimension{sketch::otLine, {100, y}, {right, y}, {}, {}, 1};
        dimension.textLocation = y == 100 ? -12 : 12;
        addObject(surface, dimension);
    }
    return drawOnPage(surface, {0.5, 0.5, side, side});
}

struct LabelOnLine
{
    double lineY = 0; // page inches
    std::string text; // the words standing on the line, left to right
    double height = 0; // the tallest word's box, inches
};

// Each measured side (a level line as long as the lot is wide) with the words centred on it.
std::vector<LabelOnLine> labelsOnTheirLines(const report::Document &document, const std::filesystem::path &pdf)
{
    std::vector<QLineF> sides;
    double widest = 0;
    for (const PageOperation &operation : operationsOf(document, Kind::Line)) {
        if (operation.line.y1() == operation.line.y2())
            widest = std::max(widest, operation.line.length());
    }
    for (const PageOperation &operation : operationsOf(document, Kind::Line)) {
        if (operation.line.y1() == operation.line.y2() && operation.line.length() > widest - Tolerance)
            sides.push_back(operation.line);
    }
    const std::vector<readback::PdfWord> words = readback::pdfWords(pdf);
    std::vector<LabelOnLine> labels;
    for (const QLineF &side : sides) {
        LabelOnLine label{side.y1(), {}, 0};
        // A label stands its gap and half its height off its line, some hundredths of an inch at
        // these scales; one of Qt's 12-point default stood 0.06 in off it, over the title.
        for (const readback::PdfWord &word : words) {
            const double middle = (word.top + word.bottom) / 2;
            if (std::abs(middle - side.y1()) > 0.04 || word.left < std::min(side.x1(), side.x2())
                || word.right > std::max(side.x1(), side.x2()))
                continue;
            label.text += (label.text.empty() ? "" : " ") + word.text;
            label.height = std::max(label.height, word.bottom - word.top);
        }
        labels.push_back(label);
    }
    return labels;
}

struct LargeSketchCase
{
    const char *name;
    double side; // inches: the square the sketch is stretched into
};

class LargeSketchTest : public sketchtest::SketchTestWithParam<LargeSketchCase>
{
};

// A 2,000 x 1,500 ft site shrinks its 26-point labels to a size that rounds to none; they print at
// the least size, no larger than the labels of an 800 x 600 ft shed in the same square, each on
// its line, and Qt is never asked for a font of no size.
CASE_TEST(LargeSketchTest, ASitesLabelsAreNoLargerThanAShedsAndStandOnTheirLines)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path scratch(folder.path().toStdString());
    qtMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepQtMessage);
    const report::Document site = measuredLot(2000, 1500, GetParam().side);
    const report::Document shed = measuredLot(800, 600, GetParam().side);
    report::renderToPdf(site, scratch / "site.pdf");
    report::renderToPdf(shed, scratch / "shed.pdf");
    qInstallMessageHandler(previous);
    EXPECT_TRUE(qtMessages.isEmpty()) << qtMessages.join(QStringLiteral("\n")).toStdString();

    const int siteSize = operationsOf(site, Kind::Font).back().fontSize;
    const int shedSize = operationsOf(shed, Kind::Font).back().fontSize;
    EXPECT_GE(siteSize, 1);
    EXPECT_LE(siteSize, shedSize);
    const std::vector<LabelOnLine> siteLabels = labelsOnTheirLines(site, scratch / "site.pdf");
    const std::vector<LabelOnLine> shedLabels = labelsOnTheirLines(shed, scratch / "shed.pdf");
    ASSERT_EQ(siteLabels.size(), 2U);
    ASSERT_EQ(shedLabels.size(), 2U);
    for (std::size_t n = 0; n < 2; ++n) {
        EXPECT_EQ(siteLabels[n].text, "2000' 0\"") << "site line at " << siteLabels[n].lineY;
        EXPECT_EQ(shedLabels[n].text, "800' 0\"") << "shed line at " << shedLabels[n].lineY;
        EXPECT_LE(siteLabels[n].height, shedLabels[n].height + 0.001);
    }
}

// The estimate cover's diagram square and a diagram page's.
const LargeSketchCase largeSketchCases[] = {{"CoverSquare", 2.39}, {"DiagramPage", 7.0}};

INSTANTIATE_CASES(StretchDrawToReport, LargeSketchTest, largeSketchCases,
    [](const testing::TestParamInfo<LargeSketchCase> &row) { return std::string(row.param.name); });

// ---- A whole sketch -------------------------------------------------------------------------------

class StretchSketchTest : public sketchtest::SketchTest
{
protected:
    report::Document linesSketch()
    {
        m_surface.LoadSketchText(sketchtest::fileText(sketchtest::testFile("texts/golden-lines.txt")));
        return drawOnPage(m_surface, {0.5, 0.5, 7.5, 7.5});
    }

private:
    sketch::SketchSurface m_surface;
};

TEST_F(StretchSketchTest, GoldenPage)
{
    const report::Document document = linesSketch();
    sketchtest::expectGoldenImage(report::renderToImage(document, 0, 100), "report-lines");
}

TEST_F(StretchSketchTest, LabelsReadBackFromThePdf)
{
    const report::Document document = linesSketch();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path pdf = std::filesystem::path(folder.path().toStdString()) / "sketch.pdf";
    report::renderToPdf(document, pdf);

    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QString::fromStdString(pdf.string()), QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished());
    const std::string text = pdftotext.readAllStandardOutput().toStdString();
    // Level lines of 120 inches, upright ones of 70 inches and the two label lines; the sloping
    // labels come out of pdftotext in pieces.
    for (const char *label : {"10' 0\"", "5' 10\"", "Deck", "Porch"})
        EXPECT_NE(text.find(label), std::string::npos) << label << " in\n" << text;
}

} // namespace
