/*
 * Prints item trees through the report engine and checks the recorded page operations: texts,
 * lines, pens and images with their positions. A tree comes from a loaded form or is a bare page
 * with one item, and printTree runs it inside a report and returns the document, from which
 * operationsOf picks one kind of operation. The engine draws on a canvas set globally with
 * SetFormReport, so it has to be set before Print and is cleared after the run. The last test
 * compares a whole form with a stored image and reads the text back from a PDF.
 */
#include "FormsFixture.h"

#include <testcases/TestCases.h>

#include <GoldenPage.h>
#include <PdfReadBack.h>

#include <engine/FormDrawing.h>

#include <report/Canvas.h>
#include <report/PageOperations.h>
#include <report/Report.h>

#include <cmath>

namespace formstest {
namespace {

using report::PageOperation;

// Prints the tree on the form report inside a report run; `before` runs first on the canvas.
report::Document printTree(engine::TDrawRect &root, const std::function<void(report::Canvas &)> &before = {},
    const std::function<void(report::Canvas &)> &after = {})
{
    // The callback captures locals by reference, which works because generateReport calls it
    // before this function returns. Changes made by the before callback apply to the whole tree;
    // the after callback sees the canvas as printing left it.
    report::ReportEvents events;
    events.print = [&](report::Canvas &canvas) {
        engine::SetFormReport(&canvas);
        // An empty std::function tests as false; calling one would throw std::bad_function_call.
        if (before)
            before(canvas);
        root.Print();
        if (after)
            after(canvas);
    };
    report::Document document = report::generateReport(events);
    // The canvas belongs to the finished run, so the global pointer must not outlive it.
    engine::SetFormReport(nullptr);
    return document;
}

// Looks at the first page, index 0, and keeps the order in which the operations were drawn;
// callers rely on that order when they index the result.
std::vector<PageOperation> operationsOf(const report::Document &document, PageOperation::Kind kind)
{
    std::vector<PageOperation> found;
    for (const PageOperation &operation : report::pageOperations(document, 0)) {
        if (operation.kind == kind)
            found.push_back(operation);
    }
    return found;
}

// A page holding one item at the given box.
template <typename Item> Item &placeOnPage(engine::TDrawPage &page, float x1, float y1, float x2, float y2)
{
    // A page made by hand has no size from a table, so it gets 8.5 x 11 here. Its origin is (0,
    // 0), so the item's box is also its position on the page.
    page.SetX2Direct(8.5f);
    page.SetY2Direct(11);
    // The page owns the item, so the returned reference is valid for as long as the page is. The
    // static cast is correct because the object added is the Item made on this line.
    auto &item = static_cast<Item &>(page.Children.AddItem(std::make_unique<Item>()));
    item.SetX1Direct(x1);
    item.SetY1Direct(y1);
    item.SetX2Direct(x2);
    item.SetY2Direct(y2);
    item.FontName = "Arial";
    item.FontSize = 10;
    return item;
}

using PrintTest = FormsFixture;

TEST_F(PrintTest, MarginsComeFromTheMarginsItem)
{
    const auto root = loadForm(10);
    double left = 0, top = 0, right = 0, bottom = 0;
    // The margins are read after printing, since it is the margins item that sets them on the
    // canvas during Print.
    const report::Document document = printTree(*root, {}, [&](report::Canvas &canvas) {
        left = canvas.marginLeft();
        top = canvas.marginTop();
        right = canvas.marginRight();
        bottom = canvas.marginBottom();
    });
    // (0.5, 0.75)-(8.0, 10.25) on 8.5 x 11.
    EXPECT_DOUBLE_EQ(left, 0.5);
    EXPECT_DOUBLE_EQ(top, 0.75);
    // Right and bottom are distances from the page edge, not coordinates: 8.5 - 8.0 = 0.5 and 11 -
    // 10.25 = 0.75.
    EXPECT_DOUBLE_EQ(right, 0.5);
    EXPECT_DOUBLE_EQ(bottom, 0.75);
    EXPECT_EQ(document.pageCount(), 1);
}

TEST_F(PrintTest, LinesDrawBlackInTheirStyles)
{
    const auto root = loadForm(10);
    const report::Document document = printTree(*root);
    // Pens and lines are gathered in one pass because the check that a pen precedes each line
    // depends on their order.
    std::vector<PageOperation> pens;
    std::vector<QLineF> lines;
    for (const PageOperation &operation : report::pageOperations(document, 0)) {
        if (operation.kind == PageOperation::Kind::Pen)
            pens.push_back(operation);
        if (operation.kind == PageOperation::Kind::Line) {
            lines.push_back(operation.line);
            // The pen each line was drawn with.
            ASSERT_FALSE(pens.empty());
        }
    }
    ASSERT_EQ(lines.size(), 8u);
    // Line k at y = 0.75 + 2.5 + 0.15 k from x 0.75 to 3.75; the diagonal from (4.5, 3.25) to (7.5, 4.15).
    for (std::size_t k = 0; k < 7; ++k) {
        // The line's own x of 0.25 plus the margin's 0.5 gives 0.75. The tolerance allows for
        // boxes set as float; for k = 6 the expected y is 3.25 + 0.9 = 4.15.
        EXPECT_NEAR(lines[k].x1(), 0.75, 1e-4) << k;
        EXPECT_NEAR(lines[k].x2(), 3.75, 1e-4) << k;
        EXPECT_NEAR(lines[k].y1(), 3.25 + 0.15 * static_cast<double>(k), 1e-4) << k;
    }
    EXPECT_NEAR(lines[7].x1(), 4.5, 1e-4);
    EXPECT_NEAR(lines[7].y1(), 3.25, 1e-4);
    EXPECT_NEAR(lines[7].x2(), 7.5, 1e-4);
    EXPECT_NEAR(lines[7].y2(), 4.15, 1e-4);

    // Styles 0 to 6: solid (2 hundredths of an inch: 1.92 dots), then one dot wide.
    const std::vector<PageOperation> linePens(pens.end() - 7 - 1, pens.end() - 1);
    // The slice above drops the last pen, which is the diagonal's, and keeps the seven before it,
    // one for each horizontal line. Styles 1 to 4 are custom dash patterns, 5 draws nothing and 6
    // is solid again.
    const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::CustomDashLine, Qt::CustomDashLine, Qt::CustomDashLine,
        Qt::CustomDashLine, Qt::NoPen, Qt::SolidLine};
    ASSERT_EQ(linePens.size(), 7u);
    for (std::size_t k = 0; k < 7; ++k) {
        EXPECT_EQ(linePens[k].penStyle, styles[k]) << k;
        // With no pen, colour and width have no effect, so they are not compared. For style 0 the
        // width is 0.02 inch x 96 dots = 1.92.
        if (styles[k] != Qt::NoPen) {
            EXPECT_EQ(linePens[k].color, QColor(Qt::black)) << k;
            EXPECT_NEAR(linePens[k].penWidth, k == 0 ? 1.92 : 1.0, 1e-9) << k;
        }
    }
}

TEST_F(PrintTest, NothingPrintsOutsideTheReportRun)
{
    const auto root = loadForm(10);
    report::ReportEvents events;
    // A canvas is set here, so it is not a missing canvas that keeps the page empty: Print itself
    // must do nothing in this phase of the report.
    events.beforeRun = [&](report::Canvas &canvas) {
        engine::SetFormReport(&canvas);
        root->Print();
    };
    const report::Document document = report::generateReport(events);
    engine::SetFormReport(nullptr);
    EXPECT_TRUE(operationsOf(document, PageOperation::Kind::Text).empty());
    EXPECT_TRUE(operationsOf(document, PageOperation::Kind::Line).empty());
    EXPECT_TRUE(operationsOf(document, PageOperation::Kind::Image).empty());
}

struct HeightCase
{
    // In inches. Divided by the line height of 0.17, the cases give 0.94, 2.06 and 3.06: the
    // fraction is dropped, but a box lower than one line still prints one.
    double height;
    int lines;
};

// Against a fixed line height of 0.17 inch.
const HeightCase heightCases[] = {{0.16, 1}, {0.35, 2}, {0.52, 3}};

class DynamicTextHeightTest : public FormsFixture, public testcases::WithCase<HeightCase>
{
};

CASE_TEST(DynamicTextHeightTest, PrintsTheWholeLinesOfItsHeight)
{
    engine::TDrawPage page;
    // 0.4 inch holds one of these words a line: the answer would take six.
    auto &text = placeOnPage<engine::TDynamicText>(page, 1, 1, 1.4f, 1 + static_cast<float>(GetParam().height));
    // The prompt must hold an input call, because the words come in as the answer to it.
    text.Prompt.setText("GET('Words')");
    text.Text.setText("alpha bravo delta gamma kappa sigma\\\r\n");
    const report::Document document = printTree(page, [](report::Canvas &canvas) { canvas.setLineHeight(0.17); });
    const std::vector<PageOperation> printed = operationsOf(document, PageOperation::Kind::Text);
    // The answer has six words at one a line, so a count below six shows that the box height cut
    // it off.
    ASSERT_EQ(printed.size(), static_cast<std::size_t>(GetParam().lines));
    EXPECT_EQ(printed[0].text, "alpha");
}

INSTANTIATE_CASES(Heights, DynamicTextHeightTest, heightCases);

TEST_F(PrintTest, DynamicTextPrintsTheTemplateAgainstItsAnswers)
{
    engine::TDrawPage page;
    auto &text = placeOnPage<engine::TDynamicText>(page, 1, 1, 4, 1.2f);
    // Mixes the three sources of text: an answer taken from Text, a literal, and a field name
    // whose value comes from the callback below.
    text.Prompt.setText("GET('Name') & ' of ' & TOWN");
    text.Text.setText("Ann Lee\\\r\n");
    // Returning nullopt means the name is unknown; TOWN is the one name answered here.
    language::Interpreter2().SetFieldValueCallback({[](const std::string &name) -> std::optional<std::string> {
        return name == "TOWN" ? std::optional<std::string>("Dover") : std::nullopt;
    }});
    const std::vector<PageOperation> printed = operationsOf(printTree(page), PageOperation::Kind::Text);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].text, "Ann Lee of Dover");
    EXPECT_NEAR(printed[0].baseline.x(), 1.0, 1e-9);

    // Without answers the GET part prints as nothing, while the literal and the field value stay,
    // so the line begins with the literal's space.
    engine::PrintFieldAnswers = false;
    const std::vector<PageOperation> blank = operationsOf(printTree(page), PageOperation::Kind::Text);
    // Restored before the ASSERT, which returns on failure and would otherwise leave the global
    // switched off for later tests.
    engine::PrintFieldAnswers = true;
    ASSERT_EQ(blank.size(), 1u);
    EXPECT_EQ(blank[0].text, " of Dover");

    text.Invisible = true;
    EXPECT_TRUE(operationsOf(printTree(page), PageOperation::Kind::Text).empty());
}

