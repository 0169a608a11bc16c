/*
 * Exercises the page view inside a shown scroll box: clicks, refreshes, zoom, field lookup,
 * printing and release. show() picks a form instance and refreshes, which builds the drawing tree
 * in Root and the picture in FilePreview1; clickAt() then turns inches into pixels at the current
 * zoom and enters through PreviewMouseDown. A step for the edit dialog has to be queued in m_forms
 * before the click that opens it. The tests tell a rebuilt form from a mere redraw by whether Root
 * points to another tree, and look for unwanted writes by comparing the item file's bytes.
 */
#include "PrintFixture.h"

#include <testcases/TestCases.h>

#include "FormPreviewImage.h"

#include <formsprint/TFormProcessForm.h>

#include <engine/FormDrawing.h>

#include <PdfReadBack.h>

#include <language/Interpreter2.h>
#include <report/Report.h>
#include <text/Errors.h>

#include <QMenu>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

#include <cmath>

namespace formsprinttest {
namespace {

// Pixels of one page inch at 100 % zoom, so a page 8.5 inches wide takes 816.
constexpr double PixelsPerInch = 96.0;

class PageViewTest : public PrintFixture
{
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        m_scrollBox.resize(500, 400);
        // Shown, so that the viewport is laid out and the scroll bars have their ranges.
        m_scrollBox.show();
        m_view = formsprint::TFormProcessForm::CreateInScrollBox(nullptr, &m_scrollBox);
        // The database is named before any instance is chosen, because SetFormInstance looks the
        // id up and sets FormId to -1 when it is unknown.
        m_view->SetFormsDatabase(claimFolder());
    }
    void TearDown() override
    {
        // The view goes first, while the claim's tables and paths it was made with are still in
        // place.
        m_view.reset();
        PrintFixture::TearDown();
    }

    // Choosing the instance loads nothing yet; a form that cannot be built fails in RefreshForm.
    void show(std::int32_t formId)
    {
        m_view->SetFormInstance(formId);
        m_view->RefreshForm();
    }

    // A left click at a point of the page given in inches, at the view's zoom.
    void clickAt(double x, double y)
    {
        // At 50 % zoom an inch is 48 pixels, so a click at x = 2.0 lands on pixel 96.
        const double scale = m_view->GetZoom() / 100.0 * PixelsPerInch;
        m_view->PreviewMouseDown(
            Qt::LeftButton, static_cast<int>(std::lround(x * scale)), static_cast<int>(std::lround(y * scale)));
    }

