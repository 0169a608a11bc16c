/*
 * Runs the uploader's web calls against a scripted ExchangeServer and checks both what the caller
 * gets back and what the server received. Each test maps a path to a list of replies, starts the
 * server on that script and builds its access data from the running server's address. The table
 * covers how replies and failures of the assignments check turn into a flag and an optional
 * notice; the later tests read the server's receipts to check login, body and packet parts as
 * sent.
 */
#include "ExchangeServer.h"
#include "ServerReplies.h"

#include <testcases/TestCases.h>

#include "uploader/WebClient.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using net::Json;
using net::testing::ExchangeServer;
using uploader::AssignmentsCheck;
using uploader::Notice;
using uploadertest::reply;

uploader::ServiceAccess accessTo(const ExchangeServer &server)
{
    uploader::ServiceAccess access;
    access.serviceURL = server.url("/v2/jwd-api");
    access.login = {"adjuster7", "s3cret"};
    access.caFile = net::testing::testCaFile();
    // Keeps the held-reply case to about a second; the other cases answer or fail without waiting
    // for it.
    access.timeouts.reply = std::chrono::milliseconds(1000);
    return access;
}

struct AssignmentsCase
{
    const char *name;
    Json reply;
    AssignmentsCheck expected;
    // Names the certificate the server presents. It stands last so that rows content with "good"
    // can leave it out.
    const char *leaf = "good";
};

class CheckAssignmentsTest : public testcases::TestWithCase<AssignmentsCase>
{
};

// The expected result for an empty list and for quiet failures alike: a caller cannot tell
// "nothing waiting" from "server not reached" by it.
const AssignmentsCheck None{false, std::nullopt};

// Expected notice for a 200 reply whose body is not readable JSON. Both texts share the status
// lines and differ only in their heading; the status message is the server's own, as "Fine" in
// TruncatedJson shows.
Notice unreadable(const char *statusText)
{
    const std::string status = std::string("Status Code : 200\r\nStatus Message : ") + statusText;
    return {"Assignments Error Communicating to Varentis\r\n" + status, "Error Communicating to Varentis\r\n" + status};
}

// The code is text here, so a numeric 409 in the reply is expected as "409" in the notice.
Notice errorObject(const std::string &code, const std::string &message)
{
    const std::string result = "Result Code : " + code + "\r\nResult Message : " + message;
    return {"Error getting assignments\r\n" + result, "Error Connecting to Varentis\r\n" + result};
}

CASE_TEST(CheckAssignmentsTest, AnswersAndNotices)
{
    const AssignmentsCase &row = GetParam();
    Json script = Json::object();
    script["/v2/jwd-api/assignments"] = Json::array({row.reply});
    ExchangeServer server(script, row.leaf);

    const AssignmentsCheck check = uploader::CheckAssignments(accessTo(server));
    // The reply is let go only after the check has returned, so the check can end only by its own
    // time-out.
    if (row.reply.contains("hold"))
        server.release();

    EXPECT_EQ(check.hasAssignments, row.expected.hasAssignments);
    EXPECT_EQ(check.notice, row.expected.notice);
}

// Rows that must fail quietly carry a body such as "[1]" where they can, which would set
// hasAssignments if the reply were accepted; None therefore shows that the late reply or the wrong
// certificate was refused. CutMidBody and TruncatedJson differ on purpose: a broken transfer is
// silent, while a complete reply with bad JSON gives a notice. The error flag counts as set for
// true and for the text "TRUE", not for false.
INSTANTIATE_CASES(Replies, CheckAssignmentsTest,
    testing::Values(AssignmentsCase{"EmptyArray", reply(200, "OK", "[]"), None},
        AssignmentsCase{"OneAssignment", reply(200, "OK", R"([{"id":41}])"), {true, std::nullopt}},
        AssignmentsCase{"ObjectWithoutError", reply(200, "OK", R"({"error":false,"items":[1]})"), None},
        AssignmentsCase{"ErrorObject", reply(200, "OK", R"({"error":true,"code":"E17","message":"Token expired"})"),
            {false, errorObject("E17", "Token expired")}},
        AssignmentsCase{"ErrorTextWithNumberCode", reply(200, "OK", R"({"error":"TRUE","code":409,"message":"Busy"})"),
            {false, errorObject("409", "Busy")}},
        // An error body may echo the login: it never reaches the log or the balloon.
        AssignmentsCase{"ErrorEchoingTheLogin",
            reply(200, "OK", R"({"error":true,"code":"401","message":"Basic YWRqdXN0ZXI3OnMzY3JldA== s3cret"})"),
            {false, errorObject("401", "Basic ***** *****")}},
        AssignmentsCase{"EmptyBody", reply(200, "OK", ""), {false, unreadable("OK")}},
        AssignmentsCase{"TruncatedJson", reply(200, "Fine", R"([{"id":4)"), {false, unreadable("Fine")}},
        AssignmentsCase{"HtmlPage", reply(200, "OK", "<html><body>Maintenance</body></html>"), {false, unreadable("OK")}},
        AssignmentsCase{"Unauthorized", reply(401, "Unauthorized", "Unauthorized"), None},
        AssignmentsCase{"ServerError", reply(500, "Internal Server Error", "<html>500</html>"), None},
        AssignmentsCase{"BadGateway", reply(502, "Bad Gateway", "<html>502</html>"), None},
        AssignmentsCase{"CutBeforeReply", {{"cut", "before"}}, None},
        AssignmentsCase{"CutMidBody", {{"status", 200}, {"body", R"([{"id":1},{"id":2}])"}, {"cut", "mid-body"}}, None},
        AssignmentsCase{"HeldPastTimeOut", {{"hold", true}, {"status", 200}, {"body", "[1]"}}, None},
        AssignmentsCase{"UnknownCa", reply(200, "OK", "[1]"), None, "unknownca"},
        AssignmentsCase{"LeafForAnotherName", reply(200, "OK", "[1]"), None, "othername"}),
    [](const testing::TestParamInfo<AssignmentsCase> &row) { return std::string(row.param.name); });

