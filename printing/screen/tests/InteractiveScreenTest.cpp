// The print screen's interactive mode on the claims of fixtures/interactive-claims.json: the source
// trees, the editing of the print list, the print through a scripted setup dialog and the deferred
// merge of native PDF pages. Every box and form is scripted; nothing needs a display.
#include "InteractiveTestForms.h"
#include "ScreenFixture.h"
#include "TextCount.h"

#include <testcases/TestCases.h>

#include "printing/APdf.h"
#include "printing/PdfOutput.h"
#include "printing/PrintTemplateFile.h"
#include "printing/TCmdLineRQXPrinter.h"
#include "printing/TDBReportSystem.h"
#include "printing/TForm_GPrint.h"
#include "printing/TMTSetupForm.h"

#include "PdfReadBack.h"

#include <core/ClaimTables.h>
#include <core/History.h>
#include <core/Misc_Funcs.h>
#include <core/TcsFormPanel.h>
#include <core/UserPrefs.h>
#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <dialogs/ModalForms.h>
#include <files/IniFile.h>
#include <files/Paths.h>
#include <text/Errors.h>

#include <QBuffer>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using interactivetest::TForm_AnyKindPrint;
using printing::SourcePath;
using printing::SourceTree;
using screentest::pinnedClock;
using screentest::treeLines;
using textcount::occurrences;

// The writer and painter live in an inner block because the PDF is complete only once both are
// destroyed, the painter first. Reading the buffer inside the block would give a cut-off file.
std::string onePagePdf(const std::string &text)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("Liberation Sans"), 20));
        painter.drawText(QPointF(400, 800), QString::fromStdString(text));
    }
    return buffer.data().toStdString();
}

std::vector<std::string> printList(const printing::TForm_GPrint &screen)
{
    std::vector<std::string> texts;
    for (const printing::PrintEntry &entry : screen.TV_Dest())
        texts.push_back(entry.text);
    return texts;
}

// Each index is a top-level position in the tree, selected afresh before every add because
// IncludeBtnClick moves the selection on to the next sibling. An index that names a group adds its
// children: 4 in claim 4001's source tree adds "First report".
void addSources(printing::TForm_GPrint &screen, SourceTree tree, std::initializer_list<std::size_t> indexes)
{
    for (const std::size_t index : indexes) {
        screen.selectSourceNode(SourcePath{tree, {index}});
        screen.IncludeBtnClick();
    }
}

void addAllFrom(printing::TForm_GPrint &screen, std::initializer_list<std::size_t> indexes)
{
    addSources(screen, SourceTree::Source, indexes);
}

// The base of the screen tests here: a claim database made from the fixture, print forms that
// write a recognisable line, and scripts in place of dialogs. A test usually sets options and
// files first, then calls openScreen, edits the list and prints with printToPdf.
class InteractiveScreenTest : public screentest::ScreenFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure in a helper only leaves that helper; this wrapper also ends the set-up,
        // so no test form is registered on a half-built database.
        ASSERT_NO_FATAL_FAILURE(prepareClaims("interactive-claims.json"));
        // Kind 15 is the one the tests later find without a print form: such an entry is listed
        // but has a null form.
        interactivetest::RegisterAnyKindPrint(m_factory, {15});
        // The page a native attachment contributes. The merge tests look for its text to tell it
        // from a page the form drew.
        TForm_AnyKindPrint::nativePdf() = onePagePdf("Attached page");
    }

    fs::path outputFolder() const
    {
        // Creating a folder that already exists is no error, so tests may call this as often as
        // they like.
        fs::create_directories(folder() / "out");
        return folder() / "out";
    }

    void setUserOption(const std::string &key, const std::string &value)
    {
        // Callers write the option before openScreen, so it is already in the file when the screen
        // is shown.
        files::IniFile(databaseFolder() / "UserP.ini").WriteString("MANAGER", key, value);
    }

    // The documents the screen opens are recorded.
    printing::TForm_GPrint &openScreen(int claimId)
    {
        // The order matters: the claim must be open before the screen is made, and the hook must
        // be in place before FormShow, so that nothing the screen opens escapes the record.
        openClaim(claimId);
        printing::TForm_GPrint &screen = makeScreen(pinnedClock);
        // Returning true reports that the file was opened. OpenPdfTest puts in its own hook to try
        // the false answer, which brings up an error box.
        screen.setHooks({[this](const fs::path &file) {
            m_opened.push_back(file);
            return true;
        }});
        screen.FormShow();
        return screen;
    }

    // The setup dialog answered with a PDF file; the proposed report file name it showed is kept.
    void printToPdf(const fs::path &pdf)
    {
        // The step is queued before the click because the dialog is modal: BitBtn_PrintClick does
        // not return until a script has answered it. The cast to a reference throws if some other
        // form appears, so a wrong dialog cannot pass for the set-up form.
        m_forms.queueStep([this, pdf](QDialog &form) {
            auto &setup = dynamic_cast<printing::TMTSetupForm &>(form);
            // Read before the form is answered, as it shows what the screen proposed and not what
            // the script typed.
            m_proposedName = setup.editFileName->text().toStdString();
            setup.RB_PDF->setChecked(true);
            setup.Edit_PDF->setText(QString::fromStdString(pdf.string()));
            setup.OKBB->click();
        });
        m_screen->BitBtn_PrintClick();
    }

    void addAll(printing::TForm_GPrint &screen, SourceTree tree, std::initializer_list<std::size_t> indexes)
    {
        addSources(screen, tree, indexes);
    }

    dialogs::ScriptedForms m_forms;
    // The files given to the open hook, in order, so its size also counts how often a PDF was
    // opened.
    std::vector<fs::path> m_opened;
    std::string m_proposedName;
};

// ---- SanitizeClaimName --------------------------------------------------------------------------

struct ClaimNameCase
{
    const char *text;
    const char *expected;
};

// The expected texts show that a leading underscore is dropped but a trailing one stays, and that
// a pair folds into one. "O'Brien (Jr.)" first has each special character replaced, giving
// O_Brien__Jr__, and folding leaves O_Brien_Jr_.
const ClaimNameCase claimNameCases[] = {
    {"Smith & Jones, Inc.", "Smith_AND_Jones_Inc_"},
    {"", ""},
    {" Lead", "Lead"},
    {"O'Brien (Jr.)", "O_Brien_Jr_"},
    {"a/b\\c:d|e?f", "a_b_c_d_e_f"},
    // Eight underscores: the first pass leaves four, the second two; there is no third.
    {"a________b", "a__b"},
    {"&&", "AND_AND_"},
    // Everything becomes "_", folded to one, and that one leading "_" is dropped.
    {"-=+*", ""},
    {"[1]<2>\"3\"`4`!5,6.", "1_2_3_4_5_6_"},
};

class SanitizeClaimNameTest : public testcases::TestWithCase<ClaimNameCase>
{
};

CASE_TEST(SanitizeClaimNameTest, GivesTheFileNamePart)
{
    EXPECT_EQ(printing::SanitizeClaimName(GetParam().text), GetParam().expected);
}

INSTANTIATE_CASES(Texts, SanitizeClaimNameTest, claimNameCases);

// ---- Source trees --------------------------------------------------------------------------------

struct SourceListCase
{
    const char *name;
    int claimId;
    // One line per node as treeLines gives it: the text, then kind:source id, with children
    // indented by two spaces. Group headings have no numbers, and -1 stands where the document has
    // no source row of its own.
    std::vector<std::string> source;
    std::vector<std::string> contractor;
};

