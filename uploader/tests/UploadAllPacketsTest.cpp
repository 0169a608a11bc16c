// The packet pass against the local exchange server on the fixture's queue: one table of faults,
// each checked on the first pass and again after a retry pass the server accepts.
#include "QueueFixture.h"
#include "ServerReplies.h"

#include <testcases/TestCases.h>

#include "uploader/Exchange.h"
#include "uploader/Settings.h"

#include <text/DateTime.h>

#include <gmock/gmock.h>

#include <unistd.h>

namespace {

using net::Json;
using net::testing::ExchangeServer;
using uploadertest::accepted;
using uploadertest::markedWith;
using uploadertest::Pending;
using uploadertest::QueueRowState;
using uploadertest::reply;

// What the retry pass is answered with.
const Json RetryAccepted = accepted(R"({"packetuid":900})");

const QueueRowState CountedOnce{-1, false, false, false};
const QueueRowState CountedTwice{-2, false, false, false};

constexpr std::string_view TransportMessage = "Invalid Server Status Returned\r\nServer Status Code : -1\r\n"
                                              "Server Status : + ";

enum class PacketFault {
    FromTheServer,
    PortClosed,
    HeldPastTheTimeOut,
};

enum class Match {
    Exact,
    // A transport's own text, or an echo of the request, follows.
    Start,
};

struct PacketFaultCase
{
    const char *name;
    Json replies; // of the first pass; the retry is accepted with 900
    std::string message;
    QueueRowState row1; // after the first pass
    const char *journal; // after the first pass
    int receiptsAfterRetry; // of row 1's file
    QueueRowState row1AfterRetry;
    const char *leaf = "good";
    PacketFault fault = PacketFault::FromTheServer;
    Match match = Match::Exact;
};

void PrintTo(const PacketFaultCase &row, std::ostream *out)
{
    *out << row.name;
}

const std::string InvalidLogin(uploader::InvalidLoginMessage);

const PacketFaultCase packetFaults[] = {
    {"UnknownCa", Json::array({accepted(R"({"packetuid":5})")}), std::string(TransportMessage), CountedOnce, "", 0,
        CountedTwice, "unknownca", PacketFault::FromTheServer, Match::Start},
    {"LeafForAnotherName", Json::array({accepted(R"({"packetuid":5})")}), std::string(TransportMessage), CountedOnce,
        "", 0, CountedTwice, "othername", PacketFault::FromTheServer, Match::Start},
    {"PortClosed", Json::array(), std::string(TransportMessage), CountedOnce, "", 0, CountedTwice, "good",
        PacketFault::PortClosed, Match::Start},
    // The reply came too late to count: the retry sends the packet again.
    {"HeldPastTheTimeOut", Json::array({{{"hold", true}, {"status", 200}, {"body", R"({"packetuid":5})"}}}),
        "Error HTTP Post File Upload\r\nServer Status Code : + 0\r\nServer Status : + Timed out\r\n", CountedOnce, "",
        2, markedWith(900), "good", PacketFault::HeldPastTheTimeOut},
    {"Status500", Json::array({reply(500, "Internal Server Error", "<html>oops</html>")}),
        "Invalid Server Status Returned\r\nServer Status Code : 500\r\nServer Status : + Internal Server Error\r\n"
        "<html>oops</html>",
        CountedOnce, "", 2, markedWith(900)},
    {"Status502", Json::array({reply(502, "Bad Gateway", "<html>502</html>")}),
        "Invalid Server Status Returned\r\nServer Status Code : 502\r\nServer Status : + Bad Gateway\r\n"
        "<html>502</html>",
        CountedOnce, "", 2, markedWith(900)},
    {"Status503", Json::array({reply(503, "Service Unavailable", "<html>503</html>")}),
        "Invalid Server Status Returned\r\nServer Status Code : 503\r\nServer Status : + Service Unavailable\r\n"
        "<html>503</html>",
        CountedOnce, "", 2, markedWith(900)},
    // A refused login is no attempt of the row: its counter is put back.
    {"Status401", Json::array({reply(401, "Unauthorized", "Unauthorized")}), InvalidLogin, Pending, "", 2,
        markedWith(900)},
    {"Ok200SayingUnauthorized", Json::array({accepted("<html>Unauthorized</html>")}), InvalidLogin, Pending, "", 2,
        markedWith(900)},
    {"CutBeforeReply", Json::array({{{"cut", "before"}}}), std::string(TransportMessage), CountedOnce, "", 2,
        markedWith(900), "good", PacketFault::FromTheServer, Match::Start},
    {"CutMidBody", Json::array({{{"cut", "mid-body"}, {"status", 200}, {"body", R"({"packetuid":"5"})"}}}),
        std::string(TransportMessage), CountedOnce, "", 2, markedWith(900), "good", PacketFault::FromTheServer,
        Match::Start},
    // The server read only half the body: that receipt is no packet.
    {"CutMidUpload", Json::array({{{"cut", "mid-upload"}}}), std::string(TransportMessage), CountedOnce, "", 1,
        markedWith(900), "good", PacketFault::FromTheServer, Match::Start},
    {"EmptyBody", Json::array({accepted("")}), "Server Connection Issue.\r\nServer Response: ", CountedOnce, "", 2,
        markedWith(900)},
    {"TruncatedJson", Json::array({accepted(R"({"packetuid":8)")}),
        "Server Connection Issue.\r\nServer Response: {\"packetuid\":8", CountedOnce, "", 2, markedWith(900)},
    {"XmlReply", Json::array({accepted("<?xml version=\"1.0\"?><packet uid=\"8\"/>")}),
        "Server Connection Issue.\r\nServer Response: <?xml version=\"1.0\"?><packet uid=\"8\"/>", CountedOnce, "", 2,
        markedWith(900)},
    {"PacketUidZero", Json::array({accepted(R"({"packetuid":0})")}),
        "Invalid Packet Information.\r\nServer Response: {\"packetuid\":0}", CountedOnce, "", 2, markedWith(900)},
    {"PacketUidMissing", Json::array({accepted(R"({"status":"ok"})")}),
        "Invalid Packet Information.\r\nServer Response: {\"status\":\"ok\"}", CountedOnce, "", 2, markedWith(900)},
    {"PacketUidText", Json::array({accepted(R"({"packetuid":"abc"})")}),
        "Invalid Packet Information.\r\nServer Response: {\"packetuid\":\"abc\"}", CountedOnce, "", 2, markedWith(900)},
    {"PacketUidHuge", Json::array({accepted(R"({"packetuid":1e20})")}),
        "Invalid Packet Information.\r\nServer Response: {\"packetuid\":1e20}", CountedOnce, "", 2, markedWith(900)},
    // One past the largest 32-bit value.
    {"PacketUidTooLarge", Json::array({accepted(R"({"packetuid":2147483648})")}),
        "Invalid Packet Information.\r\nServer Response: {\"packetuid\":2147483648}", CountedOnce, "", 2,
        markedWith(900)},
    // Row 2 (the archive) is accepted with 900 in the same pass; the retry sends nothing.
    {"PacketUidAsText", Json::array({accepted(R"({"packetuid":"812"})")}), "", markedWith(812), "1\r\n2\r\n", 1,
        markedWith(812)},
    {"PacketUidMemberCase", Json::array({accepted(R"({"PacketUID":812})")}), "", markedWith(812), "1\r\n2\r\n", 1,
        markedWith(812)},
    {"ErrorWithMessageArray", Json::array({accepted(R"({"error":"TRUE","message":["Bad claim","second"]})")}),
        "Varentis Packet Error \r\nError : \r\nBad claim", CountedOnce, "", 2, markedWith(900)},
    // Refused for the assignment: marked -400, not processed, and the archive row goes next.
    {"NotTheAssignedEmployee",
        Json::array({reply(400, "BAD REQUEST",
            R"({"error":true,"message":"Current user is not the assigned employee for this assignment"})")}),
        "", {-400, true, false, true}, "2\r\n", 1, {-400, true, false, true}},
    // An error body echoing the request's headers: the Basic token never reaches the message.
    {"ErrorEchoingTheLogin", Json::array({{{"echo", true}, {"status", 500}, {"reason", "Echo"}}}),
        "Invalid Server Status Returned\r\nServer Status Code : 500\r\nServer Status : + Echo\r\n{", CountedOnce, "", 2,
        markedWith(900), "good", PacketFault::FromTheServer, Match::Start},
};

class PacketFaultTest : public uploadertest::QueueTest, public testcases::WithCase<PacketFaultCase>
{
};

CASE_TEST(PacketFaultTest, MessageRowJournalAndReceiptsAfterARetry)
{
    const PacketFaultCase &row = GetParam();
    Json replies = row.replies;
    replies.push_back(RetryAccepted);
    Json script = Json::object();
    script["/v2/jwd-api/packet"] = replies;
    ExchangeServer server(script, row.leaf);
    const uploader::ServiceAccess access = accessTo(server);
    if (row.fault == PacketFault::PortClosed)
        server.stop();

    const uploader::UploadOutcome outcome = uploader::UploadAllPackets(access, packetURL(server), m_memory);
    if (row.fault == PacketFault::HeldPastTheTimeOut)
        server.release();

    EXPECT_EQ(outcome.failed, !row.message.empty());
    if (row.match == Match::Start) {
        EXPECT_THAT(outcome.message, testing::StartsWith(row.message));
        EXPECT_GT(outcome.message.size(), row.message.size());
    } else
        EXPECT_EQ(outcome.message, row.message);
    // An echo of the request holds the Basic token: no message ever does.
    EXPECT_THAT(outcome.message, testing::Not(testing::HasSubstr("YWRqdXN0ZXI3OnMzY3JldA==")));
    EXPECT_EQ(queueRow(1), row.row1);
    EXPECT_EQ(uploadertest::fileBytes(uploader::UploadJournal()), row.journal);

    uploader::UploadAllPackets(access, packetURL(server), m_memory);

    EXPECT_EQ(receiptsOf(server, uploadertest::EstimateBlob), row.receiptsAfterRetry);
    EXPECT_EQ(queueRow(1), row.row1AfterRetry);
    // The rows of other users and the rows sent before are left alone.
    EXPECT_EQ(queueRow(3), Pending);
    EXPECT_EQ(queueRow(4), markedWith(700));
    EXPECT_EQ(receiptsOf(server, uploadertest::OtherUserBlob), 0);
    expectTablesDumpClean();
}

INSTANTIATE_CASES(Faults, PacketFaultTest, packetFaults,
    [](const testing::TestParamInfo<PacketFaultCase> &row) { return std::string(row.param.name); });

} // namespace
