/*
 * Drives the export dialog through its click handlers and judges it by the files, message boxes
 * and modal result it leaves behind. The fixture opens claim 1 and shows the dialog; a test then
 * writes the working ini and pdf, picks a report type and clicks. ProgramFolder selects the
 * encryption library: one that succeeds, one that fails, or a folder without any. Two tables cover
 * the cleaning of file names and the check for missing forms, and the last tests look at the
 * layout of the window itself.
 */
#include "ExportFixture.h"
#include "FormGeometry.h"
#include "GoldenPage.h"

#include <testcases/TestCases.h>

#include <floodexport/TNXE_info.h>
#include <printing/FloodIni.h>

#include <files/Paths.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gmock/gmock.h>

namespace exporttest {
namespace {

using floodexport::TNXE_info;

struct SanitizeCase
{
    const char *text;
    const char *name;
};

// The second row has each character that must be replaced, one underscore apiece, so the length of
// a name does not change. The third has neighbours that must stay, a byte above 127 among them.
// Its literal is split because "A" is a hex digit and would be read as part of \xe9.
const SanitizeCase sanitizeCases[] = {
    {"12/34 A.B", "12_34_A_B"},
    {" !\"#%&'()*+-./:;<=>?[\\]^`|", "__________________________"},
    {"$,@_{}~\xe9"
     "Az9",
        "$,@_{}~\xe9"
        "Az9"},
};

// SanitizeFileName is static, so these cases need neither a database nor a dialog.
class SanitizeFileNameTest : public testcases::TestWithCase<SanitizeCase>
{
};

CASE_TEST(SanitizeFileNameTest, ReplacesExactlyTheUnsafeCharacters)
{
    EXPECT_EQ(TNXE_info::SanitizeFileName(GetParam().text), GetParam().name);
}

INSTANTIATE_CASES(Export, SanitizeFileNameTest, sanitizeCases);

class TNXE_infoTest : public ExportFixture
{
protected:
    void SetUp() override
    {
        // The claim must be open before FormShow, which fills the edits from it.
        ExportFixture::SetUp();
        m_dialog = std::make_unique<TNXE_info>();
        // Several tests set ProgramFolder again after this FormShow and still see the effect, so
        // the export takes the library's folder at the click.
        m_dialog->ProgramFolder = ENCRYPT_OK_DIR;
        m_dialog->FormShow();
    }

    void TearDown() override
    {
        // The dialog goes first, while the claim table and the scripted message boxes it works
        // with still exist.
        m_dialog.reset();
        ExportFixture::TearDown();
    }

    void choose(const char *caption)
    {
        // A caption that is not in the list gives index -1, which clears the selection; the click
        // then asks for a type instead of exporting.
        m_dialog->ComboBox1->setCurrentIndex(m_dialog->ComboBox1->findText(QString::fromLatin1(caption)));
    }

    void writeWorking(const std::string &ini)
    {
        writeFile(outputFolder() / "XMLworking.ini", ini);
        writeFile(outputFolder() / "XMLworking.pdf", "%PDF-1.4 report");
    }

    // Comparing the whole list also proves that no further box appeared.
    std::vector<std::string> boxTexts() const
    {
        std::vector<std::string> texts;
        for (const dialogs::Message &message : m_messages->messages())
            texts.push_back(message.text);
        return texts;
    }

