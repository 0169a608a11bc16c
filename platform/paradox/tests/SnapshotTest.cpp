// One reading of a table shared by the opens of a process, and the changes that must end the sharing.
#include "Snapshots.h"
#include "TestSupport.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

#include <chrono>

#include <sys/wait.h>
#include <unistd.h>

namespace paradox::test {
namespace {

namespace fs = std::filesystem;

TableDefinition namesDefinition()
{
    TableDefinition definition;
    definition.fields = {Field{"Id", FieldType::Long, 4}, Field{"Name", FieldType::Alpha, 20}};
    definition.keyFieldCount = 1;
    return definition;
}

std::vector<std::string> names(const Table &table)
{
    std::vector<std::string> result;
    const auto records = table.records();
    for (std::size_t position = 0; position < records->size(); ++position)
        result.push_back(std::get<std::string>(records->value(position, 1)));
    return result;
}

// Puts `to` in place of `from` (same length) in the file's bytes, leaving its size and header.
void replaceBytes(const fs::path &file, const std::string &from, const std::string &to)
{
    std::string bytes = readFile(file);
    const std::size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    ASSERT_EQ(from.size(), to.size());
    bytes.replace(at, from.size(), to);
    writeFile(file, bytes);
}

class SnapshotTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Table table = Table::create(db(), namesDefinition(), options());
        table.insert({std::int32_t{1}, std::string("one")});
        table.insert({std::int32_t{2}, std::string("two")});
    }
    fs::path db() const { return m_folder / "names.db"; }
    OpenOptions options(OpenMode mode = OpenMode::ReadWrite) const
    {
        return optionsWithJournalIn(m_journal.path(), mode);
    }
    // As a table nobody has written for a while.
    void ageTheFile(std::chrono::minutes age) const
    {
        fs::last_write_time(db(), fs::file_time_type::clock::now() - age);
    }

    TempFolder m_folder;
    TempFolder m_journal;
};

TEST_F(SnapshotTest, OpensOfAnUnchangedTableShareOneReading)
{
    ageTheFile(std::chrono::minutes(10));
    const Table first = Table::open(db(), options(OpenMode::ReadOnly));
    const Table second = Table::open(db(), options());
    EXPECT_EQ(first.records().get(), second.records().get()) << "decoded once";
    EXPECT_EQ(names(second), (std::vector<std::string>{"one", "two"}));
}

TEST_F(SnapshotTest, TheNextOpenSeesWhatThisProcessWrote)
{
    ageTheFile(std::chrono::minutes(10));
    Table reader = Table::open(db(), options(OpenMode::ReadOnly));
    Table writer = Table::open(db(), options());
    writer.update(0, {std::int32_t{1}, std::string("ONE")});
    writer.insert({std::int32_t{3}, std::string("three")});
    EXPECT_EQ(names(Table::open(db(), options(OpenMode::ReadOnly))), (std::vector<std::string>{"ONE", "two", "three"}));
    EXPECT_EQ(names(reader), (std::vector<std::string>{"one", "two"})) << "an open table keeps its own reading";
}

// A record set reads the stored bytes of its reading where they lie: it must keep them after its
// table is closed and written to, and the cache has let the reading go.
TEST_F(SnapshotTest, ARecordSetKeepsItsReadingAfterWritesAndClose)
{
    ageTheFile(std::chrono::minutes(10));
    std::shared_ptr<const RecordSet> set;
    {
        Table reader = Table::open(db(), options(OpenMode::ReadOnly));
        set = reader.records();
    }
    {
        Table writer = Table::open(db(), options());
        writer.update(1, {std::int32_t{2}, std::string("TWO")});
        writer.remove(0);
        for (std::int32_t id = 10; id < 80; ++id)
            writer.insert({id, std::string(20, static_cast<char>('a' + id % 26))});
    }
    EXPECT_EQ(set->record(0), (Record{std::int32_t{1}, std::string("one")}));
    EXPECT_EQ(set->value(1, 1), Value(std::string("two")));
    EXPECT_EQ(set->size(), 2u);
    EXPECT_EQ(names(Table::open(db(), options(OpenMode::ReadOnly))).front(), "TWO");
}

