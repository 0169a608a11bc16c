// The packet pass's other behaviours: what an accepted row leaves behind and what the service
// receives, the -10 stop, the journal, rows held by other processes, failing marks and which
// rows a machine user's level lets out.
#include "QueueFixture.h"
#include "ServerReplies.h"

#include <testcases/TestCases.h>

#include "uploader/Exchange.h"
#include "uploader/Settings.h"

#include <claimdb/ClaimDb.h>
#include <db/Catalogue.h>
#include <files/Paths.h>
#include <paradox/Table.h>
#include <text/Errors.h>
#include <text/Strings.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>
#include <thread>

namespace {

using net::Json;
using net::testing::ExchangeServer;
using uploadertest::accepted;
using uploadertest::markedWith;
using uploadertest::Pending;
using uploadertest::QueueRowState;
namespace fs = std::filesystem;

Json packetScript(Json replies)
{
    Json script = Json::object();
    script["/v2/jwd-api/packet"] = std::move(replies);
    return script;
}

struct Milestone
{
    std::int32_t VTTaskID;
    std::string MileStoneType;
    std::string Title;
    std::string Comment;
    std::string Indicator;
    bool Uploaded;

    friend bool operator==(const Milestone &, const Milestone &) = default;
};

// The names in the folder, sorted.
std::vector<std::string> entriesOf(const fs::path &folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void PrintTo(const Milestone &row, std::ostream *out)
{
    *out << row.VTTaskID << " " << row.MileStoneType << " " << row.Title << ": " << row.Comment << " (" << row.Indicator
         << ", " << row.Uploaded << ")";
}

class UploadPassTest : public uploadertest::QueueTest
{
protected:
    // The fixture's milestones after its three rows.
    std::vector<Milestone> addedMilestones() const
    {
        db::Dataset table = openTable("ClaimMilestones.DB");
        std::vector<Milestone> rows;
        for (table.first(); !table.eof(); table.next()) {
            if (table.recNo() <= 3)
                continue;
            rows.push_back({table.fieldByName("VTTaskID").asInteger(), table.fieldByName("MileStoneType").asString(),
                table.fieldByName("Title").asString(), table.fieldByName("Comment").asBytes(),
                table.fieldByName("Indicator").asString(), table.fieldByName("Uploaded").asBoolean()});
        }
        return rows;
    }
    bool isStamped(std::int32_t claimID) const
    {
        db::Dataset claims = openTable("claims.db");
        EXPECT_TRUE(claims.locate("ClaimId", {claimID}));
        return !claims.fieldByName("DDocUploaded").isNull();
    }
    uploader::UploadOutcome pass(const ExchangeServer &server)
    {
        return uploader::UploadAllPackets(accessTo(server), packetURL(server), m_memory);
    }
};

TEST_F(UploadPassTest, AcceptedRowIsMarkedStampedAndLeavesItsMilestone)
{
    ExchangeServer server(
        packetScript(Json::array({accepted(R"({"packetuid":"812"})"), accepted(R"({"packetuid":813})")})));
    // What the private folder holds of its own stays; the pass adds nothing that outlives it.
    const std::vector<std::string> privateEntries = entriesOf(uploader::PrivateDirectory());

    EXPECT_EQ(pass(server), uploader::UploadOutcome{});

    EXPECT_EQ(queueRow(1), markedWith(812));
    EXPECT_EQ(queueRow(2), markedWith(813));
    EXPECT_TRUE(isStamped(3));
    EXPECT_FALSE(isStamped(4));
    // The archive row adds no milestone.
    EXPECT_EQ(addedMilestones(),
        (std::vector<Milestone>{
            {41, "M", "Document Uploaded", "Estimates/Building Estimate has been uploaded to Brisklet", "P", false}}));
    EXPECT_EQ(uploadertest::fileBytes(uploader::UploadJournal()), "1\r\n2\r\n");

    const std::vector<Json> receipts = server.receipts();
    ASSERT_EQ(receipts.size(), 2u);
    EXPECT_EQ(receipts[0]["login"], "adjuster7:s3cret");
    const Json &parts = receipts[0]["parts"];
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]["name"], "json-file");
    EXPECT_EQ(parts[0]["filename"], "JsonData.json");
    EXPECT_EQ(parts[0]["text"],
        "{\"assignment-id\":41,\"packet-type\":\"OTHER\",\"short-desc\":\"Caf\xC3\xA9 estimate\","
        "\"long-desc\":\"Line one\\r\\nLine 2 \xE2\x82\xAC\\r\\n\"}");
    EXPECT_EQ(parts[1]["name"], "binary-file");
    EXPECT_EQ(parts[1]["filename"], "PDFData.pdf");
    EXPECT_EQ(parts[1]["type"], "application/pdf");
    EXPECT_EQ(parts[1]["sha256"], net::testing::sha256Hex(uploadertest::EstimateBlob));
    const Json &archive = receipts[1]["parts"];
    ASSERT_EQ(archive.size(), 2u);
    EXPECT_EQ(archive[1]["filename"], "Archive.RQX");
    EXPECT_EQ(archive[1]["type"], "application/octet-stream");
    EXPECT_EQ(archive[1]["size"], uploadertest::ArchiveBlob.size());
    EXPECT_EQ(archive[1]["sha256"], net::testing::sha256Hex(uploadertest::ArchiveBlob));
    // The pass's files are gone.
    EXPECT_EQ(entriesOf(uploader::PrivateDirectory()), privateEntries);
    expectTablesDumpClean();
}

