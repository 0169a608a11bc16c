// A table's files another program replaces, by renaming a copy over them or by removing them, while
// a Table holds the table open: the open file is then one nobody else finds, and nothing written to
// it may count as written.
#include "Journal.h"
#include "TestSupport.h"

#include <testcases/TestCases.h>

#include <claimdb/ClaimDb.h>
#include <text/Errors.h>

#include <gtest/gtest.h>

#include <functional>

namespace paradox::test {
namespace {

nlohmann::json queueDescription(const nlohmann::json &rows)
{
    return {{"tables",
        {{{"file", "Queue.DB"}, {"key", 1},
            {"fields",
                {{{"name", "PacketUID"}, {"type", "I"}}, {{"name", "Description"}, {"type", "A"}, {"size", 30}}}},
            {"rows", rows}}}}};
}

struct ReplacedFileCase
{
    const char *name;
    std::function<void(Table &)> operation;
};

const ReplacedFileCase replacedFileCases[] = {
    // Before, refresh answered "unchanged": the open file had not changed.
    {"Refresh", [](Table &table) { table.refresh(); }},
    {"Update",
        [](Table &table) {
            table.update(0, {std::int32_t{1}, std::string("changed")});
        }},
    {"Insert",
        [](Table &table) {
            table.insert({std::int32_t{4}, std::string("added")});
        }},
    {"Remove", [](Table &table) { table.remove(0); }},
};

void PrintTo(const ReplacedFileCase &test, std::ostream *out)
{
    *out << test.name;
}

class ReplacedFileTest : public testcases::TestWithCase<ReplacedFileCase>
{
protected:
    void SetUp() override
    {
        claimdb::buildDatabase(
            queueDescription({{{"PacketUID", 1}, {"Description", "first"}},
                {{"PacketUID", 2}, {"Description", "second"}}, {{"PacketUID", 3}, {"Description", "third"}}}),
            m_database.path(), m_database.path());
        claimdb::buildDatabase(queueDescription({{{"PacketUID", 1}, {"Description", "copy"}},
                                   {{"PacketUID", 7}, {"Description", "written elsewhere"}}}),
            m_copy.path(), m_copy.path());
    }

    std::filesystem::path table() const { return m_database / "Queue.DB"; }
    OpenOptions options() const { return optionsWithJournalIn(m_journal.path()); }

    // What another program does: the copy's files renamed over the table's.
    void renameCopyOverTheTable() const
    {
        for (const char *file : {"Queue.DB", "Queue.PX"})
            std::filesystem::rename(m_copy / file, m_database / file);
    }

    std::string expectedError(const char *what) const
    {
        return std::filesystem::canonical(table()).string() + ": " + what;
    }

