// The tray program as a separate process with no display: the balloons two parts of it say within
// moments of each other, the second while the first still shows. Each balloon shows for an hour
// here, so that everything said in a run is said while a balloon shows: every balloon must hold the
// one before it and what was said after it, and the last one all that was said, in order.
#include "ServerReplies.h"
#include "TextCount.h"
#include "TrayProcess.h"

#include <testcases/TestCases.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using net::Json;
using net::testing::ExchangeServer;
using textcount::occurrences;
using uploadertest::accepted;
using uploadertest::reply;

const std::string DrainEnded = "Queue drained\n";
const std::string BalloonLine = "Balloon: ";
const std::string TextSeparator = "\r\n\r\n";
const QString AnHour = QStringLiteral("3600000");

enum class Pair {
    CheckThenPass,
    LogFailureThenTablesRefusal,
    CheckThenMend,
    MendThenNextDrainsFailure,
};

struct BalloonPairCase
{
    const char *name;
    Pair pair;
};

void PrintTo(const BalloonPairCase &row, std::ostream *out)
{
    *out << row.name;
}

const BalloonPairCase balloonPairCases[] = {
    {"TheChecksFaultThenThePassFailure", Pair::CheckThenPass},
    {"TheLogFailureThenTheTablesRefusal", Pair::LogFailureThenTablesRefusal},
    {"TheChecksFaultThenTheDrainsMend", Pair::CheckThenMend},
    {"TheMendThenTheNextDrainsServerFailure", Pair::MendThenNextDrainsFailure},
};

// Where the line that starts at `start` ends: a text's own line breaks are "\r\n", the line's "\n".
std::size_t lineEnd(const std::string &seen, std::size_t start)
{
    std::size_t end = seen.find('\n', start);
    while (end != std::string::npos && end > start && seen[end - 1] == '\r')
        end = seen.find('\n', end + 1);
    return std::min(end, seen.size());
}

// Every "Balloon: title: text" line of the program's standard error, as "title: text", in order.
std::vector<std::string> balloonsShown(const std::string &seen)
{
    std::vector<std::string> balloons;
    for (std::size_t start = 0; start < seen.size();) {
        const std::size_t end = lineEnd(seen, start);
        if (seen.compare(start, BalloonLine.size(), BalloonLine) == 0)
            balloons.push_back(seen.substr(start + BalloonLine.size(), end - start - BalloonLine.size()));
        start = end + 1;
    }
    return balloons;
}

std::vector<std::string> textsOf(const std::string &balloon)
{
    std::vector<std::string> texts;
    for (std::size_t start = 0;;) {
        const std::size_t end = balloon.find(TextSeparator, start);
        texts.push_back(balloon.substr(start, end - start));
        if (end == std::string::npos)
            return texts;
        start = end + TextSeparator.size();
    }
}

class TrayBalloonTest : public uploadertest::TrayProcessTest, public testcases::WithCase<BalloonPairCase>
{
protected:
    static Json scriptWithPackets(const Json &packets)
    {
        Json script = Json::object();
        script["/v2/jwd-api/assignments"] = Json::array({accepted("[]")});
        script["/v2/jwd-api/comments"] = Json::array({accepted("{}")});
        script["/v2/jwd-api/packet"] = packets;
        return script;
    }

    static std::string denied() { return std::generic_category().message(EACCES); }
    fs::path queue() const { return database() / "VTPrintQueue.DB"; }
    fs::path network() const { return database() / "Network"; }
    std::string checkFault() const
    {
        return "Error - The print queue cannot be checked for documents to upload\r\n" + queue().string()
            + ": cannot open: " + denied();
    }
    std::string passFailure() const
    {
        return "Exception UploadAllPackets : " + queue().string() + ": cannot open: " + denied();
    }
    std::string tablesRefused() const
    {
        return "Error - Nothing is uploaded while the claims tables cannot be changed\r\nThe journal folder \""
            + network().string() + "\" cannot be written: " + denied();
    }
    static std::string tablesServe() { return "The claims tables can be changed again; uploading goes on."; }
    static std::string serverFailure()
    {
        return "Invalid Server Status Returned\r\nServer Status Code : 500\r\nServer Status : + Internal Server "
               "Error\r\n<html>broken</html>";
    }

