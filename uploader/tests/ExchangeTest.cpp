#include "UploaderFixture.h"

#include <testcases/TestCases.h>

#include "uploader/Exchange.h"
#include "uploader/Scrambler.h"

#include <text/Errors.h>

#include <QTemporaryDir>

#include <files/Paths.h>
#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

using uploader::PacketReplyReading;
using Verdict = PacketReplyReading::Verdict;

// --- DateTimeToXMLText

struct TimeZoneReset
{
    TimeZoneReset() = default;
    TimeZoneReset(const TimeZoneReset &) = delete;
    TimeZoneReset &operator=(const TimeZoneReset &) = delete;
    ~TimeZoneReset() { tzset(); }
};

// TZ for the life of the object; the C library reads it again on both ends.
class TimeZone
{
public:
    explicit TimeZone(const char *name) : m_setting("TZ", name) { tzset(); }

private:
    TimeZoneReset m_reset; // declared first: runs after the setting is put back
    uploadertest::EnvironmentSetting m_setting;
};

struct XmlTimeCase
{
    const char *name;
    const char *zone;
    int month;
    const char *expected;
};

class DateTimeToXMLTextTest : public testcases::TestWithCase<XmlTimeCase>
{
};

// 14:07:09.120 local time: the clock part is the local time itself with its milliseconds, the
// offset the one in force on that day, whatever the offset of the day the test runs.
CASE_TEST(DateTimeToXMLTextTest, LocalClockWithTheOffsetOfThatDay)
{
    const TimeZone zone(GetParam().zone);
    const text::TDateTime t = text::combineDateTime(
        text::EncodeDate(2026, GetParam().month, 15), text::EncodeTime(14, 7, 9, 120));

    EXPECT_EQ(uploader::DateTimeToXMLText(t), GetParam().expected);
}

INSTANTIATE_CASES(Zones, DateTimeToXMLTextTest,
    testing::Values(XmlTimeCase{"NewYorkSummer", "America/New_York", 7, "2026-07-15T14:07:09.120-04:00"},
        XmlTimeCase{"NewYorkWinter", "America/New_York", 1, "2026-01-15T14:07:09.120-05:00"},
        XmlTimeCase{"Utc", "UTC", 7, "2026-07-15T14:07:09.120Z"},
        XmlTimeCase{"HalfHourEast", "Asia/Kolkata", 1, "2026-01-15T14:07:09.120+05:30"}),
    [](const testing::TestParamInfo<XmlTimeCase> &row) { return std::string(row.param.name); });

// --- Packet type and attachment names

struct PacketTypeCase
{
    std::int32_t companyID;
    const char *attachmentType;
    const char *expected;
};

class PacketTypeTest : public testcases::TestWithCase<PacketTypeCase>
{
};

CASE_TEST(PacketTypeTest, ByCompanyAndAttachmentType)
{
    EXPECT_EQ(uploader::PacketType(GetParam().companyID, GetParam().attachmentType), GetParam().expected);
}

INSTANTIATE_CASES(Rows, PacketTypeTest,
    testing::Values(PacketTypeCase{0, "STATUS", "STATUS"}, PacketTypeCase{0, "FEST", "OTHER"},
        PacketTypeCase{1, "FEST", "FEST"}, PacketTypeCase{0, "FINAL", "FINAL"}, PacketTypeCase{2, "PIA", "PIA"},
        PacketTypeCase{0, "ICCRQX", "RQX"}, PacketTypeCase{0, "PROPRQX", "RQX"}, PacketTypeCase{0, "RQX", "RQX"},
        // Company 1 sends its own type as it stands, archive types too.
        PacketTypeCase{1, "ICCRQX", "ICCRQX"}, PacketTypeCase{0, "final", "OTHER"}, PacketTypeCase{0, "", "OTHER"}));

struct AttachmentNameCase
{
    const char *stored;
    const char *expected;
};

