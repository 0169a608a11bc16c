#include "uploader/UploadToVT.h"

#include "uploader/ReportData.h"
#include "uploader/Settings.h"

#include "Boxes.h"
#include "HttpStatus.h"
#include "LossyText.h"

#include <core/Misc_Funcs.h>
#include <files/IniFile.h>
#include <files/Paths.h>
#include <text/Errors.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <functional>
#include <optional>
#include <variant>

namespace uploader {

namespace {

// A row counted down this far is left to the manual upload.
constexpr std::int32_t AttemptsExhausted = -10;
constexpr std::int32_t RefusedForAssignment = -400;
constexpr std::int32_t MarkedByReplay = -1;
constexpr std::string_view AssignedEmployeeText = "Current user is not the assigned employee for this assignment";
constexpr std::string_view ExhaustedMessage =
    "Automatic Upload process has failed.\r\nPlease use the manual document upload process.";

std::filesystem::path claimsFolder()
{
    return files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias));
}

db::Dataset openTable(std::string_view fileName, std::string_view filter)
{
    db::Dataset table;
    table.setDatabaseName(claimsFolder());
    table.setTableName(fileName);
    if (!filter.empty()) {
        table.setFilter(filter);
        table.setFiltered(true);
    }
    table.open();
    return table;
}

bool hasTrackingFields(db::Dataset &queue)
{
    for (const std::string_view name : {"VTProcessed", "VTPacketUID", "Uploaded", "UploadedDate"})
        if (!queue.findField(name))
            return false;
    return true;
}

// A memo read as lines: CR LF, LF or CR end a line; a last line needs no ending.
std::vector<std::string> memoLines(std::string_view memo)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t index = 0; index < memo.size(); ++index) {
        if (memo[index] != '\r' && memo[index] != '\n')
            continue;
        lines.emplace_back(memo.substr(start, index - start));
        if (memo[index] == '\r' && index + 1 < memo.size() && memo[index + 1] == '\n')
            ++index;
        start = index + 1;
    }
    if (start < memo.size())
        lines.emplace_back(memo.substr(start));
    return lines;
}

std::int32_t packetCounter(db::Dataset &queue)
{
    return queue.fieldByName("VTPacketUID").asInteger();
}

std::string fieldText(db::Dataset &table, std::string_view name)
{
    return table.fieldByName(name).asString();
}

// "DocType/SubDocType" of the attachment type when HDocTypes.ini lists it (exact letter case).
std::optional<std::string> documentTypeText(std::string_view attachmentType)
{
    db::Dataset &types = DocTypeTable();
    for (types.first(); !types.eof(); types.next())
        if (fieldText(types, "HalvornType") == attachmentType)
            return fieldText(types, "DocType") + "/" + fieldText(types, "SubDocType");
    return std::nullopt;
}

std::function<void(AcceptanceStep)> &acceptanceStepHook()
{
    static std::function<void(AcceptanceStep)> hook;
    return hook;
}

void reached(AcceptanceStep step)
{
    if (acceptanceStepHook())
        acceptanceStepHook()(step);
}

std::int64_t stampOf(text::TDateTime value)
{
    return static_cast<std::int64_t>(text::toParadoxTimestamp(value));
}

// The "Document Uploaded" milestone of an accepted document, for the milestone pass to post.
void appendDocumentMilestone(db::Dataset &queue, text::TDateTime commentDate)
{
    const std::string type = fieldText(queue, "AttachmentType");
    const std::string comment = documentTypeText(type).value_or(type) + " has been uploaded to Brisklet";
    db::Dataset milestones = openTable("ClaimMilestones.DB", {});
    milestones.append();
    milestones.fieldByName("VTTaskID").setAsInteger(queue.fieldByName("TaskID").asInteger());
    milestones.fieldByName("MileStoneType").setAsString("M");
    milestones.fieldByName("CommentDate").setAsDateTime(commentDate);
    milestones.fieldByName("Title").setAsString("Document Uploaded");
    milestones.fieldByName("Comment").setBytes(comment);
    milestones.fieldByName("Indicator").setAsString("P");
    milestones.fieldByName("Uploaded").setAsBoolean(false);
    milestones.post();
    milestones.close();
}

// Whether ClaimMilestones.DB holds the "Document Uploaded" milestone of the task made at that stamp.
bool hasDocumentMilestone(std::int32_t taskID, std::int64_t commentStamp)
{
    db::Dataset milestones = openTable("ClaimMilestones.DB", {});
    for (milestones.first(); !milestones.eof(); milestones.next()) {
        if (milestones.fieldByName("VTTaskID").asInteger() == taskID
            && fieldText(milestones, "Title") == "Document Uploaded"
            && stampOf(milestones.fieldByName("CommentDate").asDateTime()) == commentStamp)
            return true;
    }
    return false;
}

