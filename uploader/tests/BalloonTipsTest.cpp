// What the tray shows of the balloons said, and for how long, on a clock the test moves: texts said
// while a balloon shows are joined into it in order, and nothing is taken away before its time.
#include "BalloonTips.h"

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
    const char *text = "";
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

Event say(int at, const char *text, const char *title = Utility)
{
    return {at, Step::Say, title, text};
}

Event hold(int at)
{
    return {at, Step::Hold};
}

Event release(int at)
{
    return {at, Step::Release};
}

Shown shownAt(int at, const std::string &text, const char *title = Utility)
{
    return {at, {title, text, BalloonTime}};
}

std::string joined(const std::string &first, const std::string &second)
{
    return first + "\r\n\r\n" + second;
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
    // A refusal said at every command another program sends: the balloon says it already.
    {"TheTextThatShowsLastIsNotSaidTwice",
        {say(0, TablesRefusal), say(30, TablesRefusal), say(60, TablesServe), say(90, TablesRefusal)},
        {shownAt(0, TablesRefusal), shownAt(60, joined(TablesRefusal, TablesServe)),
            shownAt(90, joined(joined(TablesRefusal, TablesServe), TablesRefusal))}},
    {"HeldBalloonsShowInOneAtTheReleaseInTheOrderSaid",
        {hold(0), say(10, TablesServe), say(20, ServerFailure, "Varentis Tool"), say(30, LogFailure), release(40)},
        {shownAt(40, joined(joined(TablesServe, ServerFailure), LogFailure))}},
    {"AReleaseWithNothingHeldShowsNothing", {say(0, CheckFault), hold(10), release(20)}, {shownAt(0, CheckFault)}},
    // Held past the end of the balloon that showed when the hold began.
    {"HeldPastTheEndOfTheBalloonThatShowedItShowsOnItsOwn",
        {say(0, CheckFault), hold(10), say(5'000, PassFailure), release(10'000)},
        {shownAt(0, CheckFault), shownAt(10'000, PassFailure)}},
};

class BalloonTipsTest : public testing::TestWithParam<BalloonCase>
{
};

TEST_P(BalloonTipsTest, EveryTextShowsItsWholeTime)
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
            balloons.hold();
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

INSTANTIATE_TEST_SUITE_P(Said, BalloonTipsTest, testing::ValuesIn(balloonCases),
    [](const testing::TestParamInfo<BalloonCase> &row) { return std::string(row.param.name); });

} // namespace
