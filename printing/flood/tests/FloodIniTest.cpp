/*
 * Runs single answers through ConvertAnswer and whole print lists through BuildUploadIni, then
 * judges each run by its return value, its error boxes and the INI file left on disk. The list
 * tests work on a claim database built in a temporary folder for each test. BuildUploadIni is
 * given no claim: the tests choose one by positioning the global core::ClaimTable, so a claim has
 * to be open before the call. A result of 0 covers both a written file and nothing to write, while
 * 1 goes with an error box.
 */
#include <testcases/TestCases.h>

#include <printing/FloodIni.h>

#include "../../blocks/tests/BlocksFixture.h"

#include <claimdb/ClaimDb.h>
#include <core/ClaimCatalogue.h>
#include <core/ClaimTables.h>
#include <core/Misc_Funcs.h>
#include <db/Catalogue.h>
#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <files/IniFile.h>
#include <files/Paths.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;
using blockstest::fileBytes;
using printing::AnswerConversion;
using printing::FloodPrintItem;
using printing::IniTarget;

// The expected text is compared as written, not as a number, so the trailing zero of "12345.60"
// counts.
struct ConversionCase
{
    const char *answer;
    AnswerConversion conversion;
    const char *written;
};

// All twelve months appear, in mixed case and as both full and three-letter names. June and JUL,
// like Mar and May, differ only in their third letter, so two letters could not decide the month.
// For Check, "x" and "XX" give 1 but "Yes" gives 0: a word of consent is not a mark.
const ConversionCase conversionCases[] = {
    {"$12,345.60", AnswerConversion::Money, "12345.60"},
    {"1,000", AnswerConversion::Money, "1000"},
    // A negative money answer keeps its parentheses; the readers take them as the sign.
    {"($1,234.56)", AnswerConversion::Money, "(1234.56)"},
    {"x", AnswerConversion::Check, "1"},
    {"XX", AnswerConversion::Check, "1"},
    {"Yes", AnswerConversion::Check, "0"},
    {"", AnswerConversion::Check, "0"},
    {"June", AnswerConversion::Month, "6"},
    {"JUL", AnswerConversion::Month, "7"},
    {"Jan", AnswerConversion::Month, "1"},
    {"Mar", AnswerConversion::Month, "3"},
    {"May", AnswerConversion::Month, "5"},
    {"April", AnswerConversion::Month, "4"},
    {"aug", AnswerConversion::Month, "8"},
    {"Dec", AnswerConversion::Month, "12"},
    {"Feb", AnswerConversion::Month, "2"},
    {"Nov", AnswerConversion::Month, "11"},
    {"Oct", AnswerConversion::Month, "10"},
    {"Sep", AnswerConversion::Month, "9"},
    // Fewer than three characters: left as answered, case included.
    {"Ap", AnswerConversion::Month, "Ap"},
    // No month starts with W: left as answered.
    {"Week", AnswerConversion::Month, "Week"},
    {"$5", AnswerConversion::AsAnswered, "$5"},
};

// Converting an answer needs neither claim nor database, so these cases run without the
// FloodIniTest fixture.
class ConversionTest : public testcases::TestWithCase<ConversionCase>
{
};

CASE_TEST(ConversionTest, WritesTheConvertedAnswer)
{
    EXPECT_EQ(printing::ConvertAnswer(GetParam().answer, GetParam().conversion), GetParam().written);
}

INSTANTIATE_CASES(FloodIni, ConversionTest, conversionCases);