// For one angle, the x at which the text starts and which edge of the line touches which edge of
// the box.
struct BandCase
{
    int angle;
    double startX; // PrintStart; the text is left-justified
    // 1.0 is the box's left edge and 3.0 its right. LineTopAtBoxBottom puts the line wholly below
    // the box's lower edge, LineBottomAtBoxBottom just above it.
    enum Side { LineTopAtBoxTop, LineTopAtBoxBottom, LineBottomAtBoxBottom } side;
};

// The box: (1, 2)-(3, 2.5) on the page.
const BandCase bandCases[] = {
    {0, 1.0, BandCase::LineTopAtBoxTop},
    {45, 3.0, BandCase::LineBottomAtBoxBottom},
    {90, 3.0, BandCase::LineBottomAtBoxBottom},
    {135, 3.0, BandCase::LineTopAtBoxBottom},
    {180, 1.0, BandCase::LineTopAtBoxTop},
    {270, 1.0, BandCase::LineTopAtBoxTop},
    {359, 1.0, BandCase::LineTopAtBoxTop},
};

class AngleBandTest : public FormsFixture, public testcases::WithCase<BandCase>
{
};

CASE_TEST(AngleBandTest, StartsAtItsCornerWithItsLineOnItsSide)
{
    engine::TDrawPage page;
    auto &text = placeOnPage<engine::TStaticFormText>(page, 1, 2, 3, 2.5f);
    text.Angle = GetParam().angle;
    text.Justify = 1;
    text.Text.setText("Band");
    double ascent = 0, lineHeight = 0;
    // Font measures are taken after printing, when the item's own font has been set on the canvas;
    // before that they would describe another font.
    const report::Document document = printTree(page, {}, [&](report::Canvas &canvas) {
        ascent = canvas.fontAscent();
        lineHeight = canvas.lineHeight();
    });
    const std::vector<PageOperation> printed = operationsOf(document, PageOperation::Kind::Text);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_NEAR(printed[0].baseline.x(), GetParam().startX, 1e-6);
    // A text operation records its baseline, so the top of the line is the baseline less the
    // ascent, and its bottom is that top plus the line height. At 90 degrees the bottom must be
    // 2.5, the box's lower edge.
    const double lineTop = printed[0].baseline.y() - ascent;
    switch (GetParam().side) {
    case BandCase::LineTopAtBoxTop:
        EXPECT_NEAR(lineTop, 2.0, 1e-6);
        break;
    case BandCase::LineTopAtBoxBottom:
        EXPECT_NEAR(lineTop, 2.5, 1e-6);
        break;
    case BandCase::LineBottomAtBoxBottom:
        EXPECT_NEAR(lineTop + lineHeight, 2.5, 1e-6);
        break;
    }
    EXPECT_DOUBLE_EQ(printed[0].rotation, GetParam().angle);
}

