// The print screen's claim-exchange upload and its attachment editor, on the claims of
// fixtures/interactive-claims.json: the queue rows read back from VTPrintQueue.DB, the stored PDF
// through poppler, the closing archive through the zip reader, the library call through the
// stand-in library's record. Every box and form is scripted.
#include "InteractiveTestForms.h"
#include "ScreenFixture.h"

#include <testcases/TestCases.h>

#include "printing/APdf.h"
#include "printing/AttachmentEditor.h"
#include "printing/AuditMessageForm.h"
#include "printing/ClaimArchive.h"
#include "printing/FloodIni.h"
#include "printing/PdfOutput.h"
#include "printing/PrintQueue.h"
#include "printing/TCmdLineRQXPrinter.h"
#include "printing/TForm_GPrint.h"

#include "PdfReadBack.h"

#include <archive/Zip.h>
#include <claimdb/ClaimDb.h>
#include <core/ClaimTables.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>
#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <dialogs/ModalForms.h>
#include <files/IniFile.h>
#include <paradox/Table.h>
#include <text/Errors.h>
#include <text/Strings.h>

#include <nlohmann/json.hpp>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using screentest::pinnedClock;

// Plays the attachment editor and the print screen's upload buttons against a claim folder built
// from a JSON fixture, then reads the queue table back. A test prepares policy and code pages
// first, opens the claim, puts a row into the queue, queues the scripted answers and then clicks.
// Answers must be queued before the click that needs them, because the forms and boxes appear
// inside that click. The editor receives its row through the global core::LastAttachmentID rather
// than as an argument, so a row built by hand also needs that global set. Checks on bytes go
// through paradox::Table, which bypasses the text conversion of db::Dataset.
constexpr int ClaimId = 4001;

// Reads in binary so that line ends and bytes of the tables stay as stored. A file that does not
// exist gives an empty string rather than an error, so a comparison with text also fails when
// nothing was written.
std::string readFile(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A code without a description sits before the others: its position must not shift them.
constexpr const char *TypesFile = "[ICC]\r\nICCFINAL=ICC Final Report\r\nICCOTH=ICC Other\r\n"
                                  "[Flood]\r\nPRE=Preliminary Report\r\nNODESC=\r\nADVPAY=Advance Payment\r\n"
                                  "POL=Proof of Loss\r\nFINAL=Final Report\r\nPHOTO=Flood Photos\r\nFOTH=Other\r\n"
                                  "[Property]\r\nPROPFINAL=Closing Report\r\nEST=Estimate\r\nPOTH=Other\r\n";

// The columns of one queue row that the tests check. queueRows fills this by position, so the
// order of the members here must match the order of the initialisers there; two strings swapped
// would still compile.
struct UploadQueueRow
{
    std::int32_t AttachmentID = 0;
    std::string AttachmentType;
    std::string AttachmentName;
    std::string ShortDescription;
    std::string LongDescription;
    std::string TaskID;
    std::int32_t CompanyID = 0;
    // Raw bytes, as is AttachmentData: both are read with asBytes, so no text conversion touches
    // them.
    std::string INIData;
    std::string AttachmentData;
};

// The base of the fixtures below: one claim, a types file beside the tables, a print factory and
// scripted forms. Its helpers do the same steps the screen does before it opens the editor, so the
// editor can be tested without printing.
class UploadTest : public screentest::ScreenFixture
{
protected:
    // Derived fixtures that need more must call this first, since it creates the folders they
    // write into.
    void SetUp() override
    {
        // Must come before the types file is written: an output stream does not create missing
        // directories, and its failure to open would pass silently.
        ASSERT_NO_FATAL_FAILURE(prepareClaims("interactive-claims.json"));
        std::ofstream(databaseFolder() / "Varentis_Types.dat", std::ios::binary) << TypesFile;
        core::CurrentUserLevel = 5;
        interactivetest::RegisterAnyKindPrint(m_factory, {15});
    }

    fs::path claimFolder() const { return ScreenFixture::claimFolder(ClaimId); }
    fs::path uploadIni() const { return claimFolder() / "VT_Upload.ini"; }

    // Changes the claim's policy type in the table itself, which decides the section of the types
    // file the editor offers. The tests call it before openClaim, and after rebuildClaims where
    // both are used, because rebuilding writes the fixture's rows again and would drop the change.
    // It returns void because ASSERT_TRUE leaves a function with a plain return.
    void setPolicy(const std::string &policy)
    {
        db::Dataset claims;
        claims.setDatabaseName(databaseFolder());
        claims.setTableName("claims.db");
        claims.open();
        // Makes the claim's row the current one; edit and post below work on the current row, so
        // the search has to succeed first.
        ASSERT_TRUE(claims.locate("ClaimId", {4001}));
        claims.edit();
        claims.fieldByName("TypeOfPolicy").setAsString(policy);
        claims.post();
        claims.close();
    }

    // The claims table's empty template, from which the archive's one-row copy is made.
    void makeEmptyClaimsTemplate()
    {
        fs::create_directories(databaseFolder() / "EMPTY");
        // Copying the table keeps its field structure and code page, so rebuildClaims has to run
        // before this. The copy throws if the target exists, which limits the helper to one call
        // per test.
        fs::copy_file(databaseFolder() / "claims.db", databaseFolder() / "EMPTY" / "Claims.db");
        db::Dataset empty;
        empty.setDatabaseName(databaseFolder() / "EMPTY");
        empty.setTableName("Claims.db");
        empty.open();
        // Each deletion shortens the table, so the loop asks whether rows are left instead of
        // stepping through them.
        while (!empty.isEmpty())
            empty.deleteRecord();
        empty.close();
    }

    // Hides the base fixture's function of the same name, so a test of this file cannot open
    // another claim by accident.
    void openClaim() { ScreenFixture::openClaim(ClaimId); }
    printing::TForm_GPrint &openScreen() { return ScreenFixture::openScreen(ClaimId, pinnedClock); }

    // A row as the screen queues it, before the editor describes it.
    std::int32_t queueRow()
    {
        // Stores a row the way the screen does after printing, with a few bytes in place of a real
        // PDF. The type and descriptions are left empty for the editor to fill. The returned
        // number is the row's AttachmentID, and the row stored last is the one the editor opens.
        const fs::path pdf = folder() / "tmp" / "row.pdf";
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before StoreQueueRow is given its path.
        std::ofstream(pdf, std::ios::binary) << "%PDF-1.4 stand-in";
        printing::PrintQueueRow row = printing::PdfQueueRow(pinnedClock(), printing::DocumentCode{}, "");
        row.LongDescription.clear();
        return printing::StoreQueueRow(row, pdf);
    }

    // Opens the table anew on each call, so a test sees what has been posted and not a view from
    // before the click. Rows come in table order, and the tests rely on the first queued row being
    // at index 0.
    std::vector<UploadQueueRow> queueRows()
    {
        db::Dataset table;
        table.setDatabaseName(databaseFolder());
        table.setTableName("VTPrintQueue.DB");
        table.open();
        std::vector<UploadQueueRow> rows;
        for (table.first(); !table.eof(); table.next()) {
            rows.push_back(UploadQueueRow{table.fieldByName("AttachmentID").asInteger(),
                table.fieldByName("AttachmentType").asString(), table.fieldByName("AttachmentName").asString(),
                table.fieldByName("ShortDescription").asString(), table.fieldByName("LongDescription").asString(),
                table.fieldByName("TaskID").asString(), table.fieldByName("CompanyID").asInteger(),
                table.fieldByName("INIData").asBytes(), table.fieldByName("AttachmentData").asBytes()});
        }
        table.close();
        return rows;
    }

    // The editor played by a script: the type chosen by its text, a description, then the button.
    int describe(const std::string &type, const std::string &description, bool viaVarentis = false)
    {
        // The editor is never run as a modal dialog: FormShow loads the row, the widgets are set
        // directly and a button is clicked. The check is EXPECT_TRUE because ASSERT_TRUE cannot be
        // used in a function that returns a value.
        printing::TVT_AttachmentInfo editor(pinnedClock);
        EXPECT_TRUE(editor.FormShow());
        // A type the policy does not offer gives index -1, which clears the choice; the editor
        // then refuses the click with its message about selecting a type.
        editor.ComboBox1->setCurrentIndex(editor.ComboBox1->findText(QString::fromStdString(type)));
        editor.DBEdit1->setText(QString::fromStdString(description));
        editor.DBMemo1->setPlainText(QStringLiteral("Second visit"));
        // Sets a known result before the click. A click that leaves the dialog open therefore
        // returns Rejected, the same as a cancelled one, and the tests tell the two apart by
        // whether the row is still in the queue.
        editor.setResult(QDialog::Rejected);
        (viaVarentis ? editor.BitBtn2 : editor.BitBtn1)->click();
        // BitBtn1 ends an accepted description with QDialog::Accepted, BitBtn2 with
        // AttachmentResultYes; the screen calls the upload library after the second and not after
        // the first.
        return editor.result();
    }

    // The confirmation answered Yes, its check box as given.
    void confirmWith(bool dontAskAgain)
    {
        // The step runs later, inside the click that opens the form, so the flag is captured by
        // value. The cast to a reference throws if a different form turns up, which makes an
        // unexpected form fail the test instead of being answered wrongly.
        m_forms.queueStep([dontAskAgain](QDialog &form) {
            auto &confirm = dynamic_cast<printing::TAuditMessageForm &>(form);
            confirm.AlwaysShowCheck->setChecked(dontAskAgain);
            confirm.IgnoreButton->click();
        });
    }

    // Plays the queued steps in the order the forms appear. When the screen opens the editor and
    // the editor opens the confirmation, the editor's step must be queued first even though it
    // finishes last.
    dialogs::ScriptedForms m_forms;
};

// ---- The editor's types -------------------------------------------------------------------------

struct SectionCase
{
    const char *name;
    const char *policy;
    // The texts in the order of the combo box, which is the order of the types file.
    std::vector<std::string> offered;
    const char *preselected;
};

// A policy that is neither ICC nor Flood falls to the Property section, as "Homeowners" does. The
// Flood section has seven codes but six offered texts, because NODESC has an empty description and
// is left out. The preselected entry is the section's "Other" type, which in these sections is the
// last one.
const SectionCase sectionCases[] = {
    {"Icc", "ICC", {"ICC Final Report", "ICC Other"}, "ICC Other"},
    {"Flood", "Flood",
        {"Preliminary Report", "Advance Payment", "Proof of Loss", "Final Report", "Flood Photos", "Other"}, "Other"},
    {"Property", "Homeowners", {"Closing Report", "Estimate", "Other"}, "Other"},
};

class SectionTest : public UploadTest, public testcases::WithCase<SectionCase>
{
};

// The editor needs a queue row even though just its lists and labels are checked, so queueRow
// comes before FormShow.
CASE_TEST(SectionTest, OffersThePolicysTypesWithDescriptionsInFileOrder)
{
    setPolicy(GetParam().policy);
    openClaim();
    queueRow();
    printing::TVT_AttachmentInfo editor(pinnedClock);
    ASSERT_TRUE(editor.FormShow());
    std::vector<std::string> offered;
    for (int item = 0; item < editor.ComboBox1->count(); ++item)
        offered.push_back(editor.ComboBox1->itemText(item).toStdString());
    EXPECT_EQ(offered, GetParam().offered);
    EXPECT_EQ(editor.ComboBox1->currentText().toStdString(), GetParam().preselected);
    // The number contains an ampersand, which Qt can treat as a shortcut mark. The label must hold
    // it once, neither doubled nor removed.
    EXPECT_EQ(editor.ClaimNumberText->text().toStdString(), "Smith & Jones, Inc.");
    EXPECT_EQ(editor.PolicyNumberText->text().toStdString(), "P-4001");
}

INSTANTIATE_CASES(Policies, SectionTest, sectionCases,
    [](const testing::TestParamInfo<SectionCase> &testInfo) { return std::string(testInfo.param.name); });

// The queue holds a row, so the failure comes from the number and not from an empty table.
TEST_F(UploadTest, ARowNotInTheQueueIsNamedAndTheEditorIsNotShown)
{
    openClaim();
    queueRow();
    // Overrides the number left by queueRow just above; set any earlier, it would be replaced by
    // that of the stored row.
    core::LastAttachmentID = 99;
    printing::TVT_AttachmentInfo editor(pinnedClock);
    EXPECT_FALSE(editor.FormShow());
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"The print queue row 99 was not found."});
}

