// Several processes on one table: a writer killed at any moment, a writer killed before any one of
// its writes and read by a reader that does not know the journal, and two writers at once.
#include "FileChecks.h"
#include "Journal.h"
#include "TestSupport.h"
#include "WriterSteps.h"

#include <text/Errors.h>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <optional>
#include <random>
#include <spawn.h>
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

// Starts the writer program (KilledWriter.cpp) with its standard output on `progress`.
pid_t startKilledWriter(const std::vector<std::string> &arguments, const Pipe &progress)
{
    const std::filesystem::path program =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "paradox_killed_writer";
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, progress.writeEnd, STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, progress.readEnd);
    pid_t child = -1;
    const int error = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + program.string());
    return child;
}

// Killed before any one of its writes, the writer leaves files that a reader which does not know
// the journal (another program of the product) reads completely, every row and every blob; the
// next opener that knows the journal finds the content before or after the change it was in.
TEST(ProcessTest, AWriterKilledBeforeAnyWriteLeavesFilesEveryReaderReads)
{
    TempFolder folder;
    TempFolder journal;
    TempFolder otherJournal; // the reader's, which holds no journal of the writer's
    const std::filesystem::path db = folder / "pictures.db";
    const OpenOptions options = optionsWithJournalIn(journal.path());
    Rows expected;
    {
        Table table = Table::create(db, picturesDefinition(), options);
        std::vector<Record> records;
        for (std::int32_t key = 10; key <= 400; key += 10) {
            expected[key] = rowFor(key);
            records.push_back(recordOf(key, expected[key]));
        }
        table.insertMany(records);
    }
    std::random_device seed;
    const unsigned seedValue = seed();
    std::mt19937 random(seedValue);
    SCOPED_TRACE("seed " + std::to_string(seedValue));

    int next = 0; // the first step the next writer makes
    int markedTables = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Pipe progress;
        // A step makes about a dozen writes: the kill lands in the first two or three steps.
        const long writes = std::uniform_int_distribution<long>(0, 30)(random);
        const pid_t child = startKilledWriter(
            {db.string(), journal.path().string(), std::to_string(next), std::to_string(writes)}, progress);
        progress.closeWrite();
        int completed = 0;
        while (progress.wait())
            ++completed;
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer failed before its kill";

        const Rows before = rowsAfter(expected, next, completed);
        const Rows after = rowsAfter(before, next + completed, 1);
        markedTables += readFile(db)[0x14] != 0 ? 1 : 0;
        try {
            // The change may show in part, but each row it shows is whole: as before or after it.
            const Rows unaware = rowsOf(Table::open(db, optionsWithJournalIn(otherJournal.path(), OpenMode::ReadOnly)));
            const auto isIn = [](const Rows &rows, const std::pair<const std::int32_t, Row> &row) {
                const auto found = rows.find(row.first);
                return found != rows.end() && found->second == row.second;
            };
            for (const auto &row : unaware)
                EXPECT_TRUE(isIn(before, row) || isIn(after, row))
                    << "row " << row.first << " after " << writes << " writes";
        } catch (const platform::Error &error) {
            FAIL() << "a reader without the journal after " << writes << " writes: " << error.what();
        }

        const Rows found = rowsOf(Table::open(db, options));
        ASSERT_TRUE(found == before || found == after) << "the content is neither before nor after the change";
        next += completed + (found == before ? 0 : 1);
        expected = found;
    }
    expectConsistentFiles(db, folder / "pictures.px");
    // How many kills found the data blocks half changed, with the header marked.
    RecordProperty("MarkedTables", markedTables);
}

// The files of a folder, by name, with their bytes.
std::map<std::string, std::string> filesIn(const std::filesystem::path &folder)
{
    std::map<std::string, std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = readFile(entry.path());
    return files;
}

// The names of the files that differ from `before` in `folder`, or that only one of them has.
std::vector<std::string> changedFiles(
    const std::map<std::string, std::string> &before, const std::filesystem::path &folder)
{
    const std::map<std::string, std::string> now = filesIn(folder);
    std::vector<std::string> changed;
    for (const auto &[name, content] : now) {
        const auto old = before.find(name);
        if (old == before.end() || old->second != content)
            changed.push_back(name);
    }
    for (const auto &[name, content] : before)
        if (!now.count(name))
            changed.push_back(name);
    return changed;
}

bool holdsHotJournal(const std::filesystem::path &folder)
{
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        if (hasHotJournal(entry.path()))
            return true;
    return false;
}

// What a writer killed inside its first change left behind.
struct KilledChange
{
    std::filesystem::path table;
    Rows rows; // before the change
    std::map<std::string, std::string> files; // the claim folder before the change
    bool torn = false; // the kill left the table's files changed
};

