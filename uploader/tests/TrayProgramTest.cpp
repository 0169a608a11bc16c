// VT_Uploader_test as a separate process with no display on the fixture's queue, against the local
// exchange server: the start drains the queue, the end of the session ends the program.
#include "ServerReplies.h"
#include "TextCount.h"
#include "TrayProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;
using net::Json;
using net::testing::ExchangeServer;
using uploadertest::accepted;

// The service's script for a run that uploads: no assignments, the packet replies given, every
// comment taken.
Json uploadScript(Json packetReplies)
{
    Json script = Json::object();
    script["/v2/jwd-api/assignments"] = Json::array({accepted("[]")});
    script["/v2/jwd-api/packet"] = std::move(packetReplies);
    script["/v2/jwd-api/comments"] = Json::array({accepted("{}")});
    return script;
}

class TrayProgramTest : public uploadertest::TrayProcessTest
{
protected:
    // Starts the program and kills it as soon as the service holds the reply the script marks.
    void killWhileHeld(ExchangeServer &server) const
    {
        const std::unique_ptr<QProcess> process = start(server);
        server.waitUntilHeld();
        process->kill();
        process->waitForFinished(-1);
        server.letGo();
    }
};

TEST_F(TrayProgramTest, StartDrainsTheQueueAndSessionEndEndsTheProgram)
{
    const Json script = uploadScript(Json::array({accepted(R"({"packetuid":501})"), accepted(R"({"packetuid":502})")}));
    ExchangeServer server(script);
    const std::unique_ptr<QProcess> process = start(server);
    std::string seen;

    drainThenTerminate(*process, seen);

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
    EXPECT_NE(log().find("~~~~~VTT INI INFORMATION Password :*****\r\n"), std::string::npos);
    expectNoSecrets(seen);
}

// The log cannot be written (a folder stands where log.txt should be, which stops root too): the
// tool says so once and goes on: its pipe, its drains and the end of the session work as ever.
TEST_F(TrayProgramTest, ALogThatCannotBeWrittenIsSaidOnceAndStopsNothing)
{
    fs::create_directories(database() / "Varentis" / "log.txt");
    const Json script = uploadScript(Json::array({accepted(R"({"packetuid":501})"), accepted(R"({"packetuid":502})")}));
    ExchangeServer server(script);
    const std::unique_ptr<QProcess> process = start(server);
    std::string seen;

    ASSERT_TRUE(waitForError(*process, seen, "Queue drained\n", 3)) << seen;
    EXPECT_TRUE(sendPipe("MILESTONE"));
    ASSERT_TRUE(waitForError(*process, seen, "Queue drained\n", 4)) << seen;
    ::kill(pid_t(process->processId()), SIGTERM);
    EXPECT_EQ(finish(*process, seen), 0) << seen;

    EXPECT_EQ(textcount::occurrences(seen,
                  "Cannot write the log " + (database() / "Varentis" / "log.txt").string() + ": "
                      + std::generic_category().message(EISDIR)),
        1)
        << seen;
    EXPECT_EQ(seen.find("Qt has caught an exception"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("Error box"), std::string::npos) << seen;
    EXPECT_EQ(queueRow(1), (uploadertest::QueueRowState{501, true, true, true}));
    EXPECT_EQ(queueRow(2), (uploadertest::QueueRowState{502, true, true, true}));
    EXPECT_NE(seen.find("Balloon: VT Uploader Utility: System Shutdown\n"), std::string::npos) << seen;
}

// An address that carries a login of its own: the log and the balloons show it without.
TEST_F(TrayProgramTest, ALoginInTheAddressIsNeverWritten)
{
    const Json script = uploadScript(Json::array({accepted(R"({"packetuid":501})"), accepted(R"({"packetuid":502})")}));
    ExchangeServer server(script);
    const std::string address = server.url("/v2/jwd-api");
    const std::string withLogin = "https://someone:hunter2@" + address.substr(std::string("https://").size());
    const std::unique_ptr<QProcess> process = startAt(withLogin);
    std::string seen;

    drainThenTerminate(*process, seen);

    EXPECT_NE(log().find("~~~~~VTT INI INFORMATION URL      :" + address + "\r\n"), std::string::npos) << log();
    EXPECT_EQ(log().find("hunter2"), std::string::npos) << log();
    EXPECT_EQ(seen.find("hunter2"), std::string::npos) << seen;
    expectNoSecrets(seen);
}

// The network is away for the first two checks: the loss is logged and shown once, the retry
// timer tries again, and the third check finds the network and drains the queue.
TEST_F(TrayProgramTest, ALostNetworkIsReportedOnceAndTheQueueDrainsWhenItComesBack)
{
    const Json script = uploadScript(Json::array({accepted(R"({"packetuid":501})"), accepted(R"({"packetuid":502})")}));
    ExchangeServer server(script);
    const std::unique_ptr<QProcess> process = start(server,
        {QStringLiteral("--retry-interval"), QStringLiteral("10"), QStringLiteral("--connectivity"),
            QStringLiteral("down,down,up")});
    std::string seen;
    drainThenTerminate(*process, seen);

    const std::string lost = "Error No Internet Connectivity\r\nConnectivity is down for the test";
    EXPECT_EQ(log().find(lost), log().rfind(lost)) << log();
    EXPECT_NE(log().find(lost), std::string::npos) << log();
    const std::string balloon = "Balloon: Varentis Utility: Connectivity is down for the test\n";
    EXPECT_EQ(seen.find(balloon), seen.rfind(balloon)) << seen;
    EXPECT_NE(seen.find(balloon), std::string::npos) << seen;
    EXPECT_EQ(queueRow(1), (uploadertest::QueueRowState{501, true, true, true}));
    EXPECT_EQ(queueRow(2), (uploadertest::QueueRowState{502, true, true, true}));
    expectNoSecrets(seen);
}

// Killed while the service holds the reply to the first row: after the restart the row is sent
// again and marked with the identifier of that second receipt; nothing is lost or marked twice.
TEST_F(TrayProgramTest, KilledDuringAHeldUploadSendsTheRowAgainAfterRestart)
{
    const Json script =
        uploadScript(Json::array({Json{{"status", 200}, {"body", R"({"packetuid":501})"}, {"hold", true}},
            accepted(R"({"packetuid":502})"), accepted(R"({"packetuid":503})")}));
    ExchangeServer server(script);
    killWhileHeld(server);
    const std::unique_ptr<QProcess> second = start(server);
    std::string seen;
    drainThenTerminate(*second, seen);

    EXPECT_EQ(queueRow(1), (uploadertest::QueueRowState{502, true, true, true}));
    EXPECT_EQ(queueRow(2), (uploadertest::QueueRowState{503, true, true, true}));
    EXPECT_EQ(receiptsOf(server, uploadertest::ArchiveBlob), 1);
    expectNoSecrets(seen);
}

// Killed as the connection to the service opens, before the request is read: the service never saw
// the row, so after the restart it arrives once and is marked with the identifier of that receipt.
TEST_F(TrayProgramTest, KilledAsTheConnectionOpensSendsTheRowOnceAfterRestart)
{
    const Json script = uploadScript(
        Json::array({Json{{"hold", "open"}}, accepted(R"({"packetuid":502})"), accepted(R"({"packetuid":503})")}));
    ExchangeServer server(script);
    killWhileHeld(server);
    const std::unique_ptr<QProcess> second = start(server);
    std::string seen;
    drainThenTerminate(*second, seen);

    EXPECT_EQ(receiptsOf(server, uploadertest::EstimateBlob), 1);
    EXPECT_EQ(receiptsOf(server, uploadertest::ArchiveBlob), 1);
    EXPECT_EQ(queueRow(1), (uploadertest::QueueRowState{502, true, true, true}));
    EXPECT_EQ(queueRow(2), (uploadertest::QueueRowState{503, true, true, true}));
    expectNoSecrets(seen);
}

// Holds a table's write lock, as a program busy writing the table does: every other writer waits.
class TableWriteLock
{
public:
    explicit TableWriteLock(const fs::path &dbFile)
        : m_descriptor(::open(dbFile.c_str(), O_RDWR | O_CLOEXEC))
    {
        // The byte the table layer locks for a write, far beyond any file's end.
        struct flock request
        {
        };
        request.l_type = F_WRLCK;
        request.l_whence = SEEK_SET;
        request.l_start = off_t{1} << 46;
        request.l_len = 1;
        if (m_descriptor < 0 || ::fcntl(m_descriptor, F_OFD_SETLKW, &request) != 0)
            throw std::runtime_error("cannot lock " + dbFile.string());
    }
    ~TableWriteLock() { ::close(m_descriptor); }
    TableWriteLock(const TableWriteLock &) = delete;
    TableWriteLock &operator=(const TableWriteLock &) = delete;

private:
    int m_descriptor;
};

// Blocks until a file of `folder` named `name` is closed after writing.
void waitForWrittenFile(const fs::path &folder, const std::string &name)
{
    const int watch = ::inotify_init1(IN_CLOEXEC);
    fs::create_directories(folder);
    if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), IN_CLOSE_WRITE) < 0)
        throw std::runtime_error("cannot watch " + folder.string());
    for (bool written = fs::exists(folder / name); !written;) {
        alignas(inotify_event) char events[4096];
        const ssize_t length = ::read(watch, events, sizeof events);
        if (length <= 0)
            throw std::runtime_error("cannot watch " + folder.string());
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(events + at);
            written = written || (event->len > 0 && name == event->name);
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
}

