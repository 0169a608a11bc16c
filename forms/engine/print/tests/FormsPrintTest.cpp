/*
 * Takes the forms print form from its factory entry to a finished document and checks the page by
 * the text of a rendered PDF, by its drawing operations or against a golden image. makeForm()
 * creates the form for one stored instance, and print() opens its tables, generates the report
 * through three events and closes the tables again. The fill-in runs inside OpenTables, so stored
 * answers change, or an error comes out, before anything is drawn. Message boxes are collected by
 * the fixture and read with boxTexts().
 */
#include "PrintFixture.h"

#include "TForm_FormsPrint.h"

#include <GoldenPage.h>
#include <PdfReadBack.h>

#include <formsprint/FormsPrintKinds.h>

#include <language/Interpreter2.h>
#include <report/PageOperations.h>
#include <report/Report.h>
#include <text/Errors.h>

namespace formsprinttest {
namespace {

// Instance ids in the fixture claim: 20 is filled in when it is printed, 21 prints its stored
// answers, and 22 cannot be built because it lacks a page definition record.
constexpr std::int32_t FinalReport = 20;
constexpr std::int32_t LockedForm = 21;
constexpr std::int32_t FormWithoutRows = 22;

class FormsPrintTest : public PrintFixture
{
protected:
    std::unique_ptr<printing::TForm_PLVPrint> makeForm(std::int32_t formId) const
    {
        printing::TPrintFormFactory factory;
        // The kinds are registered before the factory is asked, because the entry names its form
        // only by kind and instance id.
        formsprint::RegisterFormsPrintKinds(factory);
        const printing::TSourceIdent entry{formsprint::FormsPrintKind, formId};
        return factory.CreatePrintForm(&entry);
    }

    // The form's part of a report run, as the print driver drives it.
    report::Document print(printing::TForm_PLVPrint &form)
    {
        form.PageNumber = 1;
        form.OpenTables();
        report::ReportEvents events;
        // The three handlers refer to the form and are used only within this call, while it is
        // alive.
        events.print = [&](report::Canvas &report) { form.PrintBody(report); };
        events.pageHeader = [&](report::Canvas &report) { form.PrintPageHeader(report); };
        events.pageFooter = [&](report::Canvas &report) { form.PrintPageFooter(report); };
        report::Document document = report::generateReport(events);
        // The tables are closed before the caller renders the document, so by now the document
        // must hold everything it draws.
        form.CloseTables();
        return document;
    }

    // Every call writes the same file in the test's folder, and only page 1 is read back.
    std::string pdfText(const report::Document &document) const
    {
        const fs::path pdf = folder() / "form.pdf";
        report::renderToPdf(document, pdf);
        return readback::pageText(pdf, 1);
    }

    // Texts of all boxes recorded since SetUp, in the order they were shown.
    std::vector<std::string> boxTexts() const
    {
        std::vector<std::string> texts;
        for (const dialogs::Message &message : m_messages->messages())
            texts.push_back(message.text);
        return texts;
    }
};

TEST_F(FormsPrintTest, KindFiveIsTheFormsPrintFormOnTheEntrysInstance)
{
    const auto form = makeForm(FinalReport);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->SourceID, FinalReport);
    EXPECT_EQ(form->PrintKind, 5);
    EXPECT_EQ(form->objectName(), QStringLiteral("Form_FormsPrint"));
    EXPECT_EQ(form->findChild<QWidget *>(QStringLiteral("ScrollBox1"))->toolTip(),
        QStringLiteral("Click in blue box to edit form field."));
}

TEST_F(FormsPrintTest, TheFilledFormPrintsTheClaimsFigures)
{
    const auto form = makeForm(FinalReport);
    const std::string text = pdfText(print(*form));
    for (const char *expected : {"FINAL REPORT", "John Q. Smith", "$200,000.00", "$250.00",
             // CURRENCY of the two fields above, answered through the page view's field values.
             "$200,250.00",
             // The middle answer was typed by hand and is kept; the other two are refilled.
             "P-100 / Hand Typed / FL-2024-0315", "Smith/Jones Bank ; Second Savings", "Y-1234"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
    EXPECT_EQ(text.find("old policy"), std::string::npos);
    // The form still exists here, so the interpreter must have been given up by the end of
    // print(), not by the form's destructor.
    EXPECT_FALSE(language::hasInterpreter2());
}

TEST_F(FormsPrintTest, TheFilledFormMatchesItsGoldenPage)
{
    // The user's signature: a black line across a white box, stretched over the image item.
    storeSignature();
    const auto form = makeForm(FinalReport);
    golden::expectGoldenPage(
        print(*form), fs::path(TEST_SOURCE_DIR) / "golden" / "final-report.png");
}

TEST_F(FormsPrintTest, ALockedFormPrintsItsStoredAnswersAndWritesNothing)
{
    // The whole file is compared, so a change outside the form's own rows would show as well.
    const std::string before = fileBytes("FORMITEM.DB");
    const auto form = makeForm(LockedForm);
    const std::string text = pdfText(print(*form));
    EXPECT_NE(text.find("Locked Answer"), std::string::npos) << text;
    EXPECT_EQ(fileBytes("FORMITEM.DB"), before);
}

TEST_F(FormsPrintTest, AFormWithoutRowsPrintsNothingAndSaysWhy)
{
    const auto form = makeForm(FormWithoutRows);
    const report::Document document = print(*form);
    // The cast relies on the factory giving a TForm_FormsPrint for this kind.
    EXPECT_TRUE(static_cast<formsprint::TForm_FormsPrint &>(*form).BuildFailed);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"First record must be page definition."});
    // A failed build still yields one page, only without text on it. The check is fatal because
    // the loop reads page 0.
    ASSERT_EQ(document.pageCount(), 1);
    for (const report::PageOperation &operation : report::pageOperations(document, 0))
        EXPECT_NE(operation.kind, report::PageOperation::Kind::Text);
}

TEST_F(FormsPrintTest, AFillInThatFailsLeavesNothingOpen)
{
    // The adjuster's licence comes from the phone book, which this claim folder has lost.
    for (const char *name : {"LOCALPB.DB", "LOCALPB.PX", "LOCALPB.MB"})
        fs::remove(claimFolder() / name);
    const auto made = makeForm(FinalReport);
    auto &form = static_cast<formsprint::TForm_FormsPrint &>(*made);
    // Called directly instead of through print(), so that the state between the throw and
    // CloseTables can be examined.
    EXPECT_THROW(form.OpenTables(), platform::Error);
    // The instance's FORM.DB row is in edit around the fill-in.
    EXPECT_TRUE(form.FormTable.isEditing());
    // A failed OpenTables does not clean up after itself: the caller still has to call
    // CloseTables, which must cope with the row in edit, close both tables and release the view
    // and the interpreter.
    form.CloseTables();
    EXPECT_FALSE(form.FormTable.isActive());
    EXPECT_FALSE(form.FieldItemTable.isActive());
    EXPECT_EQ(form.FormProcessForm, nullptr);
    EXPECT_FALSE(language::hasInterpreter2());
}

} // namespace
} // namespace formsprinttest
