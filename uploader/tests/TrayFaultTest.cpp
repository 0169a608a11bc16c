// The tray program as separate processes under faults, against the local exchange server: a start
// that cannot begin, two uploaders on one claims database, an outage shorter than the upload
// interval, and a milestone post that the transport refuses. Each ends with the program's status,
// the rows, what the service received and the log.
#include "ServerReplies.h"
#include "TextCount.h"
#include "TrayProcess.h"

#include <testcases/TestCases.h>

#include "uploader/Settings.h"

#include <claimdb/OtherUser.h>

#include <gmock/gmock.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using net::Json;
using net::testing::ExchangeServer;
using testing::HasSubstr;
using testing::Not;
using textcount::occurrences;
using uploadertest::accepted;
using uploadertest::markedWith;
using uploadertest::Pending;
using uploadertest::reply;

const std::string QueueDrained = "Queue drained\n";

// A service that takes everything, the packets with these identifiers in turn.
Json acceptingScript(const std::vector<int> &packetUIDs)
{
    Json packets = Json::array();
    for (const int uid : packetUIDs)
        packets.push_back(accepted(("{\"packetuid\":" + std::to_string(uid) + "}").c_str()));
    Json script = Json::object();
    script["/v2/jwd-api/assignments"] = Json::array({accepted("[]")});
    script["/v2/jwd-api/comments"] = Json::array({accepted("{}")});
    script["/v2/jwd-api/packet"] = packets;
    return script;
}

int receiptsOn(const ExchangeServer &server, const std::string &path)
{
    int count = 0;
    for (const Json &receipt : server.receipts())
        count += receipt["path"] == path ? 1 : 0;
    return count;
}

class TrayFaultTest : public uploadertest::TrayProcessTest
{
protected:
    std::vector<bool> milestonesUploaded() const
    {
        db::Dataset table = openTable("ClaimMilestones.DB");
        std::vector<bool> uploaded;
        for (table.first(); !table.eof(); table.next())
            uploaded.push_back(table.fieldByName("Uploaded").asBoolean());
        return uploaded;
    }
    // `field` of each milestone the run added after the fixture's three.
    std::vector<std::string> addedMilestones(const char *field) const
    {
        db::Dataset table = openTable("ClaimMilestones.DB");
        std::vector<std::string> added;
        for (table.first(); !table.eof(); table.next()) {
            if (table.recNo() > 3)
                added.push_back(table.fieldByName(field).asString());
        }
        return added;
    }

    static int terminate(QProcess &process, std::string &seen)
    {
        ::kill(pid_t(process.processId()), SIGTERM);
        return finish(process, seen);
    }

    // A fault that stands while the retry timer's passes (every 100 ms) meet it: `cause` is said
    // once, in one balloon and one log entry, and the log does not grow while it stands; `mend`
    // ends it, `ended` is said once, and the two rows and every milestone go out by themselves.
    void expectSaidOnceWhileItStands(
        const std::string &cause, const std::string &ended, const std::function<void()> &mend)
    {
        constexpr int RetryDrains = 10;
        ExchangeServer server(acceptingScript({501, 502}));
        const std::unique_ptr<QProcess> process =
            start(server, {QStringLiteral("--retry-interval"), QStringLiteral("100")});
        std::string seen;
        ASSERT_TRUE(waitForError(*process, seen, "Balloon: Varentis Utility: " + cause + "\n")) << seen;
        const std::string logWhenItStarted = log();
        // The retry timer's passes, each of which meets the fault again.
        const int drains = occurrences(seen, QueueDrained);
        ASSERT_TRUE(waitForError(*process, seen, "Drain refused\n", RetryDrains)) << seen;
        const std::string logWhileItStood = log();
        const std::string seenWhileItStood = seen;

        mend();
        ASSERT_TRUE(waitForError(*process, seen, "Balloon: Varentis Utility: " + ended + "\n")) << seen;
        ASSERT_TRUE(waitForError(*process, seen, QueueDrained, drains + 1)) << seen;
        EXPECT_EQ(terminate(*process, seen), 0) << seen;

        EXPECT_EQ(occurrences(seenWhileItStood, "Balloon: "), 1) << seenWhileItStood;
        EXPECT_EQ(occurrences(logWhileItStood, cause), 1) << logWhileItStood;
        EXPECT_EQ(logWhileItStood, logWhenItStarted);
        EXPECT_EQ(occurrences(seen, "Balloon: Varentis Utility: "), 2) << seen;
        EXPECT_EQ(occurrences(log(), ended), 1) << log();
        EXPECT_EQ(receiptsOn(server, "/v2/jwd-api/packet"), 2);
        EXPECT_EQ(queueRow(1), markedWith(501));
        EXPECT_EQ(queueRow(2), markedWith(502));
        EXPECT_EQ(milestonesUploaded(), (std::vector<bool>{true, true, true, true}));
    }
};

// How the tray tool says that the claims tables cannot be changed, and that they can again.
const std::string TablesRefused = "Error - Nothing is uploaded while the claims tables cannot be changed\r\n";
const std::string TablesServeAgain = "The claims tables can be changed again; uploading goes on.";

// --- A start that cannot begin: its box says why, the program ends as not started, nothing is written.

enum class StartFault {
    // The claims database's share is offline: a file stands where its folder should be.
    ClaimsFolderCannotBeMade,
    // DBAlias.ini names a folder that is not there (a share not mounted, a name mistyped).
    ClaimsFolderMissing,
    // An empty folder: the mount point of a share that is not mounted.
    ClaimsFolderWithoutClaimsTable,
    NoClaimsDatabaseEntry,
    AliasFileIsAFolder,
    // Mode 000, and the program is refused it as the user it runs as (root too).
    AliasFileUnreadable,
    // TMPDIR names a file.
    TemporaryFolderIsAFile,
};

enum class Build {
    Program,
    TestBuild,
};

struct StartFaultCase
{
    const char *name;
    StartFault fault;
    Build build;
};

void PrintTo(const StartFaultCase &row, std::ostream *out)
{
    *out << row.name;
}

const StartFaultCase startFaults[] = {
    {"ClaimsFolderCannotBeMade", StartFault::ClaimsFolderCannotBeMade, Build::Program},
    {"ClaimsFolderCannotBeMadeTestBuild", StartFault::ClaimsFolderCannotBeMade, Build::TestBuild},
    {"NoClaimsDatabaseEntry", StartFault::NoClaimsDatabaseEntry, Build::Program},
    {"NoClaimsDatabaseEntryTestBuild", StartFault::NoClaimsDatabaseEntry, Build::TestBuild},
    {"ClaimsFolderMissing", StartFault::ClaimsFolderMissing, Build::Program},
    {"ClaimsFolderMissingTestBuild", StartFault::ClaimsFolderMissing, Build::TestBuild},
    {"ClaimsFolderWithoutClaimsTable", StartFault::ClaimsFolderWithoutClaimsTable, Build::Program},
    {"ClaimsFolderWithoutClaimsTableTestBuild", StartFault::ClaimsFolderWithoutClaimsTable, Build::TestBuild},
    {"AliasFileIsAFolder", StartFault::AliasFileIsAFolder, Build::Program},
    {"AliasFileUnreadable", StartFault::AliasFileUnreadable, Build::Program},
    {"TemporaryFolderIsAFile", StartFault::TemporaryFolderIsAFile, Build::TestBuild},
};