// Other tests address claim 4001's nodes by position in these lists, so adding or moving a
// document in the fixture shifts them. Counting top-level lines from 0, "Bldg Estimates" is 7,
// "Attachments" is 14 and "Loss Control Sheet" is 15.
const SourceListCase sourceListCases[] = {
    {"EveryKind", 4001,
        {"Invoice 13:-1", "Activity Log Summary 12:-1", "Statement Of Loss 14:-1", "Forms",
            "  NFIP Proof of Loss 5:101", "Reports", "  First report 6:61", "Square Foot Valuations",
            "  Main house 11:51", "Diagrams", "  Floor plan 2:71", "Bldg Estimates", "  Dwelling 7:11", "  Garage 7:12",
            "A.P.S Estimates", "  Shed 9:21", "Contents Estimates", "  Household goods 8:31", "A.L.E Estimate 10:41",
            "Photo Sheets 4:-1", "Scanned Document 17:-1", "NoteBooks", "  Adjuster notes 1:111", "Attachments",
            "  estimate.PDF 21:131", "  plan.tiff 21:133", "Loss Control Sheet 3:-1"},
        // The A.P.S. single-column estimate is its own kind 24, on the first A.P.S. estimate.
        {"Bldg Single column (RCV) Estimate (BSC) 22:11", "Contractor Materials Listing (CML) 16:11",
            "Contractor Work Order (CWO) 15:11", "A.P.S Single column (RCV) Estimate 24:21",
            "Contents Single column (RCV) Estimate 23:31"}},
    // An invoice of nothing, an empty activity log, only the template notebook and no attachment
    // with a printable extension: none of them is listed.
    {"SparseTablesListNothing", 4002, {"Bldg Estimates", "  Main 7:11", "Loss Control Sheet 3:-1"},
        {"Bldg Single column (RCV) Estimate (BSC) 22:11", "Contractor Materials Listing (CML) 16:11",
            "Contractor Work Order (CWO) 15:11"}},
    {"NoDocumentsLeavesTheLossControlSheet", 4003, {"Loss Control Sheet 3:-1"}, {}},
};

// The parameterised fixtures join two bases: the screen fixture brings the claim and the scripts,
// and WithCase brings GetParam for the current table row.
class SourceListTest : public InteractiveScreenTest, public testcases::WithCase<SourceListCase>
{
};

CASE_TEST(SourceListTest, ListsTheClaimsDocumentsInOrder)
{
    const printing::TForm_GPrint &screen = openScreen(GetParam().claimId);
    EXPECT_EQ(treeLines(screen.TV_Source()), GetParam().source);
    EXPECT_EQ(treeLines(screen.TV_Contractor()), GetParam().contractor);
    // Showing the screen fills only the two source trees; the print list starts empty, and even a
    // claim with no documents brings up no box.
    EXPECT_TRUE(screen.TV_Dest().empty());
    EXPECT_TRUE(m_boxes.messages().empty());
}

INSTANTIATE_CASES(Claims, SourceListTest, sourceListCases,
    [](const testing::TestParamInfo<SourceListCase> &testInfo) { return std::string(testInfo.param.name); });

// ---- Buttons at showing ----------------------------------------------------------------------------

struct ButtonCase
{
    const char *name;
    const char *policy;
    // Written as a uVa mark into the claim's ExtraClm.db. It takes the NXE button away from a
    // flood claim.
    bool uva;
    bool disableNxe;
    // Written as a task id into ExtraClm.db; it counts only together with library.
    bool task;
    // Puts a file with the exchange library's name into the program folder.
    bool library;
    int srvClaimId;
    bool exchangeShown; // BitBtn1 "Varentis"
    bool nxeShown;
    bool briskletShown;
};

// Rows are best read in pairs that differ in one input. "FloodShowsNxe" against "NxeTurnedOff"
// isolates the user option, and against "UvaClaimHasNoNxe" the uVa mark. The three task and
// library rows show that the exchange button needs both: either one alone leaves it hidden.
const ButtonCase buttonCases[] = {
    {"PlainClaim", "Homeowners", false, false, false, false, 0, false, false, false},
    {"FloodShowsNxe", "Flood", false, false, false, false, 0, false, true, false},
    {"IccCountsAsFlood", "ICC", false, false, false, false, 0, false, true, false},
    {"NxeTurnedOff", "Flood", false, true, false, false, 0, false, false, false},
    {"UvaClaimHasNoNxe", "Flood", true, false, false, false, 0, false, false, false},
    {"TaskWithLibrary", "Homeowners", false, false, true, true, 0, true, false, false},
    {"TaskWithoutLibrary", "Homeowners", false, false, true, false, 0, false, false, false},
    {"LibraryWithoutTask", "Homeowners", false, false, false, true, 0, false, false, false},
    {"ServiceClaimShowsBrisklet", "Homeowners", false, false, false, false, 7, false, false, true},
};

class ButtonTest : public InteractiveScreenTest, public testcases::WithCase<ButtonCase>
{
protected:
    // As the claim printer's start-up does: the XML export form is there to show.
    void SetUp() override
    {
        InteractiveScreenTest::SetUp();
        printing::RegisterNxeExportForm([](QWidget *) {});
    }
    void TearDown() override
    {
        // The registered function sits in a static variable and outlives the test. Setting an
        // empty one stops later tests in the same process from finding an export form.
        printing::RegisterNxeExportForm({});
        InteractiveScreenTest::TearDown();
    }
    // Must run before openScreen, since the buttons are set up while the screen is shown. The row
    // is posted and the table closed here, so the screen reads finished data.
    void setClaimRow(int claimId, const ButtonCase &row)
    {
        db::Dataset claims;
        claims.setDatabaseName(databaseFolder());
        claims.setTableName("claims.db");
        claims.open();
        ASSERT_TRUE(claims.locate("ClaimId", {claimId}));
        claims.edit();
        claims.fieldByName("TypeOfPolicy").setAsString(row.policy);
        claims.fieldByName("SRVClaimID").setAsInteger(row.srvClaimId);
        claims.post();
        claims.close();
    }
};

CASE_TEST(ButtonTest, ShowsTheButtonsTheClaimAndTheProgramAllow)
{
    const ButtonCase &row = GetParam();
    setClaimRow(4003, row);
    // The file is written for each row, with an unrelated section at least. Rows without uva or
    // task thus try a file that lacks the keys, not a missing file.
    std::string extra = "[Other]\r\nKey=1\r\n";
    if (row.uva)
        extra += "[Halvorn]\r\nuVa=T\r\n";
    if (row.task)
        extra += "[Varentis]\r\nClaimTask_TaskID=T-9\r\n";
    std::ofstream(claimFolder(4003) / "ExtraClm.db", std::ios::binary) << extra;
    if (row.disableNxe)
        setUserOption("Disable_NXE", "TRUE");
    // The content is plain text and no loadable library, so the row holds only while the screen
    // goes by the file's presence.
    if (row.library)
        std::ofstream(folder() / "libVarentis.so") << "not loaded by the screen";

    const printing::TForm_GPrint &screen = openScreen(4003);
    // isVisibleTo asks whether the button would show if the screen did. isVisible would be false
    // for each button as long as the screen itself is not on display.
    EXPECT_EQ(screen.BitBtn1->isVisibleTo(&screen), row.exchangeShown);
    EXPECT_EQ(screen.BTN_NXE->isVisibleTo(&screen), row.nxeShown);
    EXPECT_EQ(screen.BtnBrisklet->isVisibleTo(&screen), row.briskletShown);
    EXPECT_FALSE(screen.BitBtn3->isVisibleTo(&screen));
    // Claim 4003 has no logo in the fixture, and without one there is nothing for this button to
    // delete.
    EXPECT_FALSE(screen.BitBtn5->isEnabled());
    // The visible ones stand right of "Print" in this order, 3 pixels apart.
    int left = screen.BitBtn_Print->geometry().right() + 1 + 3;
    // QRect's right() is x + width - 1, hence the + 1 above. With "Print" at x 10 and 80 wide,
    // right() is 89 and the first shown button must start at 93. A hidden button is skipped
    // without adding to left, so the row may have no gap where it would stand.
    for (const QPushButton *button : {screen.Btn_Flood, screen.BTN_NXE, screen.BitBtn1, screen.BtnBrisklet}) {
        if (!button->isVisibleTo(&screen))
            continue;
        EXPECT_EQ(button->x(), left) << button->objectName().toStdString();
        left += button->width() + 3;
    }
}

INSTANTIATE_CASES(Claims, ButtonTest, buttonCases,
    [](const testing::TestParamInfo<ButtonCase> &testInfo) { return std::string(testInfo.param.name); });

// ---- Editing the print list ------------------------------------------------------------------------

TEST_F(InteractiveScreenTest, TheScreenShownForAUserTakesItsHelpTopic)
{
    EXPECT_EQ(openScreen(4001).HelpContext, 5120);
}

// One editing sequence and the state it must leave behind. The table checks the list, the
// selection, the options panel and the boxes together, because an edit that updates one and
// forgets another is the likely mistake.
struct EditCase
{
    const char *name;
    std::function<void(printing::TForm_GPrint &, dialogs::ScriptedMessages &)> edit;
    std::vector<std::string> list;
    std::optional<std::size_t> selected; // its form is the options panel's
    // The texts of the boxes shown, in order; an empty list means that none may appear.
    std::vector<std::string> boxes;
};

