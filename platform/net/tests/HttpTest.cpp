/*
 * Exercises perform() over real TLS connections to a local server, and checks both ends: the Reply
 * the caller gets and the receipts of what arrived. A test scripts the replies by path, builds a
 * request with getRequest, changes the fields it is about, performs it and then reads the
 * receipts. The server must exist before the request is built, because the address contains its
 * port. Outcomes fall into three groups: a finished reply with the server's status, a finished one
 * with TransportFailure, and a timeout with status 0.
 */
#include "ExchangeServer.h"

#include <testcases/TestCases.h>

#include <net/Http.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace net {

// A failed comparison shows the reply as text, the transport's message included.
void PrintTo(const Reply &reply, std::ostream *out)
{
    *out << "{status " << reply.status << ", reason \"" << reply.reason << "\", body \"" << reply.body << "\"}";
}

namespace {

using testing::ExchangeServer;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The replies as a list whatever their number: a braced single reply passed as one Json would be
// the reply itself to clang (a copy) and a one-element array to g++.
Json replies(std::string_view path, std::initializer_list<Json> list)
{
    // The result has the form {"/packet": [reply, ...]}; an empty list still leaves the path with
    // an empty array.
    Json script = Json::object();
    script[std::string(path)] = Json::array();
    for (const Json &reply : list)
        script[std::string(path)].push_back(reply);
    return script;
}

// The body is passed as a text even where it holds JSON, so the tests can compare it character by
// character.
Json okReply(std::string_view body)
{
    return {{"status", 200}, {"reason", "OK"}, {"body", body}};
}

// The method is left at its default, which the first test expects to be GET. The password contains
// a colon on purpose: the receipt must show "adjuster7:s3cret:pw", with only the first colon
// separating name and password.
Request getRequest(const ExchangeServer &server, std::string_view path)
{
    Request request;
    request.url = server.url(path);
    request.user = "adjuster7";
    request.password = "s3cret:pw";
    request.caFile = testing::testCaFile();
    return request;
}

bool hasHeader(const Json &receipt, std::string_view name)
{
    // Header names have no fixed letter case in HTTP, so an exact lookup could miss one and let an
    // absence check pass wrongly.
    return memberAnyCase(receipt["headers"], name) != nullptr;
}

TEST(HttpTest, GetBringsStatusReasonAndBodyWithTheLogin)
{
    ExchangeServer server(replies("/assignments", {okReply(R"([{"id":1}])")}));

    const Reply reply = perform(getRequest(server, "/assignments"));

    EXPECT_EQ(reply, (Reply{Outcome::Finished, 200, "OK", R"([{"id":1}])"}));
    const std::vector<Json> receipts = server.receipts();
    // Stops the test here when the count is wrong, since indexing an empty vector below would be
    // undefined.
    ASSERT_EQ(receipts.size(), 1u);
    EXPECT_EQ(receipts[0]["method"], "GET");
    EXPECT_EQ(receipts[0]["login"], "adjuster7:s3cret:pw");
}

TEST(HttpTest, NoUserNameSendsNoAuthorization)
{
    ExchangeServer server(replies("/assignments", {okReply("[]")}));
    Request request = getRequest(server, "/assignments");
    request.user.clear();

    EXPECT_EQ(perform(request).status, 200);
    EXPECT_FALSE(hasHeader(server.receipts().at(0), "Authorization"));
}

TEST(HttpTest, ReasonPhraseIsTheServersOwn)
{
    // The phrase is in capitals, unlike the usual "Bad Request", so a client that derived it from
    // the status code would fail.
    ExchangeServer server(replies("/packet", {{{"status", 400}, {"reason", "BAD REQUEST"}, {"body", "no"}}}));

    const Reply reply = perform(getRequest(server, "/packet"));

    EXPECT_EQ(reply, (Reply{Outcome::Finished, 400, "BAD REQUEST", "no"}));
}

TEST(HttpTest, TextBodyGoesWithItsLengthAndType)
{
    ExchangeServer server(replies("/comments", {{{"echo", true}}}));
    Request request = getRequest(server, "/comments");
    request.method = Method::Post;
    request.contentType = "application/json";
    // The é takes two bytes and the euro sign three, so this text of 20 characters is 23 bytes
    // long. A length counted in characters would cut the body short.
    request.body = "{\"comment\":\"caf\xC3\xA9 \xE2\x82\xAC\"}";

    const Reply reply = perform(request);

    ASSERT_EQ(reply.status, 200);
    const Json receipt = server.receipts().at(0);
    EXPECT_EQ(receipt["method"], "POST");
    EXPECT_EQ(receipt["size"], request.body.size());
    EXPECT_EQ(receipt["headers"]["Content-Type"], "application/json");
    EXPECT_EQ(receipt["headers"]["Content-Length"], std::to_string(request.body.size()));
    // No Expect header means the client does not ask for a go-ahead before the body, and no
    // Transfer-Encoding means the body goes with a known length instead of in chunks.
    EXPECT_FALSE(hasHeader(receipt, "Expect"));
    EXPECT_FALSE(hasHeader(receipt, "Transfer-Encoding"));
}

TEST(HttpTest, MultipartPartsArriveWholeFromTheirFiles)
{
    ExchangeServer server(replies("/packet", {okReply(R"({"packetuid":"812"})")}));
    QTemporaryDir folder;
    const std::string json = R"({"assignment-id":17,"packet-type":"FINAL"})";
    // The pattern runs through all values from 0 to 250 before it repeats, because 251 is prime:
    // index 1 gives 7, index 36 gives 252 % 251 = 1. It therefore holds NUL bytes and bytes above
    // 127, and a lost or shifted block changes the hash.
    std::string pdf(300'000, '\0');
    for (std::size_t index = 0; index < pdf.size(); ++index)
        pdf[index] = static_cast<char>(index * 7 % 251);
    Request request = getRequest(server, "/packet");
    request.method = Method::Post;
    // The files on disk are called "_0" and "_1", so the receipt shows that the sent file names
    // come from the part and not from the path.
    request.parts = {
        {"json-file", "JsonData.json", "application/json", testing::writeFile(folder, "_0", json)},
        {"binary-file", "PDFData.pdf", "application/pdf", testing::writeFile(folder, "_1", pdf)},
    };

    const Reply reply = perform(request);

    EXPECT_EQ(reply, (Reply{Outcome::Finished, 200, "OK", R"({"packetuid":"812"})"}));
    const Json receipt = server.receipts().at(0);
    EXPECT_THAT(receipt["headers"]["Content-Type"].get<std::string>(), HasSubstr("multipart/form-data; boundary="));
    // The announced length must match the bytes the server counted, boundaries and part headers
    // included.
    EXPECT_EQ(receipt["headers"]["Content-Length"], std::to_string(receipt["size"].get<int>()));
    EXPECT_FALSE(hasHeader(receipt, "Expect"));
    EXPECT_FALSE(hasHeader(receipt, "Transfer-Encoding"));
    // Comparing the whole array also fixes the order of the parts and rules out extra ones. The
    // PDF bytes are not valid text, so their "text" is null and the hash stands for the content.
    const Json expectedParts = Json::array({
        {{"name", "json-file"}, {"filename", "JsonData.json"}, {"type", "application/json"}, {"size", json.size()},
            {"sha256", testing::sha256Hex(json)}, {"text", json}},
        {{"name", "binary-file"}, {"filename", "PDFData.pdf"}, {"type", "application/pdf"}, {"size", pdf.size()},
            {"sha256", testing::sha256Hex(pdf)}, {"text", nullptr}},
    });
    EXPECT_EQ(receipt["parts"], expectedParts);
}

TEST(HttpTest, UnreadablePartFailsBeforeAnythingIsSent)
{
    ExchangeServer server(replies("/packet", {okReply("{}")}));
    QTemporaryDir folder;
    Request request = getRequest(server, "/packet");
    request.method = Method::Post;
    // The path is that of a folder: it exists but cannot be read as a file, whatever rights the
    // user running the test has.
    request.parts = {{"binary-file", "PDFData.pdf", "application/pdf", std::filesystem::path(folder.path().toStdString())}};

    const Reply reply = perform(request);

    EXPECT_EQ(reply.status, TransportFailure);
    EXPECT_THAT(reply.reason, HasSubstr("binary-file"));
    EXPECT_THAT(server.receipts(), IsEmpty());
}

// Each fault ends the request as a finished one with status -1 and the transport's text; where the
// server cannot be trusted, nothing of the request reaches it.
struct TransportFault
{
    const char *name;
    const char *leaf;
    Json reply;
    bool trustSystemStore = false;
    bool stopServer = false;
    bool requestReceived = false;
};

class TransportFaultTest : public testcases::TestWithCase<TransportFault>
{
};

CASE_TEST(TransportFaultTest, FinishesWithStatusMinusOne)
{
    const TransportFault &fault = GetParam();
    ExchangeServer server(replies("/packet", {fault.reply}), fault.leaf);
    Request request = getRequest(server, "/packet");
    request.method = Method::Post;
    request.contentType = "application/json";
    // Long enough to give the row that cuts the connection during the upload something to
    // interrupt.
    request.body = std::string(200'000, 'x');
    if (fault.trustSystemStore)
        request.caFile.clear();
    // The port number is kept after the stop, so the request still goes to the address where the
    // server was.
    if (fault.stopServer)
        server.stop();

    const Reply reply = perform(request);

    EXPECT_EQ(reply.outcome, Outcome::Finished);
    EXPECT_EQ(reply.status, TransportFailure);
    EXPECT_THAT(reply.reason, Not(IsEmpty()));
    // The message may be shown or logged, so the password must not appear in it.
    EXPECT_THAT(reply.reason, Not(HasSubstr("s3cret")));
    // In the row cut in the middle of the body, status 200 and some of the 5000 bytes may have
    // arrived already; neither may show in the reply.
    EXPECT_THAT(reply.body, IsEmpty());
    if (!fault.stopServer) {
        EXPECT_EQ(server.receipts().size(), fault.requestReceived ? 1u : 0u);
    }
}

// The flags at the end of a row are filled by position: trustSystemStore, stopServer,
// requestReceived. The certificate rows expect no receipt because the handshake fails before the
// request goes out, while the three cut rows expect one.
INSTANTIATE_CASES(Faults, TransportFaultTest,
    ::testing::Values(TransportFault{"UnknownCa", "unknownca", okReply("{}")},
        TransportFault{"LeafForAnotherName", "othername", okReply("{}")},
        // The test CA is in no system store: a request must not fall back on one that trusts it.
        TransportFault{"SystemStoreOnly", "good", okReply("{}"), true},
        TransportFault{"PortClosed", "good", okReply("{}"), false, true},
        TransportFault{"CutBeforeReply", "good", {{"cut", "before"}}, false, false, true},
        TransportFault{"CutMidBody", "good", {{"status", 200}, {"body", std::string(5000, 'b')}, {"cut", "mid-body"}},
            false, false, true},
        TransportFault{"CutMidUpload", "good", {{"cut", "mid-upload"}}, false, false, true}),
    [](const ::testing::TestParamInfo<TransportFault> &row) { return std::string(row.param.name); });

// A timeout is told apart from a transport failure by its outcome and by status 0 instead of -1.
TEST(HttpTest, HeldReplyTimesOutWithStatusZero)
{
    ExchangeServer server(replies("/packet", {{{"hold", true}, {"status", 200}, {"body", "{}"}}}));
    Request request = getRequest(server, "/packet");
    request.method = Method::Post;
    request.body = "{}";
    request.timeouts.reply = std::chrono::milliseconds(1000);

    const Reply reply = perform(request);
    // Has to follow perform(): the server announces the hold only once a request has come, so an
    // earlier call would wait in vain and throw. Until it is released, the server stays blocked on
    // the held reply.
    server.release();

    EXPECT_EQ(reply, (Reply{Outcome::TimedOut, 0, "Timed out", ""}));
    // The request had arrived whole although the client gave up, so a timeout does not mean that
    // the server missed it.
    EXPECT_EQ(server.receipts().at(0)["complete"], true);
}

TEST(HttpTest, RedirectToAnotherHostDropsTheLogin)
{
    Json script = replies("/packet", {{{"redirect", "https://localhost:{port}/moved"}}});
    script["/moved"] = Json::array({okReply("moved here")});
    ExchangeServer server(script);

    const Reply reply = perform(getRequest(server, "/packet"));

    EXPECT_EQ(reply, (Reply{Outcome::Finished, 200, "OK", "moved here"}));
    const std::vector<Json> receipts = server.receipts();
    ASSERT_EQ(receipts.size(), 2u);
    EXPECT_EQ(receipts[0]["login"], "adjuster7:s3cret:pw");
    EXPECT_EQ(receipts[1]["path"], "/moved");
    EXPECT_EQ(receipts[1]["headers"]["Host"], "localhost:" + std::to_string(server.port()));
    EXPECT_EQ(receipts[1]["login"], nullptr);
}

// Many clients turn a redirected POST into a GET without a body. The method and size in the second
// receipt show that this one does not, so an upload is not lost on the way.
TEST(HttpTest, ARedirectedPostIsPostedAgainWithItsBody)
{
    Json script = replies("/packet", {{{"redirect", "https://127.0.0.1:{port}/moved"}}});
    script["/moved"] = Json::array({okReply(R"({"packetuid":"812"})")});
    ExchangeServer server(script);
    Request request = getRequest(server, "/packet");
    request.method = Method::Post;
    request.contentType = "application/json";
    request.body = R"({"comment":"roof"})";

    EXPECT_EQ(perform(request).status, 200);
    const std::vector<Json> receipts = server.receipts();
    ASSERT_EQ(receipts.size(), 2u);
    EXPECT_EQ(receipts[1]["path"], "/moved");
    EXPECT_EQ(receipts[1]["method"], "POST");
    EXPECT_EQ(receipts[1]["size"], request.body.size());
}

TEST(HttpTest, RedirectToPlainHttpIsRefused)
{
    ExchangeServer server(replies("/packet", {{{"redirect", "http://127.0.0.1:{port}/moved"}}}));

    const Reply reply = perform(getRequest(server, "/packet"));

    EXPECT_EQ(reply.status, TransportFailure);
    // The one receipt is the request that was answered with the redirect; the plain one never
    // followed.
    EXPECT_EQ(server.receipts().size(), 1u);
}

TEST(HttpTest, PlainHttpAddressIsRefused)
{
    ExchangeServer server(replies("/packet", {okReply("{}")}));
    Request request = getRequest(server, "/packet");
    // The port is that of the running server, so the refusal cannot come from a closed port, and
    // the empty receipts show that no request got through.
    request.url = "http://127.0.0.1:" + std::to_string(server.port()) + "/packet";

    EXPECT_EQ(perform(request).status, TransportFailure);
    EXPECT_THAT(server.receipts(), IsEmpty());
}

} // namespace
} // namespace net