// Whether an acceptance or a replay cut short after its milestone made the document's one.
bool documentMilestoneMade(db::Dataset &queue)
{
    const std::int32_t attachmentID = queue.fieldByName("AttachmentID").asInteger();
    const std::int32_t taskID = queue.fieldByName("TaskID").asInteger();
    for (const MilestoneMade &made : ReadMilestoneJournal(MilestoneJournal()))
        if (made.attachmentID == attachmentID && hasDocumentMilestone(taskID, made.commentStamp))
            return true;
    return false;
}

// The document's one "Document Uploaded" milestone. Its stamp goes to the milestone journal first:
// a kill between the milestone and the row's mark then leaves what tells the next replay that it
// is made. A journal that cannot be written does not hold the milestone back; its error is given
// back for the pass to report.
std::optional<std::string> makeDocumentMilestoneOnce(db::Dataset &queue)
{
    if (documentMilestoneMade(queue))
        return std::nullopt;
    const text::TDateTime now = text::Now();
    std::optional<std::string> journalError;
    try {
        AppendMilestoneJournal(MilestoneJournal(), {queue.fieldByName("AttachmentID").asInteger(), stampOf(now)});
    } catch (const platform::FileError &error) {
        journalError = error.what();
    }
    reached(AcceptanceStep::MilestoneJournalled);
    appendDocumentMilestone(queue, now);
    reached(AcceptanceStep::MilestoneMade);
    return journalError;
}

// What follows the journal line of an accepted packet: the claim's stamp, the document's milestone
// (none for an archive), the row's mark. Each step may be done again: the replay of the journal
// finishes here what a kill cut short. The first error to report, if any.
std::optional<std::string> finishAcceptance(db::Dataset &queue, std::int32_t packetUID)
{
    StampClaimDocUploaded(queue);
    reached(AcceptanceStep::Stamped);
    std::optional<std::string> milestoneError;
    if (fieldText(queue, "AttachmentType") != "RQX")
        milestoneError = makeDocumentMilestoneOnce(queue);
    if (std::optional<std::string> markError = MarkQueueRow(queue, packetUID, true))
        return markError;
    return milestoneError;
}

void fail(UploadOutcome &outcome, std::string message)
{
    outcome.failed = true;
    outcome.message = std::move(message);
}

std::string statusLines(const net::Reply &reply, std::string_view codeLabel, std::string_view reasonLabel)
{
    return std::string(codeLabel) + std::to_string(reply.status) + "\r\n" + std::string(reasonLabel)
        + lossyFromUtf8(reply.reason).text + "\r\n" + lossyFromUtf8(reply.body).text;
}

bool isRefusedForAssignment(const net::Reply &reply)
{
    return reply.status == StatusBadRequest && text::UpperCase(reply.reason) == "BAD REQUEST"
        && reply.body.find(AssignedEmployeeText) != std::string::npos;
}

class PacketPass
{
public:
    PacketPass(const ServiceAccess &access, std::string_view url, UploadMemory &memory)
        : m_access(access)
        , m_url(url)
        , m_memory(memory)
    {
    }

    UploadOutcome run();

private:
    enum class Step {
        Next, // the row is done: walk the refreshed queue from its first row
        Leave, // another uploader has the row: go on with the row after it
        Stop, // the pass ends
    };

    // The row's counter as this attempt leaves it, and whether the attempt counted.
    struct Attempt
    {
        std::int32_t counter = 0;
        bool counted = false;
    };

    void walk(db::Dataset &queue);
    Step sendRow(db::Dataset &queue);
    // The attempt, or the step to take instead.
    using CountDown = std::variant<Attempt, Step>;
    CountDown countAttempt(db::Dataset &queue);
    Step editFailed(db::Dataset &queue, const platform::DatabaseError &error);
    std::optional<net::Reply> post(
        db::Dataset &queue, const net::OrderedJson &description, std::string_view packetType);
    void handleReply(db::Dataset &queue, const net::Reply &reply, const Attempt &attempt);
    void HandlePacketReply(db::Dataset &queue, std::string_view body, const Attempt &attempt);
    void acceptPacket(db::Dataset &queue, std::int32_t packetUID);
    void putAttemptBack(db::Dataset &queue, const Attempt &attempt);
    // False, the pass failed, when the mark could not be posted.
    bool markRow(db::Dataset &queue, std::int32_t packetUID, bool processed);