// Claim 4001's source tree: 0 Invoice, 1 Activity Log Summary, 2 Statement Of Loss, 7 Bldg Estimates
// (Dwelling, Garage), 11 Photo Sheets, 14 Attachments, 15 Loss Control Sheet; its contractor tree:
// 3 A.P.S Single column (RCV) Estimate.
const EditCase editCases[] = {
    {"NothingSelected", [](printing::TForm_GPrint &screen, dialogs::ScriptedMessages &) { screen.IncludeBtnClick(); },
        {}, std::nullopt, {"Please select an item to print"}},
    {"AddWalksToTheNextSibling",
        [](printing::TForm_GPrint &screen, dialogs::ScriptedMessages &) {
            // Only one node is selected for two adds: the first takes node 0 and moves the
            // selection to node 1, which the second takes.
            screen.selectSourceNode(SourcePath{SourceTree::Source, {0}});
            screen.IncludeBtnClick();
            screen.IncludeBtnClick();
            screen.selectPrintEntry(1);
        },
        {"Invoice", "Activity Log Summary"}, 1, {}},
    {"GroupAddsEveryChild",
        [](printing::TForm_GPrint &screen, dialogs::ScriptedMessages &) {
            screen.selectSourceNode(SourcePath{SourceTree::Source, {7}});
            screen.IncludeBtnClick();
            screen.selectPrintEntry(0);
        },
        {"Dwelling", "Garage"}, 0, {}},
    {"LastSiblingStaysSelected",
        [](printing::TForm_GPrint &screen, dialogs::ScriptedMessages &) {
            // "Garage" is the last child of its group, so there is no sibling to move to and the
            // second add takes it again. The same document may therefore stand in the list twice,
            // each time with its own form.
            screen.selectSourceNode(SourcePath{SourceTree::Source, {7, 1}});
            screen.IncludeBtnClick();
            screen.IncludeBtnClick();
        },
        {"Garage", "Garage"}, std::nullopt, {}},
    {"MoveUpAndDown",
        [](printing::TForm_GPrint &screen, dialogs::ScriptedMessages &) {
            screen.selectSourceNode(SourcePath{SourceTree::Source, {0}});
            screen.IncludeBtnClick();
            screen.IncludeBtnClick();
            screen.IncludeBtnClick();
            // The statement starts at 2 and two moves bring it to 0. The third has nowhere to go
            // and must change nothing, and the move down then leaves it at 1. Were the third move
            // to wrap round, the final order would differ.
            screen.selectPrintEntry(2);
            screen.MoveUpClick();
            screen.MoveUpClick();
            screen.MoveUpClick();
            screen.MoveDownClick();
        },
        {"Invoice", "Statement Of Loss", "Activity Log Summary"}, 1, {}},
    {"ExcludeFreesTheFormAndSelectsTheNext",
        [](printing::TForm_GPrint &screen, dialogs::ScriptedMessages &) {
            screen.selectSourceNode(SourcePath{SourceTree::Source, {0}});
            screen.IncludeBtnClick();
            screen.IncludeBtnClick();
            screen.IncludeBtnClick();
            // Taking out entry 1 of three lets the former entry 2 slide into its place, and the
            // selection stays at position 1, now on "Statement Of Loss".
            screen.selectPrintEntry(1);
            screen.ExcludeBtnClick();
        },
        {"Invoice", "Statement Of Loss"}, 1, {}},
    {"RemoveAnsweredNoKeepsTheEntry",
        [](printing::TForm_GPrint &screen, dialogs::ScriptedMessages &boxes) {
            addAllFrom(screen, {15});
            screen.selectPrintEntry(0);
            // The answer is queued before the click because the question is asked, and answered,
            // inside the call.
            boxes.queueAnswer(dialogs::Button::No);
            screen.RemovePrintItemClick();
        },
        {"Loss Control Sheet"}, 0, {"Remove Loss Control Sheet from Print List"}},
    {"RemoveAnsweredYes",
        [](printing::TForm_GPrint &screen, dialogs::ScriptedMessages &boxes) {
            addAllFrom(screen, {15});
            screen.selectPrintEntry(0);
            boxes.queueAnswer(dialogs::Button::Yes);
            screen.RemovePrintItemClick();
        },
        {}, std::nullopt, {"Remove Loss Control Sheet from Print List"}},
    {"DropFromTheSourceInsertsBeforeTheTarget",
        [](printing::TForm_GPrint &screen, dialogs::ScriptedMessages &) {
            // The list starts as invoice and loss control sheet. Dropping at 1 pushes the sheet to
            // 2, and position 99, past the end, appends instead of failing.
            addAllFrom(screen, {0, 15});
            screen.dropOnPrintList(SourcePath{SourceTree::Contractor, {3}}, 1);
            screen.dropOnPrintList(SourcePath{SourceTree::Source, {11}}, 99);
            screen.selectPrintEntry(1);
        },
        {"Invoice", "A.P.S Single column (RCV) Estimate", "Loss Control Sheet", "Photo Sheets"}, 1, {}},
    {"DropInsideSwapsAndDropBackRemoves",
        [](printing::TForm_GPrint &screen, dialogs::ScriptedMessages &) {
            // The list is invoice, statement, loss control sheet. Swapping 0 and 2 gives sheet,
            // statement, invoice, and removing 1 leaves sheet and invoice. Had the drop moved the
            // entry instead of swapping, the statement would have come out first.
            addAllFrom(screen, {0, 2, 15});
            screen.dropInsidePrintList(0, 2);
            screen.dropOnSourceTree(1);
        },
        {"Loss Control Sheet", "Invoice"}, 1, {}},
};

class ListEditTest : public InteractiveScreenTest, public testcases::WithCase<EditCase>
{
};

CASE_TEST(ListEditTest, TheListFormsAndPanelFollowTheEdits)
{
    const EditCase &row = GetParam();
    printing::TForm_GPrint &screen = openScreen(4001);
    row.edit(screen, m_boxes);

    // Checked before the selection, because the selected index is used further down on both the
    // expected and the real list.
    EXPECT_EQ(printList(screen), row.list);
    // One live form per entry: removed entries' forms are gone.
    EXPECT_EQ(TForm_AnyKindPrint::liveForms(), static_cast<int>(row.list.size()));
    EXPECT_EQ(screen.selectedPrintEntry(), row.selected);
    const QWidget *shown = screen.OptionFP->form();
    if (row.selected) {
        // Compares addresses, not contents: the panel must hold the very form the entry will print
        // with, or options typed there would not reach the output.
        EXPECT_EQ(shown, screen.TV_Dest()[*row.selected].form.get());
        EXPECT_EQ(screen.GeneratingPanel->text().toStdString(), "Generating " + row.list[*row.selected]);
    } else {
        EXPECT_EQ(shown, nullptr);
    }
    // The button follows whether the list has entries, not whether one is selected;
    // "LastSiblingStaysSelected" has two entries and no selection.
    EXPECT_EQ(screen.ExcludeBtn->isEnabled(), !row.list.empty());
    std::vector<std::string> boxes;
    for (const dialogs::Message &box : m_boxes.messages())
        boxes.push_back(box.text);
    EXPECT_EQ(boxes, row.boxes);
}

INSTANTIATE_CASES(Edits, ListEditTest, editCases,
    [](const testing::TestParamInfo<EditCase> &testInfo) { return std::string(testInfo.param.name); });

// ---- Printing -------------------------------------------------------------------------------------