    TempFolder m_database;
    TempFolder m_copy;
    TempFolder m_journal;
};

CASE_TEST(ReplacedFileTest, IsRefusedAndTheNewFileKeepsItsContent)
{
    Table open = Table::open(table(), options());
    ASSERT_EQ(open.recordCount(), 3u);
    const std::string copy = claimdb::dumpTable(m_copy / "Queue.DB");
    renameCopyOverTheTable();

    try {
        GetParam().operation(open);
        ADD_FAILURE() << "the replaced file was taken";
    } catch (const platform::DatabaseError &error) {
        EXPECT_EQ(error.what(), expectedError("the table file was replaced; open it again"));
    }
    EXPECT_EQ(claimdb::dumpTable(table()), copy);
    // Opened again, the table is the new file.
    Table again = Table::open(table(), options());
    again.update(1, {std::int32_t{7}, std::string("written here")});
    EXPECT_EQ(std::get<std::string>(Table::open(table(), options()).record(1)[1]), "written here");
}

CASE_TEST(ReplacedFileTest, IsRefusedWhenRemoved)
{
    Table open = Table::open(table(), options());
    std::filesystem::remove(table());
    try {
        GetParam().operation(open);
        ADD_FAILURE() << "the removed file was taken";
    } catch (const platform::DatabaseError &error) {
        EXPECT_EQ(error.what(),
            (std::filesystem::canonical(m_database.path()) / "Queue.DB").string() + ": the table file was removed");
    }
}

INSTANTIATE_CASES(Operations, ReplacedFileTest, replacedFileCases,
    [](const testing::TestParamInfo<ReplacedFileCase> &test) { return std::string(test.param.name); });

// The files beside the .DB that writes reach by their path, the blob file and the primary index,
// taken over the same ways while the table is open: the next write, memo or not, would go to a file
// nobody finds, or point the records at blob blocks the new file does not have.
nlohmann::json notesDescription()
{
    return {{"tables",
        {{{"file", "Notes.DB"}, {"key", 1},
            {"fields", {{{"name", "ID"}, {"type", "I"}}, {{"name", "Memo"}, {"type", "M"}, {"size", 20}}}},
            {"rows", {{{"ID", 1}, {"Memo", std::string(3000, 'a')}}, {{"ID", 2}, {"Memo", "short"}}}}}}}};
}

enum class Takeover { RenamedCopy, Removal };

struct TakenOverFileCase
{
    const char *name;
    const char *file;
    Takeover takeover;
    const char *error;
};

const TakenOverFileCase takenOverFileCases[] = {
    {"BlobFileReplaced", "Notes.MB", Takeover::RenamedCopy, "the blob file was replaced; open the table again"},
    {"BlobFileRemoved", "Notes.MB", Takeover::Removal, "the blob file was removed"},
    {"PrimaryIndexReplaced", "Notes.PX", Takeover::RenamedCopy, "the primary index was replaced; open the table again"},
    {"PrimaryIndexRemoved", "Notes.PX", Takeover::Removal, "the primary index was removed"},
};

void PrintTo(const TakenOverFileCase &test, std::ostream *out)
{
    *out << test.name;
}

const std::string longMemo(5000, 'm');

const ReplacedFileCase companionOperations[] = {
    {"Refresh", [](Table &table) { table.refresh(); }},
    {"MemoWrite",
        [](Table &table) {
            table.update(0, {std::int32_t{1}, longMemo});
        }},
    {"ShortWrite",
        [](Table &table) {
            table.insert({std::int32_t{3}, std::string("no blob block")});
        }},
};

class ReplacedCompanionTest : public testcases::TestWithCase<TakenOverFileCase>
{
protected:
    void SetUp() override { claimdb::buildDatabase(notesDescription(), m_database.path(), m_database.path()); }

    std::filesystem::path table() const { return m_database / "Notes.DB"; }
    std::filesystem::path companion() const { return m_database / GetParam().file; }
    OpenOptions options() const { return optionsWithJournalIn(m_journal.path()); }

    // What another program does: the file copied, byte for byte, and the copy renamed over it; or
    // the file taken away.
    void takeOver() const
    {
        if (GetParam().takeover == Takeover::Removal) {
            std::filesystem::remove(companion());
            return;
        }
        const std::filesystem::path copy = m_copy / GetParam().file;
        std::filesystem::copy_file(companion(), copy);
        std::filesystem::rename(copy, companion());
    }