    const ServiceAccess &m_access;
    const std::string m_url;
    UploadMemory &m_memory;
    UploadOutcome m_outcome;
};

UploadOutcome PacketPass::run()
{
    db::Dataset queue = openTable("VTPrintQueue.DB", PendingUploadsFilter());
    if (!hasTrackingFields(queue))
        fail(m_outcome, "Database Table Error - Invalid Fields");
    else {
        m_outcome = ReplayUploadJournal(queue);
        if (!m_outcome.failed)
            walk(queue);
    }
    queue.close();
    m_outcome.message = ScrubSecrets(m_outcome.message, m_access.login);
    return m_outcome;
}

void PacketPass::walk(db::Dataset &queue)
{
    queue.first();
    while (!queue.eof()) {
        const Step step = sendRow(queue);
        if (step == Step::Stop)
            return;
        if (step == Step::Leave) {
            queue.next();
            continue;
        }
        // The marked row has left the filter.
        queue.refresh();
        queue.first();
    }
}

PacketPass::Step PacketPass::sendRow(db::Dataset &queue)
{
    if (packetCounter(queue) == AttemptsExhausted) {
        showPlainMessage(std::string(ExhaustedMessage));
        return Step::Stop;
    }
    // Taken by the service earlier in this run, its mark lost: marked, never sent twice.
    if (const auto accepted = m_memory.acceptedPacket(queue.fieldByName("AttachmentID").asInteger())) {
        return markRow(queue, *accepted, true) ? Step::Next : Step::Stop;
    }
    const CountDown countDown = countAttempt(queue);
    if (const Step *instead = std::get_if<Step>(&countDown))
        return *instead;
    const Attempt attempt = std::get<Attempt>(countDown);

    const std::string attachmentType = fieldText(queue, "AttachmentType");
    const std::string packetType = PacketType(queue.fieldByName("CompanyID").asInteger(), attachmentType);
    net::OrderedJson description = PacketDescription(queue.fieldByName("TaskID").asInteger(), packetType,
        fieldText(queue, "ShortDescription"), memoLines(queue.fieldByName("LongDescription").asText()));
    BuildReportData(attachmentType, files::IniText::parse(queue.fieldByName("INIData").asBytes()), description);
    if (const std::optional<net::Reply> reply = post(queue, description, packetType))
        handleReply(queue, *reply, attempt);
    if (m_outcome.failed) {
        if (queue.isEditing())
            queue.cancel();
        return Step::Stop;
    }
    return Step::Next;
}

// Counts the attempt, then holds the row until it is marked. Two uploaders whose filters overlap
// (two workstations at level 10) could otherwise both send it. Within the upload interval of the
// row's last counted attempt it is sent again without counting: a short outage met by one queued
// command after another must not use up its ten attempts in seconds.
PacketPass::CountDown PacketPass::countAttempt(db::Dataset &queue)
{
    const std::int32_t attachmentID = queue.fieldByName("AttachmentID").asInteger();
    Attempt attempt{packetCounter(queue), false};
    if (m_memory.countsAttempt(attachmentID)) {
        try {
            queue.edit();
        } catch (const platform::RecordChangedError &) {
            // Gone from the pending rows since it was read: another uploader marked it.
            return Step::Leave;
        } catch (const platform::DatabaseError &error) {
            // Held by another uploader, or the table cannot be edited (a file of it replaced): the
            // row waits still, and the pass is tried again as a failed one.
            return editFailed(queue, error);
        }
        // Read again under the lock: a row another uploader marked meanwhile is not sent again.
        if (queue.fieldByName("Uploaded").asBoolean()) {
            queue.cancel();
            return Step::Leave;
        }
        try {
            attempt = {packetCounter(queue) - 1, true};
            queue.fieldByName("VTPacketUID").setAsInteger(attempt.counter);
            queue.post();
        } catch (const platform::DatabaseError &error) {
            return editFailed(queue, error);
        }
        m_memory.noteCountedAttempt(attachmentID);
    }
    try {
        queue.edit();
    } catch (const platform::RecordChangedError &) {
        return Step::Leave;
    } catch (const platform::DatabaseError &error) {
        return editFailed(queue, error);
    }
    if (queue.fieldByName("Uploaded").asBoolean() || packetCounter(queue) != attempt.counter) {
        queue.cancel();
        return Step::Leave;
    }
    return attempt;
}