// ---- Describing the row --------------------------------------------------------------------------

TEST_F(UploadTest, TheChosenTypesOwnCodeIsStoredWithItsName)
{
    setPolicy("Flood");
    openClaim();
    const std::int32_t id = queueRow();
    confirmWith(false);
    // The last argument clicks BitBtn2, so the same description path is also covered for the
    // button that asks for an upload.
    EXPECT_EQ(describe("Flood Photos", "Front of house", true), printing::AttachmentResultYes);

    const std::vector<UploadQueueRow> rows = queueRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].AttachmentID, id);
    // By position the fifth description would have taken FINAL, the fifth code.
    EXPECT_EQ(rows[0].AttachmentType, "PHOTO");
    // The name is the chosen description with its blank turned into an underscore, followed by the
    // date and time of the pinned clock: 2026-12-13 18:58:37 becomes 20261213_185837.
    EXPECT_EQ(rows[0].AttachmentName, "Flood_Photos_20261213_185837.pdf");
    EXPECT_EQ(rows[0].ShortDescription, "Front of house");
    EXPECT_EQ(rows[0].LongDescription, "Second visit");
    EXPECT_EQ(m_forms.formsShown(), std::vector<std::string>{"AttachmentTypeConfirmation"});
    EXPECT_TRUE(m_boxes.messages().empty());
}

// A comment the user shortened keeps the rest of its older text after a NUL. The editor shows the
// text up to it; a row described without touching the comment keeps its stored bytes, and an
// edited comment is stored as edited.
struct StoredCommentCase
{
    const char *name;
    const char *typed; // nullptr: the comment is left as shown
    // What the table must hold after the row is described, compared byte for byte, including what
    // lies behind a NUL.
    std::string storedAfter;
};

// The visible part is 23 bytes: 12 for "Second visit", 2 for the line break and 9 for "Roof done".
// The NUL is appended as a single character because a string built from a plain literal would end
// at it and lose the older text.
const std::string StoredComment = std::string("Second visit\r\nRoof done", 23) + '\0' + "\r\nolder note on the gutters";

// Copies StoredComment while the program starts, so that constant must stay defined above this
// array in the same file.
const StoredCommentCase storedCommentCases[] = {
    {"LeftAsShown", nullptr, StoredComment},
    {"Edited", "Third visit", "Third visit"},
};

class StoredCommentTest : public UploadTest, public testcases::WithCase<StoredCommentCase>
{
};

// Writes the comment behind the editor's back, then describes the row once without touching the
// comment and once with new text. Replacing the comment must also drop the older text behind the
// NUL, so "Third visit" is stored alone.
CASE_TEST(StoredCommentTest, ShowsTheCommentUpToItsNul)
{
    setPolicy("Homeowners");
    openClaim();
    const std::int32_t id = queueRow();
    {
        // The inner block destroys this dataset before the editor is created, so the two do not
        // hold the queue table at the same time.
        db::Dataset table;
        table.setDatabaseName(databaseFolder());
        table.setTableName("VTPrintQueue.DB");
        table.open();
        ASSERT_TRUE(table.locate("AttachmentID", {id}));
        table.edit();
        // Stores the bytes as given, so the NUL and the text after it reach the table.
        table.fieldByName("LongDescription").setBytes(StoredComment);
        table.post();
    }
    confirmWith(false);
    printing::TVT_AttachmentInfo editor(pinnedClock);
    ASSERT_TRUE(editor.FormShow());
    // The text box reports line breaks as LF alone, although the stored comment has CR LF. The
    // editor therefore cannot decide whether the comment was changed by comparing this text
    // directly with the stored bytes.
    EXPECT_EQ(editor.DBMemo1->toPlainText().toStdString(), "Second visit\nRoof done");
    if (GetParam().typed)
        editor.DBMemo1->setPlainText(QString::fromLatin1(GetParam().typed));
    editor.ComboBox1->setCurrentIndex(editor.ComboBox1->findText(QStringLiteral("Estimate")));
    editor.setResult(QDialog::Rejected);
    editor.BitBtn1->click();

    EXPECT_EQ(editor.result(), QDialog::Accepted);
    const std::vector<UploadQueueRow> rows = queueRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].AttachmentType, "EST");
    EXPECT_EQ(rows[0].LongDescription, GetParam().storedAfter);
}

