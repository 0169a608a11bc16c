/*
 * Checks a claim's history table, the recalculation of its valuation rows and the company logo
 * against a folder of real tables built from history.json. A test opens a claim by number, calls
 * the core function and then reads the .db file again through another dataset, so it sees what was
 * posted and not what is pending. State passes between calls through the globals
 * HistoryTableHolder, GraphicsFolder and CompanyLogo, which makes the order of steps matter: a
 * claim is opened before its history, and the graphics folder is set before the logo is loaded.
 */
#include "ClaimDatabaseFixture.h"

#include <testcases/TestCases.h>

#include "core/ProgInfo.h"

#include <text/Errors.h>

#include <gmock/gmock.h>

namespace {

using namespace claimtest;
using testing::ElementsAre;

// history.json: claim 1 (CLAIMS/C1) has no history.db and an estimate.db with valuation rows;
// claim 2 (CLAIMS/C2) has history rows for (HType 2, UID 5) and (2, 6) and its own CL.dat (1 x 1);
// claim 3 (CLAIMS/C3) has a CL.dat that is no bitmap. Graphics/CL.dat is a 2 x 3 bitmap;
// NOGRAPHICS has none. EMPTY holds the history template.
class HistoryTest : public ClaimDatabaseFixture
{
protected:
    void SetUp() override
    {
        ClaimDatabaseFixture::SetUp();
        build("history.json");
    }

    // Leaves out the stamp, date, time and version fields, whose values change with each run or
    // build, so whole rows can be compared exactly.
    struct HistoryRow
    {
        int action;
        std::string description;
        int type;
        int uid;
        std::string addDescription;
        bool operator==(const HistoryRow &) const = default;
    };

