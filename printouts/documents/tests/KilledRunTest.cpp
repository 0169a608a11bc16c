// The claim printer killed with SIGKILL just before each change it makes to the files of one table
// (KilledClaimPrinter.cpp), every change in turn, each time on the database as the fixture wrote
// it, then run again. fixtures/printer-ale.json: claims 5101 and 5102 (CLAIMS/C5101, C5102), each
// with an A.L.E. estimate (10) that paid an advance of 500 and applies coverage 4 ("Loss of Use",
// in use); coverage 5 of each is not in use and no worksheet touches it. Neither claim has an
// advances table yet.
#include <EndToEnd.h>

#include <core/ClaimCatalogue.h>
#include <core/EmptyTemplates.h>
#include <db/Dataset.h>

#include <QByteArray>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using endtoend::PrinterFolder;
using endtoend::RunResult;
using testing::HasSubstr;
using testing::IsEmpty;

// More changes than any run below makes to one table: the loop ends when a run outlives them all.
constexpr int MostChanges = 300;
// How PrinterFolder::run reports a run that a signal ended.
constexpr int KilledExit = -1;

// The program's kill plan for one run, taken back afterwards.
class KillPlan
{
public:
    KillPlan(const std::string &paths, int step)
    {
        qputenv("KILLED_PRINTER_PATHS", QByteArray::fromStdString(paths));
        qputenv("KILLED_PRINTER_STEP", QByteArray::number(step));
    }
    ~KillPlan()
    {
        qunsetenv("KILLED_PRINTER_PATHS");
        qunsetenv("KILLED_PRINTER_STEP");
    }
    KillPlan(const KillPlan &) = delete;
    KillPlan &operator=(const KillPlan &) = delete;
};

// The claims database as the fixture wrote it, put back before each round.
class DatabaseSnapshot
{
public:
    explicit DatabaseSnapshot(const PrinterFolder &printer)
        : m_database(printer.database())
        , m_copy(printer.folder() / "snapshot")
    {
        fs::copy(m_database, m_copy, fs::copy_options::recursive);
    }

    void restore() const
    {
        fs::remove_all(m_database);
        fs::copy(m_copy, m_database, fs::copy_options::recursive);
    }

private:
    fs::path m_database;
    fs::path m_copy;
};

class KilledRunTest : public testing::Test
{
protected:
    void SetUp() override
    {
        core::RegisterClaimTables();
        m_printer.emplace(DOCUMENTS_KILLED_CLAIM_PRINTER, "printer-ale.json");
        m_start.emplace(*m_printer);
    }

    fs::path claimFolder(int claim) const { return m_printer->database() / "CLAIMS" / ("C" + std::to_string(claim)); }

    RunResult runKilled(int claim, const std::string &paths, int step) const
    {
        const KillPlan plan(paths, step);
        return m_printer->run({std::to_string(claim)});
    }

    RunResult run(int claim) const { return m_printer->run({std::to_string(claim)}); }

    // "Description Amount" of each row of the claim's advances table.
    std::vector<std::string> advances(int claim) const
    {
        db::Dataset table;
        table.setDatabaseName(claimFolder(claim));
        table.setTableName("ALEAdvances.db");
        table.setOpenMode(db::OpenMode::ReadOnly);
        table.open();
        std::vector<std::string> rows;
        for (table.first(); !table.eof(); table.next())
            rows.push_back(table.fieldByName("Description").asString() + " "
                + std::to_string(table.fieldByName("Amount").asInteger()));
        return rows;
    }

    bool inUse(int claim, int coverage) const
    {
        db::Dataset table;
        table.setDatabaseName(claimFolder(claim));
        table.setTableName("coverage.db");
        table.setOpenMode(db::OpenMode::ReadOnly);
        table.open();
        EXPECT_TRUE(table.findKey({coverage})) << coverage;
        return table.fieldByName("InUse").asBoolean();
    }

    // The files of the claim folder that belong to no table: a table still being made.
    std::vector<std::string> unfinishedFiles(int claim) const
    {
        std::vector<std::string> found;
        for (const fs::directory_entry &entry : fs::directory_iterator(claimFolder(claim))) {
            const std::string name = entry.path().filename().string();
            if (core::IsUnfinishedTableFile(name))
                found.push_back(name);
        }
        return found;
    }