// A queue and claims table in another code page, their names with characters Windows-1252 lacks
// (the packets carry them as "?"): the marks of a pass leave every stored text as it was.
struct CodePageCase
{
    const char *name;
    int codePage;
    const char *insured; // UTF-8
    std::string insuredBytes;
};

const CodePageCase codePageCases[] = {
    {"CodePage850", 850, "Yıldız, Sıla", "Y\xD5ld\xD5z, S\xD5la"},
    {"CodePage866", 866, "Иванова, Анна", "\x88\xA2\xA0\xAD\xAE\xA2\xA0, \x80\xAD\xAD\xA0"},
    {"CodePage437", 437, "≥ π Σ", "\xF2 \xE3 \xE4"},
};

void PrintTo(const CodePageCase &row, std::ostream *out)
{
    *out << row.name;
}

// Every text value of the table as the file stores it (a memo read whole), by field.
std::vector<std::string> storedTextsOf(const fs::path &dbFile)
{
    const paradox::Table table = paradox::Table::open(dbFile);
    std::vector<std::string> texts;
    for (std::size_t position = 0; position < table.recordCount(); ++position) {
        const paradox::Record record = table.record(position);
        for (std::size_t field = 0; field < record.size(); ++field) {
            const std::string &name = table.schema().fields[field].name;
            if (const auto *text = std::get_if<std::string>(&record[field]))
                texts.push_back(name + ": " + *text);
            else if (const auto *blob = std::get_if<paradox::BlobRef>(&record[field]);
                     blob && table.schema().fields[field].type == paradox::FieldType::Memo)
                texts.push_back(name + ": " + table.blobData(*blob));
        }
    }
    return texts;
}

class CodePagePassTest : public UploadPassTest, public testcases::WithCase<CodePageCase>
{
protected:
    // The fixture's queue and claims again, in the case's code page, every name the insured's.
    void rebuildInCodePage()
    {
        Json fixture;
        std::ifstream(fs::path(UPLOADER_FIXTURE_DIR) / "queue-db.json") >> fixture;
        Json tables = Json::array();
        const std::string insured = GetParam().insured;
        for (Json &table : fixture["tables"]) {
            if (table["file"] == "ClaimMilestones.DB")
                continue;
            table["codepage"] = GetParam().codePage;
            for (Json &row : table["rows"]) {
                if (table["file"] == "claims.db") {
                    row["Primary Ins Last Name"] = insured;
                    continue;
                }
                row["Insured_Name"] = insured;
                row["ClaimNumber"] = insured;
                row["ShortDescription"] = insured;
                row["LongDescription"] = "Notes of " + insured + ", long enough to lie in the blob file";
            }
            // The table goes with every file of its name (blobs, indexes).
            const std::string base = text::UpperCase(fs::path(table["file"].get<std::string>()).stem().string());
            std::vector<fs::path> files;
            for (const fs::directory_entry &entry : fs::directory_iterator(database())) {
                if (text::UpperCase(entry.path().stem().string()) == base)
                    files.push_back(entry.path());
            }
            for (const fs::path &file : files)
                fs::remove(file);
            tables.push_back(table);
        }
        claimdb::BuildOptions options;
        options.catalogue = db::describedDefinition;
        claimdb::buildDatabase(Json{{"tables", tables}}, database(), fs::path(UPLOADER_FIXTURE_DIR), options);
    }
};

