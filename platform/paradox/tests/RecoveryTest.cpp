// Rolling back a change that a crash cut short: only into the files of the table it was made on,
// whichever process, working folder or user finds it.
#include "FileChecks.h"
#include "Journal.h"

#include <testcases/TestCases.h>

#include <text/Errors.h>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace paradox::test {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t numRecordsOffset = 0x06; // the header's record count, 4 bytes little-endian

TableDefinition claimsDefinition()
{
    TableDefinition definition;
    definition.fields = {Field{"Id", FieldType::Long, 4}, Field{"Name", FieldType::Alpha, 20}};
    definition.keyFieldCount = 1;
    return definition;
}

void addClaims(Table &table, int first, int last)
{
    for (int id = first; id <= last; ++id)
        table.insert({std::int32_t{id}, std::string("claim")});
}

// The header a change that raises the record count to `count` writes first.
std::string headerCounting(File &db, char count)
{
    std::string header = db.readAt(0, 0x58);
    header[numRecordsOffset] = count;
    return header;
}

// Writes and flushes the journal of a change to the table's header, then writes the header: what
// a writer leaves when it dies between the two.
void leaveHalfDoneChange(const fs::path &journalFolder, const fs::path &dbFile)
{
    File db(dbFile, FileAccess::ReadWrite);
    std::vector<FileChange> changes(1);
    changes[0].file = &db;
    changes[0].changes.writes[0] = headerCounting(db, 9);
    if (!saveForRollback(journalPath(journalFolder, dbFile), changes))
        throw std::runtime_error("no journal written");
    db.writeAt(0, changes[0].changes.writes[0]);
    db.sync();
}

// Runs `work` in a child process that is then killed; true when it died by the signal.
template <typename Work> bool killedAfter(Work &&work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            work();
        } catch (const std::exception &error) {
            std::fprintf(stderr, "child: %s\n", error.what());
            ::_exit(1);
        }
        ::kill(::getpid(), SIGKILL);
        ::_exit(2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Runs `work` in a child process; its result (0..255) as the exit code, -1 when it threw.
template <typename Work> int resultInChild(Work &&work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 255;
        try {
            code = work();
        } catch (const std::exception &error) {
            std::fprintf(stderr, "child: %s\n", error.what());
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
}

// The refusal must name the journal, which the user then has to look at.
void expectRefusedNaming(const fs::path &dbFile, const OpenOptions &options, const fs::path &journal)
{
    try {
        (void)Table::open(dbFile, options);
        ADD_FAILURE() << "the journal was rolled back";
    } catch (const platform::DamagedInputError &error) {
        EXPECT_NE(std::string(error.what()).find(journal.string()), std::string::npos) << error.what();
    }
}

class RecoveryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directory(m_root / "data");
        Table table = Table::create(db(), claimsDefinition(), options());
        addClaims(table, 1, 3);
    }
    fs::path db() const { return m_root / "data" / "claims.DB"; }
    OpenOptions options() const { return optionsWithJournalIn(m_journals.path()); }
    fs::path journal() const { return journalPath(m_journals.path(), db()); }

    TempFolder m_root;
    TempFolder m_journals;
};

TEST_F(RecoveryTest, AWriterThatOpenedByARelativePathIsRolledBackFromAnyWorkingFolder)
{
    const std::string before = readFile(db());
    fs::create_directory(m_root / "elsewhere");
    const std::string stranger = std::string(0x800, 's');
    writeFile(m_root / "elsewhere" / "claims.DB", stranger);

    ASSERT_TRUE(killedAfter([&] {
        fs::current_path(m_root / "data");
        Table table = Table::open("claims.DB", options());
        leaveHalfDoneChange(m_journals.path(), table.path());
    }));
    ASSERT_NE(readFile(db()), before);

    const int records = resultInChild([&] {
        fs::current_path(m_root / "elsewhere");
        return static_cast<int>(Table::open(db(), options()).recordCount());
    });
    EXPECT_EQ(records, 3);
    EXPECT_EQ(readFile(db()), before);
    EXPECT_EQ(readFile(m_root / "elsewhere" / "claims.DB"), stranger);
    EXPECT_FALSE(hasHotJournal(journal()));
}