TEST_F(SnapshotTest, AnUpdateThatChangesNothingWritesNothing)
{
    ageTheFile(std::chrono::minutes(10));
    const fs::path px = fs::path(db()).replace_extension(".px");
    const std::string dbBytes = readFile(db());
    const std::string pxBytes = readFile(px);
    const fs::file_time_type time = fs::last_write_time(db());
    Table table = Table::open(db(), options());
    const auto before = table.records();

    EXPECT_EQ(table.update(1, {std::int32_t{2}, std::string("two")}), 1u);
    EXPECT_EQ(readFile(db()), dbBytes) << "no new change count";
    EXPECT_EQ(readFile(px), pxBytes);
    EXPECT_EQ(fs::last_write_time(db()), time);
    EXPECT_EQ(table.records().get(), before.get()) << "the reading stays";

    table.update(1, {std::int32_t{2}, std::string("Two")});
    EXPECT_NE(readFile(db()), dbBytes);
    EXPECT_EQ(names(Table::open(db(), options(OpenMode::ReadOnly))), (std::vector<std::string>{"one", "Two"}));
}

// Another program changes the file behind this process's back; the next open must read the change.
struct ForeignChange
{
    const char *name;
    // Changes the table (the file's time as it was before is given), returns the names now in it.
    std::vector<std::string> (*change)(const fs::path &db, const OpenOptions &options, fs::file_time_type before);
};

const ForeignChange foreignChanges[] = {
    {"ARecordRewrittenInPlaceLaterOn",
        [](const fs::path &db, const OpenOptions &, fs::file_time_type before) {
            replaceBytes(db, "two", "TWO");
            fs::last_write_time(db, before + std::chrono::seconds(1));
            return std::vector<std::string>{"one", "TWO"};
        }},
    // The file keeps its size and header and is given its modification time back (utimensat): a
    // write landing in the same tick of the file time as the reading, or a program that hides its
    // edit. The inode's change time moved; within its tick, only the bytes tell.
    {"ARecordRewrittenInPlaceWithinTheSameFileTime",
        [](const fs::path &db, const OpenOptions &, fs::file_time_type before) {
            replaceBytes(db, "two", "TWO");
            fs::last_write_time(db, before);
            return std::vector<std::string>{"one", "TWO"};
        }},
    // Another process adds a record: the header counts it, the file keeps its size (the block had
    // room) and is given its time back.
    {"ARecordAddedWithinTheSameFileTime",
        [](const fs::path &db, const OpenOptions &options, fs::file_time_type before) {
            const std::uint64_t size = fs::file_size(db);
            const pid_t child = ::fork();
            if (child == 0) {
                try {
                    Table(Table::open(db, options)).insert({std::int32_t{3}, std::string("three")});
                    ::_exit(0);
                } catch (const std::exception &) {
                    ::_exit(1);
                }
            }
            int status = 0;
            EXPECT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            EXPECT_EQ(fs::file_size(db), size);
            fs::last_write_time(db, before);
            return std::vector<std::string>{"one", "two", "three"};
        }},
    // Another file put in its place: same size, header and time, another file.
    {"TheFileReplacedByAnEditedCopyWithTheSameTime",
        [](const fs::path &db, const OpenOptions &, fs::file_time_type before) {
            const fs::path copy = fs::path(db).replace_extension(".new");
            fs::copy_file(db, copy);
            replaceBytes(copy, "one", "uno");
            fs::last_write_time(copy, before);
            fs::rename(copy, db);
            return std::vector<std::string>{"uno", "two"};
        }},
};

// The file's time when it is first read.
enum class FileTime {
    // Nothing wrote it for minutes.
    Settled,
    // Written this second, on a file system that counts in whole seconds.
    JustWrittenInWholeSeconds,
    // Ahead of this process's clock: a moment ago on another machine whose clock runs ahead.
    AheadOfThisClock,
};

class ForeignChangeTest : public SnapshotTest, public testcases::WithCase<std::tuple<ForeignChange, FileTime>>
{
};

CASE_TEST(ForeignChangeTest, TheNextOpenReadsTheChange)
{
    const auto &[change, time] = GetParam();
    const auto now = fs::file_time_type::clock::now();
    switch (time) {
    case FileTime::Settled:
        ageTheFile(std::chrono::minutes(10));
        break;
    case FileTime::JustWrittenInWholeSeconds:
        fs::last_write_time(db(), std::chrono::floor<std::chrono::seconds>(now));
        break;
    case FileTime::AheadOfThisClock:
        fs::last_write_time(db(), now + std::chrono::minutes(1));
        break;
    }
    const fs::file_time_type before = fs::last_write_time(db());
    const Table first = Table::open(db(), options(OpenMode::ReadOnly));
    ASSERT_EQ(names(first), (std::vector<std::string>{"one", "two"}));

    const std::vector<std::string> expected = change.change(db(), options(), before);
    const Table second = Table::open(db(), options(OpenMode::ReadOnly));
    EXPECT_EQ(names(second), expected);
    EXPECT_EQ(names(first), (std::vector<std::string>{"one", "two"})) << "the first open keeps its reading";
}