CASE_TEST(CodePagePassTest, MarksLeaveEveryStoredTextAsItWas)
{
    rebuildInCodePage();
    const fs::path queue = database() / "VTPrintQueue.DB";
    const fs::path claims = database() / "claims.db";
    const std::vector<std::string> queueTexts = storedTextsOf(queue);
    const std::vector<std::string> claimTexts = storedTextsOf(claims);
    ExchangeServer server(
        packetScript(Json::array({accepted(R"({"packetuid":"812"})"), accepted(R"({"packetuid":813})")})));

    EXPECT_EQ(pass(server), uploader::UploadOutcome{});

    EXPECT_EQ(queueRow(1), markedWith(812));
    EXPECT_EQ(queueRow(2), markedWith(813));
    EXPECT_TRUE(isStamped(3));
    EXPECT_EQ(storedTextsOf(queue), queueTexts);
    EXPECT_EQ(storedTextsOf(claims), claimTexts);
    // On the files themselves: the stored characters, and no "?" where they stood.
    std::string asRead = GetParam().insuredBytes;
    std::replace_if(asRead.begin(), asRead.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; }, '?');
    for (const fs::path &file : {queue, claims}) {
        const std::string bytes = uploadertest::fileBytes(file);
        EXPECT_NE(bytes.find(GetParam().insuredBytes), std::string::npos) << file;
        EXPECT_EQ(bytes.find(asRead), std::string::npos) << file;
    }
    // What the packet says of the row: "?" for what Windows-1252 lacks.
    const std::vector<Json> receipts = server.receipts();
    ASSERT_FALSE(receipts.empty());
    std::string shown = GetParam().insuredBytes;
    std::replace_if(shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; }, '?');
    EXPECT_NE(receipts[0]["parts"][0]["text"].get<std::string>().find("\"short-desc\":\"" + shown + "\""),
        std::string::npos)
        << receipts[0]["parts"][0]["text"];
}

