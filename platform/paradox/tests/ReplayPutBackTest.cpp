// The replay of a journal that a killed write left, while another program renames a copy of one of
// the table's files in over its name, or while something that is no file stands at a name: the
// table is whole afterwards, or the journal stays; never damaged with the journal gone.
#include "FileChecks.h"
#include "Journal.h"

#include <testcases/TestCases.h>

#include <claimdb/ClaimDb.h>
#include <text/Errors.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>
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

// What another program makes at a name in place of the file.
enum class Standing {
    Folder,
    FolderHoldingAFile,
    Pipe,
    // A link to the same kind of file of another table of the folder.
    LinkToAnotherTable,
    // A link to a file outside the database folder: a copy of the table's file as it stood there.
    LinkOutOfTheFolder,
    // A regular copy of another table's file, renamed in.
    CopyOfAnotherTable,
};

// Another table of the same folder, with memos of its own in its .MB.
nlohmann::json keysDescription()
{
    nlohmann::json rows = nlohmann::json::array();
    for (int id = 1; id <= 400; ++id)
        rows.push_back({{"ID", id}, {"Memo", "key " + std::to_string(id) + std::string(20 + id % 50, 'x')}});
    return {{"tables",
        {{{"file", "Keys.DB"}, {"key", 1},
            {"fields", {{{"name", "ID"}, {"type", "I"}}, {{"name", "Memo"}, {"type", "M"}, {"size", 20}}}},
            {"rows", rows}}}}};
}

struct ReplayCase
{
    const char *name;
    std::vector<const char *> files;
    // The table has no .PX before the killed write, which makes one.
    bool indexMadeByTheWrite = false;
    Standing standing = Standing::Folder;
    // Why the replay refuses what stands at the name.
    const char *reason = "";
};

void PrintTo(const ReplayCase &test, std::ostream *out)
{
    *out << test.name;
}

// The steps of the replay when no name moves meanwhile: the files at the names opened once the
// table's head is checked, the .MB, the .DB and the .PX the write wrote put back (or the .PX it
// made taken away), what the write grew the .MB by cut off, and the last look at the names.
constexpr int replaySteps = 6;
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
class ReplayPutBackTest : public testcases::TestWithCase<ReplayStop>
{
protected:
    void SetUp() override
    {
        claimdb::buildDatabase(committedNotesDescription(), m_database.path(), m_database.path());
        if (test().indexMadeByTheWrite)
            fs::remove(m_database / "Notes.PX");
        m_before = hashesAtNames(m_database.path());
        // Named now: a link placed at the table's name later leads the name elsewhere.
        m_journalFile = journalPath(m_journal.path(), table());
        killTheWriteAfterItsLastFlush(table(), m_journal.path(), {std::int32_t{1}, killedMemo});
        ASSERT_TRUE(hasHotJournal(journal()));
        m_killed = hashesAtNames(m_database.path());
    }
    void TearDown() override { setUndoStepsHook({}); }

    virtual void placeAtTheNames() = 0;

