// VT_Uploader run as a separate process with no display, as a user would start it.
#include "UploaderFixture.h"

#include "uploader/Settings.h"

#include <claimdb/ClaimDb.h>
#include <db/Catalogue.h>
#include <ipc/SingleInstance.h>

#include <nlohmann/json.hpp>

#include <QProcess>
#include <QProcessEnvironment>

#include <gmock/gmock.h>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

using namespace uploadertest;

// The last balloon line of the program's standard error, up to its end.
std::string lastBalloon(const std::string &seen)
{
    // Searching from the end passes over earlier balloons. If there was none, the empty result
    // matches neither form that saidAfterTheSettingsBalloon() accepts.
    const std::size_t start = seen.rfind("Balloon: ");
    return start == std::string::npos ? std::string() : seen.substr(start);
}

// The program's own balloon shows for 10 seconds: a text said within them after the settings
// balloon is joined into it, later ones show on their own under their title.
testing::Matcher<std::string> saidAfterTheSettingsBalloon(const std::string &title, const std::string &text)
{
    // Which form appears depends on how fast the program ran, so both are accepted. The joined
    // form keeps the settings balloon's title, so the title passed in counts only for the first.
    // Only the start is compared, because further output may follow the balloon.
    return testing::AnyOf(testing::StartsWith("Balloon: " + title + ": " + text + "\n"),
        testing::StartsWith(
            "Balloon: Varentis Utility: Please enter username/password and connection information\r\n\r\n" + text
            + "\n"));
}

struct RunResult
{
    // -1 stands for a run that did not end normally; finish() uses the same value.
    int exitCode = -1;
    std::string standardError;
};

// Each test runs its own copy of the program inside the fixture's folders. The environment sends
// temporary files, the runtime folder and user data there as well, so a run does not meet an
// instance or settings belonging to the person who starts the tests. start() with waitForError()
// and finish() serve a program that stays up, run() one that ends by itself.
class ProgramTest : public UploaderTest
{
protected:
    ProgramTest()
    {
        // The program takes no folder without its claims table for a claims database.
        claimdb::BuildOptions options;
        options.catalogue = db::describedDefinition;
        claimdb::buildDatabase(
            nlohmann::json::parse(R"({"tables": [{"file": "claims.db", "rows": []}]})"), database(), root(), options);
        // The program's own error box says it must lie in the program folder, so a copy is put
        // there.
        fs::copy_file(UPLOADER_PROGRAM, program());
        fs::create_directories(temporaryFolder());
        fs::create_directories(runtimeFolder());
        // The XDG base directory rules require a runtime folder to be open to its owner alone.
        fs::permissions(runtimeFolder(), fs::perms::owner_all);
    }

    fs::path program() const { return programFolder() / "VT_Uploader"; }
    fs::path temporaryFolder() const { return root() / "tmp"; }
    fs::path runtimeFolder() const { return root() / "runtime"; }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With no display and no inherited platform choice the program cannot open windows on the
        // tester's desktop; its boxes and balloons arrive as lines on standard error, which the
        // tests read.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(temporaryFolder().string()));
        // An inherited XDG_RUNTIME_DIR has to be removed, not merely left unset here, or the
        // program would use the real session's folder.
        if (m_sessionRuntimeFolder)
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtimeFolder().string()));
        else
            environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(dataFolder().string()));
        return environment;
    }

    // The program running, its standard error read as it comes.
    std::unique_ptr<QProcess> start() const
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        process->setWorkingDirectory(QString::fromStdString(root().string()));
        // waitForReadyRead() watches the current read channel. With the default, standard output,
        // waitForError() would not wake up for the balloons.
        process->setReadChannel(QProcess::StandardError);
        process->start(QString::fromStdString(program().string()), {});
        process->closeWriteChannel();
        return process;
    }

    // Reads standard error until it holds the text; false when the program ended first.
    static bool waitForError(QProcess &process, std::string &seen, const std::string &text)
    {
        // The text can arrive in pieces, so all that was collected is searched after each read. A
        // text already in seen returns at once without waiting.
        while (seen.find(text) == std::string::npos) {
            // Also false after 60 seconds without new output, so a silent program fails the test
            // instead of blocking it.
            if (!process.waitForReadyRead(60000))
                return false;
            seen += process.readAllStandardError().toStdString();
        }
        return true;
    }

    // Waits without a time limit and adds the remaining output to seen, so the closing lines can
    // be checked. Death by a signal gives -1 and so cannot pass for exit code 0.
    static int finish(QProcess &process, std::string &seen)
    {
        process.waitForFinished(-1);
        seen += process.readAllStandardError().toStdString();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    std::string log() const { return fileBytes(database() / "Varentis" / "log.txt"); }

    // Without the session's runtime folder the per-user folder in TMPDIR is used.
    bool m_sessionRuntimeFolder = true;

    // Waits for the end without a time limit, so it suits only runs in which the program closes by
    // itself.
    RunResult run() const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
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
    // The next test finds this folder once the program is up; its absence here shows that the
    // start stopped before that step.
    EXPECT_FALSE(fs::exists(database() / "Network"));
}