class AttachmentFileNameTest : public testcases::TestWithCase<AttachmentNameCase>
{
};

CASE_TEST(AttachmentFileNameTest, OnlyTheLastComponentNamesTheFile)
{
    EXPECT_EQ(uploader::AttachmentFileName(GetParam().stored), GetParam().expected);
}

INSTANTIATE_CASES(Names, AttachmentFileNameTest,
    testing::Values(AttachmentNameCase{"Report.pdf", "Report.pdf"},
        AttachmentNameCase{"C:\\Claims\\0042\\Report.pdf", "Report.pdf"},
        AttachmentNameCase{"..\\..\\..\\etc\\cron.d\\job", "job"}, AttachmentNameCase{"../../x.pdf", "x.pdf"},
        AttachmentNameCase{"/tmp/abs.pdf", "abs.pdf"}, AttachmentNameCase{"", "Attachment"},
        AttachmentNameCase{".", "Attachment"}, AttachmentNameCase{"..", "Attachment"},
        AttachmentNameCase{"sub\\..", "Attachment"}, AttachmentNameCase{"folder/", "Attachment"},
        AttachmentNameCase{"Est\xE9 1.pdf", "Est\xE9 1.pdf"}));

TEST(FreeFileNameTest, NumbersTheNameBeforeItsExtensionUntilFree)
{
    QTemporaryDir folder;
    const std::filesystem::path path = folder.path().toStdString();

    EXPECT_EQ(uploader::FreeFileName(path, "Report.pdf"), path / "Report.pdf");
    uploadertest::writeFile(path / "Report.pdf", "a");
    EXPECT_EQ(uploader::FreeFileName(path, "Report.pdf"), path / "Report_0.pdf");
    uploadertest::writeFile(path / "Report_0.pdf", "b");
    EXPECT_EQ(uploader::FreeFileName(path, "Report.pdf"), path / "Report_1.pdf");
    uploadertest::writeFile(path / "Archive", "c");
    EXPECT_EQ(uploader::FreeFileName(path, "Archive"), path / "Archive_0");
    // The name is Windows-1252 table data; the file system gets UTF-8.
    EXPECT_EQ(uploader::FreeFileName(path, "Est\xE9.pdf"), path / "Est\xC3\xA9.pdf");
}

// --- Packet replies

struct ReplyCase
{
    const char *name;
    std::string body;
    PacketReplyReading expected;
};

class ReadPacketReplyTest : public testcases::TestWithCase<ReplyCase>
{
};

CASE_TEST(ReadPacketReplyTest, VerdictAndMessage)
{
    EXPECT_EQ(uploader::ReadPacketReply(GetParam().body), GetParam().expected);
}

const std::string ConnectionIssue = "Server Connection Issue.\r\nServer Response: ";
const std::string InvalidPacket = "Invalid Packet Information.\r\nServer Response: ";
const std::string PacketError = "Varentis Packet Error \r\nError : \r\n";

ReplyCase refused(const char *name, const std::string &body, const std::string &prefix)
{
    return {name, body, {Verdict::Refused, 0, prefix + body}};
}