    // Declared before the view, so it is destroyed after it and the view never outlives its scroll
    // box.
    QScrollArea m_scrollBox;
    std::unique_ptr<formsprint::TFormProcessForm> m_view;
};

// Positions are in inches, so the cases hold at whatever zoom the first refresh picks.
struct QuietClick
{
    const char *what;
    double x, y; // inches on the page
};

// Form 23: margins at (0.5, 0.5); Caption (static text) at 1.0..4.5 x 4.5..4.7, Rule (line) at
// y 5.5 from x 1.0 to 7.5; nothing at (6, 9).
const QuietClick quietClicks[] = {
    {"StaticText", 2.0, 4.6},
    {"Line", 3.0, 5.5},
    {"EmptySpace", 6.0, 9.0},
};

class QuietClickTest : public PageViewTest, public testcases::WithCase<QuietClick>
{
};

// No dialog step is queued, since none of these clicks should bring up an editor.
CASE_TEST(QuietClickTest, OpensNoEditorAndWritesNothing)
{
    show(EditorForm);
    const std::string before = fileBytes("FORMITEM.DB");
    clickAt(GetParam().x, GetParam().y);
    EXPECT_TRUE(m_forms->formsShown().empty());
    EXPECT_EQ(fileBytes("FORMITEM.DB"), before);
}

INSTANTIATE_CASES(Items, QuietClickTest, quietClicks,
    [](const testing::TestParamInfo<QuietClick> &click) { return std::string(click.param.what); });

TEST_F(PageViewTest, ACancelledEditRedrawsTheMarksWithoutARefresh)
{
    show(EditorForm);
    // Remembered only for its address: the same pointer afterwards means that the tree was not
    // rebuilt.
    const engine::TDrawPage *tree = m_view->Root.get();
    // The click runs the dialog to its end before it returns, so the answer must be waiting
    // beforehand.
    m_forms->queueStep([](QDialog &dialog) { dialog.reject(); });
    // Single: 1.0..4.5 x 1.0..1.5.
    clickAt(2.0, 1.2);
    EXPECT_EQ(m_forms->formsShown(), std::vector<std::string>{"FormFieldEditDlg"});
    EXPECT_EQ(m_view->Root.get(), tree);
    // The outline's top edge is drawn again on the page shown: blue pixels along y = 1.0 inch.
    const QImage page = m_view->FilePreview1->pixmap().toImage();
    const double scale = m_view->GetZoom() / 100.0 * PixelsPerInch;
    const int top = static_cast<int>(std::lround(1.0 * scale));
    int blue = 0;
    // The scan stays 0.1 inch inside the item's sides at 1.0 and 4.5, so the outline's vertical
    // edges cannot be taken for its top edge.
    for (int x = static_cast<int>(1.1 * scale); x < static_cast<int>(4.4 * scale); ++x)
        blue += page.pixelColor(x, top) == QColor(0, 0, 255) ? 1 : 0;
    EXPECT_GT(blue, 0);
}

TEST_F(PageViewTest, AnAcceptedChangeRefreshesTheForm)
{
    show(EditorForm);
    const engine::TDrawPage *tree = m_view->Root.get();
    m_forms->queueStep([](QDialog &dialog) {
        dialog.findChild<QTextEdit *>(QStringLiteral("DBMemo1"))->setPlainText(QStringLiteral("new words"));
        dialog.accept();
    });
    clickAt(2.0, 1.2);
    // An accepted change, unlike a cancelled one, goes through a full refresh and leaves a new
    // tree.
    EXPECT_NE(m_view->Root.get(), tree);
    // The editor ends the answer with the backslash alone, whereas the fill-in also adds a line
    // break.
    EXPECT_EQ(item(EditorForm, 2303).Text, "new words\\");
}

TEST_F(PageViewTest, AClickDuringARefreshIsIgnored)
{
    show(EditorForm);
    // Set by hand to imitate a click that arrives in the middle of a refresh. The point is the one
    // that opens the editor in the tests above, so only the flag can account for the silence.
    m_view->Refreshing = true;
    clickAt(2.0, 1.2);
    m_view->Refreshing = false;
    EXPECT_TRUE(m_forms->formsShown().empty());
}

TEST_F(PageViewTest, TheFirstRefreshShowsThePageWidthALaterOneKeepsZoomAndScroll)
{
    show(EditorForm);
    // The zoom that makes 8.5 inches fill the viewport: a viewport 408 pixels wide would give 50
    // %.
    const double pageWidth = 100.0 * m_scrollBox.viewport()->width() / (8.5 * PixelsPerInch);
    EXPECT_DOUBLE_EQ(m_view->GetZoom(), pageWidth);
    // This flag belongs to the namespace and not to one view.
    EXPECT_FALSE(formsprint::FirstRefresh);

    // The zoom is set before the scroll bars, since a scroll bar clamps its value to its range and
    // the enlarged page provides the room for 300 and 40.
    m_view->SetZoom(150);
    m_scrollBox.verticalScrollBar()->setValue(300);
    m_scrollBox.horizontalScrollBar()->setValue(40);
    m_view->RefreshForm();
    EXPECT_DOUBLE_EQ(m_view->GetZoom(), 150);
    EXPECT_EQ(m_scrollBox.verticalScrollBar()->value(), 300);
    EXPECT_EQ(m_scrollBox.horizontalScrollBar()->value(), 40);
    // 8.5 x 11 inches at 150 % on 96 pixels an inch.
    EXPECT_EQ(m_view->FilePreview1->pixmap().size(), QSize(1224, 1584));
}

TEST_F(PageViewTest, TheZoomMenuOffersItsSevenChoices)
{
    QStringList captions;
    for (const QAction *action : m_view->FormViewPopupMenu->actions())
        captions << action->text();
    EXPECT_EQ(captions,
        (QStringList{QStringLiteral("Full Page"), QStringLiteral("Page Width"), QStringLiteral("200 %"),
            QStringLiteral("150 %"), QStringLiteral("100 %"), QStringLiteral("75 %"), QStringLiteral("50 %")}));
    show(EditorForm);
    // The indices follow the caption list above: 4 is 100 % and 0 is Full Page.
    m_view->FormViewPopupMenu->actions().at(4)->trigger();
    EXPECT_DOUBLE_EQ(m_view->GetZoom(), 100);
    m_view->FormViewPopupMenu->actions().at(0)->trigger();
    // The whole page in 500 x 400 less the frame: the height decides.
    const QSize viewport = m_scrollBox.viewport()->size();
    // Before the frame is taken off, 400 of 1056 pixels is about 38 % and 500 of 816 about 61 %;
    // the smaller one shows the whole page.
    EXPECT_DOUBLE_EQ(m_view->GetZoom(), 100.0 * viewport.height() / (11 * PixelsPerInch));
}

// A name that matches no field gives nullopt, which is not an error; a match of the wrong kind
// throws, as the next test shows.
TEST_F(PageViewTest, AFieldNameResolvesToItsTemplatesResult)
{
    show(EditorForm);
    EXPECT_EQ(m_view->FormFieldValue("Single"), "first words");
    // Exact case.
    EXPECT_EQ(m_view->FormFieldValue("single"), std::nullopt);
}

TEST_F(PageViewTest, AFieldNameOfAnotherKindOfItemIsADatabaseErrorNamingIt)
{
    show(EditorForm);
    // Caught by hand because the message is checked along with the type.
    try {
        (void)m_view->FormFieldValue("Caption");
        FAIL() << "no error";
    } catch (const platform::DatabaseError &error) {
        EXPECT_NE(std::string(error.what()).find("Caption"), std::string::npos);
    }
}

TEST_F(PageViewTest, AFormThatDoesNotLoadResetsTheRefreshAndPassesTheError)
{
    m_view->SetFormInstance(22);
    EXPECT_THROW(m_view->RefreshForm(), platform::DamagedInputError);
    // Left set, the flag would make the view ignore every later click.
    EXPECT_FALSE(m_view->Refreshing);
}

TEST_F(PageViewTest, TheMemoryStreamPrintsOnAPrinter)
{
    // The refresh has to come first, since printing uses the drawing it produced.
    show(EditorForm);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const fs::path pdf = folder() / "printed.pdf";
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    m_view->FilePrinter1Print(printer);
    EXPECT_EQ(readback::pdfPageCount(pdf), 1);
    const std::string text = readback::pageText(pdf, 1);
    for (const char *expected : {"Caption", "first words", "$1,500.00"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
}

TEST_F(PageViewTest, TheReportSystemsRunPrintsTheTreeAndGivesTheReportBack)
{
    show(EditorForm);
    const report::Document document = report::generateReport(m_view->DBReportSystem1.events);
    // Both pointers are meant for the length of the run only, since the canvas they refer to
    // belongs to generateReport.
    EXPECT_EQ(m_view->ActiveReport, nullptr);
    EXPECT_EQ(engine::CurrentFormReport(), nullptr);
    const fs::path pdf = folder() / "system.pdf";
    report::renderToPdf(document, pdf);
    EXPECT_NE(readback::pageText(pdf, 1).find("first words"), std::string::npos);
    EXPECT_EQ(m_view->DBReportSystem1.statusTitle, "Report Status");
}

TEST_F(PageViewTest, AnUnknownFormIdIsMinusOne)
{
    m_view->SetFormInstance(999);
    EXPECT_EQ(m_view->FormId, -1);
}

TEST_F(PageViewTest, TheViewHoldsTheSharedInterpreterUntilItIsFreed)
{
    EXPECT_TRUE(language::hasInterpreter2());
    // Freed early to observe the effect; the second reset in TearDown then finds an empty pointer
    // and does nothing.
    m_view.reset();
    EXPECT_FALSE(language::hasInterpreter2());
    // The view must also take its widget out of the scroll box, which lives on.
    EXPECT_EQ(m_scrollBox.widget(), nullptr);
}

} // namespace
} // namespace formsprinttest