INSTANTIATE_CASES(CodePages, CodePagePassTest, codePageCases,
    [](const testing::TestParamInfo<CodePageCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(UploadPassTest, MilestoneOfATypeHDocTypesDoesNotListNamesTheType)
{
    setQueueField(1, "AttachmentType", "XEST");
    setQueueField(2, "Uploaded", true);
    ExchangeServer server(packetScript(Json::array({accepted(R"({"packetuid":5})")})));

    EXPECT_FALSE(pass(server).failed);

    EXPECT_EQ(addedMilestones(),
        (std::vector<Milestone>{{41, "M", "Document Uploaded", "XEST has been uploaded to Brisklet", "P", false}}));
}

TEST_F(UploadPassTest, RowAtMinusTenStopsThePassWithItsBoxAndSendsNothing)
{
    setQueueField(1, "VTPacketUID", -10);
    ExchangeServer server(packetScript(Json::array({accepted(R"({"packetuid":5})")})));

    EXPECT_EQ(pass(server), uploader::UploadOutcome{});

    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_EQ(m_boxes.messages()[0],
        (dialogs::Message{dialogs::Style::Information, "Varentis Utility",
            "Automatic Upload process has failed.\r\nPlease use the manual document upload process.",
            dialogs::Buttons::Ok, dialogs::Button::Ok}));
    EXPECT_TRUE(server.receipts().empty());
    EXPECT_EQ(queueRow(1), (QueueRowState{-10, false, false, false}));
    EXPECT_EQ(queueRow(2), Pending);
}

TEST_F(UploadPassTest, JournalledRowIsMarkedWithoutBeingSentAndTheJournalGoes)
{
    uploader::AppendUploadJournal(uploader::UploadJournal(), 1);
    ExchangeServer server(packetScript(Json::array({accepted(R"({"packetuid":77})")})));

    EXPECT_FALSE(pass(server).failed);

    EXPECT_EQ(queueRow(1), markedWith(-1));
    EXPECT_EQ(receiptsOf(server, uploadertest::EstimateBlob), 0);
    EXPECT_EQ(queueRow(2), markedWith(77));
    // Deleted by the replay; the archive's line came after it.
    EXPECT_EQ(uploadertest::fileBytes(uploader::UploadJournal()), "2\r\n");
}

TEST_F(UploadPassTest, JournalLineThatIsNoNumberFailsEveryPass)
{
    uploader::AppendUploadJournal(uploader::UploadJournal(), 1);
    uploadertest::writeFile(uploader::UploadJournal(), "1\r\nabc\r\n");
    ExchangeServer server(packetScript(Json::array({accepted(R"({"packetuid":77})")})));

    for (int passNumber = 0; passNumber < 2; ++passNumber) {
        const uploader::UploadOutcome outcome = pass(server);
        EXPECT_TRUE(outcome.failed);
        EXPECT_EQ(outcome.message,
            "Validating uploads error\r\nThe upload journal " + files::displayName(uploader::UploadJournal())
                + " holds a line that is no id: 'abc' is not a valid integer value");
    }
    // The line before the damaged one was taken.
    EXPECT_EQ(queueRow(1), markedWith(-1));
    EXPECT_EQ(queueRow(2), Pending);
    EXPECT_TRUE(server.receipts().empty());
}

// The journal's name becomes a folder while the reply is held (before it, the replay would fail).
TEST_F(UploadPassTest, JournalThatCannotBeWrittenStillMarksTheRowAndFailsThePass)
{
    ExchangeServer server(
        packetScript(Json::array({{{"hold", true}, {"status", 200}, {"body", R"({"packetuid":812})"}}})));
    const uploader::ServiceAccess access = accessTo(server);
    const std::string url = packetURL(server);
    uploader::UploadOutcome outcome;
    std::thread passThread([&] { outcome = uploader::UploadAllPackets(access, url, m_memory); });
    server.waitUntilHeld();
    fs::create_directories(uploader::UploadJournal());
    server.letGo();
    passThread.join();

    EXPECT_TRUE(outcome.failed);
    EXPECT_THAT(outcome.message, testing::StartsWith("Cannot open the upload journal "));
    EXPECT_THAT(outcome.message, testing::HasSubstr("VTUploaded_7.dat"));
    EXPECT_EQ(queueRow(1), markedWith(812));
    EXPECT_EQ(queueRow(2), Pending);
    EXPECT_EQ(receiptsOf(server, uploadertest::EstimateBlob), 1);
}

TEST_F(UploadPassTest, RowHeldByAnotherProcessAtTheCountDownSendsNothing)
{
    db::Dataset other = openTable("VTPrintQueue.DB");
    ASSERT_TRUE(other.locate("AttachmentID", {1}));
    other.edit();
    ExchangeServer server(packetScript(Json::array({accepted(R"({"packetuid":5})")})));
    const fs::path table = fs::canonical(files::resolvePath(database(), "VTPrintQueue.DB"));

    EXPECT_EQ(pass(server),
        (uploader::UploadOutcome{
            true, "Database Table Edit Failed\r\n" + table.string() + ": Record locked by another user"}));

    other.cancel();
    EXPECT_TRUE(server.receipts().empty());
    EXPECT_EQ(queueRow(1), Pending);
}

// Another program renames a copy of the blob file over the queue's while the pass counts the first
// row's attempt. Before, the refused edit was taken for a row another uploader had marked: every
// row was passed over and the pass ended as complete, the rows left for the next check. The pass
// now fails as a refused count does, naming the file and what became of it, and its retry sends
// them.
TEST_F(UploadPassTest, BlobFileReplacedAtTheCountDownFailsThePassAndTheRetrySendsTheRows)
{
    const fs::path blobFile = files::resolvePath(database(), "VTPrintQueue.MB");
    const fs::path copy = root() / "VTPrintQueue.MB";
    db::setBeforeEditLockHook([&](const std::string &) {
        db::setBeforeEditLockHook({});
        fs::copy_file(blobFile, copy);
        fs::rename(copy, blobFile);
    });
    ExchangeServer server(
        packetScript(Json::array({accepted(R"({"packetuid":5})"), accepted(R"({"packetuid":6})")})));

    EXPECT_EQ(pass(server),
        (uploader::UploadOutcome{true,
            "Database Table Edit Failed\r\n" + fs::canonical(blobFile).string()
                + ": the blob file was replaced; open the table again"}));
    db::setBeforeEditLockHook({});
    EXPECT_TRUE(server.receipts().empty());
    EXPECT_EQ(queueRow(1), Pending);

    EXPECT_EQ(pass(server), uploader::UploadOutcome{});
    EXPECT_EQ(queueRow(1), markedWith(5));
    EXPECT_EQ(queueRow(2), markedWith(6));
}

// The mark is refused after the service took the archive: the rollback journal folder has become
// a file while the reply was held. The upload journal makes the next pass mark it unsent.
TEST_F(UploadPassTest, MarkThatFailsAfterAcceptanceIsMadeByTheReplay)
{
    setQueueField(1, "Uploaded", true);
    ExchangeServer server(packetScript(
        Json::array({{{"hold", true}, {"status", 200}, {"body", R"({"packetuid":812})"}}, accepted("{}")})));
    const uploader::ServiceAccess access = accessTo(server);
    const std::string url = packetURL(server);
    uploader::UploadOutcome outcome;
    std::thread passThread([&] { outcome = uploader::UploadAllPackets(access, url, m_memory); });
    server.waitUntilHeld();
    const fs::path network = db::journalFolder();
    fs::remove_all(network);
    uploadertest::writeFile(network, "not a folder");
    server.letGo();
    passThread.join();
    fs::remove(network);
    fs::create_directory(network);

    EXPECT_TRUE(outcome.failed);
    EXPECT_THAT(outcome.message, testing::StartsWith("Error writing to database tables\r\n"));
    EXPECT_EQ(uploadertest::fileBytes(uploader::UploadJournal()), "2\r\n");

    uploader::UploadMemory freshRun;
    EXPECT_FALSE(uploader::UploadAllPackets(access, url, freshRun).failed);

    EXPECT_EQ(queueRow(2), markedWith(-1));
    EXPECT_EQ(receiptsOf(server, uploadertest::ArchiveBlob), 1);
    expectTablesDumpClean();
}

// A damaged milestone journal met by the replay: its line reaches the log and the balloon as
// printable text, not as the bytes that were in the file.
TEST_F(UploadPassTest, DamagedMilestoneJournalLineIsNamedAsPrintableText)
{
    uploader::AppendUploadJournal(uploader::UploadJournal(), 1);
    uploadertest::writeFile(uploader::MilestoneJournal(), "1\x1b[2J\x07 \xff\r\n");
    ExchangeServer server(packetScript(Json::array({accepted(R"({"packetuid":77})")})));

    const uploader::UploadOutcome outcome = pass(server);

    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.message,
        "Validating uploads error\r\nThe milestone journal " + files::displayName(uploader::MilestoneJournal())
            + " holds a line '1?[2J? ?' that is no id and stamp: the stamp is no number");
    EXPECT_EQ(queueRow(1), Pending);
    EXPECT_TRUE(server.receipts().empty());
}

// A document's milestone that cannot be appended ends the pass with its error; the journal line
// is already written, so the row is not sent again. The replay cannot finish the acceptance while
// the table cannot take the milestone: the passes fail and send nothing until it can, and then the
// milestone is made and the row marked unsent.
TEST_F(UploadPassTest, MilestoneThatCannotBeAppendedEndsThePassAndTheReplayMakesItOnceTheTableServes)
{
    const fs::path aside = root() / "aside";
    fs::create_directory(aside);
    for (const char *file : {"ClaimMilestones.DB", "ClaimMilestones.MB"})
        fs::rename(database() / file, aside / file);
    fs::create_directory(database() / "ClaimMilestones.DB");
    ExchangeServer server(packetScript(Json::array({accepted(R"({"packetuid":812})")})));

    EXPECT_THROW(pass(server), platform::Error);
    EXPECT_EQ(uploadertest::fileBytes(uploader::UploadJournal()), "1\r\n");

    uploader::UploadMemory secondRun;
    const uploader::UploadOutcome waiting = uploader::UploadAllPackets(accessTo(server), packetURL(server), secondRun);
    EXPECT_TRUE(waiting.failed);
    EXPECT_THAT(waiting.message, testing::StartsWith("Validating uploads error\r\n"));
    EXPECT_EQ(queueRow(2), Pending);

    fs::remove(database() / "ClaimMilestones.DB");
    for (const char *file : {"ClaimMilestones.DB", "ClaimMilestones.MB"})
        fs::rename(aside / file, database() / file);
    uploader::UploadMemory thirdRun;
    EXPECT_FALSE(uploader::UploadAllPackets(accessTo(server), packetURL(server), thirdRun).failed);

    EXPECT_EQ(queueRow(1), markedWith(-1));
    EXPECT_EQ(receiptsOf(server, uploadertest::EstimateBlob), 1);
    EXPECT_EQ(queueRow(2), markedWith(812));
    EXPECT_EQ(addedMilestones(),
        (std::vector<Milestone>{
            {41, "M", "Document Uploaded", "Estimates/Building Estimate has been uploaded to Brisklet", "P", false}}));
}

// --- A kill inside an acceptance: the next start finishes it

using uploader::AcceptanceStep;

// Thrown by the step hook where a kill would stop the program: nothing of the program catches it.
struct Killed
{
};

struct AcceptanceKillCase
{
    const char *name;
    AcceptanceStep killedAfter;
    // The first restart is killed too, in its replay of the journal, after this step.
    std::optional<AcceptanceStep> replayKilledAfter = std::nullopt;
    // Only the archive row is pending: its acceptance makes no milestone.
    bool archive = false;
};

void PrintTo(const AcceptanceKillCase &row, std::ostream *out)
{
    *out << row.name;
}

const AcceptanceKillCase acceptanceKills[] = {
    {"AfterTheJournalLine", AcceptanceStep::Journalled},
    {"AfterTheClaimsStamp", AcceptanceStep::Stamped},
    {"AfterTheMilestoneJournalLine", AcceptanceStep::MilestoneJournalled},
    {"AfterTheMilestone", AcceptanceStep::MilestoneMade},
    {"AfterTheJournalLineAndInTheReplayAfterItsMilestone", AcceptanceStep::Journalled, AcceptanceStep::MilestoneMade},
    {"AfterTheMilestoneAndInTheReplayAfterTheStamp", AcceptanceStep::MilestoneMade, AcceptanceStep::Stamped},
    {"AfterTheMilestoneJournalLineAndInTheReplayAfterItsOwn", AcceptanceStep::MilestoneJournalled,
        AcceptanceStep::MilestoneJournalled},
    {"ArchiveAfterTheJournalLine", AcceptanceStep::Journalled, std::nullopt, true},
    {"ArchiveAfterTheClaimsStamp", AcceptanceStep::Stamped, std::nullopt, true},
};

class AcceptanceKillTest : public UploadPassTest, public testcases::WithCase<AcceptanceKillCase>
{
protected:
    ~AcceptanceKillTest() override { uploader::setAcceptanceStepHook({}); }

    // A run of the program, killed after the step of the first acceptance or replay that reaches it.
    void runKilledAfter(const ExchangeServer &server, AcceptanceStep step)
    {
        uploader::setAcceptanceStepHook([step](AcceptanceStep reached) {
            if (reached == step)
                throw Killed{};
        });
        uploader::UploadMemory run;
        EXPECT_THROW((void)uploader::UploadAllPackets(accessTo(server), packetURL(server), run), Killed);
        uploader::setAcceptanceStepHook({});
    }
};

// Every accepted document ends with its claim stamped, exactly one "Document Uploaded" milestone
// (an archive none), its row marked, and was sent once.
CASE_TEST(AcceptanceKillTest, TheNextStartFinishesTheAcceptanceOnce)
{
    const AcceptanceKillCase &row = GetParam();
    setQueueField(row.archive ? 1 : 2, "Uploaded", true);
    ExchangeServer server(packetScript(Json::array({accepted(R"({"packetuid":812})")})));

    runKilledAfter(server, row.killedAfter);
    if (row.replayKilledAfter)
        runKilledAfter(server, *row.replayKilledAfter);
    uploader::UploadMemory lastRun;
    EXPECT_EQ(uploader::UploadAllPackets(accessTo(server), packetURL(server), lastRun), uploader::UploadOutcome{});

    const std::int32_t attachmentID = row.archive ? 2 : 1;
    EXPECT_EQ(queueRow(attachmentID), markedWith(-1));
    EXPECT_EQ(receiptsOf(server, row.archive ? uploadertest::ArchiveBlob : uploadertest::EstimateBlob), 1);
    EXPECT_EQ(server.receipts().size(), 1u);
    EXPECT_TRUE(isStamped(3));
    if (row.archive) {
        EXPECT_TRUE(addedMilestones().empty());
    } else {
        EXPECT_EQ(addedMilestones(),
            (std::vector<Milestone>{{41, "M", "Document Uploaded",
                "Estimates/Building Estimate has been uploaded to Brisklet", "P", false}}));
    }
    // The replay went through: neither journal is left.
    EXPECT_FALSE(fs::exists(uploader::UploadJournal()));
    EXPECT_FALSE(fs::exists(uploader::MilestoneJournal()));
    expectTablesDumpClean();
}

INSTANTIATE_CASES(Kills, AcceptanceKillTest, acceptanceKills,
    [](const testing::TestParamInfo<AcceptanceKillCase> &row) { return std::string(row.param.name); });

// Within one run a row whose mark was lost is marked with the service's identifier, unsent.
TEST_F(UploadPassTest, PacketAcceptedEarlierInTheRunIsMarkedWithItsIdentifier)
{
    setQueueField(2, "Uploaded", true);
    m_memory.rememberPacket(1, 812);
    ExchangeServer server(packetScript(Json::array({accepted(R"({"packetuid":5})")})));

    EXPECT_FALSE(pass(server).failed);

    EXPECT_EQ(queueRow(1), markedWith(812));
    EXPECT_TRUE(server.receipts().empty());
}

TEST_F(UploadPassTest, FloodReportGoesWithItsReportData)
{
    setQueueField(1, "AttachmentType", "ADVPAY");
    setQueueField(1, "INIData", "[NFIPADVPAY]\r\nAdvPayDate=2024-03-20\r\nBuildingAdvance=5000\r\n");
    setQueueField(2, "Uploaded", true);
    ExchangeServer server(packetScript(Json::array({accepted(R"({"packetuid":5})")})));

    EXPECT_FALSE(pass(server).failed);

    const Json description = Json::parse(server.receipts().at(0)["parts"][0]["text"].get<std::string>());
    EXPECT_EQ(description["packet-type"], "ADVPAY");
    EXPECT_EQ(description["report-data"], Json::parse(R"({"advanceDate":"2024/03/20",
        "building":{"advance":5000,"reserve":0},"contents":{"advance":0,"reserve":0}})"));
}

// Kept as the pass had it: a final report whose data cannot be mapped ends the pass, its attempt
// counted, nothing sent.
TEST_F(UploadPassTest, FinalReportThatCannotBeMappedEndsThePass)
{
    setQueueField(1, "AttachmentType", "FINAL");
    setQueueField(1, "INIData", "[NFIPFINAL]\r\nCS_Total_Bldg=Total Building Claim:   n/a\r\n");
    ExchangeServer server(packetScript(Json::array({accepted(R"({"packetuid":5})")})));

    EXPECT_THROW(pass(server), platform::ConvertError);

    EXPECT_TRUE(server.receipts().empty());
    EXPECT_EQ(queueRow(1), (QueueRowState{-1, false, false, false}));
    EXPECT_EQ(queueRow(2), Pending);
}

// A queue made by an older installation, without the fields the tray tool keeps.
TEST_F(UploadPassTest, QueueWithoutTheTrackingFieldsFailsThePassAndSendsNothing)
{
    for (const fs::directory_entry &entry : fs::directory_iterator(database()))
        if (entry.path().stem() == "VTPrintQueue")
            fs::remove(entry.path());
    claimdb::buildDatabase(Json::parse(R"({"tables": [{"file": "VTPrintQueue.DB", "key": 1,
        "fields": [{"name": "AttachmentID", "type": "+"}, {"name": "UserID", "type": "I"},
                   {"name": "Uploaded", "type": "L"}, {"name": "AttachmentData", "type": "B", "size": 10},
                   {"name": "VTPacketUID", "type": "I"}, {"name": "UploadedDate", "type": "@"}],
        "rows": [{"UserID": 7, "Uploaded": false}]}]})"),
        database(), database());
    ExchangeServer server(packetScript(Json::array({accepted(R"({"packetuid":5})")})));

    EXPECT_EQ(pass(server), (uploader::UploadOutcome{true, "Database Table Error - Invalid Fields"}));
    EXPECT_TRUE(server.receipts().empty());
}

