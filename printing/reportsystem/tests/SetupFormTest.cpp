// The setup dialog as the user meets it: the formats it lists, the printer it names, and the
// destination, names and format it proposes from the user's PrtDeflts.ini section and the
// report system's settings.
#include "ReportSystemFixture.h"

#include <testcases/TestCases.h>

#include "printing/TMTSetupForm.h"

#include <files/Paths.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QToolButton>

#include <gtest/gtest.h>

namespace reportsystemtest {
namespace {

using printing::TMTSetupForm;

// The third member decides whether a renderer is offered: the list test below registers both and
// expects only the one with true.
const printing::ReportRenderer inactiveRenderer{"Unused Export", "*.xyz", false, {}};
const printing::ReportRenderer spreadsheetRenderer{"Spreadsheet (CSV)", "*.csv", true, {}};

class SetupFormTest : public ReportSystemFixture
{
protected:
    // Runs the report with the dialog; `look` sees it as shown, then it is cancelled.
    void lookAtSetup(const std::function<void(TMTSetupForm &)> &look)
    {
        // The step is queued first because the dialog is modal: it opens and closes inside
        // ExecuteForUser, and the step runs meanwhile. Clicking Cancel is what lets that call
        // return, and expectations inside look are checked before it.
        m_forms.queueStep([look](QDialog &form) {
            auto &setup = dynamic_cast<TMTSetupForm &>(form);
            look(setup);
            setup.CancelBB->click();
        });
        // The user name selects the section of PrtDeflts.ini, which is why the ini texts below
        // start with [ADJUSTER].
        m_system.ExecuteForUser("ADJUSTER", 7);
    }
};

// Keeps the box's order, so comparing the whole vector checks the entries, their sequence and that
// there are no extra ones.
std::vector<std::string> items(const QComboBox &box)
{
    std::vector<std::string> texts;
    for (int index = 0; index < box.count(); ++index)
        texts.push_back(box.itemText(index).toStdString());
    return texts;
}

TEST_F(SetupFormTest, ListsItsOwnFormatsThenTheActiveRenderersButThePdfExport)
{
    // The inactive renderer is registered first, so a list that ignored the flag would show it
    // ahead of the spreadsheet entry.
    printing::RegisterRenderer(inactiveRenderer);
    printing::RegisterRenderer(spreadsheetRenderer);
    lookAtSetup([](TMTSetupForm &form) {
        EXPECT_EQ(items(*form.cboxFormat),
            (std::vector<std::string>{"Plovex Format (QXP)", "Native Printer Output (PRN)", "Spreadsheet (CSV)"}));
        // PDF is reached through its own radio button, so the format box has no entry for it.
        EXPECT_TRUE(form.RB_PDF->isEnabled());
        // The text joins deviceName() and port() of FilePrinterDevice with " on ".
        EXPECT_EQ(form.PrinterLabel->text().toStdString(), "Test Printer on FILE:");
        EXPECT_EQ(form.windowTitle().toStdString(), "Report Setup");
        // isVisibleTo asks whether the group would show once the form does, so the check does not
        // depend on the form being on screen.
        EXPECT_TRUE(form.findChild<QGroupBox *>(QStringLiteral("DestinationGroup"))->isVisibleTo(&form));
    });
    // The registrations do not belong to the fixture, so they are taken back here; a leftover
    // entry would lengthen the format list of later tests. The expectations above are not fatal,
    // so these lines are still reached when one fails.
    printing::UnregisterRenderer(spreadsheetRenderer);
    printing::UnregisterRenderer(inactiveRenderer);
}

// The lookups go by type and object name together, so renaming a control or changing its class
// fails here. The proposal cases below also identify the checked choice by its object name.
TEST_F(SetupFormTest, EveryControlKeepsItsComponentName)
{
    TMTSetupForm form;
    for (const char *name : {"PrinterRB", "PreviewRB", "FileRB", "RB_PDF", "RadioButton1"})
        EXPECT_NE(form.findChild<QRadioButton *>(QString::fromLatin1(name)), nullptr) << name;
    for (const char *name : {"FileNameED", "Edit_PDF", "editFileName", "CopiesED"})
        EXPECT_NE(form.findChild<QLineEdit *>(QString::fromLatin1(name)), nullptr) << name;
    for (const char *name : {"SB_PDF", "SpeedButton1"})
        EXPECT_NE(form.findChild<QToolButton *>(QString::fromLatin1(name)), nullptr) << name;
    for (const char *name : {"OKBB", "CancelBB", "SetupBB"})
        EXPECT_NE(form.findChild<QPushButton *>(QString::fromLatin1(name)), nullptr) << name;
    for (const char *name : {"CollateCK", "DuplexCK"})
        EXPECT_NE(form.findChild<QCheckBox *>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_NE(form.findChild<QComboBox *>(QStringLiteral("cboxFormat")), nullptr);
    EXPECT_NE(form.findChild<QLabel *>(QStringLiteral("PrinterLabel")), nullptr);
    EXPECT_NE(form.findChild<QFileDialog *>(QStringLiteral("SaveDialog")), nullptr);
    // As created, before the report system fills it.
    EXPECT_FALSE(form.findChild<QGroupBox *>(QStringLiteral("DestinationGroup"))->isVisibleTo(&form));
    // These states differ from the list test above, where the report system has filled the dialog:
    // there the destination group is visible and RB_PDF is enabled.
    EXPECT_FALSE(form.FileNameED->isEnabled());
    EXPECT_FALSE(form.RB_PDF->isEnabled());
    EXPECT_FALSE(form.Edit_PDF->isEnabled());
    EXPECT_FALSE(form.SB_PDF->isEnabled());
    EXPECT_TRUE(form.OKBB->isDefault());
}

// One row of the proposal table. The ini text, the default destination and the printers are set up
// before the run; the members from checked onwards are what the dialog must then show.
struct ProposalCase
{
    const char *name;
    const char *printDefaults; // the ini text; the folder "<out>" is replaced by the output folder
    printing::ReportDestination defaultDestination;
    FilePrinterDevice::Installed printers;
    const char *checked; // the object name of the checked choice
    const char *pdfName;
    const char *fileName; // "<docs>" stands for the documents folder
    int format;
    bool okEnabled;
};

// The rows expect Output=3 to check RB_PDF and Output=4 to check RadioButton1. OK is disabled
// where the chosen name is only a folder, as in "<out>/". A folder stored without a trailing slash
// is joined to the name by a backslash, so "<out>" and "next.prn" give "<out>\next.prn". Format
// index 7 lies beyond the list and becomes 0. If the [REVIEWER] section were read, its 3 would
// check RB_PDF instead of PreviewRB. Without printers, both the printer and the queue give way to
// the preview.
const ProposalCase proposalCases[] = {
    {"NoDefaultsTakesTheDefaultDestination", "", printing::ReportDestination::Printer,
        FilePrinterDevice::Installed::Yes, "PrinterRB", "", "<docs>/", 0, true},
    {"AFileDestinationProposesTheQueue", "", printing::ReportDestination::File, FilePrinterDevice::Installed::Yes,
        "FileRB", "", "<docs>/", 0, true},
    {"LastPdfFolderWithoutName", "[ADJUSTER]\r\nPrintDefault_Output=3\r\nPrintDefault_PDFFile=<out>/\r\n",
        printing::ReportDestination::Preview, FilePrinterDevice::Installed::Yes, "RB_PDF", "<out>/", "<docs>/", 0,
        false},
    {"LastFileFolderNameAndFormat",
        "[ADJUSTER]\r\nPrintDefault_Output=4\r\nPrintDefault_OutFile=<out>\r\nPrintDefault_OutFileName=next.prn\r\n"
        "PrintDefault_OF_Index=1\r\n",
        printing::ReportDestination::Preview, FilePrinterDevice::Installed::Yes, "RadioButton1", "", "<out>\\next.prn",
        1, true},
    {"AFormatNoLongerListedFallsBackToTheFirst",
        "[ADJUSTER]\r\nPrintDefault_Output=4\r\nPrintDefault_OutFile=<out>/\r\nPrintDefault_OF_Index=7\r\n",
        printing::ReportDestination::Preview, FilePrinterDevice::Installed::Yes, "RadioButton1", "", "<out>/", 0,
        false},
    {"AnotherUsersSectionIsNotRead", "[REVIEWER]\r\nPrintDefault_Output=3\r\n", printing::ReportDestination::Preview,
        FilePrinterDevice::Installed::Yes, "PreviewRB", "", "<docs>/", 0, true},
    {"WithoutPrintersThePrinterIsNotProposed", "[ADJUSTER]\r\nPrintDefault_Output=1\r\n",
        printing::ReportDestination::Printer, FilePrinterDevice::Installed::No, "PreviewRB", "", "<docs>/", 0, true},
    {"WithoutPrintersTheQueueIsNotProposed", "[ADJUSTER]\r\nPrintDefault_Output=5\r\n",
        printing::ReportDestination::Preview, FilePrinterDevice::Installed::No, "PreviewRB", "", "<docs>/", 0, true},
};

class ProposalTest : public SetupFormTest, public testcases::WithCase<ProposalCase>
{
protected:
    // The table holds constants, but the output folder is known only once SetUp has run, so the
    // markers are filled in here, for the ini text and the expected names alike. With an output
    // folder of /tmp/x/out, "<out>/" becomes "/tmp/x/out/".
    std::string expand(std::string text) const
    {
        const std::pair<std::string, std::string> places[] = {{"<out>", files::fromPath(outputFolder())},
            {"<docs>", QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString()}};
        for (const auto &[place, folder] : places) {
            // Each search starts again from the beginning and ends when the marker is gone, so a
            // folder's path must not contain its own marker.
            for (std::size_t at = text.find(place); at != std::string::npos; at = text.find(place))
                text.replace(at, place.size(), folder);
        }
        return text;
    }
};

CASE_TEST(ProposalTest, TheDialogProposesTheUsersLastChoice)
{
    const ProposalCase &row = GetParam();
    // The ini file, the default destination and the printers must all be in place before the run,
    // because the dialog is filled during it.
    writePrintDefaults(expand(row.printDefaults));
    m_system.defaultDestination = row.defaultDestination;
    usePrinters(row.printers);

    lookAtSetup([this, &row](TMTSetupForm &form) {
        // Gathers every checked button instead of asking only the expected one, so a second
        // checked choice fails the case too.
        std::vector<std::string> checked;
        for (QRadioButton *choice : form.findChildren<QRadioButton *>())
            if (choice->isChecked())
                checked.push_back(choice->objectName().toStdString());
        EXPECT_EQ(checked, std::vector<std::string>{row.checked});
        EXPECT_EQ(form.Edit_PDF->text().toStdString(), expand(row.pdfName));
        // Both name edits are compared in every row, also when another destination is chosen, so a
        // folder that lands in the wrong edit is noticed.
        EXPECT_EQ(form.editFileName->text().toStdString(), expand(row.fileName));
        EXPECT_EQ(form.cboxFormat->currentIndex(), row.format);
        EXPECT_EQ(form.OKBB->isEnabled(), row.okEnabled);
        // Only the chosen destination's name edit takes input.
        EXPECT_EQ(form.FileNameED->isEnabled(), std::string(row.checked) == "FileRB");
        EXPECT_EQ(form.Edit_PDF->isEnabled(), std::string(row.checked) == "RB_PDF");
        EXPECT_EQ(form.editFileName->isEnabled(), std::string(row.checked) == "RadioButton1");
        // The copies edit follows the printer choice alone; in the FileRB row it must be disabled.
        EXPECT_EQ(form.CopiesED->isEnabled(), std::string(row.checked) == "PrinterRB");
    });
}

// The row's name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_CASES(PrintDefaults, ProposalTest, proposalCases,
    [](const testing::TestParamInfo<ProposalCase> &row) { return std::string(row.param.name); });

TEST_F(SetupFormTest, WithoutPrintersTheDialogSaysSoAndOffersNoPrinterOptions)
{
    usePrinters(FilePrinterDevice::Installed::No);
    lookAtSetup([](TMTSetupForm &form) {
        EXPECT_EQ(form.PrinterLabel->text().toStdString(), "No printers installed!");
        // The element type is spelled out because the controls are pointers to different widget
        // classes. FileRB, the queue choice, is in the list as well: it is not offered without a
        // printer.
        for (QWidget *control : std::initializer_list<QWidget *>{
                 form.PrinterRB, form.FileRB, form.CopiesED, form.CollateCK, form.DuplexCK, form.SetupBB})
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    });
}

TEST_F(SetupFormTest, BrowsingStartsInTheFolderOfTheNameAndCopiesTheChosenName)
{
    // A folder without a file name leaves OK disabled at first, so the step below can see the
    // picked name enable it.
    writePrintDefaults(
        "[ADJUSTER]\r\nPrintDefault_Output=3\r\nPrintDefault_PDFFile=" + files::fromPath(outputFolder()) + "/\r\n");
    const QString picked = QString::fromStdString((outputFolder() / "picked.pdf").string());
    QString startFolder;
    // Steps are used in the order the forms appear. The click on SB_PDF opens the save dialog,
    // whose step is queued second, and returns once that dialog has closed; only then is the name
    // in Edit_PDF. The captured locals outlive both steps because ExecuteForUser runs them before
    // it returns.
    m_forms.queueStep([&picked](QDialog &form) {
        auto &setup = dynamic_cast<TMTSetupForm &>(form);
        EXPECT_FALSE(setup.OKBB->isEnabled());
        setup.SB_PDF->click();
        EXPECT_EQ(setup.Edit_PDF->text(), picked);
        EXPECT_TRUE(setup.OKBB->isEnabled());
        setup.CancelBB->click();
    });
    m_forms.queueStep([&picked, &startFolder](QDialog &form) {
        auto &save = dynamic_cast<QFileDialog &>(form);
        // Read before selectFile, which may itself change the dialog's directory.
        startFolder = save.directory().absolutePath();
        save.selectFile(picked);
        // QFileDialog declares accept() protected, so it is called through QDialog, where it is
        // public; being virtual, it still runs the file dialog's own version.
        static_cast<QDialog &>(save).accept(); // the Save button: the dialog checks the name first
    });
    m_system.ExecuteForUser("ADJUSTER", 7);

    EXPECT_EQ(m_forms.formsShown(), (std::vector<std::string>{"MTSetupForm", "SaveDialog"}));
    EXPECT_EQ(startFolder.toStdString(), outputFolder().string());
}

TEST_F(SetupFormTest, ThePrinterChoiceTakesCopiesCollateAndDuplex)
{
    // Set before the run so that ticking the duplex box meets a mode that is already there.
    m_system.systemPrinter.duplex = printing::Duplex::Horizontal;
    // Unlike lookAtSetup, this ends with OK, so the dialog's choices reach systemPrinter and
    // destination. The text "3" has to arrive there as the number 3.
    chooseInSetup([](TMTSetupForm &form) {
        form.PrinterRB->setChecked(true);
        form.CopiesED->setText(QStringLiteral("3"));
        form.CollateCK->setChecked(true);
        form.DuplexCK->setChecked(true);
    });
    m_system.ExecuteForUser("ADJUSTER", 7);

    // A duplex mode already set stays.
    EXPECT_EQ(m_system.systemPrinter, (printing::PrinterSettings{3, true, printing::Duplex::Horizontal}));
    EXPECT_EQ(m_system.destination, printing::ReportDestination::Printer);
}

} // namespace
} // namespace reportsystemtest