INSTANTIATE_CASES(Bodies, ReadPacketReplyTest,
    testing::Values(ReplyCase{"UidText", R"({"packetuid":"812"})", {Verdict::Accepted, 812, ""}},
        ReplyCase{"UidNumberMemberCase", R"({"PacketUID":812,"error":false})", {Verdict::Accepted, 812, ""}},
        ReplyCase{"ErrorTextFalse", R"({"packetuid":5,"error":"False"})", {Verdict::Accepted, 5, ""}},
        refused("Empty", "", ConnectionIssue), refused("Truncated", R"({"packetuid":"81)", ConnectionIssue),
        refused("Xml", "<?xml version=\"1.0\"?><packet uid=\"812\"/>", ConnectionIssue),
        refused("Html", "<html><body>Service Unavailable</body></html>", ConnectionIssue),
        refused("UidZero", R"({"packetuid":0})", InvalidPacket), refused("UidMissing", R"({"id":812})", InvalidPacket),
        refused("UidLetters", R"({"packetuid":"abc"})", InvalidPacket),
        refused("UidExponent", R"({"packetuid":1e20})", InvalidPacket),
        refused("UidBeyond32Bits", R"({"packetuid":2147483648})", InvalidPacket),
        refused("UidNegative", R"({"packetuid":-3})", InvalidPacket),
        refused("Array", R"([{"packetuid":812}])", InvalidPacket),
        ReplyCase{"ErrorWithMessageArray", R"({"error":"TRUE","message":["Bad claim","second"]})",
            {Verdict::Refused, 0, PacketError + "Bad claim"}},
        ReplyCase{"ErrorWithEscapedBlanks", R"({"Error":true,"Message":"No\\u0020such\\U0020claim"})",
            {Verdict::Refused, 0, PacketError + "No such claim"}},
        ReplyCase{"ErrorWithoutMessage", R"({"error":true,"packetuid":812})", {Verdict::Refused, 0, PacketError}},
        // é and € arrive in UTF-8 and become Windows-1252; a character it lacks becomes "?".
        ReplyCase{"ErrorInUtf8", "{\"error\":true,\"message\":\"Caf\xC3\xA9 \xE2\x82\xAC 5 \xE4\xB8\xAD\"}",
            {Verdict::Refused, 0, PacketError + "Caf\xE9 \x80 5 ?"}},
        ReplyCase{"Unauthorized", "<html>401 Unauthorized</html>",
            {Verdict::Unauthorized, 0, std::string(uploader::InvalidLoginMessage)}}),
    [](const testing::TestParamInfo<ReplyCase> &row) { return std::string(row.param.name); });

TEST(ReplyErrorTextTest, LongMessageIsCutAt1024Characters)
{
    // 1,024 characters stay, each "é" one character although two bytes in the reply.
    const std::string kept(1024, 'a');
    std::string utf8Kept;
    for (int index = 0; index < 512; ++index)
        utf8Kept += "a\xC3\xA9";
    const net::Json reply = {{"message", utf8Kept + "tail"}};
    std::string expectedKept;
    for (int index = 0; index < 512; ++index)
        expectedKept += "a\xE9";

    EXPECT_EQ(uploader::GetReplyErrorText(reply), "Error : \r\n" + expectedKept + "\r\n...");
    EXPECT_EQ(uploader::GetReplyErrorText({{"message", kept}}), "Error : \r\n" + kept);
    // An array's first text is taken whole.
    EXPECT_EQ(uploader::GetReplyErrorText({{"message", net::Json::array({kept + "b"})}}), "Error : \r\n" + kept + "b");
}

// --- The login in texts

TEST(ScrubSecretsTest, PasswordItsCodeFormAndBasicTokenAreMasked)
{
    const uploader::ServiceLogin login{"adjuster7", "s3cret"};
    const std::string codes = uploader::ScrambleToCodes("s3cret");
    // base64 of "adjuster7:s3cret"
    const std::string text = "echo: Authorization: Basic YWRqdXN0ZXI3OnMzY3JldA==\r\npw s3cret, stored " + codes +
                             " for adjuster7";

    EXPECT_EQ(uploader::ScrubSecrets(text, login),
        "echo: Authorization: Basic *****\r\npw *****, stored ***** for adjuster7");
    EXPECT_EQ(uploader::ScrubSecrets("Status Code : 500", login), "Status Code : 500");
}

struct AddressCase
{
    const char *url;
    const char *shown;
};

class AddressWithoutLoginTest : public testcases::TestWithCase<AddressCase>
{
};

CASE_TEST(AddressWithoutLoginTest, DropsOnlyTheLoginBeforeTheHost)
{
    EXPECT_EQ(uploader::AddressWithoutLogin(GetParam().url), GetParam().shown);
}