INSTANTIATE_CASES(Comments, StoredCommentTest, storedCommentCases,
    [](const testing::TestParamInfo<StoredCommentCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(UploadTest, TheConfirmationHasItsOwnClientAreaCentredOnTheScreen)
{
    setPolicy("Flood");
    openClaim();
    queueRow();
    // The geometry is checked inside the step because the confirmation can be reached just while
    // it is open. The click at the end answers it and lets the editor go on.
    m_forms.queueStep([](QDialog &form) {
        auto &confirm = dynamic_cast<printing::TAuditMessageForm &>(form);
        // A client area of 360 x 200: the label as wide as it less 1, "No" 32 pixels from its right
        // edge as "Yes" is from its left, both buttons inside it.
        EXPECT_EQ(confirm.size(), QSize(360, 200));
        EXPECT_EQ(confirm.MessageLabel->geometry(), QRect(1, 12, 359, 120));
        EXPECT_EQ(confirm.IgnoreButton->geometry().left(), 32);
        // QRect::right is the last pixel inside the rectangle, hence the extra 1: a right edge at
        // pixel 327 gives 360 - 1 - 327 = 32.
        EXPECT_EQ(360 - 1 - confirm.CancelButton->geometry().right(), 32);
        for (const QWidget *button : {confirm.IgnoreButton, confirm.CancelButton}) {
            EXPECT_EQ(button->geometry().top(), 160);
            // The client area is 200 pixels high, so its last row is 199.
            EXPECT_LE(button->geometry().bottom(), 199);
        }
        const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
        const QPoint boxCentre = confirm.geometry().center();
        // One pixel is allowed because the centre of a rectangle with an even side is rounded to a
        // whole pixel.
        EXPECT_LE((boxCentre - screenCentre).manhattanLength(), 1);
        confirm.IgnoreButton->click();
    });
    EXPECT_EQ(describe("Flood Photos", "Front of house", true), printing::AttachmentResultYes);
    EXPECT_EQ(m_forms.formsShown(), std::vector<std::string>{"AttachmentTypeConfirmation"});
}

// Both refusals happen with the same dialog still open. "ICC Other" is preselected, so the first
// click lacks a description. With no type chosen the second click reports the type alone, although
// the description is still empty. Neither click reaches the confirmation, and the row stays in the
// queue undescribed.
TEST_F(UploadTest, TheOtherTypeNeedsADescriptionAndAChosenType)
{
    setPolicy("ICC");
    openClaim();
    queueRow();
    printing::TVT_AttachmentInfo editor(pinnedClock);
    ASSERT_TRUE(editor.FormShow());
    editor.setResult(QDialog::Rejected);
    editor.BitBtn1->click();
    editor.ComboBox1->setCurrentIndex(-1);
    editor.BitBtn1->click();
    EXPECT_EQ(boxTexts(),
        (std::vector<std::string>{
            "You must enter a textual comment for the attachment.", "You must select an Attachment type."}));
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    EXPECT_TRUE(m_forms.formsShown().empty());
    ASSERT_EQ(queueRows().size(), 1u);
    EXPECT_EQ(queueRows()[0].AttachmentType, "");
}

struct ConfirmCase
{
    const char *name;
    // The stored UseVTAttachmentWarning value before the click. Its sense is the reverse of what
    // the name suggests: TRUE means the user is no longer asked.
    bool optionBefore;
    const char *type;
    bool confirmationShown;
    // Whether the form offers "do not ask again"; it stays false as well when the form is never
    // opened, because then the step that reads it does not run.
    bool checkBoxShown;
    bool optionAfter;
};

// From FALSE, ticking the box stores TRUE. From TRUE, "Estimate" goes through without a question,
// while "Other" is still confirmed but without the check box, since that answer cannot be
// remembered.
const ConfirmCase confirmCases[] = {
    {"AskedAndRemembered", false, "Estimate", true, true, true},
    {"NotAskedAgain", true, "Estimate", false, false, true},
    {"OtherAlwaysAskedWithoutCheckBox", true, "Other", true, false, true},
};

class ConfirmTest : public UploadTest, public testcases::WithCase<ConfirmCase>
{
};

CASE_TEST(ConfirmTest, ConfirmsTheTypeUnlessTheUserChoseNotToBeAsked)
{
    const ConfirmCase &row = GetParam();
    // Written before the claim is opened and the editor is created, so the preference is in place
    // whenever it is read.
    files::IniFile(databaseFolder() / "UserP.ini")
        .WriteString("MANAGER", "UseVTAttachmentWarning", row.optionBefore ? "TRUE" : "FALSE");
    // The policy is left as the fixture has it. That claim gets the Property types, which is why
    // "Estimate" and "Other" can be chosen here and in the later tests without setPolicy.
    openClaim();
    queueRow();
    bool checkBoxShown = false;
    std::string question;
    m_forms.queueStep([&](QDialog &form) {
        auto &confirm = dynamic_cast<printing::TAuditMessageForm &>(form);
        // isVisibleTo asks whether the box would show when its form does, so the answer does not
        // depend on the form being on screen during the scripted step.
        checkBoxShown = confirm.AlwaysShowCheck->isVisibleTo(&confirm);
        question = confirm.MessageLabel->text().toStdString();
        // Ticked even where the box is hidden, so the "Other" case also has a tick to ignore.
        confirm.AlwaysShowCheck->setChecked(true);
        confirm.IgnoreButton->click();
    });
    // The description is never empty here, because "Other" without one would be refused before the
    // confirmation.
    EXPECT_EQ(describe(row.type, "Roof"), QDialog::Accepted);
    EXPECT_EQ(m_forms.formsShown().size(), row.confirmationShown ? 1u : 0u);
    EXPECT_EQ(checkBoxShown, row.checkBoxShown);
    if (row.confirmationShown) {
        EXPECT_EQ(question,
            "You are uploading an attachment type \r\n\r\n\"" + std::string(row.type) + "\".\r\n\r\nAre you sure?");
    }
    EXPECT_EQ(core::GetUserPrefBool("UseVTAttachmentWarning", false), row.optionAfter);
}

INSTANTIATE_CASES(Options, ConfirmTest, confirmCases,
    [](const testing::TestParamInfo<ConfirmCase> &testInfo) { return std::string(testInfo.param.name); });

// Answering No differs from cancelling the editor: the row stays in the queue with an empty type,
// and the user can choose again.
TEST_F(UploadTest, AnsweringNoLeavesTheDialogOpenAndTheRowUndescribed)
{
    openClaim();
    queueRow();
    m_forms.queueStep([](QDialog &form) { dynamic_cast<printing::TAuditMessageForm &>(form).CancelButton->click(); });
    EXPECT_EQ(describe("Estimate", "Roof"), QDialog::Rejected);
    ASSERT_EQ(queueRows().size(), 1u);
    EXPECT_EQ(queueRows()[0].AttachmentType, "");
}

// ---- The NFIP data a type needs --------------------------------------------------------------------

std::string missingTail(const std::string &item)
{
    // The end shared by the messages about a missing item. The item is named twice, and the text
    // starts with its opening quote so that it can follow "You did not include a " or
    // preliminaryHead directly.
    return "\"" + item + "\"\r\nin the Varentis Printout, you MUST include the \r\n\"" + item
        + "\" in the Master Print Screen, \r\n\"Selected Print Items\" Section.\r\n\r\nThe data from this item is "
          "used within Varentis.";
}

std::string unprocessed(const std::string &report)
{
    // The message for a form that was printed but holds none of the values looked for, as distinct
    // from one that is missing altogether.
    return "You did not Process the \"" + report + "\" Form\r\n\r\nWizard, NFIP requires all \"" + report
        + "\" Form\r\n\r\ndata to be properly completed. \r\nReturn to the Claim Enclosure Tree -> Forms Section\r\n"
          "and use the Form Wizard to properly fill out the NFIP data.\r\nThe data from this form is used within "
          "Varentis.";
}

// Ends in "the " so that missingTail can complete it with either the form or the photo sheets. It
// is used while refusalCases is initialised, so it must stay above that array.
const std::string preliminaryHead = "On an \"NFIP Preliminary Report Upload\" you must include a\r\n\"NFIP Preliminary "
                                    "Report Form\" and at least 2 photos.\r\n\r\nYou did not include the ";

struct RefusalCase
{
    const char *name;
    const char *type;
    // The whole content of VT_Upload.ini, the file from which the editor learns what was printed.
    const char *ini;
    std::string warning;
};

// A missing section means the item was not included; a section whose relevant values are all 0
// means the form was not processed. A section of another form does not count, as NFIPFINAL does
// not help an advance payment. In FinalUnprocessed, Other=7 is not one of the relevant values, so
// Exc_Dam_Bldg_Val_1=0 still leads to the refusal.
const RefusalCase refusalCases[] = {
    {"PreliminaryWithoutPhotos", "Preliminary Report", "[NFIPPRELIM]\r\nRisk_EW_Wood=1\r\n",
        preliminaryHead + missingTail("Photo Sheets")},
    {"PreliminaryWithoutItsForm", "Preliminary Report", "[PHOTOSHEET]\r\nCount=2\r\n",
        preliminaryHead + missingTail("NFIP Preliminary Report Form")},
    {"AdvancePaymentMissing", "Advance Payment", "[NFIPFINAL]\r\nExc_Dam_Bldg_Val_1=5\r\n",
        "You did not include a " + missingTail("NFIP Advance Payment Request Form")},
    {"ProofOfLossMissing", "Proof of Loss", "", "You did not include a " + missingTail("NFIP Proof Of Loss Form")},
    {"FinalMissing", "Final Report", "[NFIPPOL]\r\nA=1\r\n",
        "You did not include a " + missingTail("NFIP Final Report Form")},
    {"PreliminaryUnprocessed", "Preliminary Report",
        "[NFIPPRELIM]\r\nRisk_EW_Wood=0\r\nRisk_EW_Brick=0\r\n[PHOTOSHEET]\r\nCount=2\r\n",
        unprocessed("NFIP Preliminary Report")},
    {"FinalUnprocessed", "Final Report", "[NFIPFINAL]\r\nExc_Dam_Bldg_Val_1=0\r\nOther=7\r\n",
        unprocessed("NFIP Final Report")},
};

class RefusalTest : public UploadTest, public testcases::WithCase<RefusalCase>
{
};

// Unlike an answer of No, a refusal for missing data removes the row, so the user has to print
// again with the missing item. The result is Rejected and the queue is empty.
CASE_TEST(RefusalTest, WarnsDeletesTheRowAndCancels)
{
    setPolicy("Flood");
    openClaim();
    queueRow();
    std::ofstream(uploadIni(), std::ios::binary) << GetParam().ini;
    confirmWith(true);
    EXPECT_EQ(describe(GetParam().type, "Visit"), QDialog::Rejected);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{GetParam().warning});
    EXPECT_TRUE(queueRows().empty());
}

INSTANTIATE_CASES(Types, RefusalTest, refusalCases,
    [](const testing::TestParamInfo<RefusalCase> &testInfo) { return std::string(testInfo.param.name); });

// One value other than 0 is enough: Risk_EW_Wood is 0 but Risk_EW_Other is 1. Count=2 meets the
// minimum of two photos named in the warning.
TEST_F(UploadTest, APreliminaryReportWithItsDataIsDescribed)
{
    setPolicy("Flood");
    openClaim();
    queueRow();
    std::ofstream(uploadIni(), std::ios::binary)
        << "[NFIPPRELIM]\r\nRisk_EW_Wood=0\r\nRisk_EW_Other=1\r\n[PHOTOSHEET]\r\nCount=2\r\n";
    confirmWith(true);
    EXPECT_EQ(describe("Preliminary Report", "Visit"), QDialog::Accepted);
    ASSERT_EQ(queueRows().size(), 1u);
    EXPECT_EQ(queueRows()[0].AttachmentType, "PRE");
    EXPECT_TRUE(m_boxes.messages().empty());
}

// A final report must travel with the archive of its claim, so one click leaves two rows: the
// described document first, then the RQX row. Both carry the same task number, which ties them
// together.
TEST_F(UploadTest, AFinalReportQueuesTheClaimArchiveWithTheSameTask)
{
    setPolicy("Flood");
    makeEmptyClaimsTemplate();
    // Despite its extension this is a text file in INI form. It is written before the claim is
    // opened and the row queued, because the row already carries T-9 when it is described.
    std::ofstream(claimFolder() / "ExtraClm.db", std::ios::binary) << "[Varentis]\r\nClaimTask_TaskID=T-9\r\n";
    std::ofstream(claimFolder() / "notes.txt", std::ios::binary) << "claim notes";
    openClaim();
    queueRow();
    // Val_4 is set while the refusal cases use Val_1: a value other than 0 in one of the numbered
    // entries is enough for the form to count as processed.
    std::ofstream(uploadIni(), std::ios::binary) << "[NFIPFINAL]\r\nExc_Dam_Bldg_Val_4=1250\r\n";
    confirmWith(true);
    EXPECT_EQ(describe("Final Report", "Closing"), QDialog::Accepted);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{});

    const std::vector<UploadQueueRow> rows = queueRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].AttachmentType, "FINAL");
    EXPECT_EQ(rows[1].AttachmentType, "RQX");
    EXPECT_EQ(rows[1].AttachmentName, "Archive_20261213_185837.RQX");
    EXPECT_EQ(rows[1].ShortDescription, "Claim Archive");
    EXPECT_EQ(rows[0].TaskID, "T-9");
    EXPECT_EQ(rows[1].TaskID, "T-9");
    const fs::path archive = folder() / "archive.zip";
    // The temporary stream closes the file at the end of the statement, so the zip reader opened
    // next finds the complete archive.
    std::ofstream(archive, std::ios::binary) << rows[1].AttachmentData;
    const archive::ZipReader zip(archive);
    EXPECT_EQ(zip.read("CLAIMS/C4001/notes.txt"), "claim notes");
    // The archive file itself does not outlive the click.
    for (const fs::directory_entry &entry : fs::directory_iterator(folder() / "tmp"))
        EXPECT_NE(entry.path().extension(), ".zip") << entry.path();
}