    TempFolder m_database;
    TempFolder m_copy;
    TempFolder m_journal;
};

CASE_TEST(ReplacedCompanionTest, IsRefusedWithTheFileNamedAndLeftAsItIs)
{
    Table open = Table::open(table(), options());
    // The blob file is open from here on, as it is for a user who has read a memo.
    ASSERT_EQ(open.blobData(std::get<BlobRef>(open.record(0)[1])), std::string(3000, 'a'));
    takeOver();
    const std::string dbBefore = sha256Hex(readFile(table()));
    const bool present = GetParam().takeover == Takeover::RenamedCopy;
    const std::string companionBefore = present ? sha256Hex(readFile(companion())) : std::string();

    for (const ReplacedFileCase &operation : companionOperations) {
        SCOPED_TRACE(operation.name);
        try {
            operation.operation(open);
            ADD_FAILURE() << "the write or refresh was taken";
        } catch (const platform::DatabaseError &error) {
            EXPECT_EQ(error.what(),
                (std::filesystem::canonical(m_database.path()) / GetParam().file).string() + ": " + GetParam().error);
        }
    }
    EXPECT_EQ(sha256Hex(readFile(table())), dbBefore);
    EXPECT_EQ(std::filesystem::exists(companion()), present);
    if (present) {
        EXPECT_EQ(sha256Hex(readFile(companion())), companionBefore);
    }
}

INSTANTIATE_CASES(Files, ReplacedCompanionTest, takenOverFileCases,
    [](const testing::TestParamInfo<TakenOverFileCase> &test) { return std::string(test.param.name); });

// Before, the memo went into the old blob file while the records pointed at blocks of the new one:
// the next open found the blob file damaged.
class ReopenedCompanionTest : public ReplacedCompanionTest
{
};

CASE_TEST(ReopenedCompanionTest, OpenedAgainTheTableTakesTheNewFile)
{
    Table open = Table::open(table(), options());
    ASSERT_EQ(open.blobData(std::get<BlobRef>(open.record(0)[1])), std::string(3000, 'a'));
    takeOver();
    EXPECT_THROW(open.update(0, {std::int32_t{1}, longMemo}), platform::DatabaseError);

    Table again = Table::open(table(), options());
    again.update(0, {std::int32_t{1}, longMemo});
    again.insert({std::int32_t{3}, std::string("after")});
    EXPECT_FALSE(again.refresh());
    const Table fresh = Table::open(table(), options());
    ASSERT_EQ(fresh.recordCount(), 3u);
    EXPECT_EQ(fresh.blobData(std::get<BlobRef>(fresh.record(0)[1])), longMemo);
}

INSTANTIATE_CASES(ReplacedFiles, ReopenedCompanionTest,
    testing::Values(takenOverFileCases[0], takenOverFileCases[2]),
    [](const testing::TestParamInfo<TakenOverFileCase> &test) { return std::string(test.param.name); });

// The same files taken over by a rename while a write is under way: another program renames over
// one of them, before the write's first step or after its last flush, a copy of it or a file of its
// own. Before, the write answered ok: the memo went into the old blob file while the records
// pointed at blocks of the new one, or the records into the old table file, and a fresh open found
// the blob file damaged or the change lost. Now it fails naming the file, and the files at the
// table's names hold the table as it was.
enum class During { BeforeTheFirstWrite, AfterTheLastFlush };

// What the other program renames in.
enum class RenamedIn {
    // A copy of the file as the write found it.
    CopyAsFound,
    // A copy taken after the write's last write to the file: it holds the change. Before, the undo
    // put the old bytes back only into the file renamed away, and the copy at the name kept records
    // that point at a blob value the undo took out of the blob file, or a blob file whose old value
    // was freed: the row was unreadable.
    CopyWithTheChange,
    // Its own file: a copy of the whole table as the write found it, to which it added a row of its
    // own. Nothing of it may be put back.
    OwnFile,
};

struct ReplacedDuringWriteCase
{
    const char *name;
    const char *file;
    RenamedIn renamedIn;
    During when;
    const char *error;
    // The table has no .PX when it is opened, and the write makes one: the file renamed over it is
    // the index another program kept.
    bool indexMadeByTheWrite = false;
    // The memo of the other program's own row: in the leader alone, so that the records of its .DB
    // need no blob block of its .MB, or as long as the write's, in a block of its own where the
    // write puts its memo.
    std::size_t ownMemoBytes = 0;
    std::size_t rowsAfterwards = 2;
};

void PrintTo(const ReplacedDuringWriteCase &test, std::ostream *out)
{
    *out << test.name;
}

const char *const blobFileReplaced = "the blob file was replaced; open the table again";
const char *const tableFileReplaced = "the table file was replaced; open it again";
const char *const primaryIndexReplaced = "the primary index was replaced; open the table again";

const ReplacedDuringWriteCase replacedDuringWriteCases[] = {
    {"BlobFileBeforeTheFirstWrite", "Notes.MB", RenamedIn::CopyAsFound, During::BeforeTheFirstWrite,
        blobFileReplaced},
    {"BlobFileAfterTheLastFlush", "Notes.MB", RenamedIn::CopyAsFound, During::AfterTheLastFlush, blobFileReplaced},
    {"TableFileBeforeTheFirstWrite", "Notes.DB", RenamedIn::CopyAsFound, During::BeforeTheFirstWrite,
        tableFileReplaced},
    {"TableFileAfterTheLastFlush", "Notes.DB", RenamedIn::CopyAsFound, During::AfterTheLastFlush, tableFileReplaced},
    {"PrimaryIndexAfterTheLastFlush", "Notes.PX", RenamedIn::CopyAsFound, During::AfterTheLastFlush,
        primaryIndexReplaced},
    // An index the table had not seen before the write is checked as the file the write made.
    {"PrimaryIndexTheWriteMade", "Notes.PX", RenamedIn::OwnFile, During::AfterTheLastFlush,
        "the file was replaced while it was written; open the table again", true},
    // The blob file's copy is taken once the old value is freed, the last step of the write.
    {"BlobFileCopiedWithTheChange", "Notes.MB", RenamedIn::CopyWithTheChange, During::AfterTheLastFlush,
        blobFileReplaced},
    {"TableFileCopiedWithTheChange", "Notes.DB", RenamedIn::CopyWithTheChange, During::AfterTheLastFlush,
        tableFileReplaced},
    {"PrimaryIndexCopiedWithTheChange", "Notes.PX", RenamedIn::CopyWithTheChange, During::AfterTheLastFlush,
        primaryIndexReplaced},
    // The other program's value went where the write put its memo, and is as long: only the value's
    // bytes tell the files apart.
    {"BlobFileOfAnotherProgram", "Notes.MB", RenamedIn::OwnFile, During::AfterTheLastFlush, blobFileReplaced, false,
        5000},
    {"TableFileOfAnotherProgram", "Notes.DB", RenamedIn::OwnFile, During::AfterTheLastFlush, tableFileReplaced, false,
        5, 3},
};

class ReplacedDuringWriteTest : public testcases::TestWithCase<ReplacedDuringWriteCase>
{
protected:
    void SetUp() override
    {
        claimdb::buildDatabase(notesDescription(), m_database.path(), m_database.path());
        if (GetParam().indexMadeByTheWrite)
            std::filesystem::rename(m_database / "Notes.PX", copy());
        else if (GetParam().renamedIn == RenamedIn::CopyAsFound)
            std::filesystem::copy_file(file(), copy());
        else if (GetParam().renamedIn == RenamedIn::OwnFile)
            writeOwnTable();
        m_tableBytes = readFile(file());
    }
    void TearDown() override { setBetweenStepsHook({}); }

