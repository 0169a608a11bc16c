/*
 * Checks that per-user settings are read from and written to UserP.ini in the section named by the
 * global MachineUserName, so each test sets that name before its first read or write. Reads may
 * answer from values loaded earlier, and the tests pin down when a change on disk becomes visible.
 * The last group first goes through SetupBDEAliases, to show that differently spelled alias lines
 * lead to the same folder.
 */
#include "UploaderFixture.h"

#include <testcases/TestCases.h>

#include "uploader/Settings.h"

#include <core/Misc_Funcs.h>
#include <files/IniFile.h>
#include <files/Paths.h>
#include <text/Errors.h>

#include <gmock/gmock.h>

namespace {

using namespace uploadertest;

using UserSettingsTest = UploaderTest;

TEST_F(UserSettingsTest, TheMachineUsersSectionAnswers)
{
    uploader::MachineUserName = "ESTIMATOR2";
    EXPECT_EQ(uploader::ReadUserSetting("VTUser", ""), "est2-login");
    // The lower-case key still finds CheckMinutes, so the stored 15 wins over the default 5.
    EXPECT_EQ(uploader::ReadUserSetting("checkminutes", "5"), "15");
    uploader::MachineUserName = "MANAGER";
    EXPECT_EQ(uploader::ReadUserSetting("VTUser", ""), "manager-login");
    EXPECT_EQ(uploader::ReadUserSetting("CheckMinutes", "5"), "5");
}

TEST_F(UserSettingsTest, AWriteIsStoredTrimmedUnderTheTrimmedKey)
{
    uploader::MachineUserName = "Estimator1";
    uploader::WriteUserSetting(" VTUser ", "  new login  ");
    // The bytes on disk are compared because a read that trims could hide untrimmed text. The
    // blank inside "new login" stays.
    EXPECT_THAT(fileBytes(userSettingsFile()), testing::EndsWith("[Estimator1]\r\nVTUser=new login\r\n"));
    EXPECT_EQ(uploader::ReadUserSetting("VTUser", ""), "new login");
}

TEST_F(UserSettingsTest, AnotherWritersValueIsSeenAfterTheNextWrite)
{
    uploader::MachineUserName = "ESTIMATOR2";
    EXPECT_EQ(uploader::ReadUserSetting("VTURLV2", ""), "https://claims.example/v2/jwd-api");
    // This separate IniFile changes the disk behind the uploader's back. The read before it
    // matters: it loads the old address that the next read still gives.
    files::IniFile(userSettingsFile()).WriteString("ESTIMATOR2", "VTURLV2", "https://other.example/v2/jwd-api");
    EXPECT_EQ(uploader::ReadUserSetting("VTURLV2", ""), "https://claims.example/v2/jwd-api");
    uploader::WriteUserSetting("CheckMinutes", "20");
    // Writing a different key brings in the other writer's address and does not put the old one
    // back over it.
    EXPECT_EQ(uploader::ReadUserSetting("VTURLV2", ""), "https://other.example/v2/jwd-api");
    EXPECT_EQ(uploader::ReadUserSetting("CheckMinutes", ""), "20");
}

// A write that does not reach the file is said, with the file and the reason; a read gives the
// default and the reason is there to be asked for.
TEST_F(UserSettingsTest, AFolderInTheFilesPlaceGivesTheDefaultAndRefusesWritesNamingTheFileAndCause)
{
    uploader::MachineUserName = "ESTIMATOR2";
    EXPECT_EQ(uploader::UserSettingsReadError(), std::nullopt);
    uploader::CloseUserSettings();
    fs::remove(userSettingsFile());
    // A folder under the file's name fails to open as a file even for a user whom permissions
    // would not stop.
    fs::create_directory(userSettingsFile());
    const std::string cause = "Cannot read the file \"" + userSettingsFile().string() + "\": Is a directory";
    EXPECT_EQ(uploader::ReadUserSetting("VTUser", "default"), "default");
    EXPECT_EQ(uploader::UserSettingsReadError(), cause);
    EXPECT_THAT([] { uploader::WriteUserSetting("VTUser", "lost"); },
        testing::ThrowsMessage<platform::Error>(testing::StrEq(cause)));
    // The refused value must not linger in memory either: "lost" here would mean a setting that
    // vanishes at the next start.
    EXPECT_EQ(uploader::ReadUserSetting("VTUser", "default"), "default");
    EXPECT_TRUE(m_boxes.messages().empty());
}

// DBAlias.ini lines as people and set-ups write them: the tool starts, logs and keeps its settings
// in the one folder they name.
struct AliasLineCase
{
    const char *name;
    const char *before; // key and "=", or more
    const char *after;
};

void PrintTo(const AliasLineCase &row, std::ostream *out)
{
    *out << row.name;
}

const AliasLineCase aliasLineCases[] = {
    {"ProductSpelling", "KRVCLAIMSDB=", ""},
    {"BlankAfterTheEqualsSign", "KRVClaimsDB= ", ""},
    {"BlanksAfterTheFolder", "KRVClaimsDB=", "  "},
    {"BlanksAllAround", " KRVClaimsDB = ", " "},
};

class AliasLineTest : public UploaderTest, public testcases::WithCase<AliasLineCase>
{
};

CASE_TEST(AliasLineTest, TheSettingsAreReadAndWrittenInTheFolderTheToolStartsOn)
{
    writeFile(aliasFile(),
        "[BDEAlias]\r\n" + std::string(GetParam().before) + database().string() + GetParam().after + "\r\n");
    uploader::SetupBDEAliases("KRVCLAIMSDB");
    // Both ways of finding the folder must agree, or the tool would start on one database and keep
    // its settings elsewhere.
    EXPECT_EQ(files::toPath(core::GetAliasPath("KRVCLAIMSDB")), database());
    EXPECT_EQ(files::toPath(uploader::GetClaimsDBPath()), database());
    uploader::MachineUserName = "ESTIMATOR2";
    EXPECT_EQ(uploader::UserSettingsReadError(), std::nullopt);
    EXPECT_EQ(uploader::ReadUserSetting("VTUser", ""), "est2-login");
    uploader::WriteUserSetting("CheckMinutes", "20");
    // The fixture holds 15 here, so a write that landed in another folder would show up as 15
    // instead of 20.
    EXPECT_EQ(files::IniFile(userSettingsFile()).ReadString("ESTIMATOR2", "CheckMinutes", ""), "20");
    EXPECT_TRUE(m_boxes.messages().empty());
}

INSTANTIATE_CASES(Spellings, AliasLineTest, aliasLineCases,
    [](const testing::TestParamInfo<AliasLineCase> &row) { return std::string(row.param.name); });

} // namespace