    static bool waitForBalloonSaying(QProcess &process, std::string &seen, const std::string &text)
    {
        const auto says = [&text](const std::string &balloon) { return balloon.find(text) != std::string::npos; };
        while (true) {
            const std::vector<std::string> balloons = balloonsShown(seen);
            if (std::any_of(balloons.begin(), balloons.end(), says))
                return true;
            // A line more: the balloon's may have been read only in part.
            if (!waitForError(process, seen, "\n", occurrences(seen, "\n") + 1))
                return false;
        }
    }

    static int terminate(QProcess &process, std::string &seen)
    {
        ::kill(pid_t(process.processId()), SIGTERM);
        return finish(process, seen);
    }

    // Runs the pair's program to its end; returns what it said, in the order said.
    std::vector<std::string> runPair(Pair pair, std::string &seen);
};

std::vector<std::string> TrayBalloonTest::runPair(Pair pair, std::string &seen)
{
    // Root passes over the file modes only when the program runs without its capabilities.
    enforceFileModes = true;
    const QStringList anHourABalloon = {QStringLiteral("--balloon-time"), AnHour};
    switch (pair) {
    case Pair::CheckThenPass: {
        // The queue's rows go out; then the check, every 100 ms, cannot read it, and a pass another
        // program asks for meets the same.
        ExchangeServer server(
            scriptWithPackets(Json::array({accepted(R"({"packetuid":501})"), accepted(R"({"packetuid":502})")})));
        const std::unique_ptr<QProcess> process =
            start(server, anHourABalloon + QStringList{QStringLiteral("--check-interval"), QStringLiteral("100")});
        // The start's three commands, each with its drain.
        EXPECT_TRUE(waitForError(*process, seen, DrainEnded, 3)) << seen;
        fs::permissions(queue(), fs::perms::none);
        EXPECT_TRUE(waitForBalloonSaying(*process, seen, checkFault())) << seen;
        EXPECT_TRUE(sendPipe("UPLOAD"));
        EXPECT_TRUE(waitForBalloonSaying(*process, seen, passFailure())) << seen;
        EXPECT_EQ(terminate(*process, seen), 0) << seen;
        fs::permissions(queue(), fs::perms::owner_read | fs::perms::owner_write);
        return {checkFault(), passFailure()};
    }
    case Pair::LogFailureThenTablesRefusal: {
        // The claims database folder is taken away from the user while the program runs: the log
        // fails as the refusal is logged, and the refusal's balloon follows within moments.
        ExchangeServer server(
            scriptWithPackets(Json::array({accepted(R"({"packetuid":501})"), accepted(R"({"packetuid":502})")})));
        const std::unique_ptr<QProcess> process = start(server, anHourABalloon);
        // The start's three commands, each with its drain.
        EXPECT_TRUE(waitForError(*process, seen, DrainEnded, 3)) << seen;
        const fs::perms databaseModes = fs::status(database()).permissions();
        fs::permissions(database(), fs::perms::none);
        EXPECT_TRUE(sendPipe("UPLOAD"));
        EXPECT_TRUE(waitForError(*process, seen, "Drain refused\n")) << seen;
        EXPECT_EQ(terminate(*process, seen), 0) << seen;
        fs::permissions(database(), databaseModes);
        const fs::path logFolder = database() / "Varentis";
        return {"Cannot write the log " + (logFolder / "log.txt").string() + ": the folder " + logFolder.string()
                + " cannot be made: " + denied() + ". The utility goes on without its log.",
            "Error - Nothing is uploaded while the claims tables cannot be changed\r\nThe journal folder \""
                + network().string() + "\" cannot be made: " + denied()};
    }
    case Pair::CheckThenMend: {
        // The tables are refused and the queue cannot be read; once the tables serve again, the next
        // check says it cannot read the queue, and the drain it started says the tables serve.
        fs::create_directories(network());
        fs::permissions(network(), fs::perms::owner_read | fs::perms::owner_exec);
        fs::permissions(queue(), fs::perms::none);
        ExchangeServer server(scriptWithPackets(Json::array({accepted(R"({"packetuid":501})")})));
        const std::unique_ptr<QProcess> process =
            start(server, anHourABalloon + QStringList{QStringLiteral("--check-interval"), QStringLiteral("100")});
        EXPECT_TRUE(waitForBalloonSaying(*process, seen, tablesRefused())) << seen;
        fs::permissions(network(), fs::perms::owner_all);
        EXPECT_TRUE(waitForBalloonSaying(*process, seen, tablesServe())) << seen;
        EXPECT_TRUE(waitForBalloonSaying(*process, seen, checkFault())) << seen;
        EXPECT_TRUE(waitForBalloonSaying(*process, seen, passFailure())) << seen;
        EXPECT_EQ(terminate(*process, seen), 0) << seen;
        fs::permissions(queue(), fs::perms::owner_read | fs::perms::owner_write);
        return {tablesRefused(), checkFault(), tablesServe(), passFailure()};
    }
    case Pair::MendThenNextDrainsFailure: {
        // The service answers 500 before the tables are refused, and after; the drain that mends
        // the refusal meets a failure already said, the next one a failure said anew.
        ExchangeServer server(
            scriptWithPackets(Json::array({reply(500, "Internal Server Error", "<html>broken</html>")})));
        const std::unique_ptr<QProcess> process = start(server, anHourABalloon);
        EXPECT_TRUE(waitForError(*process, seen, DrainEnded, 3)) << seen;
        fs::create_directories(network());
        fs::permissions(network(), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_TRUE(sendPipe("MILESTONE"));
        EXPECT_TRUE(waitForError(*process, seen, "Drain refused\n")) << seen;
        fs::permissions(network(), fs::perms::owner_all);
        EXPECT_TRUE(sendPipe("CHECKCLAIMS"));
        EXPECT_TRUE(waitForError(*process, seen, DrainEnded, 4)) << seen;
        EXPECT_TRUE(sendPipe("UPLOAD"));
        EXPECT_TRUE(waitForError(*process, seen, DrainEnded, 5)) << seen;
        EXPECT_EQ(terminate(*process, seen), 0) << seen;
        return {serverFailure(), tablesRefused(), tablesServe(), serverFailure()};
    }
    }
    return {};
}

// Each text said, once, where it was said last: a text said again moves to the end.
std::vector<std::string> eachOnceWhereSaidLast(const std::vector<std::string> &said)
{
    std::vector<std::string> texts;
    for (const std::string &text : said) {
        std::erase(texts, text);
        texts.push_back(text);
    }
    return texts;
}

// Before, the second balloon took the place of the first within moments, and the first was never
// read; the log failure reached neither the log nor the tray. Every balloon holds the texts of the
// one before it, and the last one each text said, once (before, a failure said before and after a
// refusal showed twice).
CASE_TEST(TrayBalloonTest, EachTextSaidShowsUntilTheEndInTheOrderSaid)
{
    std::string seen;
    std::vector<std::string> said = runPair(GetParam().pair, seen);
    said.push_back("System Shutdown");
    said = eachOnceWhereSaidLast(said);

    const std::vector<std::string> balloons = balloonsShown(seen);
    ASSERT_FALSE(balloons.empty()) << seen;
    const std::string title = "Varentis Utility: ";
    for (const std::string &balloon : balloons)
        ASSERT_THAT(balloon, testing::StartsWith(title)) << seen;
    for (std::size_t index = 1; index < balloons.size(); ++index) {
        const std::vector<std::string> after = textsOf(balloons[index].substr(title.size()));
        for (const std::string &text : textsOf(balloons[index - 1].substr(title.size())))
            EXPECT_THAT(after, testing::Contains(text)) << seen;
    }
    std::vector<std::string> shown = textsOf(balloons.back().substr(title.size()));
    if (GetParam().pair == Pair::CheckThenMend && shown.size() == said.size()) {
        // The check and the drain it starts each ask whether the tables serve: the folder mended
        // between the two asks lets the drain say its mend before a later check says its fault.
        std::sort(shown.begin() + 1, shown.end() - 1);
        std::sort(said.begin() + 1, said.end() - 1);
    }
    EXPECT_EQ(shown, said) << seen;
}

INSTANTIATE_CASES(Pairs, TrayBalloonTest, balloonPairCases,
    [](const testing::TestParamInfo<BalloonPairCase> &row) { return std::string(row.param.name); });

} // namespace
