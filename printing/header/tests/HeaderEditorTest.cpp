// The header template's editor on a claims database that claimdb writes from
// fixtures/header-editor-claims.json with the template each test gives: merge fields, saving,
// pictures, the closing check, the writing keys, deleting and printing, paragraph borders, the
// lock-key indicators (the keyboard played by a reader of the test's), the rulers and a stored
// template the editor cannot read. The dialogs are scripted.
#include "printing/ReportOutput.h"
#include "printing/ReportQueue.h"
#include "printing/TForm_Header.h"
#include "printing/TSelectFieldDlg.h"

#include <testcases/TestCases.h>

#include <core/ClaimCatalogue.h>
#include <core/ClaimTables.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>

#include <claimdb/ClaimDb.h>
#include <db/Catalogue.h>
#include <dialogs/MessageBox.h>
#include <dialogs/ModalForms.h>
#include <files/Paths.h>
#include <text/Encoding.h>

#include "RtfText.h"
#include "SpacedTemplateRows.h"

#include "../../../platform/richtext/tests/TabRows.h"

#include "../src/Ruler.h"

#include <FormGeometry.h>
#include <GoldenPage.h>
#include <PdfReadBack.h>
#include <TestApplication.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextTable>
#include <QTimer>
#include <QToolButton>

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <vector>

namespace {

// Registering during static initialisation puts the environment in place before the tests are run,
// and GoogleTest takes ownership of the pointer and deletes it. The variable exists so that the
// call has somewhere to run, hence maybe_unused.
[[maybe_unused]] const ::testing::Environment *const headerEditorQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new testapp::QtApplicationEnvironment);

namespace fs = std::filesystem;
using headertest::rtf;
using nlohmann::json;

// The user ID the tests work under. build() gives this user the template under test and gives user
// 3 another one, so a test can tell the two rows apart.
constexpr std::int32_t Editor = 7;

// A page of 7.25 x 1 inch without margins: one inch holds four lines of 12 points.
std::string onePage(const std::string &body)
{
    // RTF measures paper in twips, 1440 to the inch: 10440 / 1440 = 7.25 and 1440 / 1440 = 1. Font
    // sizes count half points, so \fs24 is 12 points.
    return rtf("\\paperw10440\\paperh1440\\margl0\\margr0\\margt0\\margb0\\f0\\fs24 " + body);
}

// Builds an RTF field from two separate texts: the instruction carries the name the field is
// looked up by, the result carries what the reader sees. Tests compare both, as in the pair
// InsLast and [[Insured Last Name]].
std::string mergeField(const std::string &name, const std::string &shown)
{
    return "{\\field{\\*\\fldinst MERGEFIELD " + name + "}{\\fldrslt " + shown + "}}";
}

// Gives each test a claims database in a temporary folder of its own. A test calls build() first
// and makes the form after it, because the form reads the stored template while it is constructed.
// It then drives the form's handlers directly and reads the result back through storedContents().
// The current user and the open claim table are process-wide, so SetUp and TearDown bracket them
// around the test.
class HeaderEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works without its
        // folder.
        ASSERT_TRUE(m_folder.isValid());
        // Both registrations come before build(), which hands db::describedDefinition to the
        // database writer as its catalogue.
        core::RegisterClaimTables();
        printing::RegisterReportQueueTable();
        // The current user is a pair of globals shared by all tests of the process; TearDown puts
        // these saved values back.
        m_savedUserId = core::CurrentUserID;
        m_savedUserName = core::CurrentUserName;
        // The name has to match the [MANAGER] section that build() writes into UserP.ini, or the
        // font preferences there would not be this user's.
        core::CurrentUserName = "MANAGER";
        core::CurrentUserID = Editor;
        // Closed before build() writes a new UserP.ini, so preferences opened by an earlier test
        // do not carry over into this one.
        core::CloseUserPrefs();
    }

    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the claim table and the
        // preferences are released while the temporary folder still exists. The aliases go too,
        // because they point into that folder.
        core::ClaimTable.reset();
        core::CloseUserPrefs();
        core::clearAliases();
        core::CurrentUserID = m_savedUserId;
        core::CurrentUserName = m_savedUserName;
    }

    // The database with the editor's template and another user's; claim 1 open.
    void build(const std::string &templateRtf)
    {
        // The JSON fixture describes the claim tables. The Header.db rows and UserP.ini are added
        // to the parsed description in memory, so the file on disk stays the same for all tests.
        const fs::path fixtures(HEADER_FIXTURE_DIR);
        std::ifstream in(fixtures / "header-editor-claims.json", std::ios::binary);
        json description = json::parse(in);
        // JSON strings have to be valid UTF-8, while a stored template is a run of arbitrary
        // bytes. Base64 carries it through unchanged, control characters included.
        const auto base64 = [](const std::string &bytes) {
            return QByteArray::fromStdString(bytes).toBase64().toStdString();
        };
        // The rows stand in ascending UserID order, 3 before 7. User 3's row is a control: saving
        // or deleting the editor's template must leave it at exactly these bytes.
        description["tables"].push_back({{"file", "Header.db"},
            {"rows",
                json::array({{{"UserID", 3}, {"Contents", {{"base64", base64("{\\rtf1 other}")}}}},
                    {{"UserID", Editor}, {"Contents", {{"base64", base64(templateRtf)}}}}})}});
        // The font and size that ShowingWritesInTheUsersFontAndLeavesTheTemplateUnchanged expects
        // for newly typed text.
        description["files"] = {{"UserP.ini", "[MANAGER]\r\nRFontName=Courier New\r\nRFontSize=14\r\n"}};
        claimdb::BuildOptions options;
        options.catalogue = db::describedDefinition;
        claimdb::buildDatabase(description, folder(), fixtures, options);
        // The alias and the application folder are set once the files exist and before the claim
        // table is opened or a form is made, so that lookups by either lead into this test's
        // folder.
        core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(folder()));
        core::ApplicationFolder = folder();
        core::ClaimTable = std::make_unique<db::Dataset>();
        core::ClaimTable->setDatabaseName(folder());
        core::ClaimTable->setTableName("claims.db");
        core::ClaimTable->open();
        // Claim 1 becomes the current record. Printing merges its values, which is where the
        // expected "Smith" and "F0017" come from.
        ASSERT_TRUE(core::ClaimTable->findKey({1}));
    }

    fs::path folder() const { return fs::path(m_folder.path().toStdString()); }
    fs::path headerTable() const { return folder() / "Header.db"; }

    // The user's template as Header.db holds it now.
    std::string storedContents(std::int32_t user = Editor) const
    {
        // A new read-only dataset is opened for each call, so the answer comes from the table and
        // not from a form's edit buffer. asBytes hands the template over undecoded, which lets
        // tests compare it byte for byte.
        db::Dataset headers;
        headers.setDatabaseName(folder());
        headers.setTableName("Header.db");
        headers.setOpenMode(db::OpenMode::ReadOnly);
        headers.open();
        // Also proves that the user's row exists. After a delete, for instance, the row must still
        // be there with an empty template in it.
        EXPECT_TRUE(headers.findKey({user}));
        return headers.fieldByName("Contents").asBytes();
    }

    static QString editorText(printing::TForm_Header &form) { return form.DBWP1View->toPlainText(); }

    // Places the caret behind the last character, so that typed text lands at the end of the
    // template.
    static void moveToEnd(printing::TForm_Header &form)
    {
        // textCursor() returns a copy. Moving it has no effect on the editor until setTextCursor()
        // hands it back.
        QTextCursor cursor = form.DBWP1View->textCursor();
        cursor.movePosition(QTextCursor::End);
        form.DBWP1View->setTextCursor(cursor);
    }

    // These two replace the message boxes and modal dialogs: answers and steps are queued before
    // the call that needs them, and what was shown is read afterwards. As fixture members they
    // outlive the forms, which are local to the test bodies.
    dialogs::ScriptedMessages m_boxes;
    dialogs::ScriptedForms m_forms;

private:
    // Removes the folder and its contents when the fixture is destroyed.
    QTemporaryDir m_folder;
    std::int32_t m_savedUserId = 0;
    std::string m_savedUserName;
};

// Follows a merge field from the dialog through the database into a second editor. The first form
// lives in its own block, so it is gone before the template is read back.
TEST_F(HeaderEditorTest, AnInsertedMergeFieldKeepsItsMarkerTextAndNameThroughSaving)
{
    build(onePage("Insured: \\par"));
    {
        printing::TForm_Header form(nullptr, false);
        // The step runs while the modal dialog is open inside MergeFieldsBtnClick(), so it has to
        // be queued before that call. The cast to a reference throws if another dialog appears
        // instead.
        m_forms.queueStep([](QDialog &dialog) {
            auto &select = dynamic_cast<printing::TSelectFieldDlg &>(dialog);
            for (int row = 0; row < select.FieldGrid->rowCount(); ++row) {
                // The row is found by its caption, so the test does not depend on the order in
                // which the dialog lists the fields.
                if (select.FieldGrid->item(row, 0)->text() == QStringLiteral("Insured Last Name"))
                    select.FieldGrid->setCurrentCell(row, 0);
            }
            select.OKBtn->click();
        });
        QTextCursor cursor = form.DBWP1View->textCursor();
        cursor.setPosition(9); // after "Insured: "
        form.DBWP1View->setTextCursor(cursor);
        form.MergeFieldsBtnClick();
        // Typing goes on after the marker, outside the field.
        QTest::keyClicks(form.DBWP1View, QStringLiteral(" ok"));
        form.saveBtnClick();
        form.FormClose();
    }
    // Parsed straight from the stored bytes, independently of the editor's own loading, which the
    // second form below covers.
    const richtext::RichDocument stored = richtext::RichDocument::fromRtf(storedContents(), "Header.db");
    EXPECT_EQ(stored.body().toPlainText(), QStringLiteral("Insured: [[Insured Last Name]]* ok"));
    // The field's text ends at the closing brackets, although the body goes on with "* ok". This
    // shows that neither the marker nor the typed text has slipped into the field.
    EXPECT_EQ(stored.mergeFields(), (std::vector<richtext::MergeField>{{"InsLast", "[[Insured Last Name]]"}}));

    printing::TForm_Header reopened(nullptr, false);
    EXPECT_EQ(editorText(reopened), QStringLiteral("Insured: [[Insured Last Name]]* ok"));
    EXPECT_EQ(reopened.DBWP1.mergeFields(), stored.mergeFields());
    reopened.FormClose();
}

