// VT_Uploader run as a separate process with no display, as a user would start it.
#include "UploaderFixture.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

using namespace uploadertest;

struct RunResult
{
    int exitCode = -1;
    std::string standardError;
};

class ProgramTest : public UploaderTest
{
protected:
    ProgramTest()
    {
        fs::copy_file(UPLOADER_PROGRAM, program());
        fs::create_directories(temporaryFolder());
        fs::create_directories(runtimeFolder());
        fs::permissions(runtimeFolder(), fs::perms::owner_all);
    }

    fs::path program() const { return programFolder() / "VT_Uploader"; }
    fs::path temporaryFolder() const { return root() / "tmp"; }
    fs::path runtimeFolder() const { return root() / "runtime"; }

    RunResult run() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(temporaryFolder().string()));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtimeFolder().string()));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(dataFolder().string()));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(QString::fromStdString(root().string()));
        process.start(QString::fromStdString(program().string()), {});
        process.closeWriteChannel();
        process.waitForFinished(-1);
        RunResult result;
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.standardError = process.readAllStandardError().toStdString();
        return result;
    }
};

TEST_F(ProgramTest, WithoutDBAliasIniOnlyItsBoxIsShownAndTheProgramEndsAsNotStarted)
{
    fs::remove(aliasFile());
    const RunResult result = run();
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(result.standardError,
        "Error box \"Error\": Please check the location of your \r\nVarentis Upload Utility, it must be in\r\nthe "
        "Plovex Program folder.\r\n\r\nError: Could not locate the DBALIAS.INI file. [answered OK]\n");
    EXPECT_FALSE(fs::exists(database() / "Network"));
}

TEST_F(ProgramTest, StartUpMakesTheNetworkFolderAndLeavesNoPrivateFolderBehind)
{
    const RunResult result = run();
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
    EXPECT_TRUE(fs::is_directory(database() / "Network"));
    EXPECT_TRUE(fs::is_empty(temporaryFolder()));
}

} // namespace
