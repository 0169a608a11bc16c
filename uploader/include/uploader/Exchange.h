// What the claim exchange conversations need that holds no table and no connection: the date
// form and body of a comment, the packet type, description and files of a queue row, the journal
// of accepted packets, the reading of a packet reply and the scrub that keeps the service login
// out of every log line and balloon. Texts are Windows-1252 as elsewhere in the program; replies
// come, and request bodies go, in UTF-8.
#pragma once

#include <net/Http.h>
#include <net/Json.h>
#include <text/DateTime.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace uploader {

// The local clock time t as "yyyy-mm-ddThh:nn:ss.zzz" followed by the offset from UTC in force at
// that time ("+hh:nn", "-hh:nn", or "Z" when it is zero).
std::string DateTimeToXMLText(text::TDateTime t);

// --- Milestones and comments

// A ClaimMilestones.DB row as the comment body needs it.
struct MilestoneRow
{
    std::int32_t VTTaskID = 0;
    text::TDateTime CommentDate;
    std::string Title;
    std::string Comment;
    std::string Indicator; // "P" private, anything else public
    std::string MileStoneType; // "M" milestone, "C" comment

    friend bool operator==(const MilestoneRow &, const MilestoneRow &) = default;
};
// The JSON body posted to "/comments", in UTF-8, its members in the service's order.
std::string CommentBody(const MilestoneRow &row);

// --- Packets

// The packet description without its report data; `longDescriptionLines` each go out followed by
// CR LF.
net::OrderedJson PacketDescription(std::int32_t assignmentID, std::string_view packetType,
    std::string_view shortDescription, const std::vector<std::string> &longDescriptionLines);

// The two files a packet's body is streamed from, written into the pass's folder and removed
// with the object: the description as "json-file" and the attachment as "binary-file". Raises
// platform::FileError naming the file that cannot be written.
class PacketFiles
{
public:
    PacketFiles(const std::filesystem::path &folder, std::string_view packetType, const net::OrderedJson &description,
        std::string_view attachmentName, std::string_view attachmentData);
    PacketFiles(const PacketFiles &) = delete;
    PacketFiles &operator=(const PacketFiles &) = delete;

    const std::vector<net::FilePart> &parts() const { return m_files.parts; }

private:
    // Removes the files also when the second cannot be written after the first was.
    struct OwnedFiles
    {
        std::vector<net::FilePart> parts;
        OwnedFiles() = default;
        OwnedFiles(const OwnedFiles &) = delete;
        OwnedFiles &operator=(const OwnedFiles &) = delete;
        ~OwnedFiles();
    };
    OwnedFiles m_files;
};

// "packet-type" of a queue row.
std::string PacketType(std::int32_t companyID, std::string_view attachmentType);

// The file name an attachment is saved under: `AttachmentName` is table data, so only its part
// after the last "\" or "/" names the file, and "Attachment" stands in for an empty, "." or ".."
// name.
std::string AttachmentFileName(std::string_view attachmentName);
// `fileName` in the folder, or when a file of that name lies there the first free one of the name
// with "_0", "_1", ... before its extension.
std::filesystem::path FreeFileName(const std::filesystem::path &folder, std::string_view fileName);

// The journal of accepted packets: "Varentis/VTUploaded_" + the machine user's id + ".dat" in the
// claims database folder, one `AttachmentID` a line.
std::filesystem::path UploadJournalFile(const std::filesystem::path &claimsFolder, std::int32_t machineUID);
// Appends the id as a line (the file is made when missing) and returns once the line is on disk.
// Raises platform::FileError naming the journal.
void AppendUploadJournal(const std::filesystem::path &journal, std::int32_t attachmentID);
// The journal's lines in file order, line ends removed; none when there is no journal. Raises
// platform::FileError naming the journal and the system's reason when it cannot be read.
std::vector<std::string> ReadUploadJournalLines(const std::filesystem::path &journal);
// The id a journal line holds. Raises platform::ConvertError naming the journal for a line that is
// no integer.
std::int32_t UploadJournalEntry(const std::filesystem::path &journal, const std::string &line);
// The ids in file order; none when there is no journal. Raises platform::FileError when it
// cannot be read, platform::ConvertError for a line that is no integer.
std::vector<std::int32_t> ReadUploadJournal(const std::filesystem::path &journal);