class StartFaultTest : public TrayFaultTest, public testcases::WithCase<StartFaultCase>
{
protected:
    // A program that runs on where it should have ended is stopped here and counts as crashed.
    static int endOf(QProcess &process, std::string &seen)
    {
        if (!process.waitForFinished(60000))
            process.kill();
        return finish(process, seen);
    }
};

CASE_TEST(StartFaultTest, TheBoxSaysWhyAndTheProgramEndsNotStartedWritingNothing)
{
    const StartFaultCase &row = GetParam();
    ExchangeServer server(acceptingScript({501, 502}));
    uploader::OpenUserSettings();
    uploader::WriteUserSetting("VTURLV2", server.url("/v2/jwd-api"));
    std::string box;
    const fs::path share = root() / "share";
    const fs::path nowhere = root() / "nowhere";
    const fs::path mountPoint = root() / "mount-point";
    fs::create_directory(mountPoint);
    const std::string unreadableAlias =
        "Error box \"Error\": DBAlias.ini beside the program (" + aliasFile().string() + ") cannot be read: ";
    switch (row.fault) {
    case StartFault::ClaimsFolderCannotBeMade:
        uploadertest::writeFile(share, "");
        uploadertest::writeFile(aliasFile(), aliasFileNaming(share / "claims"));
        box = "Error box \"Error\": The claims database folder \"" + (share / "claims").string()
            + "\" named in DBAlias.ini cannot be used: " + std::generic_category().message(ENOTDIR);
        break;
    case StartFault::ClaimsFolderMissing:
        uploadertest::writeFile(aliasFile(), aliasFileNaming(nowhere));
        box = "Error box \"Error\": The claims database folder \"" + nowhere.string()
            + "\" named in DBAlias.ini cannot be used: " + std::generic_category().message(ENOENT);
        break;
    case StartFault::ClaimsFolderWithoutClaimsTable:
        uploadertest::writeFile(aliasFile(), aliasFileNaming(mountPoint));
        box = "Error box \"Error\": The claims database folder \"" + mountPoint.string()
            + "\" named in DBAlias.ini cannot be used: it holds no claims.db";
        break;
    case StartFault::NoClaimsDatabaseEntry:
        uploadertest::writeFile(aliasFile(), "[BDEAlias]\r\nKRVEMPTY=" + (database() / "Empty").string() + "\r\n");
        box = "Error box \"Error\": Please check the DBALIAS.INI file of your \r\nVarentis Upload Utility.\r\n\r\n"
              "Error: Missing entry KRVClaimsDB in section [BDEAlias].";
        break;
    case StartFault::AliasFileIsAFolder:
        fs::remove(aliasFile());
        fs::create_directory(aliasFile());
        box = unreadableAlias + std::generic_category().message(EISDIR);
        break;
    case StartFault::AliasFileUnreadable:
        fs::permissions(aliasFile(), fs::perms::none);
        enforceFileModes = true;
        box = unreadableAlias + std::generic_category().message(EACCES);
        break;
    case StartFault::TemporaryFolderIsAFile:
        uploadertest::writeFile(root() / "tmpfile", "");
        environmentOverrides[QStringLiteral("TMPDIR")] = QString::fromStdString((root() / "tmpfile").string());
        box = "Error box \"Error\": The temporary folder \"" + (root() / "tmpfile").string()
            + "\" (TMPDIR) cannot be used: " + std::generic_category().message(ENOTDIR);
        break;
    }
    const std::unique_ptr<QProcess> process =
        row.build == Build::TestBuild ? startProgram(testProgram(), testArguments()) : startProgram(program(), {});
    std::string seen;

    EXPECT_EQ(endOf(*process, seen), 1) << seen;

    EXPECT_THAT(seen, HasSubstr(box + " [answered OK]\n"));
    for (const char *wrongCause : {"Missing entry", "basic_filebuf", "filesystem error"}) {
        if (row.fault != StartFault::NoClaimsDatabaseEntry) {
            EXPECT_THAT(seen, Not(HasSubstr(wrongCause)));
        }
    }
    EXPECT_TRUE(server.receipts().empty());
    EXPECT_EQ(queueRow(1), Pending);
    EXPECT_FALSE(fs::exists(root() / "Varentis"));
    EXPECT_FALSE(fs::exists(database() / "Varentis"));
    EXPECT_FALSE(fs::exists(nowhere));
    EXPECT_TRUE(fs::is_empty(mountPoint));
    EXPECT_TRUE(fs::is_empty(temporaryFolder()));
    if (row.fault == StartFault::AliasFileUnreadable)
        fs::permissions(aliasFile(), fs::perms::owner_read | fs::perms::owner_write);
}

INSTANTIATE_CASES(Faults, StartFaultTest, startFaults,
    [](const testing::TestParamInfo<StartFaultCase> &row) { return std::string(row.param.name); });

// An option of the test build that is no number is refused with the usage, not by an abort.
TEST_F(TrayFaultTest, TheTestBuildRefusesAnIntervalThatIsNoNumber)
{
    const std::unique_ptr<QProcess> process =
        startProgram(testProgram(), {QStringLiteral("--retry-interval"), QStringLiteral("soon")});
    std::string seen;

    EXPECT_EQ(finish(*process, seen), 2) << seen;
    EXPECT_THAT(seen, testing::StartsWith("usage: VT_Uploader_test"));
}

// --- Two uploaders on one claims database

