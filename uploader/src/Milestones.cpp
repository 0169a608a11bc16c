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
    // What follows a NUL is left of an older, longer comment: the service gets what the user wrote.
    row.Comment = table.fieldByName("Comment").asText();
    row.Indicator = table.fieldByName("Indicator").asString();
    row.MileStoneType = table.fieldByName("MileStoneType").asString();
    return row;
}

// Whether the row still waits in the table as it is on disk now.
bool isPending(const MilestoneRow &row)
{
    db::Dataset pending = openPendingMilestones();
    for (pending.first(); !pending.eof(); pending.next())
        if (currentRow(pending) == row)
            return true;
    return false;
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
    bool holdRow(db::Dataset &table, const MilestoneRow &row);
    // A time-out, or a transport that failed before any reply.
    void notifyUnanswered(const net::Reply &reply, std::string_view url);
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
    // Held from before the post until its mark, as a packet is: another uploader whose filter is the
    // same meets the lock instead of posting the row a second time.
    if (!holdRow(table, row))
        return true;
    const net::Reply reply = HttpPost(m_access, url, "application/json", CommentBody(row));
    if (!reply.finished() || reply.status == net::TransportFailure) {
        table.cancel();
        notifyUnanswered(reply, url);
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

void Pass::notifyUnanswered(const net::Reply &reply, std::string_view url)
{
    if (!reply.finished()) {
        const std::string status = "Status Code : " + std::to_string(reply.status) + "\r\n"
            + "Status Message : " + lossyFromUtf8(reply.reason).text;
        notify("Post Milestone Error\r\n" + status, "Error Communicating to Varentis\r\n" + status);
        return;
    }
    // No reply came (refused, TLS, cut): the transport's own words say why, with the address.
    const std::string text =
        "Post Milestone Error\r\n" + lossyFromUtf8(reply.reason).text + "\r\n" + AddressWithoutLogin(url);
    notify(text, text);
}

// Locks the row and reads it again: false, and nothing held, when another uploader has marked it
// since this pass read it. Raises platform::LockError while another uploader holds it.
bool Pass::holdRow(db::Dataset &table, const MilestoneRow &row)
{
    try {
        table.edit();
    } catch (const platform::LockError &) {
        throw;
    } catch (const platform::DatabaseError &) {
        // The last pending row, marked meanwhile, leaves nothing to edit.
        if (isPending(row))
            throw;
        return false;
    }
    // The edit reads the table before it locks the row: only a read made under the lock sees a mark
    // posted in between. Rows have no key, so the cursor may also have moved to another row.
    if (currentRow(table) == row && isPending(row))
        return true;
    table.cancel();
    return false;
}

bool Pass::readRefusal(db::Dataset &table, const net::Reply &reply)
{
    fail();
    const std::optional<net::Json> answer = net::parseJson(reply.body);
    const net::Json *error = answer ? net::memberAnyCase(*answer, "error") : nullptr;
    if (!error || !net::readsAsTrue(*error)) {
        table.cancel();
        return false;
    }
    const std::string code = memberText(*answer, "code");
    const std::string message = memberText(*answer, "message");
    const std::string result = "Result Code : " + code + "\r\n" + "Result Message : " + message;
    notify("Error sending milestones\r\n" + result, "Error sending milestones/comments\r\n" + result);
    // Shown once the row is let go: the box waits for the user, another uploader need not.
    const auto showBox = [&] {
        showConfirmationNotice(ScrubSecrets(
            "Error sending milestones\r\nPOST Result Code : " + code + "\r\n" + "POST Result Message : " + message,
            m_access.login));
    };
    if (reply.status != StatusBadRequest) {
        table.cancel();
        showBox();
        return false;
    }
    notify("Milestone Upload astatuscode = 400", {});
    try {
        // The service will refuse this row every time: it is never posted again.
        MarkMilestoneUploaded(table);
    } catch (const platform::Error &) {
        showBox();
        throw;
    }
    showBox();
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
            // A mark that failed used to be passed over, and the row was posted again at once. A row
            // this pass holds is let go.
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