// Estimator1 has no login: the drain stops before the connectivity check, which would ping public
// addresses. SIGTERM ends the session.
TEST_F(ProgramTest, IncompleteSettingsAreReportedAndTheEndOfTheSessionEndsTheProgram)
{
    uploader::SaveMachineUser("Estimator1", 5, 1);
    const std::unique_ptr<QProcess> process = start();
    std::string seen;
    ASSERT_TRUE(waitForError(*process, seen,
                             "Balloon: Varentis Utility: Please enter username/password and connection information\n"))
        << seen;
    EXPECT_TRUE(fs::is_directory(database() / "Network"));

    ::kill(pid_t(process->processId()), SIGTERM);

    // 0 means the program handled SIGTERM and closed in order; being killed by it would give -1.
    EXPECT_EQ(finish(*process, seen), 0) << seen;
    EXPECT_THAT(lastBalloon(seen), saidAfterTheSettingsBalloon("VT Uploader Utility", "System Shutdown")) << seen;
    EXPECT_NE(log().find("\r\nError - No user connection setup information\r\n"), std::string::npos);
    EXPECT_NE(log().find("\r\nVarentis Utility terminated "), std::string::npos);
    EXPECT_TRUE(fs::is_empty(temporaryFolder()));
}

TEST_F(ProgramTest, SecondInstanceEndsAtOnceAndTheFirstSaysSoThenClosesOnRequest)
{
    uploader::SaveMachineUser("Estimator1", 5, 1);
    const std::unique_ptr<QProcess> first = start();
    std::string seen;
    // The balloon shows that the first instance is up; a second one started earlier might itself
    // become the first.
    ASSERT_TRUE(waitForError(*first, seen, "Balloon: Varentis Utility: Please enter")) << seen;

    fs::remove(aliasFile()); // the second must not get as far as reading it
    // Returns once the second instance has ended. Had that one looked for the alias file, the
    // error box and a nonzero exit code would show it, as in the first test.
    const RunResult second = run();
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.standardError, "");
    EXPECT_TRUE(waitForError(*first, seen, "Varentis Upload Utility is already running.\n")) << seen;
    EXPECT_THAT(lastBalloon(seen),
        saidAfterTheSettingsBalloon("Varentis Upload Utility", "Varentis Upload Utility is already running."))
        << seen;

    // The request goes through the folder in which the two instances met, here the session's
    // runtime folder.
    EXPECT_TRUE(ipc::sendInstanceMessage(runtimeFolder(), ipc::InstanceMessage::Close));
    EXPECT_EQ(finish(*first, seen), 0) << seen;
}

TEST_F(ProgramTest, WithoutRuntimeDirectoryInstancesMeetInThePerUserFolder)
{
    // Has to be set before start() and run(), because environment() reads it when a process is
    // launched.
    m_sessionRuntimeFolder = false;
    uploader::SaveMachineUser("Estimator1", 5, 1);
    const std::unique_ptr<QProcess> first = start();
    std::string seen;
    ASSERT_TRUE(waitForError(*first, seen, "Balloon: Varentis Utility: Please enter")) << seen;

    const RunResult second = run();
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(waitForError(*first, seen, "Varentis Upload Utility is already running.\n")) << seen;

    // The user's number is part of the name, which keeps users sharing a temporary folder apart.
    // The test and the program run as the same user, so both arrive at the same folder.
    const fs::path perUser = temporaryFolder() / ("VTUploader-" + std::to_string(::getuid()));
    EXPECT_TRUE(ipc::sendInstanceMessage(perUser, ipc::InstanceMessage::Close));
    EXPECT_EQ(finish(*first, seen), 0) << seen;
}

TEST_F(ProgramTest, LinkPlantedAsThePerUserFolderIsRefused)
{
    m_sessionRuntimeFolder = false;
    // The target exists and belongs to the same user with owner-only rights, so the link itself is
    // what the refusal must rest on.
    fs::create_directory_symlink(runtimeFolder(), temporaryFolder() / ("VTUploader-" + std::to_string(::getuid())));

    const RunResult result = run();

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.standardError.find("is a link"), std::string::npos) << result.standardError;
    // Nothing was written through the link into its target.
    EXPECT_TRUE(fs::is_empty(runtimeFolder()));
}

} // namespace
