#include "uploader/WebClient.h"

#include "Boxes.h"
#include "HttpStatus.h"
#include "LossyText.h"

#include <core/Misc_Funcs.h>
#include <files/Paths.h>
#include <text/Errors.h>

namespace uploader {

namespace {

db::Dataset openPendingMilestones()
{
    db::Dataset table;
    table.setDatabaseName(files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias)));
    table.setTableName("ClaimMilestones.DB");
    table.setFilter("Uploaded = FALSE");
    table.setFiltered(true);
    table.open();
    return table;
}

MilestoneRow currentRow(db::Dataset &table)
{
    MilestoneRow row;
    row.VTTaskID = table.fieldByName("VTTaskID").asInteger();
    row.CommentDate = table.fieldByName("CommentDate").asDateTime();
    row.Title = table.fieldByName("Title").asString();
    row.Comment = table.fieldByName("Comment").asBytes();
    row.Indicator = table.fieldByName("Indicator").asString();
    row.MileStoneType = table.fieldByName("MileStoneType").asString();
    return row;
}

class Pass
{
public:
    Pass(const ServiceAccess &access, UploadMemory &memory)
        : m_access(access)
        , m_memory(memory)
    {
    }

    // False when the pass ends here.
    bool sendRow(db::Dataset &table, std::string_view url);

    MilestonePass outcome() const { return m_outcome; }
    void fail() { m_outcome.failed = true; }
    void notify(const std::string &log, const std::string &balloon)
    {
        m_outcome.notices.push_back({ScrubSecrets(log, m_access.login), ScrubSecrets(balloon, m_access.login)});
    }

private:
    bool readRefusal(db::Dataset &table, const net::Reply &reply);

    const ServiceAccess &m_access;
    UploadMemory &m_memory;
    MilestonePass m_outcome;
};

bool Pass::sendRow(db::Dataset &table, std::string_view url)
{
    const MilestoneRow row = currentRow(table);
    // Posted earlier in this run, its mark lost: the service has it already.
    if (m_memory.isPostedMilestone(row)) {
        MarkMilestoneUploaded(table);
        return true;
    }
    const net::Reply reply = HttpPost(m_access, url, "application/json", CommentBody(row));
    if (!reply.finished()) {
        const std::string status = "Status Code : " + std::to_string(reply.status) + "\r\n"
            + "Status Message : " + lossyFromUtf8(reply.reason).text;
        notify("Post Milestone Error\r\n" + status, "Error Communicating to Varentis\r\n" + status);
        fail();
        return false;
    }
    if (reply.status != StatusOK)
        return readRefusal(table, reply);
    // Remembered before the mark: a mark that fails must not cost a second post.
    m_memory.rememberMilestone(row);
    MarkMilestoneUploaded(table);
    return true;
}

bool Pass::readRefusal(db::Dataset &table, const net::Reply &reply)
{
    fail();
    const std::optional<net::Json> answer = net::parseJson(reply.body);
    const net::Json *error = answer ? net::memberAnyCase(*answer, "error") : nullptr;
    if (!error || !net::readsAsTrue(*error))
        return false;
    const std::string code = memberText(*answer, "code");
    const std::string message = memberText(*answer, "message");
    const std::string result = "Result Code : " + code + "\r\n" + "Result Message : " + message;
    notify("Error sending milestones\r\n" + result, "Error sending milestones/comments\r\n" + result);
    showConfirmationNotice(ScrubSecrets(
        "Error sending milestones\r\nPOST Result Code : " + code + "\r\n" + "POST Result Message : " + message,
        m_access.login));
    if (reply.status == StatusBadRequest) {
        notify("Milestone Upload astatuscode = 400", {});
        // The service will refuse this row every time: it is never posted again.
        MarkMilestoneUploaded(table);
    }
    return false;
}

} // namespace

void MarkMilestoneUploaded(db::Dataset &milestones)
{
    milestones.edit();
    milestones.fieldByName("Uploaded").setAsBoolean(true);
    milestones.fieldByName("DateUploaded").setAsDateTime(text::Now());
    milestones.post();
}

MilestonePass UploadMilestones(const ServiceAccess &access, std::string_view url, UploadMemory &memory)
{
    Pass pass(access, memory);
    db::Dataset table = openPendingMilestones();
    table.first();
    while (!table.eof()) {
        try {
            if (!pass.sendRow(table, url))
                break;
        } catch (const platform::Error &error) {
            // A mark that failed used to be passed over, and the row was posted again at once.
            if (table.isEditing())
                table.cancel();
            const std::string text = "Post Milestone Error\r\n" + std::string(error.what());
            pass.notify(text, text);
            pass.fail();
            break;
        }
        // The marked row has left the filter.
        table.first();
    }
    table.close();
    return pass.outcome();
}

} // namespace uploader
