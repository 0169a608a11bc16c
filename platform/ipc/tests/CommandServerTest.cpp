/*
 * Drives ipc::CommandServer through real local sockets and checks what clients get back, what
 * reaches the request handler and which errors are reported. RecordingServer numbers and keeps the
 * requests under a mutex, so tests can compare them with the replies. A table of frames covers
 * single lines, valid and malformed; separate tests cover the length limit, unfinished and silent
 * clients, a hundred open connections, the socket file's mode and lifetime, and a throwing
 * handler. Clients block on their sockets here without running an event loop, so the server has to
 * work on its own meanwhile.
 */
#include "ipc/CommandServer.h"
#include "TestFolder.h"

#include <testcases/TestCases.h>

#include <QLocalSocket>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sys/stat.h>
#include <vector>

namespace {

using ipc::testing::TestFolder;
using ipc::testing::WaitLimit;
using Json = nlohmann::json;

// What the tray tool's handler does, reduced to what the channel must carry: count, record, answer.
class RecordingServer
{
public:
    explicit RecordingServer(const std::filesystem::path &socketFile)
        : m_server(
            socketFile,
            [this](const ipc::Request &request) {
                // The number is taken before the lock, so with handlers running at once the order
                // in m_requests need not follow the numbers.
                const int number = ++m_count;
                const std::lock_guard lock(m_mutex);
                m_requests.push_back(request);
                return ipc::Response{"Response nr. " + std::to_string(number), 1, "Stored"};
            },
            [this](const ipc::ServerError &error) {
                const std::lock_guard lock(m_mutex);
                m_errors.push_back(error.code);
            })
    {
    }

    std::vector<ipc::Request> requests() const
    {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }
    std::vector<ipc::ServerErrorCode> errors() const
    {
        const std::lock_guard lock(m_mutex);
        return m_errors;
    }

private:
    std::atomic<int> m_count = 0;
    mutable std::mutex m_mutex;
    std::vector<ipc::Request> m_requests;
    std::vector<ipc::ServerErrorCode> m_errors;
    // Declared last, so it is built after and destroyed before the mutex and lists its handlers
    // use.
    ipc::CommandServer m_server;
};

class CommandServerTest : public ::testing::Test
{
protected:
    void SetUp() override { ipc::testing::ensureApplication(); }

    std::filesystem::path socketFile() const { return folder.path() / "VTUploader"; }

    TestFolder folder;
};

// dump escapes control characters inside the strings, so the newline added at the end is the only
// one and the request stays a single frame.
std::string requestLine(const std::string &client, const std::string &id, const std::string &command)
{
    Json data = Json::object();
    data["Command"] = command;
    Json request = Json::object();
    request["client"] = client;
    request["id"] = id;
    request["data"] = data;
    return request.dump() + "\n";
}

// Reads until a whole line arrived or the server closed the connection.
std::optional<std::string> replyOf(QLocalSocket &socket)
{
    QByteArray received;
    while (!received.contains('\n')) {
        // waitForReadyRead waits for new data, so bytes already buffered must be taken first or
        // the call could sit out the whole limit.
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(WaitLimit))
            break;
        received += socket.readAll();
    }
    if (!received.contains('\n'))
        return std::nullopt;
    return received.left(received.indexOf('\n')).toStdString();
}

// One frame sent to a fresh server and its outcome. answered being false means the server closes
// without a reply; queued and error hold the single request or error expected, and an empty one
// means none may be recorded.
struct FrameCase
{
    const char *name;
    std::string frame;
    bool answered;
    std::optional<ipc::Request> queued;
    std::optional<ipc::ServerErrorCode> error;
};

const std::string validLowerCase = requestLine("Estimator", "17", "upload");