// The document and its archive are queued together or not at all. When the archive cannot be
// built, the row that was already in the queue is removed too, and the user sees one box.
TEST_F(UploadTest, AFinalReportWithoutItsArchiveIsNotQueuedAtAll)
{
    setPolicy("Flood");
    openClaim();
    queueRow();
    std::ofstream(uploadIni(), std::ios::binary) << "[NFIPFINAL]\r\nExc_Dam_Bldg_Val_4=1250\r\n";
    confirmWith(true);
    // No empty claims table to copy: the archive cannot be made.
    EXPECT_EQ(describe("Final Report", "Closing"), QDialog::Rejected);
    EXPECT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_TRUE(queueRows().empty());
}

// The button and QDialog::reject, which Qt calls for Escape, must lead to the same question. No
// keeps the row and the dialog; Yes deletes the row. Two boxes at the end prove that both ways
// asked.
TEST_F(UploadTest, CancelAsksThenDeletesTheRow)
{
    openClaim();
    queueRow();
    printing::TVT_AttachmentInfo editor(pinnedClock);
    ASSERT_TRUE(editor.FormShow());
    editor.setResult(QDialog::Rejected);
    m_boxes.queueAnswer(dialogs::Button::No);
    editor.BitBtn3->click();
    EXPECT_EQ(queueRows().size(), 1u);
    m_boxes.queueAnswer(dialogs::Button::Yes);
    editor.reject();
    EXPECT_TRUE(queueRows().empty());
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    EXPECT_EQ(m_boxes.messages().size(), 2u);
    EXPECT_EQ(m_boxes.messages()[0].text, "Are you sure you want to Cancel this\r\nVarentis upload?");
}

// ---- Text the queue cannot hold, and text it holds as stored ---------------------------------------