TEST_F(InteractiveScreenTest, PrintsTheEntriesInOrderEachFromPageOne)
{
    setUserOption("AutoCreateFN", "TRUE");
    // The setup dialog proposes the name in the report-file folder the user chose before.
    files::IniFile(folder() / "PrtDeflts.ini").WriteString("MANAGER", "PrintDefault_OutFile", "C:\\Reports");
    printing::TForm_GPrint &screen = openScreen(4001);
    // Chosen out of tree order, so that the test fails if printing follows the source tree and not
    // the list.
    addAll(screen, SourceTree::Source, {15, 0, 11});
    const fs::path pdf = outputFolder() / "claim.PDF";
    printToPdf(pdf);

    EXPECT_EQ(m_forms.formsShown(), std::vector<std::string>{"MTSetupForm"});
    ASSERT_TRUE(fs::exists(pdf));
    const std::string text = readback::layoutText(pdf);
    const std::size_t lossControl = text.find("Test kind 3 source -1");
    const std::size_t invoice = text.find("Test kind 13 source -1");
    const std::size_t photos = text.find("Test kind 4 source -1");
    // Only the last position needs its own check. npos is the largest value there is, so if one of
    // the other texts were missing, a comparison below would fail.
    ASSERT_NE(photos, std::string::npos) << text;
    EXPECT_LT(lossControl, invoice);
    EXPECT_LT(invoice, photos);
    EXPECT_EQ(readback::pdfPageCount(pdf), 3);
    // Three pages that each read "Page: 1" show that numbering starts again with each entry
    // instead of running on through the file.
    EXPECT_EQ(occurrences(text, "Page: 1"), 3) << text;
    // The proposed name: the claim's and the insured's names made safe, then the time.
    const std::string proposed = "Smith_AND_Jones_Inc__Hale_Robin_20261213_185837";
    // "Smith & Jones, Inc." becomes Smith_AND_Jones_Inc_, and the separator follows its trailing
    // underscore, which gives the double one before Hale. The time comes from the pinned clock.
    // The "?" would come back only if the key were absent.
    EXPECT_EQ(
        files::IniFile(folder() / "PrtDeflts.ini").ReadString("MANAGER", "PrintDefault_OutFileName", "?"), proposed);
    EXPECT_EQ(m_proposedName, "C:\\Reports\\" + proposed);
    // Nothing native was registered: the merge stops at its first tick and opens nothing.
    EXPECT_TRUE(screen.TimerPDFPrint->isActive());
    // The tests call the tick themselves, so they need no event loop and no waiting.
    screen.TimerPDFPrintTimer();
    EXPECT_FALSE(screen.TimerPDFPrint->isActive());
    EXPECT_TRUE(m_opened.empty());
    EXPECT_TRUE(m_boxes.messages().empty());
}

TEST_F(InteractiveScreenTest, WithoutNamesTheProposedFileNameSaysSo)
{
    setUserOption("AutoCreateFN", "TRUE");
    printing::TForm_GPrint &screen = openScreen(4003);
    addAll(screen, SourceTree::Source, {0});
    printToPdf(outputFolder() / "claim.PDF");
    EXPECT_EQ(files::IniFile(folder() / "PrtDeflts.ini").ReadString("MANAGER", "PrintDefault_OutFileName", "?"),
        "NoUserClaimNumber_NoPrimIns_20261213_185837");
}

TEST_F(InteractiveScreenTest, WithoutTheOptionTheProposedFileNameIsEmpty)
{
    printing::TForm_GPrint &screen = openScreen(4001);
    addAll(screen, SourceTree::Source, {0});
    printToPdf(outputFolder() / "claim.PDF");
    // With "?" as the default, an empty result proves that the key was written empty or cleared; a
    // key that was never written would give "?".
    EXPECT_EQ(files::IniFile(folder() / "PrtDeflts.ini").ReadString("MANAGER", "PrintDefault_OutFileName", "?"), "");
}

TEST_F(InteractiveScreenTest, AnEmptyListPrintsNothing)
{
    printing::TForm_GPrint &screen = openScreen(4001);
    screen.BitBtn_PrintClick();
    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_EQ(m_boxes.messages()[0].text, "Nothing to print");
    // The list is checked before the set-up dialog is shown: the user is not asked for a printer
    // or file when there is nothing to print.
    EXPECT_TRUE(m_forms.formsShown().empty());
}

TEST_F(InteractiveScreenTest, AKindWithoutAPrintFormIsNamedAndTheRestPrints)
{
    printing::TForm_GPrint &screen = openScreen(4001);
    // Contractor node 2 is the work order of kind 15, which has no print form. It is put first, so
    // the test also shows that printing starts properly when the first entry must be passed over.
    addAll(screen, SourceTree::Contractor, {2});
    addAll(screen, SourceTree::Source, {0});
    ASSERT_EQ(printList(screen), (std::vector<std::string>{"Contractor Work Order (CWO)", "Invoice"}));
    const fs::path pdf = outputFolder() / "claim.PDF";
    printToPdf(pdf);

    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_EQ(m_boxes.messages()[0].style, dialogs::Style::Information);
    EXPECT_NE(m_boxes.messages()[0].text.find("print kind 15"), std::string::npos) << m_boxes.messages()[0].text;
    const std::string text = readback::layoutText(pdf);
    EXPECT_NE(text.find("Test kind 13 source -1"), std::string::npos) << text;
    // The entry without a form leaves no blank page behind; the one page is the invoice.
    EXPECT_EQ(readback::pdfPageCount(pdf), 1);
}

TEST_F(InteractiveScreenTest, AFailingFormShowsItsErrorAndClosesItsTables)
{
    // The failing invoice stands second, so the loss control sheet is already being printed when
    // the error comes. The test thus covers stopping in the middle of a report.
    TForm_AnyKindPrint::failingKinds().insert(13);
    printing::TForm_GPrint &screen = openScreen(4001);
    addAll(screen, SourceTree::Source, {15, 0});
    printToPdf(outputFolder() / "claim.PDF");

    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_EQ(m_boxes.messages()[0].style, dialogs::Style::Error);
    EXPECT_EQ(m_boxes.messages()[0].text, "Test form of kind 13 failed");
    // The form fails while printing, when it may hold tables open; an error must not leave them
    // so.
    EXPECT_EQ(TForm_AnyKindPrint::openTables(), 0);
    // No merge may be armed after a failed print, and the Print button must work again, since an
    // armed merge is what keeps it disabled.
    EXPECT_FALSE(screen.TimerPDFPrint->isActive());
    EXPECT_TRUE(screen.BitBtn_Print->isEnabled());
}

// ---- The deferred merge ------------------------------------------------------------------------

TEST_F(InteractiveScreenTest, TheMergeReplacesThePdfAndOpensItOnce)
{
    printing::TForm_GPrint &screen = openScreen(4001);
    // Path {14, 0} is the first attachment, "estimate.PDF", whose own pages are registered while
    // its form prints.
    screen.selectSourceNode(SourcePath{SourceTree::Source, {14, 0}});
    screen.IncludeBtnClick();
    ASSERT_EQ(printList(screen), std::vector<std::string>{"estimate.PDF"});
    const fs::path pdf = outputFolder() / "claim.PDF";
    printToPdf(pdf);
    // The print only registers the native page; it is put into the file later, by the timer's
    // tick.
    ASSERT_EQ(printing::NativePdfList().size(), 1u);
    EXPECT_TRUE(screen.TimerPDFPrint->isActive());
    // A print while the merge is armed waits for it.
    EXPECT_FALSE(screen.BitBtn_Print->isEnabled());
    // Called directly, past the disabled button, so the method's own refusal is tried. The count
    // of forms staying at one shows that no second set-up dialog came up.
    screen.BitBtn_PrintClick();
    EXPECT_EQ(m_forms.formsShown().size(), 1u);

    screen.TimerPDFPrintTimer();
    EXPECT_FALSE(screen.TimerPDFPrint->isActive());
    // The merged file takes over the name the user chose, and that name is what gets opened.
    EXPECT_EQ(m_opened, std::vector<fs::path>{pdf});
    // One page drawn by the form and one attached page, in that order.
    EXPECT_EQ(readback::pdfPageCount(pdf), 2);
    EXPECT_EQ(readback::pageText(pdf, 2), "Attached page");
    // No separate merged file is left beside the result.
    EXPECT_FALSE(fs::exists(outputFolder() / "claim_new.pdf"));
    // A late tick after the merge must do nothing; otherwise the user would see the document
    // opened twice.
    screen.TimerPDFPrintTimer();
    EXPECT_EQ(m_opened.size(), 1u);
    EXPECT_TRUE(screen.BitBtn_Print->isEnabled());
}