std::vector<FrameCase> frameCases()
{
    std::string nulBytes = R"({"client": "a", "id": "1", "data": {"Command": "UPLOAD"}})";
    // Index 12 is just past the opening quote of the client value, so the NUL lands inside a JSON
    // string, ahead of the a.
    nulBytes.insert(12, 1, '\0');
    return {
        {"ValidLowerCase", validLowerCase, true, ipc::Request{"Estimator", "17", "upload"}, std::nullopt},
        {"NoCommand", R"({"client": "a", "id": "1", "data": {}})"
                      "\n",
         false, std::nullopt, ipc::ServerErrorCode::NotARequest},
        {"CommandANumber", R"({"client": "a", "id": "1", "data": {"Command": 5}})"
                           "\n",
         false, std::nullopt, ipc::ServerErrorCode::NotARequest},
        {"NotJson", "UPLOAD please\n", false, std::nullopt, ipc::ServerErrorCode::NotARequest},
        {"EmptyLine", "\n", false, std::nullopt, ipc::ServerErrorCode::NotARequest},
        // 64 KiB of text and one byte more, before any line end: refused without waiting for the end.
        {"LineOneByteTooLong", std::string(ipc::MaxRequestLine + 1, 'x'), false, std::nullopt,
         ipc::ServerErrorCode::LineTooLong},
        {"NulBytes", nulBytes + "\n", false, std::nullopt, ipc::ServerErrorCode::NotARequest},
        {"InvalidUtf8", "{\"client\": \"a\xC3\x28\", \"id\": \"1\", \"data\": {\"Command\": \"UPLOAD\"}}\n", false,
         std::nullopt, ipc::ServerErrorCode::NotARequest},
        // Escaped CR LF would forge a log line: each control character becomes one blank.
        {"CrLfInClientAndId", requestLine("a\r\nERROR: x", "1\r\n2", "UPLOAD"), true,
         ipc::Request{"a  ERROR: x", "1  2", "UPLOAD"}, std::nullopt},
    };
}

class FrameTest : public CommandServerTest, public testcases::WithCase<FrameCase>
{
};

CASE_TEST(FrameTest, AnswersOrClosesAndQueuesAccordingly)
{
    const FrameCase &row = GetParam();
    RecordingServer server(socketFile());
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketFile().string()));
    ASSERT_TRUE(socket.waitForConnected(WaitLimit));
    socket.write(row.frame.data(), qint64(row.frame.size()));
    const std::optional<std::string> reply = replyOf(socket);
    if (row.answered) {
        ASSERT_TRUE(reply.has_value());
        const Json json = Json::parse(*reply);
        EXPECT_EQ(json.at("id"), "Response nr. 1");
        EXPECT_EQ(json.at("data").at("Integer"), 1);
        EXPECT_EQ(json.at("data").at("String"), "Stored");
    } else {
        // The reply is streamed only when the check fails, which is when it holds a value.
        EXPECT_FALSE(reply.has_value()) << *reply;
        // replyOf also gives up after WaitLimit; the state tells a closed connection from a server
        // that merely stayed quiet.
        EXPECT_EQ(socket.state(), QLocalSocket::UnconnectedState);
    }
    if (row.queued)
        EXPECT_EQ(server.requests(), std::vector<ipc::Request>{*row.queued});
    else
        EXPECT_TRUE(server.requests().empty());
    if (row.error)
        EXPECT_EQ(server.errors(), std::vector<ipc::ServerErrorCode>{*row.error});
    else
        EXPECT_TRUE(server.errors().empty());
}

INSTANTIATE_CASES(Frames, FrameTest, frameCases(),
                         [](const auto &testInfo) { return std::string(testInfo.param.name); });