// The journal of "Document Uploaded" milestones about to be appended: "Varentis/VTMilestones_" + the
// machine user's id + ".dat" beside the upload journal, one line a milestone, the queue row's
// `AttachmentID` and the milestone's `CommentDate` (milliseconds on the Paradox timestamp scale)
// separated by a blank. It tells after a kill whether a document's milestone was made.
struct MilestoneMade
{
    std::int32_t attachmentID = 0;
    std::int64_t commentStamp = 0;

    friend bool operator==(const MilestoneMade &, const MilestoneMade &) = default;
};
std::filesystem::path MilestoneJournalFile(const std::filesystem::path &claimsFolder, std::int32_t machineUID);
// Appends the line (the file is made when missing) and returns once it is on disk. Raises
// platform::FileError naming the journal.
void AppendMilestoneJournal(const std::filesystem::path &journal, const MilestoneMade &milestone);
// The lines in file order; none when there is no journal. Raises platform::FileError when it cannot
// be read, platform::ConvertError naming the journal for a line that is no id and stamp.
std::vector<MilestoneMade> ReadMilestoneJournal(const std::filesystem::path &journal);

// Members of a packet reply, their names in any letter case.
// "packetuid": an integer or a text holding one, anything else 0.
std::int32_t GetPacketUID(const net::Json &reply);
// "error": true, or the text "true" in any letter case.
bool IsErrorReply(const net::Json &reply);
// "Error : \r\n" + the message: an array's first text, or the text cut to 1,024 characters.
std::string GetReplyErrorText(const net::Json &reply);

// What a pass does with the body of a 200 reply.
struct PacketReplyReading
{
    enum class Verdict {
        Accepted, // `packetUID` is the service's identifier of the packet
        Unauthorized, // the login was refused: no attempt of the row
        Refused, // `message` says why
    };
    Verdict verdict = Verdict::Refused;
    std::int32_t packetUID = 0;
    std::string message;

    friend bool operator==(const PacketReplyReading &, const PacketReplyReading &) = default;
};
PacketReplyReading ReadPacketReply(std::string_view body);

// The message of a refused reply: the text, then the body as the server sent it.
std::string SetReplyError(std::string_view text, std::string_view replyBody);

extern const std::string_view InvalidLoginMessage;

// What this process knows the service took: a packet once accepted, or a milestone once posted, is
// never sent again, even when marking its row failed and the journal could not help. It also knows
// when each queue row last had an attempt counted. The program keeps one for its whole run.
class UploadMemory
{
public:
    // A row has at most one attempt counted in `attemptInterval` (the upload interval); zero counts
    // every attempt.
    explicit UploadMemory(std::chrono::milliseconds attemptInterval = {});

    // Whether an attempt at the row made now counts against its ten: none has been counted within
    // the interval.
    bool countsAttempt(std::int32_t attachmentID) const;
    void noteCountedAttempt(std::int32_t attachmentID);
    // The counted attempt turned out to be none (the login was refused): the interval is free again.
    void forgetCountedAttempt(std::int32_t attachmentID);

    void rememberPacket(std::int32_t attachmentID, std::int32_t packetUID);
    // The packet identifier the service gave the row, when it took it during this run.
    std::optional<std::int32_t> acceptedPacket(std::int32_t attachmentID) const;

    void rememberMilestone(const MilestoneRow &row);
    bool isPostedMilestone(const MilestoneRow &row) const;

private:
    std::chrono::milliseconds m_attemptInterval;
    std::map<std::int32_t, std::chrono::steady_clock::time_point> m_countedAttempts;
    std::map<std::int32_t, std::int32_t> m_packets;
    std::vector<MilestoneRow> m_milestones;
};

// --- The login in log lines and balloons

struct ServiceLogin
{
    std::string user;
    std::string password;
};

// Every occurrence of the password, of its code form as UserP.ini stores it and of the Basic
// token of user and password (an error body may echo the Authorization header) becomes "*****".
std::string ScrubSecrets(std::string_view text, const ServiceLogin &login);

// The address without a login written into it, for messages: everything between "://" and the
// last "@" goes ("https://user:pass/word@host/..." gives "https://host/..."), also where that "@"
// lies in the path or query.
std::string AddressWithoutLogin(std::string_view url);

} // namespace uploader