INSTANTIATE_CASES(Addresses, AddressWithoutLoginTest,
    testing::Values(
        AddressCase{"https://user:pw@127.0.0.1:8443/v2/jwd-api/comments", "https://127.0.0.1:8443/v2/jwd-api/comments"},
        AddressCase{"https://user@host/comments", "https://host/comments"},
        // The password itself may hold an "@": the host follows the last one before the path.
        AddressCase{"https://user:p@ss@host/comments", "https://host/comments"},
        // Typed as it is, a password may hold "/", "?" or "#", which would otherwise end the host part.
        AddressCase{"https://someone:hunter/2@host/v2/jwd-api/comments", "https://host/v2/jwd-api/comments"},
        AddressCase{"https://someone:12/34@host:8443/comments", "https://host:8443/comments"},
        AddressCase{"https://someone:who?me@host/comments", "https://host/comments"},
        AddressCase{"https://someone:no#1@host/comments", "https://host/comments"},
        AddressCase{"https://someone:a/b@c?d#e@host?x=1", "https://host?x=1"},
        // An "@" in the path or query looks like the end of such a password: what precedes it is hidden.
        AddressCase{"https://host/v2/a@b/comments", "https://b/comments"}, AddressCase{"https://host?to=a@b", "https://b"},
        AddressCase{"https://host", "https://host"}, AddressCase{"user:pw@host/comments", "host/comments"},
        AddressCase{"", ""}));

} // namespace

namespace {

// --- Request bodies

struct CommentCase
{
    const char *name;
    const char *type;
    const char *indicator;
    const char *expectedType;
    const char *expectedIndicator;
};

class CommentBodyTest : public testcases::TestWithCase<CommentCase>
{
};

CASE_TEST(CommentBodyTest, MembersInOrderAsTexts)
{
    const TimeZone zone("UTC");
    uploader::MilestoneRow row;
    row.VTTaskID = 4711;
    row.CommentDate = text::combineDateTime(text::EncodeDate(2026, 7, 15), text::EncodeTime(14, 7, 9, 120));
    row.Title = "Document Uploaded";
    row.Comment = "Estimate/Final \x80 5 caf\xE9\r\nline 2";
    row.Indicator = GetParam().indicator;
    row.MileStoneType = GetParam().type;

    EXPECT_EQ(uploader::CommentBody(row),
        std::string(R"({"assignment-id":"4711","type":")") + GetParam().expectedType +
            R"(","comment-date":"2026-07-15T14:07:09.120Z","comment-title":"Document Uploaded",)"
            "\"comment\":\"Estimate/Final \xE2\x82\xAC 5 caf\xC3\xA9\\r\\nline 2\",\"indicator\":\"" +
            GetParam().expectedIndicator + "\"}");
}

INSTANTIATE_CASES(Rows, CommentBodyTest,
    testing::Values(CommentCase{"PrivateMilestone", "M", "P", "MILESTONE", "Private"},
        CommentCase{"PublicComment", "C", "X", "COMMENT", "Public"},
        CommentCase{"NoIndicator", "C", "", "COMMENT", "Public"},
        // Indicator and type compare exactly.
        CommentCase{"LowerCaseLetters", "m", "p", "", "Public"}, CommentCase{"OtherType", "Q", "P", "", "Private"}),
    [](const testing::TestParamInfo<CommentCase> &row) { return std::string(row.param.name); });

TEST(PacketDescriptionTest, MembersInOrderLinesEndedByCrLf)
{
    EXPECT_EQ(uploader::PacketDescription(17, "FINAL", "Final report \x80", {"first", "", "caf\xE9"}).dump(),
        "{\"assignment-id\":17,\"packet-type\":\"FINAL\",\"short-desc\":\"Final report \xE2\x82\xAC\","
        "\"long-desc\":\"first\\r\\n\\r\\ncaf\xC3\xA9\\r\\n\"}");
    EXPECT_EQ(uploader::PacketDescription(3, "OTHER", "", {}).dump(),
        R"({"assignment-id":3,"packet-type":"OTHER","short-desc":"","long-desc":""})");
}

