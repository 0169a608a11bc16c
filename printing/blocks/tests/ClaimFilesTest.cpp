// The files the blocks read and make: the per-claim settings text ExtraClm.db, temporary files, the
// invoice note and the help table.
#include "BlocksFixture.h"

#include <testcases/TestCases.h>

#include "printing/ReportBlocks.h"

#include <core/GuardedTables.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>
#include <files/Paths.h>
#include <text/Errors.h>

#include <set>

namespace blockstest {
namespace {

struct ClaimSettingsCase
{
    int claimId;
    bool uva;
    bool exchangeTask;
};

// fixtures/blocks-claims.json: C1 uVa=T and a task id; C2 uVa=t (not exactly "T") and an empty
// task id, which is not "0"; C3 (claim 5) has no ExtraClm.db; C4 spells file, sections and keys in
// other letter cases, with task id 0.
const ClaimSettingsCase claimSettingsCases[] = {
    {1, true, true},
    {2, false, true},
    {5, false, false},
    {4, true, false},
};

class ClaimSettingsTest : public BlocksFixture, public testcases::WithCase<ClaimSettingsCase>
{
};

CASE_TEST(ClaimSettingsTest, ReadsTheClaimsSettingsText)
{
    openClaim(GetParam().claimId);
    EXPECT_EQ(printing::IsUvaClaim(), GetParam().uva);
    EXPECT_EQ(printing::IsExchangeTaskClaim(), GetParam().exchangeTask);
}

INSTANTIATE_CASES(Claims, ClaimSettingsTest, claimSettingsCases);

class ClaimFilesTest : public BlocksFixture
{
};

TEST_F(ClaimFilesTest, ExtraSettingReadsValuesAndDefaults)
{
    const std::string c1 = files::fromPath(claimFolder("C1"));
    EXPECT_EQ(printing::ReadExtraClaimSetting(c1, "Varentis", "ClaimTask_TaskID", "0"), "4411");
    EXPECT_EQ(printing::ReadExtraClaimSetting(c1, "Varentis", "Missing", "dflt"), "dflt");
    EXPECT_EQ(printing::ReadExtraClaimSetting(c1, "Missing", "uVa", "dflt"), "dflt");
    EXPECT_EQ(printing::ReadExtraClaimSetting(files::fromPath(claimFolder("C3")), "Halvorn", "uVa", "F"), "F");
    EXPECT_EQ(printing::ReadExtraClaimSetting(files::fromPath(folder() / "NoSuchClaim"), "Halvorn", "uVa", "F"), "F");
    EXPECT_EQ(printing::ReadExtraClaimSetting("", "Halvorn", "uVa", "F"), "F");
}

TEST_F(ClaimFilesTest, ExtraSettingFallsBackWhenTheFileCannotBeRead)
{
    // A folder where the file should be: it exists and cannot be read as a file.
    fs::create_directory(claimFolder("C3") / "ExtraClm.db");
    EXPECT_EQ(printing::ReadExtraClaimSetting(files::fromPath(claimFolder("C3")), "Halvorn", "uVa", "F"), "F");
}

TEST_F(ClaimFilesTest, ExtraSettingWithoutAnOpenClaimGivesTheDefault)
{
    EXPECT_EQ(printing::GetExtraClaimSetting("Halvorn", "uVa", "F"), "F");
    EXPECT_FALSE(printing::IsExchangeTaskClaim());
}

TEST_F(ClaimFilesTest, TempFilesAreNewEmptyAndDistinct)
{
    core::TempFolder = folder();
    std::set<fs::path> names;
    for (int i = 0; i < 50; ++i) {
        const fs::path file = printing::MakeTempFileName("HQPrint");
        EXPECT_EQ(file.parent_path(), folder());
        EXPECT_TRUE(file.filename().string().starts_with("HQP")) << file;
        EXPECT_FALSE(file.filename().string().starts_with("HQPr")) << file;
        EXPECT_EQ(file.extension(), ".tmp");
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
        EXPECT_EQ(fs::file_size(file), 0u);
        names.insert(file);
    }
    EXPECT_EQ(names.size(), 50u);
}

TEST_F(ClaimFilesTest, TempFileInAMissingFolderRaises)
{
    core::TempFolder = folder() / "gone";
    EXPECT_THROW(static_cast<void>(printing::MakeTempFileName("X")), platform::FileError);
}

TEST_F(ClaimFilesTest, InvoiceNoteComesFromTheOptionFirst)
{
    core::CurrentUserID = 7;
    writeFile(folder() / "UserInvoiceNP_7.dat", "From the file");
    setUserOptions({"R-Memo=Net 30 days"});
    EXPECT_EQ(printing::LoadInvoiceNoteText(), "Net 30 days");
    EXPECT_EQ(core::GetUserPrefString("R-Memo", "gone"), "Net 30 days");
}

TEST_F(ClaimFilesTest, InvoiceNoteFromTheUsersFileDropsTheOption)
{
    core::CurrentUserID = 7;
    writeFile(folder() / "UserInvoiceNP_7.dat", "Thank you.\r\nPay by check.");
    setUserOptions({"R-Memo=", "Barcode-Use=TRUE"});
    EXPECT_EQ(printing::LoadInvoiceNoteText(), "Thank you.\r\nPay by check.");
    core::CloseUserPrefs();
    EXPECT_EQ(core::GetUserPrefString("R-Memo", "gone"), "gone");
    EXPECT_TRUE(core::GetUserPrefBool("Barcode-Use", false));
}

TEST_F(ClaimFilesTest, InvoiceNoteOfAnotherUserIsNotRead)
{
    core::CurrentUserID = 8;
    writeFile(folder() / "UserInvoiceNP_7.dat", "Someone else's");
    setUserOptions({});
    EXPECT_EQ(printing::LoadInvoiceNoteText(), "");
}

struct HelpCase
{
    const char *screen;
    int topic;
};

// Help/krvhelp.db: "Claim Print" 7100 and again 7400, "O'Brien Screen" 7200, "x" 7300.
const HelpCase helpCases[] = {
    {"Claim Print", 7100},
    {"O'Brien Screen", 7200},
    {"x", 7300},
    // The name is compared as a whole: a quote cannot widen the search to other rows.
    {"x' or screen <> 'x", 6501},
    {"O'Brien", 6501},
    {"claim print", 6501},
    {"", 6501},
};

class HelpTopicTest : public BlocksFixture, public testcases::WithCase<HelpCase>
{
};

CASE_TEST(HelpTopicTest, FindsTheScreensTopic)
{
    EXPECT_EQ(printing::GetHelpTopic(GetParam().screen), GetParam().topic);
    EXPECT_TRUE(m_boxes.messages().empty());
}

INSTANTIATE_CASES(Screens, HelpTopicTest, helpCases);

TEST_F(ClaimFilesTest, HelpTopicWithoutTheHelpTableShowsTheBoxAndRaises)
{
    fs::remove_all(folder() / "Help");
    try {
        static_cast<void>(printing::GetHelpTopic("Claim Print"));
        FAIL() << "no error";
    } catch (const platform::DatabaseError &error) {
        // Shown already, and naming the cause for whoever reports it again.
        EXPECT_TRUE(core::ShownAlready(error));
        EXPECT_STRNE(error.what(), "");
    }
    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_EQ(m_boxes.messages().front().style, dialogs::Style::Error);
}

} // namespace
} // namespace blockstest