// The queue's rows as the file stores them, text in its code page.
std::vector<paradox::Record> storedQueue(const fs::path &database)
{
    const paradox::Table table = paradox::Table::open(database / "VTPrintQueue.DB");
    std::vector<paradox::Record> records;
    // Reads through the table class instead of a dataset, so characters that Windows-1252 lacks
    // are not turned into "?" on the way.
    for (std::size_t position = 0; position < table.recordCount(); ++position)
        records.push_back(table.record(position));
    return records;
}

// Lets a test choose the code page of the queue table. The table is replaced after the claim is
// opened and before the first row is stored or the editor is created.
class QueueCodePageTest : public UploadTest
{
protected:
    // The fixture's queue again, in `codePage`, with `rows` (UTF-8 text as claimdb takes it).
    void rebuildQueue(int codePage, const nlohmann::json &rows)
    {
        // Takes the table's description from the fixture, so its fields stay the same, and
        // replaces just the code page and the rows.
        nlohmann::json fixture;
        std::ifstream(fs::path(CLAIMS_FIXTURE_DIR) / "interactive-claims.json") >> fixture;
        nlohmann::json queue;
        for (const nlohmann::json &table : fixture["tables"]) {
            if (table["file"] == "VTPrintQueue.DB")
                queue = table;
        }
        queue["codepage"] = codePage;
        queue["rows"] = rows;
        // The data file, the blob file and the key file belong together and are removed together,
        // so nothing of the old table remains beside the new one. Removing a file that does not
        // exist is no error.
        for (const char *file : {"VTPrintQueue.DB", "VTPrintQueue.MB", "VTPrintQueue.PX"})
            fs::remove(databaseFolder() / file);
        claimdb::buildDatabase(nlohmann::json{{"tables", {queue}}}, databaseFolder(), databaseFolder());
    }
    std::string queueBytes() const
    {
        // Covers the blob file as well, since a long comment is stored there and a change to it
        // need not show in the main file.
        return readFile(databaseFolder() / "VTPrintQueue.DB") + readFile(databaseFolder() / "VTPrintQueue.MB");
    }
};

struct UnstorableCase
{
    const char *name;
    int codePage;
    const char *description; // UTF-8
    const char *comment;     // UTF-8
    // The expected message, in Windows-1252 bytes. A character that Windows-1252 has is shown with
    // its code, as \x80 for the euro sign; for one it lacks, just the code is given.
    std::string box;
};

// The first character that cannot be stored is the one reported. "Mur 5′ 3″" holds both U+2032 and
// U+2033 and names U+2032; "Côté" in code page 866 names U+00F4 and not the é after it.
const UnstorableCase unstorableCases[] = {
    {"PrimesIn1252", 1252, "Mur 5′ 3″ – Côté", "",
        "The Description holds the character U+2032, which the print queue cannot store."},
    {"ArrowIn1252", 1252, "Roof", "north → south",
        "The Comment holds the character U+2192, which the print queue cannot store."},
    {"PolishLIn1252", 1252, "Łódź", "",
        "The Description holds the character U+0141, which the print queue cannot store."},
    // Windows-1252 holds these, the queue's code page does not: the table decides.
    {"EuroIn850", 850, "5 €", "",
        "The Description holds the character \"\x80\" (U+20AC), which the print queue cannot store."},
    {"QuotesIn437", 437, "Roof", "the “big” one",
        "The Comment holds the character \"\x93\" (U+201C), which the print queue cannot store."},
    {"AccentIn866", 866, "Côté", "",
        "The Description holds the character \"\xF4\" (U+00F4), which the print queue cannot store."},
};

// GoogleTest finds this overload by the argument's type and prints the case's name in a failure;
// without it the structure would be printed as bytes.
void PrintTo(const UnstorableCase &row, std::ostream *out)
{
    *out << row.name;
}

class UnstorableTextTest : public QueueCodePageTest, public testcases::WithCase<UnstorableCase>
{
};

// The text is checked before the confirmation opens and before the table is edited, so a refusal
// costs nothing: the dialog keeps what was typed and the files stay the same to the byte. Two rows
// are queued so that the comparison also covers a row the editor is not working on.
CASE_TEST(UnstorableTextTest, IsRefusedWhereItIsTypedAndTheRowAndItsDocumentStay)
{
    openClaim();
    rebuildQueue(GetParam().codePage, nlohmann::json::array());
    queueRow();
    queueRow();
    // Taken after both rows are stored and before the editor opens the table, so that opening the
    // editor is part of what must not change the files.
    const std::string before = queueBytes();
    printing::TVT_AttachmentInfo editor(pinnedClock);
    ASSERT_TRUE(editor.FormShow());
    // The dialog has to be shown for the later visibility check to mean that the refusal left it
    // open.
    editor.show();
    editor.ComboBox1->setCurrentIndex(editor.ComboBox1->findText(QStringLiteral("Estimate")));
    editor.DBEdit1->setText(QString::fromUtf8(GetParam().description));
    editor.DBMemo1->setPlainText(QString::fromUtf8(GetParam().comment));
    editor.BitBtn1->click();

    EXPECT_EQ(boxTexts(), std::vector<std::string>{GetParam().box});
    EXPECT_TRUE(editor.isVisible()) << "the dialog stays";
    EXPECT_EQ(editor.DBEdit1->text(), QString::fromUtf8(GetParam().description));
    EXPECT_EQ(editor.DBMemo1->toPlainText(), QString::fromUtf8(GetParam().comment));
    EXPECT_TRUE(m_forms.formsShown().empty()) << "refused before the type is confirmed";
    // The editor's dataset must be back in Browse; a refusal that left it in edit state could
    // still post half a change later.
    EXPECT_EQ(editor.Tbl_VT.state(), db::DatasetState::Browse);
    EXPECT_EQ(queueRows().size(), 2u);
    EXPECT_TRUE(queueBytes() == before) << "the queue's files are as they were";

    // Mended, the same dialog describes the row.
    editor.DBEdit1->setText(QStringLiteral("Wall 5 ft 3 in"));
    editor.DBMemo1->setPlainText(QStringLiteral("north to south"));
    // Queued just before the second click, because the refused first click never opens the
    // confirmation.
    confirmWith(true);
    editor.BitBtn1->click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    const std::vector<UploadQueueRow> rows = queueRows();
    ASSERT_EQ(rows.size(), 2u);
    // Index 1 is the row queued last, the one the editor opened.
    EXPECT_EQ(rows[1].ShortDescription, "Wall 5 ft 3 in");
    EXPECT_EQ(rows[1].AttachmentType, "EST");
}

INSTANTIATE_CASES(CodePages, UnstorableTextTest, unstorableCases,
    [](const testing::TestParamInfo<UnstorableCase> &testInfo) { return std::string(testInfo.param.name); });