    std::filesystem::path table() const { return m_database / "Notes.DB"; }
    std::filesystem::path file() const { return m_database / GetParam().file; }
    std::filesystem::path copy() const { return m_copy / GetParam().file; }
    OpenOptions options() const { return optionsWithJournalIn(m_journal.path()); }

    void writeOwnTable() const
    {
        for (const char *name : {"Notes.DB", "Notes.MB", "Notes.PX"})
            std::filesystem::copy_file(m_database / name, m_copy / name);
        Table::open(m_copy / "Notes.DB", optionsWithJournalIn(m_copyJournal.path()))
            .insert({std::int32_t{3}, std::string(GetParam().ownMemoBytes, 's')});
    }

    // What another program does: its file renamed over the table's at the chosen point of the
    // write; a copy with the change is taken right before.
    void replaceDuringTheWrite()
    {
        setBetweenStepsHook([this](std::size_t written, std::size_t steps) {
            const bool now = GetParam().when == During::BeforeTheFirstWrite ? written == 0 : written == steps;
            if (!now)
                return;
            if (GetParam().renamedIn == RenamedIn::CopyWithTheChange)
                std::filesystem::copy_file(file(), copy());
            m_copyBytes = readFile(copy());
            std::filesystem::rename(copy(), file());
            setBetweenStepsHook({});
        });
    }