    static const ReplayCase &test() { return std::get<0>(GetParam()); }
    static int stop() { return std::get<1>(GetParam()); }
    fs::path table() const { return m_database / "Notes.DB"; }
    const fs::path &journal() const { return m_journalFile; }
    OpenOptions options() const { return optionsWithJournalIn(m_journal.path()); }
    std::string inTheDatabase(const std::string &text) const
    {
        return (fs::canonical(m_database.path()) / text).string();
    }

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
        } catch (const platform::Error &error) {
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

    // The file at the name moved aside, where it is, and the case's standing made in its place.
    void putInPlace(const char *file)
    {
        const fs::path name = m_database / file;
        if (fs::exists(fs::symlink_status(name)))
            fs::rename(name, m_aside / file);
        const fs::path another = m_database / ("Keys" + fs::path(file).extension().string());
        switch (test().standing) {
        case Standing::Folder:
            fs::create_directory(name);
            break;
        case Standing::FolderHoldingAFile:
            fs::create_directory(name);
            writeFile(name / "kept.txt", "another program's");
            break;
        case Standing::Pipe:
            ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
            break;
        case Standing::LinkToAnotherTable:
            fs::create_symlink(another, name);
            m_shown[another] = sha256Hex(readFile(another));
            break;
        case Standing::LinkOutOfTheFolder:
            if (fs::exists(m_aside / file))
                fs::copy_file(m_aside / file, m_outside / file);
            else
                writeFile(m_outside / file, "a file of the user's own");
            fs::create_symlink(m_outside / file, name);
            m_shown[m_outside / file] = sha256Hex(readFile(m_outside / file));
            break;
        case Standing::CopyOfAnotherTable:
            fs::copy_file(another, m_outside / file);
            fs::rename(m_outside / file, name);
            m_shown[name] = sha256Hex(readFile(name));
            break;
        }
    }

    // What stands at the names taken away and the files moved aside put back, as a user mends the
    // table.
    void mendTheNames()
    {
        for (const char *file : test().files) {
            const fs::path name = m_database / file;
            fs::remove_all(name);
            if (fs::exists(m_aside / file))
                fs::rename(m_aside / file, name);
        }
    }

    // The files the things placed at the names show, by path, as they were placed.
    std::map<fs::path, std::string> shownNow() const
    {
        std::map<fs::path, std::string> hashes;
        for (const auto &[path, hash] : m_shown)
            hashes[path] = sha256Hex(readFile(path));
        return hashes;
    }

    TempFolder m_database;
    TempFolder m_aside;
    TempFolder m_journal;
    TempFolder m_outside;
    fs::path m_journalFile;
    std::map<fs::path, std::string> m_shown;
    std::map<std::string, std::string> m_before;
    std::map<std::string, std::string> m_killed;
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

CASE_TEST(CopyRenamedInTest, IsPutBackBeforeTheJournalIsCleared)
{
    EXPECT_EQ(openWithTheNamesPlaced(), std::nullopt);
    ASSERT_TRUE(m_placed) << "the replay never reached the step";
    EXPECT_FALSE(hasHotJournal(journal()));
    expectWholeTable();
}

INSTANTIATE_CASES(Copies, CopyRenamedInTest,
    testing::Combine(testing::ValuesIn(copyCases), testing::Range(beforeTheReplay, replaySteps)), nameOfStop);

// Another program's copy of each file as the killed write left it, taken before the replay and
// renamed over the file at the stop.
class HotCopyRenamedInTest : public ReplayPutBackTest
{
protected:
    void SetUp() override
    {
        ReplayPutBackTest::SetUp();
        for (const char *file : test().files)
            fs::copy_file(m_database / file, m_hot / file);
    }

    void placeAtTheNames() override
    {
        for (const char *file : test().files)
            fs::rename(m_hot / file, m_database / file);
    }

    TempFolder m_hot;
};

// Before, what the write grew the .MB by was cut off after the last look at the names: a copy
// renamed in before the cut kept the killed memo at the name, which the .DB there no longer
// pointed to, and the journal was cleared. Cutting it off before the last look, the put-back then
// judged such a copy, or one taken of the .MB it had put back but not yet cut, as another program's
// file, as the bytes cut off were no longer there to compare.
CASE_TEST(HotCopyRenamedInTest, IsPutBackBeforeTheJournalIsCleared)
{
    EXPECT_EQ(openWithTheNamesPlaced(), std::nullopt);
    ASSERT_TRUE(m_placed) << "the replay never reached the step";
    EXPECT_FALSE(hasHotJournal(journal()));
    expectWholeTable();
}

INSTANTIATE_CASES(HotCopies, HotCopyRenamedInTest,
    testing::Combine(testing::ValuesIn(copyCases), testing::Range(beforeTheReplay, replaySteps)), nameOfStop);

// The file at the name moved aside at the stop and something that is no file made in its place.
class NoFileAtANameTest : public ReplayPutBackTest
{
protected:
    void placeAtTheNames() override
    {
        for (const char *file : test().files)
            putInPlace(file);
    }

    void expectLeftAsItStands(const fs::path &name)
    {
        switch (test().standing) {
        case Standing::Folder:
            EXPECT_TRUE(fs::is_directory(name));
            break;
        case Standing::FolderHoldingAFile:
            EXPECT_EQ(readFile(name / "kept.txt"), "another program's");
            break;
        case Standing::Pipe:
            EXPECT_TRUE(fs::is_fifo(name));
            break;
        case Standing::LinkToAnotherTable:
        case Standing::LinkOutOfTheFolder:
            EXPECT_TRUE(fs::is_symlink(name));
            break;
        case Standing::CopyOfAnotherTable:
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
            break;
        }
        EXPECT_EQ(shownNow(), m_shown) << "what the names show now is not written";
    }
};

// Before, the replay took an empty folder at the name of the .PX the write made away for the .PX,
// put the .DB back before a folder holding a file there refused to go, and cleared the journal with
// a folder put in at a name after it had opened the files; once it judged the names again, a
// folder was refused only by the read that failed on it, and a pipe held the replay up for good.
const ReplayCase noFileCases[] = {
    {"FolderAtTheBlobFile", {"Notes.MB"}, false, Standing::Folder,
        "Notes.MB: cannot put back: it is a folder, not a file"},
    {"FolderAtTheIndex", {"Notes.PX"}, false, Standing::Folder,
        "Notes.PX: cannot put back: it is a folder, not a file"},
    {"FolderAtTheIndexTheWriteMade", {"Notes.PX"}, true, Standing::Folder,
        "Notes.PX: cannot remove: it is a folder, not a file"},
    {"FolderHoldingAFileAtTheIndexTheWriteMade", {"Notes.PX"}, true, Standing::FolderHoldingAFile,
        "Notes.PX: cannot remove: it is a folder, not a file"},
    {"PipeAtTheIndex", {"Notes.PX"}, false, Standing::Pipe, "Notes.PX: cannot put back: it is a pipe, not a file"},
};

CASE_TEST(NoFileAtANameTest, KeepsTheJournalAndWhatStandsThere)
{
    EXPECT_EQ(openWithTheNamesPlaced(),
        inTheDatabase("Notes.DB")
            + ": a change that did not finish is undone when a program that may write the table's files opens the "
              "table: "
            + inTheDatabase(test().reason));
    ASSERT_TRUE(m_placed) << "the replay never reached the step";
    EXPECT_TRUE(hasHotJournal(journal()));
    for (const char *file : test().files)
        expectLeftAsItStands(m_database / file);
    if (stop() == beforeTheReplay) {
        std::map<std::string, std::string> killed = m_killed;
        for (const char *file : test().files)
            killed.erase(file);
        EXPECT_EQ(hashesAtNames(m_database.path()), killed) << "nothing is put back";
    }

    mendTheNames();
    expectWholeTable();
}

INSTANTIATE_CASES(NoFiles, NoFileAtANameTest,
    testing::Combine(testing::ValuesIn(noFileCases), testing::Range(beforeTheReplay, replaySteps)), nameOfStop);


// A pipe at a name never holds the replay up, whichever look of it meets the pipe: the open of the
// table, the opening of the files at the names, the judgement of the names, the lock at the table's
// name and the last look.
class PipeAtANameTest : public NoFileAtANameTest
{
};

// Before, the judgement of the names looked with stat and then opened the name again, with a
// blocking open: a pipe renamed in between held the replay up for good, with the table's lock
// held; and the open of a table whose .DB is a pipe never returned.
const ReplayCase pipeCases[] = {
    {"PipeAtTheTable", {"Notes.DB"}, false, Standing::Pipe},
    {"PipeAtTheBlobFile", {"Notes.MB"}, false, Standing::Pipe},
    {"PipeAtTheIndexTheWriteMade", {"Notes.PX"}, true, Standing::Pipe},
};

CASE_TEST(PipeAtANameTest, IsRefusedWithTheJournalKept)
{
    std::optional<std::string> refusal;
    {
        const WaitBreaker breaker;
        refusal = openWithTheNamesPlaced();
    }
    ASSERT_TRUE(m_placed) << "the replay never reached the step";
    ASSERT_TRUE(refusal.has_value()) << "the pipe was taken for a file";
    EXPECT_THAT(*refusal, testing::HasSubstr(inTheDatabase(test().files[0]) + ": cannot "));
    EXPECT_THAT(*refusal, testing::EndsWith(": it is a pipe, not a file"));
    EXPECT_TRUE(hasHotJournal(journal()));
    expectLeftAsItStands(m_database / test().files[0]);

    mendTheNames();
    expectWholeTable();
}

INSTANTIATE_CASES(Pipes, PipeAtANameTest,
    testing::Combine(testing::ValuesIn(pipeCases), testing::Range(beforeTheReplay, replaySteps)), nameOfStop);

// Another table's file, or a link, placed at a name: never written, whatever the replay has done
// when it comes. The table, once the names are mended, holds what it held before the killed write.
class OtherFileAtANameTest : public NoFileAtANameTest
{
protected:
    void SetUp() override
    {
        NoFileAtANameTest::SetUp();
        claimdb::buildDatabase(keysDescription(), m_database.path(), m_database.path());
        m_keys = keysHashes();
    }

    std::map<std::string, std::string> keysHashes() const
    {
        std::map<std::string, std::string> hashes;
        for (const char *name : {"Keys.DB", "Keys.MB", "Keys.PX"})
            hashes[name] = sha256Hex(readFile(m_database / name));
        return hashes;
    }

    std::map<std::string, std::string> m_keys;
};

// Before, a link to another table's .DB renamed in after the replay had checked the table's header
// took the put-back: Keys.DB became Notes's old .DB and lost its rows, and Notes's own .MB was
// left damaged with the journal cleared. A regular copy of Keys.DB was written the same way, and
// a link out of the folder led the put-back into any file the user may write.
const ReplayCase otherFileCases[] = {
    {"LinkToAnotherTableAtTheTable", {"Notes.DB"}, false, Standing::LinkToAnotherTable},
    {"LinkToAnotherTableAtTheBlobFile", {"Notes.MB"}, false, Standing::LinkToAnotherTable},
    {"LinksToAnotherTableAtBoth", {"Notes.DB", "Notes.MB"}, false, Standing::LinkToAnotherTable},
    {"LinkOutOfTheFolderAtTheTable", {"Notes.DB"}, false, Standing::LinkOutOfTheFolder},
    {"LinkOutOfTheFolderAtTheBlobFile", {"Notes.MB"}, false, Standing::LinkOutOfTheFolder},
    {"CopyOfAnotherTableAtTheTable", {"Notes.DB"}, false, Standing::CopyOfAnotherTable},
    {"CopyOfAnotherTableAtTheBlobFile", {"Notes.MB"}, false, Standing::CopyOfAnotherTable},
    {"CopiesOfAnotherTableAtBoth", {"Notes.DB", "Notes.MB"}, false, Standing::CopyOfAnotherTable},
};

CASE_TEST(OtherFileAtANameTest, IsNeverWritten)
{
    const std::optional<std::string> refusal = openWithTheNamesPlaced();
    ASSERT_TRUE(m_placed) << "the replay never reached the step";
    EXPECT_EQ(keysHashes(), m_keys) << "another table's files are not written";
    for (const char *file : test().files)
        expectLeftAsItStands(m_database / file);
    if (refusal) {
        EXPECT_TRUE(hasHotJournal(journal())) << *refusal;
    }

    mendTheNames();
    expectWholeTable();
    EXPECT_EQ(keysHashes(), m_keys);
}

INSTANTIATE_CASES(OtherFiles, OtherFileAtANameTest,
    testing::Combine(testing::ValuesIn(otherFileCases), testing::Range(beforeTheReplay, replaySteps)), nameOfStop);

} // namespace
} // namespace paradox::test
