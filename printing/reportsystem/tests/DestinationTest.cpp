// Where a report goes when the user chooses it in the setup dialog: the printer, a PDF file, a
// report file in each format, the preview; and what the choice leaves in PrtDeflts.ini. Every run
// appends a Queue.db row and cancels it, so the queue stays empty.
#include "ReportSystemFixture.h"

#include <testcases/TestCases.h>

#include "printing/TMTSetupForm.h"

#include <files/Paths.h>

#include <files/IniFile.h>
#include <report/DocumentFile.h>

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <fstream>

#include <gtest/gtest.h>

namespace reportsystemtest {
namespace {

using printing::TMTSetupForm;

// Writes the first page as an image: a further format the dialog lists after its own two.
const printing::ReportRenderer pageImageRenderer{
    "Page Image (PNG)", "*.png", true, [](const report::Document &document, const fs::path &file) {
        // The 30.0 fixes the size the PageImage case expects: 8.5 x 30 = 255 by 11 x 30 = 330
        // pixels.
        report::renderToImage(document, 0, 30.0).save(QString::fromStdString(file.string()), "PNG");
    }};

// Tells the test how to read the produced file back, not what the user picked: native output
// chosen as a file is read as PrinterPdf although its stored code is 4.
enum class Output { PrinterPdf, Pdf, ReportFile, PageImage };

struct DestinationCase
{
    const char *name;
    // Sets the dialog's controls and does not press OK itself.
    std::function<void(TMTSetupForm &, const std::string &outputFolder)> choose;
    const char *producedFile; // in the output folder
    Output output;
    // 1 is the printer, 3 the PDF and 4 a file; the preview test below expects 2.
    int storedOutput; // PrintDefault_Output
    bool storesFolder; // PrintDefault_PDFFile or PrintDefault_OutFile holds the output folder
};

const DestinationCase destinationCases[] = {
    {"Printer", [](TMTSetupForm &form, const std::string &) { form.PrinterRB->setChecked(true); }, "printer-job.pdf",
        Output::PrinterPdf, 1, false},
    {"PdfWithoutExtensionGetsPdf",
        [](TMTSetupForm &form, const std::string &folder) {
            form.RB_PDF->setChecked(true);
            // No extension typed: "claim letter" has to come out as "claim letter.PDF", with the
            // space kept.
            form.Edit_PDF->setText(QString::fromStdString(folder + "/claim letter"));
        },
        "claim letter.PDF", Output::Pdf, 3, true},
    {"PdfExtensionIsChanged",
        [](TMTSetupForm &form, const std::string &folder) {
            form.RB_PDF->setChecked(true);
            // Two rules in one name: the outer blanks are dropped, and only the last extension is
            // replaced, so claim.v2.txt gives claim.v2.PDF and not claim.PDF.
            form.Edit_PDF->setText(QString::fromStdString("  " + folder + "/claim.v2.txt  "));
        },
        "claim.v2.PDF", Output::Pdf, 3, true},
    {"ReportFileGetsQxp",
        [](TMTSetupForm &form, const std::string &folder) {
            form.RadioButton1->setChecked(true);
            form.editFileName->setText(QString::fromStdString(folder + "/saved.txt"));
            // Index 0 is the report file format. Its extension replaces the typed one: saved.txt
            // gives saved.QXP.
            form.cboxFormat->setCurrentIndex(0);
        },
        "saved.QXP", Output::ReportFile, 4, true},
    {"NativeOutputWithoutDotGetsPrn",
        [](TMTSetupForm &form, const std::string &folder) {
            form.RadioButton1->setChecked(true);
            form.editFileName->setText(QString::fromStdString(folder + "/native"));
            // Index 1 is the native output. A name without a dot gets .PRN, but the content is
            // still read back as a PDF.
            form.cboxFormat->setCurrentIndex(1);
        },
        "native.PRN", Output::PrinterPdf, 4, true},
    {"NativeOutputWithADotKeepsItsName",
        [](TMTSetupForm &form, const std::string &folder) {
            form.RadioButton1->setChecked(true);
            // A name that already has a dot stays as typed, where the PDF and report file choices
            // would replace its extension.
            form.editFileName->setText(QString::fromStdString(folder + "/native.out"));
            form.cboxFormat->setCurrentIndex(1);
        },
        "native.out", Output::PrinterPdf, 4, true},
    {"FurtherFormatRendersIntoTheName",
        [](TMTSetupForm &form, const std::string &folder) {
            form.RadioButton1->setChecked(true);
            form.editFileName->setText(QString::fromStdString(folder + "/first-page.png"));
            // Index 2 is the renderer registered in SetUp, so this choice depends on that call.
            // The typed name is used unchanged.
            form.cboxFormat->setCurrentIndex(2);
        },
        "first-page.png", Output::PageImage, 4, true},
};

// Renderers are registered through free functions and not through the fixture, so what SetUp adds
// has to be taken back in TearDown or it could reach later tests.
class DestinationTest : public ReportSystemFixture, public testcases::WithCase<DestinationCase>
{
protected:
    void SetUp() override
    {
        ReportSystemFixture::SetUp();
        printing::RegisterRenderer(pageImageRenderer);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, while the base fixture is still up.
        printing::UnregisterRenderer(pageImageRenderer);
        ReportSystemFixture::TearDown();
    }
};

CASE_TEST(DestinationTest, TheReportLandsWhereTheUserChoseAndTheChoiceIsRemembered)
{
    const DestinationCase &row = GetParam();
    const std::string folder = files::fromPath(outputFolder());
    // Queued before the run, because the dialog opens and closes inside ExecuteForUser. Capturing
    // by reference works since row and folder outlive that call.
    chooseInSetup([&row, &folder](TMTSetupForm &form) { row.choose(form, folder); });

    m_system.ExecuteForUser("ADJUSTER", 7);

    EXPECT_EQ(m_forms.formsShown(), std::vector<std::string>{"MTSetupForm"});
    EXPECT_EQ(m_system.ReportUserName, "ADJUSTER");
    EXPECT_EQ(m_system.ReportUserID, 7);
    // The whole folder listing is compared, so a stray second file or a wrong extension fails just
    // as a missing file does.
    EXPECT_EQ(fileNames(outputFolder()), std::vector<std::string>{row.producedFile});
    const fs::path produced = outputFolder() / row.producedFile;
    switch (row.output) {
    case Output::PrinterPdf:
    case Output::Pdf: {
        // Both page texts are looked for: the first alone would not show that the second page was
        // written.
        const std::string text = pdfText(produced);
        EXPECT_NE(text.find(FirstPageText), std::string::npos) << text;
        EXPECT_NE(text.find(SecondPageText), std::string::npos) << text;
        break;
    }
    case Output::ReportFile:
        EXPECT_EQ(report::loadDocumentFile(produced).pageCount(), 2);
        break;
    case Output::PageImage:
        // Letter at 30 dpi: 8.5 x 11 inches.
        EXPECT_EQ(QImage(QString::fromStdString(produced.string())).size(), QSize(255, 330));
        break;
    }
    EXPECT_EQ(queueRows(), 0u);
    EXPECT_FALSE(m_system.QueueChosen);
    EXPECT_EQ(reportTempFiles(), std::vector<std::string>{});

    // Read only after the run, which writes the file. The section carries the user name given to
    // ExecuteForUser.
    const files::IniFile defaults(printDefaults());
    EXPECT_EQ(defaults.ReadInteger("ADJUSTER", "PrintDefault_Output", 0), row.storedOutput);
    // Code 3 keeps its folder under PrintDefault_PDFFile; the codes 1 and 4 are looked up under
    // PrintDefault_OutFile. For the printer that key may be absent or empty, as both read as an
    // empty string.
    const std::string storedFolder = row.storedOutput == 3
        ? defaults.ReadString("ADJUSTER", "PrintDefault_PDFFile", "")
        : defaults.ReadString("ADJUSTER", "PrintDefault_OutFile", "");
    EXPECT_EQ(storedFolder, row.storesFolder ? folder + "/" : "");
}

// The row's name becomes part of the test's name, so GoogleTest needs it to be unique and without
// spaces.
INSTANTIATE_CASES(Choices, DestinationTest, destinationCases,
    [](const testing::TestParamInfo<DestinationCase> &row) { return std::string(row.param.name); });

using ReportSystemTest = ReportSystemFixture;

TEST_F(ReportSystemTest, ThePreviewShowsEveryPage)
{
    chooseInSetup([](TMTSetupForm &form) { form.PreviewRB->setChecked(true); });
    std::vector<std::string> pageLabels;
    // Queued steps meet the forms in the order the run shows them, so the setup answer has to be
    // queued before this one.
    m_forms.queueStep([&pageLabels](QDialog &preview) {
        // Reads the label anew at each call, so the text after the click is the one for the new
        // page.
        const auto label = [&preview] { return preview.findChild<QLabel *>(QStringLiteral("PageLabel"))->text(); };
        pageLabels.push_back(label().toStdString());
        preview.findChild<QPushButton *>(QStringLiteral("NextPageBtn"))->click();
        pageLabels.push_back(label().toStdString());
        // On page 2 of 2 there is no next page, so the button has to be disabled.
        EXPECT_FALSE(preview.findChild<QPushButton *>(QStringLiteral("NextPageBtn"))->isEnabled());
        EXPECT_FALSE(preview.findChild<QLabel *>(QStringLiteral("PageImage"))->pixmap().isNull());
        preview.findChild<QPushButton *>(QStringLiteral("CloseBtn"))->click();
    });

    m_system.ExecuteForUser("ADJUSTER", 7);

    EXPECT_EQ(m_forms.formsShown(), (std::vector<std::string>{"MTSetupForm", "ReportPreview"}));
    EXPECT_EQ(pageLabels, (std::vector<std::string>{"Page 1 of 2", "Page 2 of 2"}));
    EXPECT_EQ(fileNames(outputFolder()), std::vector<std::string>{});
    EXPECT_EQ(queueRows(), 0u);
    // The preview leaves no file and no queue row, yet the choice itself is remembered, as code 2.
    EXPECT_EQ(files::IniFile(printDefaults()).ReadInteger("ADJUSTER", "PrintDefault_Output", 0), 2);
}

TEST_F(ReportSystemTest, TheStatusWindowFollowsTheRunPageByPage)
{
    chooseInSetup([](TMTSetupForm &form) { form.PrinterRB->setChecked(true); });
    std::vector<std::string> lines;
    // The footer event serves as a probe inside the run, once for each page. The text cannot be
    // read afterwards, because the window is gone when ExecuteForUser returns.
    m_system.events.pageFooter = [&lines](report::Canvas &) { lines.push_back(statusLine()); };

    m_system.ExecuteForUser("ADJUSTER", 7);

    EXPECT_EQ(lines, (std::vector<std::string>{"Generating page 1", "Generating page 2"}));
    EXPECT_EQ(statusWindow(), nullptr);
    EXPECT_NE(pdfText(printerJob()).find(SecondPageText), std::string::npos);
}

TEST_F(ReportSystemTest, WithoutShowStatusThereIsNoStatusWindow)
{
    m_system.systemOptions.setFlag(printing::SystemOption::ShowStatus, false);
    chooseInSetup([](TMTSetupForm &form) { form.PrinterRB->setChecked(true); });
    std::string line;
    // The line starts empty, so the check below also fails if the footer is not reached at all.
    m_system.events.pageFooter = [&line](report::Canvas &) { line = statusLine(); };

    m_system.ExecuteForUser("ADJUSTER", 7);

    EXPECT_EQ(line, "no status window");
}

// Without a display nobody can answer: each form takes its default button, so a run never waits.
TEST_F(ReportSystemTest, UnansweredFormsTakeTheirDefaultButton)
{
    // No step is queued. The setup's default button accepts the destination it opens with, the
    // preview, which is why a second form follows.
    m_system.ExecuteForUser("ADJUSTER", 7);

    EXPECT_EQ(m_forms.formsShown(), (std::vector<std::string>{"MTSetupForm", "ReportPreview"}));
    EXPECT_FALSE(m_system.aborted);
    EXPECT_EQ(m_system.destination, printing::ReportDestination::Preview);
    EXPECT_EQ(bodyRuns(), 1);
    EXPECT_EQ(queueRows(), 0u);
}

TEST_F(ReportSystemTest, ThePreviewPrintsAndSavesTheReportItShows)
{
    const fs::path saved = outputFolder() / "kept.QXP";
    chooseInSetup([](TMTSetupForm &form) { form.PreviewRB->setChecked(true); });
    // One step presses all three buttons. The click on SaveBtn opens the file dialog while this
    // step is still running, and the step queued next answers it before CloseBtn is pressed.
    m_forms.queueStep([](QDialog &preview) {
        preview.findChild<QPushButton *>(QStringLiteral("PrintBtn"))->click();
        preview.findChild<QPushButton *>(QStringLiteral("SaveBtn"))->click();
        preview.findChild<QPushButton *>(QStringLiteral("CloseBtn"))->click();
    });
    m_forms.queueStep([&saved](QDialog &save) {
        // A cast to a reference throws when the type does not fit, so a different form in third
        // place cannot go unnoticed.
        dynamic_cast<QFileDialog &>(save).selectFile(QString::fromStdString(saved.string()));
        save.accept(); // the Save button: the dialog checks the name first
    });

    m_system.ExecuteForUser("ADJUSTER", 7);

    EXPECT_EQ(m_forms.formsShown(), (std::vector<std::string>{"MTSetupForm", "ReportPreview", "SaveDialog"}));
    EXPECT_NE(pdfText(printerJob()).find(SecondPageText), std::string::npos);
    EXPECT_EQ(report::loadDocumentFile(saved).pageCount(), 2);
    // Printing and saving reuse the finished pages: the body ran once for the preview, the printer
    // and the file together.
    EXPECT_EQ(bodyRuns(), 1);
}

TEST_F(ReportSystemTest, ACancelledSetupRunsNothing)
{
    // The printer is chosen before the cancel to show that a choice already made has no effect: no
    // job, no queue row and no stored default.
    m_forms.queueStep([](QDialog &form) {
        dynamic_cast<TMTSetupForm &>(form).PrinterRB->setChecked(true);
        dynamic_cast<TMTSetupForm &>(form).CancelBB->click();
    });

    m_system.ExecuteForUser("ADJUSTER", 7);

    EXPECT_TRUE(m_system.aborted);
    EXPECT_EQ(bodyRuns(), 0);
    EXPECT_EQ(fileNames(outputFolder()), std::vector<std::string>{});
    EXPECT_EQ(queueRows(), 0u);
    EXPECT_FALSE(fs::exists(printDefaults()));
}

// The unattended run: no dialog, straight into the PDF file the caller named.
TEST_F(ReportSystemTest, WithoutSetupTheCallersFileDestinationIsUsed)
{
    // With the setup switched off, the properties set here take the place of the user's choices,
    // so they have to be set before the run.
    m_system.allowedSetups.setFlag(printing::SetupOption::AllowSetup, false);
    m_system.defaultDestination = printing::ReportDestination::File;
    m_system.nativeOutput = false;
    // The system holds a pointer, so the renderer has to outlive the run.
    m_system.renderObject = &printing::PdfRenderer();
    m_system.outputFileName = outputName("unattended.pdf");

    m_system.ExecuteForUser("MANAGER", 1);

    EXPECT_EQ(m_forms.formsShown(), std::vector<std::string>{});
    // The file is read back under the caller's own spelling, with .pdf in lower case, where the
    // dialog would have written .PDF.
    EXPECT_NE(pdfText(outputFolder() / "unattended.pdf").find(SecondPageText), std::string::npos);
    EXPECT_EQ(queueRows(), 0u);
}

TEST_F(ReportSystemTest, AnExistingPdfIsOverwrittenOnlyAfterYes)
{
    const fs::path existing = outputFolder() / "claim.PDF";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the run looks for it.
    std::ofstream(existing) << "old";
    const std::string name = outputName("claim.PDF");
    std::vector<int> results;
    const auto choosePdf = [this, &results](QDialog &form) {
        auto &setup = dynamic_cast<TMTSetupForm &>(form);
        setup.RB_PDF->setChecked(true);
        // Typed without an extension, yet the question names claim.PDF: the extension is added
        // before the check for an existing file.
        setup.Edit_PDF->setText(QString::fromStdString(outputName("claim")));
        setup.OKBB->click();
        // Recorded after the first OK only, so results holds a single entry even though OK is
        // pressed twice.
        results.push_back(setup.result());
        if (setup.result() != QDialog::Accepted)
            setup.OKBB->click();
    };
    m_forms.queueStep(choosePdf);
    // Answers are used in order: No meets the first OK, Yes the second.
    m_boxes.queueAnswer(dialogs::Button::No);
    m_boxes.queueAnswer(dialogs::Button::Yes);

    m_system.ExecuteForUser("ADJUSTER", 7);

    // No keeps the dialog open; the second OK, answered Yes, closes it.
    EXPECT_EQ(results, std::vector<int>{QDialog::Rejected});
    const dialogs::Message question{dialogs::Style::Confirmation, "Confirm",
        "File " + name + "  exists,\r\nDo you want to overwrite the file?", dialogs::Buttons::YesNo,
        dialogs::Button::Yes};
    EXPECT_EQ(m_boxes.messages(), (std::vector<dialogs::Message>{question, question}));
    // The file held only the word "old", so finding the page text shows that it was replaced.
    EXPECT_NE(pdfText(existing).find(FirstPageText), std::string::npos);
}

} // namespace
} // namespace reportsystemtest