// Both clicks go to the viewport, the child widget of a text editor that receives its mouse
// events. The one queued step serves the plain click; the Ctrl click before it must not open the
// dialog.
TEST_F(HeaderEditorTest, TheRightButtonInsertsAMergeFieldAndCtrlRightDoesNot)
{
    build(onePage("\\par"));
    printing::TForm_Header form(nullptr, false);
    m_forms.queueStep([](QDialog &dialog) {
        auto &select = dynamic_cast<printing::TSelectFieldDlg &>(dialog);
        // Takes whichever field is listed first. The checks below therefore ask for one field and
        // the "]]*" ending, not for a particular name.
        select.FieldGrid->setCurrentCell(0, 0);
        select.OKBtn->click();
    });
    QTest::mouseClick(form.DBWP1View->viewport(), Qt::RightButton, Qt::ControlModifier, QPoint(5, 5));
    EXPECT_TRUE(m_forms.formsShown().empty());
    QTest::mouseClick(form.DBWP1View->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(m_forms.formsShown(), std::vector<std::string>{"SelectFieldDlg"});
    // mergeFields() is asked of DBWP1, so the view's edited document is put into it first.
    form.DBWP1.setBody(*form.DBWP1View->document());
    ASSERT_EQ(form.DBWP1.mergeFields().size(), 1u);
    EXPECT_TRUE(editorText(form).endsWith(QStringLiteral("]]*")));
    form.FormClose();
}

// Checks both directions of the unit conversion: the dialog opens with inches and the saved
// template holds twips, inches times 1440. So 7.25 gives 10440, 1.0 gives 1440 and 0.25 gives 360.
TEST_F(HeaderEditorTest, ThePageDialogTakesInchesAndTheTemplateStoresTwips)
{
    build(rtf("text\\par"));
    printing::TForm_Header form(nullptr, false);
    m_forms.queueStep([](QDialog &dialog) {
        // This template is given no page words, and the dialog opens at a width of 8.5 inches.
        EXPECT_DOUBLE_EQ(dialog.findChild<QDoubleSpinBox *>(QStringLiteral("PageWidth"))->value(), 8.5);
        dialog.findChild<QDoubleSpinBox *>(QStringLiteral("PageWidth"))->setValue(7.25);
        dialog.findChild<QDoubleSpinBox *>(QStringLiteral("PageHeight"))->setValue(1.0);
        for (const char *margin : {"MarginLeft", "MarginTop", "MarginRight", "MarginBottom"})
            dialog.findChild<QDoubleSpinBox *>(QString::fromLatin1(margin))->setValue(0.25);
        dialog.accept();
    });
    form.Page1Click();
    form.saveBtnClick();
    form.FormClose();
    const richtext::PageSetup stored = richtext::RichDocument::fromRtf(storedContents(), "Header.db").pageSetup();
    EXPECT_EQ(stored.width, 10440);
    EXPECT_EQ(stored.height, 1440);
    EXPECT_EQ(stored.marginLeft, 360);
    EXPECT_EQ(stored.marginBottom, 360);
}

// Margins that fill the page (a user who sets the height to the one inch the editor asks for and
// leaves the margins at theirs) are refused, saying so, and the dialog shows them again; margins
// that leave room are taken.
TEST_F(HeaderEditorTest, ThePageDialogRefusesMarginsThatLeaveNoRoom)
{
    // The default margins matter here: the first step leaves top and bottom alone, and the refusal
    // quotes them as 1.00 in each.
    build(rtf("text\\par"));
    printing::TForm_Header form(nullptr, false);
    const auto setInches = [](QDialog &dialog, const char *name, double inches) {
        dialog.findChild<QDoubleSpinBox *>(QString::fromLatin1(name))->setValue(inches);
    };
    // Both directions fail at once, so the message must name both. Across, 4.25 + 4.25 is exactly
    // the page's 8.50 inches, which shows that margins equal to the page are refused, not just
    // larger ones.
    m_forms.queueStep([&](QDialog &dialog) {
        setInches(dialog, "PageHeight", 1.0);
        setInches(dialog, "MarginLeft", 4.25);
        setInches(dialog, "MarginRight", 4.25);
        dialog.accept();
    });
    // The second step is queued up front because the dialog returns within the same Page1Click()
    // call. It finds the height of 1.0 the user entered, not the template's old one.
    m_forms.queueStep([&](QDialog &dialog) {
        EXPECT_DOUBLE_EQ(dialog.findChild<QDoubleSpinBox *>(QStringLiteral("PageHeight"))->value(), 1.0);
        setInches(dialog, "MarginLeft", 1.25);
        setInches(dialog, "MarginRight", 1.25);
        setInches(dialog, "MarginTop", 0.25);
        setInches(dialog, "MarginBottom", 0.25);
        dialog.accept();
    });
    form.Page1Click();
    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_EQ(m_boxes.messages()[0].text,
        "The top and bottom margins (1.00 + 1.00 in) leave no room for the text on a page 1.00 in high.\r\n"
        "The left and right margins (4.25 + 4.25 in) leave no room for the text on a page 8.50 in wide.\r\n"
        "Please make the margins smaller than the page.");
    // The accepted values in twips: 1.25 x 1440 = 1800 and 0.25 x 1440 = 360. They leave 6 inches
    // across and half an inch down for the text.
    const richtext::PageSetup page = form.DBWP1.pageSetup();
    EXPECT_EQ(page.height, 1440);
    EXPECT_EQ(page.marginTop, 360);
    EXPECT_EQ(page.marginLeft, 1800);
    EXPECT_TRUE(form.FormCloseQuery());
    form.FormClose();
}

// Compares the dump of the whole table as well as the bytes of the one template, so a save without
// edits may neither rewrite the RTF nor touch the other user's row.
TEST_F(HeaderEditorTest, SavingAnUnchangedTemplateChangesNothing)
{
    const std::string original = onePage("Insured: " + mergeField("InsLast", "[[Insured Last Name]]") + "*\\par");
    build(original);
    const std::string dumpBefore = claimdb::dumpTable(headerTable());
    printing::TForm_Header form(nullptr, false);
    form.saveBtnClick();
    form.FormClose();
    EXPECT_EQ(claimdb::dumpTable(headerTable()), dumpBefore);
    EXPECT_EQ(storedContents(), original);
}

// An edited template is saved with every tab stop and line break it was loaded with: a paragraph of
// 33 tabs (laid out at its stops or not, what it holds is its own) and rows ended by line breaks.
TEST_F(HeaderEditorTest, SavingKeepsEveryTabStopAndLineBreak)
{
    // 33 tabs against two defined stops, so most of the tabs have no stop of their own; the save
    // must still write each one.
    std::string tabs;
    for (int tab = 0; tab < 33; ++tab)
        tabs += "\\tab x";
    // Two paragraphs with different stops: 720 and 4320 for the run of tabs, and the ones of
    // tabrows::paragraph for three rows joined by line breaks.
    build(rtf("\\f0\\fs20 \\pard\\tx720\\tx4320 " + tabs + "\\par " + tabrows::paragraph("Row", 3)));
    {
        printing::TForm_Header form(nullptr, false);
        moveToEnd(form);
        QTest::keyClicks(form.DBWP1View, QStringLiteral(" ok"));
        form.saveBtnClick();
        form.FormClose();
    }
    const std::string stored = storedContents();
    // Counts occurrences of a control word in the stored RTF. The words are passed with their
    // closing space, so that "\tab " does not also match a longer word beginning the same way.
    const auto count = [&stored](const std::string &word) {
        std::size_t found = 0;
        for (std::size_t at = stored.find(word); at != std::string::npos; at = stored.find(word, at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(count("\\tx720\\tx4320 "), 1U) << stored;
    // The 33 tabs of the first paragraph plus three rows of four tabs each, 45 in all.
    EXPECT_EQ(count("\\tab "), 33U + 3 * 4) << stored;
    EXPECT_EQ(count("\\tx2000\\tx4000\\tx6000\\tqr\\tx8000 "), 1U) << stored;
    // Three rows in one paragraph are separated by two line breaks; the last row ends with the
    // paragraph.
    EXPECT_EQ(count("\\line "), 2U) << stored;
    // The edit has to be in the saved text, otherwise the counts above could come from a template
    // that was never rewritten.
    EXPECT_NE(stored.find("Row03e ok"), std::string::npos) << stored;
}

// A template of one paragraph of rows whose space after a 1-in page cannot hold (\sa480 on an inch
// less two quarters), edited elsewhere and saved, then again: each save writes the paragraph as it
// was read (the first wrote \sa360, and each later one less).
TEST_F(HeaderEditorTest, SavingAnEditElsewhereKeepsAParagraphOfRowsAsRead)
{
    // Read in binary mode, so the template enters the database with the bytes of the fixture file.
    std::ifstream in(fs::path(HEADER_FIXTURE_DIR) / "template-rows-space-after-1in-page.rtf", std::ios::binary);
    build(std::string(std::istreambuf_iterator<char>(in), {}));
    // The complete paragraph opening expected after a save: the space after of 480 twips together
    // with its four stops, the last one right-aligned.
    const std::string rows = "\\pard\\sa480\\tx2000\\tx4000\\tx6000\\tqr\\tx8000 ";
    std::vector<std::string> saved;
    // Each round opens a new form on what the previous round stored, so a value that shrinks a
    // little with each load and save shows up in the second round.
    for (int save = 0; save < 2; ++save) {
        printing::TForm_Header form(nullptr, false);
        moveToEnd(form);
        QTest::keyClicks(form.DBWP1View, QStringLiteral(" ok"));
        form.saveBtnClick();
        form.FormClose();
        saved.push_back(storedContents());
    }
    EXPECT_NE(saved[0].find(rows), std::string::npos) << saved[0];
    EXPECT_NE(saved[0].find("After ok"), std::string::npos) << saved[0];
    std::string secondWithoutItsEdit = saved[1];
    // Takes the second round's edit out again: the 11 characters of "After ok ok" become "After
    // ok". What is left must equal the first save byte for byte. If the text is missing, replace()
    // throws and the test fails.
    secondWithoutItsEdit.replace(secondWithoutItsEdit.find("After ok ok"), 11, "After ok");
    EXPECT_EQ(secondWithoutItsEdit, saved[0]);
}

// A logo of 180 x 36 pixels placed into the editor's box of 3000 x 1000 twips shows in its own shape
// (5 to 1; it was stretched to 3 to 1), as the covers print it; exported after the template is
// reopened, with no edit, it keeps the box the template stores.
TEST_F(HeaderEditorTest, APlacedPictureKeepsItsShapeAndItsBox)
{
    // The template starts with an empty paragraph, so the picture inserted at the top stands alone
    // in the first block and that block's line can be measured as the picture.
    build(onePage("\\par Logo here\\par"));
    const fs::path bmp = folder() / "logo.bmp";
    QImage logo(180, 36, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    logo.save(QString::fromStdString(bmp.string()), "BMP");
    {
        printing::TForm_Header form(nullptr, false);
        // The dialog is the file chooser. Selecting the path and accepting it takes the place of
        // the user's click on a file.
        m_forms.queueStep([&bmp](QDialog &dialog) {
            dynamic_cast<QFileDialog &>(dialog).selectFile(QString::fromStdString(bmp.string()));
            dialog.accept();
        });
        form.InsertGraphic1Click();
        ASSERT_TRUE(m_boxes.messages().empty());
        const QTextBlock shown = form.DBWP1View->document()->begin();
        // Without a laid-out line, lineAt(0) below would have nothing to measure.
        ASSERT_GE(shown.layout()->lineCount(), 1);
        const QTextLine line = shown.layout()->lineAt(0);
        // With an inline picture alone on the line, the line's width and ascent are the picture's.
        // 180 / 36 gives 5, while the box of 3000 x 1000 twips would give 3.
        EXPECT_NEAR(line.naturalTextWidth() / line.ascent(), 5.0, 0.1);
        form.saveBtnClick();
        form.FormClose();
    }
    // The export comes from a second form that has only loaded the template, so the box must
    // survive loading by itself, without an edit to renew it.
    const fs::path exported = folder() / "exported.rtf";
    {
        printing::TForm_Header form(nullptr, false);
        m_forms.queueStep([&exported](QDialog &dialog) {
            auto &save = dynamic_cast<QFileDialog &>(dialog);
            EXPECT_EQ(save.objectName(), QStringLiteral("SaveDialog"));
            save.selectFile(QString::fromStdString(exported.string()));
            dialog.accept();
        });
        form.Export1Click();
        form.FormClose();
    }
    std::ifstream in(exported, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    // The pixel size and the target box are stored separately: picw and pich keep the bitmap's 180
    // x 36, and the goal words keep the 3000 x 1000 twips box, although the editor shows the
    // picture in another shape.
    EXPECT_NE(written.find("\\dibitmap0\\picw180\\pich36\\picwgoal3000\\pichgoal1000"), std::string::npos)
        << written.substr(0, 400);
    EXPECT_NE(storedContents().find("\\picwgoal3000\\pichgoal1000"), std::string::npos);
}

// The file is a real PNG picture, so it is the format that is turned down, with a warning, and the
// text stays as it was.
TEST_F(HeaderEditorTest, APngFileGetsTheWarningAndInsertsNothing)
{
    build(onePage("Logo here\\par"));
    const fs::path png = folder() / "logo.png";
    QImage(10, 10, QImage::Format_RGB32).save(QString::fromStdString(png.string()), "PNG");
    printing::TForm_Header form(nullptr, false);
    m_forms.queueStep([&png](QDialog &dialog) {
        auto &open = dynamic_cast<QFileDialog &>(dialog);
        // Inserting uses the dialog named OpenDialog1, whereas exporting uses SaveDialog; the
        // names show which of the two has come up.
        EXPECT_EQ(open.objectName(), QStringLiteral("OpenDialog1"));
        open.selectFile(QString::fromStdString(png.string()));
        dialog.accept();
    });
    form.InsertGraphic1Click();
    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_EQ(m_boxes.messages()[0].style, dialogs::Style::Warning);
    EXPECT_EQ(m_boxes.messages()[0].text,
        "The Plovex Reporting system only supports\r\n     Windows Bitmap (.BMP),\r\n     Windows Enhanced "
        "Metafiles (.WMF),\r\n  or JPEG (.JPG) format images.\r\n\r\nPlease select an image of one of these types.");
    EXPECT_EQ(editorText(form), QStringLiteral("Logo here"));
    form.FormClose();
}

// The square picture of 10 x 10 pixels gets the same 3000 x 1000 twips box as the logo of 180 x 36
// in the bitmap test: the stored box does not depend on the picture's shape.
TEST_F(HeaderEditorTest, AJpegFileIsPlacedAtItsFixedSizeAndStored)
{
    build(onePage("Logo here\\par"));
    const fs::path jpeg = folder() / "logo.jpg";
    QImage(10, 10, QImage::Format_RGB32).save(QString::fromStdString(jpeg.string()), "JPEG");
    printing::TForm_Header form(nullptr, false);
    m_forms.queueStep([&jpeg](QDialog &dialog) {
        dynamic_cast<QFileDialog &>(dialog).selectFile(QString::fromStdString(jpeg.string()));
        dialog.accept();
    });
    form.InsertGraphic1Click();
    EXPECT_TRUE(m_boxes.messages().empty());
    form.saveBtnClick();
    form.FormClose();
    // The JPEG is stored as such, under \jpegblip, and is not converted to a bitmap.
    EXPECT_NE(storedContents().find("\\jpegblip\\picw10\\pich10\\picwgoal3000\\pichgoal1000"), std::string::npos);
}

// The name passes for a JPEG, capital letters included, and the content does not. So the failure
// comes while the picture is placed, and the message differs from the one for an unsupported
// format.
TEST_F(HeaderEditorTest, AFileThatIsNoPictureGetsThePlacingErrorAndTheTemplateStaysEditable)
{
    build(onePage("Logo here\\par"));
    const fs::path notJpeg = folder() / "LOGO.JPG";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the dialog picks it.
    std::ofstream(notJpeg) << "not a picture";
    printing::TForm_Header form(nullptr, false);
    m_forms.queueStep([&notJpeg](QDialog &dialog) {
        dynamic_cast<QFileDialog &>(dialog).selectFile(QString::fromStdString(notJpeg.string()));
        dialog.accept();
    });
    form.InsertGraphic1Click();
    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_EQ(m_boxes.messages()[0].text, "An Error occured while placing image.");
    EXPECT_EQ(editorText(form), QStringLiteral("Logo here"));
    // The failed insertion must not end the table's edit state, or the user's later changes could
    // not be stored.
    EXPECT_TRUE(form.TemplateEditTable.isEditing());
    form.FormClose();
}

// The closing check measures the text as the cover prints it: on a page of the inch, the
// template's own top and bottom margins giving way. Lines of Arial 12 are 13.40 pt high (ascent
// 0.905 and descent 0.212 of the size): five fit in the inch. The refusal says how many pages of
// that inch the text takes.
struct ClosingCase
{
    // Becomes the last part of the test's name, so it has to be unique within the table and made
    // of letters, digits and underscores.
    const char *name;
    std::string templateRtf;
    // The expected answer of FormCloseQuery(). A second page does not by itself mean a refusal:
    // one that holds nothing but an empty paragraph is let through.
    bool mayClose;
    // The page count the refusal must quote. The test reads it for refusals only; an accepted
    // template shows no message.
    int pages;
};

// `lines` lines of Arial 12 on a page given by `pageWords`.
std::string linesOn(const std::string &pageWords, int lines)
{
    // Each line is a paragraph of its own. The space after \par ends the control word and is not
    // part of the text.
    std::string body;
    for (int line = 1; line <= lines; ++line)
        body += "line " + std::to_string(line) + "\\par ";
    return rtf(pageWords + "\\f0\\fs24 " + body);
}

// The page the editor starts from: Letter, margins of 1 in at the top and bottom.
const std::string EditorsPage = "\\paperw12240\\paperh15840\\margl1800\\margr1800\\margt1440\\margb1440";

const ClosingCase closingCases[] = {
    {"OnePage", onePage("one line\\par"), true, 1},
    {"SecondPageOneEmptyParagraph", onePage("one\\page\\par"), true, 2},
    {"TextOnTheSecondPage", onePage("one\\page two\\par"), false, 2},
    {"ThreePages", onePage("one\\page two\\page three"), false, 3},
    {"FiveLinesOnTheEditorsPage", linesOn(EditorsPage, 5), true, 1},
    // One page of its own page, which the cover cuts to the inch.
    {"EightLinesOnTheEditorsPage", linesOn(EditorsPage, 8), false, 2},
    // Two pages of its own page, whose margins give way on the cover.
    {"FourLinesOnAnInchWithQuarterInchMargins", linesOn("\\paperh1440\\margt360\\margb360", 4), true, 1},
};

// Joins the database fixture with the table row of the running case, which the test body reads
// through GetParam().
class HeaderClosingTest : public HeaderEditorTest, public testcases::WithCase<ClosingCase>
{
};

CASE_TEST(HeaderClosingTest, KeepsTheTemplateToTheInchTheCoverPrints)
{
    build(GetParam().templateRtf);
    printing::TForm_Header form(nullptr, false);
    // The check is called directly and nothing has been edited, so the answer depends on the
    // stored template alone.
    EXPECT_EQ(form.FormCloseQuery(), GetParam().mayClose);
    if (GetParam().mayClose) {
        EXPECT_TRUE(m_boxes.messages().empty());
    } else {
        ASSERT_EQ(m_boxes.messages().size(), 1u);
        EXPECT_EQ(m_boxes.messages()[0].text,
            "Please note that your header can only be one inch tall.  If it is larger than one inch you MUST "
            "reduce the size before exiting.\r\n\r\nOn the cover page your text takes "
                + std::to_string(GetParam().pages) + " pages of the one inch a header may take.");
    }
    // Called after a refusal as well: the decision lies in FormCloseQuery(), and FormClose() ends
    // the form without asking again about the height.
    form.FormClose();
}

// The generator turns each row's name into the test's suffix, so a failing case can be read off
// the report and selected by name.
INSTANTIATE_CASES(Pages, HeaderClosingTest, closingCases,
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

// How a spaced template comes into the editor: imported from a file (File > Import), or stored by
// another program and typed into.
enum class Arrival { Imported, StoredAndTyped };

// A template with its lines spaced in any of RTF's ways, on the editor's pages, closed: the closing
// check lets it close where every line fits the inch the covers print (they print it whole), and
// refuses it, with the one message, where its text runs past that inch (the covers cut it).
class HeaderSpacedClosingTest : public HeaderEditorTest,
                                public testcases::WithCase<
                                    std::tuple<spacedtemplates::SpacingCase, spacedtemplates::SpacedPage, Arrival>>
{
};

CASE_TEST(HeaderSpacedClosingTest, AgreesWithTheCoversOnTheInch)
{
    // The three parts of the combined parameter: how the lines are spaced, the page they stand on,
    // and the way the template reaches the editor.
    const auto &[row, page, arrival] = GetParam();
    const std::string spaced = spacedtemplates::spacedTemplate(row, page);
    // For an import the database holds a different text, so the spaced lines can only have come
    // from the file.
    build(arrival == Arrival::Imported ? onePage("stored\\par") : spaced);
    printing::TForm_Header form(nullptr, false);
    if (arrival == Arrival::Imported) {
        const fs::path file = folder() / "spaced.rtf";
        // Written and closed within this statement, before Import1Click() opens the dialog.
        std::ofstream(file, std::ios::binary) << spaced;
        m_forms.queueStep([&file](QDialog &dialog) {
            dynamic_cast<QFileDialog &>(dialog).selectFile(QString::fromStdString(file.string()));
            dialog.accept();
        });
        form.Import1Click();
    } else {
        // At the end of the first line, which stays a line.
        QTextCursor cursor = form.DBWP1View->textCursor();
        // Typing at the end of an existing line changes the template without adding a line, so the
        // row's line counts still hold.
        cursor.setPosition(0);
        cursor.movePosition(QTextCursor::EndOfBlock);
        form.DBWP1View->setTextCursor(cursor);
        QTest::keyClicks(form.DBWP1View, QStringLiteral(" typed"));
    }
    // Looks for the first word of the last line. Without this, a template that failed to arrive,
    // or arrived cut short, could pass the closing check merely by being small.
    ASSERT_NE(editorText(form).indexOf(QString::fromStdString(spacedtemplates::firstWordOfLine(row.lines))), -1);
    // The expectation comes from the table of printed lines: the template fits when the cover
    // prints as many lines as it has.
    const bool fits = row.printedLines == row.lines;
    EXPECT_EQ(form.FormCloseQuery(), fits);
    if (fits) {
        EXPECT_TRUE(m_boxes.messages().empty());
    } else {
        ASSERT_EQ(m_boxes.messages().size(), 1u);
        EXPECT_NE(m_boxes.messages()[0].text.find("can only be one inch tall"), std::string::npos);
    }
    form.FormClose();
}

// Runs each spacing on each page for both arrivals. The name joins the three parts, so a failure
// shows which combination it belongs to.
INSTANTIATE_CASES(SpacingsPagesAndArrivals, HeaderSpacedClosingTest,
    ::testing::Combine(::testing::ValuesIn(spacedtemplates::spacingCases),
        ::testing::ValuesIn(spacedtemplates::spacedPages),
        ::testing::Values(Arrival::Imported, Arrival::StoredAndTyped)),
    [](const auto &testInfo) {
        return std::string(std::get<0>(testInfo.param).name) + "_" + std::get<1>(testInfo.param).name
            + (std::get<2>(testInfo.param) == Arrival::Imported ? "_Imported" : "_StoredAndTyped");
    });

// The close box ends the editor by its closing check and then saves the edits; Esc goes the same
// way, whichever of the two ends it.
struct EndingCase
{
    const char *name;
    bool byEsc; // else the close box
    const char *body;
    // Decides three expectations at once: whether the window goes away, whether a message appears,
    // and whether the typed text is stored.
    bool closes;
};

const EndingCase endingCases[] = {
    {"EscOnOnePage", true, "one line\\par", true},
    {"EscWithTextOnTheSecondPage", true, "one\\page two\\par", false},
    {"CloseBoxOnOnePage", false, "one line\\par", true},
    {"CloseBoxWithTextOnTheSecondPage", false, "one\\page two\\par", false},
};

// Adds the way of ending and the template's body to the database fixture.
class HeaderEndingTest : public HeaderEditorTest, public testcases::WithCase<EndingCase>
{
};

CASE_TEST(HeaderEndingTest, EndsAsTheCloseBoxDoes)
{
    // Kept so that a refused ending can be compared with the stored template byte for byte.
    const std::string original = onePage(GetParam().body);
    build(original);
    printing::TForm_Header form(nullptr, false);
    form.show();
    // The test judges the ending by the window's visibility, so the window must really be on
    // screen before it is told to close.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    moveToEnd(form);
    // Leaves an unsaved edit behind. Since saveBtnClick() is never called here, finding the text
    // in the database proves that the ending saved it.
    QTest::keyClicks(form.DBWP1View, QStringLiteral("typed"));
    if (GetParam().byEsc)
        QTest::keyClick(form.DBWP1View, Qt::Key_Escape);
    else
        form.close();
    // Lets a close that was put into the event queue run before the window's state is checked.
    QApplication::processEvents();
    EXPECT_EQ(form.isVisible(), !GetParam().closes);
    if (GetParam().closes) {
        EXPECT_TRUE(m_boxes.messages().empty());
        EXPECT_NE(storedContents().find("typed"), std::string::npos) << storedContents();
        // The form has ended itself, so the cleanup below is left to the cases that were refused.
        return;
    }
    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_NE(m_boxes.messages()[0].text.find("can only be one inch tall"), std::string::npos);
    // A refusal puts the user back to work: the table is still in edit state and the stored
    // template has not been touched.
    EXPECT_TRUE(form.TemplateEditTable.isEditing());
    EXPECT_EQ(storedContents(), original);
    // Hiding takes the window away without another closing check, which this text would fail
    // again.
    form.hide();
    form.FormClose();
}

INSTANTIATE_CASES(Endings, HeaderEndingTest, endingCases,
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

// One letter is typed after each key combination, so the format of each letter records the state
// the combination left: x bold, y back to normal, z unaffected by Ctrl+Shift+B, and w italic.
TEST_F(HeaderEditorTest, CtrlBTogglesBoldAndCtrlShiftBPassesToTheEditor)
{
    build(onePage("\\par"));
    printing::TForm_Header form(nullptr, false);
    QTextEdit &editor = *form.DBWP1View;
    QTest::keyClick(&editor, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClicks(&editor, QStringLiteral("x"));
    QTest::keyClick(&editor, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClicks(&editor, QStringLiteral("y"));
    QTest::keyClick(&editor, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClicks(&editor, QStringLiteral("z"));
    QTest::keyClick(&editor, Qt::Key_I, Qt::ControlModifier);
    QTest::keyClicks(&editor, QStringLiteral("w"));
    // The combinations themselves must not leave characters in the text.
    EXPECT_EQ(editorText(form), QStringLiteral("xyzw"));
    // A cursor reports the format of the character before it, so position 1 gives the x and
    // position 4 the w.
    const auto formatAfter = [&](int position) {
        QTextCursor cursor(editor.document());
        cursor.setPosition(position);
        return cursor.charFormat();
    };
    EXPECT_GT(formatAfter(1).fontWeight(), QFont::Normal);
    EXPECT_LE(formatAfter(2).fontWeight(), QFont::Normal);
    EXPECT_LE(formatAfter(3).fontWeight(), QFont::Normal);
    EXPECT_TRUE(formatAfter(4).fontItalic());
    form.FormClose();
}

// Compares the font of newly typed text with the preferences in the test's UserP.ini, Courier New
// at 14 points.
TEST_F(HeaderEditorTest, ShowingWritesInTheUsersFontAndLeavesTheTemplateUnchanged)
{
    build(onePage("text\\par"));
    printing::TForm_Header form(nullptr, false);
    moveToEnd(form);
    // Called directly, so the window itself is not needed for this check.
    form.FormShow();
    EXPECT_EQ(editorText(form), QStringLiteral("text"));
    // Choosing the font for typing must not count as an edit, otherwise simply opening and closing
    // the editor would look like a change to the template.
    EXPECT_FALSE(form.DBWP1View->document()->isModified());
    QTest::keyClicks(form.DBWP1View, QStringLiteral("x"));
    // A cursor at the end of the document reports the format of the last character, which is the x
    // just typed.
    QTextCursor typed(form.DBWP1View->document());
    typed.movePosition(QTextCursor::End);
    EXPECT_EQ(typed.charFormat().fontFamilies().toStringList(), QStringList{QStringLiteral("Courier New")});
    EXPECT_EQ(typed.charFormat().fontPointSize(), 14);
    form.FormClose();
}

// Deleting empties the user's template but keeps the row, and the test reaches the stored result
// without calling saveBtnClick().
TEST_F(HeaderEditorTest, DeleteLeavesAnEmptyTemplateForTheUser)
{
    build(onePage("Insured: " + mergeField("InsLast", "[[Insured Last Name]]") + "\\par"));
    printing::TForm_Header form(nullptr, false);
    form.DeleteButtonClick();
    EXPECT_EQ(editorText(form), QString());
    form.FormClose();
    const richtext::RichDocument stored = richtext::RichDocument::fromRtf(storedContents(), "Header.db");
    EXPECT_EQ(stored.body().toPlainText(), QString());
    // The field has to go together with its text; a field left behind without visible text would
    // not show in the plain text above.
    EXPECT_TRUE(stored.mergeFields().empty());
    EXPECT_EQ(storedContents(3), "{\\rtf1 other}");
}

// A template in the word processor's own format: bytes the editor cannot read.
const std::string nativeTemplate = "WPT\x01 binary document of the word processor";

struct UnreadTemplateCase
{
    const char *name;
    dialogs::Button answer; // to the question on saving
    // Whether the save is expected to overwrite the stored bytes, which also fixes how many
    // messages the test counts.
    bool replaced;
};

const UnreadTemplateCase unreadTemplateCases[] = {
    {"Declined", dialogs::Button::No, false},
    {"Confirmed", dialogs::Button::Yes, true},
};

// Runs the same steps with each answer to the question on saving.
class HeaderUnreadTemplateTest : public HeaderEditorTest, public testcases::WithCase<UnreadTemplateCase>
{
};

CASE_TEST(HeaderUnreadTemplateTest, IsShownEmptyWithABoxAndReplacedOnlyWhenTheUserConfirms)
{
    build(nativeTemplate);
    printing::TForm_Header form(nullptr, false);
    // The warning appears while the form is constructed, before anything is typed or saved.
    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_EQ(m_boxes.messages()[0].style, dialogs::Style::Warning);
    EXPECT_EQ(editorText(form), QString());

    QTest::keyClicks(form.DBWP1View, QStringLiteral("New header"));
    // Queued before the save, because the question is asked and answered inside saveBtnClick().
    m_boxes.queueAnswer(GetParam().answer);
    form.saveBtnClick();
    ASSERT_EQ(m_boxes.messages().size(), 2u);
    EXPECT_EQ(m_boxes.messages()[1].style, dialogs::Style::Confirmation);
    EXPECT_EQ(m_boxes.messages()[1].buttons, dialogs::Buttons::YesNo);
    // The preset button keeps the old template, so pressing Enter without reading does not replace
    // it.
    EXPECT_EQ(m_boxes.messages()[1].defaultButton, dialogs::Button::No);
    // Declined, the edits stay in the editor, unsaved.
    EXPECT_EQ(form.DBWP1View->document()->isModified(), !GetParam().replaced);

    // Closing asks again while the stored template is still the unread one; unanswered, it is kept.
    form.FormClose();
    // The warning on loading and the question on saving make two. If the user declined, the stored
    // template is still unread and closing adds a third.
    EXPECT_EQ(m_boxes.messages().size(), GetParam().replaced ? 2u : 3u);
    if (GetParam().replaced)
        EXPECT_EQ(richtext::RichDocument::fromRtf(storedContents(), "Header.db").body().toPlainText(),
            QStringLiteral("New header"));
    else
        EXPECT_EQ(storedContents(), nativeTemplate);
    EXPECT_EQ(storedContents(3), "{\\rtf1 other}");
}

INSTANTIATE_CASES(Answers, HeaderUnreadTemplateTest, unreadTemplateCases,
    [](const ::testing::TestParamInfo<UnreadTemplateCase> &row) { return std::string(row.param.name); });

TEST_F(HeaderEditorTest, PrintingGivesAPagePerTemplatePageAndKeepsTheStoredFields)
{
    // \pagebb starts the second paragraph on a new page, so the template has two pages with one
    // merge field on each.
    build(onePage("Insured " + mergeField("InsLast", "[[Insured Last Name]]") + "*\\par\\pard\\pagebb Claim "
        + mergeField("ClaimNo", "[[Claim Number]]") + "\\par"));
    const fs::path pdf = folder() / "template.pdf";
    printing::TForm_Header form(nullptr, false);
    // With the setup switched off and a file as destination, printing goes straight to the PDF at
    // the given path, with no dialog for the test to answer.
    form.DBReportSystem1->allowedSetups.setFlag(printing::SetupOption::AllowSetup, false);
    form.DBReportSystem1->defaultDestination = printing::ReportDestination::File;
    form.DBReportSystem1->renderObject = &printing::PdfRenderer();
    form.DBReportSystem1->outputFileName = pdf;
    // An edit the user has not saved yet.
    QTextCursor cursor = form.DBWP1View->textCursor();
    // Position 0 puts the typed "New " in front of the text, where it is easy to find both in the
    // PDF and in the stored template.
    cursor.setPosition(0);
    form.DBWP1View->setTextCursor(cursor);
    QTest::keyClicks(form.DBWP1View, QStringLiteral("New "));

    form.PrintDocument();

    EXPECT_EQ(readback::pdfPageCount(pdf), 2);
    // Page 1 shows the unsaved edit and the claim's value where the bracketed name stood: printing
    // uses the editor's present text and merges it.
    EXPECT_NE(readback::pageText(pdf, 1).find("New Insured Smith"), std::string::npos) << readback::pageText(pdf, 1);
    EXPECT_NE(readback::pageText(pdf, 2).find("Claim F0017"), std::string::npos) << readback::pageText(pdf, 2);
    // The marker after a field belongs to the editing view and must not appear on paper.
    EXPECT_EQ(readback::pageText(pdf, 1).find('*'), std::string::npos);
    form.FormClose();
    const richtext::RichDocument stored = richtext::RichDocument::fromRtf(storedContents(), "Header.db");
    // After printing and closing, the template holds the field names again and not Smith or F0017,
    // so the merged values did not leak into what is stored.
    EXPECT_EQ(stored.mergeFields(),
        (std::vector<richtext::MergeField>{{"InsLast", "[[Insured Last Name]]"}, {"ClaimNo", "[[Claim Number]]"}}));
    EXPECT_TRUE(stored.body().toPlainText().startsWith(QStringLiteral("New Insured [[Insured Last Name]]*")));
}

} // namespace

namespace {

// The spelling dialog walks the template from its start, whatever the cursor; the added word goes
// to the user dictionary in the claims database's "editor" folder.
TEST_F(HeaderEditorTest, TheSpellCheckChangesAndAddsWords)
{
    build(onePage("The adjster saw Zorblax.\\par"));
    printing::TForm_Header form(nullptr, false);
    // The caret stands behind both words, so a check that went on from the caret would find
    // neither of them first.
    moveToEnd(form);
    // Queues the answer to one spelling dialog. The inner step captures its arguments by value
    // because it runs after this lambda has returned; a null changeTo leaves the suggested text
    // alone.
    const auto answer = [this](const char *button, const char *changeTo) {
        m_forms.queueStep([button, changeTo](QDialog &dialog) {
            if (changeTo != nullptr)
                dialog.findChild<QLineEdit *>(QStringLiteral("ChangeTo"))->setText(QString::fromLatin1(changeTo));
            dialog.findChild<QPushButton *>(QString::fromLatin1(button))->click();
        });
    };
    // The answers are used in the order of the text: "adjster" is changed first, then "Zorblax" is
    // added to the dictionary.
    answer("ChangeButton", "adjuster");
    answer("AddButton", nullptr);
    form.findChild<QAction *>(QStringLiteral("SpellCheck"))->trigger();
    EXPECT_EQ(m_forms.formsShown(), (std::vector<std::string>{"SpellDialog", "SpellDialog"}));
    EXPECT_EQ(editorText(form), QStringLiteral("The adjuster saw Zorblax."));
    form.saveBtnClick();
    form.FormClose();
    EXPECT_EQ(richtext::RichDocument::fromRtf(storedContents(), "Header.db").body().toPlainText(),
        QStringLiteral("The adjuster saw Zorblax."));
    std::ifstream words(folder() / "editor" / "USERDCT.TXT", std::ios::binary);
    // The file holds just the added word with a CR LF line end; the corrected word must not be in
    // it.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(words), {}), "Zorblax\r\n");
}

// Every command of the editor by keyboard: those of the menu bar through its menus, the tool bars'
// buttons by Tab, the spell check (in no menu) too, and Space presses the one that has the focus.
TEST_F(HeaderEditorTest, EveryCommandIsReachableByKeyboard)
{
    // "adjster" is misspelt on purpose, so the spell check at the end of the test has a word to
    // offer.
    build(onePage("The adjster saw it.\\par"));
    printing::TForm_Header form(nullptr, false);
    form.show();
    // QApplication::focusWidget() reports a widget of the active window, so without this the Tab
    // walk below would have nothing to follow.
    QApplication::setActiveWindow(&form);
    // Collects object names from both routes, the menus and the Tab walk, so it does not matter by
    // which of them a command is reached.
    std::set<QString> reached;
    for (const QAction *menu : form.CustomHeaderMenu->actions()) {
        for (const QAction *action : menu->menu()->actions())
            reached.insert(action->objectName());
    }
    QAbstractButton *spellButton = nullptr;
    // From the zoom box round to the text, which takes Tab as a character and Ctrl+Tab to go on.
    form.WPValueEdit1->setFocus();
    // The limit of 64 presses ends the walk if Tab runs in a circle that never meets the text; the
    // assertion on the focus after the list of commands then fails.
    for (int press = 0; press < 64 && QApplication::focusWidget() != form.DBWP1View; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        if (auto *tool = qobject_cast<QToolButton *>(focused)) {
            // A button that shows an action counts under the action's name, so the same command in
            // a menu and on a tool bar is one entry; other buttons count under their own name.
            reached.insert(tool->defaultAction() != nullptr ? tool->defaultAction()->objectName() : tool->objectName());
            if (tool->defaultAction() != nullptr && tool->defaultAction()->objectName() == QStringLiteral("SpellCheck"))
                spellButton = tool;
        }
    }
    for (const char *command : {"Import1", "Export1", "InsertGraphic1", "PrintSetup1", "Print1", "Return1", "Cut1",
             "Copt1", "Paste1", "Find1", "Replace1", "Font1", "Paragraph1", "Page1", "Borders1", "Help1", "NewButton",
             "DeleteButton", "MergeFieldsBtn", "saveBtn", "SB_InsertSymbol", "SB_TablePrefs", "SpellCheck"})
        EXPECT_TRUE(reached.contains(QString::fromLatin1(command))) << command;
    ASSERT_EQ(QApplication::focusWidget(), form.DBWP1View);
    // In the text a plain Tab is a character, so Ctrl+Tab is the way out. It leads to the zoom
    // box, where the walk began, which closes the circle.
    QTest::keyClick(form.DBWP1View, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), form.WPValueEdit1);
    form.DBWP1View->setFocus();
    // The reverse step lands on the spell check button, the stop just before the text.
    QTest::keyClick(form.DBWP1View, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), spellButton);
    // None of the Tab presses may have ended up as a character in the template.
    EXPECT_EQ(editorText(form), QStringLiteral("The adjster saw it."));
    ASSERT_NE(spellButton, nullptr);
    spellButton->setFocus();
    m_forms.queueStep([](QDialog &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("ChangeTo"))->setText(QStringLiteral("adjuster"));
        dialog.findChild<QPushButton *>(QStringLiteral("ChangeButton"))->click();
    });
    // Space activates the focused button, and the queued step answers the dialog this opens with a
    // correction.
    QTest::keyClick(spellButton, Qt::Key_Space);
    EXPECT_EQ(m_forms.formsShown(), std::vector<std::string>{"SpellDialog"});
    EXPECT_EQ(editorText(form), QStringLiteral("The adjuster saw it."));
    form.FormClose();
}

// A template written on a Cyrillic system is shown in its letters and saved so that every program
// reads them: as the characters' \\u escapes, never its bytes under a Windows-1252 header.
TEST_F(HeaderEditorTest, ATemplateInAnotherCodePageIsShownAndSavedInItsLetters)
{
    // In code page 1251 the byte c8 is the Cyrillic letter И; read as Windows-1252 it would be È.
    // The escapes spell the two words expected below.
    build("{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Times New Roman;}}\\paperw10440"
          "\\paperh1440\\margl0\\margr0\\margt0\\margb0\\f0\\fs24 \\'c8\\'e2\\'e0\\'ed\\'ee\\'e2\\'e0 "
          "\\'c0\\'ed\\'ed\\'e0\\par}");
    printing::TForm_Header form(nullptr, false);
    EXPECT_EQ(editorText(form), QStringLiteral("Иванова Анна"));
    moveToEnd(form);
    // Inserted through the cursor as a small edit, because an unchanged template would keep its
    // original bytes.
    form.DBWP1View->textCursor().insertText(QStringLiteral("!"));
    form.saveBtnClick();
    form.FormClose();
    const std::string stored = storedContents();
    EXPECT_NE(stored.find("\\u1048?"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("\\'c8"), std::string::npos) << stored;
    EXPECT_EQ(
        richtext::RichDocument::fromRtf(stored, "Header.db").body().toPlainText(), QStringLiteral("Иванова Анна!"));
}

// Complements the plain right click, which opens the merge field dialog: with Ctrl held, the same
// button offers corrections for the word under the pointer.
TEST_F(HeaderEditorTest, CtrlRightButtonOffersTheSpellingMenu)
{
    build(onePage("recieve\\par"));
    printing::TForm_Header form(nullptr, false);
    form.show();
    QTextCursor inWord(form.DBWP1View->document());
    inWord.setPosition(3);
    // cursorRect() answers in viewport coordinates, which is also where the click below is sent,
    // so no conversion is needed.
    const QPoint point = form.DBWP1View->cursorRect(inWord).center();
    // The popup menu runs its own event loop inside mouseClick(). The timer is set beforehand and
    // fires within that loop, where the menu is the active popup.
    QTimer::singleShot(0, [] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // The suggestion is chosen by its text, whatever its place in the menu.
        for (QAction *action : menu->actions())
            if (action->text() == QStringLiteral("receive"))
                menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(form.DBWP1View->viewport(), Qt::RightButton, Qt::ControlModifier, point);
    EXPECT_TRUE(m_forms.formsShown().empty());
    EXPECT_EQ(editorText(form), QStringLiteral("receive"));
    form.hide();
    form.FormClose();
}

} // namespace

namespace {

// One setting of the replace dialog, with the button pressed and the text it must leave.
struct HeaderReplaceCase
{
    const char *name;
    bool matchCase;
    bool wholeWord;
    // The object name of the button: ReplaceAllButton works on the whole text, ReplaceButton on a
    // single match.
    const char *button;
    const char *expected;
};

// The cursor stands after "Smith and ": "Replace" takes the next match, not the first.
const HeaderReplaceCase headerReplaceCases[] = {
    {"AllAnyCaseAnyPart", false, false, "ReplaceAllButton", "Jones and Jones and Jonesers"},
    {"AllExactWords", true, true, "ReplaceAllButton", "Jones and smith and Smithers"},
    {"NextAnyCase", false, false, "ReplaceButton", "Smith and Jones and Smithers"},
    {"NextExactCase", true, false, "ReplaceButton", "Smith and smith and Jonesers"},
};

// Feeds the rows above to the replace test on top of the database fixture.
class HeaderReplaceTest : public HeaderEditorTest, public testcases::WithCase<HeaderReplaceCase>
{
};

CASE_TEST(HeaderReplaceTest, ReplacesWhatTheOptionsMatch)
{
    // Three candidates tell the options apart: the exact word, the same word in lower case, and a
    // longer word that begins with it.
    build(onePage("Smith and smith and Smithers\\par"));
    printing::TForm_Header form(nullptr, false);
    QTextCursor cursor = form.DBWP1View->textCursor();
    // "Smith and " is ten characters long, so the caret stands just before "smith". Matching case
    // skips that word and takes the start of "Smithers", which becomes "Jonesers".
    cursor.setPosition(10);
    form.DBWP1View->setTextCursor(cursor);
    m_forms.queueStep([](QDialog &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("FindText"))->setText(QStringLiteral("Smith"));
        dialog.findChild<QLineEdit *>(QStringLiteral("ReplaceText"))->setText(QStringLiteral("Jones"));
        dialog.findChild<QCheckBox *>(QStringLiteral("MatchCase"))->setChecked(GetParam().matchCase);
        dialog.findChild<QCheckBox *>(QStringLiteral("WholeWord"))->setChecked(GetParam().wholeWord);
        dialog.findChild<QPushButton *>(QString::fromLatin1(GetParam().button))->click();
    });
    form.findChild<QAction *>(QStringLiteral("Replace1"))->trigger();
    EXPECT_EQ(m_forms.formsShown(), std::vector<std::string>{"ReplaceDialog"});
    // The replacement is inserted as typed, so a lower-case match also becomes "Jones". The
    // replace-all rows show that text before the caret is included.
    EXPECT_EQ(editorText(form), QString::fromLatin1(GetParam().expected));
    form.FormClose();
}

INSTANTIATE_CASES(Options, HeaderReplaceTest, headerReplaceCases,
    [](const ::testing::TestParamInfo<HeaderReplaceCase> &testInfo) { return std::string(testInfo.param.name); });

// Two searches in a row: the first goes on from the caret, and the second finds nothing further
// and starts over at the top.
TEST_F(HeaderEditorTest, FindSelectsTheNextMatchAndWrapsToTheTop)
{
    build(onePage("claim one, claim two\\par"));
    printing::TForm_Header form(nullptr, false);
    QTextCursor cursor = form.DBWP1View->textCursor();
    cursor.setPosition(3); // inside the first "claim"
    form.DBWP1View->setTextCursor(cursor);
    // Each search opens the dialog anew, so a step has to be queued for each of them.
    const auto findClaim = [this] {
        m_forms.queueStep([](QDialog &dialog) {
            // Searched with a capital letter while the text has small ones, so the match also
            // shows that case is ignored unless asked for.
            dialog.findChild<QLineEdit *>(QStringLiteral("FindText"))->setText(QStringLiteral("Claim"));
            dialog.findChild<QPushButton *>(QStringLiteral("FindNextButton"))->click();
        });
    };
    findClaim();
    form.Find1Click();
    // "claim one, " takes up positions 0 to 10. The caret at 3 is already inside the first match,
    // so the next one starts at 11.
    EXPECT_EQ(form.DBWP1View->textCursor().selectionStart(), 11);
    EXPECT_EQ(form.DBWP1View->textCursor().selectedText(), QStringLiteral("claim"));
    findClaim();
    form.Find1Click();
    EXPECT_EQ(form.DBWP1View->textCursor().selectionStart(), 0);
    form.FormClose();
}

} // namespace

namespace {

// Formats one of two words, so that the stored template can show both the new font and that the
// rest was left alone.
TEST_F(HeaderEditorTest, TheCharacterDialogSetsTheSelectionsFontAndTheTemplateStoresIt)
{
    build(onePage("plain words\\par"));
    printing::TForm_Header form(nullptr, false);
    QTextCursor cursor = form.DBWP1View->textCursor();
    cursor.setPosition(0);
    // Keeping the anchor at 0 while moving to 5 is what makes the selection.
    cursor.setPosition(5, QTextCursor::KeepAnchor); // "plain"
    form.DBWP1View->setTextCursor(cursor);
    m_forms.queueStep([](QDialog &dialog) {
        dialog.findChild<QDoubleSpinBox *>(QStringLiteral("FontSize"))->setValue(18);
        dialog.findChild<QCheckBox *>(QStringLiteral("Bold"))->setChecked(true);
        dialog.findChild<QCheckBox *>(QStringLiteral("Italic"))->setChecked(true);
        dialog.accept();
    });
    form.findChild<QAction *>(QStringLiteral("Font1"))->trigger();
    EXPECT_EQ(m_forms.formsShown(), std::vector<std::string>{"FontDialog"});
    form.saveBtnClick();
    form.FormClose();
    const richtext::RichDocument stored = richtext::RichDocument::fromRtf(storedContents(), "Header.db");
    QTextCursor inPlain(stored.body().firstBlock());
    // Position 3 lies inside "plain" and position 9 inside "words", each well away from the border
    // between the two formats.
    inPlain.setPosition(3);
    EXPECT_DOUBLE_EQ(inPlain.charFormat().fontPointSize(), 18);
    EXPECT_EQ(inPlain.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(inPlain.charFormat().fontItalic());
    QTextCursor inWords(stored.body().firstBlock());
    inWords.setPosition(9);
    // The unselected word keeps the 12 points that onePage() sets with \fs24.
    EXPECT_DOUBLE_EQ(inWords.charFormat().fontPointSize(), 12);
    EXPECT_FALSE(inWords.charFormat().fontItalic());
}

TEST_F(HeaderEditorTest, TheParagraphDialogTakesInchesAndTheTemplateStoresTheParagraph)
{
    build(onePage("first\\par second\\par"));
    printing::TForm_Header form(nullptr, false);
    QTextCursor cursor = form.DBWP1View->textCursor();
    // "first" and its paragraph end take up positions 0 to 5, so "second" begins at 6 and 8 lies
    // within it. No selection is needed: the dialog works on the caret's paragraph.
    cursor.setPosition(8); // in "second"
    form.DBWP1View->setTextCursor(cursor);
    m_forms.queueStep([](QDialog &dialog) {
        dialog.findChild<QComboBox *>(QStringLiteral("Alignment"))->setCurrentText(QStringLiteral("Right"));
        dialog.findChild<QDoubleSpinBox *>(QStringLiteral("IndentLeft"))->setValue(0.5);
        dialog.findChild<QDoubleSpinBox *>(QStringLiteral("SpaceAfter"))->setValue(0.25);
        dialog.accept();
    });
    form.findChild<QAction *>(QStringLiteral("Paragraph1"))->trigger();
    form.saveBtnClick();
    form.FormClose();
    const richtext::RichDocument stored = richtext::RichDocument::fromRtf(storedContents(), "Header.db");
    const QTextBlock second = stored.body().firstBlock().next();
    EXPECT_EQ(second.text(), QStringLiteral("second"));
    EXPECT_TRUE(second.blockFormat().alignment() & Qt::AlignRight);
    // The stored template keeps indents in report dots (600 an inch), spacing in 96ths of an inch.
    EXPECT_DOUBLE_EQ(second.blockFormat().leftMargin(), 300);
    // The quarter inch entered as space after is 0.25 x 96 = 24, and the half inch of indent
    // checked above is 0.5 x 600 = 300.
    EXPECT_DOUBLE_EQ(second.blockFormat().bottomMargin(), 24);
    // The paragraph without the caret must keep its indent and alignment.
    EXPECT_DOUBLE_EQ(stored.body().firstBlock().blockFormat().leftMargin(), 0);
    EXPECT_FALSE(stored.body().firstBlock().blockFormat().alignment() & Qt::AlignRight);
}

} // namespace

namespace {

TEST_F(HeaderEditorTest, TheSymbolDialogInsertsTheChosenWindows1252Character)
{
    build(onePage("Section \\par"));
    printing::TForm_Header form(nullptr, false);
    QTextCursor cursor = form.DBWP1View->textCursor();
    // Behind "Section ", which is eight characters long including the space.
    cursor.setPosition(8);
    form.DBWP1View->setTextCursor(cursor);
    m_forms.queueStep([](QDialog &dialog) {
        // 0xA7 is the section sign: row (0xA7 - 0x20) / 16 = 8, column 7.
        dialog.findChild<QTableWidget *>(QStringLiteral("Symbols"))->setCurrentCell(8, 7);
        dialog.accept();
    });
    form.findChild<QToolButton *>(QStringLiteral("SB_InsertSymbol"))->click();
    EXPECT_EQ(editorText(form), QStringLiteral("Section \u00a7"));
    form.saveBtnClick();
    form.FormClose();
    EXPECT_NE(storedContents().find("\\'a7"), std::string::npos);
}

TEST_F(HeaderEditorTest, TheTableDialogInsertsATableThatTheTemplateKeeps)
{
    build(onePage("above\\par"));
    printing::TForm_Header form(nullptr, false);
    // The table goes in at the caret, here after the existing text.
    moveToEnd(form);
    m_forms.queueStep([](QDialog &dialog) {
        dialog.findChild<QSpinBox *>(QStringLiteral("TableRows"))->setValue(3);
        dialog.findChild<QSpinBox *>(QStringLiteral("TableColumns"))->setValue(4);
        dialog.accept();
    });
    form.findChild<QToolButton *>(QStringLiteral("SB_TablePrefs"))->click();
    form.saveBtnClick();
    form.FormClose();
    const richtext::RichDocument stored = richtext::RichDocument::fromRtf(storedContents(), "Header.db");
    // A table is a frame in Qt's document, so it is looked for among the root frame's children of
    // the reread template.
    QTextTable *table = nullptr;
    for (QTextFrame *frame : stored.body().rootFrame()->childFrames())
        if (auto *found = qobject_cast<QTextTable *>(frame))
            table = found;
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 3);
    EXPECT_EQ(table->columns(), 4);
}

} // namespace

namespace {

// Counts a pixel as printed when its grey value is in the darker half, so the pale edges of
// smoothed lines do not count.
bool isInk(QRgb pixel)
{
    return qGray(pixel) < 128;
}

// The first page of a PDF as poppler draws it, at 100 dots an inch.
QImage renderedPage(const fs::path &pdf)
{
    // pdftoppm adds the page number to the prefix, so page 1 arrives as page-1.png beside the PDF.
    const fs::path prefix = pdf.parent_path() / "page";
    (void)readback::commandOutput(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
            QStringLiteral("1"), QStringLiteral("-png"), QString::fromStdString(pdf.string()),
            QString::fromStdString(prefix.string())});
    // A file that is missing or cannot be read gives a null image; the caller checks for that
    // before looking at pixels.
    return QImage(QString::fromStdString(prefix.string() + "-1.png"));
}

// The border dialog boxes the two paragraphs selected, a line of 1.5 points 3 points from the
// text; the template stores the border as RTF paragraph borders and prints the frame.
TEST_F(HeaderEditorTest, TheBorderDialogFramesTheSelectedParagraphsAndTheTemplatePrintsTheFrame)
{
    build(onePage("Insured " + mergeField("InsLast", "[[Insured Last Name]]") + "\\par Adjuster\\par below"));
    printing::TForm_Header form(nullptr, false);
    QTextCursor cursor = form.DBWP1View->textCursor();
    cursor.setPosition(2);
    // The selection starts two characters into the first paragraph and ends two into the second.
    // Neither is selected whole, yet both must get the frame.
    cursor.setPosition(form.DBWP1View->document()->findBlockByNumber(1).position() + 2, QTextCursor::KeepAnchor);
    form.DBWP1View->setTextCursor(cursor);
    m_forms.queueStep([](QDialog &dialog) {
        // The dialog starts from the paragraph's present state, which has no border yet.
        EXPECT_FALSE(dialog.findChild<QCheckBox *>(QStringLiteral("BorderTop"))->isChecked());
        for (const char *side : {"BorderTop", "BorderLeft", "BorderBottom", "BorderRight"})
            dialog.findChild<QCheckBox *>(QString::fromLatin1(side))->setChecked(true);
        dialog.findChild<QDoubleSpinBox *>(QStringLiteral("BorderWidth"))->setValue(1.5);
        dialog.findChild<QDoubleSpinBox *>(QStringLiteral("BorderSpace"))->setValue(3);
        dialog.accept();
    });
    form.findChild<QToolButton *>(QStringLiteral("FormatBordersButton"))->click();
    EXPECT_EQ(m_forms.formsShown(), std::vector<std::string>{"BordersDialog"});
    // After the dialog the caret stands in the first framed paragraph, so opening the dialog again
    // reads that paragraph's border.
    EXPECT_EQ(form.DBWP1View->textCursor().block().text(), QStringLiteral("Insured [[Insured Last Name]]"));
    // The dialog opened again shows the paragraph's border.
    m_forms.queueStep([](QDialog &dialog) {
        EXPECT_TRUE(dialog.findChild<QCheckBox *>(QStringLiteral("BorderLeft"))->isChecked());
        EXPECT_DOUBLE_EQ(dialog.findChild<QDoubleSpinBox *>(QStringLiteral("BorderWidth"))->value(), 1.5);
        EXPECT_DOUBLE_EQ(dialog.findChild<QDoubleSpinBox *>(QStringLiteral("BorderSpace"))->value(), 3);
        // Rejected, so this second visit only looks and the border stays as first set.
        dialog.reject();
    });
    form.findChild<QAction *>(QStringLiteral("Borders1"))->trigger();
    form.saveBtnClick();

    // 1.5 points are 30 twips, 3 points 60.
    const std::string stored = storedContents();
    EXPECT_NE(stored.find("\\brdrt\\brdrs\\brdrl\\brdrs\\brdrb\\brdrs\\brdrr\\brdrs\\brdrw30\\brsp60"), std::string::npos)
        << stored;
    const richtext::RichDocument reread = richtext::RichDocument::fromRtf(stored, "Header.db");
    // The border as it must be read back: all four sides, a width of 30 twips and a space of 60.
    const richtext::ParagraphBorder box{richtext::ParagraphSide::Top | richtext::ParagraphSide::Left
            | richtext::ParagraphSide::Bottom | richtext::ParagraphSide::Right,
        30, 60};
    int boxed = 0;
    // The paragraph below must have no border at all, and empty paragraphs are passed over, so the
    // count of two stands for exactly the two selected ones.
    for (QTextBlock block = reread.body().begin(); block.isValid(); block = block.next()) {
        if (block.text() == QStringLiteral("below"))
            EXPECT_EQ(richtext::paragraphBorder(block), richtext::ParagraphBorder{});
        else if (!block.text().isEmpty())
            boxed += richtext::paragraphBorder(block) == box ? 1 : 0;
    }
    EXPECT_EQ(boxed, 2);
    EXPECT_EQ(reread.mergeFields(), (std::vector<richtext::MergeField>{{"InsLast", "[[Insured Last Name]]"}}));

    const fs::path pdf = folder() / "bordered.pdf";
    form.DBReportSystem1->allowedSetups.setFlag(printing::SetupOption::AllowSetup, false);
    form.DBReportSystem1->defaultDestination = printing::ReportDestination::File;
    form.DBReportSystem1->renderObject = &printing::PdfRenderer();
    form.DBReportSystem1->outputFileName = pdf;
    form.PrintDocument();
    form.FormClose();
    EXPECT_NE(readback::pageText(pdf, 1).find("Insured Smith"), std::string::npos);
    const QImage page = renderedPage(pdf);
    ASSERT_FALSE(page.isNull());
    // The template's 7.25 inches are centred on the 8.5-inch page: the frame runs from x 62.5 to
    // 787.5 dots. Its top and bottom lines ink every dot between; text never does.
    constexpr int Left = 63;
    constexpr int Right = 787;
    std::vector<int> lineRows;
    // Scans the upper half of the sheet, where the one-inch template is printed, for rows that are
    // dark from side to side.
    for (int y = 0; y < page.height() / 2; ++y) {
        bool full = true;
        // Two dots are left out at each end, since the frame's corners fall between whole dots and
        // may come out pale.
        for (int x = Left + 2; x <= Right - 2 && full; ++x)
            full = isInk(page.pixel(x, y));
        if (full)
            lineRows.push_back(y);
    }
    // At 100 dots an inch a line of 1.5 points is about two dots thick and may fill more than one
    // row. The first and last rows found are therefore taken as the top and the bottom of the
    // frame.
    ASSERT_GE(lineRows.size(), 2u);
    const int top = lineRows.front();
    const int bottom = lineRows.back();
    // Two lines of 12 points (a third of an inch) and twice 3 points of space inside the frame.
    EXPECT_GE(bottom - top, 33 + 8);
    EXPECT_LT(bottom - top, 100);
    for (int y = top; y <= bottom; ++y) {
        // The sides lie on half dots, 62.5 and 787.5, so the ink may fall into either of two
        // neighbouring columns.
        EXPECT_TRUE(isInk(page.pixel(Left, y)) || isInk(page.pixel(Left + 1, y))) << "y " << y;
        EXPECT_TRUE(isInk(page.pixel(Right, y)) || isInk(page.pixel(Right - 1, y))) << "y " << y;
        // Four dots outside the frame the sheet must be blank, which catches a side that is drawn
        // too wide or in the wrong place.
        EXPECT_FALSE(isInk(page.pixel(Left - 4, y))) << "y " << y;
        EXPECT_FALSE(isInk(page.pixel(Right + 4, y))) << "y " << y;
    }
}

} // namespace

namespace {

using printing::LockKeyState;
using printing::LockKeyStates;

// One reading of the lock keys, with the labels' state before and after it. A label that is
// enabled stands for a key that is on.
struct IndicatorCase
{
    const char *name;
    bool capsBefore; // the labels' state before the key is released
    bool numBefore;
    // The first state belongs to Caps Lock and the second to Num Lock. An empty optional stands
    // for a reading that could not be made, which is not the same as two keys that are off.
    std::optional<LockKeyStates> keys;
    bool capsAfter;
    bool numAfter;
};

// Except where a held key must leave its label alone, the rows start from the opposite of what
// they expect wherever a label has to change, so an update that did nothing would fail.
const IndicatorCase indicatorCases[] = {
    {"CapsOnNumOff", false, true, LockKeyStates{LockKeyState::On, LockKeyState::Off}, true, false},
    {"NumOnCapsOff", true, false, LockKeyStates{LockKeyState::Off, LockKeyState::On}, false, true},
    // A key held down has no settled toggle: its label keeps what it showed.
    {"HeldDownLeavesTheLabel", true, false, LockKeyStates{LockKeyState::HeldDown, LockKeyState::HeldDown}, true,
        false},
    {"HeldCapsNumOn", false, false, LockKeyStates{LockKeyState::HeldDown, LockKeyState::On}, false, true},
    // No display to ask: both off.
    {"NoReadingTurnsBothOff", true, true, std::nullopt, false, false},
};

// Runs the rows above against the editor's two indicator labels.
class HeaderIndicatorTest : public HeaderEditorTest, public testcases::WithCase<IndicatorCase>
{
};

CASE_TEST(HeaderIndicatorTest, TheLabelsFollowTheLockKeysOnEveryKeyRelease)
{
    const IndicatorCase &row = GetParam();
    build(onePage("text\\par"));
    printing::TForm_Header form(nullptr, false);
    // Replaces the form's own reader, so the real keyboard plays no part. The row is captured by
    // reference and outlives the form.
    form.lockKeyReader = [&row] { return row.keys; };
    QLabel *caps = form.findChild<QLabel *>(QStringLiteral("CapsLabel"));
    QLabel *num = form.findChild<QLabel *>(QStringLiteral("NumLabel"));
    ASSERT_NE(caps, nullptr);
    ASSERT_NE(num, nullptr);
    caps->setEnabled(row.capsBefore);
    num->setEnabled(row.numBefore);
    // Press and release are sent separately because only the release may update the labels; the
    // check in between holds the press to that.
    QTest::keyPress(form.DBWP1View, Qt::Key_A);
    EXPECT_EQ(caps->isEnabled(), row.capsBefore) << "a key press leaves the labels";
    QTest::keyRelease(form.DBWP1View, Qt::Key_A);
    EXPECT_EQ(caps->isEnabled(), row.capsAfter);
    EXPECT_EQ(num->isEnabled(), row.numAfter);
    form.FormClose();
}

INSTANTIATE_CASES(LockKeys, HeaderIndicatorTest, indicatorCases,
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

// No key is touched here: the labels must already be right when the editor appears, not just after
// the first key release.
TEST_F(HeaderEditorTest, ShowingReadsTheLockKeys)
{
    build(onePage("text\\par"));
    printing::TForm_Header form(nullptr, false);
    // Both keys are reported as on, so the labels have to be switched on by FormShow() for the
    // checks to hold.
    form.lockKeyReader = [] { return LockKeyStates{LockKeyState::On, LockKeyState::On}; };
    form.FormShow();
    EXPECT_TRUE(form.CapsLabel->isEnabled());
    EXPECT_TRUE(form.NumLabel->isEnabled());
    form.FormClose();
}

// The tests run offscreen: no X display to ask, so the form's own reader leaves both labels off.
TEST_F(HeaderEditorTest, WithoutAnXDisplayTheLockKeysCannotBeReadAndTheLabelsStayOff)
{
    // The rest of the test rests on this platform; under one with an X display the reader could
    // return a real state.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    EXPECT_EQ(printing::readX11LockKeys(), std::nullopt);
    build(onePage("text\\par"));
    printing::TForm_Header form(nullptr, false);
    // Switched on first, so that finding the label off afterwards proves that showing the form
    // turned it off.
    form.CapsLabel->setEnabled(true);
    form.show();
    EXPECT_FALSE(form.CapsLabel->isEnabled());
    EXPECT_FALSE(form.NumLabel->isEnabled());
    form.hide();
    form.FormClose();
}

} // namespace

namespace {

// The same threshold as for printed pages, here by coordinates. The point must lie inside the
// image.
bool inked(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// A ruler 22 pixels deep with its zero at x 10 and 96 pixels to the inch: ticks stand on the
// bottom edge, an inch's half the depth (11 pixels: rows 21 to 11), a half inch's 35 % (8: rows 21
// to 14), an eighth's 15 % (3: rows 21 to 19). The page's text ends two inches on, at x 202.
TEST(HeaderRulerTest, DrawsInchesHalvesAndEighthsAtTheScale)
{
    printing::Ruler ruler(Qt::Horizontal, nullptr);
    ruler.resize(300, 22);
    // The first number is the position of the scale's zero within the widget, the second the
    // pixels to one inch, so inch n stands at 10 + 96 n.
    ruler.setScale(10, 96);
    ruler.setTextLength(2);
    // grab() draws the widget into a picture without showing it on screen.
    const QImage image = ruler.grab().toImage();
    // The checks below count rows in widget pixels, which holds only if the picture is not scaled.
    ASSERT_EQ(image.height(), 22);
    // The marks at 0, 1 and 2 inches: 10, 10 + 96 and 10 + 192.
    for (const int inch : {10, 106, 202}) {
        // Row 12 lies within reach of an inch tick alone, so ink here tells it from the shorter
        // ones; row 20 is near the edge where all ticks start.
        EXPECT_TRUE(inked(image, inch, 12)) << "inch at " << inch;
        EXPECT_TRUE(inked(image, inch, 20)) << "inch at " << inch;
    }
    // The half inch stands at 10 + 48 = 58. Its tick ends at row 14, so row 12 is clear and row 15
    // is dark.
    EXPECT_FALSE(inked(image, 58, 12));
    EXPECT_TRUE(inked(image, 58, 15));
    // The eighth's tick ends at row 19, so row 17 must be clear while row 20 is dark.
    EXPECT_FALSE(inked(image, 22, 17)); // 10 + 96 / 8
    EXPECT_TRUE(inked(image, 22, 20));
    // Between two ticks the lower half stays clear.
    EXPECT_FALSE(inked(image, 16, 20));
    // Beyond the text the ruler is shaded, within it white.
    EXPECT_EQ(image.pixel(150, 20), qRgb(255, 255, 255));
    EXPECT_NE(image.pixel(244, 20), qRgb(255, 255, 255)); // between the ticks at 238 and 250
    // The shading has to stay lighter than ink, or the ticks on it could not be told apart.
    EXPECT_FALSE(inked(image, 244, 20));
}

// The down ruler's numbers start just below their inch ticks, as the across ruler's start just right
// of theirs: zero 10 pixels down, 96 pixels to the inch, the inch tick at row 106.
TEST(HeaderRulerTest, TheDownRulersNumbersStartBelowTheirTicks)
{
    printing::Ruler ruler(Qt::Vertical, nullptr);
    ruler.resize(22, 300);
    ruler.setScale(10, 96);
    ruler.setTextLength(2);
    const QImage image = ruler.grab().toImage();
    ASSERT_EQ(image.width(), 22);
    // The numbers stand in the half the ticks leave, columns 0 to 10.
    const auto firstInkedRow = [&image](int from) {
        // Goes down row by row and returns the first that has ink in the number columns. The ticks
        // occupy the other half, columns 11 to 21, and are not seen.
        for (int y = from; y < image.height(); ++y) {
            for (int x = 0; x <= 10; ++x) {
                if (inked(image, x, y))
                    return y;
            }
        }
        // Returned when no number is found; it is smaller than any tick's row, so the first check
        // below fails.
        return -1;
    };
    for (const int tick : {106, 202}) {
        // The search begins four rows above the tick, so a number that starts too high is found
        // there and fails the check instead of being missed.
        const int numberTop = firstInkedRow(tick - 4);
        EXPECT_GE(numberTop, tick) << "tick at " << tick;
        EXPECT_LE(numberTop, tick + 5) << "tick at " << tick;
    }
}

// A tool bar that is too narrow hides its last tools behind an extension button. The test makes
// the editor in two fonts of different widths and requires each tool to stay in view.
TEST_F(HeaderEditorTest, TheToolbarShowsEveryToolInTheDefaultFontAndTheFixedOne)
{
    const formcheck::FixedLook look;
    build(onePage("Insured: \\par"));
    for (const char *family : {"DejaVu Sans", "Liberation Sans"}) {
        // Set before the form is made, so that its controls are laid out with this font from the
        // start.
        QApplication::setFont(QFont(QLatin1String(family), 9));
        printing::TForm_Header form(nullptr, false);
        form.show();
        QApplication::processEvents();
        for (const QToolButton *tool : form.ReportToolbar->findChildren<QToolButton *>()) {
            // Names beginning with qt_ belong to Qt's own helper buttons, such as the tool bar's
            // extension button, which is rightly hidden when all the tools fit.
            if (!tool->objectName().startsWith(QStringLiteral("qt_"))) {
                EXPECT_TRUE(tool->isVisible()) << family << " " << tool->text().toStdString();
            }
        }
        EXPECT_THAT(formcheck::layoutFaults(form), testing::IsEmpty()) << family;
        form.hide();
        form.FormClose();
    }
}

TEST_F(HeaderEditorTest, TheRulersFollowTheZoomThePageAndTheScrolling)
{
    std::string lines;
    // Forty lines are more than the view shows, so that the scroll bar has a range and can be
    // moved by 30 pixels below.
    for (int line = 0; line < 40; ++line)
        lines += "line\\par ";
    // A page of 7.25 x 1 inch with margins of a quarter inch: 6.75 x 0.5 inches of text.
    build(rtf("\\paperw10440\\paperh1440\\margl360\\margr360\\margt360\\margb360 " + lines));
    printing::TForm_Header form(nullptr, false);
    form.show();
    printing::Ruler &across = *form.WPRuler1;
    printing::Ruler &down = *form.WPVertRuler1;
    EXPECT_EQ(form.findChild<QWidget *>(QStringLiteral("WPRuler1")), &across);
    // At the starting zoom an inch is 96 pixels; the zoom of 200 further down doubles it to 192 on
    // both rulers.
    EXPECT_DOUBLE_EQ(across.pixelsPerInch(), 96);
    EXPECT_DOUBLE_EQ(across.textLength(), 6.75);
    EXPECT_DOUBLE_EQ(down.textLength(), 0.5);
    // The scale's zero is the text's left edge: the editor's viewport, seen from the ruler.
    const QPoint viewport = form.DBWP1View->viewport()->mapTo(&form, QPoint(0, 0));
    // The ruler and the viewport have different parents, so both are mapped to the form and the
    // difference is the text's left edge in the ruler's own coordinates.
    EXPECT_DOUBLE_EQ(across.origin(), viewport.x() - across.mapTo(&form, QPoint(0, 0)).x());
    const double top = down.origin();
    EXPECT_DOUBLE_EQ(top, viewport.y() - down.mapTo(&form, QPoint(0, 0)).y());

    form.DBWP1View->verticalScrollBar()->setValue(30);
    // Scrolling down by 30 pixels moves the text up by 30, and the down ruler's zero has to move
    // with it.
    EXPECT_DOUBLE_EQ(down.origin(), top - 30);

    form.WPValueEdit1->setValue(200);
    EXPECT_DOUBLE_EQ(across.pixelsPerInch(), 192);
    EXPECT_DOUBLE_EQ(down.pixelsPerInch(), 192);
    form.hide();
    form.FormClose();
}

} // namespace

namespace {

// The editor and its merge-field dialog as a person sees them, offscreen in a fixed look: every
// control whole and apart, and the screenshots as kept in golden/ (UPDATE_GOLDEN=1 rewrites them;
// look at them before keeping them).
void expectHeaderShot(QWidget &window, const char *name)
{
    // The window must be shown and its events processed before it is examined, because the layout
    // gets its final sizes then.
    window.show();
    QApplication::processEvents();
    EXPECT_THAT(formcheck::layoutFaults(window), testing::IsEmpty()) << name;
    // The picture is compared with the kept one of the same name, with a small tolerance passed as
    // the last argument.
    golden::expectGoldenImage(window.grab().toImage(),
        fs::path(PROJECT_SOURCE_DIR) / "printing/header/tests/golden" / (std::string(name) + ".png"), 0.004);
}

// The editor itself is made in the system font by the toolbar test.
TEST_F(HeaderEditorTest, TheMergeFieldDialogShowsEveryCaptionWholeInTheSystemFont)
{
    // Made before the form and kept to the end of the test, so the editor and its dialog are both
    // built in the system font.
    const formcheck::FixedLook look(formcheck::systemFont());
    build(onePage("Insured: \\par"));
    printing::TForm_Header form(nullptr, false);
    m_forms.queueStep([](QDialog &dialog) {
        // Shown by the step itself, so that the captions have their final sizes when the layout is
        // checked.
        dialog.show();
        QApplication::processEvents();
        EXPECT_THAT(formcheck::layoutFaults(dialog), testing::IsEmpty());
        // Rejecting the dialog closes it without inserting a field, so the template stays as it
        // was.
        dialog.reject();
    });
    QTest::mouseClick(form.DBWP1View->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(m_forms.formsShown(), std::vector<std::string>{"SelectFieldDlg"});
    form.FormClose();
}

TEST_F(HeaderEditorTest, TheEditorAndTheMergeFieldDialogShowEveryControlWhole)
{
    const formcheck::FixedLook look;
    build(onePage("Insured: \\par"));
    printing::TForm_Header form(nullptr, false);
    m_forms.queueStep([](QDialog &dialog) {
        // The dialog's picture is taken from within the step, the one moment at which the modal
        // dialog is open; the editor's follows once the dialog is gone.
        expectHeaderShot(dialog, "merge-field-dialog");
        dialog.reject();
    });
    QTest::mouseClick(form.DBWP1View->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(m_forms.formsShown(), std::vector<std::string>{"SelectFieldDlg"});
    expectHeaderShot(form, "header-editor");
    form.hide();
    form.FormClose();
}

} // namespace
