/*
 * Checks how the machine user travels between Varentis.ini and the three globals for name, UID and
 * access level. The first test runs once for each table row: it writes the row's file or none,
 * calls LoadMachineUser() and compares the globals. The second goes the whole way round, from
 * SaveMachineUser() through the bytes on disk back into the globals.
 */
#include "UploaderFixture.h"

#include <testcases/TestCases.h>

#include "uploader/Settings.h"

#include <files/IniFile.h>

namespace {

using namespace uploadertest;

struct MachineUserCase
{
    const char *name;
    const char *varentisIni; // nullptr: no file
    // Put into MachineAccessLevel before the load, so that a level left alone can be told from one
    // that was set: with 4 before and ALevel=3 in the file, 4 afterwards means the file's level
    // was not taken.
    std::int32_t levelBefore;
    const char *expectedName;
    std::int32_t expectedUID;
    std::int32_t expectedLevel;
};

const MachineUserCase machineUserCases[] = {
    {"NoFile", nullptr, 0, "MANAGER", 1, 10},
    {"UserWithoutLevel", "[MachineUser]\r\nUser=ESTIMATOR2\r\nUID=7\r\n", 0, "ESTIMATOR2", 7, 1},
    {"UserWithLevel", "[MachineUser]\r\nUser=ESTIMATOR2\r\nUID=7\r\nALevel=3\r\n", 0, "ESTIMATOR2", 7, 3},
    {"UIDZero", "[MachineUser]\r\nUser=ESTIMATOR2\r\nUID=0\r\nALevel=3\r\n", 0, "MANAGER", 1, 10},
    // No user name: the name stays MANAGER, the UID is taken and the level is left as it was.
    {"EmptyUserWithUID", "[MachineUser]\r\nUser=\r\nUID=7\r\nALevel=3\r\n", 4, "MANAGER", 7, 4},
};

class MachineUserTest : public UploaderTest, public testcases::WithCase<MachineUserCase>
{
};

CASE_TEST(MachineUserTest, IsReadFromVarentisIni)
{
    if (GetParam().varentisIni) {
        fs::create_directories(dataFolder() / "Plovex" / "Varentis");
        writeFile(dataFolder() / "Plovex" / "Varentis" / "Varentis.ini", GetParam().varentisIni);
    }
    uploader::MachineAccessLevel = GetParam().levelBefore;
    uploader::LoadMachineUser();
    EXPECT_EQ(uploader::MachineUserName, GetParam().expectedName);
    EXPECT_EQ(uploader::MachineUID, GetParam().expectedUID);
    EXPECT_EQ(uploader::MachineAccessLevel, GetParam().expectedLevel);
    // This holds for the NoFile row too, for which the body above creates no folder.
    EXPECT_TRUE(fs::is_directory(dataFolder() / "Plovex" / "Varentis"));
}

INSTANTIATE_CASES(Files, MachineUserTest, machineUserCases,
    [](const testing::TestParamInfo<MachineUserCase> &row) { return std::string(row.param.name); });

using MachineUserFileTest = UploaderTest;

TEST_F(MachineUserFileTest, WhatIsSavedIsLoadedBack)
{
    uploader::SaveMachineUser("Estimator1", 5, 2);
    const fs::path file = dataFolder() / "Plovex" / "Varentis" / "Varentis.ini";
    EXPECT_EQ(uploader::MachineUserFile(), file);
    EXPECT_EQ(fileBytes(file), "[MachineUser]\r\nUser=Estimator1\r\nUID=5\r\nALevel=2\r\n");
    // Values unlike the saved ones, so the checks below can pass only if the load brings the saved
    // ones back.
    uploader::MachineUserName = "someone else";
    uploader::MachineUID = 0;
    uploader::MachineAccessLevel = 0;
    uploader::LoadMachineUser();
    EXPECT_EQ(uploader::MachineUserName, "Estimator1");
    EXPECT_EQ(uploader::MachineUID, 5);
    EXPECT_EQ(uploader::MachineAccessLevel, 2);
}

} // namespace
