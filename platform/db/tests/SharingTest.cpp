/*
 * Checks how separate openings of one keyed table on disk see, block or survive each other's
 * changes. The fixture writes a two-row table into a new folder before each test, so a test may
 * change rows and files freely. The tests then open cursors of their own and compare what these
 * read before and after a post, a refresh or a reopening. Most stay within one process; one forks
 * a child that holds a record, and one writes to the table file through a plain stream. The
 * edit-gap tests install a hook that runs inside an edit, which makes a race between two writers
 * repeatable.
 */
#include "TestTables.h"

#include "text/Errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using paradox::FieldType;

// The single key field is the auto-increment one, so an appended record gets the highest key and
// comes last in the walk. The blob and memo fields are what give the table its .MB file.
dbtest::TableLayout queueLayout()
{
    return {"VTPrintQueue.DB",
            {dbtest::typed("AttachmentID", FieldType::AutoIncrement), dbtest::typed("UserID", FieldType::Long),
             dbtest::alpha("Description", 40), dbtest::typed("Contents", FieldType::Blob),
             dbtest::typed("Notes", FieldType::Memo)},
            1,
            {}};
}

// The null AttachmentID leaves the number to the table. Several tests rely on the order: "first"
// with UserID 7 is the record a new cursor stands on, "second" with UserID 8 the one after it.
const std::vector<dbtest::Row> queueRows = {
    {db::Value(), 7, "first", db::Value(), db::Value()},
    {db::Value(), 8, "second", db::Value(), db::Value()},
};

class SharingTest : public testing::Test
{
protected:
    void SetUp() override { dbtest::writeParadoxTable(folder.path() / "VTPrintQueue.DB", queueLayout(), queueRows); }
    // Asks for the name in lower case although the file is written as VTPrintQueue.DB, so every
    // test that calls this also needs the file to be found without regard to case.
    db::Dataset open() { return dbtest::openTable(folder.path(), "vtprintqueue.db"); }
    dbtest::TempFolder folder;
};

TEST_F(SharingTest, ASecondCursorSeesAPostAfterRefresh)
{
    db::Dataset writer = open();
    db::Dataset reader = open();
    reader.last();
    writer.append();
    writer.fieldByName("UserID").setAsInteger(9);
    writer.fieldByName("Description").setAsString("third");
    writer.post();

    // The reader keeps the records it took when it opened; only refresh() brings in the third one.
    EXPECT_EQ(reader.recordCount(), 2u);
    reader.refresh();
    EXPECT_EQ(reader.recordCount(), 3u);
    EXPECT_EQ(reader.fieldByName("Description").asString(), "second"); // the cursor stays on its record
    reader.next();
    EXPECT_EQ(reader.fieldByName("Description").asString(), "third");
}

TEST_F(SharingTest, AutoIncrementValueIsThereAfterPost)
{
    db::Dataset table = open();
    table.append();
    EXPECT_TRUE(table.fieldByName("AttachmentID").isReadOnly());
    // The refusal must not end the append: the same pending record is filled and posted below.
    EXPECT_THROW(table.fieldByName("AttachmentID").setAsInteger(99), platform::DatabaseError);
    table.fieldByName("UserID").setAsInteger(0);
    table.post();
    // Two rows were given 1 and 2 when the table was written.
    EXPECT_EQ(table.fieldByName("AttachmentID").asInteger(), 3);
    // The count comes from a second dataset, opened while the first is still open, so it can't be
    // read from the first one's own state.
    EXPECT_EQ(open().recordCount(), 3u); // on disk when post returns
}