// The first uploader posts the fixture's pending milestone and the service holds the reply. The
// second starts meanwhile: the start's three commands each start a drain, and while the first is
// held the second sends both packets but must leave that milestone row alone. Once the first is let
// go it sends the milestones, the second's "Document Uploaded" among them. A row is marked only by
// the uploader that posted it, so every row marked and as many posts as rows means each went once.
TEST_F(TrayFaultTest, TwoUploadersPostEachPacketMilestoneAndCommentOnce)
{
    constexpr int StartDrains = 3;
    Json script = acceptingScript({501, 502, 503, 504});
    script["/v2/jwd-api/comments"] =
        Json::array({{{"hold", true}, {"status", 200}, {"reason", "OK"}, {"body", "{}"}}, accepted("{}")});
    ExchangeServer server(script);
    const std::unique_ptr<QProcess> first = start(server);
    server.waitUntilHeld();
    const std::unique_ptr<QProcess> second = start(server, {}, "-second");
    std::string secondSeen;
    ASSERT_TRUE(waitForError(*second, secondSeen, QueueDrained, StartDrains)) << secondSeen;

    server.letGo();
    std::string firstSeen;
    ASSERT_TRUE(waitForError(*first, firstSeen, QueueDrained, StartDrains)) << firstSeen;
    EXPECT_EQ(terminate(*first, firstSeen), 0) << firstSeen;
    EXPECT_EQ(terminate(*second, secondSeen), 0) << secondSeen;

    EXPECT_EQ(receiptsOn(server, "/v2/jwd-api/packet"), 2);
    EXPECT_EQ(receiptsOf(server, uploadertest::EstimateBlob), 1);
    EXPECT_EQ(receiptsOf(server, uploadertest::ArchiveBlob), 1);
    EXPECT_EQ(queueRow(1), markedWith(501));
    EXPECT_EQ(queueRow(2), markedWith(502));
    // The fixture's pending milestone and comment, then the estimate's "Document Uploaded".
    EXPECT_EQ(receiptsOn(server, "/v2/jwd-api/comments"), 3);
    EXPECT_EQ(milestonesUploaded(), (std::vector<bool>{true, true, true, true}));
    EXPECT_THAT(log(), HasSubstr("Post Milestone Error\r\n"));
    EXPECT_THAT(log(), HasSubstr("Record locked by another user"));
}

// The held uploader reads the first pending row and stops before it locks it. The other uploader
// starts meanwhile, posts both rows and marks them. Let go, the held one reads the row again under
// the lock: marked, it is neither sent again nor unmarked.
TEST_F(TrayFaultTest, ARowMarkedWhileAnUploaderWaitedForItsLockIsNotPostedAgain)
{
    constexpr int StartDrains = 3;
    ExchangeServer server(acceptingScript({501, 502, 503, 504}));
    const fs::path release = root() / "release-the-held-uploader";
    const std::unique_ptr<QProcess> held = start(server,
        {QStringLiteral("--hold-before-lock"), QString::fromStdString("VTPrintQueue.DB=" + release.string())}, "-held");
    std::string heldSeen;
    ASSERT_TRUE(waitForError(*held, heldSeen, "Held before the lock of VTPrintQueue.DB\n")) << heldSeen;

    const std::unique_ptr<QProcess> other = start(server);
    std::string otherSeen;
    ASSERT_TRUE(waitForError(*other, otherSeen, QueueDrained, StartDrains)) << otherSeen;
    EXPECT_EQ(terminate(*other, otherSeen), 0) << otherSeen;
    uploadertest::writeFile(release, "");
    ASSERT_TRUE(waitForError(*held, heldSeen, QueueDrained, StartDrains)) << heldSeen;
    EXPECT_EQ(terminate(*held, heldSeen), 0) << heldSeen;

    EXPECT_EQ(receiptsOn(server, "/v2/jwd-api/packet"), 2);
    EXPECT_EQ(receiptsOf(server, uploadertest::EstimateBlob), 1);
    EXPECT_EQ(receiptsOf(server, uploadertest::ArchiveBlob), 1);
    EXPECT_EQ(queueRow(1), markedWith(501));
    EXPECT_EQ(queueRow(2), markedWith(502));
    // After the fixture's three milestones, the estimate's one "Document Uploaded"; the archive
    // leaves none.
    EXPECT_EQ(addedMilestones("Title"), std::vector<std::string>{"Document Uploaded"});
}

// --- An outage shorter than the upload interval

// The service is down for ten posts. With an upload interval of an hour every drain is within the
// interval of the first: the start's three commands each start one, then each pipe command starts
// one. Each sends the row again, and the row counts one attempt.
TEST_F(TrayFaultTest, AnOutageWithinTheUploadIntervalCountsOneAttemptAndTheRowGoesOutAfterIt)
{
    constexpr int StartDrains = 3;
    constexpr int FailedPosts = 10;
    Json script = acceptingScript({501, 502});
    Json packets = Json::array();
    for (int post = 0; post < FailedPosts; ++post)
        packets.push_back(reply(503, "Service Unavailable", "<html>down</html>"));
    packets.insert(packets.end(), script["/v2/jwd-api/packet"].begin(), script["/v2/jwd-api/packet"].end());
    script["/v2/jwd-api/packet"] = packets;
    ExchangeServer server(script);
    const std::unique_ptr<QProcess> process = start(server);
    std::string seen;
    ASSERT_TRUE(waitForError(*process, seen, QueueDrained, StartDrains)) << seen;
    for (int drain = StartDrains + 1; drain <= FailedPosts; ++drain) {
        ASSERT_TRUE(sendPipe("upload"));
        ASSERT_TRUE(waitForError(*process, seen, QueueDrained, drain)) << seen;
    }

    EXPECT_EQ(receiptsOf(server, uploadertest::EstimateBlob), FailedPosts);
    EXPECT_EQ(queueRow(1), (uploadertest::QueueRowState{-1, false, false, false}));

    ASSERT_TRUE(sendPipe("upload"));
    ASSERT_TRUE(waitForError(*process, seen, QueueDrained, FailedPosts + 1)) << seen;
    EXPECT_EQ(terminate(*process, seen), 0) << seen;

    EXPECT_EQ(receiptsOf(server, uploadertest::EstimateBlob), FailedPosts + 1);
    EXPECT_EQ(receiptsOf(server, uploadertest::ArchiveBlob), 1);
    EXPECT_EQ(queueRow(1), markedWith(501));
    EXPECT_EQ(queueRow(2), markedWith(502));
    EXPECT_THAT(seen, Not(HasSubstr("Automatic Upload process has failed.")));
    // The first failure of the run is reported, the others are not.
    EXPECT_EQ(occurrences(log(), "Invalid Server Status Returned\r\nServer Status Code : 503\r\n"), 1) << log();
    expectNoSecrets(seen);
}

// Retried by the retry timer, each pass comes an interval after the last and counts: the tenth
// counted failure leaves the row at -10, and from then on every pass shows the box and sends nothing.
TEST_F(TrayFaultTest, AttemptsAtEveryRetryStillEndTheAutomaticUploadAtMinusTen)
{
    Json script = acceptingScript({});
    script["/v2/jwd-api/packet"] = Json::array({reply(503, "Service Unavailable", "<html>down</html>")});
    ExchangeServer server(script);
    const std::unique_ptr<QProcess> process = start(server, {QStringLiteral("--retry-interval"), QStringLiteral("10")});
    std::string seen;
    ASSERT_TRUE(waitForError(*process, seen,
        "Information box \"Varentis Utility\": Automatic Upload process has failed.\r\n"
        "Please use the manual document upload process. [answered OK]\n"))
        << seen;
    EXPECT_EQ(terminate(*process, seen), 0) << seen;

    // The start's second and third drains follow the first at once, within its interval: they send
    // the row without counting.
    EXPECT_GE(receiptsOf(server, uploadertest::EstimateBlob), 10);
    EXPECT_LE(receiptsOf(server, uploadertest::EstimateBlob), 12);
    EXPECT_EQ(receiptsOf(server, uploadertest::ArchiveBlob), 0);
    EXPECT_EQ(queueRow(1), (uploadertest::QueueRowState{-10, false, false, false}));
    EXPECT_EQ(queueRow(2), Pending);
}

