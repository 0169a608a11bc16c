#include "UploaderFixture.h"

#include "uploader/Settings.h"

#include <files/IniFile.h>

#include <gmock/gmock.h>

namespace {

using namespace uploadertest;

using UserSettingsTest = UploaderTest;

TEST_F(UserSettingsTest, TheMachineUsersSectionAnswers)
{
    uploader::MachineUserName = "ESTIMATOR2";
    EXPECT_EQ(uploader::ReadUserSetting("VTUser", ""), "est2-login");
    EXPECT_EQ(uploader::ReadUserSetting("checkminutes", "5"), "15");
    uploader::MachineUserName = "MANAGER";
    EXPECT_EQ(uploader::ReadUserSetting("VTUser", ""), "manager-login");
    EXPECT_EQ(uploader::ReadUserSetting("CheckMinutes", "5"), "5");
}

TEST_F(UserSettingsTest, AWriteIsStoredTrimmedUnderTheTrimmedKey)
{
    uploader::MachineUserName = "Estimator1";
    uploader::WriteUserSetting(" VTUser ", "  new login  ");
    EXPECT_THAT(fileBytes(userSettingsFile()), testing::EndsWith("[Estimator1]\r\nVTUser=new login\r\n"));
    EXPECT_EQ(uploader::ReadUserSetting("VTUser", ""), "new login");
}

TEST_F(UserSettingsTest, AnotherWritersValueIsSeenAfterTheNextWrite)
{
    uploader::MachineUserName = "ESTIMATOR2";
    EXPECT_EQ(uploader::ReadUserSetting("VTURLV2", ""), "https://claims.example/v2/jwd-api");
    files::IniFile(userSettingsFile()).WriteString("ESTIMATOR2", "VTURLV2", "https://other.example/v2/jwd-api");
    EXPECT_EQ(uploader::ReadUserSetting("VTURLV2", ""), "https://claims.example/v2/jwd-api");
    uploader::WriteUserSetting("CheckMinutes", "20");
    EXPECT_EQ(uploader::ReadUserSetting("VTURLV2", ""), "https://other.example/v2/jwd-api");
    EXPECT_EQ(uploader::ReadUserSetting("CheckMinutes", ""), "20");
}

TEST_F(UserSettingsTest, AFolderInTheFilesPlaceGivesTheDefaultAndLosesWrites)
{
    uploader::MachineUserName = "ESTIMATOR2";
    fs::remove(userSettingsFile());
    fs::create_directory(userSettingsFile());
    EXPECT_EQ(uploader::ReadUserSetting("VTUser", "default"), "default");
    uploader::WriteUserSetting("VTUser", "lost");
    EXPECT_EQ(uploader::ReadUserSetting("VTUser", "default"), "default");
    EXPECT_TRUE(m_boxes.messages().empty());
}

} // namespace