// The error's text goes along: a row held by another user, a file of the table replaced, a change
// that waits for a program that may write the table's files each ask the user for something else.
PacketPass::Step PacketPass::editFailed(db::Dataset &queue, const platform::DatabaseError &error)
{
    if (queue.isEditing())
        queue.cancel();
    fail(m_outcome, "Database Table Edit Failed\r\n" + std::string(error.what()));
    return Step::Stop;
}

// The two files live until the reply is in, then go.
std::optional<net::Reply> PacketPass::post(
    db::Dataset &queue, const net::OrderedJson &description, std::string_view packetType)
{
    try {
        const PacketFiles files(PrivateDirectory(), packetType, description, fieldText(queue, "AttachmentName"),
            queue.fieldByName("AttachmentData").asBytes());
        return HttpPostParts(m_access, m_url, files.parts());
    } catch (const platform::Error &error) {
        fail(m_outcome, "Error during upload\r\n" + std::string(error.what()));
        return std::nullopt;
    }
}

void PacketPass::handleReply(db::Dataset &queue, const net::Reply &reply, const Attempt &attempt)
{
    if (!reply.finished())
        fail(m_outcome,
            "Error HTTP Post File Upload\r\n" + statusLines(reply, "Server Status Code : + ", "Server Status : + "));
    else if (reply.status == StatusOK)
        HandlePacketReply(queue, reply.body, attempt);
    else if (reply.status == StatusUnauthorized) {
        putAttemptBack(queue, attempt);
        if (!m_outcome.failed)
            fail(m_outcome, std::string(InvalidLoginMessage));
    } else if (isRefusedForAssignment(reply))
        markRow(queue, RefusedForAssignment, false);
    else
        fail(m_outcome,
            "Invalid Server Status Returned\r\n" + statusLines(reply, "Server Status Code : ", "Server Status : + "));
}

void PacketPass::HandlePacketReply(db::Dataset &queue, std::string_view body, const Attempt &attempt)
{
    using Verdict = PacketReplyReading::Verdict;
    const PacketReplyReading reading = ReadPacketReply(body);
    switch (reading.verdict) {
    case Verdict::Accepted:
        acceptPacket(queue, reading.packetUID);
        return;
    case Verdict::Unauthorized:
        // A login the service refuses says nothing about the row: counting it would leave the row
        // at -10 once the password is put right.
        putAttemptBack(queue, attempt);
        if (!m_outcome.failed)
            fail(m_outcome, reading.message);
        return;
    case Verdict::Refused:
        fail(m_outcome, reading.message);
        return;
    }
}

void PacketPass::acceptPacket(db::Dataset &queue, std::int32_t packetUID)
{
    const std::int32_t attachmentID = queue.fieldByName("AttachmentID").asInteger();
    m_memory.rememberPacket(attachmentID, packetUID);
    std::optional<std::string> journalError;
    try {
        AppendUploadJournal(UploadJournal(), attachmentID);
    } catch (const platform::FileError &error) {
        // The row is still marked: unmarked, the next pass would send it again.
        journalError = error.what();
    }
    reached(AcceptanceStep::Journalled);
    std::optional<std::string> error = finishAcceptance(queue, packetUID);
    if (!error)
        error = journalError;
    if (error)
        fail(m_outcome, std::move(*error));
}

bool PacketPass::markRow(db::Dataset &queue, std::int32_t packetUID, bool processed)
{
    if (std::optional<std::string> error = MarkQueueRow(queue, packetUID, processed)) {
        fail(m_outcome, std::move(*error));
        return false;
    }
    return true;
}

void PacketPass::putAttemptBack(db::Dataset &queue, const Attempt &attempt)
{
    if (!attempt.counted)
        return;
    m_memory.forgetCountedAttempt(queue.fieldByName("AttachmentID").asInteger());
    try {
        if (!queue.isEditing())
            queue.edit();
        queue.fieldByName("VTPacketUID").setAsInteger(attempt.counter + 1);
        queue.post();
    } catch (const platform::Error &error) {
        if (queue.isEditing())
            queue.cancel();
        fail(m_outcome, "Error writing to database tables\r\n" + std::string(error.what()));
    }
}

} // namespace

db::Dataset &DocTypeTable()
{
    static db::Dataset table = [] {
        db::MemoryTableDefinition definition;
        definition.fields = {{"HalvornType", paradox::FieldType::Alpha, 24}, {"DocType", paradox::FieldType::Alpha, 48},
            {"SubDocType", paradox::FieldType::Alpha, 48}};
        return db::Dataset::inMemory(definition);
    }();
    return table;
}