// --- A milestone post that the transport refuses

enum class Transport {
    PortClosed,
    UnknownCa,
    PlainHttp,
    // The address carries a login of its own: the log shows the address without it.
    LoginInTheAddress,
};

struct TransportCase
{
    const char *name;
    Transport transport;
    const char *reasonPart; // of curl's text
    const char *login = "someone:hunter2"; // of LoginInTheAddress, typed as it is
};

void PrintTo(const TransportCase &row, std::ostream *out)
{
    *out << row.name;
}

const TransportCase transportFaults[] = {
    {"PortClosed", Transport::PortClosed, "Couldn't connect to server"},
    {"UnknownCa", Transport::UnknownCa, "SSL certificate problem"},
    {"PlainHttp", Transport::PlainHttp, "\"http\""},
    {"LoginInTheAddress", Transport::LoginInTheAddress, "Couldn't connect to server"},
    // A "/", "?" or "#" in the password ends the host part for the transport, not the login for the log.
    {"PasswordWithASlash", Transport::LoginInTheAddress, "URL using bad/illegal format", "someone:hunter/2"},
    {"PasswordWithAQuestionMark", Transport::LoginInTheAddress, "URL using bad/illegal format", "someone:hunter?2"},
    {"PasswordWithAHash", Transport::LoginInTheAddress, "URL using bad/illegal format", "someone:hunter#2"},
};

class MilestoneTransportTest : public TrayFaultTest, public testcases::WithCase<TransportCase>
{
};

CASE_TEST(MilestoneTransportTest, IsLoggedWithCurlsTextAndTheAddress)
{
    const TransportCase &row = GetParam();
    ExchangeServer server(acceptingScript({501, 502}), row.transport == Transport::UnknownCa ? "unknownca" : "good");
    const std::string address = "127.0.0.1:" + std::to_string(server.port()) + "/v2/jwd-api";
    std::string serviceURL = "https://" + address;
    if (row.transport == Transport::PlainHttp)
        serviceURL = "http://" + address;
    if (row.transport == Transport::LoginInTheAddress)
        serviceURL = "https://" + std::string(row.login) + "@" + address;
    if (row.transport == Transport::PortClosed || row.transport == Transport::LoginInTheAddress)
        server.stop();
    const std::string shownURL =
        (row.transport == Transport::PlainHttp ? "http://" : "https://") + address + "/comments";

    const std::unique_ptr<QProcess> process = startAt(serviceURL);
    std::string seen;
    ASSERT_TRUE(waitForError(*process, seen, QueueDrained)) << seen;
    EXPECT_EQ(terminate(*process, seen), 0) << seen;

    const std::string heading = "\r\nPost Milestone Error\r\n";
    const std::size_t entry = log().find(heading);
    ASSERT_NE(entry, std::string::npos) << log();
    const std::size_t reasonStart = entry + heading.size();
    const std::size_t reasonEnd = log().find("\r\n", reasonStart);
    const std::string reason = log().substr(reasonStart, reasonEnd - reasonStart);
    EXPECT_THAT(reason, HasSubstr(row.reasonPart));
    EXPECT_EQ(log().substr(reasonEnd, shownURL.size() + 4), "\r\n" + shownURL + "\r\n") << log();
    EXPECT_THAT(seen, HasSubstr("Balloon: Varentis Utility: Post Milestone Error\r\n" + reason + "\r\n" + shownURL));
    EXPECT_THAT(log(), HasSubstr("Comment/Milestone Error after upload"));
    // Nothing of the password, anywhere: the start's settings entry, the error, the balloons.
    EXPECT_THAT(log(), Not(HasSubstr("hunter")));
    EXPECT_THAT(seen, Not(HasSubstr("hunter")));
    EXPECT_TRUE(server.receipts().empty());
    EXPECT_EQ(milestonesUploaded(), (std::vector<bool>{false, false, true}));
}

INSTANTIATE_CASES(Faults, MilestoneTransportTest, transportFaults,
    [](const testing::TestParamInfo<TransportCase> &row) { return std::string(row.param.name); });

// --- Files beside the tables that cannot be read or made

enum class Unreadable {
    AFolder,
    // Mode 000, and the program is refused it as the user it runs as (root too).
    ModeNone,
};

struct DocTypesCase
{
    const char *name;
    Unreadable how;
    int reason; // errno
};

void PrintTo(const DocTypesCase &row, std::ostream *out)
{
    *out << row.name;
}

const DocTypesCase docTypesCases[] = {
    {"AFolder", Unreadable::AFolder, EISDIR},
    {"ModeNone", Unreadable::ModeNone, EACCES},
};

class DocTypesFaultTest : public TrayFaultTest, public testcases::WithCase<DocTypesCase>
{
};

// The document types only name the uploaded documents in their milestones: without them the
// uploading goes on, each milestone names its attachment type, and the reason is said once.
CASE_TEST(DocTypesFaultTest, StopNoUploadAndTheReasonIsSaidOnce)
{
    const fs::path docTypes = database() / "HDocTypes.ini";
    if (GetParam().how == Unreadable::AFolder) {
        fs::remove(docTypes);
        fs::create_directory(docTypes);
    } else {
        fs::permissions(docTypes, fs::perms::none);
        enforceFileModes = true;
    }
    ExchangeServer server(acceptingScript({501, 502}));
    const std::unique_ptr<QProcess> process = start(server);
    std::string seen;
    ASSERT_TRUE(waitForError(*process, seen, QueueDrained, 3)) << seen;
    EXPECT_EQ(terminate(*process, seen), 0) << seen;
    if (GetParam().how == Unreadable::ModeNone)
        fs::permissions(docTypes, fs::perms::owner_read | fs::perms::owner_write);

    const std::string reason =
        "Cannot read the file \"" + docTypes.string() + "\": " + std::generic_category().message(GetParam().reason);
    EXPECT_EQ(occurrences(log(), reason), 1) << log();
    EXPECT_EQ(occurrences(seen, "Balloon: Varentis Utility: " + reason), 1) << seen;
    EXPECT_THAT(seen, Not(HasSubstr(" box ")));
    EXPECT_EQ(queueRow(1), markedWith(501));
    EXPECT_EQ(queueRow(2), markedWith(502));
    // After the fixture's three milestones, the estimate's, named by its attachment type.
    EXPECT_EQ(addedMilestones("Comment"), std::vector<std::string>{"EST has been uploaded to Brisklet"});
}

