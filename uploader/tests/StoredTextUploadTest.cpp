// A memo the user shortened keeps the rest of its older text after a NUL. What the service
// receives is the text the user reads, up to the NUL, as the printouts print it; the stored bytes
// stay as they were. Each row: the memo as stored, and what goes out.
#include "QueueFixture.h"
#include "ServerReplies.h"

#include <testcases/TestCases.h>

#include <gmock/gmock.h>

#include <string>

namespace {

using net::Json;
using net::testing::ExchangeServer;
using uploadertest::accepted;

struct StoredTextCase
{
    const char *name;
    std::string stored;
    std::string comment; // UTF-8, as the milestone's "comment"
    std::string longDescription; // UTF-8, as the packet's "long-desc": each line ended by a line break
};

void PrintTo(const StoredTextCase &row, std::ostream *out)
{
    *out << row.name;
}

std::string withNul(const std::string &text, const std::string &older)
{
    return text + '\0' + older;
}

const StoredTextCase storedTexts[] = {
    {"OlderTextAfterTheNul", withNul("Roof inspected", "d on Monday; the insured was not at home"), "Roof inspected",
        "Roof inspected\r\n"},
    // The line breaks before the NUL are the user's; the lines after it are not.
    {"OlderLinesAfterTheNul", withNul("Caf\xE9 closed\r\nReopens May", "\r\nOld line two\r\nOld line three"),
        "Caf\xC3\xA9 closed\r\nReopens May", "Caf\xC3\xA9 closed\r\nReopens May\r\n"},
    {"OnlyANul", withNul("", "older comment"), "", ""},
    {"NoNul", "Spoke with the insured", "Spoke with the insured", "Spoke with the insured\r\n"},
};

class StoredTextUploadTest : public uploadertest::QueueTest, public testcases::WithCase<StoredTextCase>
{
protected:
    // Stores `bytes` as they are into the memo of the table's row at `position` (from 1).
    void storeMemo(std::string_view table, int position, std::string_view field, const std::string &bytes) const
    {
        db::Dataset rows = openTable(table);
        rows.first();
        rows.moveBy(position - 1);
        rows.edit();
        rows.fieldByName(field).setBytes(bytes);
        rows.post();
    }
    std::string storedMemo(std::string_view table, int position, std::string_view field) const
    {
        db::Dataset rows = openTable(table);
        rows.first();
        rows.moveBy(position - 1);
        return rows.fieldByName(field).asBytes();
    }
};

CASE_TEST(StoredTextUploadTest, MilestoneCommentGoesUpToItsNul)
{
    const StoredTextCase &row = GetParam();
    storeMemo("ClaimMilestones.DB", 1, "Comment", row.stored);
    Json script = Json::object();
    script["/v2/jwd-api/comments"] = Json::array({accepted("{}")});
    ExchangeServer server(script);
    const uploader::ServiceAccess access = accessTo(server);

    EXPECT_FALSE(uploader::UploadMilestones(access, access.serviceURL + "/comments", m_memory).failed);

    const std::vector<Json> receipts = server.receipts();
    ASSERT_EQ(receipts.size(), 2u);
    const Json body = Json::parse(receipts[0]["text"].get<std::string>());
    EXPECT_EQ(body["comment"], row.comment);
    EXPECT_EQ(body["comment-title"], "Document Uploaded");
    EXPECT_EQ(storedMemo("ClaimMilestones.DB", 1, "Comment"), row.stored);
}

CASE_TEST(StoredTextUploadTest, LongDescriptionGoesUpToItsNul)
{
    const StoredTextCase &row = GetParam();
    storeMemo("VTPrintQueue.DB", 1, "LongDescription", row.stored);
    setQueueField(2, "Uploaded", true);
    Json script = Json::object();
    script["/v2/jwd-api/packet"] = Json::array({accepted(R"({"packetuid":5})")});
    ExchangeServer server(script);

    EXPECT_FALSE(uploader::UploadAllPackets(accessTo(server), packetURL(server), m_memory).failed);

    const std::vector<Json> receipts = server.receipts();
    ASSERT_EQ(receipts.size(), 1u);
    const Json description = Json::parse(receipts[0]["parts"][0]["text"].get<std::string>());
    EXPECT_EQ(description["long-desc"], row.longDescription);
    EXPECT_EQ(storedMemo("VTPrintQueue.DB", 1, "LongDescription"), row.stored);
}

INSTANTIATE_CASES(Memos, StoredTextUploadTest, storedTexts,
    [](const testing::TestParamInfo<StoredTextCase> &row) { return std::string(row.param.name); });

} // namespace