INSTANTIATE_CASES(Angles, AngleBandTest, bandCases,
    [](const testing::TestParamInfo<BandCase> &row) { return "Angle" + std::to_string(row.param.angle); });

TEST_F(PrintTest, TurnedTextRunsAlongTheDiagonal)
{
    // 1.5 x 2 box: the diagonal is 2.5, so a 45-degree line may take 2.5 inches, far more than the width.
    engine::TDrawPage page;
    auto &text = placeOnPage<engine::TStaticFormText>(page, 1, 2, 2.5f, 4);
    text.Angle = 45;
    text.Text.setText("one two three four five six seven eight");
    // A right-justified line ends at PrintEnd, so its start tells its length: one of the full 2.5
    // inches would start at 2.5 and a shorter one further right. With the box width as the limit,
    // PrintEnd would be 4.
    text.Justify = 2;
    const std::vector<PageOperation> printed = operationsOf(printTree(page), PageOperation::Kind::Text);
    ASSERT_GE(printed.size(), 1u);
    // Right-justified against PrintEnd = 2.5 + 2.5: the first line ends at x 5.
    EXPECT_GT(printed[0].baseline.x(), 2.5);
}

TEST_F(PrintTest, ImagesPrintStretchedIntoTheirBoxes)
{
    const auto root = loadForm(10);
    const std::vector<PageOperation> images = operationsOf(printTree(*root), PageOperation::Kind::Image);
    // The order is that of the tree: Logo is item 140 and Photo 141. Margins are added to the
    // boxes, so Logo's left is 0.5 + 5.5 = 6.0 and its top 0.75 + 4.6 = 5.35.
    ASSERT_EQ(images.size(), 2u);
    // Logo at (6.0, 5.35)-(7.0, 5.85), Photo at (7.1, 5.35)-(7.9, 5.75).
    EXPECT_NEAR(images[0].rect.left(), 6.0, 1e-4);
    EXPECT_NEAR(images[0].rect.top(), 5.35, 1e-4);
    EXPECT_NEAR(images[0].rect.width(), 1.0, 1e-4);
    EXPECT_NEAR(images[0].rect.height(), 0.5, 1e-4);
    EXPECT_NEAR(images[1].rect.left(), 7.1, 1e-4);
    EXPECT_NEAR(images[1].rect.bottom(), 5.75, 1e-4);
}