INSTANTIATE_CASES(Faults, DocTypesFaultTest, docTypesCases,
    [](const testing::TestParamInfo<DocTypesCase> &row) { return std::string(row.param.name); });

struct LogFolderCase
{
    const char *name;
    bool fileInItsPlace; // else the claims database folder may not be written, as a share may be
    int reason; // errno of making the folder
};

void PrintTo(const LogFolderCase &row, std::ostream *out)
{
    *out << row.name;
}

const LogFolderCase logFolderCases[] = {
    {"ClaimsFolderReadOnly", false, EACCES},
    {"AFileInItsPlace", true, EEXIST},
};

class LogFolderFaultTest : public TrayFaultTest, public testcases::WithCase<LogFolderCase>
{
};

// The log's folder cannot be made: the balloon names it and why, not the file's "No such file".
CASE_TEST(LogFolderFaultTest, TheBalloonNamesTheFolderAndWhyItCannotBeMade)
{
    const fs::path logFolder = database() / "Varentis";
    const fs::perms databaseModes = fs::status(database()).permissions();
    if (GetParam().fileInItsPlace) {
        uploadertest::writeFile(logFolder, "");
    } else {
        fs::permissions(database(), fs::perms::owner_read | fs::perms::owner_exec);
        enforceFileModes = true;
    }
    // Estimator1 has no login: the drains touch no table.
    uploader::SaveMachineUser("Estimator1", 5, 1);
    ExchangeServer server(acceptingScript({}));
    const std::unique_ptr<QProcess> process = start(server);
    std::string seen;
    const std::string balloon = "Balloon: Varentis Utility: Cannot write the log " + (logFolder / "log.txt").string()
        + ": the folder " + logFolder.string() + " cannot be made: "
        + std::generic_category().message(GetParam().reason) + ". The utility goes on without its log.\n";
    const bool said = waitForError(*process, seen, balloon);
    EXPECT_EQ(terminate(*process, seen), 0) << seen;
    fs::permissions(database(), databaseModes);

    EXPECT_TRUE(said) << seen;
    EXPECT_EQ(occurrences(seen, "Cannot write the log"), 1) << seen;
    EXPECT_TRUE(server.receipts().empty());
}

INSTANTIATE_CASES(Faults, LogFolderFaultTest, logFolderCases,
    [](const testing::TestParamInfo<LogFolderCase> &row) { return std::string(row.param.name); });

// --- A journal folder the claim printer would not find

struct JournalFolderCase
{
    const char *name;
    bool fileInItsPlace; // else the claims database folder may not be written, and Network is not there
};

void PrintTo(const JournalFolderCase &row, std::ostream *out)
{
    *out << row.name;
}

const JournalFolderCase journalFolderCases[] = {
    {"NetworkIsAFile", true},
    {"ClaimsFolderReadOnly", false},
};

class JournalFolderFaultTest : public TrayFaultTest, public testcases::WithCase<JournalFolderCase>
{
protected:
    // The bytes of every file the upload and milestone passes write.
    std::map<std::string, std::string> tableBytes() const
    {
        std::map<std::string, std::string> bytes;
        for (const char *file : {"VTPrintQueue.DB", "VTPrintQueue.MB", "ClaimMilestones.DB", "ClaimMilestones.MB",
                 "claims.db", "UserP.ini"})
            bytes[file] = uploadertest::fileBytes(database() / file);
        return bytes;
    }
};

// The start's box names the cause, and the commands wait: no table changed, nothing sent. Once the
// folder is mended the next start uploads.
CASE_TEST(JournalFolderFaultTest, NothingIsChangedOrSentUntilTheFolderIsMended)
{
    const fs::path network = database() / "Network";
    const fs::perms databaseModes = fs::status(database()).permissions();
    ExchangeServer server(acceptingScript({501, 502}));
    uploader::OpenUserSettings();
    uploader::WriteUserSetting("VTURLV2", server.url("/v2/jwd-api"));
    // The log's folder is there: only the journal folder is wanting.
    fs::create_directory(database() / "Varentis");
    fs::remove_all(network);
    std::string cause = "The journal folder \"" + network.string() + "\" ";
    if (GetParam().fileInItsPlace) {
        uploadertest::writeFile(network, "");
        cause += "is not a folder; tables are not changed through it";
    } else {
        fs::permissions(database(), fs::perms::owner_read | fs::perms::owner_exec);
        enforceFileModes = true;
        cause += "cannot be made: " + std::generic_category().message(EACCES);
    }
    const std::map<std::string, std::string> before = tableBytes();
    const std::unique_ptr<QProcess> refused = startProgram(testProgram(), testArguments());
    std::string seen;
    const std::string waiting = "Error - Nothing is uploaded while the claims tables cannot be changed\r\n" + cause;
    const bool said = waitForError(*refused, seen, "Balloon: Varentis Utility: " + waiting + "\n");
    EXPECT_EQ(terminate(*refused, seen), 0) << seen;
    fs::permissions(database(), databaseModes);
    ASSERT_TRUE(said) << seen;

    EXPECT_THAT(seen,
        HasSubstr("Information box \"Varentis Utility\": Net Directory was not set\n\rNet Directory: "
            + database().string() + "/Network\n\r" + cause + "\n\r\n\rPlease call Tech Support. [answered OK]\n"));
    EXPECT_EQ(occurrences(log(), waiting), 1) << log();
    EXPECT_TRUE(server.receipts().empty());
    EXPECT_EQ(tableBytes(), before);

    fs::remove_all(network);
    enforceFileModes = false;
    const std::unique_ptr<QProcess> mended = startProgram(testProgram(), testArguments());
    std::string mendedSeen;
    ASSERT_TRUE(waitForError(*mended, mendedSeen, QueueDrained, 3)) << mendedSeen;
    EXPECT_EQ(terminate(*mended, mendedSeen), 0) << mendedSeen;
    EXPECT_THAT(mendedSeen, Not(HasSubstr("Net Directory")));
    EXPECT_EQ(receiptsOn(server, "/v2/jwd-api/packet"), 2);
    EXPECT_EQ(queueRow(1), markedWith(501));
    EXPECT_EQ(queueRow(2), markedWith(502));
    EXPECT_EQ(addedMilestones("Title"), std::vector<std::string>{"Document Uploaded"});
}

INSTANTIATE_CASES(Faults, JournalFolderFaultTest, journalFolderCases,
    [](const testing::TestParamInfo<JournalFolderCase> &row) { return std::string(row.param.name); });

// --- A journal folder that may be read but not written: a fault that stands