TEST_F(CommandServerTest, LineOfExactlyTheLimitIsRead)
{
    RecordingServer server(socketFile());
    // Padding inside the JSON: a line of 64 KiB to the byte is still a request.
    std::string line = requestLine("a", "1", "UPLOAD");
    // The line has 52 bytes with its newline, so 65537 - 52 = 65485 blanks go in after the brace,
    // where JSON allows them; the newline does not count towards the limit.
    line.insert(1, ipc::MaxRequestLine + 1 - line.size(), ' ');
    ASSERT_EQ(line.size(), ipc::MaxRequestLine + 1);
    EXPECT_TRUE(ipc::exchangeLine(socketFile(), line).has_value());
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(CommandServerTest, HalfALineThenCloseAndSilentClientQueueNothing)
{
    RecordingServer server(socketFile());
    QLocalSocket silent;
    silent.connectToServer(QString::fromStdString(socketFile().string()));
    ASSERT_TRUE(silent.waitForConnected(WaitLimit));
    {
        QLocalSocket half;
        half.connectToServer(QString::fromStdString(socketFile().string()));
        ASSERT_TRUE(half.waitForConnected(WaitLimit));
        // Twenty characters reach to the end of Estimator, before its closing quote, and hold no
        // line end.
        const std::string part = validLowerCase.substr(0, 20);
        half.write(part.data(), qint64(part.size()));
        ASSERT_TRUE(half.waitForBytesWritten(WaitLimit));
        half.disconnectFromServer();
    }
    // The next client is served while the silent one still holds its connection; it is the first request.
    const std::optional<std::string> reply = ipc::exchangeLine(socketFile(), validLowerCase);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(Json::parse(*reply).at("id"), "Response nr. 1");
    EXPECT_EQ(server.requests().size(), 1u);
    // A connection that ends in the middle of a line is not an error either: nothing may be
    // reported.
    EXPECT_TRUE(server.errors().empty());
    EXPECT_EQ(silent.state(), QLocalSocket::ConnectedState);
}

TEST_F(CommandServerTest, HundredClientsAtOnceEachGetOneNumber)
{
    constexpr int Clients = 100;
    RecordingServer server(socketFile());
    std::vector<std::unique_ptr<QLocalSocket>> sockets;
    // All connections are open before the first line is written, so the server has to hold a
    // hundred at a time.
    for (int i = 0; i < Clients; ++i) {
        sockets.push_back(std::make_unique<QLocalSocket>());
        sockets.back()->connectToServer(QString::fromStdString(socketFile().string()));
        ASSERT_TRUE(sockets.back()->waitForConnected(WaitLimit));
    }
    for (int i = 0; i < Clients; ++i) {
        const std::string line = requestLine("client", std::to_string(i), "UPLOAD");
        sockets[std::size_t(i)]->write(line.data(), qint64(line.size()));
    }
    std::set<std::string> answers;
    for (auto &socket : sockets) {
        const std::optional<std::string> reply = replyOf(*socket);
        ASSERT_TRUE(reply.has_value());
        answers.insert(Json::parse(*reply).at("id").get<std::string>());
    }
    // Numbers may be handed out in any order, so sets are compared; a number given twice would
    // leave fewer than 100 entries and fail.
    std::set<std::string> expected;
    for (int n = 1; n <= Clients; ++n)
        expected.insert("Response nr. " + std::to_string(n));
    EXPECT_EQ(answers, expected);
    // A hundred distinct ids, 0 to 99, show that no request was lost or recorded in another's
    // place.
    std::set<std::string> ids;
    for (const ipc::Request &request : server.requests())
        ids.insert(request.id);
    EXPECT_EQ(ids.size(), std::size_t(Clients));
}

TEST_F(CommandServerTest, SocketIsForTheUserOnlyAndGoneAfterwards)
{
    {
        RecordingServer server(socketFile());
        struct stat status = {};
        ASSERT_EQ(::lstat(socketFile().c_str(), &status), 0);
        EXPECT_TRUE(S_ISSOCK(status.st_mode));
        EXPECT_EQ(status.st_mode & (S_IRWXG | S_IRWXO), 0u);
    }
    // symlink_status looks at the entry itself, so even a dangling link left at the path would
    // count as existing.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(socketFile())));
}

// The plain file would make binding fail, so the server has to clear the path before it listens.
TEST_F(CommandServerTest, StaleSocketFileIsReplaced)
{
    {
        // A file left where the socket goes, as by a killed instance.
        std::ofstream stale(socketFile());
    }
    RecordingServer server(socketFile());
    EXPECT_TRUE(ipc::exchangeLine(socketFile(), validLowerCase).has_value());
}

TEST_F(CommandServerTest, HandlerExceptionClosesTheConnectionAndIsReported)
{
    // Declared outside the block so that they outlive the server, whose error handler writes to
    // them; reading the vector without the lock afterwards relies on the server's destructor
    // having ended its calls.
    std::vector<ipc::ServerError> errors;
    std::mutex mutex;
    {
        // A lambda that only throws would deduce void, hence the spelled-out return type.
        ipc::CommandServer server(
            socketFile(), [](const ipc::Request &) -> ipc::Response { throw std::runtime_error("queue gone"); },
            [&](const ipc::ServerError &error) {
                const std::lock_guard lock(mutex);
                errors.push_back(error);
            });
        EXPECT_FALSE(ipc::exchangeLine(socketFile(), validLowerCase).has_value());
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, ipc::ServerErrorCode::HandlerFailed);
    EXPECT_EQ(errors[0].text, "queue gone");
}

} // namespace