// By keyboard, as a person meets it: Tab goes down the boxes as they stand, and a refused
// character leaves the dialog open with the cursor back in the box that holds it.
TEST_F(QueueCodePageTest, ByKeyboardARefusedCharacterLeavesTheCursorInItsBox)
{
    openClaim();
    queueRow();
    printing::TVT_AttachmentInfo editor(pinnedClock);
    ASSERT_TRUE(editor.FormShow());
    editor.show();
    // Without an active window QApplication has no focus widget, and the lambdas below use that
    // pointer directly.
    QApplication::setActiveWindow(&editor);
    editor.ComboBox1->setFocus();
    const auto type = [](const QString &text) {
        for (const QChar c : text) {
            // A prime has no key of its own, so the event carries key 0 and the character as its
            // text, which is what the edit box inserts.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(QApplication::focusWidget(), &press);
        }
    };
    // Presses Tab and returns the name of the widget that now has the focus, so each expectation
    // checks one step of the tab order.
    const auto tab = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget()->objectName();
    };
    // Typing a letter in the closed combo box jumps to an entry that begins with it; of the
    // Property types just "Estimate" begins with E.
    QTest::keyClick(editor.ComboBox1, Qt::Key_E);
    EXPECT_EQ(editor.ComboBox1->currentText(), QStringLiteral("Estimate"));
    EXPECT_EQ(tab(), QStringLiteral("DBEdit1"));
    type(QString::fromUtf8("Mur 5′ 3″"));
    EXPECT_EQ(tab(), QStringLiteral("DBMemo1"));
    type(QStringLiteral("north wall"));
    // A plain text box normally inserts a tab character, so this also proves that Tab leaves the
    // comment box, and the comment checked below has no tab in it.
    EXPECT_EQ(tab(), QStringLiteral("BitBtn1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);

    EXPECT_EQ(boxTexts(),
        std::vector<std::string>{"The Description holds the character U+2032, which the print queue cannot store."});
    EXPECT_TRUE(editor.isVisible());
    // The click had moved the focus to the button; it must come back to the description, where the
    // refused character is.
    EXPECT_EQ(QApplication::focusWidget(), editor.DBEdit1);
    EXPECT_EQ(editor.DBEdit1->text(), QString::fromUtf8("Mur 5′ 3″"));
    EXPECT_EQ(editor.DBMemo1->toPlainText(), QStringLiteral("north wall"));
    EXPECT_EQ(queueRows().size(), 1u);
}

struct StoredTextCase
{
    const char *name;
    int codePage;
    const char *insured; // UTF-8: characters Windows-1252 lacks, shown as "?"
    // The same text as bytes of the table's code page, written out so the test does not depend on
    // the conversion it checks.
    std::string insuredBytes;
};

// Each text has characters that its own code page holds and Windows-1252 does not. The dotless i
// of the first case, for example, is the byte D5 in code page 850. A round trip through
// Windows-1252 would turn it into "?", which is the loss the tests look for.
const StoredTextCase storedTextCases[] = {
    {"CodePage850", 850, "Yıldız, Sıla", "Y\xD5ld\xD5z, S\xD5la"},
    {"CodePage866", 866, "Иванова, Анна", "\x88\xA2\xA0\xAD\xAE\xA2\xA0, \x80\xAD\xAD\xA0"},
    {"CodePage437", 437, "≥ π Σ", "\xF2 \xE3 \xE4"},
};

void PrintTo(const StoredTextCase &row, std::ostream *out)
{
    *out << row.name;
}

class EditorSaveTest : public QueueCodePageTest, public testcases::WithCase<StoredTextCase>
{
};

// The editor shows more fields than it sets, and some of them it can show just with "?".
// Describing the row must write the type and the name and leave the other fields as stored, even
// those whose shown text differs from the bytes.
CASE_TEST(EditorSaveTest, KeepsTheStoredBytesOfEveryFieldItDoesNotSet)
{
    openClaim();
    const std::string insured = GetParam().insured;
    rebuildQueue(GetParam().codePage,
        nlohmann::json::array({{{"AttachmentID", 1}, {"PrintDate", "2026-12-13T18:58:37.000"}, {"UserID", 0},
            {"ClaimID", ClaimId}, {"ClaimNumber", insured}, {"Policy_Number", "P-4001"}, {"Insured_Name", insured},
            {"TaskID", insured}, {"Uploaded", false}, {"CompanyID", 0}, {"ShortDescription", insured},
            {"LongDescription", "Notes of " + insured + ", written long enough to lie in the blob file"},
            {"AttachmentData", {{"base64", "JVBERi0xLjQ="}}}}}));
    // The row was built directly into the table and not by StoreQueueRow, so the number the editor
    // looks for has to be set by hand.
    core::LastAttachmentID = 1;
    const std::vector<paradox::Record> before = storedQueue(databaseFolder());
    ASSERT_EQ(before.size(), 1u);

    // The description shows "?" for what Windows-1252 lacks; the user leaves it and the comment as shown.
    printing::TVT_AttachmentInfo editor(pinnedClock);
    ASSERT_TRUE(editor.FormShow());
    EXPECT_NE(editor.InsuredNameText->text().indexOf(u'?'), -1);
    editor.ComboBox1->setCurrentIndex(editor.ComboBox1->findText(QStringLiteral("Estimate")));
    confirmWith(true);
    editor.BitBtn1->click();
    ASSERT_EQ(editor.result(), QDialog::Accepted) << testing::PrintToString(boxTexts());

    const std::vector<paradox::Record> after = storedQueue(databaseFolder());
    ASSERT_EQ(after.size(), 1u);
    const paradox::Table table = paradox::Table::open(databaseFolder() / "VTPrintQueue.DB");
    // Goes through the fields of the schema instead of a fixed list, so a field added to the table
    // is covered too. The two skipped names are the ones the editor sets.
    for (std::size_t field = 0; field < table.schema().fields.size(); ++field) {
        const std::string &name = table.schema().fields[field].name;
        if (name == "AttachmentType" || name == "AttachmentName")
            continue;
        EXPECT_TRUE(after[0][field] == before[0][field]) << name;
    }
    EXPECT_EQ(std::get<std::string>(after[0][*table.schema().fieldIndex("AttachmentType")]), "EST");
    const std::string file = readFile(databaseFolder() / "VTPrintQueue.DB");
    std::string asRead = GetParam().insuredBytes;
    // Builds what a lossy save would have written: "Y\xD5ld\xD5z" becomes "Y?ld?z". The cast is
    // needed because char may be signed, and a byte above 7F would then compare as negative.
    std::replace_if(asRead.begin(), asRead.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; }, '?');
    EXPECT_NE(file.find(GetParam().insuredBytes), std::string::npos);
    EXPECT_EQ(file.find(asRead), std::string::npos) << "a \"?\" written over a stored character";
}

INSTANTIATE_CASES(CodePages, EditorSaveTest, storedTextCases,
    [](const testing::TestParamInfo<StoredTextCase> &testInfo) { return std::string(testInfo.param.name); });

// Follows the claim's text on its way out of the claims table: into a new queue row, into the
// claim row of the archive and into the queue row of that archive.
class ClaimCopyTest : public QueueCodePageTest, public testcases::WithCase<StoredTextCase>
{
protected:
    // claims.db again in `codePage`, claim 4001's number and insured's last name holding `utf8`.
    void rebuildClaims(int codePage, const std::string &utf8)
    {
        // Rewrites claims.db with the fixture's rows, so it has to run before setPolicy,
        // makeEmptyClaimsTemplate and openClaim; each of those depends on the table it leaves
        // behind.
        nlohmann::json fixture;
        std::ifstream(fs::path(CLAIMS_FIXTURE_DIR) / "interactive-claims.json") >> fixture;
        nlohmann::json claims;
        for (const nlohmann::json &table : fixture["tables"]) {
            if (table["file"] == "claims.db")
                claims = table;
        }
        claims["codepage"] = codePage;
        for (nlohmann::json &row : claims["rows"]) {
            if (row["ClaimId"] == ClaimId) {
                row["UsersClaimName"] = utf8;
                row["Primary Ins Last Name"] = utf8;
            }
        }
        for (const fs::directory_entry &file : fs::directory_iterator(databaseFolder())) {
            // Removes the table with its companion files, whatever their extension or letter case.
            // The folder CLAIMS has the same stem and holds the claim folders, so directories must
            // be left out.
            if (text::UpperCase(file.path().stem().string()) == "CLAIMS" && !file.is_directory())
                fs::remove(file.path());
        }
        claimdb::buildDatabase(nlohmann::json{{"tables", {claims}}}, databaseFolder(), databaseFolder());
    }
    static std::string storedText(const paradox::Table &table, std::size_t position, const char *field)
    {
        // Meant for text fields: a field that is missing or of another type throws, which fails
        // the test instead of comparing something else.
        return std::get<std::string>(table.record(position).at(table.schema().fieldIndex(field).value()));
    }
};