TEST_F(InteractiveScreenTest, AnAttachmentThatIsOnlyItsOwnPagesKeepsItsPlace)
{
    // Nothing is drawn on the attachment's page: its own page is put there by the merge.
    TForm_AnyKindPrint::blankSources().insert(131);
    printing::TForm_GPrint &screen = openScreen(4001);
    screen.selectSourceNode(SourcePath{SourceTree::Source, {14, 0}});
    screen.IncludeBtnClick();
    const fs::path pdf = outputFolder() / "claim.PDF";
    printToPdf(pdf);
    ASSERT_EQ(printing::NativePdfList().size(), 1u);
    screen.TimerPDFPrintTimer();
    EXPECT_EQ(m_opened, std::vector<fs::path>{pdf});
    // One page, not two: the blank page held the attachment's place in the report, and the
    // attachment's own page takes it over.
    EXPECT_EQ(readback::pdfPageCount(pdf), 1);
    EXPECT_EQ(readback::pageText(pdf, 1), "Attached page");
}

TEST_F(InteractiveScreenTest, ARenderedFileThatNeverLoadsIsGivenUpAfterElevenTicks)
{
    printing::TForm_GPrint &screen = openScreen(4001);
    screen.selectSourceNode(SourcePath{SourceTree::Source, {14, 0}});
    screen.IncludeBtnClick();
    const fs::path pdf = outputFolder() / "claim.PDF";
    printToPdf(pdf);
    // Overwritten after the print, so the file exists but cannot be loaded as a PDF. That is a
    // different case from a file not there yet, which the next test covers.
    std::ofstream(pdf, std::ios::binary | std::ios::trunc) << "not yet a PDF";

    // Ten failed ticks keep the timer running and the eleventh stops it. Both sides of the limit
    // are checked, so moving it by one either way fails the test.
    for (int tick = 1; tick <= 10; ++tick) {
        screen.TimerPDFPrintTimer();
        ASSERT_TRUE(screen.TimerPDFPrint->isActive()) << "tick " << tick;
    }
    screen.TimerPDFPrintTimer();
    EXPECT_FALSE(screen.TimerPDFPrint->isActive());
    EXPECT_TRUE(m_opened.empty());
    // Giving up also empties the registrations; if they stayed, the next print would merge this
    // print's pages into its own file.
    EXPECT_TRUE(printing::NativePdfList().empty());
}

TEST_F(InteractiveScreenTest, TheRegistrationsWaitForTheRenderedFile)
{
    printing::TForm_GPrint &screen = openScreen(4001);
    screen.selectSourceNode(SourcePath{SourceTree::Source, {14, 0}});
    screen.IncludeBtnClick();
    const fs::path pdf = outputFolder() / "claim.PDF";
    printToPdf(pdf);
    const fs::path held = outputFolder() / "held.pdf";
    // Moving the file away stands for a renderer that has not finished. The tick must neither stop
    // the timer nor drop the registered page, for the tick after the file's return still has to
    // merge it.
    fs::rename(pdf, held);

    screen.TimerPDFPrintTimer();
    EXPECT_TRUE(screen.TimerPDFPrint->isActive());
    fs::rename(held, pdf);
    screen.TimerPDFPrintTimer();
    EXPECT_FALSE(screen.TimerPDFPrint->isActive());
    EXPECT_EQ(m_opened, std::vector<fs::path>{pdf});
    EXPECT_EQ(readback::pageText(pdf, 2), "Attached page");
}

struct OpenCase
{
    const char *name;
    bool fileThere;
    bool openWorks;
    std::vector<std::string> boxes;
};

const OpenCase openCases[] = {
    {"Opened", true, true, {}},
    {"Missing", false, true, {"PDF file is missing."}},
    {"ActionFails", true, false, {"Unable to open PDF file."}},
};

class OpenPdfTest : public InteractiveScreenTest, public testcases::WithCase<OpenCase>
{
};

CASE_TEST(OpenPdfTest, OpensOrSaysWhyNot)
{
    const OpenCase &row = GetParam();
    printing::TForm_GPrint &screen = openScreen(4003);
    int calls = 0;
    // Replaces the recording hook of openScreen, so m_opened stays empty here and calls does the
    // counting.
    screen.setHooks({[&calls, &row](const fs::path &) {
        ++calls;
        return row.openWorks;
    }});
    const fs::path pdf = outputFolder() / "some.pdf";
    // The content is no complete PDF. That is enough, because this path looks for the file and
    // hands it on.
    if (row.fileThere)
        std::ofstream(pdf) << "%PDF";
    screen.OpenPdfFile(pdf);
    // A missing file is reported before the hook is reached, so the count tells that case from an
    // opening that failed.
    EXPECT_EQ(calls, row.fileThere ? 1 : 0);
    std::vector<std::string> boxes;
    for (const dialogs::Message &box : m_boxes.messages())
        boxes.push_back(box.text);
    EXPECT_EQ(boxes, row.boxes);
}

INSTANTIATE_CASES(Files, OpenPdfTest, openCases,
    [](const testing::TestParamInfo<OpenCase> &testInfo) { return std::string(testInfo.param.name); });

// ---- Last print settings ----------------------------------------------------------------------------

TForm_AnyKindPrint &formOf(const printing::TForm_GPrint &screen, std::size_t entry)
{
    // For entries that have a form only: the pointer is dereferenced unchecked, so an entry of
    // kind 15 must not be asked for. An index past the end throws from at().
    return dynamic_cast<TForm_AnyKindPrint &>(*screen.TV_Dest().at(entry).form);
}

std::vector<std::int32_t> sourceIds(const printing::TForm_GPrint &screen)
{
    std::vector<std::int32_t> ids;
    // -99 marks an entry without a form. It has to differ from -1, which is the source id of forms
    // whose documents have no row of their own.
    for (const printing::PrintEntry &entry : screen.TV_Dest())
        ids.push_back(entry.form ? entry.form->SourceID : -99);
    return ids;
}

TEST_F(InteractiveScreenTest, PrintingKeepsTheListAndRestoreBringsItBack)
{
    printing::TForm_GPrint &screen = openScreen(4001);
    // Both building estimates, the A.P.S. single-column estimate, the report and the loss control sheet.
    screen.selectSourceNode(SourcePath{SourceTree::Source, {7}});
    // One add on the group brings in both estimates. Two entries of the same kind are needed here,
    // to show that the second is not restored as the first.
    screen.IncludeBtnClick();
    addSources(screen, SourceTree::Contractor, {3});
    addAllFrom(screen, {4, 15});
    ASSERT_EQ(printList(screen),
        (std::vector<std::string>{
            "Dwelling", "Garage", "A.P.S Single column (RCV) Estimate", "First report", "Loss Control Sheet"}));
    // Only entries 1 and 3 get notes, and different ones, so options restored to the wrong entry
    // would show; entry 0 must come back empty.
    formOf(screen, 1).note = "garage only";
    formOf(screen, 3).note = "with photos";
    printToPdf(outputFolder() / "claim.PDF");
    // The print itself stores the list in the claim folder; nothing else in this test saves it.
    ASSERT_TRUE(fs::exists(claimFolder(4001) / "PrintTempl.dat"));

    // Each drop removes entry 0 and the rest move up, so the loop ends with an empty list, and
    // what stands there later can only come from the file.
    while (!screen.TV_Dest().empty())
        screen.dropOnSourceTree(0);
    screen.BitBtn2Click();

    EXPECT_EQ(printList(screen),
        (std::vector<std::string>{
            "Dwelling", "Garage", "A.P.S Single column (RCV) Estimate", "First report", "Loss Control Sheet"}));
    // The second building estimate comes back as itself; kind 24 on the first A.P.S. estimate.
    EXPECT_EQ(sourceIds(screen), (std::vector<std::int32_t>{11, 12, 21, 61, -1}));
    // The kind is checked as well because the ordinary A.P.S. estimate has the same source id, 21;
    // the id alone would not tell the two apart.
    EXPECT_EQ(screen.TV_Dest()[2].kind, 24);
    EXPECT_EQ(formOf(screen, 1).note, "garage only");
    EXPECT_EQ(formOf(screen, 3).note, "with photos");
    EXPECT_EQ(formOf(screen, 0).note, "");
    EXPECT_TRUE(m_boxes.messages().empty());
}

