/*
 * Checks how user preferences are read from and written to UserP.ini in the claims database
 * folder. The current user's name picks the section, and a cache filled at the first read answers
 * later ones until CloseUserPrefs drops it. The fixture therefore closes the preferences around
 * each test and sets the user name and the alias anew. Where a test needs to know what is really
 * on disk, it goes past the cache with its own IniFile or reads the raw bytes.
 */
#include "core/UserPrefs.h"

#include <testcases/TestCases.h>

#include "core/Misc_Funcs.h"

#include <files/IniFile.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// Zoom appears in both sections with different values, which shows which section was read. Copies
// and AskFirst hold texts that are not valid as an integer or a boolean.
const std::string userPrefsFile = "[MANAGER]\r\n"
                                  "NativePDF=true\r\n"
                                  "AskFirst=Yes\r\n"
                                  "Copies=12abc\r\n"
                                  "Zoom=150\r\n"
                                  "Font=Arial\r\n"
                                  "\r\n"
                                  "[Other]\r\n"
                                  "Zoom=75\r\n";

class UserPrefsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Drops a cache left from before, which would otherwise answer for this test's new file.
        core::CloseUserPrefs();
        core::CurrentUserName = "MANAGER";
        core::setAliasPath(core::ClaimsDatabaseAlias, m_dir.path().toStdString());
        std::ofstream(file(), std::ios::binary) << userPrefsFile;
    }

    void TearDown() override
    {
        // The user name, aliases and cache are global to the program, so each is reset here lest
        // it reach the next test.
        core::CloseUserPrefs();
        core::clearAliases();
        core::CurrentUserName.clear();
    }

    fs::path file() const { return fs::path(m_dir.path().toStdString()) / "UserP.ini"; }

    // Raw bytes in binary mode, so line ends, key order and letter case are compared as well.
    std::string fileBytes() const
    {
        std::ifstream in(file(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    QTemporaryDir m_dir;
};

struct BoolCase
{
    const char *key;
    bool defaultValue;
    bool expected;
};

const BoolCase boolCases[] = {
    {"NativePDF", false, true}, // "true" in lower case
    {"nativepdf", false, true},
    {"AskFirst", true, true}, // "Yes" is neither: the default
    {"AskFirst", false, false},
    {"Missing", true, true},
    {"Missing", false, false},
};

class UserPrefBoolTest : public UserPrefsTest, public testcases::WithCase<BoolCase>
{
};

CASE_TEST(UserPrefBoolTest, ReadsTrueAndFalseInAnyCase)
{
    EXPECT_EQ(core::GetUserPrefBool(GetParam().key, GetParam().defaultValue), GetParam().expected);
}

INSTANTIATE_CASES(StoredValues, UserPrefBoolTest, boolCases);

TEST_F(UserPrefsTest, ReadsIntegersAndTextsWithDefaults)
{
    EXPECT_EQ(core::GetUserPrefInt("Zoom", 100), 150);
    // The leading 12 is not taken: a text that is not an integer as a whole gives the default.
    EXPECT_EQ(core::GetUserPrefInt("Copies", 3), 3); // "12abc" is no whole integer
    EXPECT_EQ(core::GetUserPrefInt("Missing", 3), 3);
    EXPECT_EQ(core::GetUserPrefString("FONT", "Times"), "Arial");
    EXPECT_EQ(core::GetUserPrefString("Missing", "Times"), "Times");
}

TEST_F(UserPrefsTest, TheUsersNameChoosesTheSection)
{
    EXPECT_EQ(core::GetUserPrefInt("Zoom", 100), 150);
    // Section names match in any letter case, so "OTHER" reads [Other] and its Zoom of 75.
    core::CurrentUserName = "OTHER";
    EXPECT_EQ(core::GetUserPrefInt("Zoom", 100), 75);
    core::SetUserPrefString("Font", "Courier New");
    core::CurrentUserName = "MANAGER";
    EXPECT_EQ(core::GetUserPrefString("Font", ""), "Arial");
    // Read through a separate IniFile, so the value is known to be in the file and not just in the
    // cache.
    EXPECT_EQ(files::IniFile(file()).ReadString("Other", "Font", ""), "Courier New");
}

TEST_F(UserPrefsTest, WritesGoToTheFileAtOnceTrimmedAndKeepTheRest)
{
    // Blanks around both the key and the value are dropped, so "  Margin " with "  7" is stored as
    // "Margin=7" at the end of its section.
    core::SetUserPrefString("  Margin ", "  7");
    core::SetUserPrefBool("NativePDF", false);
    // The key matches AskFirst in spite of its letter case, and its line disappears without
    // leaving an empty one.
    core::DeleteUserPref("askfirst");
    EXPECT_EQ(fileBytes(), "[MANAGER]\r\n"
                           "NativePDF=FALSE\r\n"
                           "Copies=12abc\r\n"
                           "Zoom=150\r\n"
                           "Font=Arial\r\n"
                           "Margin=7\r\n"
                           "\r\n"
                           "[Other]\r\n"
                           "Zoom=75\r\n");
    EXPECT_EQ(core::GetUserPrefInt("margin", 0), 7);
    EXPECT_FALSE(core::GetUserPrefBool("NativePDF", true));
    EXPECT_EQ(core::GetUserPrefString("AskFirst", "gone"), "gone");
}

TEST_F(UserPrefsTest, TheFileIsReadOnceAndOtherProgramsChangesWaitForTheNextStart)
{
    EXPECT_EQ(core::GetUserPrefInt("Zoom", 100), 150);
    // Writes past the cache, as another program would; the next read must still give the cached
    // 150.
    files::IniFile(file()).WriteString("MANAGER", "Zoom", "200");
    EXPECT_EQ(core::GetUserPrefInt("Zoom", 100), 150);
    core::CloseUserPrefs();
    EXPECT_EQ(core::GetUserPrefInt("Zoom", 100), 200);
}

TEST_F(UserPrefsTest, AWriteTheFileRefusesChangesNothing)
{
    // This read fills the cache, so the last check shows that a refused write leaves the cached
    // value alone too.
    EXPECT_EQ(core::GetUserPrefString("Font", ""), "Arial");
    // A folder in the file's place refuses every write, whoever runs the test.
    fs::remove(file());
    fs::create_directory(file());
    core::SetUserPrefString("Font", "Courier New");
    EXPECT_EQ(core::GetUserPrefString("Font", ""), "Arial");
}

TEST_F(UserPrefsTest, WithoutAClaimsDatabaseEveryReadGivesTheDefault)
{
    core::clearAliases();
    EXPECT_EQ(core::GetUserPrefInt("Zoom", 100), 100);
    EXPECT_TRUE(core::GetUserPrefBool("NativePDF", true));
    // With no folder to write to, the call must return quietly and not keep the value in memory
    // either.
    core::SetUserPrefString("Zoom", "5");
    EXPECT_EQ(core::GetUserPrefString("Zoom", "none"), "none");
}

TEST_F(UserPrefsTest, TheFileIsFoundWhateverItsLetterCase)
{
    // Matters on file systems that tell letter case apart, where opening "UserP.ini" directly
    // would miss this file.
    fs::rename(file(), file().parent_path() / "userp.INI");
    EXPECT_EQ(core::GetUserPrefInt("Zoom", 100), 150);
}

TEST_F(UserPrefsTest, APlaceNamesItsOwnFolderAndSectionAndAReloadingWriteSeesOtherWriters)
{
    // The place names folder and section itself, so the current user, still MANAGER, has no say in
    // these calls.
    const core::UserPrefsPlace other{file().parent_path(), "Other"};
    EXPECT_EQ(core::GetUserPrefString(other, "zoom", ""), "75");
    files::IniFile(file()).WriteString("Other", "Font", "Tahoma"); // another program's write
    // The cache was filled by the read above, before Font was written, so the default comes back.
    EXPECT_EQ(core::GetUserPrefString(other, "Font", "none"), "none");
    // ReloadCache makes the write read the file again afterwards, which is how Tahoma, written by
    // the other program, becomes visible along with the trimmed 80.
    core::SetUserPrefString(other, " Zoom ", " 80 ", core::AfterWrite::ReloadCache);
    EXPECT_EQ(core::GetUserPrefString(other, "Font", "none"), "Tahoma");
    EXPECT_EQ(core::GetUserPrefString(other, "Zoom", ""), "80");
    EXPECT_EQ(files::IniFile(file()).ReadString("Other", "Zoom", ""), "80");
}

} // namespace
