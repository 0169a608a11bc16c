// The milestone pass against the local exchange server on the fixture's ClaimMilestones.DB: one
// table of faults, each checked on the first pass and again after a retry pass the server accepts.
#include "QueueFixture.h"
#include "ServerReplies.h"

#include <testcases/TestCases.h>

#include "uploader/WebClient.h"

#include <gmock/gmock.h>

namespace {

using net::Json;
using net::testing::ExchangeServer;
using uploader::Notice;
using uploadertest::reply;

enum class MilestoneFault {
    FromTheServer,
    PortClosed,
    HeldPastTheTimeOut,
    RowHeldByAnotherProcess,
};

struct MilestoneFaultCase
{
    const char *name;
    Json firstReply;
    bool failed;
    std::vector<Notice> notices;
    bool row1Uploaded; // after the first pass
    std::vector<dialogs::Message> boxes;
    int receiptsAfterRetry; // of the whole conversation: two rows, each posted once unless a fault repeats one
    const char *leaf = "good";
    MilestoneFault fault = MilestoneFault::FromTheServer;
    // No reply came: one notice, in the log and the balloon, with the transport's own text (curl's,
    // which differs between versions) and the address in place of `notices`.
    bool unanswered = false;
};

void PrintTo(const MilestoneFaultCase &row, std::ostream *out)
{
    *out << row.name;
}

const std::vector<Notice> Silent;

Notice errorNotices(const std::string &code, const std::string &message)
{
    const std::string result = "Result Code : " + code + "\r\nResult Message : " + message;
    return {"Error sending milestones\r\n" + result, "Error sending milestones/comments\r\n" + result};
}

dialogs::Message errorBox(const std::string &code, const std::string &message)
{
    return {dialogs::Style::Confirmation, "Confirm",
        "Error sending milestones\r\nPOST Result Code : " + code + "\r\nPOST Result Message : " + message,
        dialogs::Buttons::Ok, dialogs::Button::Ok};
}

const std::string TimedOut = "Status Code : 0\r\nStatus Message : Timed out";

const MilestoneFaultCase milestoneFaults[] = {
    {"Accepted", reply(200, "OK", "{}"), false, Silent, true, {}, 2},
    // The reply to a comment is not read.
    {"EmptyOk", reply(200, "OK", ""), false, Silent, true, {}, 2},
    {"HtmlOk", reply(200, "OK", "<html>fine</html>"), false, Silent, true, {}, 2},
    {"UnknownCa", reply(200, "OK", "{}"), true, {}, false, {}, 0, "unknownca", MilestoneFault::FromTheServer, true},
    {"LeafForAnotherName", reply(200, "OK", "{}"), true, {}, false, {}, 0, "othername", MilestoneFault::FromTheServer,
        true},
    {"PortClosed", reply(200, "OK", "{}"), true, {}, false, {}, 0, "good", MilestoneFault::PortClosed, true},
    {"HeldPastTheTimeOut", {{"hold", true}, {"status", 200}, {"body", "{}"}}, true,
        {{"Post Milestone Error\r\n" + TimedOut, "Error Communicating to Varentis\r\n" + TimedOut}}, false, {}, 3,
        "good", MilestoneFault::HeldPastTheTimeOut},
    {"Status500", reply(500, "Internal Server Error", "<html>500</html>"), true, Silent, false, {}, 3},
    {"Status401", reply(401, "Unauthorized", "Unauthorized"), true, Silent, false, {}, 3},
    {"CutBeforeReply", {{"cut", "before"}}, true, {}, false, {}, 3, "good", MilestoneFault::FromTheServer, true},
    {"CutMidBody", {{"cut", "mid-body"}, {"status", 200}, {"body", "{\"ok\":true}"}}, true, {}, false, {}, 3, "good",
        MilestoneFault::FromTheServer, true},
    // Not 400: the row stays pending and is posted again.
    {"ErrorObject409", reply(409, "Conflict", R"({"error":"TRUE","code":"E9","message":"Busy"})"), true,
        {errorNotices("E9", "Busy")}, false, {errorBox("E9", "Busy")}, 3},
    // 400: the row is marked so that it is never posted again, and the pass still fails.
    {"ErrorObject400", reply(400, "Bad Request", R"({"error":true,"code":"E4","message":"No such task"})"), true,
        {errorNotices("E4", "No such task"), {"Milestone Upload astatuscode = 400", ""}}, true,
        {errorBox("E4", "No such task")}, 2},
    // An error body may echo the login: it never reaches the log, the balloon or the box.
    {"ErrorEchoingTheLogin",
        reply(409, "Conflict", R"({"error":true,"code":"E1","message":"Basic YWRqdXN0ZXI3OnMzY3JldA== s3cret"})"), true,
        {errorNotices("E1", "Basic ***** *****")}, false, {errorBox("E1", "Basic ***** *****")}, 3},
    // Another program holds the first row: the pass ends before posting it, the retry posts both.
    {"RowHeldByAnotherProcess", reply(200, "OK", "{}"), true, {}, false, {}, 2, "good",
        MilestoneFault::RowHeldByAnotherProcess},
};

class MilestoneFaultTest : public uploadertest::QueueTest, public testcases::WithCase<MilestoneFaultCase>
{
protected:
    bool row1Uploaded() const
    {
        db::Dataset table = openTable("ClaimMilestones.DB");
        table.first();
        return table.fieldByName("Uploaded").asBoolean();
    }
    std::vector<bool> allUploaded() const
    {
        db::Dataset table = openTable("ClaimMilestones.DB");
        std::vector<bool> uploaded;
        for (table.first(); !table.eof(); table.next())
            uploaded.push_back(table.fieldByName("Uploaded").asBoolean());
        return uploaded;
    }
};

CASE_TEST(MilestoneFaultTest, NoticesMarksAndReceiptsAfterARetry)
{
    const MilestoneFaultCase &row = GetParam();
    Json script = Json::object();
    script["/v2/jwd-api/comments"] = Json::array({row.firstReply, reply(200, "OK", "{}")});
    ExchangeServer server(script, row.leaf);
    const uploader::ServiceAccess access = accessTo(server);
    const std::string url = access.serviceURL + "/comments";
    if (row.fault == MilestoneFault::PortClosed)
        server.stop();
    std::optional<db::Dataset> holder;
    if (row.fault == MilestoneFault::RowHeldByAnotherProcess) {
        holder = openTable("ClaimMilestones.DB");
        holder->first();
        holder->edit();
    }

    const uploader::MilestonePass pass = uploader::UploadMilestones(access, url, m_memory);
    if (row.fault == MilestoneFault::HeldPastTheTimeOut)
        server.release();

    EXPECT_EQ(pass.failed, row.failed);
    if (row.fault == MilestoneFault::RowHeldByAnotherProcess) {
        ASSERT_EQ(pass.notices.size(), 1u);
        EXPECT_THAT(pass.notices[0].log, testing::StartsWith("Post Milestone Error\r\n"));
        EXPECT_EQ(pass.notices[0].balloon, pass.notices[0].log);
        holder->cancel();
        holder->close();
    } else if (row.unanswered) {
        ASSERT_EQ(pass.notices.size(), 1u);
        const std::string heading = "Post Milestone Error\r\n";
        const std::string address = "\r\n" + url;
        EXPECT_THAT(pass.notices[0].log, testing::StartsWith(heading));
        EXPECT_THAT(pass.notices[0].log, testing::EndsWith(address));
        EXPECT_GT(pass.notices[0].log.size(), heading.size() + address.size());
        EXPECT_EQ(pass.notices[0].balloon, pass.notices[0].log);
    } else
        EXPECT_EQ(pass.notices, row.notices);
    EXPECT_EQ(row1Uploaded(), row.row1Uploaded);
    EXPECT_EQ(m_boxes.messages(), row.boxes);

    const uploader::MilestonePass retry = uploader::UploadMilestones(access, url, m_memory);

    if (row.leaf == std::string_view("good") && row.fault != MilestoneFault::PortClosed) {
        EXPECT_FALSE(retry.failed);
        EXPECT_EQ(allUploaded(), (std::vector<bool>{true, true, true}));
    } else
        EXPECT_EQ(allUploaded(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(static_cast<int>(server.receipts().size()), row.receiptsAfterRetry);
    expectTablesDumpClean();
}

INSTANTIATE_CASES(Faults, MilestoneFaultTest, milestoneFaults,
    [](const testing::TestParamInfo<MilestoneFaultCase> &row) { return std::string(row.param.name); });

} // namespace