    std::unique_ptr<TNXE_info> m_dialog;
};

// Enough for a final report to pass the checks before the export: the right section with one of
// its Exc_Dam_Bldg_Val keys at 1. The amount is there to be read back from the saved XML as
// 250.50.
const char *const CompleteFinal =
    "[NFIPFINAL]\r\nExc_Dam_Bldg_Val_1=0\r\nExc_Dam_Bldg_Val_4=1\r\nCS_PV_RCV_Bldg_Main=250.5\r\n";

TEST_F(TNXE_infoTest, ShowsTheClaimAndTheListedTypes)
{
    // One of the four attachment types is not offered in the list. The dialog starts on "Other",
    // so a test that wants a report must call choose first.
    ASSERT_EQ(m_dialog->ComboBox1->count(), 3);
    EXPECT_EQ(m_dialog->ComboBox1->itemText(0), QStringLiteral("Preliminary"));
    EXPECT_EQ(m_dialog->ComboBox1->itemText(1), QStringLiteral("Final"));
    EXPECT_EQ(m_dialog->ComboBox1->currentText(), QStringLiteral("Other"));
    EXPECT_EQ(m_dialog->attachmentTypes().size(), 4u);
    EXPECT_EQ(m_dialog->Edit2->text(), QStringLiteral("12/34 A.B"));
    EXPECT_EQ(m_dialog->Edit4->text(), QStringLiteral("o'neil & sons"));
    // Encryption is on from the start; tests that need readable XML clear the box.
    EXPECT_TRUE(m_dialog->CheckBox1->isChecked());
}

TEST_F(TNXE_infoTest, EmptyClaimNumberNamesTheFiles)
{
    openClaim(3);
    // The dialog was already filled from claim 1, so it has to be shown again to take up claim 3.
    m_dialog->FormShow();
    EXPECT_EQ(m_dialog->Edit2->text(), QStringLiteral("NoUserClaimNumber"));
    EXPECT_EQ(m_dialog->Edit3->text(), QStringLiteral("NoPolicyNumber"));
}

TEST_F(TNXE_infoTest, OtherTypeTouchesNoFileAndStaysOpen)
{
    writeWorking(CompleteFinal);
    m_dialog->BitBtn1Click();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Only the preliminary and the final report export as XML."});
    EXPECT_TRUE(fs::exists(outputFolder() / "XMLworking.ini"));
    EXPECT_TRUE(fs::exists(outputFolder() / "XMLworking.pdf"));
    // A result of 0 is QDialog's initial value: the dialog was neither accepted nor left.
    EXPECT_EQ(m_dialog->result(), 0);
}

TEST_F(TNXE_infoTest, NothingSelectedAsksForAType)
{
    // No working files are written here, so the question about the type must come before any look
    // at them.
    m_dialog->ComboBox1->setCurrentIndex(-1);
    m_dialog->BitBtn1Click();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"You must select an Attachment type."});
}

struct PresenceCase
{
    const char *name;
    const char *type;
    const char *ini;
    // The form the warning must name, as it appears between the quotes in the box.
    const char *missing;
};

// In PrelimNeither both the report and the photo sheets are absent, yet the one warning names the
// photo sheets: they are checked first and the check stops there.
const PresenceCase presenceCases[] = {
    {"PrelimWithoutPhotos", "Preliminary", "[NFIPPRELIM]\r\nRisk_EW_Wood=1\r\n", "Photo Sheets"},
    {"PrelimNeither", "Preliminary", "[NFIPADVPAY]\r\nx=1\r\n", "Photo Sheets"},
    {"PhotosWithoutPrelim", "Preliminary", "[PHOTOSHEET]\r\nAVAILABLE=1\r\n", "NFIP Preliminary Report Form"},
    {"FinalMissing", "Final", "[NFIPPRELIM]\r\nx=1\r\n", "NFIP Final Report Form"},
};

class PresenceTest : public TNXE_infoTest, public testcases::WithCase<PresenceCase>
{
};

CASE_TEST(PresenceTest, WarnsAndKeepsTheWorkingFiles)
{
    writeWorking(GetParam().ini);
    choose(GetParam().type);
    m_dialog->BitBtn1Click();
    // An assertion and not an expectation, because the next lines index the first message.
    ASSERT_EQ(m_messages->messages().size(), 1u);
    EXPECT_EQ(m_messages->messages()[0].style, dialogs::Style::Warning);
    const std::string quoted = std::string("\"") + GetParam().missing + "\"";
    EXPECT_NE(m_messages->messages()[0].text.find(quoted + "\r\nin the XML Printout"), std::string::npos)
        << m_messages->messages()[0].text;
    // The dialog closes with the cancel result, but unlike the Cancel button it leaves both
    // working files in place.
    EXPECT_EQ(m_dialog->result(), ModalResultCancel);
    EXPECT_TRUE(fs::exists(outputFolder() / "XMLworking.ini"));
    EXPECT_TRUE(fs::exists(outputFolder() / "XMLworking.pdf"));
}