TEST_F(PrintTest, FormTenOnItsGoldenPage)
{
    const auto root = loadForm(10);
    // The values are plain numbers in text form; the currency signs, separators and decimals
    // expected in the PDF are added by the form's templates.
    language::Interpreter2().SetFieldValueCallback({[](const std::string &name) -> std::optional<std::string> {
        if (name == "ClaimNumber")
            return "F-1001";
        if (name == "BuildingClaim")
            return "12500";
        if (name == "ContentsClaim")
            return "2500.50";
        return std::nullopt;
    }});
    const report::Document document = printTree(*root);
    golden::expectGoldenPage(document, fs::path(TEST_SOURCE_DIR) / "golden" / "form10.png");

    QTemporaryDir output;
    const fs::path pdf = fs::path(output.path().toStdString()) / "form10.pdf";
    report::renderToPdf(document, pdf);
    // PDF pages are counted from 1 here, unlike the page index 0 used for the recorded operations.
    const std::string text = readback::layoutText(pdf, 1);
    // The list covers stored answers, field values, labels and a calculated amount: 12500 +
    // 2500.50 prints as $15,000.50.
    for (const char *expected : {"John Smith", "F-1001", "Insured", "$12,500.00", "$2,500.50", "$15,000.50",
             "Water entered through the rear door", "Centred at 0"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
    EXPECT_EQ(text.find("Never printed"), std::string::npos);
}

} // namespace
} // namespace formstest
