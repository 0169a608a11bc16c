// Locks and snapshots between Table objects and processes.
#include "TestSupport.h"

#include <text/Errors.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace paradox::test {
namespace {

// With keyFields 1 the Id is the primary key; with 0 the table has no key, and records can be told
// apart only by their contents.
TableDefinition simpleDefinition(int keyFields)
{
    TableDefinition definition;
    definition.fields = {Field{"Id", FieldType::Long, 4}, Field{"Name", FieldType::Alpha, 20}};
    definition.keyFieldCount = keyFields;
    return definition;
}

class SharingTest : public testing::Test
{
protected:
    // The table closes when this returns, so each test starts with no open handle. Key 1 is at
    // position 0 and key 2 at position 1.
    void SetUp() override
    {
        Table table = Table::create(db(), simpleDefinition(1), options());
        table.insert({std::int32_t{1}, std::string("one")});
        table.insert({std::int32_t{2}, std::string("two")});
    }
    std::filesystem::path db() const { return m_folder / "shared.db"; }
    OpenOptions options(OpenMode mode = OpenMode::ReadWrite) const
    {
        return optionsWithJournalIn(m_journal.path(), mode);
    }

    TempFolder m_folder;
    TempFolder m_journal;
};

TEST_F(SharingTest, ARecordLockedByOneTableObjectIsRefusedToAnother)
{
    // Two objects in one process count as separate holders, just as two processes do.
    Table first = Table::open(db(), options());
    Table second = Table::open(db(), options());
    {
        // The lock lasts until the closing brace, where its destructor releases it. The later
        // attempt on the same record relies on that.
        const RecordLock held = first.lockRecord(0);
        EXPECT_TRUE(held.isHeld());
        EXPECT_THROW((void)second.lockRecord(0), platform::LockError);
        EXPECT_TRUE(second.lockRecord(1).isHeld()) << "another record is free";
    }
    EXPECT_TRUE(second.lockRecord(0).isHeld()) << "released with its holder";
}

TEST_F(SharingTest, ARecordLockFollowsTheKeyWhenTheRecordMoves)
{
    Table first = Table::open(db(), options());
    Table second = Table::open(db(), options());
    // The lock belongs to the key, not the position. It also doesn't stop the other table from
    // inserting, which is what makes the record move.
    const RecordLock held = first.lockRecord(1); // key 2
    second.insert({std::int32_t{0}, std::string("zero")}); // key 2 moves to position 2
    EXPECT_THROW((void)second.lockRecord(2), platform::LockError);
}

TEST_F(SharingTest, ARecordLockHeldByAnotherProcessIsRefused)
{
    // Two pipes keep the processes in step without sleeping: the child reports that it holds the
    // lock, and the parent tells it when it may finish.
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    // Forks before the parent opens its own table, so the child inherits no open table or lock
    // from this test.
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 0;
        // No exception may leave the child, or it would unwind into its copy of the test runner.
        // Failures become exit codes instead: 1 for an exception, 2 for a failed pipe transfer.
        // _exit then skips the exit handlers and buffers inherited from the parent.
        try {
            Table table = Table::open(db(), options());
            const RecordLock held = table.lockRecord(0);
            char byte = 1;
            // After sending its byte the child blocks in read, still holding the lock, until the
            // parent answers.
            code = ::write(toParent[1], &byte, 1) == 1 && ::read(toChild[0], &byte, 1) == 1 ? 0 : 2;
        } catch (const std::exception &) {
            code = 1;
        }
        ::_exit(code);
    }
    char byte = 0;
    // Blocks until the child has its lock. Without this wait the parent could reach the record
    // first.
    ASSERT_EQ(::read(toParent[0], &byte, 1), 1);
    Table table = Table::open(db(), options());
    EXPECT_THROW((void)table.lockRecord(0), platform::LockError);
    EXPECT_TRUE(table.lockRecord(1).isHeld());
    // Lets the child leave its try block, which releases the lock. The parent waits for its exit
    // before trying the record again.
    ASSERT_EQ(::write(toChild[1], &byte, 1), 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(table.lockRecord(0).isHeld()) << "the lock died with its process";
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
        ::close(fd);
}

TEST_F(SharingTest, AnExclusiveOpenSharesTheTableWithNobody)
{
    {
        // Scoped so that the exclusive table is closed before the reverse case below, where an
        // open reader must keep an exclusive open out.
        Table exclusive = Table::open(db(), options(OpenMode::Exclusive));
        EXPECT_THROW(Table::open(db(), options()), platform::LockError);
        EXPECT_THROW(Table::open(db(), options(OpenMode::ReadOnly)), platform::LockError);
    }
    Table shared = Table::open(db(), options(OpenMode::ReadOnly));
    EXPECT_THROW(Table::open(db(), options(OpenMode::Exclusive)), platform::LockError);
}

TEST_F(SharingTest, AJournalFolderThatIsALinkIsRefused)
{
    // A rollback copies the journal's bytes into the table: a link could lead it to journals planted anywhere.
    const std::filesystem::path link = m_journal.path() / "link";
    // The link leads to the very folder that the other opens accept, so the refusal can only come
    // from its being a link. The last check confirms that the folder itself still works.
    std::filesystem::create_directory_symlink(m_journal.path(), link);
    OpenOptions linked = options();
    linked.journalFolder = link;
    EXPECT_THROW(Table::open(db(), linked), platform::DatabaseError);

    EXPECT_EQ(Table::open(db(), options()).recordCount(), 2u);
}

TEST_F(SharingTest, ReadOnlyTablesRefuseWrites)
{
    Table table = Table::open(db(), options(OpenMode::ReadOnly));
    EXPECT_THROW(table.insert({std::int32_t{3}, std::string("three")}), platform::DatabaseError);
    EXPECT_THROW(table.remove(0), platform::DatabaseError);
    // Record 0 exists and nobody holds it, so it is the open mode that refuses the lock.
    EXPECT_THROW((void)table.lockRecord(0), platform::DatabaseError);
}

TEST_F(SharingTest, RefreshSeesWhatAnotherTableObjectPosted)
{
    Table reader = Table::open(db(), options(OpenMode::ReadOnly));
    Table writer = Table::open(db(), options());
    writer.insert({std::int32_t{3}, std::string("three")});
    EXPECT_EQ(reader.recordCount(), 2u) << "the snapshot stays until refreshed";
    // Returns true when newer contents were taken over. The second call finds nothing new and
    // returns false.
    EXPECT_TRUE(reader.refresh());
    EXPECT_EQ(reader.recordCount(), 3u);
    EXPECT_FALSE(reader.refresh());
}

TEST_F(SharingTest, AWriteOnAStaleSnapshotFindsItsRecordAgain)
{
    Table stale = Table::open(db(), options());
    Table other = Table::open(db(), options());
    other.insert({std::int32_t{0}, std::string("zero")}); // record "two" moves from 1 to 2
    // Position 1 is resolved to key 2 in the stale snapshot, then looked up in the current table,
    // and the new position is returned. The write also brings this snapshot up to date, so its
    // record 0 is now key 0.
    EXPECT_EQ(stale.update(1, {std::int32_t{2}, std::string("TWO")}), 2u);
    other.remove(0);
    // Must throw and not fall back on the position, which would delete key 1, the record now in
    // first place.
    EXPECT_THROW(stale.remove(0), platform::DatabaseError) << "record 0 of the stale snapshot (key 0) is gone";
    Table check = Table::open(db(), options());
    ASSERT_EQ(check.recordCount(), 2u);
    EXPECT_EQ(check.record(1)[1], Value(std::string("TWO")));
}

TEST_F(SharingTest, UnkeyedRecordsAreFoundAgainByContent)
{
    const std::filesystem::path log = m_folder / "log.db";
    Table first = Table::create(log, simpleDefinition(0), options());
    first.insert({std::int32_t{5}, std::string("a")});
    first.insert({std::int32_t{6}, std::string("b")});
    Table second = Table::open(log, options());
    first.remove(0);
    // In this snapshot position 1 holds 6 and "b". With the first record gone, the same contents
    // are found at position 0, which is what update returns.
    EXPECT_EQ(second.update(1, {std::int32_t{6}, std::string("B")}), 0u);
    EXPECT_EQ(Table::open(log, options()).record(0)[1], Value(std::string("B")));
}

} // namespace
} // namespace paradox::test