    std::vector<std::string> archivedUnfinishedFiles() const
    {
        const std::vector<endtoend::QueueRow> rows = m_printer->queueRows();
        EXPECT_FALSE(rows.empty());
        std::vector<std::string> found;
        if (rows.empty())
            return found;
        for (const std::string &name :
            endtoend::archiveEntryNames(rows.back().AttachmentData, m_printer->folder() / "zip"))
            if (core::IsUnfinishedTableFile(name))
                found.push_back(name);
        return found;
    }

    // The notes in the claims database's "Network" folder of coverage rows a run marked not in use.
    std::vector<std::string> coverageNotes() const
    {
        std::vector<std::string> found;
        std::error_code error;
        for (fs::directory_iterator it(m_printer->database() / "Network", error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            if (name.starts_with("CoverageInUse."))
                found.push_back(name);
        }
        return found;
    }

    std::optional<PrinterFolder> m_printer;
    std::optional<DatabaseSnapshot> m_start;
};

TEST_F(KilledRunTest, AKillWhileTheAdvancesTableIsMadeLeavesItWholeOrAbsentAndTheRerunSeedsItOnce)
{
    int kills = 0;
    for (int step = 0; step < MostChanges; ++step) {
        SCOPED_TRACE("killed before change " + std::to_string(step) + " of ALEAdvances");
        m_start->restore();
        const RunResult killed = runKilled(5101, "ALEAdvances", step);
        if (killed.exitCode != KilledExit) {
            // Every change made, the run went on to its end.
            EXPECT_EQ(killed.exitCode, 0) << killed.standardError;
            EXPECT_THAT(advances(5101), testing::ElementsAre("Previous Advance 500"));
            break;
        }
        ++kills;
        // The .db says the table is there: then it is there whole, with its advance.
        if (fs::exists(claimFolder(5101) / "ALEAdvances.db")) {
            EXPECT_THAT(advances(5101), testing::ElementsAre("Previous Advance 500"));
        }

        const RunResult rerun = run(5101);
        ASSERT_EQ(rerun.exitCode, 0) << rerun.standardError;
        EXPECT_THAT(advances(5101), testing::ElementsAre("Previous Advance 500"));
        EXPECT_THAT(unfinishedFiles(5101), IsEmpty());
        EXPECT_THAT(archivedUnfinishedFiles(), IsEmpty());
        // The killed run's private folder went with the rerun's start, the rerun's own with its end.
        EXPECT_TRUE(fs::is_empty(m_printer->temporaryFolder()));
    }
    // Copies, flushes, the seed's writes and the renames: each was a place to be killed.
    RecordProperty("Kills", kills);
    EXPECT_GE(kills, 8);
    EXPECT_LT(kills, MostChanges) << "the run never got past its changes";
}

TEST_F(KilledRunTest, AKillWhileTheWorksheetHoldsTheCoverageLeavesItNotedAndTheNextRunGivesItBack)
{
    int kills = 0;
    for (int step = 0; step < MostChanges; ++step) {
        SCOPED_TRACE("killed before change " + std::to_string(step) + " of the coverage");
        m_start->restore();
        const RunResult killed = runKilled(5101, "coverage", step);
        if (killed.exitCode != KilledExit) {
            EXPECT_EQ(killed.exitCode, 0) << killed.standardError;
            EXPECT_TRUE(inUse(5101, 4));
            EXPECT_THAT(coverageNotes(), IsEmpty());
            break;
        }
        ++kills;
        // Not in use only while a note says which run did it.
        if (!inUse(5101, 4)) {
            EXPECT_THAT(coverageNotes(), testing::SizeIs(1));
        }

        // Another claim's worksheet: the run that comes next, whatever it prints.
        const RunResult next = run(5102);
        ASSERT_EQ(next.exitCode, 0) << next.standardError;
        EXPECT_TRUE(inUse(5101, 4));
        EXPECT_TRUE(inUse(5102, 4));
        // Never all rows: the coverages no worksheet marked stay as they were.
        EXPECT_FALSE(inUse(5101, 5));
        EXPECT_FALSE(inUse(5102, 5));
        EXPECT_THAT(coverageNotes(), IsEmpty());
        EXPECT_THAT(next.standardError, testing::Not(HasSubstr("stays not in use")));
    }
    // The note, the mark, the recomputed coverage figures, the mark taken back, the note removed.
    RecordProperty("Kills", kills);
    EXPECT_GE(kills, 4);
    EXPECT_LT(kills, MostChanges) << "the run never got past its changes";
}

} // namespace