// --- Packet files

struct PacketFilesCase
{
    const char *packetType;
    const char *fileName;
    const char *contentType;
};

class PacketFilesTest : public testcases::TestWithCase<PacketFilesCase>
{
};

CASE_TEST(PacketFilesTest, TwoPartsFromFilesRemovedAfterwards)
{
    QTemporaryDir folder;
    const std::filesystem::path path = folder.path().toStdString();
    uploadertest::writeFile(path / "Report.pdf", "earlier pass");
    const net::OrderedJson description = uploader::PacketDescription(17, GetParam().packetType, "short", {});
    std::vector<net::FilePart> parts;
    {
        const uploader::PacketFiles files(path, GetParam().packetType, description, "C:\\Claims\\Report.pdf", "%PDF-1.4 body");
        parts = files.parts();
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_EQ(parts[0].name, "json-file");
        EXPECT_EQ(parts[0].fileName, "JsonData.json");
        EXPECT_EQ(parts[0].contentType, "application/json");
        EXPECT_EQ(uploadertest::fileBytes(parts[0].file), description.dump());
        EXPECT_EQ(parts[1].name, "binary-file");
        EXPECT_EQ(parts[1].fileName, GetParam().fileName);
        EXPECT_EQ(parts[1].contentType, GetParam().contentType);
        EXPECT_EQ(parts[1].file, path / "Report_0.pdf");
        EXPECT_EQ(uploadertest::fileBytes(parts[1].file), "%PDF-1.4 body");
    }
    EXPECT_FALSE(std::filesystem::exists(parts[0].file));
    EXPECT_FALSE(std::filesystem::exists(parts[1].file));
    EXPECT_EQ(uploadertest::fileBytes(path / "Report.pdf"), "earlier pass");
}

INSTANTIATE_CASES(Types, PacketFilesTest,
    testing::Values(PacketFilesCase{"FINAL", "PDFData.pdf", "application/pdf"},
        PacketFilesCase{"OTHER", "PDFData.pdf", "application/pdf"},
        PacketFilesCase{"RQX", "Archive.RQX", "application/octet-stream"}));

TEST(PacketFilesFailureTest, FileThatCannotBeWrittenFailsAndLeavesNothing)
{
    QTemporaryDir folder;
    const std::filesystem::path path = folder.path().toStdString();
    const std::filesystem::path missing = path / "gone";
    const net::OrderedJson description = uploader::PacketDescription(1, "FINAL", "", {});

    EXPECT_THROW(uploader::PacketFiles(missing, "FINAL", description, "a.pdf", "x"), platform::FileError);
    EXPECT_TRUE(std::filesystem::is_empty(path));
}

} // namespace