    TempFolder m_database;
    TempFolder m_copy;
    TempFolder m_journal;
    TempFolder m_copyJournal;
    // The file at the name before the write; empty for an index the write makes.
    std::string m_tableBytes;
    std::string m_copyBytes;
};

CASE_TEST(ReplacedDuringWriteTest, FailsNamingTheFileAndLeavesTheTableAsItWas)
{
    // The blob file is not open yet, as for the claim printer's first row: the write opens it.
    Table open = Table::open(table(), options());
    replaceDuringTheWrite();

    try {
        open.update(0, {std::int32_t{1}, longMemo});
        ADD_FAILURE() << "the write was taken";
    } catch (const platform::DatabaseError &error) {
        EXPECT_EQ(error.what(),
            (std::filesystem::canonical(m_database.path()) / GetParam().file).string() + ": " + GetParam().error);
    }
    ASSERT_FALSE(m_copyBytes.empty()) << "the file was not replaced";
    if (GetParam().renamedIn == RenamedIn::CopyWithTheChange) {
        ASSERT_NE(sha256Hex(m_copyBytes), sha256Hex(m_tableBytes)) << "the copy holds nothing of the change";
        EXPECT_EQ(sha256Hex(readFile(file())), sha256Hex(m_tableBytes)) << "the copy is put back";
    } else {
        EXPECT_EQ(sha256Hex(readFile(file())), sha256Hex(m_copyBytes)) << "the new file keeps its content";
    }

    // Opened again, the table is whole, holds what it held, and takes the change.
    Table again = Table::open(table(), options());
    ASSERT_EQ(again.recordCount(), GetParam().rowsAfterwards);
    EXPECT_EQ(sha256Hex(again.blobData(std::get<BlobRef>(again.record(0)[1]))), sha256Hex(std::string(3000, 'a')));
    EXPECT_EQ(again.blobData(std::get<BlobRef>(again.record(1)[1])), "short");
    again.update(0, {std::int32_t{1}, longMemo});
    const Table fresh = Table::open(table(), options());
    ASSERT_EQ(fresh.recordCount(), GetParam().rowsAfterwards);
    EXPECT_EQ(sha256Hex(fresh.blobData(std::get<BlobRef>(fresh.record(0)[1]))), sha256Hex(longMemo));
}

INSTANTIATE_CASES(Files, ReplacedDuringWriteTest, replacedDuringWriteCases,
    [](const testing::TestParamInfo<ReplacedDuringWriteCase> &test) { return std::string(test.param.name); });

// The refused write removes the table's last record, which leaves its primary index without its
// one index block. Before, the undo gave the index its old size back with zeros in that block.
TEST(ReplacedDuringShorteningWriteTest, TheIndexTheWriteShortenedIsWholeAgain)
{
    TempFolder database;
    TempFolder copyFolder;
    TempFolder journal;
    claimdb::buildDatabase(notesDescription(), database.path(), database.path());
    Table open = Table::open(database / "Notes.DB", optionsWithJournalIn(journal.path()));
    open.remove(0);
    const std::string indexBefore = readFile(database / "Notes.PX");
    setBetweenStepsHook([&](std::size_t written, std::size_t steps) {
        if (written != steps)
            return;
        std::filesystem::copy_file(database / "Notes.DB", copyFolder / "Notes.DB");
        std::filesystem::rename(copyFolder / "Notes.DB", database / "Notes.DB");
        setBetweenStepsHook({});
    });

    EXPECT_THROW(open.remove(0), platform::DatabaseError);
    setBetweenStepsHook({});
    EXPECT_EQ(sha256Hex(readFile(database / "Notes.PX")), sha256Hex(indexBefore));
}

// The table layer makes a primary index a keyed table lacks at its first write, and another
// writer that opened the table before it existed takes it as the table's own.
TEST(CompanionMadeByTheLayerTest, APrimaryIndexMadeByAWriteIsNoReplacement)
{
    TempFolder database;
    TempFolder journal;
    claimdb::buildDatabase(notesDescription(), database.path(), database.path());
    std::filesystem::remove(database / "Notes.PX");
    const OpenOptions options = optionsWithJournalIn(journal.path());
    Table first = Table::open(database / "Notes.DB", options);
    Table second = Table::open(database / "Notes.DB", options);

    first.update(0, {std::int32_t{1}, longMemo});
    ASSERT_TRUE(std::filesystem::exists(database / "Notes.PX"));
    first.insert({std::int32_t{3}, std::string("first")});
    EXPECT_FALSE(first.refresh());
    EXPECT_TRUE(second.refresh());
    second.insert({std::int32_t{4}, std::string(4000, 's')});
    EXPECT_TRUE(first.refresh());
    first.remove(1);

    const Table fresh = Table::open(database / "Notes.DB", options);
    ASSERT_EQ(fresh.recordCount(), 3u);
    EXPECT_EQ(fresh.blobData(std::get<BlobRef>(fresh.record(0)[1])), longMemo);
    EXPECT_EQ(fresh.blobData(std::get<BlobRef>(fresh.record(2)[1])), std::string(4000, 's'));
}

} // namespace
} // namespace paradox::test