struct LevelCase
{
    const char *name;
    std::int32_t uid;
    std::int32_t level;
    std::vector<std::string> sent; // the files received, in table order
};

void PrintTo(const LevelCase &row, std::ostream *out)
{
    *out << row.name;
}

// Rows 1 and 2 are user 7's, row 3 user 5's; row 4 went before.
const LevelCase levelCases[] = {
    {"LevelTenSendsEveryUsersRows", 7, 10,
        {uploadertest::EstimateBlob, uploadertest::ArchiveBlob, uploadertest::OtherUserBlob}},
    {"LevelThreeSendsItsOwnRows", 7, 3, {uploadertest::EstimateBlob, uploadertest::ArchiveBlob}},
    {"OtherUser", 5, 1, {uploadertest::OtherUserBlob}},
    {"UserWithoutRows", 9, 9, {}},
};

class LevelTest : public UploadPassTest, public testcases::WithCase<LevelCase>
{
};

CASE_TEST(LevelTest, PendingAndSentRowsFollowTheMachineUser)
{
    uploader::MachineUID = GetParam().uid;
    uploader::MachineAccessLevel = GetParam().level;
    ExchangeServer server(packetScript(Json::array({accepted(R"({"packetuid":5})")})));

    EXPECT_EQ(uploader::HasPendingUploads(), !GetParam().sent.empty());
    EXPECT_FALSE(pass(server).failed);

    std::vector<std::string> sent;
    for (const Json &receipt : server.receipts())
        sent.push_back(receipt["parts"][1]["sha256"]);
    std::vector<std::string> expected;
    for (const std::string &blob : GetParam().sent)
        expected.push_back(net::testing::sha256Hex(blob));
    EXPECT_EQ(sent, expected);
    EXPECT_FALSE(uploader::HasPendingUploads());
}

INSTANTIATE_CASES(Users, LevelTest, levelCases,
    [](const testing::TestParamInfo<LevelCase> &row) { return std::string(row.param.name); });

TEST_F(UploadPassTest, DocTypesHoldEveryLineOfEverySectionInFileOrder)
{
    db::Dataset &types = uploader::DocTypeTable();
    std::vector<std::string> rows;
    for (types.first(); !types.eof(); types.next())
        rows.push_back(types.fieldByName("HalvornType").asString() + "|" + types.fieldByName("DocType").asString() + "|"
            + types.fieldByName("SubDocType").asString());
    EXPECT_EQ(rows,
        (std::vector<std::string>{
            "EST|Estimates|Building Estimate", "CEST|Estimates|Contents Estimate", "FINAL|Reports|Final Report"}));
}

} // namespace