namespace {

// --- The upload journal

class UploadJournalTest : public testing::Test
{
protected:
    QTemporaryDir m_folder;
    const std::filesystem::path m_claims = m_folder.path().toStdString();
    const std::filesystem::path m_journal = uploader::UploadJournalFile(m_claims, 7);
};

TEST_F(UploadJournalTest, LinesAppendedAndReadBackInOrder)
{
    EXPECT_EQ(m_journal, m_claims / "Varentis" / "VTUploaded_7.dat");
    std::filesystem::create_directory(m_claims / "Varentis");
    EXPECT_TRUE(uploader::ReadUploadJournal(m_journal).empty());

    uploader::AppendUploadJournal(m_journal, 5);
    uploader::AppendUploadJournal(m_journal, 2147483647);

    EXPECT_EQ(uploadertest::fileBytes(m_journal), "5\r\n2147483647\r\n");
    EXPECT_EQ(uploader::ReadUploadJournal(m_journal), (std::vector<std::int32_t>{5, 2147483647}));
}

TEST_F(UploadJournalTest, JournalThatIsAFolderNamesItself)
{
    std::filesystem::create_directories(m_journal);

    try {
        uploader::AppendUploadJournal(m_journal, 5);
        ADD_FAILURE() << "no error";
    }
    catch (const platform::FileError &error) {
        EXPECT_NE(std::string(error.what()).find("VTUploaded_7.dat"), std::string::npos) << error.what();
    }
    // Read back, the journal names itself and the system's reason.
    try {
        (void)uploader::ReadUploadJournal(m_journal);
        ADD_FAILURE() << "no error";
    }
    catch (const platform::FileError &error) {
        EXPECT_EQ(std::string(error.what()),
            "Cannot read the upload journal " + files::displayName(m_journal) + ": Is a directory");
    }
}

TEST_F(UploadJournalTest, LineThatIsNoNumberFailsTheReadingNamingTheJournal)
{
    std::filesystem::create_directory(m_claims / "Varentis");
    uploadertest::writeFile(m_journal, "5\r\none\r\n6\r\n");

    try {
        (void)uploader::ReadUploadJournal(m_journal);
        ADD_FAILURE() << "no error";
    }
    catch (const platform::ConvertError &error) {
        EXPECT_EQ(std::string(error.what()), "The upload journal " + files::displayName(m_journal)
                + " holds a line that is no id: 'one' is not a valid integer value");
    }
}

// A damaged milestone journal may hold anything: the line is named as outside text is shown, never
// as its raw bytes, which reached the log and the balloons with their control sequences.
struct DamagedMilestoneLineCase
{
    const char *name;
    std::string line;
    std::string shown; // worked out by hand
    const char *why;
};

void PrintTo(const DamagedMilestoneLineCase &row, std::ostream *out)
{
    *out << row.name;
}

const DamagedMilestoneLineCase damagedMilestoneLines[] = {
    {"ControlSequences", "\x1b]0;owned\x07 5", "'?]0;owned? 5'", "the id is no number"},
    {"BytesThatAreNoText", std::string("12 \xff\xfe\0", 6), "'12 \?\?\?'", "the stamp is no number"},
    {"NoBlank", "12\t34", "'12?34'", "no blank between the id and the stamp"},
    // 64 characters, then the mark that there were more.
    {"ALongLine", "5 " + std::string(300, 'z'), "'5 " + std::string(62, 'z') + "...'", "the stamp is no number"},
    // A quote of the line's own would end the quote early, and what followed it would read as the
    // log's own words.
    {"AQuoteOfItsOwn", "5' is fine. Password :x 'y", "'5? is fine. Password :x ?y'", "the stamp is no number"},
};

class DamagedMilestoneJournalTest : public UploadJournalTest,
                                    public testcases::WithCase<DamagedMilestoneLineCase>
{
};

CASE_TEST(DamagedMilestoneJournalTest, NamesTheLineAsPrintableText)
{
    const std::filesystem::path journal = uploader::MilestoneJournalFile(m_claims, 7);
    std::filesystem::create_directory(m_claims / "Varentis");
    uploadertest::writeFile(journal, "5 100\r\n" + GetParam().line + "\r\n");

    try {
        (void)uploader::ReadMilestoneJournal(journal);
        ADD_FAILURE() << "no error";
    }
    catch (const platform::ConvertError &error) {
        EXPECT_EQ(std::string(error.what()),
            "The milestone journal " + files::displayName(journal) + " holds a line " + GetParam().shown
                + " that is no id and stamp: " + GetParam().why);
    }
}

INSTANTIATE_CASES(Lines, DamagedMilestoneJournalTest, damagedMilestoneLines,
    [](const testing::TestParamInfo<DamagedMilestoneLineCase> &row) { return std::string(row.param.name); });

} // namespace