// The claims table and the queue share one code page here, so the bytes can pass from one to the
// other unchanged. The archive's claim row is made from the empty template, which has to be copied
// after the claims table was rebuilt to have that code page too.
CASE_TEST(ClaimCopyTest, QueueRowsAndTheArchivesClaimRowKeepTheClaimsStoredBytes)
{
    rebuildClaims(GetParam().codePage, GetParam().insured);
    rebuildQueue(GetParam().codePage, nlohmann::json::array());
    makeEmptyClaimsTemplate();
    openClaim();
    queueRow();
    const paradox::Table queue = paradox::Table::open(databaseFolder() / "VTPrintQueue.DB");
    ASSERT_EQ(queue.recordCount(), 1u);
    EXPECT_EQ(storedText(queue, 0, "ClaimNumber"), GetParam().insuredBytes);
    // Last and first name are joined into one field. The stored bytes must survive the joining and
    // not just a plain copy.
    EXPECT_EQ(storedText(queue, 0, "Insured_Name"), GetParam().insuredBytes + ", Robin");
    EXPECT_EQ(storedText(queue, 0, "Policy_Number"), "P-4001");

    const std::optional<printing::ClaimArchiveFile> built = printing::BuildClaimArchive();
    ASSERT_TRUE(built);
    const archive::ZipReader zip(built->file);
    const fs::path arcsFolder = folder() / "arcs";
    fs::create_directories(arcsFolder);
    std::string arcsTable;
    for (const archive::Entry &entry : zip.entries()) {
        // The entries below CLAIMS/ are the claim's own files. The others are the copied claim row
        // with its companions, and they are unpacked into one folder so the table can be opened
        // there.
        if (entry.name.starts_with("CLAIMS/"))
            continue;
        std::ofstream(arcsFolder / entry.name, std::ios::binary) << zip.read(entry.name);
        // The names are compared in upper case because the letter case in the archive is not part
        // of what is tested; the real name is kept for opening the file.
        if (text::UpperCase(entry.name) == "ARCS1.DB")
            arcsTable = entry.name;
    }
    // The archive is the caller's to delete once BuildClaimArchive has returned it.
    fs::remove(built->file);
    ASSERT_FALSE(arcsTable.empty());
    const paradox::Table arcs = paradox::Table::open(arcsFolder / arcsTable);
    ASSERT_EQ(arcs.recordCount(), 1u);
    EXPECT_EQ(storedText(arcs, 0, "UsersClaimName"), GetParam().insuredBytes);
    EXPECT_EQ(storedText(arcs, 0, "Primary Ins Last Name"), GetParam().insuredBytes);
}

// The archive's row is made when the first row is described, at a point where the editor shows the
// insured with "?". Its claim number and insured's name must come from the stored bytes and not
// from what is shown, so both rows are checked.
CASE_TEST(ClaimCopyTest, TheClosingArchivesRowTakesTheDescribedRowsStoredBytes)
{
    rebuildClaims(GetParam().codePage, GetParam().insured);
    rebuildQueue(GetParam().codePage, nlohmann::json::array());
    // Must follow rebuildClaims, which writes the rows of the fixture again and would undo the
    // policy.
    setPolicy("Flood");
    makeEmptyClaimsTemplate();
    openClaim();
    queueRow();
    std::ofstream(uploadIni(), std::ios::binary) << "[NFIPFINAL]\r\nExc_Dam_Bldg_Val_4=1250\r\n";
    confirmWith(true);
    EXPECT_EQ(describe("Final Report", "Closing"), QDialog::Accepted);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{});

    const paradox::Table queue = paradox::Table::open(databaseFolder() / "VTPrintQueue.DB");
    ASSERT_EQ(queue.recordCount(), 2u);
    for (std::size_t position = 0; position < 2; ++position) {
        EXPECT_EQ(storedText(queue, position, "ClaimNumber"), GetParam().insuredBytes) << position;
        EXPECT_EQ(storedText(queue, position, "Insured_Name"), GetParam().insuredBytes + ", Robin") << position;
    }
    EXPECT_EQ(storedText(queue, 1, "AttachmentType"), "RQX");
}

// With different code pages the bytes cannot be copied as they are and the text has to be
// converted. A character the queue lacks must stop the store with an error that names the field
// and the character, and leave no row behind.
CASE_TEST(ClaimCopyTest, AQueueInAnotherCodePageSaysWhatItLacks)
{
    rebuildClaims(GetParam().codePage, GetParam().insured);
    rebuildQueue(1252, nlohmann::json::array());
    openClaim();
    try {
        queueRow();
        // Reached just when no exception was thrown, which means the text was stored with a loss.
        ADD_FAILURE() << "stored a character Windows-1252 lacks";
    } catch (const platform::DatabaseError &error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("'ClaimNumber'"), std::string::npos) << message;
        EXPECT_NE(message.find("U+"), std::string::npos) << message;
    }
    EXPECT_EQ(paradox::Table::open(databaseFolder() / "VTPrintQueue.DB").recordCount(), 0u);
}

INSTANTIATE_CASES(CodePages, ClaimCopyTest, storedTextCases,
    [](const testing::TestParamInfo<StoredTextCase> &testInfo) { return std::string(testInfo.param.name); });

// The comment box gives its line breaks as LF; the row keeps those of the comment it stored, CR LF
// as the other programs write them unless the stored comment broke its lines with LF alone.
struct LineEndCase
{
    const char *name;
    const char *stored;
    // What the comment box hands over, with LF between the lines as Qt reports them.
    const char *typed;
    std::string expected;
};

// The stored comment decides for the whole new text, including added lines: CR LF in
// "first\r\nsecond" also goes before "third". A stored comment of one line has no break to follow,
// so the new break becomes CR LF.
const LineEndCase lineEndCases[] = {
    {"CrLfKept", "first\r\nsecond", "first\nsecond\nthird", "first\r\nsecond\r\nthird"},
    {"OneLineTakesCrLf", "one line", "one line\nand another", "one line\r\nand another"},
    {"LineFeedsAloneKept", "first\nsecond", "first\nsecond\nthird", "first\nsecond\nthird"},
};

void PrintTo(const LineEndCase &row, std::ostream *out)
{
    *out << row.name;
}

class CommentLineEndTest : public QueueCodePageTest, public testcases::WithCase<LineEndCase>
{
};

// The typed text goes through the real comment box, and the result is read from the blob itself,
// because a dataset or a widget could hide the difference between the line ends.
CASE_TEST(CommentLineEndTest, KeepsTheLineEndsOfTheStoredComment)
{
    openClaim();
    rebuildQueue(1252,
        nlohmann::json::array({{{"AttachmentID", 1}, {"PrintDate", "2026-12-13T18:58:37.000"}, {"UserID", 0},
            {"ClaimID", ClaimId}, {"ClaimNumber", "C-1"}, {"Uploaded", false}, {"CompanyID", 0},
            {"LongDescription", GetParam().stored}, {"AttachmentData", {{"base64", "JVBERi0xLjQ="}}}}}));
    // Names the row built above, which did not pass through queueRow.
    core::LastAttachmentID = 1;
    printing::TVT_AttachmentInfo editor(pinnedClock);
    ASSERT_TRUE(editor.FormShow());
    editor.ComboBox1->setCurrentIndex(editor.ComboBox1->findText(QStringLiteral("Estimate")));
    editor.DBMemo1->setPlainText(QString::fromLatin1(GetParam().typed));
    confirmWith(true);
    editor.BitBtn1->click();
    ASSERT_EQ(editor.result(), QDialog::Accepted) << testing::PrintToString(boxTexts());

    const paradox::Table table = paradox::Table::open(databaseFolder() / "VTPrintQueue.DB");
    ASSERT_EQ(table.recordCount(), 1u);
    const paradox::Value comment = table.record(0).at(table.schema().fieldIndex("LongDescription").value());
    EXPECT_EQ(table.blobData(std::get<paradox::BlobRef>(comment)), GetParam().expected);
}

INSTANTIATE_CASES(LineEnds, CommentLineEndTest, lineEndCases,
    [](const testing::TestParamInfo<LineEndCase> &testInfo) { return std::string(testInfo.param.name); });

