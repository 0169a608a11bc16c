// VT_Uploader_test as a separate process with no display on the fixture's queue, against the local
// exchange server: the start drains the queue, the end of the session ends the program.
#include "QueueFixture.h"

#include "uploader/Scrambler.h"
#include "uploader/Settings.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

namespace fs = std::filesystem;
using net::Json;
using net::testing::ExchangeServer;

Json accepted(const char *body)
{
    return {{"status", 200}, {"reason", "OK"}, {"body", body}};
}

class TrayProgramTest : public uploadertest::QueueTest
{
protected:
    TrayProgramTest()
    {
        fs::copy_file(UPLOADER_TEST_PROGRAM, program());
        for (const fs::path &folder : {temporaryFolder(), runtimeFolder()}) {
            fs::create_directories(folder);
            fs::permissions(folder, fs::perms::owner_all);
        }
        uploader::SaveMachineUser("ESTIMATOR2", 7, 3);
    }

    fs::path program() const { return programFolder() / "VT_Uploader_test"; }
    fs::path temporaryFolder() const { return root() / "tmp"; }
    fs::path runtimeFolder() const { return root() / "runtime"; }
    std::string log() const { return uploadertest::fileBytes(database() / "Varentis" / "log.txt"); }

    std::unique_ptr<QProcess> start(const ExchangeServer &server) const
    {
        uploader::OpenUserSettings();
        uploader::WriteUserSetting("VTURLV2", server.url("/v2/jwd-api"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(temporaryFolder().string()));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtimeFolder().string()));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(dataFolder().string()));
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(QString::fromStdString(root().string()));
        process->setReadChannel(QProcess::StandardError);
        process->start(QString::fromStdString(program().string()),
                       {QStringLiteral("--ca-file"), QString::fromStdString(net::testing::testCaFile().string()),
                        QStringLiteral("--start-wait"), QStringLiteral("0"), QStringLiteral("--check-interval"),
                        QStringLiteral("3600000"), QStringLiteral("--retry-interval"), QStringLiteral("3600000")});
        process->closeWriteChannel();
        return process;
    }

    static bool waitForError(QProcess &process, std::string &seen, const std::string &text)
    {
        while (seen.find(text) == std::string::npos) {
            if (!process.waitForReadyRead(60000))
                return false;
            seen += process.readAllStandardError().toStdString();
        }
        return true;
    }

    static int finish(QProcess &process, std::string &seen)
    {
        process.waitForFinished(-1);
        seen += process.readAllStandardError().toStdString();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

TEST_F(TrayProgramTest, StartDrainsTheQueueAndSessionEndEndsTheProgram)
{
    Json script = Json::object();
    script["/v2/jwd-api/assignments"] = Json::array({accepted("[]")});
    script["/v2/jwd-api/packet"] = Json::array({accepted(R"({"packetuid":501})"), accepted(R"({"packetuid":502})")});
    script["/v2/jwd-api/comments"] = Json::array({accepted("{}")});
    ExchangeServer server(script);
    const std::unique_ptr<QProcess> process = start(server);
    std::string seen;

    ASSERT_TRUE(waitForError(*process, seen, "Queue drained\n")) << seen;
    ::kill(pid_t(process->processId()), SIGTERM);
    EXPECT_EQ(finish(*process, seen), 0) << seen;

    std::vector<std::string> paths;
    for (const Json &receipt : server.receipts())
        paths.push_back(receipt["path"].get<std::string>());
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), "/v2/jwd-api/assignments");
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/v2/jwd-api/packet"), 2);
    EXPECT_EQ(receiptsOf(server, uploadertest::EstimateBlob), 1);
    EXPECT_EQ(receiptsOf(server, uploadertest::ArchiveBlob), 1);
    EXPECT_EQ(queueRow(1), (uploadertest::QueueRowState{501, true, true, true}));
    EXPECT_EQ(queueRow(2), (uploadertest::QueueRowState{502, true, true, true}));
    EXPECT_NE(seen.find("Balloon: VT Uploader Utility: System Shutdown\n"), std::string::npos) << seen;
    // The fixture's password "Ab": neither it nor its code form reaches the log or stderr.
    EXPECT_NE(log().find("~~~~~VTT INI INFORMATION Password :*****\r\n"), std::string::npos);
    for (const std::string &secret : {std::string("27;234;"), std::string("Password :Ab")}) {
        EXPECT_EQ(log().find(secret), std::string::npos) << secret;
        EXPECT_EQ(seen.find(secret), std::string::npos) << secret;
    }
}

// Killed while the service holds the reply to the first row: after the restart the row is sent
// again and marked with the identifier of that second receipt; nothing is lost or marked twice.
TEST_F(TrayProgramTest, KilledDuringAHeldUploadSendsTheRowAgainAfterRestart)
{
    Json script = Json::object();
    script["/v2/jwd-api/assignments"] = Json::array({accepted("[]")});
    script["/v2/jwd-api/packet"] = Json::array({Json{{"status", 200}, {"body", R"({"packetuid":501})"}, {"hold", true}},
                                                accepted(R"({"packetuid":502})"), accepted(R"({"packetuid":503})")});
    script["/v2/jwd-api/comments"] = Json::array({accepted("{}")});
    ExchangeServer server(script);
    {
        const std::unique_ptr<QProcess> first = start(server);
        server.waitUntilHeld();
        first->kill();
        first->waitForFinished(-1);
        server.letGo();
    }
    const std::unique_ptr<QProcess> second = start(server);
    std::string seen;
    ASSERT_TRUE(waitForError(*second, seen, "Queue drained\n")) << seen;
    ::kill(pid_t(second->processId()), SIGTERM);
    EXPECT_EQ(finish(*second, seen), 0) << seen;

    EXPECT_EQ(queueRow(1), (uploadertest::QueueRowState{502, true, true, true}));
    EXPECT_EQ(queueRow(2), (uploadertest::QueueRowState{503, true, true, true}));
    EXPECT_EQ(receiptsOf(server, uploadertest::ArchiveBlob), 1);
}

} // namespace