TEST_F(InteractiveScreenTest, StoredEntriesWhoseDocumentsAreGoneAreLeftOut)
{
    // Each row tries another outcome. The report is gone and is dropped, as is kind 19, which the
    // claim does not offer. The renamed building estimate keeps its stored text but takes source
    // 11, and "Floor plan" is found by its name as source 71.
    const std::vector<printing::StoredPrintEntry> stored = {
        {"Gone report", 6, "[Options]\r\nNote=x\r\n"},
        {"Renamed estimate", 7, ""},
        {"Floor plan", 2, "[Options]\r\nNote=plan\r\n"},
        {"Nothing of kind 19", 19, ""},
        {"Contractor Work Order (CWO)", 15, ""},
    };
    std::ofstream(claimFolder(4001) / "PrintTempl.dat", std::ios::binary) << printing::encodePrintTemplate(stored);
    printing::TForm_GPrint &screen = openScreen(4001);
    screen.BitBtn2Click();
    // An estimate whose description is not found falls back to the first of its type; the
    // contractor kind without a print form stays listed.
    EXPECT_EQ(
        printList(screen), (std::vector<std::string>{"Renamed estimate", "Floor plan", "Contractor Work Order (CWO)"}));
    EXPECT_EQ(sourceIds(screen), (std::vector<std::int32_t>{11, 71, -99}));
    EXPECT_EQ(formOf(screen, 1).note, "plan");
}

TEST_F(InteractiveScreenTest, ADamagedSettingsFileIsNamedAndTheListStays)
{
    std::string bytes = printing::encodePrintTemplate({{"Floor plan", 2, ""}});
    // Cutting three bytes leaves a file that begins correctly, so the damage is met only while the
    // rows are being read.
    bytes.resize(bytes.size() - 3);
    std::ofstream(claimFolder(4001) / "PrintTempl.dat", std::ios::binary) << bytes;
    printing::TForm_GPrint &screen = openScreen(4001);
    // This entry must survive. A restore that cleared the list before the whole file had been read
    // would lose it.
    addAllFrom(screen, {0});
    screen.BitBtn2Click();
    EXPECT_EQ(printList(screen), std::vector<std::string>{"Invoice"});
    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_EQ(m_boxes.messages()[0].style, dialogs::Style::Error);
    EXPECT_NE(m_boxes.messages()[0].text.find("PrintTempl.dat"), std::string::npos) << m_boxes.messages()[0].text;
}

// ---- Print group templates -----------------------------------------------------------------------

struct TemplateRow
{
    std::int32_t PGTID;
    std::string Description;
    std::int32_t PrtType;
    std::string StoredOptions;

    bool operator==(const TemplateRow &) const = default;
};

// GoogleTest finds this function by its name and argument type and uses it in failure messages;
// without it a differing row would be shown as raw bytes.
void PrintTo(const TemplateRow &row, std::ostream *out)
{
    *out << row.PGTID << " " << row.Description << " " << row.PrtType << " [" << row.StoredOptions << "]";
}

class TemplateTest : public InteractiveScreenTest
{
protected:
    // Reads the rows in table order and across all templates, so a test sees both its own rows and
    // any damage to another template's.
    std::vector<TemplateRow> itemRows()
    {
        db::Dataset items;
        items.setDatabaseName(databaseFolder());
        items.setTableName("PGTI.db");
        items.open();
        std::vector<TemplateRow> rows;
        for (items.first(); !items.eof(); items.next()) {
            rows.push_back({items.fieldByName("PGTID").asInteger(), items.fieldByName("Description").asString(),
                items.fieldByName("PrtType").asInteger(), items.fieldByName("StoredOptions").asBytes()});
        }
        return rows;
    }
    // Gives the id and name in the order the screen offers them. In the expected lists that is
    // "Adjuster set" before "Standard", although its id is higher.
    std::vector<std::string> templateNames()
    {
        std::vector<std::string> names;
        for (const printing::PrintTemplate &entry : m_screen->PrintTemplates())
            names.push_back(std::to_string(entry.PGTID) + " " + entry.Description);
        return names;
    }
    void answerPrompt(const std::string &name, bool ok = true)
    {
        // Answers one prompt; a test queues one answer for each prompt it expects. The name is
        // typed even when the prompt is then cancelled, which lets a test show that the cancelled
        // text is ignored.
        m_forms.queueStep([name, ok](QDialog &form) {
            form.findChild<QLineEdit *>(QStringLiteral("Edit"))->setText(QString::fromStdString(name));
            form.done(ok ? QDialog::Accepted : QDialog::Rejected);
        });
    }
    // The list most template tests store: "Garage" with the note "new", then the loss control
    // sheet with no note. The note differs from those in the fixture, so new rows can be told from
    // old ones.
    printing::TForm_GPrint &screenWithTwoEntries()
    {
        printing::TForm_GPrint &screen = openScreen(4001);
        screen.selectSourceNode(SourcePath{SourceTree::Source, {7, 1}});
        screen.IncludeBtnClick();
        addAllFrom(screen, {15});
        formOf(screen, 0).note = "new";
        return screen;
    }
};

// Template 1's rows stand on both sides of template 2's. Code that took a template's rows to be
// adjacent would miss one or hit the wrong one.
const std::vector<TemplateRow> fixtureRows = {
    {1, "Invoice", 13, "[Options]\r\nNote=old\r\n"},
    {2, "Loss Control Sheet", 3, ""},
    {1, "Garage", 7, "[Options]\r\nNote=second\r\n"},
};

TEST_F(TemplateTest, NewAsksUntilANameIsGivenAndStoresTheListInOrder)
{
    printing::TForm_GPrint &screen = screenWithTwoEntries();
    // An empty name confirmed with OK is not accepted and brings the prompt back, hence two
    // answers and two forms shown.
    answerPrompt("");
    answerPrompt("Weekly");
    screen.NewTemplateClick();

    EXPECT_EQ(m_forms.formsShown(), (std::vector<std::string>{"TemplateNamePrompt", "TemplateNamePrompt"}));
    EXPECT_EQ(templateNames(), (std::vector<std::string>{"2 Adjuster set", "1 Standard", "3 Weekly"}));
    std::vector<TemplateRow> expected = fixtureRows;
    expected.push_back({3, "Garage", 7, "[Options]\r\nNote=new\r\n"});
    // A form with an empty note still stores its options section, unlike the fixture's row for the
    // same document, whose options are empty altogether.
    expected.push_back({3, "Loss Control Sheet", 3, "[Options]\r\nNote=\r\n"});
    EXPECT_EQ(itemRows(), expected);
    // The new template is also the selected one afterwards, so a following store or recall works
    // on it.
    ASSERT_TRUE(screen.selectedTemplate());
    EXPECT_EQ(screen.selectedTemplate()->Description, "Weekly");
}

TEST_F(TemplateTest, CancelEndsNew)
{
    printing::TForm_GPrint &screen = screenWithTwoEntries();
    answerPrompt("", true);
    // The first prompt is refused for its empty name, and the second is cancelled with a name
    // filled in. Neither the list of templates nor the rows may change.
    answerPrompt("ignored", false);
    screen.NewTemplateClick();
    EXPECT_EQ(m_forms.formsShown().size(), 2u);
    EXPECT_EQ(templateNames(), (std::vector<std::string>{"2 Adjuster set", "1 Standard"}));
    EXPECT_EQ(itemRows(), fixtureRows);
}

struct OverwriteCase
{
    const char *name;
    dialogs::Button answer;
    bool replaced;
};

class OverwriteTest : public TemplateTest, public testcases::WithCase<OverwriteCase>
{
};

CASE_TEST(OverwriteTest, AnExistingNameAsksBeforeReplacingThatTemplate)
{
    printing::TForm_GPrint &screen = screenWithTwoEntries();
    // The name differs from the stored "Standard" only in case, and must still count as the same
    // template. After overwriting, the template keeps its id 1 and its old spelling.
    answerPrompt("STANDARD");
    m_boxes.queueAnswer(GetParam().answer);
    screen.NewTemplateClick();

    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_EQ(m_boxes.messages()[0].style, dialogs::Style::Warning);
    EXPECT_EQ(m_boxes.messages()[0].text, "Template: STANDARD already exists.\r\nDo you want to overwrite it?");
    EXPECT_EQ(templateNames(), (std::vector<std::string>{"2 Adjuster set", "1 Standard"}));
    // Both old rows of template 1 are gone, though another row stood between them, and the new
    // ones follow at the end under the same id.
    const std::vector<TemplateRow> replaced = {
        {2, "Loss Control Sheet", 3, ""},
        {1, "Garage", 7, "[Options]\r\nNote=new\r\n"},
        {1, "Loss Control Sheet", 3, "[Options]\r\nNote=\r\n"},
    };
    EXPECT_EQ(itemRows(), GetParam().replaced ? replaced : fixtureRows);
}