// The service accepts the row, its line reaches the upload journal, and the program dies before
// the row is marked (another program holds the queue table meanwhile): the restarted program
// marks the row from the journal instead of sending it a second time.
TEST_F(TrayProgramTest, AnAcceptedRowLeftUnmarkedIsMarkedFromTheJournalAfterRestart)
{
    const Json script = uploadScript(Json::array(
        {Json{{"status", 200}, {"body", R"({"packetuid":501})"}, {"hold", true}}, accepted(R"({"packetuid":502})")}));
    ExchangeServer server(script);
    {
        const std::unique_ptr<QProcess> first = start(server);
        server.waitUntilHeld();
        const TableWriteLock busy(database() / "VTPrintQueue.DB");
        server.letGo();
        waitForWrittenFile(database() / "Varentis", "VTUploaded_7.dat");
        first->kill();
        first->waitForFinished(-1);
    }
    EXPECT_FALSE(queueRow(1).Uploaded);

    const std::unique_ptr<QProcess> second = start(server);
    std::string seen;
    drainThenTerminate(*second, seen);

    EXPECT_EQ(receiptsOf(server, uploadertest::EstimateBlob), 1);
    EXPECT_EQ(receiptsOf(server, uploadertest::ArchiveBlob), 1);
    // Marked from the journal, which knows no packet identifier.
    EXPECT_EQ(queueRow(1), (uploadertest::QueueRowState{-1, true, true, true}));
    EXPECT_EQ(queueRow(2), (uploadertest::QueueRowState{502, true, true, true}));
    // The replayed line is gone; the archive's, accepted in this pass, waits for the next one.
    EXPECT_EQ(uploadertest::fileBytes(database() / "Varentis" / "VTUploaded_7.dat"), "2\r\n");
    expectNoSecrets(seen);
}

} // namespace