TEST(WebClientTest, LoginGoesOutInUtf8ToTheAssignmentsAddress)
{
    Json script = Json::object();
    script["/v2/jwd-api/assignments"] = Json::array({reply(200, "OK", "[]")});
    ExchangeServer server(script);
    uploader::ServiceAccess access = accessTo(server);
    // Windows-1252 bytes: E9 is é and 80 is the euro sign. In Latin-1 80 would be a control
    // character, so this byte tells the two code pages apart; the server must see C3 A9 and E2 82
    // AC.
    access.login = {"Jos\xE9", "pa\x80ss"};

    EXPECT_EQ(uploader::CheckAssignments(access), None);

    const Json receipt = server.receipts().at(0);
    EXPECT_EQ(receipt["method"], "GET");
    EXPECT_EQ(receipt["path"], "/v2/jwd-api/assignments");
    EXPECT_EQ(receipt["login"], "Jos\xC3\xA9:pa\xE2\x82\xACss");
}

TEST(WebClientTest, PostSendsTheTextBodyWithItsType)
{
    Json script = Json::object();
    script["/v2/jwd-api/comments"] = Json::array({reply(200, "OK", "{}")});
    ExchangeServer server(script);
    const uploader::ServiceAccess access = accessTo(server);
    const std::string body = R"({"assignment-id":"17","type":"MILESTONE"})";

    // HttpPost takes the full address, unlike CheckAssignments, which adds its path to serviceURL
    // itself.
    const net::Reply answer = uploader::HttpPost(access, access.serviceURL + "/comments", "application/json", body);

    EXPECT_EQ(answer, (net::Reply{net::Outcome::Finished, 200, "OK", "{}"}));
    const Json receipt = server.receipts().at(0);
    EXPECT_EQ(receipt["method"], "POST");
    EXPECT_EQ(receipt["headers"]["Content-Type"], "application/json");
    EXPECT_EQ(receipt["size"], body.size());
    EXPECT_EQ(receipt["login"], "adjuster7:s3cret");
}

} // namespace

namespace {

TEST(WebClientTest, PacketPartsArriveAsWrittenFromTheRow)
{
    Json script = Json::object();
    script["/v2/jwd-api/packet"] = Json::array({reply(200, "OK", R"({"packetuid":"812"})")});
    ExchangeServer server(script);
    const uploader::ServiceAccess access = accessTo(server);
    QTemporaryDir folder;
    std::string blob(1'500'000, '\0');
    // Since 13 is odd, the pattern runs through all 256 byte values before repeating: 0, 13, 26
    // and so on. Zeros and line-end bytes are thus included, and a transfer that stops at a zero
    // or converts line ends would change the size or the hash.
    for (std::size_t index = 0; index < blob.size(); ++index)
        blob[index] = static_cast<char>(index * 13 % 256);
    const net::OrderedJson description = uploader::PacketDescription(17, "FINAL", "Caf\xE9 \x80", {"line"});
    // The folder is declared before this object and so outlives it, and both last until the
    // request has been sent.
    const uploader::PacketFiles files(folder.path().toStdString(), "FINAL", description, "Report.pdf", blob);

    net::Request request;
    request.method = net::Method::Post;
    request.url = access.serviceURL + "/packet";
    request.parts = files.parts();
    request.caFile = access.caFile;
    const net::Reply answer = net::perform(request);

    // The server gives the number as text, "812", and it must come out as the number 812.
    EXPECT_EQ(uploader::ReadPacketReply(answer.body).packetUID, 812);
    const Json parts = server.receipts().at(0)["parts"];
    // Stops the test here if a part is missing, since the checks below index both parts.
    ASSERT_EQ(parts.size(), 2u);
    // Compared as text, so the order of the keys counts too. The description's Windows-1252 bytes
    // arrive as UTF-8, and the single line of the long description gains a line end.
    EXPECT_EQ(parts[0]["text"],
        "{\"assignment-id\":17,\"packet-type\":\"FINAL\",\"short-desc\":\"Caf\xC3\xA9 \xE2\x82\xAC\","
        "\"long-desc\":\"line\\r\\n\"}");
    // The part carries this fixed name, not the "Report.pdf" handed in above.
    EXPECT_EQ(parts[1]["filename"], "PDFData.pdf");
    EXPECT_EQ(parts[1]["size"], blob.size());
    EXPECT_EQ(parts[1]["sha256"], net::testing::sha256Hex(blob));
}

} // namespace