INSTANTIATE_CASES(Export, PresenceTest, presenceCases,
    [](const testing::TestParamInfo<PresenceCase> &testInfo) { return std::string(testInfo.param.name); });

// The section and the photo sheets are both present, so the presence check passes; with its only
// wall key at 0 the form still counts as not processed. Comparing rfind from position 0 with 0
// tests how the message begins.
TEST_F(TNXE_infoTest, AllWallKeysZeroIsNotCompleted)
{
    writeWorking("[NFIPPRELIM]\r\nRisk_EW_Wood=0\r\n[PHOTOSHEET]\r\nAVAILABLE=1\r\n");
    choose("Preliminary");
    m_dialog->BitBtn1Click();
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_EQ(boxTexts()[0].rfind("You did not Process the \"NFIP Preliminary Report\" Form\r\nWizard", 0), 0u);
    EXPECT_EQ(m_dialog->result(), ModalResultCancel);
}

TEST_F(TNXE_infoTest, EncryptedExportRenamesPdfAndEncryptsInPlace)
{
    writeWorking("[NFIPPRELIM]\r\nRisk_EW_Other=1\r\n[PHOTOSHEET]\r\nAVAILABLE=1\r\n");
    // An earlier export already has the target name, and it must not stop the new one.
    writeFile(outputFolder() / "12_34_A_B_Prelim.XMLX", "old export");
    choose("Preliminary");
    m_dialog->BitBtn1Click();
    EXPECT_EQ(m_dialog->result(), ModalResultYes);
    EXPECT_EQ(boxTexts(),
        std::vector<std::string>{"XML Export Files Completed and Located in\n" + files::fromPath(outputFolder())});
    EXPECT_EQ(fileBytes(outputFolder() / "12_34_A_B_Prelim.PDF"), "%PDF-1.4 report");
    const std::string encrypted = fileBytes(outputFolder() / "12_34_A_B_Prelim.XMLX");
    // A missing file would also lack the tag searched for below, so the file must have content
    // first.
    ASSERT_FALSE(encrypted.empty());
    EXPECT_EQ(encrypted.find("AdjusterData"), std::string::npos);
    EXPECT_FALSE(fs::exists(outputFolder() / "XMLworking.ini"));
    EXPECT_FALSE(fs::exists(outputFolder() / "XMLworking.pdf"));
}

// The failing library returns 0 and leaves the file as it was, which is readable XML under the
// .XMLX name. The export has to delete it, and it still ends with the saved result after the error
// box.
TEST_F(TNXE_infoTest, FailedEncryptionLeavesNoPlainText)
{
    m_dialog->ProgramFolder = ENCRYPT_FAILS_DIR;
    writeWorking(CompleteFinal);
    choose("Final");
    m_dialog->BitBtn1Click();
    ASSERT_EQ(boxTexts().size(), 2u);
    EXPECT_EQ(boxTexts()[1], "Error Encrypting XML file.");
    EXPECT_FALSE(fs::exists(outputFolder() / "12_34_A_B_Final.XMLX"));
    EXPECT_EQ(m_dialog->result(), ModalResultYes);
}

TEST_F(TNXE_infoTest, MissingLibraryWritesNoXmlWhenEncrypting)
{
    // The claims folder holds no encryption library.
    m_dialog->ProgramFolder = folder();
    writeWorking(CompleteFinal);
    choose("Final");
    m_dialog->BitBtn1Click();
    EXPECT_EQ(boxTexts(),
        std::vector<std::string>{"Installation files missing, XML Export Files. \r\nPlease re-install Plovex."});
    EXPECT_FALSE(fs::exists(outputFolder() / "12_34_A_B_Final.XMLX"));
    EXPECT_FALSE(fs::exists(outputFolder() / "12_34_A_B_Final.XML"));
    // The pdf has its final name although no XML was written, so the rename comes before the
    // search for the library.
    EXPECT_TRUE(fs::exists(outputFolder() / "12_34_A_B_Final.PDF"));
}