// Before, the milestone pass posted its row and could not mark it, and said so in a balloon and the
// log at every retry; an upload pass that met the same ended as "complete" and was not tried again.
// Retried every 100 ms, the fault is now said once, in one balloon and one log entry, and the log
// does not grow while it stands; once the folder may be written again the uploads resume by
// themselves, and that is said once too.
TEST_F(TrayFaultTest, AFaultThatStandsIsSaidOnceAndTheUploadsResumeWhenItEnds)
{
    const fs::path network = database() / "Network";
    fs::create_directories(network);
    fs::permissions(network, fs::perms::owner_read | fs::perms::owner_exec);
    enforceFileModes = true;
    expectSaidOnceWhileItStands(TablesRefused + "The journal folder \"" + network.string()
            + "\" cannot be written: " + std::generic_category().message(EACCES),
        TablesServeAgain, [&] { fs::permissions(network, fs::perms::owner_all); });
}

// Before, the balloon that says the fault has ended was shown as the pass it let through began.
// The pass runs on the window's thread, which paints the balloon only once the pass is over: after
// a pass of 10 s or more the balloon's time had run out and it was never seen. Now it is shown when
// the pass has ended; here the service holds the pass's first packet until the test lets it go.
TEST_F(TrayFaultTest, TheEndOfAFaultIsShownOnceThePassItLetsThroughHasEnded)
{
    const fs::path network = database() / "Network";
    fs::create_directories(network);
    fs::permissions(network, fs::perms::owner_read | fs::perms::owner_exec);
    enforceFileModes = true;
    Json script = acceptingScript({502});
    Json &packets = script["/v2/jwd-api/packet"];
    packets.insert(packets.begin(), Json{{"hold", true}, {"status", 200}, {"body", R"({"packetuid":501})"}});
    ExchangeServer server(script);
    const std::unique_ptr<QProcess> process =
        start(server, {QStringLiteral("--retry-interval"), QStringLiteral("100")});
    std::string seen;
    const std::string cause = TablesRefused + "The journal folder \"" + network.string()
        + "\" cannot be written: " + std::generic_category().message(EACCES);
    ASSERT_TRUE(waitForError(*process, seen, "Balloon: Varentis Utility: " + cause + "\n")) << seen;

    fs::permissions(network, fs::perms::owner_all);
    server.waitUntilHeld();
    // Everything the program said before it posted the packet.
    while (process->waitForReadyRead(0))
        seen += process->readAllStandardError().toStdString();
    EXPECT_THAT(seen, Not(HasSubstr(TablesServeAgain))) << "said while the pass held the window's thread";
    server.letGo();
    ASSERT_TRUE(waitForError(*process, seen, "Balloon: Varentis Utility: " + TablesServeAgain + "\n")) << seen;
    ASSERT_TRUE(waitForError(*process, seen, QueueDrained)) << seen;
    EXPECT_EQ(terminate(*process, seen), 0) << seen;

    EXPECT_EQ(occurrences(seen, TablesServeAgain), 1) << seen;
    EXPECT_EQ(queueRow(1), markedWith(501));
    EXPECT_EQ(queueRow(2), markedWith(502));
}

// Before, the balloons said during the pass were shown one after the other as it ended: the one
// that says the fault has ended was replaced within moments by the pass's own failure, and never
// read. Now the two are said in one balloon.
TEST_F(TrayFaultTest, TheEndOfAFaultAndAFailureOfThePassItLetsThroughAreSaidInOneBalloon)
{
    const fs::path network = database() / "Network";
    fs::create_directories(network);
    fs::permissions(network, fs::perms::owner_read | fs::perms::owner_exec);
    enforceFileModes = true;
    Json script = acceptingScript({});
    script["/v2/jwd-api/packet"] = Json::array({reply(500, "Internal Server Error", "<html>broken</html>")});
    ExchangeServer server(script);
    const std::unique_ptr<QProcess> process =
        start(server, {QStringLiteral("--retry-interval"), QStringLiteral("100")});
    std::string seen;
    const std::string cause = TablesRefused + "The journal folder \"" + network.string()
        + "\" cannot be written: " + std::generic_category().message(EACCES);
    ASSERT_TRUE(waitForError(*process, seen, "Balloon: Varentis Utility: " + cause + "\n")) << seen;

    fs::permissions(network, fs::perms::owner_all);
    const std::string failure = "Invalid Server Status Returned\r\nServer Status Code : 500\r\n"
                                "Server Status : + Internal Server Error\r\n<html>broken</html>";
    ASSERT_TRUE(
        waitForError(*process, seen, "Balloon: Varentis Utility: " + TablesServeAgain + "\r\n\r\n" + failure + "\n"))
        << seen;
    ASSERT_TRUE(waitForError(*process, seen, QueueDrained)) << seen;
    EXPECT_EQ(terminate(*process, seen), 0) << seen;

    EXPECT_EQ(occurrences(seen, "Balloon: Varentis Utility: "), 2) << seen;
    EXPECT_EQ(occurrences(log(), failure), 1) << log();
}

// --- A print queue that the check cannot open

