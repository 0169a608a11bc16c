// What the tray shows of the balloons said, and for how long, on a clock the test moves: texts said
// while a balloon shows are joined into it in order, and nothing is taken away before its time.
#include "BalloonTips.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

using std::chrono::milliseconds;
using uploader::Balloon;
using uploader::BalloonTips;

// Every balloon of the tray tool shows for 10 seconds.
constexpr milliseconds BalloonTime{10'000};

enum class Step { Say, Hold, Release };

struct Event
{
    int at; // ms
    Step step;
    const char *title = "";
    std::string text;
};

struct Shown
{
    int at; // ms
    Balloon balloon;

    bool operator==(const Shown &) const = default;
};

void PrintTo(const Shown &shown, std::ostream *out)
{
    *out << "at " << shown.at << " ms for " << shown.balloon.time.count() << " ms: \"" << shown.balloon.title
         << "\": \"" << shown.balloon.text << "\"";
}

struct BalloonCase
{
    const char *name;
    std::vector<Event> events;
    std::vector<Shown> shown;
};

void PrintTo(const BalloonCase &row, std::ostream *out)
{
    *out << row.name;
}

const char *const Utility = "Varentis Utility";
const char *const CheckFault = "Error - The print queue cannot be checked for documents to upload\r\n"
                               "/db/VTPrintQueue.DB: cannot open: Permission denied";
const char *const PassFailure = "Exception UploadAllPackets : /db/VTPrintQueue.DB: cannot open: Permission denied";
const char *const LogFailure = "Cannot write the log /db/Varentis/log.txt: Permission denied. "
                               "The utility goes on without its log.";
const char *const TablesRefusal = "Error - Nothing is uploaded while the claims tables cannot be changed\r\n"
                                  "The journal folder \"/db/Network\" cannot be written: Permission denied";
const char *const TablesServe = "The claims tables can be changed again; uploading goes on.";
const char *const ServerFailure = "Invalid Server Status Returned\r\nServer Status Code : 500";

const char *const SixLines[] = {"one\r\none\r\none\r\none\r\none\r\none", "two\r\ntwo\r\ntwo\r\ntwo\r\ntwo\r\ntwo",
    "three\r\nthree\r\nthree\r\nthree\r\nthree\r\nthree", "four\r\nfour\r\nfour\r\nfour\r\nfour\r\nfour"};

std::string tenLines(char letter)
{
    std::string text;
    for (int line = 0; line < 10; ++line)
        text += (line == 0 ? "" : "\r\n") + std::string(49, letter);
    return text;
}

const std::string TenLongLines = tenLines('a');
const std::string TenLongLines2 = tenLines('b');

Event say(int at, const std::string &text, const char *title = Utility)
{
    return {at, Step::Say, title, text};
}

Event hold(int at)
{
    return {at, Step::Hold, "", ""};
}

Event release(int at)
{
    return {at, Step::Release, "", ""};
}

Shown shownAt(int at, const std::string &text, const char *title = Utility)
{
    return {at, {title, text, BalloonTime}};
}

std::string joined(const std::string &first, const std::string &second)
{
    return first + "\r\n\r\n" + second;
}

std::string joinedAll(const std::vector<std::string> &texts)
{
    std::string all = texts.front();
    for (std::size_t index = 1; index < texts.size(); ++index)
        all = joined(all, texts[index]);
    return all;
}

const BalloonCase balloonCases[] = {
    // The check's own balloon, then within the second the pass its drain ran, held to the drain's end.
    {"TheCheckAndThePassItsDrainRan", {say(0, CheckFault), hold(5), say(600, PassFailure), release(900)},
        {shownAt(0, CheckFault), shownAt(900, joined(CheckFault, PassFailure))}},
    // The log that fails as the refusal is logged, 10 ms before the refusal's balloon.
    {"TheLogFailureAndTheTablesRefusal", {say(0, LogFailure), say(10, TablesRefusal)},
        {shownAt(0, LogFailure), shownAt(10, joined(LogFailure, TablesRefusal))}},
    {"TheCheckAndTheMendOfTheDrainItStarted", {say(0, CheckFault), hold(1), say(20, TablesServe), release(50)},
        {shownAt(0, CheckFault), shownAt(50, joined(CheckFault, TablesServe))}},
    // The mend's drain ends; the next drain's failure ends 0.56 s later: one drain's hold is not the other's.
    {"TheMendAndTheNextDrainsFailure",
        {hold(0), say(10, TablesServe), release(100), hold(200), say(600, ServerFailure), release(660)},
        {shownAt(100, TablesServe), shownAt(660, joined(TablesServe, ServerFailure))}},
    // Its time counts anew from the joining: the third comes 19 s after the first, 1 ms before the end.
    {"AJoinedBalloonShowsItsWholeTimeAnew", {say(0, CheckFault), say(9'999, PassFailure), say(19'998, TablesServe)},
        {shownAt(0, CheckFault), shownAt(9'999, joined(CheckFault, PassFailure)),
            shownAt(19'998, joined(joined(CheckFault, PassFailure), TablesServe))}},
    {"SaidAsTheTimeRunsOutItShowsOnItsOwn", {say(0, CheckFault), say(10'000, PassFailure, "Varentis Tool")},
        {shownAt(0, CheckFault), shownAt(10'000, PassFailure, "Varentis Tool")}},
    {"SaidUnderAnotherTitleItKeepsTheTitleThatShows",
        {say(0, TablesRefusal), say(10, "System Shutdown", "VT Uploader Utility")},
        {shownAt(0, TablesRefusal), shownAt(10, joined(TablesRefusal, "System Shutdown"))}},
    // A refusal said at every command another program sends: the balloon says it already. Said
    // again after another text, it moves to the end, where it was said last (before, it was joined
    // in again: a fault that came and went filled the balloon with the same two texts).
    {"TheTextThatShowsLastIsNotSaidTwice",
        {say(0, TablesRefusal), say(30, TablesRefusal), say(60, TablesServe), say(90, TablesRefusal)},
        {shownAt(0, TablesRefusal), shownAt(60, joined(TablesRefusal, TablesServe)),
            shownAt(90, joined(TablesServe, TablesRefusal))}},
    {"TextsThatComeAndGoShowOnceEach",
        {say(0, TablesRefusal), say(1'000, TablesServe), say(2'000, TablesRefusal), say(3'000, TablesServe),
            say(4'000, TablesRefusal), say(5'000, TablesRefusal)},
        {shownAt(0, TablesRefusal), shownAt(1'000, joined(TablesRefusal, TablesServe)),
            shownAt(2'000, joined(TablesServe, TablesRefusal)), shownAt(3'000, joined(TablesRefusal, TablesServe)),
            shownAt(4'000, joined(TablesServe, TablesRefusal))}},
    // Before, every text said within a balloon's time joined it: 22 texts, 54 lines, a balloon
    // taller than the screen, its title and close button above its top. The newest six show.
    {"AJoinedBalloonHoldsTheNewestSix",
        {say(0, "1"), say(10, "2"), say(20, "3"), say(30, "4"), say(40, "5"), say(50, "6"), say(60, "7"),
            say(70, "8")},
        {shownAt(0, "1"), shownAt(10, joinedAll({"1", "2"})), shownAt(20, joinedAll({"1", "2", "3"})),
            shownAt(30, joinedAll({"1", "2", "3", "4"})), shownAt(40, joinedAll({"1", "2", "3", "4", "5"})),
            shownAt(50, joinedAll({"1", "2", "3", "4", "5", "6"})),
            shownAt(60, joinedAll({"(1 earlier message not shown)", "2", "3", "4", "5", "6", "7"})),
            shownAt(70, joinedAll({"(2 earlier messages not shown)", "3", "4", "5", "6", "7", "8"}))}},
    // Texts of six short lines each: three take 6 + 1 + 6 + 1 + 6 = 20 rows with the blank lines
    // between; with a fourth, the oldest go until the rest and the count line (two rows with its
    // blank line) fit: 6 + 1 + 6 + 2 = 15 rows.
    {"AJoinedBalloonStaysWithinTwentyRows",
        {say(0, SixLines[0]), say(10, SixLines[1]), say(20, SixLines[2]), say(30, SixLines[3])},
        {shownAt(0, SixLines[0]), shownAt(10, joined(SixLines[0], SixLines[1])),
            shownAt(20, joined(joined(SixLines[0], SixLines[1]), SixLines[2])),
            shownAt(30, joined(joined("(2 earlier messages not shown)", SixLines[2]), SixLines[3]))}},
    // A line longer than a row wraps: 49 characters take two rows, so ten such lines and another
    // ten make 41 rows with the blank line; the newest text shows whole, whatever its rows.
    {"ALongLineTakesTheRowsItWrapsTo", {say(0, TenLongLines), say(10, TenLongLines2)},
        {shownAt(0, TenLongLines), shownAt(10, joined("(1 earlier message not shown)", TenLongLines2))}},
    {"HeldBalloonsShowInOneAtTheReleaseInTheOrderSaid",
        {hold(0), say(10, TablesServe), say(20, ServerFailure, "Varentis Tool"), say(30, LogFailure), release(40)},
        {shownAt(40, joined(joined(TablesServe, ServerFailure), LogFailure))}},
    {"AReleaseWithNothingHeldShowsNothing", {say(0, CheckFault), hold(10), release(20)}, {shownAt(0, CheckFault)}},
    // The check says the queue is readable again and queues the pass, which holds the window's
    // thread for 9 s: before, the balloon was painted only after the pass, with 1 s of its time left.
    {"ABalloonSaidJustBeforeALongPassShowsItsWholeTimeAfterIt",
        {say(0, TablesServe), hold(5), release(9'005)}, {shownAt(0, TablesServe), shownAt(9'005, TablesServe)}},
    // A pass of 20 s with 5-s packets: before, the balloon's time ran out while it was black.
    {"ABalloonSaidJustBeforeAPassLongerThanItsTimeShowsAfterIt",
        {say(0, TablesServe), hold(5), release(20'200)}, {shownAt(0, TablesServe), shownAt(20'200, TablesServe)}},
    // A tenth of its time lost to the hold, or less, is no loss worth showing it again for.
    {"APassOfLessThanATenthOfTheTimeDoesNotShowItAgain",
        {say(0, TablesServe), hold(5), release(1'004)}, {shownAt(0, TablesServe)}},
    // Held past the end of the balloon that showed when the hold began: it is held into the pass's
    // balloon (before, the pass's text showed on its own and the first was never painted).
    {"HeldPastTheEndOfTheBalloonThatShowedItIsJoinedIntoThePassesBalloon",
        {say(0, CheckFault), hold(10), say(5'000, PassFailure), release(10'000)},
        {shownAt(0, CheckFault), shownAt(10'000, joined(CheckFault, PassFailure))}},
    {"ABalloonThatEndedBeforeTheHoldIsNotShownAgain",
        {say(0, CheckFault), hold(10'000), say(12'000, PassFailure), release(15'000)},
        {shownAt(0, CheckFault), shownAt(15'000, PassFailure)}},
};

class BalloonTipsTest : public testcases::TestWithCase<BalloonCase>
{
};

CASE_TEST(BalloonTipsTest, EveryTextShowsItsWholeTime)
{
    const BalloonTips::Clock::time_point start{};
    BalloonTips balloons(BalloonTime);
    std::vector<Shown> seen;
    for (const Event &event : GetParam().events) {
        const BalloonTips::Clock::time_point now = start + milliseconds(event.at);
        std::optional<Balloon> balloon;
        switch (event.step) {
        case Step::Say:
            balloon = balloons.say(event.title, event.text, now);
            break;
        case Step::Hold:
            balloons.hold(now);
            break;
        case Step::Release:
            balloon = balloons.release(now);
            break;
        }
        if (balloon)
            seen.push_back({event.at, *balloon});
    }
    EXPECT_EQ(seen, GetParam().shown);
}

INSTANTIATE_CASES(Said, BalloonTipsTest, balloonCases,
    [](const testing::TestParamInfo<BalloonCase> &row) { return std::string(row.param.name); });

} // namespace