// Without encryption the report gets the extension .XML, not .XMLX, and the missing library is
// never reported.
TEST_F(TNXE_infoTest, UncheckedEncryptionNeedsNoLibrary)
{
    m_dialog->ProgramFolder = folder();
    m_dialog->CheckBox1->setChecked(false);
    writeWorking(CompleteFinal);
    choose("Final");
    m_dialog->BitBtn1Click();
    const XmlDocument doc = parseXml(fileBytes(outputFolder() / "12_34_A_B_Final.XML"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(schemaErrors(doc.get()), "");
    EXPECT_EQ(xpathText(doc.get(), "/AdjusterData/report/propValBldgRCVMain"), "250.50");
}

// Only the ini is written. The failed rename ends the export before any XML is made, the error
// names both the source and the target, and the ini stays.
TEST_F(TNXE_infoTest, MissingWorkingPdfIsReportedAndNoXmlWritten)
{
    writeFile(outputFolder() / "XMLworking.ini", CompleteFinal);
    choose("Final");
    m_dialog->BitBtn1Click();
    ASSERT_EQ(m_messages->messages().size(), 1u);
    EXPECT_EQ(m_messages->messages()[0].style, dialogs::Style::Error);
    EXPECT_NE(boxTexts()[0].find("XMLworking.pdf"), std::string::npos);
    EXPECT_NE(boxTexts()[0].find("12_34_A_B_Final.PDF"), std::string::npos);
    EXPECT_FALSE(fs::exists(outputFolder() / "12_34_A_B_Final.XMLX"));
    EXPECT_TRUE(fs::exists(outputFolder() / "XMLworking.ini"));
}

TEST_F(TNXE_infoTest, WrongTemplateRootIsReportedWithItsStatus)
{
    // The template is found below the claims folder and not below ProgramFolder, which still names
    // the folder of the working library.
    writeFile(folder() / "XML" / "XMLFinalTemplate.xml", "<?xml version=\"1.0\"?><Other/>");
    m_dialog->CheckBox1->setChecked(false);
    writeWorking(CompleteFinal);
    choose("Final");
    m_dialog->BitBtn1Click();
    // The box includes the step the export had reached, here the check of the template.
    EXPECT_EQ(boxTexts(),
        std::vector<std::string>{
            "Error Creating XML Export\nChecking Template, Please Wait...\nPlease Call PLOVEX Tech Support"});
    EXPECT_FALSE(fs::exists(outputFolder() / "12_34_A_B_Final.XML"));
}

// The template declares one entity that points to a local file and one that multiplies a run of
// letters. Neither may be expanded in the saved report. A single run can remain there from the
// declaration itself, so the search is for a run twice as long, which only expansion of the second
// entity would produce.
TEST_F(TNXE_infoTest, HostileTemplateReadsNoLocalFile)
{
    writeFile(folder() / "secret.txt", "TOPSECRET");
    const std::string secretUri = "file://" + (folder() / "secret.txt").string();
    writeFile(folder() / "XML" / "XMLFinalTemplate.xml",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE AdjusterData [\n<!ENTITY secret SYSTEM \"" + secretUri
            + "\">\n<!ENTITY a \"aaaaaaaaaa\">\n<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n]>\n"
              "<AdjusterData><header>&secret;&b;</header></AdjusterData>\n");
    m_dialog->CheckBox1->setChecked(false);
    writeWorking(CompleteFinal);
    choose("Final");
    m_dialog->BitBtn1Click();
    const std::string saved = fileBytes(outputFolder() / "12_34_A_B_Final.XML");
    // An export that wrote nothing would satisfy both searches below.
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.find("TOPSECRET"), std::string::npos);
    EXPECT_EQ(saved.find("aaaaaaaaaaaaaaaaaaaa"), std::string::npos);
}

TEST_F(TNXE_infoTest, CancelAsksThenDeletesTheWorkingFiles)
{
    writeWorking(CompleteFinal);
    // Answers are queued before the click, since the box takes its answer while the handler runs.
    // After No the files and the result are untouched; after Yes both files go.
    m_messages->queueAnswer(dialogs::Button::No);
    m_dialog->BitBtn3Click();
    EXPECT_TRUE(fs::exists(outputFolder() / "XMLworking.ini"));
    EXPECT_EQ(m_dialog->result(), 0);
    m_messages->queueAnswer(dialogs::Button::Yes);
    m_dialog->BitBtn3Click();
    EXPECT_EQ(m_dialog->result(), ModalResultCancel);
    EXPECT_FALSE(fs::exists(outputFolder() / "XMLworking.ini"));
    EXPECT_FALSE(fs::exists(outputFolder() / "XMLworking.pdf"));
    EXPECT_EQ(boxTexts()[0], "Are you sure you want to Cancel this\r\nXML Export?");
}

// Here the working ini comes from the answers stored in the database, not from a literal, so the
// writer of the ini and the export must agree on section and key names.
TEST_F(TNXE_infoTest, StoredAnswersExportAsTheFinalReport)
{
    ASSERT_EQ(printing::BuildUploadIni({{"NFIP Final Report", 12}}, printing::IniTarget::Export), 0);
    writeFile(outputFolder() / "XMLworking.pdf", "%PDF-1.4 report");
    m_dialog->CheckBox1->setChecked(false);
    choose("Final");
    m_dialog->BitBtn1Click();
    EXPECT_EQ(m_dialog->result(), ModalResultYes);
    const XmlDocument doc = parseXml(fileBytes(outputFolder() / "12_34_A_B_Final.XML"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(schemaErrors(doc.get()), "");
    // Form 12 answers a main building RCV of $100,000.00 and a gross loss of 50,000.00.
    EXPECT_EQ(xpathText(doc.get(), "/AdjusterData/report/propValBldgRCVMain"), "100000.00");
    EXPECT_EQ(xpathText(doc.get(), "/AdjusterData/report/grossLossBldgRCVMain"), "50000.00");
    EXPECT_EQ(xpathText(doc.get(), "/AdjusterData/report/removalProtectionBldgMain"), "1200.00");
    // Equal to the whole gross loss: 50,000.00 with nothing to subtract.
    EXPECT_EQ(xpathText(doc.get(), "/AdjusterData/report/depreciationBldgMain"), "50000.00");
    EXPECT_TRUE(fs::exists(outputFolder() / "12_34_A_B_Final.PDF"));
    EXPECT_FALSE(fs::exists(outputFolder() / "XMLworking.ini"));
}

// As a person sees it: every control whole and apart, and the screenshot as kept in golden/
// (UPDATE_GOLDEN=1 rewrites it; look at it before keeping it).
TEST_F(TNXE_infoTest, ShowsEveryControlWhole)
{
    const formcheck::FixedLook look;
    m_dialog->show();
    // Pending layout and paint events have to run before the controls are measured and the window
    // is grabbed.
    QApplication::processEvents();
    // Shown, the date is today's: the picture shows one fixed day.
    m_dialog->Edit1->setText(QStringLiteral("12/14/2026"));
    EXPECT_THAT(formcheck::layoutFaults(*m_dialog), testing::IsEmpty());
    golden::expectGoldenImage(m_dialog->grab().toImage(), fs::path(EXPORT_GOLDEN_DIR) / "nxe-info.png", 0.004);
}

// Shown in the system's own font, wider than the screenshots': every caption still whole.
TEST_F(TNXE_infoTest, ShowsEveryCaptionWholeInTheSystemFont)
{
    const formcheck::FixedLook look(formcheck::systemFont());
    m_dialog->show();
    QApplication::processEvents();
    // Only the layout is checked here, because a picture in the system's font would differ from
    // one machine to the next.
    EXPECT_THAT(formcheck::layoutFaults(*m_dialog), testing::IsEmpty());
}

} // namespace
} // namespace exporttest