void LoadDocTypes()
{
    db::Dataset &table = DocTypeTable();
    for (table.first(); !table.isEmpty();)
        table.deleteRecord();
    const files::IniFile ini(files::resolvePath(claimsFolder(), "HDocTypes.ini"));
    for (const std::string &section : ini.ReadSections()) {
        for (const std::string &line : ini.ReadSectionValues(section)) {
            const std::size_t equals = line.find('=');
            try {
                table.append();
                table.fieldByName("HalvornType").setAsString(line.substr(0, equals));
                table.fieldByName("DocType").setAsString(section);
                table.fieldByName("SubDocType")
                    .setAsString(equals == std::string::npos ? std::string() : line.substr(equals + 1));
                table.post();
            } catch (const platform::Error &error) {
                table.cancel();
                showConfirmationNotice(error.what());
            }
        }
    }
    table.first();
}

std::string PendingUploadsFilter()
{
    constexpr std::int32_t HighestOwnRowsLevel = 9;
    if (MachineAccessLevel > HighestOwnRowsLevel)
        return "Uploaded = FALSE";
    return "(UserID = " + std::to_string(MachineUID) + ") and (Uploaded = FALSE)";
}

bool HasPendingUploads()
{
    db::Dataset queue = openTable("VTPrintQueue.DB", PendingUploadsFilter());
    const bool pending = queue.recordCount() > 0;
    queue.close();
    return pending;
}

std::filesystem::path UploadJournal()
{
    return UploadJournalFile(claimsFolder(), MachineUID);
}

std::filesystem::path MilestoneJournal()
{
    return MilestoneJournalFile(claimsFolder(), MachineUID);
}

void setAcceptanceStepHook(std::function<void(AcceptanceStep)> hook)
{
    acceptanceStepHook() = std::move(hook);
}

UploadOutcome UploadAllPackets(const ServiceAccess &access, std::string_view url, UploadMemory &memory)
{
    return PacketPass(access, url, memory).run();
}

UploadOutcome ReplayUploadJournal(db::Dataset &queue)
{
    const std::filesystem::path journal = UploadJournal();
    UploadOutcome outcome;
    try {
        for (const std::string &line : ReadUploadJournalLines(journal)) {
            const std::int32_t attachmentID = UploadJournalEntry(journal, line);
            if (!queue.locate("AttachmentID", {attachmentID}) || !queue.fieldByName("UploadedDate").isNull())
                continue;
            // Accepted, and its acceptance cut short: the rest is done now. A row that cannot be
            // marked now is met again in the next pass; the other lines go on.
            if (std::optional<std::string> error = finishAcceptance(queue, MarkedByReplay))
                fail(outcome, std::move(*error));
        }
    } catch (const platform::Error &error) {
        fail(outcome, "Validating uploads error\r\n" + std::string(error.what()));
    }
    queue.first();
    if (!outcome.failed) {
        // The milestone journal goes after the upload journal: a line of the upload journal
        // always finds the milestone stamps written with it.
        std::error_code ignored;
        std::filesystem::remove(journal, ignored);
        std::filesystem::remove(MilestoneJournal(), ignored);
    }
    return outcome;
}

std::optional<std::string> MarkQueueRow(db::Dataset &queue, std::int32_t packetUID, bool processed)
{
    try {
        if (!queue.isEditing())
            queue.edit();
        queue.fieldByName("VTProcessed").setAsBoolean(processed);
        queue.fieldByName("VTPacketUID").setAsInteger(packetUID);
        queue.fieldByName("Uploaded").setAsBoolean(true);
        queue.fieldByName("UploadedDate").setAsDateTime(text::Now());
        queue.post();
        return std::nullopt;
    } catch (const platform::Error &error) {
        if (queue.isEditing())
            queue.cancel();
        return "Error writing to database tables\r\n" + std::string(error.what());
    }
}

void StampClaimDocUploaded(db::Dataset &queue)
{
    try {
        db::Dataset claims =
            openTable("Claims.db", "ClaimID = " + std::to_string(queue.fieldByName("ClaimID").asInteger()));
        if (!claims.isEmpty()) {
            claims.first();
            claims.edit();
            claims.fieldByName("DDocUploaded").setAsDateTime(text::Now());
            claims.post();
        }
        claims.close();
    } catch (const platform::Error &) {
        // The stamp only informs the claim list: a claim that cannot take it keeps the packet.
    }
}

} // namespace uploader