TEST_F(SharingTest, BlobsAndMemosGoThroughFilesAndBack)
{
    // The text is 9 bytes and the loop adds 5,000, so the value has 5,009 bytes, among them zeros
    // and line ends that text handling would cut or alter.
    std::string pdf = "%PDF-1.4\n";
    for (int i = 0; i < 5000; ++i)
        pdf += static_cast<char>(i % 256); // every byte value, longer than any record leader
    const auto source = folder.path() / "in.pdf";
    {
        // The inner scope closes the stream, so all bytes are in the file before loadFromFile
        // reads it.
        std::ofstream out(source, std::ios::binary);
        out << pdf;
    }
    db::Dataset table = open();
    table.edit();
    table.fieldByName("Contents").loadFromFile(source);
    table.fieldByName("Notes").setAsString("Caf\xE9 notes\r\nsecond line");
    table.post();

    // A new dataset stands on its first record without a call to first(), the same record that was
    // edited above.
    db::Dataset again = open();
    EXPECT_EQ(again.fieldByName("Contents").asBytes(), pdf);
    EXPECT_EQ(again.fieldByName("Notes").asString(), "Caf\xE9 notes\r\nsecond line");
    const auto copy = folder.path() / "out.pdf";
    again.fieldByName("Contents").saveToFile(copy);
    std::ifstream in(copy, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), pdf);
}

// A large block counts its 4 KB units in 16 bits and begins with a 9-byte header: 65,535 units
// hold a value of 65,535 x 4,096 - 9 = 268,431,351 bytes at most.
TEST_F(SharingTest, AFileNoBlobCanHoldIsRefusedBeforeItIsRead)
{
    const auto source = folder.path() / "archive.zip";
    // One byte more than the limit, so the test also fails if the bound is off by one.
    constexpr off_t tooLarge = 268'431'352;
    {
        // truncate() sets the size of an existing file but creates none, hence the empty file
        // first.
        std::ofstream create(source, std::ios::binary);
    }
    ASSERT_EQ(::truncate(source.c_str(), tooLarge), 0); // sparse: no disk space taken
    const auto before = std::filesystem::file_size(folder.path() / "VTPrintQueue.MB");

    db::Dataset table = open();
    table.append();
    table.fieldByName("UserID").setAsInteger(9);
    // Caught by hand because the text matters as well as the type: it must name the blob file and
    // give both sizes. ADD_FAILURE doesn't leave the test, so the checks after the catch run
    // either way.
    try {
        table.fieldByName("Contents").loadFromFile(source);
        ADD_FAILURE() << "a value of 268,431,352 bytes was taken";
    } catch (const platform::DatabaseError &error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("VTPrintQueue.MB: a value of 268431352 bytes is larger than a blob can hold (268431351 "
                            "bytes)"),
            std::string::npos)
            << text;
    }
    // The refused load leaves the field null and the append pending. After cancel() neither the
    // record count nor the size of the blob file may have changed.
    EXPECT_TRUE(table.fieldByName("Contents").isNull());
    table.cancel();
    EXPECT_EQ(open().recordCount(), 2u);
    EXPECT_EQ(std::filesystem::file_size(folder.path() / "VTPrintQueue.MB"), before);
}

TEST_F(SharingTest, ReadOnlyOpenRefusesChanges)
{
    db::Dataset table = dbtest::openTable(folder.path(), "VTPrintQueue.DB", db::OpenMode::ReadOnly);
    EXPECT_THROW(table.edit(), platform::DatabaseError);
    EXPECT_THROW(table.append(), platform::DatabaseError);
    // UserID is an ordinary field, so its being read-only comes from the open mode, not from its
    // type.
    EXPECT_TRUE(table.fieldByName("UserID").isReadOnly());
}

TEST_F(SharingTest, AnExclusiveOpenKeepsOthersOut)
{
    db::Dataset exclusive = dbtest::openTable(folder.path(), "VTPrintQueue.DB", db::OpenMode::Exclusive);
    // Set up by hand because openTable would throw before returning a dataset, and the test needs
    // the object afterwards: a failed open must leave it inactive yet able to open once the
    // exclusive holder has closed.
    db::Dataset other;
    other.setDatabaseName(folder.path());
    other.setTableName("VTPrintQueue.DB");
    EXPECT_THROW(other.open(), platform::DatabaseError);
    EXPECT_FALSE(other.isActive());
    exclusive.close();
    EXPECT_NO_THROW(other.open());
}

