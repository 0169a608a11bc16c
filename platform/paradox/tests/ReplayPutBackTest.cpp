// The replay of a journal that a killed write left, while another program renames a copy of one of
// the table's files in over its name: the table is whole afterwards, never damaged with the
// journal gone.
#include "FileChecks.h"
#include "Journal.h"

#include <claimdb/ClaimDb.h>
#include <text/Errors.h>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace paradox::test {
namespace {

namespace fs = std::filesystem;

const std::string committedMemo(5000, 'c');
const std::string killedMemo(8000, 'k');

nlohmann::json committedNotesDescription()
{
    return {{"tables",
        {{{"file", "Notes.DB"}, {"key", 1},
            {"fields", {{{"name", "ID"}, {"type", "I"}}, {{"name", "Memo"}, {"type", "M"}, {"size", 20}}}},
            {"rows", {{{"ID", 1}, {"Memo", committedMemo}}, {{"ID", 2}, {"Memo", "short"}}}}}}}};
}

// The table's files at their names, by name; a name that leads to no file is left out.
std::map<std::string, std::string> hashesAtNames(const fs::path &folder)
{
    std::map<std::string, std::string> hashes;
    for (const char *name : {"Notes.DB", "Notes.MB", "Notes.PX"}) {
        if (fs::is_regular_file(folder / name))
            hashes[name] = sha256Hex(readFile(folder / name));
    }
    return hashes;
}

// The write of row 1's memo killed after its last flush, before its journal is cleared: every file
// it writes holds the change, and the journal is hot.
void killTheMemoWrite(const fs::path &table, const fs::path &journalFolder)
{
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            Table open = Table::open(table, optionsWithJournalIn(journalFolder));
            setBetweenStepsHook([](std::size_t written, std::size_t steps) {
                if (written == steps)
                    ::kill(::getpid(), SIGKILL);
            });
            open.update(0, {std::int32_t{1}, killedMemo});
        } catch (const std::exception &error) {
            std::fprintf(stderr, "child: %s\n", error.what());
        }
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the write failed before its kill";
}

struct ReplayCase
{
    const char *name;
    std::vector<const char *> files;
    // The table has no .PX before the killed write, which makes one.
    bool indexMadeByTheWrite = false;
};

void PrintTo(const ReplayCase &test, std::ostream *out)
{
    *out << test.name;
}

// The steps of the replay when no name moves meanwhile: the .MB, the .DB and the .PX the write
// wrote put back (or the .PX it made taken away), and the last look at the names.
constexpr int replaySteps = 4;
// Placed before the replay begins rather than before one of its steps.
constexpr int beforeTheReplay = -1;

using ReplayStop = std::tuple<ReplayCase, int>;

std::string nameOfStop(const testing::TestParamInfo<ReplayStop> &test)
{
    const int stop = std::get<1>(test.param);
    return std::string(std::get<0>(test.param).name)
        + (stop == beforeTheReplay ? "BeforeTheReplay" : "BeforeStep" + std::to_string(stop));
}

// A table whose memo write was killed, opened again while another program puts something at the
// case's names: before the replay, or before one of its steps.
class ReplayPutBackTest : public testing::TestWithParam<ReplayStop>
{
protected:
    void SetUp() override
    {
        claimdb::buildDatabase(committedNotesDescription(), m_database.path(), m_database.path());
        if (test().indexMadeByTheWrite)
            fs::remove(m_database / "Notes.PX");
        m_before = hashesAtNames(m_database.path());
        killTheMemoWrite(table(), m_journal.path());
        ASSERT_TRUE(hasHotJournal(journal()));
    }
    void TearDown() override { setUndoStepsHook({}); }

    virtual void placeAtTheNames() = 0;

    static const ReplayCase &test() { return std::get<0>(GetParam()); }
    static int stop() { return std::get<1>(GetParam()); }
    fs::path table() const { return m_database / "Notes.DB"; }
    fs::path journal() const { return journalPath(m_journal.path(), table()); }
    OpenOptions options() const { return optionsWithJournalIn(m_journal.path()); }

    // The table opened with the case's names placed at the stop; the refusal, if any.
    std::optional<std::string> openWithTheNamesPlaced()
    {
        if (stop() == beforeTheReplay) {
            placeAtTheNames();
            m_placed = true;
        } else {
            setUndoStepsHook([this](std::size_t done) {
                if (done != static_cast<std::size_t>(stop()) || m_placed)
                    return;
                m_placed = true;
                placeAtTheNames();
            });
        }
        std::optional<std::string> refusal;
        try {
            (void)Table::open(table(), options());
        } catch (const platform::DatabaseError &error) {
            refusal = error.what();
        }
        setUndoStepsHook({});
        return refusal;
    }

    // Opened (the journal replayed where one stands), the table holds what it held before the
    // write, in files that agree with each other.
    void expectWholeTable()
    {
        try {
            EXPECT_EQ(memosOf(Table::open(table(), options())), (std::vector<std::string>{committedMemo, "short"}));
        } catch (const platform::Error &error) {
            ADD_FAILURE() << "the table is damaged: " << error.what();
        }
        EXPECT_FALSE(hasHotJournal(journal()));
        EXPECT_EQ(hashesAtNames(m_database.path()), m_before) << "the files at the names are as before the write";
        if (!test().indexMadeByTheWrite)
            expectConsistentFiles(table(), m_database / "Notes.PX");
    }

    TempFolder m_database;
    TempFolder m_aside;
    TempFolder m_journal;
    std::map<std::string, std::string> m_before;
    bool m_placed = false;
};

// Another program's copy of each file, taken at the stop and renamed over the file.
class CopyRenamedInTest : public ReplayPutBackTest
{
protected:
    void placeAtTheNames() override
    {
        for (const char *file : test().files) {
            const fs::path name = m_database / file;
            // Gone already: a file the write made, which the replay took away.
            if (!fs::exists(name))
                continue;
            fs::copy_file(name, m_aside / file);
            fs::rename(m_aside / file, name);
        }
    }
};

// Before, a copy renamed in after the replay opened the files kept the change at its name while the
// replay put back the file it had opened and cleared the journal: the records at the names pointed
// at blob blocks the .MB there did not hold, or the .MB there held the killed memo in the committed
// one's place.
const ReplayCase copyCases[] = {
    {"TableFile", {"Notes.DB"}},
    {"BlobFile", {"Notes.MB"}},
    {"TableAndBlobFiles", {"Notes.DB", "Notes.MB"}},
    {"IndexTheWriteMade", {"Notes.PX"}, true},
};

TEST_P(CopyRenamedInTest, IsPutBackBeforeTheJournalIsCleared)
{
    EXPECT_EQ(openWithTheNamesPlaced(), std::nullopt);
    ASSERT_TRUE(m_placed) << "the replay never reached the step";
    EXPECT_FALSE(hasHotJournal(journal()));
    expectWholeTable();
}

INSTANTIATE_TEST_SUITE_P(Copies, CopyRenamedInTest,
    testing::Combine(testing::ValuesIn(copyCases), testing::Range(beforeTheReplay, replaySteps)), nameOfStop);

} // namespace
} // namespace paradox::test
