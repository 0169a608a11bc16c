// Several processes on one table: a writer killed at any moment, and two writers at once.
#include "FileChecks.h"
#include "Journal.h"
#include "TestSupport.h"

#include <text/Errors.h>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace paradox::test {
namespace {

struct Pipe
{
    int readEnd = -1;
    int writeEnd = -1;
    Pipe()
    {
        int ends[2];
        if (::pipe(ends) != 0)
            throw std::runtime_error("pipe");
        readEnd = ends[0];
        writeEnd = ends[1];
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    void closeRead()
    {
        if (readEnd >= 0)
            ::close(readEnd);
        readEnd = -1;
    }
    void closeWrite()
    {
        if (writeEnd >= 0)
            ::close(writeEnd);
        writeEnd = -1;
    }
    void signal() const
    {
        const char byte = 1;
        if (::write(writeEnd, &byte, 1) != 1)
            ::_exit(3);
    }
    // false at end of file
    bool wait() const
    {
        char byte = 0;
        return ::read(readEnd, &byte, 1) == 1;
    }
};

// Runs `work` in a child process; the child ends with 0 when it returned, 1 when it threw.
template <typename Work> pid_t runChild(Work &&work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 0;
        try {
            work();
        } catch (const std::exception &error) {
            std::fprintf(stderr, "child: %s\n", error.what());
            code = 1;
        }
        ::_exit(code);
    }
    return child;
}

int exitCodeOf(pid_t child)
{
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Entry
{
    std::string name;
    std::string note;
    bool operator==(const Entry &) const = default;
};
using Content = std::map<std::int32_t, Entry>;

TableDefinition notesDefinition()
{
    TableDefinition definition;
    definition.fields = {
        Field{"Id", FieldType::Long, 4}, Field{"Name", FieldType::Alpha, 20}, Field{"Note", FieldType::Memo, 11}};
    definition.keyFieldCount = 1;
    return definition;
}

std::string noteFor(int step)
{
    static const std::size_t sizes[] = {5, 300, 5000, 1};
    return std::string(sizes[step % 4], static_cast<char>('a' + step % 26));
}

// Step j of the crash test's writer; the same steps applied to a map give the expected content.
// Inserts, updates (with a new memo) and deletes, so that every kind of change gets cut short.
template <typename Apply> void step(int j, Apply &&apply)
{
    const std::int32_t base = 1000;
    switch (j % 4) {
    case 0:
    case 1:
        apply('i', base + j, Entry{"n" + std::to_string(j), noteFor(j)});
        break;
    case 2:
        apply('u', base + j - 1, Entry{"u" + std::to_string(j), noteFor(j + 1)});
        break;
    default:
        apply('d', base + j - 3, Entry{});
        break;
    }
}

void applyToContent(Content &content, int j)
{
    step(j, [&](char kind, std::int32_t id, const Entry &entry) {
        if (kind == 'd')
            content.erase(id);
        else
            content[id] = entry;
    });
}

void applyToTable(Table &table, int j)
{
    step(j, [&](char kind, std::int32_t id, const Entry &entry) {
        const Record record{id, entry.name, entry.note};
        if (kind == 'i')
            table.insert(record);
        else if (kind == 'u')
            table.update(table.lowerBound({id}).position, record);
        else
            table.remove(table.lowerBound({id}).position);
    });
}

Content contentOf(const Table &table)
{
    Content content;
    for (std::size_t position = 0; position < table.recordCount(); ++position) {
        const Record record = table.record(position);
        const auto *note = std::get_if<BlobRef>(&record[2]);
        content[std::get<std::int32_t>(record[0])] =
            Entry{std::get<std::string>(record[1]), note ? table.blobData(*note) : ""};
    }
    return content;
}

TEST(ProcessTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewContent)
{
    TempFolder folder;
    TempFolder journal;
    const std::filesystem::path db = folder / "notes.db";
    const OpenOptions options = optionsWithJournalIn(journal.path());
    Content expected;
    {
        Table table = Table::create(db, notesDefinition(), options);
        for (std::int32_t id = 1; id <= 20; ++id) {
            table.insert({id, std::string("start"), noteFor(id)});
            expected[id] = Entry{"start", noteFor(id)};
        }
    }
    std::random_device seed;
    const unsigned seedValue = seed();
    std::mt19937 random(seedValue);
    SCOPED_TRACE("seed " + std::to_string(seedValue));

    int next = 0; // the first step the next writer makes
    int interrupted = 0;
    for (int round = 0; round < 50; ++round) {
        Pipe progress;
        const int first = next;
        const pid_t child = runChild([&] {
            progress.closeRead();
            Table table = Table::open(db, options);
            for (int j = first;; ++j) {
                applyToTable(table, j);
                progress.signal();
            }
        });
        progress.closeWrite();
        const int completed = std::uniform_int_distribution<int>(0, 6)(random);
        for (int i = 0; i < completed; ++i)
            ASSERT_TRUE(progress.wait()) << "the writer stopped early";
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        interrupted += hasHotJournal(journalPath(journal.path(), db)) ? 1 : 0;

        // Steps first .. first+completed-1 are on disk; the writer may have finished a few more
        // before the signal landed, and the one it was in must be all there or not at all.
        const Content found = contentOf(Table::open(db, options));
        Content candidate = expected;
        for (int j = first; j < first + completed; ++j)
            applyToContent(candidate, j);
        int reached = first + completed;
        while (candidate != found && reached < first + completed + 500)
            applyToContent(candidate, reached++);
        ASSERT_EQ(candidate, found) << "round " << round << ": the content is no state the writer passed through";
        expected = candidate;
        next = reached;
    }
    expectConsistentFiles(db, folder / "notes.px");
    // How many kills landed inside a change, so that a journal had to be rolled back.
    RecordProperty("RolledBack", interrupted);
}

TEST(ProcessTest, TwoWritersAtOnceLoseNoPost)
{
    TempFolder folder;
    TempFolder journal;
    const std::filesystem::path db = folder / "posts.db";
    const OpenOptions options = optionsWithJournalIn(journal.path());
    Table::create(db, notesDefinition(), options);

    constexpr int postsPerWriter = 1000;
    Pipe start;
    std::vector<pid_t> writers;
    for (std::int32_t base : {100000, 200000}) {
        writers.push_back(runChild([&, base] {
            start.closeWrite();
            start.wait(); // both begin when the parent closes the pipe
            Table table = Table::open(db, options);
            for (int post = 0; post < postsPerWriter; ++post) {
                const std::int32_t id = base + post / 2;
                if (post % 2 == 0)
                    table.insert({id, std::string("new"), Value{}});
                else
                    table.update(table.lowerBound({id}).position, {id, std::string("updated"), std::string(40, 'u')});
            }
        }));
    }
    start.closeWrite();
    for (pid_t writer : writers)
        EXPECT_EQ(exitCodeOf(writer), 0);

    const Content content = contentOf(Table::open(db, options));
    ASSERT_EQ(content.size(), static_cast<std::size_t>(postsPerWriter));
    for (const auto &[id, entry] : content)
        EXPECT_EQ(entry, (Entry{"updated", std::string(40, 'u')})) << id;
    expectConsistentFiles(db, folder / "posts.px");
}

} // namespace
} // namespace paradox::test