// flood-claims.json: claim 1 a flood policy, claim 2 an ICC policy, both on claim folder F1, whose
// forms are 10 proof of loss, 11 advance payment, 12 and 13 final reports, 14 a proof of loss
// without a type of loss, 15 one with letters in the loss day, 16 a final report with a gross loss
// that is no number, 17 a preliminary report, 18 one whose answer runs over three lines, 19 and 20
// final reports with a gross loss of ($1,085.00) on a building valued $2,000.00 and ($2,000.00).
class FloodIniTest : public testing::Test
{
protected:
    // The alias is set before the claim is opened and stays set for the whole test. A fatal
    // failure in here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        core::RegisterClaimTables();
        claimdb::BuildOptions options;
        options.catalogue = db::describedDefinition;
        claimdb::buildFromFile(fs::path(FLOOD_FIXTURE_DIR) / "flood-claims.json", folder(), options);
        core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(folder()));
        openClaim(1);
    }

    // The claim table and the aliases are global and would leak into the next test. This runs
    // before the fixture's members are destroyed, so the table is released before QTemporaryDir
    // removes the folder beneath it.
    void TearDown() override
    {
        core::ClaimTable.reset();
        core::clearAliases();
    }

    // Replaces whichever claim was open, so a test can switch claims halfway. The assertions leave
    // only this helper when they fail: the calling test is marked as failed but carries on.
    void openClaim(std::int32_t claimId)
    {
        core::ClaimTable = std::make_unique<db::Dataset>();
        core::ClaimTable->setDatabaseName(folder());
        core::ClaimTable->setTableName("claims.db");
        core::ClaimTable->open();
        ASSERT_TRUE(core::ClaimTable->findKey({claimId}));
    }

    fs::path folder() const { return fs::path(m_folder.path().toStdString()); }
    // The export file has one place for the whole database, whereas the upload file lies in the
    // folder of the claim.
    fs::path exportIni() const { return folder() / "XML_Output" / "XMLworking.ini"; }
    fs::path uploadIni() const { return folder() / "CLAIMS" / "F1" / "VT_Upload.ini"; }

    // Also checks that each box is an error box, so a message with the right text but another
    // style still fails the test. The check is an EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    std::vector<std::string> errorTexts() const
    {
        std::vector<std::string> texts;
        for (const dialogs::Message &message : m_messages.messages()) {
            EXPECT_EQ(message.style, dialogs::Style::Error);
            texts.push_back(message.text);
        }
        return texts;
    }

    QTemporaryDir m_folder;
    dialogs::ScriptedMessages m_messages;
};

TEST_F(FloodIniTest, UploadTextMatchesItsGoldenFile)
{
    const int result = printing::BuildUploadIni(
        {{"NFIP Proof of Loss", 10}, {"NFIP Advance Payment Request", 11}, {"Photo Sheets", 0}}, IniTarget::Upload);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(errorTexts().empty());
    EXPECT_EQ(fileBytes(uploadIni()), fileBytes(fs::path(FLOOD_GOLDEN_DIR) / "VT_Upload.ini"));
}

// The final report's name is in lower case here and capitalised in the other tests, so the golden
// file also pins down how the case of a name is treated.
TEST_F(FloodIniTest, ExportTextMatchesItsGoldenFile)
{
    const int result = printing::BuildUploadIni(
        {{"nfip final report", 12}, {"NFIP Preliminary Report", 17}, {"Photo Sheets", 0}}, IniTarget::Export);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(errorTexts().empty());
    EXPECT_EQ(fileBytes(exportIni()), fileBytes(fs::path(FLOOD_GOLDEN_DIR) / "XMLworking.ini"));
}

TEST_F(FloodIniTest, TenantGridZeroesBuildingMainButKeepsRemoval)
{
    ASSERT_EQ(printing::BuildUploadIni({{"NFIP Final Report Tenant", 13}}, IniTarget::Export), 0);
    const files::IniFile ini(exportIni());
    // Form 13 answers "Bldg. Main Removal / Protection" (1,200.00), "Bldg. Unit RCV" (900) and "Bldg.
    // Main RCV" (800): the tenant form moves the main building's answers to the contents unit column.
    EXPECT_EQ(ini.ReadString("NFIPFINAL", "CS_REM_Bldg_Main", "?"), "1200.00");
    // Removal is copied rather than moved: 1200.00 stands in both columns, while the RCV of 800
    // below leaves a 0 behind in Bldg_Main.
    EXPECT_EQ(ini.ReadString("NFIPFINAL", "CS_REM_Cont_APP", "?"), "1200.00");
    // The default "?" tells a missing key from a written zero, so "0" proves that the key is in
    // the file.
    EXPECT_EQ(ini.ReadString("NFIPFINAL", "CS_PV_RCV_Bldg_Main", "?"), "0");
    EXPECT_EQ(ini.ReadString("NFIPFINAL", "CS_PV_RCV_Bldg_APP", "?"), "900");
    EXPECT_EQ(ini.ReadString("NFIPFINAL", "CS_PV_RCV_Cont_APP", "?"), "800");
    for (const char *row : {"PV_ACV", "GL_RCV", "CD_ACV", "LOSS_ACV", "SAL", "DED", "EOL", "CP_ACV", "DO"})
        EXPECT_EQ(ini.ReadString("NFIPFINAL", std::string("CS_") + row + "_Bldg_Main", "?"), "0") << row;
}

