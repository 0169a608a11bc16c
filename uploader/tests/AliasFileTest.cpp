// DBAlias.ini beside the program, read as the claim printer reads it, and what start-up makes of
// it: the aliases, the network control folder and the private folder.
#include "UploaderFixture.h"

#include <testcases/TestCases.h>

#include "uploader/Settings.h"

#include <core/Misc_Funcs.h>
#include <db/Catalogue.h>
#include <db/Dataset.h>
#include <files/Paths.h>
#include <text/Errors.h>

#include <gmock/gmock.h>

namespace {

using namespace uploadertest;

// The line breaks inside the sentence belong to the expected text.
const dialogs::Message aliasFileMissingBox{dialogs::Style::Error, "Error",
    "Please check the location of your \r\nVarentis Upload Utility, it must be in\r\nthe Plovex Program folder.\r\n\r\n"
    "Error: Could not locate the DBALIAS.INI file.",
    dialogs::Buttons::Ok, dialogs::Button::Ok};

// One content of DBAlias.ini and the folder both readers must find in it. The bytes are written as
// they stand, so encoding and line ends are part of the case, while the folder is expected in
// cp1252 either way: the UTF-8 pair C3 A4 must come back as the single byte E4.
struct AliasFileCase
{
    const char *name;
    const char *bytes;
    const char *folder; // ReadAliasFromIni("KRVCLAIMSDB") and GetClaimsDBPath() alike, cp1252
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const AliasFileCase &row, std::ostream *out)
{
    *out << row.name;
}

// One reading, the claim printer's: whatever the spelling, start-up and the settings find the same
// folder or none.
const AliasFileCase aliasFileCases[] = {
    {"LowerCaseKey", "[BDEAlias]\r\nkrvclaimsdb=D:\\Claims\r\n", "D:\\Claims"},
    // As the product's own set-up and the claim printer spell it.
    {"ProductSpelling", "[BDEAlias]\r\nKRVCLAIMSDB=D:\\Claims\r\n", "D:\\Claims"},
    // [BDEAlias] first; a file that names the folder elsewhere, or in no section, still names it.
    {"ProductSpellingInAnotherSection", "[Other]\r\nKRVCLAIMSDB=D:\\Claims\r\n", "D:\\Claims"},
    {"BdeAliasComesBeforeOtherSections",
        "[Other]\r\nKRVClaimsDB=D:\\First\r\n[BDEAlias]\r\nKRVCLAIMSDB=D:\\Ini\r\nKRVClaimsDB=D:\\Second\r\n",
        "D:\\Ini"},
    {"FurtherEqualsSignBelongsToTheFolder", "[BDEAlias]\r\nKRVClaimsDB=D:\\A=B\r\n", "D:\\A=B"},
    // Blanks around the key or the folder are no part of either.
    {"BlanksAroundTheKey", "[BDEAlias]\r\nKRVClaimsDB = D:\\Claims\r\n", "D:\\Claims"},
    {"BlankAfterTheEqualsSign", "[BDEAlias]\r\nKRVClaimsDB= D:\\Claims\r\n", "D:\\Claims"},
    {"BlanksAfterTheFolder", "[BDEAlias]\r\nKRVClaimsDB=D:\\Claims  \r\n", "D:\\Claims"},
    {"TabsAroundTheFolder", "[BDEAlias]\r\nKRVClaimsDB=\tD:\\Claims\t\r\n", "D:\\Claims"},
    {"AnEmptyLineInAnotherSectionIsNotTheDatabase", "[Other]\r\nKRVClaimsDB=\r\n[BDEAlias]\r\nKRVCLAIMSDB=D:\\Ini\r\n",
        "D:\\Ini"},
    {"NoSection", "\n\nKRVClaimsDB=D:\\Claims\n", "D:\\Claims"},
    {"NoSectionWithBlanks", "KRVClaimsDB = D:\\Claims \r\n", "D:\\Claims"},
    {"Utf8", "[BDEAlias]\r\nKRVClaimsDB=D:\\Sch\xC3\xA4tze \xC3\xAB\r\n", "D:\\Sch\xE4tze \xEB"},
    {"Windows1252", "[BDEAlias]\r\nKRVClaimsDB=D:\\Sch\xE4tze \xEB\r\n", "D:\\Sch\xE4tze \xEB"},
};

class AliasFileReadingTest : public UploaderTest, public testcases::WithCase<AliasFileCase>
{
};

// The key is asked for in upper case whatever the row's spelling, so the rows in other spellings
// also show that case does not count.
CASE_TEST(AliasFileReadingTest, StartUpAndTheSettingsFindOneFolder)
{
    writeFile(aliasFile(), GetParam().bytes);
    EXPECT_EQ(uploader::ReadAliasFromIni("KRVCLAIMSDB"), GetParam().folder);
    // GetClaimsDBPath keeps the first folder it finds, so each row relies on starting with nothing
    // kept from the row before.
    EXPECT_EQ(uploader::GetClaimsDBPath(), GetParam().folder);
    EXPECT_TRUE(m_boxes.messages().empty());
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_CASES(Files, AliasFileReadingTest, aliasFileCases,
    [](const testing::TestParamInfo<AliasFileCase> &row) { return std::string(row.param.name); });

using AliasFileTest = UploaderTest;

// Three files in turn show what is kept. The first has the section but not the key, and its empty
// result must not stick, or the second reading would be empty too. The third names another folder
// only to show that the one found earlier still holds.
TEST_F(AliasFileTest, AnEmptyTextReadingIsLookedForAgainAndAFoundOneIsKept)
{
    writeFile(aliasFile(), "[BDEAlias]\r\nOTHERDB=D:\\Claims\r\n");
    EXPECT_EQ(uploader::GetClaimsDBPath(), "");
    writeFile(aliasFile(), "[BDEAlias]\r\nKRVClaimsDB=D:\\Claims\r\n");
    EXPECT_EQ(uploader::GetClaimsDBPath(), "D:\\Claims");
    writeFile(aliasFile(), "[BDEAlias]\r\nKRVClaimsDB=D:\\Elsewhere\r\n");
    EXPECT_EQ(uploader::GetClaimsDBPath(), "D:\\Claims");
}

TEST_F(AliasFileTest, AMissingFileShowsItsBoxForTheTextReadingOnly)
{
    fs::remove(aliasFile());
    EXPECT_EQ(uploader::ReadAliasFromIni("KRVCLAIMSDB"), "");
    // Checked between the two readings, so that the single box at the end can only come from
    // GetClaimsDBPath.
    EXPECT_TRUE(m_boxes.messages().empty());
    EXPECT_EQ(uploader::GetClaimsDBPath(), "");
    EXPECT_EQ(m_boxes.messages(), std::vector<dialogs::Message>{aliasFileMissingBox});
}

TEST(SplitDelimitedTest, SplitsAtEveryDelimiterAndKeepsEmptyFields)
{
    // Three delimiters make four fields; the last one stands at the end of the text and so leaves
    // an empty field behind it.
    EXPECT_EQ(uploader::SplitDelimited('=', "KRVClaimsDB=D:\\A=B="),
        (std::vector<std::string>{"KRVClaimsDB", "D:\\A", "B", ""}));
    EXPECT_EQ(uploader::SplitDelimited('=', "=x"), (std::vector<std::string>{"", "x"}));
    EXPECT_EQ(uploader::SplitDelimited('=', "no delimiter"), (std::vector<std::string>{"no delimiter"}));
    // An empty text gives no field at all, not one empty field, although a text without a
    // delimiter gives one.
    EXPECT_TRUE(uploader::SplitDelimited('=', "").empty());
}

using StartUpTest = UploaderTest;

TEST_F(StartUpTest, AliasesAndTheNetworkFolderFollowTheIniReading)
{
    writeFile(aliasFile(), "[BDEAlias]\r\nkrvclaimsdb=" + database().string() + "\r\n");
    // One key sets up three aliases: the folder itself and the Empty and NewSetup folders beneath
    // it. The file spells the key in lower case and the first lookup below in mixed case, so
    // neither spelling may matter.
    uploader::SetupBDEAliases("KRVCLAIMSDB");
    const std::string folder = files::fromPath(database());
    EXPECT_EQ(core::GetAliasPath("KRVClaimsDB"), folder);
    EXPECT_EQ(core::GetAliasPath("KRVEMPTY"), folder + "/Empty");
    EXPECT_EQ(core::GetAliasPath("KRVNEWSETUP"), folder + "/NewSetup");
    EXPECT_TRUE(fs::is_directory(database() / "Network"));
    EXPECT_EQ(db::journalFolder(), database() / "Network");
    // No refusal means that the shared tables may be changed.
    EXPECT_EQ(uploader::SharedTablesRefusal(), std::nullopt);
    EXPECT_TRUE(m_boxes.messages().empty());
}

// What stands where the network control folder should be.
enum class NetworkInItsPlace {
    AFile,
    ALinkToAFolder,
};

struct NetworkFolderCase
{
    const char *name;
    NetworkInItsPlace what;
};

void PrintTo(const NetworkFolderCase &row, std::ostream *out)
{
    *out << row.name;
}

const NetworkFolderCase networkFolderCases[] = {
    {"AFile", NetworkInItsPlace::AFile},
    {"ALinkToAFolder", NetworkInItsPlace::ALinkToAFolder},
};

class NetworkFolderTest : public UploaderTest, public testcases::WithCase<NetworkFolderCase>
{
};

// The box says why, start-up goes on, and the tables are refused as the claim printer refuses them:
// a change journalled anywhere else would be found by no other program after a kill.
CASE_TEST(NetworkFolderTest, ThatCannotServeIsReportedWithItsCauseAndTheTablesAreRefused)
{
    const fs::path network = database() / "Network";
    // Clears the place first, since a link cannot be created where something already stands.
    fs::remove_all(network);
    if (GetParam().what == NetworkInItsPlace::AFile) {
        writeFile(network, "a file in the folder's place");
    } else {
        // The link leads to a real folder, so being a link is the only thing that makes it unfit.
        fs::create_directory(root() / "elsewhere");
        fs::create_directory_symlink(root() / "elsewhere", network);
    }
    uploader::SetupBDEAliases("KRVCLAIMSDB");
    const std::string folder = files::fromPath(database());
    // The same sentence must turn up in three places: the box, SharedTablesRefusal and the
    // exception from opening a table.
    const std::string cause =
        "The journal folder \"" + network.string() + "\" is not a folder; tables are not changed through it";
    const dialogs::Message expected{dialogs::Style::Information, "Varentis Utility",
        "Net Directory was not set\n\rNet Directory: " + folder + "/Network\n\r" + cause
            + "\n\r\n\rPlease call Tech Support.",
        dialogs::Buttons::Ok, dialogs::Button::Ok};
    EXPECT_EQ(m_boxes.messages(), std::vector<dialogs::Message>{expected});
    EXPECT_EQ(core::GetAliasPath("KRVCLAIMSDB"), folder);
    // The journal folder still names the unfit place; nothing else is put in its stead.
    EXPECT_EQ(db::journalFolder(), network);
    EXPECT_EQ(uploader::SharedTablesRefusal(), cause);
    db::Dataset claims;
    claims.setDatabaseName(database());
    claims.setTableName("CONTROL.DB");
    // Opening a table is already refused, before any change is tried.
    EXPECT_THAT([&claims] { claims.open(); }, testing::ThrowsMessage<platform::DatabaseError>(testing::StrEq(cause)));
}

INSTANTIATE_CASES(InItsPlace, NetworkFolderTest, networkFolderCases,
    [](const testing::TestParamInfo<NetworkFolderCase> &row) { return std::string(row.param.name); });

// Without a folder from DBAlias.ini no alias may name a folder at the root of the file system.
TEST_F(StartUpTest, WithoutAFolderNoAliasNamesOne)
{
    // The file is there and readable but lacks the key, so the folder comes back empty and no box
    // about a missing file is expected.
    writeFile(aliasFile(), "[BDEAlias]\r\nOTHERDB=D:\\Other\r\n");
    uploader::SetupBDEAliases("KRVCLAIMSDB");
    EXPECT_EQ(core::GetAliasPath("KRVCLAIMSDB"), "");
    // Joining an empty folder with "/Empty" would give a path at the root, so the alias has to
    // stay empty.
    EXPECT_EQ(core::GetAliasPath("KRVEMPTY"), "");
    EXPECT_EQ(core::GetAliasPath("KRVNEWSETUP"), "");
    // ASSERT ends the test here if there is no box, before the next line reads the first one.
    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_THAT(m_boxes.messages()[0].text, testing::StartsWith("Net Directory was not set"));
}

TEST_F(StartUpTest, ThePrivateFolderIsFreshAndOnlyItsUsers)
{
    const fs::path temporary = root() / "tmp";
    fs::create_directories(temporary);
    // Must be set before SetupPrivateDir runs, as the private folder is made under TMPDIR.
    const EnvironmentSetting tmpdir("TMPDIR", temporary);
    uploader::SetupPrivateDir();
    const fs::path privateFolder = uploader::PrivateDirectory();
    EXPECT_EQ(privateFolder.parent_path(), temporary);
    EXPECT_THAT(privateFolder.filename().string(), testing::StartsWith("Varentis"));
    // The mask leaves out the set-id and sticky bits; what remains must be read, write and search
    // for the owner and nothing for anyone else.
    EXPECT_EQ(fs::status(privateFolder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(m_boxes.messages().empty());
    uploader::ReleasePrivateDir();
    // An empty parent shows that the private folder itself is gone, not just its contents.
    EXPECT_TRUE(fs::is_empty(temporary));
    // After the release the temporary folder is the answer again.
    EXPECT_EQ(uploader::PrivateDirectory(), temporary);
}

TEST_F(StartUpTest, APrivateFolderThatCannotBeMadeIsReportedAndTheTemporaryFolderServes)
{
    const fs::path notAFolder = root() / "tmp-file";
    // A plain file in the folder's place makes the creation fail with "Not a directory" even for
    // root, whom missing permissions would not stop.
    writeFile(notAFolder, "");
    const EnvironmentSetting tmpdir("TMPDIR", notAFolder);
    uploader::SetupPrivateDir();
    // The X's stand in the expected text because no folder was made and the name pattern was never
    // filled in.
    const dialogs::Message expected{dialogs::Style::Error, "Error",
        "Could not set BDE Private Directory to\r\n  " + notAFolder.string()
            + "/Varentis-XXXXXX\r\nERROR: Cannot make "
              "a private folder under "
            + notAFolder.string() + ": Not a directory\r\nPlease contact Technical Support",
        dialogs::Buttons::Ok, dialogs::Button::Ok};
    EXPECT_EQ(m_boxes.messages(), std::vector<dialogs::Message>{expected});
    // The fallback is TMPDIR as it was given, even here, where it names a file.
    EXPECT_EQ(uploader::PrivateDirectory(), notAFolder);
}

} // namespace
