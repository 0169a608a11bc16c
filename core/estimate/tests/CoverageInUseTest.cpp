// The coverage rows an A.L.E. worksheet marks not in use, noted before the mark: a later run gives
// back the rows of dead runs, each only while still not in use, never one a live run holds, never
// a row no note names. coverage-claim.json with coverages 1 and 2 in use and 4 not in use.
#include "EstimateFixture.h"

#include <testcases/TestCases.h>

#include "ChildRun.h"
#include "core/CoverageInUse.h"
#include "core/Misc_Funcs.h"

#include <files/PrivateFolder.h>

#include <gmock/gmock.h>

#include <optional>

namespace {

using namespace estimatetest;
using testing::IsEmpty;
using testing::SizeIs;

enum class Run {
    Dead, // killed: its note's lock went with it, and no private folder of its is held
    Live, // holds its note
    LetGoButLive, // let its note go (the row could not be given back) and goes on
};

struct RestoreCase
{
    const char *name;
    Run run;
    bool marked; // the run got as far as marking the row
    bool liveRunMarkedItToo;
    bool rowDeleted;
    bool inUseAfter;
    std::size_t notesAfter;
};

const RestoreCase restoreCases[] = {
    {"DeadAfterItsMark", Run::Dead, true, false, false, true, 0},
    // Killed between its note and its mark: the row was never taken, and stays as it is.
    {"DeadBeforeItsMark", Run::Dead, false, false, false, true, 0},
    {"Live", Run::Live, true, false, false, false, 1},
    {"LetGoButLive", Run::LetGoButLive, true, false, false, false, 1},
    // The live run gives the row back when its worksheet closes; it looks for it among the rows
    // not in use, so the row must still be one.
    {"DeadWhileALiveRunHoldsTheRow", Run::Dead, true, true, false, false, 1},
    {"DeadAndTheRowDeletedSince", Run::Dead, true, false, true, true, 0},
};

class CoverageInUseTest : public EstimateFixture, public testcases::WithCase<RestoreCase>
{
protected:
    void SetUp() override
    {
        EstimateFixture::SetUp();
        m_savedTempFolder = core::TempFolder;
        nlohmann::json description = fixtureDescription("coverage-claim.json");
        nlohmann::json &coverages = claimFolderTable(description, "coverage.db");
        for (int coverage : {1, 2})
            patchRow(coverages, "UniqueTransaction", coverage, {{"InUse", true}});
        patchRow(coverages, "UniqueTransaction", 4, {{"InUse", false}});
        build(description);
        // A run whose private folder no one holds: one that has ended.
        core::TempFolder = root() / "claimprinter-ended";
    }

    void TearDown() override
    {
        core::TempFolder = m_savedTempFolder;
        EstimateFixture::TearDown();
    }

    void setInUse(int coverage, bool inUse)
    {
        const std::unique_ptr<db::Dataset> table = openTable(claimFolder(), "coverage.db");
        ASSERT_TRUE(table->findKey({coverage}));
        table->edit();
        table->fieldByName("InUse").setAsBoolean(inUse);
        table->post();
    }

    bool inUse(int coverage)
    {
        const std::unique_ptr<db::Dataset> table = openTable(claimFolder(), "coverage.db");
        EXPECT_TRUE(table->findKey({coverage})) << coverage;
        return table->fieldByName("InUse").asBoolean();
    }

    std::vector<std::string> notes() const
    {
        std::vector<std::string> names;
        std::error_code error;
        for (fs::directory_iterator it(root() / "Network", error), end; !error && it != end; it.increment(error))
            names.push_back(it->path().filename().string());
        return names;
    }

    fs::path m_savedTempFolder;
};

CASE_TEST(CoverageInUseTest, ALaterRunGivesBackOnlyTheRowsOfDeadRunsStillNotInUse)
{
    const RestoreCase &row = GetParam();
    std::optional<files::PrivateFolder> liveRunFolder;
    if (row.run == Run::LetGoButLive) {
        liveRunFolder.emplace("claimprinter-");
        core::TempFolder = liveRunFolder->path();
    }
    std::optional<core::CoverageInUseNote> note(std::in_place, claimFolder(), 1);
    if (row.marked)
        setInUse(1, false);
    if (row.run != Run::Live)
        note.reset();
    std::optional<core::CoverageInUseNote> liveNote;
    if (row.liveRunMarkedItToo)
        liveNote.emplace(claimFolder(), 1);
    if (row.rowDeleted) {
        const std::unique_ptr<db::Dataset> table = openTable(claimFolder(), "coverage.db");
        ASSERT_TRUE(table->findKey({1}));
        table->deleteRecord();
    }

    core::RestoreCoveragesOfDeadRuns();

    if (!row.rowDeleted) {
        EXPECT_EQ(inUse(1), row.inUseAfter);
    }
    EXPECT_TRUE(inUse(2));
    EXPECT_FALSE(inUse(4)) << "no note names it";
    EXPECT_THAT(notes(), SizeIs(row.notesAfter));
}

INSTANTIATE_CASES(Notes, CoverageInUseTest, restoreCases,
    [](const testing::TestParamInfo<RestoreCase> &row) { return std::string(row.param.name); });

class CoverageInUseKillTest : public CoverageInUseTest
{
};

TEST_F(CoverageInUseKillTest, ARowAKilledRunMarkedComesBackWithTheNextRun)
{
    ChildRun run([&](const ChildRun::Report &report) {
        const core::CoverageInUseNote note(claimFolder(), 2);
        setInUse(2, false);
        report("marked");
    });
    ASSERT_EQ(run.reported(), "marked");
    run.kill();
    ASSERT_FALSE(inUse(2));
    ASSERT_THAT(notes(), SizeIs(1));

    core::RestoreCoveragesOfDeadRuns();
    EXPECT_TRUE(inUse(2));
    EXPECT_FALSE(inUse(4));
    EXPECT_THAT(notes(), IsEmpty());
}

TEST_F(CoverageInUseKillTest, ARowThatCannotBeGivenBackNowKeepsItsNoteForALaterRun)
{
    {
        const core::CoverageInUseNote note(claimFolder(), 1);
        setInUse(1, false);
    }
    const std::unique_ptr<db::Dataset> holder = openTable(claimFolder(), "coverage.db");
    ASSERT_TRUE(holder->findKey({1}));
    holder->edit();
    testing::internal::CaptureStderr();
    core::RestoreCoveragesOfDeadRuns();
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("stays not in use until a later run"));
    EXPECT_THAT(notes(), SizeIs(1));

    holder->cancel();
    core::RestoreCoveragesOfDeadRuns();
    EXPECT_TRUE(inUse(1));
    EXPECT_THAT(notes(), IsEmpty());
}

} // namespace