// Before, every check of the timer showed the cause in an error box that waited for the user, and
// none of them reached the log. Checked every 100 ms, the fault is now said once while it stands,
// in one balloon and one log entry, and once when it ends; then the rows go out.
TEST_F(TrayFaultTest, AQueueTheCheckCannotOpenIsSaidOnceWhileItStandsAndOnceAtItsEnd)
{
    constexpr int Checks = 10;
    const fs::path queue = database() / "VTPrintQueue.DB";
    fs::permissions(queue, fs::perms::none);
    enforceFileModes = true;
    ExchangeServer server(acceptingScript({501, 502}));
    const std::unique_ptr<QProcess> process =
        start(server, {QStringLiteral("--check-interval"), QStringLiteral("100")});
    std::string seen;
    const std::string cause = "Error - The print queue cannot be checked for documents to upload\r\n" + queue.string()
        + ": cannot open: " + std::generic_category().message(EACCES);
    const std::string ended = "The print queue can be checked again for documents to upload.";
    ASSERT_TRUE(waitForError(*process, seen, "Balloon: Varentis Utility: " + cause + "\n")) << seen;
    // The checks after it, each of which meets the fault again and starts a drain.
    const int drains = occurrences(seen, QueueDrained);
    ASSERT_TRUE(waitForError(*process, seen, QueueDrained, drains + Checks)) << seen;
    const std::string logWhileItStood = log();
    const std::string seenWhileItStood = seen;

    fs::permissions(queue, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(waitForError(*process, seen, "Balloon: Varentis Utility: " + ended + "\n")) << seen;
    // The drain of the check that found the queue again uploads.
    const int drainsBeforeTheEnd = occurrences(seen.substr(0, seen.find(ended)), QueueDrained);
    ASSERT_TRUE(waitForError(*process, seen, QueueDrained, drainsBeforeTheEnd + 1)) << seen;
    EXPECT_EQ(terminate(*process, seen), 0) << seen;

    EXPECT_EQ(occurrences(seenWhileItStood, cause), 1) << seenWhileItStood;
    EXPECT_EQ(occurrences(logWhileItStood, cause), 1) << logWhileItStood;
    EXPECT_THAT(seen, Not(HasSubstr(" box "))) << seen;
    EXPECT_EQ(occurrences(seen, ended), 1) << seen;
    EXPECT_EQ(occurrences(log(), ended), 1) << log();
    EXPECT_EQ(queueRow(1), markedWith(501));
    EXPECT_EQ(queueRow(2), markedWith(502));
}

// --- A journal in the Network folder that the programs may neither write nor take away

// The user a file is given to that is not the one the programs run as.
constexpr uid_t OtherUser = 65534;

class StuckJournalTest : public TrayFaultTest
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "another user's files are made with chown, which only root may";
    }

    fs::path network() const { return database() / "Network"; }

    // The journal of VTPrintQueue.DB: made by a change of a row the passes leave alone (4, uploaded
    // before) and named while the table is open, which keeps it.
    fs::path queueJournal() const
    {
        db::Dataset queue = openTable("VTPrintQueue.DB");
        EXPECT_TRUE(queue.locate("AttachmentID", {4}));
        queue.edit();
        queue.fieldByName("ShortDescription").setAsString("journalled");
        queue.post();
        for (const fs::directory_entry &entry : fs::directory_iterator(network())) {
            if (entry.path().extension() == ".journal")
                return entry.path();
        }
        ADD_FAILURE() << "no journal in " << network();
        return {};
    }

    // Another user's journal, holding no change, in the Network folder given to that user with its
    // sticky bit set: the programs, which do not run as that user, may neither write the journal
    // nor take it away.
    void leaveAnotherUsersJournal(const fs::path &journal)
    {
        uploadertest::writeFile(journal, std::string(10, '\0'));
        ASSERT_EQ(::chown(journal.c_str(), OtherUser, OtherUser), 0);
        fs::permissions(journal, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
                | fs::perms::others_read);
        ASSERT_EQ(::chown(network().c_str(), OtherUser, OtherUser), 0);
        fs::permissions(network(), fs::perms::all | fs::perms::sticky_bit);
        enforceFileModes = true;
    }

    std::string stuckJournalCause(const fs::path &journal) const
    {
        return "The journal \"" + journal.string() + "\" of VTPrintQueue.DB can be neither written nor removed: "
            + std::generic_category().message(EACCES);
    }
};

// Before, the check before a pass looked at the folder only: every pass met the journal, the log
// grew at every retry, and each milestone pass showed its balloon. Now the journal is said once,
// in one balloon and one log entry, while it stands; once it is taken away the uploads resume.
TEST_F(StuckJournalTest, IsSaidOnceWhileItStandsAndTheUploadsResumeWhenItGoes)
{
    const fs::path journal = queueJournal();
    leaveAnotherUsersJournal(journal);
    expectSaidOnceWhileItStands(
        TablesRefused + stuckJournalCause(journal), TablesServeAgain, [&] { fs::remove(journal); });
}

// Before, every check and upload asked for while a fault stood waited in the queue and ran back
// to back at its end, each upload with its milestone pass; and a cause that changed while the
// fault stood was not said, the log still giving the first. Now each pass asked for runs once at
// the end, and the new cause is said when it comes.
TEST_F(StuckJournalTest, WorkAskedForDuringAFaultRunsOnceAtItsEndAndANewCauseIsSaid)
{
    constexpr int Askings = 10;
    const fs::path journal = queueJournal();
    fs::permissions(network(), fs::perms::owner_read | fs::perms::owner_exec);
    enforceFileModes = true;
    ExchangeServer server(acceptingScript({501, 502}));
    const std::unique_ptr<QProcess> process =
        start(server, {QStringLiteral("--retry-interval"), QStringLiteral("100")});
    std::string seen;
    const std::string readOnly = TablesRefused + "The journal folder \"" + network().string()
        + "\" cannot be written: " + std::generic_category().message(EACCES);
    ASSERT_TRUE(waitForError(*process, seen, "Balloon: Varentis Utility: " + readOnly + "\n")) << seen;
    for (int asking = 0; asking < Askings; ++asking) {
        ASSERT_TRUE(sendPipe("upload"));
        ASSERT_TRUE(sendPipe("checkclaims"));
        ASSERT_TRUE(sendPipe("comment"));
    }

    leaveAnotherUsersJournal(journal);
    const std::string stuck = TablesRefused + stuckJournalCause(journal);
    ASSERT_TRUE(waitForError(*process, seen, "Balloon: Varentis Utility: " + stuck + "\n")) << seen;
    fs::remove(journal);
    ASSERT_TRUE(waitForError(*process, seen, "Balloon: Varentis Utility: " + TablesServeAgain + "\n")) << seen;
    ASSERT_TRUE(waitForError(*process, seen, QueueDrained)) << seen;
    EXPECT_EQ(terminate(*process, seen), 0) << seen;

    EXPECT_EQ(occurrences(log(), readOnly), 1) << log();
    EXPECT_EQ(occurrences(log(), stuck), 1) << log();
    // The start's check, milestone and upload passes, and the milestone pass of the upload.
    EXPECT_EQ(occurrences(log(), "Check Claims Process started"), 1) << log();
    EXPECT_EQ(occurrences(log(), "Document Upload Process started"), 1) << log();
    EXPECT_EQ(occurrences(log(), "Comments/Milestone Upload Process started"), 2) << log();
    EXPECT_EQ(receiptsOn(server, "/v2/jwd-api/assignments"), 1);
    EXPECT_EQ(receiptsOn(server, "/v2/jwd-api/packet"), 2);
    EXPECT_EQ(queueRow(1), markedWith(501));
    EXPECT_EQ(queueRow(2), markedWith(502));
}

} // namespace

// --- Names another user of the office planted in the shared folders