// A change that shortens one of the table's files, as an index of fewer blocks does, cut short
// after that. Before, the roll-back gave the file its old size back with zeros where its end was.
TEST_F(RecoveryTest, AFileTheChangeShortenedGetsItsOldEndBack)
{
    const fs::path index = m_root / "data" / "claims.PX";
    const std::string indexBefore = readFile(index);
    // Cut inside the last index entry.
    const std::size_t shortened = indexBefore.find_last_not_of('\0');
    ASSERT_NE(shortened, std::string::npos);
    ASSERT_TRUE(killedAfter([&] {
        File dbFile(db(), FileAccess::ReadWrite);
        File indexFile(index, FileAccess::ReadWrite);
        std::vector<FileChange> changes(2);
        changes[0].file = &dbFile;
        changes[0].changes.writes[0] = headerCounting(dbFile, 9);
        changes[1].file = &indexFile;
        changes[1].changes.writes[0] = std::string(16, 'Z');
        changes[1].changes.newSize = shortened;
        if (!saveForRollback(journal(), changes))
            throw std::runtime_error("no journal written");
        dbFile.writeAt(0, changes[0].changes.writes[0]);
        indexFile.writeAt(0, changes[1].changes.writes[0]);
        indexFile.truncate(shortened);
    }));
    ASSERT_EQ(readFile(index).size(), shortened);

    EXPECT_EQ(Table::open(db(), options()).recordCount(), 3u);
    EXPECT_EQ(readFile(index), indexBefore);
}

struct ForeignFileCase
{
    std::string name;
    std::function<fs::path(const fs::path &root)> target;
};

void PrintTo(const ForeignFileCase &test, std::ostream *out)
{
    *out << test.name;
}

class ForeignFileTest : public RecoveryTest, public testcases::WithCase<ForeignFileCase>
{
};

// A journal naming any file but the table's own is not applied at all, not even its other parts.
CASE_TEST(ForeignFileTest, AJournalNamingItIsRefusedAndNothingIsWritten)
{
    const fs::path target = GetParam().target(m_root.path());
    fs::create_directories(fs::absolute(target).parent_path());
    if (!fs::exists(target))
        writeFile(target, std::string(0x1000, 'v'));
    {
        File dbFile(db(), FileAccess::ReadWrite);
        File targetFile(target, FileAccess::ReadWrite);
        std::vector<FileChange> changes(2);
        changes[0].file = &dbFile;
        changes[0].changes.writes[0] = headerCounting(dbFile, 9);
        changes[1].file = &targetFile;
        changes[1].changes.writes[0x900] = std::string(16, 'Z');
        ASSERT_TRUE(saveForRollback(journal(), changes).has_value());
        dbFile.writeAt(0, changes[0].changes.writes[0]);
        targetFile.writeAt(0x900, std::string(16, 'Z'));
    }
    const std::string dbNow = readFile(db());
    const std::string targetNow = readFile(target);

    expectRefusedNaming(db(), options(), journal());
    EXPECT_EQ(readFile(db()), dbNow);
    EXPECT_EQ(readFile(target), targetNow);
    EXPECT_TRUE(hasHotJournal(journal())) << "kept for the user to look at";
}

const ForeignFileCase foreignFileCases[] = {
    {"TheTableByARelativePath", [](const fs::path &root) { return fs::relative(root / "data" / "claims.DB"); }},
    {"ATableOfTheSameNameElsewhere", [](const fs::path &root) { return root / "other" / "claims.DB"; }},
    {"AnotherTableOfTheFolder", [](const fs::path &root) { return root / "data" / "policies.DB"; }},
    {"AnotherFileOfTheTablesName", [](const fs::path &root) { return root / "data" / "claims.txt"; }},
    {"AnIndexLikeNameThatIsNone", [](const fs::path &root) { return root / "data" / "claims.XZZ"; }},
};

INSTANTIATE_CASES(Targets, ForeignFileTest, foreignFileCases,
    [](const testing::TestParamInfo<ForeignFileCase> &test) { return test.param.name; });

TEST_F(RecoveryTest, UsersSharingAJournalFolderRollBackEachOthersUnfinishedChanges)
{
    // A folder every user of the database writes to, as the claims programs use.
    const fs::path network = m_root / "data" / "Network";
    fs::create_directory(network);
    fs::permissions(network, fs::perms::all);
    const OpenOptions shared = optionsWithJournalIn(network);

    ASSERT_TRUE(killedAfter([&] {
        Table table = Table::open(db(), shared);
        leaveHalfDoneChange(network, table.path());
    }));
    {
        Table other = Table::open(db(), shared);
        EXPECT_EQ(other.recordCount(), 3u);
        other.insert({std::int32_t{4}, std::string("posted by user B")});
    }
    const Table again = Table::open(db(), shared);
    ASSERT_EQ(again.recordCount(), 4u);
    EXPECT_EQ(again.record(3)[1], Value(std::string("posted by user B")));
}