std::vector<std::tuple<ForeignChange, FileTime>> changeCases()
{
    std::vector<std::tuple<ForeignChange, FileTime>> cases;
    for (const ForeignChange &change : foreignChanges) {
        cases.emplace_back(change, FileTime::JustWrittenInWholeSeconds);
        cases.emplace_back(change, FileTime::AheadOfThisClock);
        cases.emplace_back(change, FileTime::Settled);
    }
    return cases;
}

INSTANTIATE_CASES(Changes, ForeignChangeTest, changeCases(),
    [](const testing::TestParamInfo<ForeignChangeTest::ParamType> &row) {
        const FileTime time = std::get<1>(row.param);
        return std::string(std::get<0>(row.param).name)
            + (time == FileTime::Settled                          ? "Settled"
                    : time == FileTime::JustWrittenInWholeSeconds ? "JustWrittenInWholeSeconds"
                                                                  : "AheadOfThisClock");
    });

// Bytes this process has read from the table file `db` so far, whatever name it was opened by.
std::uint64_t bytesReadFrom(const fs::path &db)
{
    std::uint64_t total = 0;
    for (const auto &[file, bytes] : bytesReadByFile()) {
        if (fs::equivalent(file, db))
            total += bytes;
    }
    return total;
}

// Runs `change` on the table in a process of its own, as another program of this layer would.
void inAnotherProcess(const fs::path &db, const OpenOptions &options, void (*change)(Table &table))
{
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            Table table = Table::open(db, options);
            change(table);
            ::_exit(0);
        } catch (const std::exception &) {
            ::_exit(1);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Each write of the program keeps the table as it left it: opens, refreshes and further writes of
// the process read nothing but headers again, however many tables it opens on the file.
TEST_F(SnapshotTest, TheProcesssOwnWritesAreNotReadAgain)
{
    // Records enough that a reading of them costs far more than the headers the checks read.
    constexpr std::int32_t Rows = 20000;
    std::vector<Record> rows;
    for (std::int32_t id = 3; id < Rows; ++id)
        rows.push_back({id, "row " + std::to_string(id)});
    Table::open(db(), options()).insertMany(rows);
    ageTheFile(std::chrono::minutes(10));
    Table reader = Table::open(db(), options(OpenMode::ReadOnly));
    Table writer = Table::open(db(), options());
    const std::uint64_t afterFirstReading = bytesReadFrom(db());
    const std::uint64_t tableBytes = fs::file_size(db());
    constexpr int Writes = 10;
    for (std::int32_t id = Rows; id < Rows + Writes; ++id) {
        writer.insert({id, "row " + std::to_string(id)});
        // A table of its own for each write, as a routine that opens the table, posts and closes.
        Table(Table::open(db(), options())).update(0, {std::int32_t{1}, "one " + std::to_string(id)});
        EXPECT_TRUE(reader.refresh());
        EXPECT_EQ(reader.recordCount(), static_cast<std::size_t>(id));
    }
    EXPECT_EQ(names(reader).front(), "one " + std::to_string(Rows + Writes - 1));
    // Every open, refresh and write compares the header with the file, and a write's journal reads
    // what it overwrites (the header and a block or two); the records are not read again.
    EXPECT_LT(bytesReadFrom(db()) - afterFirstReading, tableBytes) << "the table holds " << tableBytes << " bytes";
}

// Another program's write between two of this process's own: its change is seen by the next open
// and kept by the next own write, whether it rewrote a record in place or added one.
struct ChangeBetweenOwnWrites
{
    const char *name;
    void (*change)(Table &table);
    std::vector<std::string> namesAfter; // after the change and this process's insert of "last"
};

const ChangeBetweenOwnWrites changesBetweenOwnWrites[] = {
    {"RecordRewrittenInPlace",
        [](Table &table) { table.update(1, {std::int32_t{2}, std::string("TWO")}); },
        {"one", "TWO", "three", "last"}},
    {"RecordAdded",
        [](Table &table) { table.insert({std::int32_t{4}, std::string("four")}); },
        {"one", "two", "three", "four", "last"}},
    {"RecordRemoved",
        [](Table &table) { table.remove(0); },
        {"two", "three", "last"}},
};

class ChangeBetweenOwnWritesTest : public SnapshotTest, public testcases::WithCase<ChangeBetweenOwnWrites>
{
};

CASE_TEST(ChangeBetweenOwnWritesTest, IsSeenAndKept)
{
    Table writer = Table::open(db(), options());
    writer.insert({std::int32_t{3}, std::string("three")});
    inAnotherProcess(db(), options(), GetParam().change);
    std::vector<std::string> seen = GetParam().namesAfter;
    seen.pop_back();
    EXPECT_EQ(names(Table::open(db(), options(OpenMode::ReadOnly))), seen) << "the next open";

    writer.insert({std::int32_t{99}, std::string("last")});
    EXPECT_EQ(names(Table::open(db(), options(OpenMode::ReadOnly))), GetParam().namesAfter) << "after the own write";
    EXPECT_TRUE(writer.refresh() || names(writer) == GetParam().namesAfter);
    EXPECT_EQ(names(writer), GetParam().namesAfter);
}

INSTANTIATE_CASES(OtherProcess, ChangeBetweenOwnWritesTest, changesBetweenOwnWrites,
    [](const testing::TestParamInfo<ChangeBetweenOwnWrites> &row) { return std::string(row.param.name); });

// A table of about 70 MB stored, as the line items of a claim of 10 estimates of 400 areas: every
// open of it while it is unchanged shares one decoding, with other tables opened in between, and
// reads what a write changed.
class LargeTableSnapshotTest : public testing::Test
{
protected:
    static constexpr int TextFields = 4;
    static constexpr std::size_t TextLength = 250;
    static constexpr int RecordCount = 68000; // about 70 MB of records

    static Record row(std::int32_t id, char letter)
    {
        Record record{id};
        for (int field = 0; field < TextFields; ++field)
            record.emplace_back(std::string(TextLength, static_cast<char>(letter + field)));
        return record;
    }

    void SetUp() override
    {
        TableDefinition definition;
        definition.fields = {Field{"Id", FieldType::Long, 4}};
        for (int field = 0; field < TextFields; ++field)
            definition.fields.push_back(Field{"Text" + std::to_string(field), FieldType::Alpha, 255});
        definition.keyFieldCount = 1;
        std::vector<Record> records;
        for (std::int32_t id = 1; id <= RecordCount; ++id)
            records.push_back(row(id, 'a'));
        Table::create(large(), definition, options()).insertMany(records);
        Table::create(small(), namesDefinition(), options()).insert({std::int32_t{1}, std::string("one")});
        for (const fs::path &table : {large(), small()})
            fs::last_write_time(table, fs::file_time_type::clock::now() - std::chrono::minutes(10));
    }
    fs::path large() const { return m_folder / "large.db"; }
    fs::path small() const { return m_folder / "small.db"; }
    OpenOptions options(OpenMode mode = OpenMode::ReadWrite) const
    {
        return optionsWithJournalIn(m_journal.path(), mode);
    }

    TempFolder m_folder;
    TempFolder m_journal;
};

TEST_F(LargeTableSnapshotTest, IsDecodedOnceAndAWriteIsSeen)
{
    const std::uint64_t before = tableDecodings();
    const Table reader = Table::open(large(), options(OpenMode::ReadOnly));
    const auto first = reader.records();
    EXPECT_EQ(names(Table::open(small(), options(OpenMode::ReadOnly))), std::vector<std::string>{"one"});
    Table writer = Table::open(large(), options());
    const auto second = writer.records();
    EXPECT_EQ(first.get(), second.get()) << "one decoded copy";
    EXPECT_EQ(tableDecodings() - before, 2u) << "the large table and the small one, each once";
    ASSERT_EQ(second->size(), static_cast<std::size_t>(RecordCount));

    writer.update(4, row(5, 'A'));
    const Table after = Table::open(large(), options(OpenMode::ReadOnly));
    EXPECT_EQ(after.record(4), row(5, 'A'));
    EXPECT_EQ(after.record(5), row(6, 'a'));
    EXPECT_EQ(after.recordCount(), static_cast<std::size_t>(RecordCount));
    EXPECT_EQ(reader.record(4), row(5, 'a')) << "an open table keeps its own reading";
}

} // namespace
} // namespace paradox::test