TEST_F(FloodIniTest, AnswerOverSeveralLinesIsWrittenOnOneLine)
{
    // Form 18 answers "Len. of Time Water in Bldg." with "2 days" CR LF "then drained" LF "by pump".
    ASSERT_EQ(printing::BuildUploadIni({{"NFIP Preliminary Report", 18}}, IniTarget::Export), 0);
    EXPECT_TRUE(errorTexts().empty());
    const files::IniFile ini(exportIni());
    // CR LF becomes one space, not two, and a lone LF becomes one as well. An INI value ends with
    // its line, so a break left in the answer would cut it off after "2 days".
    EXPECT_EQ(ini.ReadString("NFIPPRELIM", "Origin_TimeInBldg", "?"), "2 days then drained by pump");
    // The keys after it are still written.
    EXPECT_EQ(ini.ReadString("NFIPPRELIM", "PropertyCity", "?"), "Dunmore");
}

// The parentheses have to be read as a minus sign: -1,085.00 is not above the valuation of
// 2,000.00, so the run goes through.
TEST_F(FloodIniTest, ANegativeGrossLossIsComparedNotRefused)
{
    EXPECT_EQ(printing::BuildUploadIni({{"NFIP Final Report", 19}}, IniTarget::Upload), 0);
    EXPECT_TRUE(errorTexts().empty()) << testing::PrintToString(errorTexts());
    // The text stays as the money conversion writes it.
    const files::IniFile ini(uploadIni());
    EXPECT_EQ(ini.ReadString("NFIPFINAL", "CS_GL_RCV_Bldg_Main", "?"), "(1085.00)");
    EXPECT_EQ(ini.ReadString("NFIPFINAL", "CS_PV_RCV_Bldg_Main", "?"), "2000.00");
}

struct StopCase
{
    const char *name;
    std::vector<FloodPrintItem> printList;
    IniTarget target;
    const char *message;
};

// Forms with different names can count as the same kind: "NFIP POL W/O NOTARY" is a second proof
// of loss and "NFIP RCBAP Final Report" a second final report. The wording of these two messages
// also depends on the target.
const StopCase stopCases[] = {
    {"TwoProofsOfLoss", {{"NFIP Proof of Loss", 10}, {"NFIP POL W/O NOTARY", 10}}, IniTarget::Upload,
        "You cannot have two \"NFIP Proof of Loss\" Forms\r\nbeing uploaded to varentis in one report.\r\n\r\n"
        "Please select only one \"NFIP Proof of Loss\" Form."},
    {"TwoFinalReports", {{"NFIP Final Report", 12}, {"NFIP RCBAP Final Report", 13}}, IniTarget::Export,
        "You cannot have two \"NFIP Final Report\" Forms\r\nbeing uploaded to NXE in one report.\r\n\r\n"
        "Please select only one \"NFIP Final Report\" Form."},
    {"MissingTypeOfLoss", {{"NFIP Proof of Loss", 14}}, IniTarget::Upload,
        "You are missing the \"Type of Loss\" value in the \r\n\"NFIP Proof Of Loss\" Form.\r\nPlease update the "
        "\"Loss Type\" on the\r\nloss information screen and verify the form."},
    {"LossDayWithLetters", {{"NFIP Proof of Loss", 15}}, IniTarget::Upload,
        "On the \"NFIP Proof of Loss\" Form, The Date of Loss in the\r\n \"Time and Origin\" Section is in an "
        "incorrect format, it must be number values.\r\nLike \"19 day of 6, 2006\"."},
    // The original ended here without a word; the conversion's message is shown instead.
    {"GrossLossNoNumber", {{"NFIP Final Report", 16}}, IniTarget::Export,
        "'about 5000' is not a valid floating point value"},
    // -1,085.00 is more than -2,000.00.
    {"NegativeGrossLossOverANegativeValuation", {{"NFIP Final Report", 20}}, IniTarget::Export,
        "On the \"NFIP Final Report\" Form, the Building Estimate RCV\r\nis greater than the Building Estimate RCV "
        "Valuation.\r\n\r\nThe National Flood Insurance Program does not pay RCV claims greater than \r\nthe RCV "
        "value of the Building Estimate.\r\n\r\nPlease re-check the valuation of the building or adjust the RCV "
        "\r\nestimate amount accordingly."},
};