TEST_F(RecoveryTest, AJournalIsNotRolledIntoATableRestoredFromABackup)
{
    fs::create_directory(m_root / "backup");
    for (const auto &entry : fs::directory_iterator(m_root / "data"))
        fs::copy_file(entry.path(), m_root / "backup" / entry.path().filename());
    {
        Table table = Table::open(db(), options());
        addClaims(table, 4, 6);
    }
    ASSERT_TRUE(killedAfter([&] { leaveHalfDoneChange(m_journals.path(), db()); }));
    for (const auto &entry : fs::directory_iterator(m_root / "backup"))
        fs::copy_file(entry.path(), m_root / "data" / entry.path().filename(), fs::copy_options::overwrite_existing);

    expectRefusedNaming(db(), options(), journal());
    for (const auto &entry : fs::directory_iterator(m_root / "backup"))
        EXPECT_EQ(readFile(m_root / "data" / entry.path().filename()), readFile(entry.path())) << entry.path();
}

TEST_F(RecoveryTest, ATableMadeAnewIsNotRolledBackWithItsPredecessorsJournal)
{
    ASSERT_TRUE(killedAfter([&] { leaveHalfDoneChange(m_journals.path(), db()); }));
    ASSERT_TRUE(hasHotJournal(journal()));
    for (const auto &entry : fs::directory_iterator(m_root / "data"))
        fs::remove(entry.path());

    Table table = Table::create(db(), claimsDefinition(), options());
    EXPECT_EQ(table.recordCount(), 0u);
    EXPECT_FALSE(hasHotJournal(journal()));
    table.insert({std::int32_t{1}, std::string("new")});
    EXPECT_EQ(Table::open(db(), options()).recordCount(), 1u);
}

// A change that moves records between blocks first marks the header, then writes the blocks, then
// the final header: the journal knows both headers as the change's own.
TEST_F(RecoveryTest, AChangeCutShortBetweenItsTwoHeadersIsRolledBack)
{
    const std::string before = readFile(db());
    ASSERT_TRUE(killedAfter([&] {
        File dbFile(db(), FileAccess::ReadWrite);
        std::string marked = dbFile.readAt(0, 0x58);
        marked[0x14] = 1;
        std::vector<FileChange> changes(2);
        changes[0].file = &dbFile;
        changes[0].changes.writes[0] = marked;
        changes[1].file = &dbFile;
        changes[1].changes.writes[0] = headerCounting(dbFile, 9);
        if (!saveForRollback(journal(), changes))
            throw std::runtime_error("no journal written");
        dbFile.writeAt(0, marked);
    }));
    EXPECT_EQ(Table::open(db(), options()).recordCount(), 3u);
    EXPECT_EQ(readFile(db()), before);
}

// A large blob value is written from the caller's bytes, not from a copy in the change: when it
// lands on units an earlier value freed, the journal must still hold what it overwrites.
TEST_F(RecoveryTest, ALargeValueWrittenOverFreedUnitsIsRolledBack)
{
    const fs::path notes = m_root / "data" / "notes.db";
    TableDefinition definition;
    definition.fields = {Field{"Id", FieldType::Long, 4}, Field{"Note", FieldType::Memo, 20}};
    definition.keyFieldCount = 1;
    {
        Table table = Table::create(notes, definition, options());
        table.insert({std::int32_t{1}, std::string(40 * 1024, 'a')});
        table.insert({std::int32_t{2}, std::string(5000, 'b')});
        table.remove(0);
    }
    const fs::path mbFile = m_root / "data" / "notes.mb";
    const std::string dbBefore = readFile(notes);
    const std::string mbBefore = readFile(mbFile);
    const std::string value(30 * 1024, 'c');
    ASSERT_TRUE(killedAfter([&] {
        File dbFile(notes, FileAccess::ReadWrite);
        File blobFile(mbFile, FileAccess::ReadWrite);
        std::vector<FileChange> changes(2);
        changes[0].file = &blobFile;
        changes[0].changes.borrowedWrites[blobUnit + 9] = value; // inside the freed 40 KB value
        changes[1].file = &dbFile;
        changes[1].changes.writes[0] = headerCounting(dbFile, 2);
        if (!saveForRollback(journalPath(m_journals.path(), notes), changes))
            throw std::runtime_error("no journal written");
        blobFile.writeAt(blobUnit + 9, value);
        dbFile.writeAt(0, changes[1].changes.writes[0]);
    }));
    ASSERT_NE(readFile(mbFile), mbBefore);
    const Table reopened = Table::open(notes, options());
    EXPECT_EQ(readFile(mbFile), mbBefore);
    EXPECT_EQ(readFile(notes), dbBefore);
    ASSERT_EQ(reopened.recordCount(), 1u);
    EXPECT_EQ(reopened.blobData(std::get<BlobRef>(reopened.record(0)[1])), std::string(5000, 'b'));
}