INSTANTIATE_CASES(Answers, OverwriteTest,
    testing::Values(
        OverwriteCase{"Ok", dialogs::Button::Ok, true}, OverwriteCase{"Cancel", dialogs::Button::Cancel, false}),
    [](const testing::TestParamInfo<OverwriteCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(TemplateTest, StoreOverwritesOnlyAfterYes)
{
    printing::TForm_GPrint &screen = screenWithTwoEntries();
    screen.selectTemplate(printing::PrintTemplate{2, "Adjuster set"});
    // The same store is tried twice. After No the rows must equal the fixture's, which also gives
    // the second try, answered Yes, a known starting point.
    m_boxes.queueAnswer(dialogs::Button::No);
    screen.StoreTemplateClick();
    EXPECT_EQ(itemRows(), fixtureRows);
    m_boxes.queueAnswer(dialogs::Button::Yes);
    screen.StoreTemplateClick();
    EXPECT_EQ(m_boxes.messages().back().text,
        "This will overwrite the existing template: Adjuster set\r\nDo you want to overwrite it?");
    const std::vector<TemplateRow> expected = {
        {1, "Invoice", 13, "[Options]\r\nNote=old\r\n"},
        {1, "Garage", 7, "[Options]\r\nNote=second\r\n"},
        {2, "Garage", 7, "[Options]\r\nNote=new\r\n"},
        {2, "Loss Control Sheet", 3, "[Options]\r\nNote=\r\n"},
    };
    EXPECT_EQ(itemRows(), expected);
}

// The items table in code page 850, which lacks the euro sign an entry's options hold: storing the
// list is refused naming field and character before a row of any template is deleted or written.
class TemplateCodePageTest : public TemplateTest
{
protected:
    void SetUp() override
    {
        // The base builds the whole database first; afterwards only the items table is removed and
        // built again with the other code page.
        TemplateTest::SetUp();
        nlohmann::json fixture;
        std::ifstream(fs::path(CLAIMS_FIXTURE_DIR) / "interactive-claims.json") >> fixture;
        for (nlohmann::json &table : fixture["tables"]) {
            if (table["file"] != "PGTI.db")
                continue;
            table["codepage"] = 850;
            // Both files of the table go, so that the new table does not meet remains of the old
            // one.
            fs::remove(databaseFolder() / "PGTI.db");
            fs::remove(databaseFolder() / "PGTI.mb");
            claimdb::buildDatabase(nlohmann::json{{"tables", {table}}}, databaseFolder(), databaseFolder());
        }
    }
    void expectRefusedByName()
    {
        // Being fatal, this check leaves the helper when there is no box; back() on an empty list
        // would be undefined.
        ASSERT_FALSE(m_boxes.messages().empty());
        const std::string box = m_boxes.messages().back().text;
        EXPECT_NE(box.find("'StoredOptions'"), std::string::npos) << box;
        EXPECT_NE(box.find("U+20AC"), std::string::npos) << box;
    }
};

TEST_F(TemplateCodePageTest, StoreRefusesBeforeTheTemplatesRowsAreDeleted)
{
    printing::TForm_GPrint &screen = screenWithTwoEntries();
    // Byte 0x80 is the euro sign in Windows code page 1252. Code page 850 has no such character,
    // so this note cannot be stored in the rebuilt table.
    formOf(screen, 0).note = "5 \x80";
    screen.selectTemplate(printing::PrintTemplate{2, "Adjuster set"});
    // The overwrite is confirmed, so the refused character is the only thing left that can stop
    // the store.
    m_boxes.queueAnswer(dialogs::Button::Yes);
    // Goes through the button and not the handler, so the button's connection and the showing of
    // the error are part of the test.
    screen.TemplateStoreBtn->click();
    expectRefusedByName();
    // Template 2's old row is still there. Had the old rows been deleted before the new ones were
    // checked, the user would have lost the template.
    EXPECT_EQ(itemRows(), fixtureRows);
}

TEST_F(TemplateCodePageTest, NewRefusesBeforeTheTemplateIsMade)
{
    printing::TForm_GPrint &screen = screenWithTwoEntries();
    formOf(screen, 0).note = "5 \x80";
    answerPrompt("Weekly");
    screen.TemplateNewBtn->click();
    expectRefusedByName();
    // Checks the list of templates too: a refusal that came after the template was made would
    // leave "3 Weekly" without rows.
    EXPECT_EQ(templateNames(), (std::vector<std::string>{"2 Adjuster set", "1 Standard"}));
    EXPECT_EQ(itemRows(), fixtureRows);
}

TEST_F(TemplateTest, RecallRebuildsTheListWithItsOptions)
{
    printing::TForm_GPrint &screen = screenWithTwoEntries();
    screen.selectTemplate(printing::PrintTemplate{1, "Standard"});
    // The two entries already in the list are replaced, not added to.
    screen.RecallTemplateClick();
    EXPECT_EQ(printList(screen), (std::vector<std::string>{"Invoice", "Garage"}));
    // "Garage" comes back as source 12 because it is found by its description; going by kind 7
    // alone would give the first estimate, 11.
    EXPECT_EQ(sourceIds(screen), (std::vector<std::int32_t>{-1, 12}));
    EXPECT_EQ(formOf(screen, 0).note, "old");
    EXPECT_EQ(formOf(screen, 1).note, "second");
}

TEST_F(TemplateTest, DeleteRemovesTheTemplateAndOnlyItsRows)
{
    printing::TForm_GPrint &screen = openScreen(4001);
    screen.selectTemplate(printing::PrintTemplate{1, "Standard"});
    m_boxes.queueAnswer(dialogs::Button::Yes);
    screen.DeleteTemplateClick();
    EXPECT_EQ(m_boxes.messages().back().text, "Deleting the existing template: Standard\r\nAre you sure?");
    EXPECT_EQ(templateNames(), std::vector<std::string>{"2 Adjuster set"});
    // Both rows of template 1 are removed, the one before and the one after template 2's row, and
    // that row stays as it was.
    EXPECT_EQ(itemRows(), (std::vector<TemplateRow>{{2, "Loss Control Sheet", 3, ""}}));
}

// ---- The output-folder variant ----------------------------------------------------------------------

TEST_F(InteractiveScreenTest, TheOutputFolderVariantPrintsItsFixedListIntoOneNamedPdf)
{
    // The folder for the finished PDF is named in this ini file, which has to be there before the
    // screen is shown.
    std::ofstream(folder() / "RQXVD.ini", std::ios::binary) << "[Paths]\r\nOPath=" << outputFolder().string() << "\r\n";
    {
        db::Dataset claims;
        claims.setDatabaseName(databaseFolder());
        claims.setTableName("claims.db");
        claims.open();
        ASSERT_TRUE(claims.locate("ClaimId", {4001}));
        claims.edit();
        // Slash and colon cannot stand in every file name. The first six characters, "AB/12:",
        // become AB_12_ in the expected name, and "345-XYZ" does not appear in it.
        claims.fieldByName("ClaimNumber").setAsString("AB/12:345-XYZ");
        claims.post();
    }
    m_printer = std::make_unique<printing::TCmdLineRQXPrinter>(m_factory, 4001, printing::ClaimPrinterOptions{});
    // The calls build on one another: the alias finds the database, the claim is opened from it,
    // and the enclosure tree is built from the claim before the screen is given ODet().
    ASSERT_TRUE(m_printer->SetupDatabaseAlias());
    ASSERT_TRUE(m_printer->OpenClaim());
    m_printer->BuildEnclosureTree();
    m_screen = std::make_unique<printing::TForm_GPrint>(m_factory, m_printer->ODet(), pinnedClock);
    // Has to be set before FormShow, which in this mode builds the list, prints it and empties it
    // again without any further call.
    m_screen->OutputFolderMode = true;
    m_screen->FormShow();

    // The first six characters of the claim number, made fit for a file name.
    const fs::path pdf = outputFolder() / "AB_12__01_20261213_185837.PDF";
    ASSERT_TRUE(fs::exists(pdf)) << readback::commandOutput(
        QStringLiteral("ls"), {QString::fromStdString(outputFolder().string())});
    const std::string text = readback::layoutText(pdf);
    // One page per kind, in this fixed order and not that of the source tree. For the building
    // estimates only source 11 is expected, so the page count below would also catch "Garage"
    // being printed.
    const std::vector<std::string> inOrder = {"Test kind 7 source 11", "Test kind 9 source 21", "Test kind 8 source 31",
        "Test kind 4 source -1", "Test kind 17 source -1", "Test kind 5 source 101", "Test kind 6 source 61",
        "Test kind 2 source 71", "Test kind 14 source -1"};
    std::size_t last = 0;
    for (const std::string &part : inOrder) {
        const std::size_t at = text.find(part);
        ASSERT_NE(at, std::string::npos) << part << "\n" << text;
        EXPECT_GE(at, last) << part;
        // Each search result becomes the lower bound for the next, so the loop checks the whole
        // order with a single pass.
        last = at;
    }
    EXPECT_EQ(readback::pdfPageCount(pdf), static_cast<int>(inOrder.size()));
    EXPECT_TRUE(m_screen->TV_Dest().empty());
    EXPECT_TRUE(m_boxes.messages().empty());
}

// ---- Claim logo ---------------------------------------------------------------------------------

struct LogoCase
{
    const char *name;
    int width;
    int height;
    bool picture; // false: the file holds no picture at all
    bool kept;
    const char *box; // the box's text starts so; empty for none
};

// The limit is tried at its edge: 300 by 300 is kept, while 301 in one direction is refused even
// when the other side is only 20.
const LogoCase logoCases[] = {
    {"ThreeHundredSquareKept", 300, 300, true, true, ""},
    {"TooWideRefused", 301, 20, true, false, "The image you selected is to large"},
    {"TooHighRefused", 20, 301, true, false, "The image you selected is to large"},
    {"DamagedFile", 0, 0, false, false, "logo.bmp is not a bitmap this program can read."},
};

class LogoTest : public InteractiveScreenTest, public testcases::WithCase<LogoCase>
{
protected:
    void choosePicture(const fs::path &file)
    {
        m_forms.queueStep([file](QDialog &form) {
            auto &dialog = dynamic_cast<QFileDialog &>(form);
            dialog.selectFile(QString::fromStdString(file.string()));
            // accept is a protected slot of QFileDialog, so it is called by name through the
            // meta-object. The direct connection runs it at once, inside the step.
            QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection);
        });
    }
};

CASE_TEST(LogoTest, KeepsABitmapUpToThreeHundredPixels)
{
    const LogoCase &row = GetParam();
    const fs::path pictures = folder() / "pictures";
    fs::create_directories(pictures);
    const fs::path logo = pictures / "logo.bmp";
    if (row.picture) {
        QImage image(row.width, row.height, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(QString::fromStdString(logo.string()), "BMP"));
    } else {
        // Begins with the two letters of a bitmap file but has no usable header after them, so the
        // failure comes from reading the picture and not from its name.
        std::ofstream(logo, std::ios::binary) << "BM not really a bitmap";
    }
    printing::TForm_GPrint &screen = openScreen(4003);
    ASSERT_FALSE(screen.BitBtn5->isEnabled());
    choosePicture(logo);
    screen.BitBtn4Click();

    EXPECT_EQ(m_forms.formsShown(), std::vector<std::string>{"OpenPictureDialog1"});
    // A refused picture must leave no trace: no file in the claim folder, no logo in memory, and
    // the delete button still disabled.
    EXPECT_EQ(fs::exists(claimFolder(4003) / "CL.dat"), row.kept);
    EXPECT_EQ(screen.BitBtn5->isEnabled(), row.kept);
    EXPECT_EQ(core::CompanyLogo.has_value(), row.kept);
    if (row.kept) {
        // The fixed size fits because the one case that is kept is the 300 by 300 picture.
        EXPECT_EQ(core::CompanyLogo->size(), QSize(300, 300));
        // The folder of an accepted picture is remembered as a user preference.
        EXPECT_EQ(core::GetUserPrefString("LogoPrint-Dir", ""), files::fromPath(pictures));
        EXPECT_TRUE(m_boxes.messages().empty());
    } else {
        ASSERT_EQ(m_boxes.messages().size(), 1u);
        EXPECT_TRUE(m_boxes.messages()[0].text.find(row.box) != std::string::npos) << m_boxes.messages()[0].text;
    }
    if (!row.picture) {
        EXPECT_TRUE(m_boxes.messages()[0].text.ends_with("\r\nPlease select another image."));
    }
}

INSTANTIATE_CASES(Pictures, LogoTest, logoCases,
    [](const testing::TestParamInfo<LogoCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(InteractiveScreenTest, DeletingTheLogoAsksFirst)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The format is given explicitly because the extension .dat does not tell Qt which one to
    // write.
    ASSERT_TRUE(image.save(QString::fromStdString((claimFolder(4003) / "CL.dat").string()), "BMP"));
    printing::TForm_GPrint &screen = openScreen(4003);
    // The test loads the logo itself and then sets the screen up again, so that the delete button
    // is enabled to match it.
    core::LoadCompanyLogo();
    screen.SetUpInteractiveScreen();
    ASSERT_TRUE(screen.BitBtn5->isEnabled());

    // No comes first and must leave the file, so the same logo can then be deleted with Yes.
    // Afterwards the file, the logo in memory and the button must agree.
    m_boxes.queueAnswer(dialogs::Button::No);
    screen.BitBtn5Click();
    EXPECT_TRUE(fs::exists(claimFolder(4003) / "CL.dat"));
    m_boxes.queueAnswer(dialogs::Button::Yes);
    screen.BitBtn5Click();
    EXPECT_EQ(
        m_boxes.messages().back().text, "Are you sure you want to delete the logo\r\nassociated with this claim file?");
    EXPECT_FALSE(fs::exists(claimFolder(4003) / "CL.dat"));
    EXPECT_FALSE(core::CompanyLogo.has_value());
    EXPECT_FALSE(screen.BitBtn5->isEnabled());
}

struct DamageCase
{
    const char *name;
    // Changes the encoded bytes in place; it gets the bytes of the two-entry file the test below
    // encodes.
    std::function<void(std::string &)> damage;
    const char *named; // part of the error's text
};

// The offsets depend on the encoded layout and on the two entries used. Byte 8 set to 2 is
// reported as version 2. Byte 12 raised from 2 to 3 makes the reader look for a third row that is
// not there. A change to the format or to the entries means working these out again.
const DamageCase damageCases[] = {
    {"ForeignSignature", [](std::string &bytes) { bytes[0] = 'X'; }, "not a print template file"},
    {"NewerVersion", [](std::string &bytes) { bytes[8] = 2; }, "version 2"},
    {"CutInARow", [](std::string &bytes) { bytes.resize(bytes.size() - 1); }, "runs past the end"},
    {"RowCountTooHigh", [](std::string &bytes) { bytes[12] = 3; }, "runs past the end"},
    {"HugeTextSize", [](std::string &bytes) { bytes[23] = '\x7f'; }, "runs past the end"},
    {"Padded", [](std::string &bytes) { bytes += "x"; }, "bytes follow the last row"},
};

class PrintTemplateDamageTest : public testcases::TestWithCase<DamageCase>
{
};

CASE_TEST(PrintTemplateDamageTest, NamesTheFileAndWhatIsWrong)
{
    const std::vector<printing::StoredPrintEntry> entries = {{"Dwelling", 7, "[Options]\r\n"}, {"Invoice", 13, ""}};
    std::string bytes = printing::encodePrintTemplate(entries);
    // Shows first that the untouched bytes decode to the same entries, so an error after the
    // damage can only come from the damage.
    ASSERT_EQ(printing::decodePrintTemplate(bytes, "PrintTempl.dat"), entries);
    GetParam().damage(bytes);
    try {
        // Passes a name with a folder, unlike the call above, so the error text has to repeat the
        // name given and cannot use a fixed one.
        static_cast<void>(printing::decodePrintTemplate(bytes, "C4001/PrintTempl.dat"));
        // Reached only when the damaged bytes were accepted. An exception of another type is not
        // caught below, and GoogleTest then reports it as a failure.
        FAIL() << "no error";
    } catch (const platform::DamagedInputError &error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("C4001/PrintTempl.dat"), std::string::npos) << text;
        EXPECT_NE(text.find(GetParam().named), std::string::npos) << text;
    }
}

INSTANTIATE_CASES(Files, PrintTemplateDamageTest, damageCases,
    [](const testing::TestParamInfo<DamageCase> &testInfo) { return std::string(testInfo.param.name); });

} // namespace