namespace paradox::test {
namespace {

// A change cut short after its journal was written: whoever opens the table next rolls it back,
// reader or writer, and the journal never stays in the table's folder.
TEST(Journal, AChangeCutShortIsRolledBackByTheNextOpen)
{
    for (const OpenMode mode : {OpenMode::ReadOnly, OpenMode::ReadWrite}) {
        TempFolder folder;
        TempFolder journal;
        const std::filesystem::path db = folder / "cut.db";
        const OpenOptions options = optionsWithJournalIn(journal.path(), mode);
        {
            Table table = Table::create(db, notesDefinition(), optionsWithJournalIn(journal.path()));
            table.insert({std::int32_t{1}, std::string("kept"), std::string(3000, 'k')});
        }
        const std::string dbBefore = readFile(db);
        const std::string mbBefore = readFile(folder / "cut.mb");
        {
            // The half-done change: the header overwritten, the blob file grown by a block.
            File dbFile(db, FileAccess::ReadWrite);
            File mbFile(folder / "cut.mb", FileAccess::ReadWrite);
            std::vector<FileChange> changes(2);
            changes[0].file = &dbFile;
            changes[0].changes.writes[0] = std::string(64, '\xEE');
            changes[1].file = &mbFile;
            changes[1].changes.writes[mbBefore.size()] = std::string(4096, '\x02');
            ASSERT_TRUE(saveForRollback(journalPath(journal.path(), db), changes).has_value());
            dbFile.writeAt(0, std::string(64, '\xEE'));
            mbFile.writeAt(mbBefore.size(), std::string(4096, '\x02'));
        }
        const Table table = Table::open(db, options);
        EXPECT_EQ(readFile(db), dbBefore);
        EXPECT_EQ(readFile(folder / "cut.mb"), mbBefore);
        EXPECT_FALSE(hasHotJournal(journalPath(journal.path(), db)));
        EXPECT_EQ(table.blobData(std::get<BlobRef>(table.record(0)[2])), std::string(3000, 'k'));
        for (const auto &entry : std::filesystem::directory_iterator(folder.path()))
            EXPECT_TRUE(entry.path().stem() == "cut") << entry.path() << " stays in the table's folder";
    }
}

TEST(Journal, NoJournalOutlivesTheTablesThatWrote)
{
    TempFolder folder;
    TempFolder journal;
    {
        Table table = Table::create(folder / "t.db", notesDefinition(), optionsWithJournalIn(journal.path()));
        table.insert({std::int32_t{1}, std::string("a"), std::string(100, 'n')});
        EXPECT_TRUE(std::filesystem::exists(journalPath(journal.path(), folder / "t.db")))
            << "kept between changes while the table is open";
    }
    EXPECT_TRUE(std::filesystem::is_empty(journal.path()));
}

} // namespace
} // namespace paradox::test
