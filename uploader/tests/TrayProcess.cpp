/*
 * Runs the uploader programs as child processes for the tests and follows them from outside,
 * through standard error, the log and the command pipe. The service address goes into the user
 * settings before the launch, and each workstation's own folders reach the child through its
 * environment. What the child writes gathers in the caller's `seen`, since a read takes the bytes
 * out of the process for good. A test therefore passes the same string to waitForError and then to
 * finish, which needs a program already told to end.
 */
#include "TrayProcess.h"

#include "TextCount.h"
#include "uploader/Settings.h"

#include <ipc/CommandServer.h>
#include <ipc/SingleInstance.h>

#include <QDeadlineTimer>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>

#include <linux/capability.h>
#include <sys/prctl.h>

namespace uploadertest {

namespace {

// The line end closes the request. Client and id are fixed, since sendPipe looks only for "Stored"
// in the answer.
std::string pipeRequest(const std::string &command)
{
    net::Json request = net::Json::object();
    request["client"] = "test";
    request["id"] = "1";
    request["data"] = net::Json{{"Command", command}};
    return request.dump() + "\n";
}

} // namespace

TrayProcessTest::TrayProcessTest()
{
    // Without options copy_file throws when the target exists or the source is missing, so no test
    // runs on a stale or absent program.
    fs::copy_file(UPLOADER_TEST_PROGRAM, testProgram());
    fs::copy_file(UPLOADER_PROGRAM, program());
    uploader::SaveMachineUser("ESTIMATOR2", 7, 3);
}

std::string TrayProcessTest::log() const
{
    return fileBytes(database() / "Varentis" / "log.txt");
}

std::unique_ptr<QProcess> TrayProcessTest::start(
    const net::testing::ExchangeServer &server, const QStringList &moreArguments, const std::string &workstation) const
{
    return startAt(server.url("/v2/jwd-api"), moreArguments, workstation);
}

std::unique_ptr<QProcess> TrayProcessTest::startAt(
    const std::string &serviceURL, const QStringList &moreArguments, const std::string &workstation) const
{
    // The address is not among the arguments: the child finds it in the settings, which must be
    // written before it starts.
    uploader::OpenUserSettings();
    uploader::WriteUserSetting("VTURLV2", serviceURL);
    return startProgram(testProgram(), testArguments() + moreArguments, workstation);
}

QStringList TrayProcessTest::testArguments()
{
    return {QStringLiteral("--ca-file"), QString::fromStdString(net::testing::testCaFile().string()),
        QStringLiteral("--start-wait"), QStringLiteral("0"), QStringLiteral("--check-interval"),
        QStringLiteral("3600000"), QStringLiteral("--retry-interval"), QStringLiteral("3600000"),
        QStringLiteral("--balloon-time"), QStringLiteral("0")};
}

std::unique_ptr<QProcess> TrayProcessTest::startProgram(
    const fs::path &program, const QStringList &arguments, const std::string &workstation) const
{
    // An existing folder is left as it is, so a second start for the same workstation meets the
    // files of the first.
    for (const fs::path &folder : {temporaryFolder(workstation), runtimeFolder(workstation)}) {
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_all);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With a display inherited from the desktop, Qt could open real windows there.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(temporaryFolder(workstation).string()));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtimeFolder(workstation).string()));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(dataFolder().string()));
    for (const auto &[name, value] : environmentOverrides)
        environment.insert(name, value);
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    // The modifier runs in the child between fork and exec, so the test process keeps its own
    // capabilities.
    if (enforceFileModes) {
        // Root passes over file modes by these two capabilities, and over a sticky folder's keeping
        // of other users' files by the third; without them it is refused as anyone.
        process->setChildProcessModifier([] {
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
            ::prctl(PR_CAPBSET_DROP, CAP_FOWNER, 0, 0, 0);
        });
    }
    process->setWorkingDirectory(QString::fromStdString(root().string()));
    // waitForReadyRead reports on the current read channel only; left on standard output,
    // waitForError would miss what it waits for.
    process->setReadChannel(QProcess::StandardError);
    process->start(QString::fromStdString(program.string()), arguments);
    process->closeWriteChannel();
    return process;
}

bool TrayProcessTest::waitForError(QProcess &process, std::string &seen, const std::string &text, int count)
{
    // A program that keeps writing without ever writing the text would otherwise hold the test
    // until the test runner's own limit ends it.
    const QDeadlineTimer deadline(WaitForErrorLimit);
    // The count covers all of `seen`, earlier calls included: after a wait for 3, a wait for 4
    // needs one more.
    while (textcount::occurrences(seen, text) < count) {
        // The remaining time shrinks with each read, so the limit holds for the whole wait.
        if (deadline.hasExpired() || !process.waitForReadyRead(int(deadline.remainingTime())))
            return false;
        seen += process.readAllStandardError().toStdString();
    }
    return true;
}

int TrayProcessTest::finish(QProcess &process, std::string &seen)
{
    // This waits without limit. The read after it collects the last lines, such as the shutdown
    // balloon.
    process.waitForFinished(-1);
    seen += process.readAllStandardError().toStdString();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void TrayProcessTest::drainThenTerminate(QProcess &process, std::string &seen)
{
    ASSERT_TRUE(waitForError(process, seen, "Queue drained\n")) << seen;
    ::kill(pid_t(process.processId()), SIGTERM);
    EXPECT_EQ(finish(process, seen), 0) << seen;
}

bool TrayProcessTest::sendPipe(const std::string &command, const std::string &workstation) const
{
    // No answer at all and an answer without "Stored" both count as not stored.
    const std::optional<std::string> answer =
        ipc::exchangeLine(ipc::commandSocketFile(runtimeFolder(workstation)), pipeRequest(command));
    return answer && answer->find("\"Stored\"") != std::string::npos;
}

void TrayProcessTest::expectNoSecrets(const std::string &seen) const
{
    const std::string token = QByteArray("est2-login:Ab").toBase64().toStdString();
    // "Ab" alone could turn up inside unrelated text, so it is searched for together with its
    // label.
    for (const std::string &secret : {std::string("27;234;"), std::string("Password :Ab"), token}) {
        EXPECT_EQ(log().find(secret), std::string::npos) << secret;
        EXPECT_EQ(seen.find(secret), std::string::npos) << secret;
    }
}

} // namespace uploadertest