TEST_F(SharingTest, OpeningATableThatIsNotThereNamesIt)
{
    db::Dataset table;
    table.setDatabaseName(folder.path());
    table.setTableName("Missing.db");
    try {
        table.open();
        FAIL() << "opened a missing table";
    } catch (const platform::DatabaseError &error) {
        EXPECT_NE(std::string(error.what()).find("Missing.db"), std::string::npos);
    }
    EXPECT_FALSE(table.isActive());
}

// The child edits a record and holds it until the parent, having met the lock (for an edit and for a
// delete), tells it to go on.
TEST_F(SharingTest, ARecordAnotherProcessEditsRaisesTheLockError)
{
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    // Forked before the parent opens the table, so the child inherits no open dataset and the two
    // meet only through the files.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char go = 0;
        // The child reports through its exit status: 0 when all went well, 2 when a pipe call
        // failed, 3 when the dataset threw. It leaves by _exit so that the fixture's destructor
        // doesn't run in the child and remove the folder the parent still uses.
        int status = 1;
        try {
            db::Dataset table = open();
            table.edit();
            table.fieldByName("Description").setAsString("child");
            // The byte goes out only after edit() has taken the record, and the read then blocks,
            // so the record stays held until the parent answers.
            status = ::write(toParent[1], "e", 1) == 1 && ::read(toChild[0], &go, 1) == 1 ? 0 : 2;
            table.post();
        } catch (const std::exception &) {
            status = 3;
        }
        ::_exit(status);
    }
    char edited = 0;
    // Waits for the child's byte; without it the parent could try its edit before the record is
    // held.
    ASSERT_EQ(::read(toParent[0], &edited, 1), 1);

    db::Dataset table = open();
    EXPECT_THROW(table.edit(), platform::LockError);
    // A refused edit leaves the dataset browsing, so it can go on to the next record without a
    // cancel().
    EXPECT_EQ(table.state(), db::DatasetState::Browse);
    // Nor can the record be deleted under the child's edit.
    const std::size_t records = table.recordCount();
    EXPECT_THROW(table.deleteRecord(), platform::LockError);
    // Rereads the table, so the count shows that the record is still in the file and not just in
    // this cursor's copy.
    table.refresh();
    EXPECT_EQ(table.recordCount(), records);
    table.first();
    table.next(); // another record is free
    EXPECT_NO_THROW(table.edit());
    table.fieldByName("Description").setAsString("parent");
    // Posted while the child still holds the first record. The child posts after this from a table
    // it opened earlier, so its post must not write back the old second record.
    table.post();

    ASSERT_EQ(::write(toChild[1], "g", 1), 1);
    int status = 0;
    // The child has posted by the time it exits, so the refresh below is sure to meet its change.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Neither post was lost.
    table.refresh();
    table.first();
    EXPECT_EQ(table.fieldByName("Description").asString(), "child");
    table.next();
    EXPECT_EQ(table.fieldByName("Description").asString(), "parent");
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
        ::close(fd);
}

// Another writer changes the record in the one gap an edit leaves, between its reading and its
// lock, and lets go of it again.
class EditGapTest : public SharingTest
{
protected:
    // Arms the hook for one edit. It is called after the test has put its own cursor on the first
    // record, and the change runs inside that cursor's next edit().
    void changeInTheGap(const std::function<void(db::Dataset &)> &change)
    {
        // Copies the change, since the hook runs after this function has returned and a reference
        // to the caller's lambda would be dangling by then.
        db::setBeforeEditLockHook([this, change](const std::string &) {
            // Taken out first, because other.edit() below passes the same point and would
            // otherwise call the hook again without end.
            db::setBeforeEditLockHook({});
            db::Dataset other = open();
            other.first();
            other.edit();
            change(other);
            other.post();
        });
    }
    // The hook is set for the whole process and holds a pointer to this fixture, so it must not
    // outlive a test whose edit never reached it.
    void TearDown() override { db::setBeforeEditLockHook({}); }
};

