/*
 * Builds what goes to the service for a packet or a milestone comment, reads what comes back, and
 * keeps the records by which finished work is recognised. A packet is a JSON description and an
 * attachment, both written to files that are removed with the object owning them. Accepted packets
 * and milestones are noted in journals on disk, one line each, and in UploadMemory for the life of
 * the process. Replies pass through ReadPacketReply, which turns a body into a verdict, a packet
 * id and a message. Text from replies and journals is converted before it enters a message, and
 * separate helpers take login data out of texts and addresses.
 */
#include "uploader/Exchange.h"

#include "uploader/Scrambler.h"

#include "LossyText.h"
#include "ReplaceAll.h"

#include <files/Paths.h>
#include <files/SharedFile.h>
#include <text/Encoding.h>
#include <text/Errors.h>
#include <text/Format.h>

#include <QByteArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

namespace uploader {

const std::string_view InvalidLoginMessage =
    "Error Connecting to Varentis\r\nInvalid Username or Password.\r\nPlease verify settings in Varentis Preferences.";

namespace {

constexpr qsizetype ReplyErrorTextLength = 1024; // characters
constexpr int SecondsPerMinute = 60;
constexpr int SecondsPerHour = 3600;
constexpr std::string_view Mask = "*****";

// The service writes "\u0020" for a blank in some messages, in either letter case.
std::string blanksForEscapes(std::string text)
{
    constexpr std::string_view Escape = "\\u0020";
    for (std::size_t index = 0; index + Escape.size() <= text.size();) {
        if (text[index] == '\\' && (text[index + 1] == 'u' || text[index + 1] == 'U') &&
            text.compare(index + 2, 4, Escape.substr(2)) == 0) {
            text.replace(index, Escape.size(), " ");
            // Steps over the blank just put in; the text has become five characters shorter, so
            // what followed the escape is examined next.
            ++index;
        }
        else
            ++index;
    }
    return text;
}

std::string twoDigits(long value)
{
    // Room for any 64-bit long: at most 20 characters with the sign, and the closing zero.
    std::array<char, 24> digits{};
    std::snprintf(digits.data(), digits.size(), "%02ld", value);
    return digits.data();
}

std::string offsetText(long offsetSeconds)
{
    if (offsetSeconds == 0)
        return "Z";
    // The sign is split off first, since dividing a negative number would put a minus into both
    // hours and minutes. For -12600 the magnitude 12600 gives 3 hours and 1800 seconds left over,
    // so the text is "-03:30".
    const char sign = offsetSeconds > 0 ? '+' : '-';
    const long magnitude = offsetSeconds > 0 ? offsetSeconds : -offsetSeconds;
    return sign + twoDigits(magnitude / SecondsPerHour) + ":" + twoDigits(magnitude % SecondsPerHour / SecondsPerMinute);
}

// The local zone's offset from UTC, in seconds, at the given wall-clock time rather than now:
// where clocks change, a January date handled in July still gets its winter offset.
long localOffsetAt(const text::DateParts &date, const text::TimeParts &time)
{
    std::tm local{};
    local.tm_year = date.year - 1900;
    local.tm_mon = date.month - 1;
    local.tm_mday = date.day;
    local.tm_hour = time.hour;
    local.tm_min = time.minute;
    local.tm_sec = time.second;
    // A negative value leaves it to mktime to find out whether daylight saving time applies on
    // that date.
    local.tm_isdst = -1;
    const std::time_t instant = std::mktime(&local);
    std::tm resolved{};
    localtime_r(&instant, &resolved);
    return resolved.tm_gmtoff;
}

bool isPlainFlood(std::string_view type)
{
    for (const std::string_view known : {"ADVPAY", "POL", "PRE", "FINAL", "STATUS", "ENGR", "PIA"})
        if (type == known)
            return true;
    return false;
}

bool isArchive(std::string_view type)
{
    return type == "RQX" || type == "ICCRQX" || type == "PROPRQX";
}

// Types other than "M" and "C" give empty text, which CommentBody passes on as the type.
std::string milestoneType(std::string_view type)
{
    if (type == "M")
        return "MILESTONE";
    if (type == "C")
        return "COMMENT";
    return {};
}

std::filesystem::path writeNewFile(const std::filesystem::path &folder, std::string_view name, std::string_view bytes)
{
    const std::filesystem::path file = FreeFileName(folder, name);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing writes out what is still buffered, so a full disk may show in the stream's state
    // only afterwards; the test must follow it.
    out.close();
    if (!out) {
        // The half-written file is removed, and a failure to do so is ignored so that the write
        // error is the one reported.
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        throw platform::FileError("Cannot write the packet file " + files::displayName(file));
    }
    return file;
}

} // namespace

std::string CommentBody(const MilestoneRow &row)
{
    net::OrderedJson body = net::OrderedJson::object();
    body["assignment-id"] = std::to_string(row.VTTaskID);
    body["type"] = milestoneType(row.MileStoneType);
    body["comment-date"] = DateTimeToXMLText(row.CommentDate);
    body["comment-title"] = text::toUtf8(row.Title);
    body["comment"] = text::toUtf8(row.Comment);
    // Exactly "P" makes the comment private; every other value, empty or lower case included, is
    // sent as "Public".
    body["indicator"] = row.Indicator == "P" ? "Private" : "Public";
    return body.dump();
}

net::OrderedJson PacketDescription(std::int32_t assignmentID, std::string_view packetType,
    std::string_view shortDescription, const std::vector<std::string> &longDescriptionLines)
{
    std::string longDescription;
    // Every line gets its line end, the last one too: "a" and "b" become "a\r\nb\r\n", and no
    // lines give empty text.
    for (const std::string &line : longDescriptionLines)
        longDescription += line + "\r\n";
    net::OrderedJson description = net::OrderedJson::object();
    // Sent as a JSON number here, whereas CommentBody sends its assignment id as text.
    description["assignment-id"] = assignmentID;
    description["packet-type"] = text::toUtf8(packetType);
    description["short-desc"] = text::toUtf8(shortDescription);
    description["long-desc"] = text::toUtf8(longDescription);
    return description;
}

// Writes the description first, then the attachment. The files belong to the member m_files and
// not to this class directly: if the second write throws, this object's own destructor does not
// run, but that of the finished member does and removes the first file.
PacketFiles::PacketFiles(const std::filesystem::path &folder, std::string_view packetType,
    const net::OrderedJson &description, std::string_view attachmentName, std::string_view attachmentData)
{
    const bool archive = packetType == "RQX";
    m_files.parts.push_back(
        {"json-file", "JsonData.json", "application/json", writeNewFile(folder, "JsonData.json", description.dump())});
    // The name given to the service is fixed by the packet type, while the file on disk keeps the
    // attachment's own name, numbered if that is taken.
    m_files.parts.push_back({"binary-file", archive ? "Archive.RQX" : "PDFData.pdf",
        archive ? "application/octet-stream" : "application/pdf",
        writeNewFile(folder, AttachmentFileName(attachmentName), attachmentData)});
}

PacketFiles::OwnedFiles::~OwnedFiles()
{
    for (const net::FilePart &part : parts) {
        // The overload with an error code is used because an exception must not leave a
        // destructor; a file already gone is no problem.
        std::error_code ignored;
        std::filesystem::remove(part.file, ignored);
    }
}

// Local time with milliseconds and its offset: 9:05 on 15 January 2024, five hours behind UTC,
// gives "2024-01-15T09:05:00.000-05:00". An offset of zero is written as "Z".
std::string DateTimeToXMLText(text::TDateTime t)
{
    const text::DateParts date = text::DecodeDate(t);
    const text::TimeParts time = text::DecodeTime(t);
    std::array<char, 96> clock{};
    std::snprintf(clock.data(), clock.size(), "%04d-%02d-%02dT%02d:%02d:%02d.%03d", date.year, date.month, date.day,
        time.hour, time.minute, time.second, time.millisecond);
    return clock.data() + offsetText(localOffsetAt(date, time));
}

std::string PacketType(std::int32_t companyID, std::string_view attachmentType)
{
    // Company 1 keeps every type as it is. For others "POL" stays "POL", "ICCRQX" becomes "RQX"
    // and an unlisted type becomes "OTHER"; the comparison is case-sensitive.
    if (companyID == 1 || isPlainFlood(attachmentType))
        return std::string(attachmentType);
    return isArchive(attachmentType) ? "RQX" : "OTHER";
}

std::string AttachmentFileName(std::string_view attachmentName)
{
    // Both separators are searched for, since a path on this platform does not split at a
    // backslash: "C:\docs\a.pdf" gives "a.pdf".
    const std::size_t separator = attachmentName.find_last_of("\\/");
    const std::string_view name =
        separator == std::string_view::npos ? attachmentName : attachmentName.substr(separator + 1);
    // A name ending in a separator leaves nothing, and "." or ".." would name a folder, so these
    // get a fixed name instead.
    if (name.empty() || name == "." || name == "..")
        return "Attachment";
    return std::string(name);
}

// Numbers the name until it is free: with "JsonData.json" taken it tries "JsonData_0.json", then
// "JsonData_1.json". Nothing is created here, so the caller has to write the file itself. The name
// must be a bare one, because an absolute path would replace the folder.
std::filesystem::path FreeFileName(const std::filesystem::path &folder, std::string_view fileName)
{
    const std::filesystem::path name = text::toUtf8(fileName);
    std::filesystem::path candidate = folder / name;
    const std::string stem = name.stem().string();
    const std::string extension = name.extension().string();
    // The status of the link itself is asked for, so a link whose target is missing also counts as
    // taken; otherwise writing to that name would create the target elsewhere.
    for (int number = 0; std::filesystem::exists(std::filesystem::symlink_status(candidate)); ++number)
        candidate = folder / (stem + "_" + std::to_string(number) + extension);
    return candidate;
}

std::filesystem::path UploadJournalFile(const std::filesystem::path &claimsFolder, std::int32_t machineUID)
{
    return claimsFolder / "Varentis" / ("VTUploaded_" + std::to_string(machineUID) + ".dat");
}

namespace {

// A journal holds a line per packet accepted (or milestone made) since its last replay, which
// removes it: a few lines, a few thousand where replays kept failing. Far more than that is no
// journal of ours, and reading it would cost what it holds.
constexpr std::size_t JournalLimit = 1024 * 1024; // bytes

// The journal as the tool itself makes it: a regular file of the shared folder with one name. A
// second name is another file's (a hard link to a file of its owner's), never one to read or write.
// Raises platform::FileError naming the journal (`what` says which) and the step that failed.
template<typename Use>
void useJournal(const std::filesystem::path &journal, std::string_view what, files::SharedAccess access, Use &&use)
{
    // Names the step in progress for the error text. It is passed to `use` by reference and read
    // only when fail runs, so a callback can change it as it moves on.
    const char *doing = access == files::SharedAccess::Read ? "read" : "open";
    const auto fail = [&](const std::string &reason) {
        throw platform::FileError(
            "Cannot " + std::string(doing) + " the " + std::string(what) + " " + files::displayName(journal) + ": "
            + reason);
    };
    try {
        std::optional<files::SharedFile> file = files::SharedFile::open(journal, access);
        // Without a file `use` is not called and nothing is raised, so a reader simply ends up
        // with no lines.
        if (!file)
            return;
        if (file->hasOtherNames())
            fail("it is another file's name as well");
        doing = access == files::SharedAccess::Read ? "read" : "write";
        use(*file, doing);
    } catch (const files::SharedFileError &error) {
        fail(error.reason());
    }
}

// Appends the line and returns once it is on disk.
void appendSyncedLine(const std::filesystem::path &journal, std::string_view what, const std::string &line)
{
    std::error_code ignored;
    std::filesystem::create_directories(journal.parent_path(), ignored);
    useJournal(journal, what, files::SharedAccess::Append, [&](files::SharedFile &file, const char *&doing) {
        file.append(line);
        // Set before the sync, so that a failure there is reported as a flush and not as a write.
        doing = "flush";
        file.sync();
    });
}

std::vector<std::string> readJournalLines(const std::filesystem::path &journal, std::string_view what)
{
    std::string bytes;
    useJournal(journal, what, files::SharedAccess::Read, [&](files::SharedFile &file, const char *&) {
        bytes = file.readAll(JournalLimit, "a journal");
    });
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
        // Lines are written with "\r\n" and getline drops only the "\n". "12\r\n13\r\n" reads as
        // "12" and "13", with no empty line at the end.
        if (line.ends_with('\r'))
            line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

constexpr std::string_view UploadJournalName = "upload journal";
constexpr std::string_view MilestoneJournalName = "milestone journal";

} // namespace

void AppendUploadJournal(const std::filesystem::path &journal, std::int32_t attachmentID)
{
    // The line must be on disk before the row is marked: it is what keeps an accepted packet from
    // being sent again when the mark is lost.
    appendSyncedLine(journal, UploadJournalName, std::to_string(attachmentID) + "\r\n");
}

std::vector<std::string> ReadUploadJournalLines(const std::filesystem::path &journal)
{
    return readJournalLines(journal, UploadJournalName);
}

std::filesystem::path MilestoneJournalFile(const std::filesystem::path &claimsFolder, std::int32_t machineUID)
{
    return claimsFolder / "Varentis" / ("VTMilestones_" + std::to_string(machineUID) + ".dat");
}

// The line is the id, one blank and the stamp, such as "512 45321", which ReadMilestoneJournal
// splits at the first blank; a change here must be made there as well.
void AppendMilestoneJournal(const std::filesystem::path &journal, const MilestoneMade &milestone)
{
    // On disk before the milestone is appended: after a kill, the stamp is what tells the milestone
    // this document made from one that another document of the same task made.
    appendSyncedLine(journal, MilestoneJournalName,
        std::to_string(milestone.attachmentID) + " " + std::to_string(milestone.commentStamp) + "\r\n");
}

namespace {

// A journal line is our own text, but a damaged file may hold anything: it is shown as outside text
// is, never as the raw bytes, which could carry control sequences into the log and a balloon.
constexpr qsizetype ShownJournalLineLength = 64;

// A quote in the line would end ours early and make the rest read as the log's own words: it is
// shown as "?" too.
std::string shownJournalLine(std::string_view line)
{
    std::string shown = printableText(line, ShownJournalLineLength);
    std::replace(shown.begin(), shown.end(), '\'', '?');
    return "'" + shown + "'";
}

} // namespace

// All or nothing: the first line that does not read as an id and a stamp raises ConvertError, and
// the entries read before it are not returned.
std::vector<MilestoneMade> ReadMilestoneJournal(const std::filesystem::path &journal)
{
    std::vector<MilestoneMade> made;
    for (const std::string &line : readJournalLines(journal, MilestoneJournalName)) {
        // Always throws, so the code after each call may rely on the check having passed.
        const auto refuse = [&](const char *why) {
            throw platform::ConvertError("The milestone journal " + files::displayName(journal) + " holds a line "
                + shownJournalLine(line) + " that is no id and stamp: " + why);
        };
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos)
            refuse("no blank between the id and the stamp");
        const std::string_view stampText = std::string_view(line).substr(blank + 1);
        std::int64_t stamp = 0;
        const auto [end, failure] = std::from_chars(stampText.data(), stampText.data() + stampText.size(), stamp);
        // from_chars stops at the first character that is no digit and skips no blanks, so the end
        // is compared too: "7 45x" and "7  45" are both refused, as is an empty stamp.
        if (failure != std::errc() || end != stampText.data() + stampText.size())
            refuse("the stamp is no number");
        std::int32_t attachmentID = 0;
        try {
            attachmentID = text::StrToInt(line.substr(0, blank));
        } catch (const platform::ConvertError &) {
            refuse("the id is no number");
        }
        made.push_back({attachmentID, stamp});
    }
    return made;
}

// Reads a single line, so a caller that takes the raw lines can deal with a damaged one by itself;
// ReadUploadJournal stops at the first.
std::int32_t UploadJournalEntry(const std::filesystem::path &journal, const std::string &line)
{
    try {
        return text::StrToInt(line);
    } catch (const platform::ConvertError &) {
        throw platform::ConvertError("The upload journal " + files::displayName(journal)
            + " holds a line that is no id: " + shownJournalLine(line) + " is not a valid integer value");
    }
}

std::vector<std::int32_t> ReadUploadJournal(const std::filesystem::path &journal)
{
    std::vector<std::int32_t> ids;
    for (const std::string &line : ReadUploadJournalLines(journal))
        ids.push_back(UploadJournalEntry(journal, line));
    return ids;
}

// Gives 0 when the member is missing or does not fit an int32, which ReadPacketReply treats like
// any other id below 1.
std::int32_t GetPacketUID(const net::Json &reply)
{
    const net::Json *member = net::memberAnyCase(reply, "packetuid");
    return member ? net::int32Of(*member).value_or(0) : 0;
}

bool IsErrorReply(const net::Json &reply)
{
    const net::Json *member = net::memberAnyCase(reply, "error");
    return member && net::readsAsTrue(*member);
}

std::string GetReplyErrorText(const net::Json &reply)
{
    const net::Json *message = net::memberAnyCase(reply, "message");
    std::string text;
    // Only the first message of a list is used, and uncut; the test for an empty list is needed
    // because front() on one is undefined.
    if (message && message->is_array())
        text = message->empty() ? std::string() : lossyFromUtf8(net::textOf(message->front())).text;
    else if (message) {
        // A message that is no list is cut at the limit, with "..." on a line of its own to show
        // it.
        const LossyText cut = lossyFromUtf8(net::textOf(*message), ReplyErrorTextLength);
        text = cut.cut ? cut.text + "\r\n..." : cut.text;
    }
    return "Error : \r\n" + blanksForEscapes(std::move(text));
}

std::string SetReplyError(std::string_view text, std::string_view replyBody)
{
    return std::string(text) + "\r\nServer Response: " + lossyFromUtf8(replyBody).text;
}

// The order of the tests decides the verdict. The word "Unauthorized" is looked for in the raw
// body, so a login refusal that is not JSON is recognised too, and the error flag comes before the
// id, so an error reply that carries a packet id is still refused.
PacketReplyReading ReadPacketReply(std::string_view body)
{
    using Verdict = PacketReplyReading::Verdict;
    if (body.find("Unauthorized") != std::string_view::npos)
        return {Verdict::Unauthorized, 0, std::string(InvalidLoginMessage)};
    const std::optional<net::Json> reply = net::parseJson(body);
    if (!reply)
        return {Verdict::Refused, 0, SetReplyError("Server Connection Issue.", body)};
    if (IsErrorReply(*reply))
        return {Verdict::Refused, 0, "Varentis Packet Error \r\n" + GetReplyErrorText(*reply)};
    const std::int32_t uid = GetPacketUID(*reply);
    if (uid < 1)
        return {Verdict::Refused, 0, SetReplyError("Invalid Packet Information.", body)};
    return {Verdict::Accepted, uid, {}};
}

UploadMemory::UploadMemory(std::chrono::milliseconds attemptInterval)
    : m_attemptInterval(attemptInterval)
{
}

// True for a first attempt and again once the interval has passed since the last one counted: with
// ten minutes, an attempt after four does not count, one after ten does. It records nothing;
// noteCountedAttempt does that. The steady clock keeps changes of the system time out of it.
bool UploadMemory::countsAttempt(std::int32_t attachmentID) const
{
    const auto counted = m_countedAttempts.find(attachmentID);
    return counted == m_countedAttempts.end()
        || std::chrono::steady_clock::now() - counted->second >= m_attemptInterval;
}

void UploadMemory::noteCountedAttempt(std::int32_t attachmentID)
{
    m_countedAttempts[attachmentID] = std::chrono::steady_clock::now();
}

void UploadMemory::forgetCountedAttempt(std::int32_t attachmentID)
{
    // With the entry gone, countsAttempt is true for the next attempt, however soon it comes.
    m_countedAttempts.erase(attachmentID);
}

void UploadMemory::rememberPacket(std::int32_t attachmentID, std::int32_t packetUID)
{
    m_packets[attachmentID] = packetUID;
}

std::optional<std::int32_t> UploadMemory::acceptedPacket(std::int32_t attachmentID) const
{
    const auto found = m_packets.find(attachmentID);
    if (found == m_packets.end())
        return std::nullopt;
    return found->second;
}

void UploadMemory::rememberMilestone(const MilestoneRow &row)
{
    if (!isPostedMilestone(row))
        m_milestones.push_back(row);
}

bool UploadMemory::isPostedMilestone(const MilestoneRow &row) const
{
    // Whole rows are compared, so a row that compares unequal to those remembered is taken as a
    // new milestone.
    return std::find(m_milestones.begin(), m_milestones.end(), row) != m_milestones.end();
}

std::string ScrubSecrets(std::string_view text, const ServiceLogin &login)
{
    if (login.password.empty())
        return std::string(text);
    const std::string credentials = text::toUtf8(login.user) + ":" + text::toUtf8(login.password);
    // The Base64 form of "user:password", as HTTP Basic authentication carries it.
    const std::string token = QByteArray::fromStdString(credentials).toBase64().toStdString();
    // The plain password is masked last: a short one may also occur inside the token or the
    // scrambled form, and replacing it there first would keep the longer text from being found
    // whole.
    std::string scrubbed = replaceAll(text, token, Mask);
    scrubbed = replaceAll(scrubbed, ScrambleToCodes(login.password), Mask);
    return replaceAll(scrubbed, login.password, Mask);
}

std::string AddressWithoutLogin(std::string_view url)
{
    const std::size_t schemeEnd = url.find("://");
    // Without a scheme the login may begin at the first character: "user:p/w@host/x" becomes
    // "host/x".
    const std::size_t loginStart = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
    // Users type passwords into the address as they are, "/", "?" and "#" included, so the first of
    // those need not end the login: the last "@" does. An "@" in the path or query cannot be told
    // from one that ends such a password, and it hides what stands before it rather than show it.
    const std::size_t loginEnd = url.rfind('@');
    // An "@" that stands before the scheme's end closes no login, so the address is returned
    // unchanged.
    if (loginEnd == std::string_view::npos || loginEnd < loginStart)
        return std::string(url);
    return std::string(url.substr(0, loginStart)) + std::string(url.substr(loginEnd + 1));
}

} // namespace uploader