// Enter presses the button that has the focus, as Space does; in a box it presses none.
TEST_F(QueueCodePageTest, EnterPressesTheFocusedButtonAndNoneFromABox)
{
    openClaim();
    queueRow();
    printing::TVT_AttachmentInfo editor(pinnedClock);
    ASSERT_TRUE(editor.FormShow());
    editor.show();
    QApplication::setActiveWindow(&editor);

    editor.DBEdit1->setFocus();
    // Qt dialogs press a default button when Enter is typed in an edit box. A press here would
    // refuse the row for its missing description, so an empty list of boxes proves that no button
    // was reached.
    QTest::keyClick(editor.DBEdit1, Qt::Key_Return);
    EXPECT_TRUE(boxTexts().empty()) << testing::PrintToString(boxTexts());
    EXPECT_TRUE(editor.isVisible());

    // "Other" without a description: "Add to Varentis Queue" and "Varentis" say so, by Enter and by
    // the keypad's Enter.
    editor.BitBtn1->setFocus();
    QTest::keyClick(editor.BitBtn1, Qt::Key_Return);
    editor.BitBtn2->setFocus();
    // The keypad's Enter is a key code of its own in Qt, different from Return, so it needs its
    // own check.
    QTest::keyClick(editor.BitBtn2, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(boxTexts(),
        (std::vector<std::string>{"You must enter a textual comment for the attachment.",
            "You must enter a textual comment for the attachment."}));

    // "Cancel" asks before it lets the row go; No keeps the dialog.
    m_boxes.queueAnswer(dialogs::Button::No);
    editor.BitBtn3->setFocus();
    QTest::keyClick(editor.BitBtn3, Qt::Key_Return);
    ASSERT_EQ(boxTexts().size(), 3u);
    EXPECT_EQ(boxTexts().back(), "Are you sure you want to Cancel this\r\nVarentis upload?");
    EXPECT_TRUE(editor.isVisible());
    // The row is still there after No, so Enter on "Cancel" went through the question and did not
    // reject the dialog directly.
    EXPECT_EQ(queueRows().size(), 1u);
}

// ---- The screen's buttons -------------------------------------------------------------------------

class ScreenUploadTest : public UploadTest
{
protected:
    void SetUp() override
    {
        // Runs first because the record file, the library and the claim's text file below go into
        // folders it creates.
        UploadTest::SetUp();
        m_record = folder() / "library-calls.txt";
        setenv("VARENTIS_TEST_RECORD", m_record.c_str(), 1);
        fs::copy_file(fs::path(VARENTIS_TEST_PLUGIN_DIR) / "libVarentis.so", folder() / "libVarentis.so");
        std::ofstream(claimFolder() / "ExtraClm.db", std::ios::binary) << "[Varentis]\r\nClaimTask_TaskID=T-9\r\n";
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so the variable is taken back to keep it
        // from reaching the tests that follow.
        unsetenv("VARENTIS_TEST_RECORD");
        UploadTest::TearDown();
    }

    // Loss Control Sheet and Photo Sheets of the source tree.
    void addTwoEntries(printing::TForm_GPrint &screen)
    {
        // Adds the two entries in this order, which is the order the printed list must keep.
        // IncludeBtnClick works on the selected node, so each selection is followed by its own
        // click.
        for (const std::size_t index : {15u, 11u}) {
            screen.selectSourceNode(printing::SourcePath{printing::SourceTree::Source, {index}});
            screen.IncludeBtnClick();
        }
    }

    fs::path m_record;
};

// Goes through the whole button: print the list, store the row, let the editor describe it, then
// call the library because the editor was left with BitBtn2. The record must hold exactly one
// line, so a second call would fail the test as well.
TEST_F(ScreenUploadTest, QueuesThePrintedListDescribedAndCallsTheLibrary)
{
    printing::TForm_GPrint &screen = openScreen();
    addTwoEntries(screen);
    // A file an earlier click left behind lends nothing to this row and is gone afterwards.
    std::ofstream(uploadIni(), std::ios::binary) << "[NFIPFINAL]\r\nExc_Dam_Bldg_Val_1=9\r\n";
    // This step is still running when its click opens the confirmation, which takes the step
    // queued next.
    m_forms.queueStep([](QDialog &form) {
        auto &editor = dynamic_cast<printing::TVT_AttachmentInfo &>(form);
        editor.ComboBox1->setCurrentIndex(editor.ComboBox1->findText(QStringLiteral("Estimate")));
        editor.BitBtn2->click();
    });
    confirmWith(false);
    screen.BitBtn1Click(screen.BitBtn1);

    EXPECT_EQ(m_forms.formsShown(), (std::vector<std::string>{"VT_AttachmentInfo", "AttachmentTypeConfirmation"}));
    const std::vector<UploadQueueRow> rows = queueRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].AttachmentType, "EST");
    EXPECT_EQ(rows[0].TaskID, "T-9");
    // A task claim that is no uVa claim.
    EXPECT_EQ(rows[0].CompanyID, 0);
    EXPECT_EQ(rows[0].INIData, "");
    const fs::path pdf = folder() / "stored.pdf";
    std::ofstream(pdf, std::ios::binary) << rows[0].AttachmentData;
    const std::string text = readback::layoutText(pdf);
    const std::size_t lossControl = text.find("Test kind 3 source -1");
    const std::size_t photos = text.find("Test kind 4 source -1");
    ASSERT_NE(photos, std::string::npos) << text;
    // The first text needs no check of its own: if it is missing, its position is npos, the
    // largest value, and cannot be less than the second.
    EXPECT_LT(lossControl, photos);
    EXPECT_EQ(readFile(m_record), "Upload_Varentis window 0 5 MANAGER\n");
    // The stale file was written before the click, so its absence shows that the click cleans up
    // what it may have used.
    EXPECT_FALSE(fs::exists(uploadIni()));
    EXPECT_EQ(screen.selectedPrintEntry(), std::optional<std::size_t>{0});
    EXPECT_TRUE(m_boxes.messages().empty());
}

// The same path as the test above, left with BitBtn1: the row is queued and described, but the
// library is not called.
TEST_F(ScreenUploadTest, AnEditorLeftWithOkQueuesWithoutCallingTheLibrary)
{
    printing::TForm_GPrint &screen = openScreen();
    addTwoEntries(screen);
    m_forms.queueStep([](QDialog &form) {
        auto &editor = dynamic_cast<printing::TVT_AttachmentInfo &>(form);
        editor.ComboBox1->setCurrentIndex(editor.ComboBox1->findText(QStringLiteral("Estimate")));
        editor.BitBtn1->click();
    });
    confirmWith(false);
    screen.BitBtn1Click(screen.BitBtn1);
    EXPECT_EQ(queueRows().size(), 1u);
    EXPECT_FALSE(fs::exists(m_record));
}

// The list is checked before printing, so neither a row nor the editor appears, just the one box.
TEST_F(ScreenUploadTest, AnEmptyListPrintsNothingAndQueuesNothing)
{
    printing::TForm_GPrint &screen = openScreen();
    screen.BitBtn1Click(screen.BitBtn1);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Nothing to print"});
    EXPECT_TRUE(queueRows().empty());
    EXPECT_TRUE(m_forms.formsShown().empty());
}

TEST_F(ScreenUploadTest, NxePrintsIntoTheExportFolderAndShowsTheRegisteredForm)
{
    setPolicy("Flood");
    // A fixed name in the export folder; the registered form is expected to find the printed list
    // there.
    const fs::path pdf = databaseFolder() / "XML_Output" / "XMLworking.pdf";
    std::string printedBeforeTheForm;
    int shown = 0;
    // The handler reads the PDF while it is being called. Reading it after the click would not
    // show whether the list was printed before or after the form was opened. It is registered
    // before the screen opens, since the button is shown just when such a form exists.
    printing::RegisterNxeExportForm([&](QWidget *owner) {
        ++shown;
        EXPECT_NE(owner, nullptr);
        printedBeforeTheForm = readback::layoutText(pdf);
    });
    printing::TForm_GPrint &screen = openScreen();
    ASSERT_TRUE(screen.BTN_NXE->isVisibleTo(&screen));
    addTwoEntries(screen);
    screen.BTN_NXE->click();
    EXPECT_EQ(shown, 1);
    EXPECT_NE(printedBeforeTheForm.find("Test kind 4 source -1"), std::string::npos) << printedBeforeTheForm;
    // This way out shares the printing with the upload but nothing after it: no queue row is
    // stored and the library is not called.
    EXPECT_TRUE(queueRows().empty());
    EXPECT_FALSE(fs::exists(m_record));
}

// The policy is the same as in the test above, so the missing registration is what keeps the
// button hidden.
TEST_F(ScreenUploadTest, WithoutARegisteredExportFormNxeStaysHidden)
{
    setPolicy("Flood");
    const printing::TForm_GPrint &screen = openScreen();
    EXPECT_FALSE(screen.BTN_NXE->isVisibleTo(&screen));
}

} // namespace