    // Reads through a dataset of its own, even while HistoryTableHolder is still open, so a row
    // shows up only once it has been posted. Rows keep the order of the table, which the
    // ElementsAre checks depend on.
    std::vector<HistoryRow> storedHistory(const char *claim)
    {
        db::Dataset table = openTable(folder() / "CLAIMS" / claim, "history.db");
        std::vector<HistoryRow> rows;
        for (table.first(); !table.eof(); table.next())
            rows.push_back({table.fieldByName("HAction").asInteger(), table.fieldByName("HDescription").asString(),
                table.fieldByName("HType").asInteger(), table.fieldByName("UID").asInteger(),
                table.fieldByName("AddDescription").asString()});
        return rows;
    }
};

// Claim 1 starts without history.db, so the open has to create the file as well as activate the
// table. Closing comes last because it resets the holder to null, and the earlier checks
// dereference it.
TEST_F(HistoryTest, OpeningTheHistoryOfAClaimWithoutOneMakesItFromTheTemplate)
{
    openClaim(1);
    core::OpenHistoryTable();
    ASSERT_TRUE(core::HistoryTableHolder && core::HistoryTableHolder->isActive());
    EXPECT_TRUE(core::HistoryTableHolder->isEmpty());
    EXPECT_TRUE(fs::exists(folder() / "CLAIMS" / "C1" / "history.db"));
    core::CloseHistoryTable();
    EXPECT_EQ(core::HistoryTableHolder, nullptr);
}

TEST_F(HistoryTest, ANewObjectGetsARowStampedNowWithThisProgramsVersion)
{
    openClaim(1);
    core::OpenHistoryTable();
    // The two clock readings enclose the write, so the stored stamp must lie between them however
    // slowly the test runs.
    const text::TDateTime before = text::Now();
    core::WriteHistoryRecord(core::HistoryTableHolder.get(), 4, 17, "Diagram Created", "Kitchen plan");
    const text::TDateTime after = text::Now();

    // The caller passes no action number; a new row gets 31, whatever its description says.
    EXPECT_THAT(storedHistory("C1"), ElementsAre(HistoryRow{31, "Diagram Created", 4, 17, "Kitchen plan"}));
    db::Dataset &row = *core::HistoryTableHolder;
    row.first();
    // Timestamps keep milliseconds, dates whole days, times milliseconds of the day.
    const double millisecond = 1.0 / 86'400'000;
    // The stored stamp is cut to milliseconds while the clock value may be finer, so it may fall
    // just outside the two readings. One millisecond of slack, about 1.16e-8 days, covers that.
    EXPECT_GE(row.fieldByName("HStamp").asDateTime().days, before.days - millisecond);
    EXPECT_LE(row.fieldByName("HStamp").asDateTime().days, after.days + millisecond);
    EXPECT_EQ(row.fieldByName("HDate").asDateTime(), text::DateOf(row.fieldByName("HStamp").asDateTime()));
    // The time field is allowed to differ from the stamp's time of day by 1000 ms, whereas the
    // date field above must match exactly.
    EXPECT_NEAR(row.fieldByName("HTime").asDateTime().days, text::TimeOf(row.fieldByName("HStamp").asDateTime()).days,
        1000 * millisecond);
    EXPECT_EQ(row.fieldByName("MajorVer").asInteger(), core::GetMajorVersion());
    EXPECT_EQ(row.fieldByName("MinorVer").asInteger(), core::GetMinorVersion());
    EXPECT_EQ(row.fieldByName("SP").asInteger(), core::GetServicePack());
}

// A row is found by type and UID together. (2, 5) exists, so its description argument is dropped
// and only AddDescription changes. (3, 5) shares the UID but not the type, so the first call adds
// a row and the second rewrites that row's further text.
TEST_F(HistoryTest, AnObjectWithARowGetsOnlyItsFurtherTextRewritten)
{
    openClaim(2);
    core::OpenHistoryTable();
    core::WriteHistoryRecord(core::HistoryTableHolder.get(), 2, 5, "Ignored for an existing row", "second text");
    core::WriteHistoryRecord(core::HistoryTableHolder.get(), 3, 5, "Another kind", "third object");
    core::WriteHistoryRecord(core::HistoryTableHolder.get(), 3, 5, "Another kind", "third object again");

    EXPECT_THAT(storedHistory("C2"),
        ElementsAre(HistoryRow{1, "Building Estimate Created", 2, 5, "second text"},
            HistoryRow{30, "Note", 2, 6, "other object"}, HistoryRow{31, "Another kind", 3, 5, "third object again"}));
    // The first row is (2, 5), which was just rewritten. Its stamp must still be the one from the
    // fixture, 1 March 2024 at 9:30, because a rewrite does not stamp the row again.
    core::HistoryTableHolder->first();
    EXPECT_EQ(core::HistoryTableHolder->fieldByName("HStamp").asDateTime(),
        text::combineDateTime(text::EncodeDate(2024, 3, 1), text::EncodeTime(9, 30, 0, 0)));
}

TEST_F(HistoryTest, WritingWithoutAnOpenHistoryRaises)
{
    EXPECT_THROW(core::WriteHistoryRecord(nullptr, 1, 1, "Nothing", ""), platform::DatabaseError);
    EXPECT_THROW(core::OpenHistoryTable(), platform::DatabaseError); // no claim is open
}

// Probes both ends of the list; a number past the end, such as 32, gives an empty text and does
// not throw.
TEST_F(HistoryTest, TheActionTextsRunFromClaimCreatedToOther)
{
    EXPECT_EQ(core::HistoryActionText(0), "Claim Created");
    EXPECT_EQ(core::HistoryActionText(29), "APS First Repair Create");
    EXPECT_EQ(core::HistoryActionText(core::OtherHistoryAction), "Other");
    EXPECT_EQ(core::HistoryActionText(32), "");
}

struct ValuationCase
{
    int estimateId;
    double totals[3];
    double depreciations[3];
    // rcv is the sum of the three totals, dep the sum of the three depreciations and acv the
    // difference. For row 1: 85500 + 500 + 1235.13 = 87235.13, 25650 + 50 + 370.54 = 26070.54, and
    // 87235.13 - 26070.54 = 61164.59.
    double rcv, dep, acv;
};

// Lines are rounded to cents before they are added up, and an unused line is not recomputed but
// its stored amounts still count in the sums.
const ValuationCase valuationCases[] = {
    // 1000 x 85.50 = 85500, 30 % = 25650; line 2 unused keeps 500 / 50; 120.5 x 10.25 = 1235.125 -> 1235.13,
    // 30 % = 370.539 -> 370.54.
    {1, {85500, 500, 1235.13}, {25650, 50, 370.54}, 87235.13, 26070.54, 61164.59},
    // The typed 1234.56 stays; 200 x 50 = 10000.
    {2, {10000, 0, 0}, {1234.56, 0, 0}, 10000, 1234.56, 8765.44},
    // The economic age (25 %) wins over the age: 100 x 40 = 4000, 1000; line 3 unused counts 200 / 20.
    {3, {4000, 0, 200}, {1000, 0, 20}, 4200, 1020, 3180},
};

class ValuationRowTest : public HistoryTest, public testcases::WithCase<ValuationCase>
{
};

// The recalculation works on the row the cursor stands on, so the key is looked up first. It ends
// in Edit state without posting, which leaves the caller to post or cancel; the test posts and
// then compares through a fresh dataset.
CASE_TEST(ValuationRowTest, RecomputesTheUsedLinesAndTheTotalsAndLeavesTheRowInEdit)
{
    const ValuationCase &row = GetParam();
    db::Dataset estimate = openTable(folder() / "CLAIMS" / "C1", "estimate.db");
    ASSERT_TRUE(estimate.findKey({row.estimateId}));
    core::RecalculateValuationRow(estimate);
    EXPECT_EQ(estimate.state(), db::DatasetState::Edit);
    estimate.post();

    db::Dataset stored = openTable(folder() / "CLAIMS" / "C1", "estimate.db");
    ASSERT_TRUE(stored.findKey({row.estimateId}));
    // Despite the name this is a tolerance of one millionth, enough for floating-point noise but
    // far too small to hide an amount that is one cent off.
    constexpr double Cent = 1e-6;
    for (int line = 0; line < 3; ++line) {
        EXPECT_NEAR(stored.fieldByName("VTotal" + std::to_string(line + 1)).asFloat(), row.totals[line], Cent) << line;
        EXPECT_NEAR(stored.fieldByName("VDep" + std::to_string(line + 1)).asFloat(), row.depreciations[line], Cent)
            << line;
    }
    EXPECT_NEAR(stored.fieldByName("VRCV").asFloat(), row.rcv, Cent);
    EXPECT_NEAR(stored.fieldByName("VDEP").asFloat(), row.dep, Cent);
    EXPECT_NEAR(stored.fieldByName("VACV").asFloat(), row.acv, Cent);
}

INSTANTIATE_CASES(EstimateRows, ValuationRowTest, valuationCases);

// The dataset has its folder and table name but is never opened. The call must return quietly and
// must not open it as a side effect.
TEST_F(HistoryTest, AClosedEstimateRowIsLeftAlone)
{
    db::Dataset estimate;
    estimate.setDatabaseName(folder() / "CLAIMS" / "C1");
    estimate.setTableName("estimate.db");
    EXPECT_NO_THROW(core::RecalculateValuationRow(estimate));
    EXPECT_EQ(estimate.state(), db::DatasetState::Inactive);
}

// One search for a logo: which claim is open, where the graphics folder points, and what should
// come out of it.
struct LogoCase
{
    const char *name;
    int claimId; // 0: no claim open
    const char *graphics; // the graphics folder
    int expectedWidth; // 0: no logo
    int expectedHeight;
    // True only for a file that exists but cannot be read; a missing logo is no error and shows
    // nothing.
    bool box;
};

// The open claim's own CL.dat is preferred to the one in the graphics folder, so claim 2 gives 1 x
// 1 and not 2 x 3. A damaged claim file ends the search: claim 3 gets no logo although Graphics
// holds a readable one.
const LogoCase logoCases[] = {
    {"CompanyLogoFromGraphics", 1, "Graphics", 2, 3, false},
    {"NoClaimOpen", 0, "Graphics", 2, 3, false},
    {"ClaimLogoWins", 2, "Graphics", 1, 1, false},
    {"NoLogoAnywhere", 1, "NOGRAPHICS", 0, 0, false},
    {"NoGraphicsFolderSet", 1, "", 0, 0, false},
    {"DamagedClaimLogo", 3, "Graphics", 0, 0, true},
};

class CompanyLogoTest : public HistoryTest, public testcases::WithCase<LogoCase>
{
};

CASE_TEST(CompanyLogoTest, LoadsTheBitmapOrLeavesTheLogoAsItWas)
{
    const LogoCase &row = GetParam();
    if (row.claimId != 0)
        openClaim(row.claimId);
    // An empty case value stays an empty string and is not turned into a path, so the folder
    // really counts as not set.
    core::GraphicsFolder = *row.graphics ? pathText(row.graphics) : "";
    core::LoadCompanyLogo();
    // A failed load leaves CompanyLogo untouched, so this check holds only if the global is empty
    // when the test starts.
    if (row.expectedWidth == 0) {
        EXPECT_FALSE(core::CompanyLogo.has_value());
    } else {
        ASSERT_TRUE(core::CompanyLogo.has_value());
        EXPECT_EQ(core::CompanyLogo->size(), QSize(row.expectedWidth, row.expectedHeight));
    }
    if (row.box) {
        // The count is asserted, not just expected, because the next line indexes the first
        // message.
        ASSERT_EQ(m_boxes.messages().size(), 1u);
        EXPECT_EQ(m_boxes.messages()[0].text, "Could not load Company Logo");
    } else {
        EXPECT_TRUE(m_boxes.messages().empty());
    }
}

// Each case's name becomes part of the test name, so it has to be unique and limited to characters
// the test framework accepts.
INSTANTIATE_CASES(LogoFiles, CompanyLogoTest, logoCases,
    [](const auto &row) { return std::string(row.param.name); });

// A size check would miss rows read upside down, which is a real risk because bitmaps usually
// store the bottom row first. All six colours differ, and the last has three different channels:
// with red and blue swapped it would read (48, 32, 16).
TEST_F(HistoryTest, TheBitmapIsReadPixelForPixel)
{
    core::GraphicsFolder = pathText("Graphics");
    core::LoadCompanyLogo();
    ASSERT_TRUE(core::CompanyLogo.has_value());
    // logo-2x3.bmp, top row first: red, green / blue, white / black, (16, 32, 48).
    EXPECT_EQ(core::CompanyLogo->pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(core::CompanyLogo->pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(core::CompanyLogo->pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(core::CompanyLogo->pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(core::CompanyLogo->pixel(0, 2), qRgb(0, 0, 0));
    EXPECT_EQ(core::CompanyLogo->pixel(1, 2), qRgb(16, 32, 48));
}

// Loads three times in one test: a good file, then claim 3's damaged one, then none at all. The 2
// x 3 logo from the first load must survive both of the others.
TEST_F(HistoryTest, ALogoThatCannotBeReadKeepsTheOneLoadedBefore)
{
    core::GraphicsFolder = pathText("Graphics");
    core::LoadCompanyLogo();
    ASSERT_TRUE(core::CompanyLogo.has_value());
    openClaim(3);
    core::LoadCompanyLogo();
    ASSERT_TRUE(core::CompanyLogo.has_value());
    EXPECT_EQ(core::CompanyLogo->size(), QSize(2, 3));
    // Claim 1 has no logo of its own, so together with NOGRAPHICS this leaves no file to find.
    // Staying on claim 3 would repeat the damaged case.
    openClaim(1);
    core::GraphicsFolder = pathText("NOGRAPHICS");
    core::LoadCompanyLogo();
    EXPECT_EQ(core::CompanyLogo->size(), QSize(2, 3)) << "no file changes nothing";
}

} // namespace