// Makes a claims database in `database` as the claim printer lays it out (a claim's table in its
// claim folder, the journals in the "Network" folder), then kills a writer that keeps its journal
// in `journalFolder` just before its `writes`-th write. Empty when the kill did not land inside
// the writer's first change.
std::optional<KilledChange> killInsideAChange(
    const std::filesystem::path &database, const std::filesystem::path &journalFolder, long writes)
{
    std::filesystem::create_directories(database / "CL0001");
    std::filesystem::create_directory(database / "Network");
    KilledChange killed;
    killed.table = database / "CL0001" / "pictures.db";
    {
        Table table = Table::create(killed.table, picturesDefinition(), optionsWithJournalIn(database / "Network"));
        std::vector<Record> records;
        for (std::int32_t key = 10; key <= 200; key += 10) {
            killed.rows[key] = rowFor(key);
            records.push_back(recordOf(key, killed.rows[key]));
        }
        table.insertMany(records);
    }
    killed.files = filesIn(database / "CL0001");
    Pipe progress;
    const pid_t child =
        startKilledWriter({killed.table.string(), journalFolder.string(), "0", std::to_string(writes)}, progress);
    progress.closeWrite();
    int completed = 0;
    while (progress.wait())
        ++completed;
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
        throw std::runtime_error("the writer failed before its kill");
    if (completed > 0 || !hasHotJournal(journalPath(journalFolder, killed.table)))
        return std::nullopt;
    killed.torn = !changedFiles(killed.files, database / "CL0001").empty();
    return killed;
}

// Workstations reach the shared database by different paths, and a database may be restored
// elsewhere with its "Network" folder: the one that opens it next by another path must find the
// journal of a change that another left unfinished, and roll it back.
TEST(ProcessTest, AChangeKilledHalfwayIsRolledBackByAnOpenThroughAnotherPathToTheDatabase)
{
    int torn = 0;
    for (long writes = 1; writes <= 16; ++writes) {
        SCOPED_TRACE("killed before write " + std::to_string(writes));
        TempFolder root;
        const std::filesystem::path siteA = root / "site-a"; // the database as workstation A mounts it
        const std::optional<KilledChange> killed = killInsideAChange(siteA, siteA / "Network", writes);
        if (!killed)
            continue;
        torn += killed->torn ? 1 : 0;
        // Workstation B mounts the server's folder at another path.
        std::filesystem::create_directory(root / "server");
        std::filesystem::rename(siteA, root / "server" / "claims");
        const std::filesystem::path siteB = root / "site-b";
        std::filesystem::create_directory_symlink(root / "server" / "claims", siteB);

        const std::filesystem::path table = siteB / "CL0001" / "pictures.db";
        EXPECT_TRUE(rowsOf(Table::open(table, optionsWithJournalIn(siteB / "Network"))) == killed->rows)
            << "the rows are as before the change";
        EXPECT_EQ(changedFiles(killed->files, siteB / "CL0001"), std::vector<std::string>{})
            << "the table's files are as before the change";
        EXPECT_FALSE(holdsHotJournal(siteB / "Network"));
    }
    EXPECT_GT(torn, 0) << "no kill left the table's files half changed";
    RecordProperty("TornTables", torn);
}

// Builds before this one keyed a journal by the table's absolute path and named the files in it
// so: a journal folder outside the database gives the same journal, which is then put where such
// a build left it.
TEST(ProcessTest, AJournalKeyedByTheTablesAbsolutePathIsStillRolledBack)
{
    int torn = 0;
    for (long writes = 1; writes <= 16; ++writes) {
        SCOPED_TRACE("killed before write " + std::to_string(writes));
        TempFolder root;
        const std::filesystem::path database = root / "claims";
        const std::filesystem::path outside = root / "elsewhere" / "journals";
        const std::optional<KilledChange> killed = killInsideAChange(database, outside, writes);
        if (!killed)
            continue;
        torn += killed->torn ? 1 : 0;
        const std::filesystem::path journal = journalPath(outside, killed->table);
        const std::filesystem::path earlierName =
            journalPathByAbsoluteName(database / "Network", canonicalTablePath(killed->table));
        ASSERT_EQ(journal.filename(), earlierName.filename());
        std::filesystem::rename(journal, earlierName);

        EXPECT_TRUE(rowsOf(Table::open(killed->table, optionsWithJournalIn(database / "Network"))) == killed->rows)
            << "the rows are as before the change";
        EXPECT_EQ(changedFiles(killed->files, database / "CL0001"), std::vector<std::string>{})
            << "the table's files are as before the change";
        EXPECT_FALSE(holdsHotJournal(database / "Network"));
    }
    EXPECT_GT(torn, 0) << "no kill left the table's files half changed";
    RecordProperty("TornTables", torn);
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