TEST_F(EditGapTest, TheEditStartsFromTheRecordAsItIsOnceHeld)
{
    db::Dataset late = open();
    late.first();
    changeInTheGap([](db::Dataset &other) { other.fieldByName("Description").setAsString("marked"); });

    late.edit();
    EXPECT_EQ(late.fieldByName("Description").asString(), "marked");
    // Only UserID is set here. If the edit had started from the record as read before the lock,
    // this post would write "first" back over "marked".
    late.fieldByName("UserID").setAsInteger(70);
    late.post();

    db::Dataset check = open();
    check.first();
    EXPECT_EQ(check.fieldByName("Description").asString(), "marked");
    EXPECT_EQ(check.fieldByName("UserID").asInteger(), 70);
}

TEST_F(EditGapTest, ARecordThatLeftTheFilterMeanwhileIsNotEditedNorHeld)
{
    db::Dataset late = open();
    late.setFilter("UserID = 7");
    late.setFiltered(true);
    late.first();
    changeInTheGap([](db::Dataset &other) { other.fieldByName("UserID").setAsInteger(9); });

    // The record matched UserID = 7 when the cursor read it and has 9 by the time it is locked, so
    // the edit is refused and the lock given up again.
    EXPECT_THROW(late.edit(), platform::DatabaseError);
    EXPECT_FALSE(late.isEditing());

    db::Dataset check = open();
    check.first();
    EXPECT_EQ(check.fieldByName("UserID").asInteger(), 9);
    check.edit(); // nothing holds it
    check.cancel();
}

TEST_F(SharingTest, NoOtherFileAppearsBesideTheTable)
{
    {
        db::Dataset table = open();
        table.edit();
        table.fieldByName("Description").setAsString("changed");
        table.post();
        table.deleteRecord();
    }
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives the entries in no set order.
    std::sort(names.begin(), names.end());
    // The keyed table with its primary index and blob file.
    EXPECT_EQ(names, (std::vector<std::string>{"VTPrintQueue.DB", "VTPrintQueue.MB", "VTPrintQueue.PX"}));
}

// Another program may change a record in place, leaving the file's size and (within the clock's
// granularity) its time as they were: a table opened again reads what the file holds now.
TEST_F(SharingTest, AReopenedTableSeesARecordAnotherProgramChangedInPlace)
{
    const auto file = folder.path() / "VTPrintQueue.DB";
    // Reads the table once before the change, so that records kept from this opening would show up
    // in the last check.
    EXPECT_EQ(open().fieldByName("Description").asString(), "first");
    struct stat before{};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    std::fstream table(file, std::ios::in | std::ios::out | std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(table)), std::istreambuf_iterator<char>());
    const std::size_t at = bytes.find("first");
    ASSERT_NE(at, std::string::npos);
    table.seekp(static_cast<std::streamoff>(at));
    // Five letters over five: the file keeps its size. The stream is closed before the times are
    // put back, since a later flush would set a new modification time.
    table.write("fxrst", 5);
    table.close();
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);

    EXPECT_EQ(open().fieldByName("Description").asString(), "fxrst");
}

// Datasets opened on the same unchanged table may share their records: a post through one of
// them changes what a table opened afterwards reads, never the snapshot another cursor holds.
TEST_F(SharingTest, APostLeavesTheSnapshotOfAnotherCursorAsItWas)
{
    db::Dataset writer = open();
    db::Dataset reader = open();
    writer.edit();
    writer.fieldByName("Description").setAsString("changed");
    writer.post();

    // Both cursors opened before the post, so the reader may share the writer's records; the post
    // has to leave the reader's view untouched until it refreshes.
    EXPECT_EQ(reader.fieldByName("Description").asString(), "first");
    EXPECT_EQ(writer.fieldByName("Description").asString(), "changed");
    EXPECT_EQ(open().fieldByName("Description").asString(), "changed");
    reader.refresh();
    EXPECT_EQ(reader.fieldByName("Description").asString(), "changed");
}

} // namespace