namespace planted {

const std::string Secret = "Hunter2-db-secret";

enum class Planted { LinkToPrivateFile, LinkToEndlessDevice, Pipe };

struct PlantedCase
{
    const char *name;
    const char *file; // in the claims database folder
    Planted how;
    const char *said; // after the file's path
    bool uploads; // else the upload pass is refused while it stands
    const char *milestone = nullptr; // the estimate's, when it uploads
};

void PrintTo(const PlantedCase &row, std::ostream *out)
{
    *out << row.name;
}

const PlantedCase plantedCases[] = {
    // Before, the journal's first line was quoted into the log and a balloon; /dev/zero grew the
    // tool by a gigabyte in seconds, and a pipe held the pass for good.
    {"UploadJournalLinked", "Varentis/VTUploaded_7.dat", Planted::LinkToPrivateFile,
        ": it is a link, not a regular file", false},
    {"UploadJournalEndless", "Varentis/VTUploaded_7.dat", Planted::LinkToEndlessDevice,
        ": it is a link, not a regular file", false},
    {"UploadJournalPipe", "Varentis/VTUploaded_7.dat", Planted::Pipe, ": it is a pipe, not a regular file", false},
    // Before, every entry was appended to the file the link led to; a pipe held the first entry.
    {"LogLinked", "Varentis/log.txt", Planted::LinkToPrivateFile,
        ": it is a link, not a regular file. The utility goes on without its log.", true,
        "Estimates/Building Estimate has been uploaded to Brisklet"},
    {"LogPipe", "Varentis/log.txt", Planted::Pipe,
        ": it is a pipe, not a regular file. The utility goes on without its log.", true,
        "Estimates/Building Estimate has been uploaded to Brisklet"},
    // Before, the private file's section and value named the uploaded document in its milestone.
    {"DocTypesLinked", "HDocTypes.ini", Planted::LinkToPrivateFile, "\" is damaged: it is a link, not a regular file",
        true, "EST has been uploaded to Brisklet"},
    {"DocTypesPipe", "HDocTypes.ini", Planted::Pipe, "\" is damaged: it is a pipe, not a regular file", true,
        "EST has been uploaded to Brisklet"},
};

class PlantedNameTest : public TrayFaultTest, public testcases::WithCase<PlantedCase>
{
protected:
    void SetUp() override
    {
        TrayFaultTest::SetUp();
        if (const auto reason = claimdb::otherUserUnavailable())
            GTEST_SKIP() << *reason;
        // Every user of the office reaches the database folder and writes it and its Varentis folder.
        fs::permissions(root(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        fs::create_directories(database() / "Varentis");
        claimdb::shareWithEveryone(database());
        claimdb::shareWithEveryone(database() / "Varentis");
    }

    fs::path plant() const
    {
        const fs::path file = database() / GetParam().file;
        fs::remove(file);
        claimdb::asOtherUser([&] {
            switch (GetParam().how) {
            case Planted::LinkToPrivateFile:
                fs::create_symlink(m_private.path(), file);
                break;
            case Planted::LinkToEndlessDevice:
                fs::create_symlink("/dev/zero", file);
                break;
            case Planted::Pipe:
                if (::mkfifo(file.c_str(), 0666) != 0)
                    throw std::runtime_error("mkfifo");
                break;
            }
        });
        return file;
    }

    // The tester's own settings file, one line a secret, in the style of a database client's.
    claimdb::PrivateFile m_private{"[client]\r\nEST=" + Secret + "\r\n"};
};

CASE_TEST(PlantedNameTest, IsRefusedNamedAndNothingOfTheTargetIsShownWrittenOrSent)
{
    const fs::path file = plant();
    const std::string before = m_private.content();
    ExchangeServer server(acceptingScript({501, 502}));
    const std::unique_ptr<QProcess> process = start(server);
    std::string seen;
    const bool said = waitForError(*process, seen, file.string() + GetParam().said);
    const bool drained = said && waitForError(*process, seen, QueueDrained, 3);
    EXPECT_EQ(terminate(*process, seen), 0) << seen;
    ASSERT_TRUE(said) << seen;
    EXPECT_TRUE(drained) << seen;

    EXPECT_EQ(m_private.content(), before);
    EXPECT_THAT(seen, Not(HasSubstr(Secret)));
    // A log planted over is left as it was planted, and holds no entry.
    if (fs::is_regular_file(fs::symlink_status(database() / "Varentis" / "log.txt")))
        EXPECT_THAT(log(), Not(HasSubstr(Secret)));
    else
        EXPECT_EQ(fs::symlink_status(database() / "Varentis" / "log.txt").type(), fs::symlink_status(file).type());
    EXPECT_THAT(uploadertest::fileBytes(database() / "ClaimMilestones.DB"), Not(HasSubstr(Secret)));
    EXPECT_THAT(uploadertest::fileBytes(database() / "ClaimMilestones.MB"), Not(HasSubstr(Secret)));
    for (const Json &receipt : server.receipts())
        EXPECT_THAT(receipt.dump(), Not(HasSubstr(Secret)));
    if (GetParam().uploads) {
        EXPECT_EQ(queueRow(1), markedWith(501));
        EXPECT_EQ(queueRow(2), markedWith(502));
        EXPECT_EQ(addedMilestones("Comment"), std::vector<std::string>{GetParam().milestone});
    } else {
        EXPECT_EQ(receiptsOn(server, "/v2/jwd-api/packet"), 0);
        EXPECT_EQ(queueRow(1), Pending);
    }
}

INSTANTIATE_CASES(SharedFolders, PlantedNameTest, plantedCases,
    [](const testing::TestParamInfo<PlantedCase> &row) { return std::string(row.param.name); });

// Renaming inside the database folder needs no right on the sub-folder itself: another user may
// put a link to a private folder of the tester's in place of Varentis. Followed, the log grew in
// the tester's own log.txt there and the journals were made beside it.
class SwappedVarentisTest : public PlantedNameTest
{
};

CASE_TEST(SwappedVarentisTest, IsRefusedNamedAndThePrivateFolderKeepsWhatItHeld)
{
    const fs::path privateFolder = m_private.path().parent_path();
    const std::string ownLog = "2024-05-01 own entry " + Secret + "\r\n";
    uploadertest::writeFile(privateFolder / "log.txt", ownLog);
    const fs::path varentis = database() / "Varentis";
    claimdb::asOtherUser([&] {
        fs::rename(varentis, database() / "Varentis.old");
        fs::create_directory_symlink(privateFolder, varentis);
    });
    const std::string before = m_private.content();

    ExchangeServer server(acceptingScript({501, 502}));
    const std::unique_ptr<QProcess> process = start(server);
    std::string seen;
    const std::string said = "\"" + varentis.string() + "\" is a link, not a folder";
    const bool refused = waitForError(*process, seen, said);
    EXPECT_EQ(terminate(*process, seen), 0) << seen;
    ASSERT_TRUE(refused) << seen;

    EXPECT_EQ(m_private.content(), before);
    EXPECT_EQ(uploadertest::fileBytes(privateFolder / "log.txt"), ownLog);
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(privateFolder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"log.txt", "secret.cnf"}));
    EXPECT_THAT(seen, Not(HasSubstr(Secret)));
    EXPECT_EQ(receiptsOn(server, "/v2/jwd-api/packet"), 0);
    EXPECT_EQ(queueRow(1), Pending);
}

INSTANTIATE_CASES(SharedFolders, SwappedVarentisTest, testing::Values(plantedCases[0]),
    [](const testing::TestParamInfo<PlantedCase> &) { return std::string("LinkToPrivateFolder"); });

} // namespace planted