// FloodIniTest is already a gtest fixture, so the case comes in through WithCase as a second base,
// not through TestWithCase as in ConversionTest.
class FloodIniStopTest : public FloodIniTest, public testcases::WithCase<StopCase>
{
};

CASE_TEST(FloodIniStopTest, StopsWithItsMessage)
{
    EXPECT_EQ(printing::BuildUploadIni(GetParam().printList, GetParam().target), 1);
    // The list holds one text, so a second box after the first would fail the case too.
    EXPECT_EQ(errorTexts(), std::vector<std::string>{GetParam().message});
}

INSTANTIATE_CASES(FloodIni, FloodIniStopTest, stopCases,
    [](const testing::TestParamInfo<StopCase> &testInfo) { return std::string(testInfo.param.name); });

// Claim 2 uses the same claim folder and forms as claim 1, so the policy alone makes the
// difference. Of the four entries only the advance payment gets a section.
TEST_F(FloodIniTest, IccPolicyLeavesProofOfLossPreliminaryAndPhotosOut)
{
    openClaim(2);
    ASSERT_EQ(printing::BuildUploadIni({{"NFIP Proof of Loss", 10}, {"NFIP Preliminary Report", 17},
                                           {"Photo Sheets", 0}, {"NFIP Advance Payment Request", 11}},
                  IniTarget::Export),
        0);
    const files::IniFile ini(exportIni());
    EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"NFIPADVPAY"});
}

// Having nothing to write is no error: the result is 0 and no empty file appears.
TEST_F(FloodIniTest, PhotoSheetsAloneWriteNothing)
{
    EXPECT_EQ(printing::BuildUploadIni({{"Photo Sheets", 0}}, IniTarget::Export), 0);
    EXPECT_FALSE(fs::exists(exportIni()));
}

TEST_F(FloodIniTest, StaleExportFileIsReplaced)
{
    // std::ofstream creates no folders, so XML_Output has to exist before the old file is placed
    // in it.
    fs::create_directories(exportIni().parent_path());
    // The old file holds a section that the new list does not produce. Adding to the file instead
    // of replacing it would leave NFIPFINAL beside NFIPADVPAY. The temporary stream closes at the
    // end of the statement, so the text is on disk before the run starts.
    std::ofstream(exportIni(), std::ios::binary) << "[NFIPFINAL]\r\nExc_Dam_Bldg_Val_1=1\r\n";
    ASSERT_EQ(printing::BuildUploadIni({{"NFIP Advance Payment Request", 11}}, IniTarget::Export), 0);
    const files::IniFile ini(exportIni());
    EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"NFIPADVPAY"});
}

// The old file goes even though photo sheets yield no section, so deleting it does not depend on a
// new one being written.
TEST_F(FloodIniTest, UploadRunDeletesAnOldUploadFile)
{
    std::ofstream(uploadIni(), std::ios::binary) << "[NFIPPOL]\r\nTypeofLoss=Fire\r\n";
    ASSERT_EQ(printing::BuildUploadIni({{"Photo Sheets", 0}}, IniTarget::Upload), 0);
    EXPECT_FALSE(fs::exists(uploadIni()));
}

} // namespace