// What a writer cut short after marking the header leaves, as a reader without the journal finds
// it: counters and back links that lag behind the blocks. The chain is read as it stands, and the
// next write makes the header agree with it again.
TEST_F(RecoveryTest, AMarkedHeaderIsReadByItsChainAndTheNextWriteMakesItWhole)
{
    {
        Table table = Table::open(db(), options());
        std::vector<Record> many;
        for (std::int32_t id = 10; id < 400; ++id)
            many.push_back({id, std::string("claim")});
        table.insertMany(many);
    }
    std::string bytes = readFile(db());
    const std::size_t headerSize = bytes::le16(bytes, 0x02);
    const std::size_t blockSize = 0x400 * static_cast<std::size_t>(bytes::u8(bytes, 0x05));
    ASSERT_GE(bytes::le16(bytes, 0x0A), 2) << "the rows fill more than one block";
    bytes[0x14] = 1;
    bytes::putLe32(bytes, 0x06, 5); // the record count before the change
    bytes::putLe16(bytes, 0x0A, 1); // the blocks in the chain before the change
    bytes::putLe16(bytes, 0x10, 1); // the last block before the change
    bytes::putLe16(bytes, headerSize + blockSize + 2, 7); // the second block's back link not yet written
    writeFile(db(), bytes);

    TempFolder otherJournals;
    const Table reader = Table::open(db(), optionsWithJournalIn(otherJournals.path(), OpenMode::ReadOnly));
    EXPECT_EQ(reader.recordCount(), 393u);
    {
        Table writer = Table::open(db(), options());
        writer.insert({std::int32_t{5}, std::string("after the crash")});
    }
    // Unmarked, the header is read strictly again: every counter and link must agree.
    const TableState state = loadTableState(File(db(), FileAccess::ReadOnly));
    EXPECT_FALSE(state.header.isMarkedForRebuild());
    EXPECT_EQ(state.header.numRecords, 394u);
    expectConsistentFiles(db(), m_root / "data" / "claims.PX");
}

TEST_F(RecoveryTest, AJournalThatIsALinkIsNotFollowed)
{
    // A hot journal elsewhere, planted under the table's journal name as a link.
    const fs::path planted = m_root / "planted.journal";
    ASSERT_TRUE(killedAfter([&] { leaveHalfDoneChange(m_root.path(), db()); }));
    fs::copy_file(journalPath(m_root.path(), db()), planted);
    const std::string dbNow = readFile(db());
    fs::create_symlink(planted, journal());

    EXPECT_THROW((void)Table::open(db(), options()), platform::Error);
    EXPECT_EQ(readFile(db()), dbNow);
}

TEST_F(RecoveryTest, AScratchTableOutsideTheDatabaseKeepsItsJournalInItsOwnFolder)
{
    // The claims programs' shared journal folder, and a run's own scratch folder elsewhere.
    const fs::path network = m_root / "data" / "Network";
    fs::create_directory(network);
    const OpenOptions shared = optionsWithJournalIn(network);
    TempFolder scratch;
    const fs::path table = scratch.path() / "Arcs1.DB";
    {
        Table arcs = Table::create(table, claimsDefinition(), shared);
        addClaims(arcs, 1, 3);
    }
    // The change fails after its journal is written, as on a full volume.
    {
        Table arcs = Table::open(table, shared);
        setBetweenStepsHook([](std::size_t written, std::size_t) {
            if (written == 1)
                throw platform::FileError("Arcs1.PX: cannot write: No space left on device");
        });
        EXPECT_THROW(arcs.insert({std::int32_t{4}, std::string("cut")}), platform::Error);
        setBetweenStepsHook({});
    }
    for (const fs::directory_entry &entry : fs::directory_iterator(network))
        EXPECT_FALSE(hasHotJournal(entry.path())) << entry.path() << " names a table outside the database";
    const fs::path journal = journalPath(network, table);
    EXPECT_EQ(journal.parent_path(), canonicalTablePath(scratch.path()));
    EXPECT_TRUE(hasHotJournal(journal));

    // The scratch table itself is still rolled back from it.
    EXPECT_EQ(Table::open(table, shared).recordCount(), 3u);
    EXPECT_FALSE(hasHotJournal(journal));
}

} // namespace
} // namespace paradox::test
