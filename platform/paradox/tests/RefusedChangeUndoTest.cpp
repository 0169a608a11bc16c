// The undo of a write refused because another program renamed a file over one of the table's after
// the write's last flush. That program may be another user's, whose copy this one may not put
// back, or it may rename a second copy in while the undo runs: the files at the table's names must
// never be left less whole than the undo found them.
#include "Journal.h"
#include "TestSupport.h"

#include <testcases/TestCases.h>

#include <claimdb/ClaimDb.h>
#include <text/Errors.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace paradox::test {
namespace {

nlohmann::json undoNotesDescription()
{
    return {{"tables",
        {{{"file", "Notes.DB"}, {"key", 1},
            {"fields", {{{"name", "ID"}, {"type", "I"}}, {{"name", "Memo"}, {"type", "M"}, {"size", 20}}}},
            {"rows", {{{"ID", 1}, {"Memo", std::string(3000, 'a')}}, {{"ID", 2}, {"Memo", "short"}}}}}}}};
}

const std::string refusedMemo(5000, 'm');
const std::string oldMemo(3000, 'a');

std::map<std::string, std::string> hashesOf(const std::filesystem::path &folder)
{
    std::map<std::string, std::string> hashes;
    for (const char *name : {"Notes.DB", "Notes.MB", "Notes.PX"})
        hashes[name] = sha256Hex(readFile(folder / name));
    return hashes;
}

// Root passes every permission check: where the tests run as root, the write runs under the id of
// an unprivileged user, the owner of the table's files, whom a file without write permission or a
// folder without it stops as it stops any program.
constexpr uid_t unprivilegedId = 65534;

void giveToTheWriter(const std::filesystem::path &folder)
{
    if (::geteuid() != 0)
        return;
    ASSERT_EQ(::lchown(folder.c_str(), unprivilegedId, unprivilegedId), 0);
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
        ASSERT_EQ(::lchown(entry.path().c_str(), unprivilegedId, unprivilegedId), 0);
}

// The writer's ids taken for the life of the object, where the tests run as root.
class AsTheWriter
{
public:
    AsTheWriter()
        : m_wasRoot(::geteuid() == 0)
    {
        if (m_wasRoot && (::setegid(unprivilegedId) != 0 || ::seteuid(unprivilegedId) != 0))
            throw std::runtime_error("cannot take the id of an unprivileged user");
    }
    AsTheWriter(const AsTheWriter &) = delete;
    AsTheWriter &operator=(const AsTheWriter &) = delete;
    ~AsTheWriter()
    {
        if (m_wasRoot && (::seteuid(0) != 0 || ::setegid(0) != 0))
            std::abort();
    }

private:
    bool m_wasRoot;
};

// Root's ids back for the life of the object, inside AsTheWriter: another user's part.
class AsRoot
{
public:
    AsRoot()
    {
        if (::seteuid(0) != 0 || ::setegid(0) != 0)
            throw std::runtime_error("cannot take root's ids back");
    }
    AsRoot(const AsRoot &) = delete;
    AsRoot &operator=(const AsRoot &) = delete;
    ~AsRoot()
    {
        if (::setegid(unprivilegedId) != 0 || ::seteuid(unprivilegedId) != 0)
            std::abort();
    }
};

// Made by the writer, the file becomes root's, as if root had made it.
void giveToRoot(const std::filesystem::path &file)
{
    const AsRoot root;
    ASSERT_EQ(::lchown(file.c_str(), 0, 0), 0);
}

// What stops the writer from putting the copy back.
enum class Refusal {
    // The copy has no write permission.
    ReadOnlyCopy,
    // Its folder has no write permission once the copy is renamed in: the copy cannot be removed.
    ReadOnlyFolder,
    // The copy is root's, in root's folder that every user may write, whose sticky bit leaves each
    // user's files to that user: the copy cannot be removed. Only where the tests run as root.
    StickyFolder,
};

struct ForbiddenCopyCase
{
    const char *name;
    const char *file;
    Refusal refusal;
    // Why the write was refused, and why its undo cannot be finished, after the table's folder.
    const char *error;
    const char *reason;
    // The table has no .PX when it is opened, and the write makes one.
    bool indexMadeByTheWrite = false;
};

void PrintTo(const ForbiddenCopyCase &test, std::ostream *out)
{
    *out << test.name;
}

const ForbiddenCopyCase forbiddenCopyCases[] = {
    // Before, the undo put the .DB copy aside and cut the .MB at its name back to its old end: the
    // records at the name pointed at a blob block that was gone.
    {"TableFile", "Notes.DB", Refusal::ReadOnlyCopy, "Notes.DB: the table file was replaced; open it again",
        "Notes.DB: cannot open: Permission denied"},
    // Before, the refusal said only that the .MB cannot be opened.
    {"BlobFile", "Notes.MB", Refusal::ReadOnlyCopy, "Notes.MB: the blob file was replaced; open the table again",
        "Notes.MB: cannot open: Permission denied"},
    // Before, std::filesystem::filesystem_error left the table layer; and the writer's replay put the
    // .DB back, left the .PX of the change beside it and cleared the journal.
    {"PrimaryIndexTheWriteMade", "Notes.PX", Refusal::ReadOnlyFolder,
        "Notes.PX: the file was replaced while it was written; open the table again",
        "Notes.PX: cannot remove: Permission denied", true},
    {"PrimaryIndexTheWriteMadeInAStickyFolder", "Notes.PX", Refusal::StickyFolder,
        "Notes.PX: the file was replaced while it was written; open the table again",
        "Notes.PX: cannot remove: Operation not permitted", true},
};

class ForbiddenCopyTest : public testcases::TestWithCase<ForbiddenCopyCase>
{
protected:
    void SetUp() override
    {
        if (GetParam().refusal == Refusal::StickyFolder && ::geteuid() != 0)
            GTEST_SKIP() << "another user's file needs the tests to run as root";
        claimdb::buildDatabase(undoNotesDescription(), m_database.path(), m_database.path());
        if (GetParam().indexMadeByTheWrite)
            std::filesystem::remove(m_database / "Notes.PX");
        for (const TempFolder *folder : {&m_database, &m_copy, &m_journal})
            giveToTheWriter(folder->path());
        if (GetParam().refusal == Refusal::StickyFolder) {
            ASSERT_EQ(::lchown(m_database.path().c_str(), 0, 0), 0);
            std::filesystem::permissions(
                m_database.path(), std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
        }
    }
    void TearDown() override
    {
        setBetweenStepsHook({});
        std::filesystem::permissions(m_database.path(), std::filesystem::perms::owner_all);
    }

    std::filesystem::path table() const { return m_database / "Notes.DB"; }
    std::filesystem::path file() const { return m_database / GetParam().file; }
    OpenOptions options() const { return optionsWithJournalIn(m_journal.path()); }
    std::string inTheDatabase(const char *text) const
    {
        return (std::filesystem::canonical(m_database.path()) / text).string();
    }
    // The writer's next open: a .DB it may not write is refused before the journal is looked at;
    // else the replay of the journal is held back for the same reason as the undo was.
    std::string reopenError() const
    {
        const std::string reason = inTheDatabase(GetParam().reason);
        if (std::string_view(GetParam().file) == "Notes.DB")
            return reason;
        return inTheDatabase("Notes.DB")
            + ": a change that did not finish is undone when a program that may write the table's files opens the "
              "table: "
            + reason;
    }

    // Another program's copy of the file, taken after the write's last flush, holding the change,
    // renamed over the file and kept from the writer.
    void renameForbiddenCopyIn()
    {
        setBetweenStepsHook([this](std::size_t written, std::size_t steps) {
            if (written != steps)
                return;
            const std::filesystem::path copy = m_copy / GetParam().file;
            std::filesystem::copy_file(file(), copy);
            switch (GetParam().refusal) {
            case Refusal::ReadOnlyCopy:
                std::filesystem::rename(copy, file());
                std::filesystem::permissions(file(), std::filesystem::perms::owner_read);
                break;
            case Refusal::ReadOnlyFolder:
                std::filesystem::rename(copy, file());
                std::filesystem::permissions(
                    m_database.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
                break;
            case Refusal::StickyFolder:
                giveToRoot(copy);
                std::filesystem::rename(copy, file());
                break;
            }
            m_found = hashesOf(m_database.path());
            setBetweenStepsHook({});
        });
    }

    TempFolder m_database;
    TempFolder m_copy;
    TempFolder m_journal;
    TempFolder m_otherJournal;
    std::map<std::string, std::string> m_found;
};

CASE_TEST(ForbiddenCopyTest, NothingIsUndoneAtTheNamesAndTheJournalWaitsForAProgramThatMayWrite)
{
    {
        const AsTheWriter writer;
        Table open = Table::open(table(), options());
        renameForbiddenCopyIn();
        try {
            open.update(0, {std::int32_t{1}, refusedMemo});
            ADD_FAILURE() << "the write was taken";
        } catch (const platform::DatabaseError &error) {
            EXPECT_EQ(error.what(),
                inTheDatabase(GetParam().error)
                    + "; the change is undone when a program that may write the table's files opens the table: "
                    + inTheDatabase(GetParam().reason));
        }
    }
    ASSERT_FALSE(m_found.empty()) << "the copy was not renamed in";
    EXPECT_EQ(hashesOf(m_database.path()), m_found) << "the files at the names are as the undo found them";
    EXPECT_TRUE(hasHotJournal(journalPath(m_journal.path(), table())));
    // The writer opening the table again may put back no more than its undo could.
    for (const OpenMode mode : {OpenMode::ReadWrite, OpenMode::ReadOnly}) {
        const AsTheWriter writer;
        try {
            Table::open(table(), optionsWithJournalIn(m_journal.path(), mode));
            ADD_FAILURE() << "the table was opened with the journal standing";
        } catch (const platform::Error &error) {
            EXPECT_EQ(error.what(), reopenError());
        }
    }
    EXPECT_EQ(hashesOf(m_database.path()), m_found) << "the files at the names are as the replay found them";
    EXPECT_TRUE(hasHotJournal(journalPath(m_journal.path(), table())));
    // A program that does not know the journal reads the table whole, the refused change in it.
    EXPECT_EQ(memosOf(Table::open(table(), optionsWithJournalIn(m_otherJournal.path(), OpenMode::ReadOnly))),
        (std::vector<std::string>{refusedMemo, "short"}));

    // A program that may write the files takes the change out.
    std::filesystem::permissions(m_database.path(), std::filesystem::perms::owner_all);
    std::filesystem::permissions(file(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    Table again = Table::open(table(), options());
    EXPECT_EQ(memosOf(again), (std::vector<std::string>{oldMemo, "short"}));
    again.update(0, {std::int32_t{1}, refusedMemo});
    EXPECT_EQ(memosOf(Table::open(table(), options())), (std::vector<std::string>{refusedMemo, "short"}));
}

INSTANTIATE_CASES(Files, ForbiddenCopyTest, forbiddenCopyCases,
    [](const testing::TestParamInfo<ForbiddenCopyCase> &test) { return std::string(test.param.name); });

// The steps of the undo of the refused write when no name moves meanwhile: the first copy put
// back, the three files the write wrote (.MB, .DB and .PX) put back, what it grew the .MB by cut
// off, and the last look at the names. Before each of them a second copy is renamed in: a test
// that reached none checked only the refusal's text.
constexpr std::size_t undoSteps = 6;

// A program that replaces a table's files one after the other: its copy of one file lands after the
// write's last flush, and its copy of another, taken at the same moment, before one of the undo's
// steps. Before, the undo judged the names once, at its start: a copy renamed in after its name was
// put back kept the change, which the .DB at its name or the .MB no longer agreed with.
struct SecondCopyCase
{
    const char *name;
    const char *first;
    const char *second;
    const char *error;
};

void PrintTo(const SecondCopyCase &test, std::ostream *out)
{
    *out << test.name;
}

const SecondCopyCase secondCopyCases[] = {
    {"TableFileThenBlobFile", "Notes.DB", "Notes.MB", "Notes.DB: the table file was replaced; open it again"},
    {"TableFileThenPrimaryIndex", "Notes.DB", "Notes.PX", "Notes.DB: the table file was replaced; open it again"},
    {"BlobFileThenTableFile", "Notes.MB", "Notes.DB", "Notes.MB: the blob file was replaced; open the table again"},
};

class SecondCopyTest : public testcases::TestWithCase<SecondCopyCase>
{
protected:
    void TearDown() override
    {
        setBetweenStepsHook({});
        setUndoStepsHook({});
    }
};

CASE_TEST(SecondCopyTest, RenamedInBeforeAnyStepOfTheUndoIsPutBackToo)
{
    for (std::size_t step = 0; step < undoSteps; ++step) {
        SCOPED_TRACE("before undo step " + std::to_string(step));
        TempFolder database;
        TempFolder copies;
        TempFolder journal;
        claimdb::buildDatabase(undoNotesDescription(), database.path(), database.path());
        const std::map<std::string, std::string> before = hashesOf(database.path());
        Table open = Table::open(database / "Notes.DB", optionsWithJournalIn(journal.path()));
        setBetweenStepsHook([&](std::size_t written, std::size_t steps) {
            if (written != steps)
                return;
            for (const char *file : {GetParam().first, GetParam().second})
                std::filesystem::copy_file(database / file, copies / file);
            std::filesystem::rename(copies / GetParam().first, database / GetParam().first);
            setBetweenStepsHook({});
        });
        bool placed = false;
        setUndoStepsHook([&](std::size_t done) {
            if (done != step || placed)
                return;
            placed = true;
            std::filesystem::rename(copies / GetParam().second, database / GetParam().second);
        });

        try {
            open.update(0, {std::int32_t{1}, refusedMemo});
            ADD_FAILURE() << "the write was taken";
        } catch (const platform::DatabaseError &error) {
            EXPECT_EQ(error.what(), (std::filesystem::canonical(database.path()) / GetParam().error).string());
        }
        setUndoStepsHook({});
        ASSERT_TRUE(placed) << "the undo never reached the step";
        EXPECT_EQ(hashesOf(database.path()), before);
        EXPECT_FALSE(hasHotJournal(journalPath(journal.path(), database / "Notes.DB")));
        EXPECT_EQ(memosOf(Table::open(database / "Notes.DB", optionsWithJournalIn(journal.path()))),
            (std::vector<std::string>{oldMemo, "short"}));
    }
}

INSTANTIATE_CASES(Files, SecondCopyTest, secondCopyCases,
    [](const testing::TestParamInfo<SecondCopyCase> &test) { return std::string(test.param.name); });

// The second copy is another user's, which the writer may not put back, and lands after the undo
// has put back the names: the journal stays, and a program that may write the files undoes the
// change in them all when it opens the table.
TEST(ForbiddenSecondCopyTest, KeepsTheJournalForAProgramThatMayWrite)
{
    for (std::size_t step = 0; step < undoSteps; ++step) {
        SCOPED_TRACE("before undo step " + std::to_string(step));
        TempFolder database;
        TempFolder copies;
        TempFolder journal;
        claimdb::buildDatabase(undoNotesDescription(), database.path(), database.path());
        for (const TempFolder *folder : {&database, &copies, &journal})
            giveToTheWriter(folder->path());
        const std::filesystem::path blobFile = database / "Notes.MB";
        bool placed = false;
        {
            const AsTheWriter writer;
            Table open = Table::open(database / "Notes.DB", optionsWithJournalIn(journal.path()));
            setBetweenStepsHook([&](std::size_t written, std::size_t steps) {
                if (written != steps)
                    return;
                for (const char *file : {"Notes.DB", "Notes.MB"})
                    std::filesystem::copy_file(database / file, copies / file);
                std::filesystem::permissions(copies / "Notes.MB", std::filesystem::perms::owner_read);
                std::filesystem::rename(copies / "Notes.DB", database / "Notes.DB");
                setBetweenStepsHook({});
            });
            setUndoStepsHook([&](std::size_t done) {
                if (done != step || placed)
                    return;
                placed = true;
                std::filesystem::rename(copies / "Notes.MB", blobFile);
            });
            try {
                open.update(0, {std::int32_t{1}, refusedMemo});
                ADD_FAILURE() << "the write was taken";
            } catch (const platform::DatabaseError &error) {
                const std::filesystem::path folder = std::filesystem::canonical(database.path());
                EXPECT_EQ(error.what(),
                    (folder / "Notes.DB").string()
                        + ": the table file was replaced; open it again; the change is undone when a program that "
                          "may write the table's files opens the table: "
                        + (folder / "Notes.MB").string() + ": cannot open: Permission denied");
            }
            setBetweenStepsHook({});
            setUndoStepsHook({});
        }
        ASSERT_TRUE(placed) << "the undo never reached the step";
        EXPECT_TRUE(hasHotJournal(journalPath(journal.path(), database / "Notes.DB")));
        std::filesystem::permissions(
            blobFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        EXPECT_EQ(memosOf(Table::open(database / "Notes.DB", optionsWithJournalIn(journal.path()))),
            (std::vector<std::string>{oldMemo, "short"}));
    }
}

// Another program's copy of the .PX the write makes, taken before the write's first step, when the
// file holds nothing yet, and renamed in after the last flush. Before, the undo judged the empty copy
// to be the file as the write found it and left it at the name, where the write had found no file.
TEST(EmptyCopyTest, OfAFileTheWriteMadeGoesWithTheUndo)
{
    TempFolder database;
    TempFolder copies;
    TempFolder journal;
    claimdb::buildDatabase(undoNotesDescription(), database.path(), database.path());
    std::filesystem::remove(database / "Notes.PX");
    const std::string tableBefore = sha256Hex(readFile(database / "Notes.DB"));
    const std::string blobsBefore = sha256Hex(readFile(database / "Notes.MB"));
    Table open = Table::open(database / "Notes.DB", optionsWithJournalIn(journal.path()));
    bool copied = false;
    setBetweenStepsHook([&](std::size_t written, std::size_t steps) {
        if (written == 0) {
            ASSERT_EQ(std::filesystem::file_size(database / "Notes.PX"), 0u);
            std::filesystem::copy_file(database / "Notes.PX", copies / "Notes.PX");
            copied = true;
        }
        if (written == steps && copied) {
            std::filesystem::rename(copies / "Notes.PX", database / "Notes.PX");
            setBetweenStepsHook({});
        }
    });

    try {
        open.update(0, {std::int32_t{1}, refusedMemo});
        ADD_FAILURE() << "the write was taken";
    } catch (const platform::DatabaseError &error) {
        EXPECT_EQ(error.what(),
            (std::filesystem::canonical(database.path()) / "Notes.PX").string()
                + ": the file was replaced while it was written; open the table again");
    }
    setBetweenStepsHook({});

    ASSERT_TRUE(copied);
    EXPECT_FALSE(std::filesystem::exists(database / "Notes.PX"));
    EXPECT_EQ(sha256Hex(readFile(database / "Notes.DB")), tableBefore);
    EXPECT_EQ(sha256Hex(readFile(database / "Notes.MB")), blobsBefore);
    EXPECT_FALSE(hasHotJournal(journalPath(journal.path(), database / "Notes.DB")));
    EXPECT_EQ(memosOf(Table::open(database / "Notes.DB", optionsWithJournalIn(journal.path()))),
        (std::vector<std::string>{oldMemo, "short"}));
}

// What another program makes at the .MB's name in place of the file, after the write's last flush.
enum class InPlaceOfTheFile { Folder, Pipe };

struct NoFileCase
{
    const char *name;
    InPlaceOfTheFile made;
    // Why the undo refuses what stands at the name, after the table's folder.
    const char *reason;
};

void PrintTo(const NoFileCase &test, std::ostream *out)
{
    *out << test.name;
}

const NoFileCase noFileAtTheBlobFileCases[] = {
    // Before, the undo opened the folder to judge it and was refused only by the read that failed.
    {"Folder", InPlaceOfTheFile::Folder, "Notes.MB: cannot put back: it is a folder, not a file"},
    // Before, the undo opened the pipe to judge it and waited for a writer for good.
    {"Pipe", InPlaceOfTheFile::Pipe, "Notes.MB: cannot put back: it is a pipe, not a file"},
};

class NoFileAtTheBlobFileTest : public testcases::TestWithCase<NoFileCase>
{
protected:
    void TearDown() override { setBetweenStepsHook({}); }
};

CASE_TEST(NoFileAtTheBlobFileTest, HoldsTheUndoBackAndKeepsTheJournal)
{
    TempFolder database;
    TempFolder aside;
    TempFolder journal;
    claimdb::buildDatabase(undoNotesDescription(), database.path(), database.path());
    const std::filesystem::path blobFile = database / "Notes.MB";
    Table open = Table::open(database / "Notes.DB", optionsWithJournalIn(journal.path()));
    std::map<std::string, std::string> found;
    setBetweenStepsHook([&](std::size_t written, std::size_t steps) {
        if (written != steps)
            return;
        std::filesystem::rename(blobFile, aside / "Notes.MB");
        if (GetParam().made == InPlaceOfTheFile::Folder)
            std::filesystem::create_directory(blobFile);
        else
            ASSERT_EQ(::mkfifo(blobFile.c_str(), 0600), 0);
        for (const char *name : {"Notes.DB", "Notes.PX"})
            found[name] = sha256Hex(readFile(database / name));
        setBetweenStepsHook({});
    });

    try {
        open.update(0, {std::int32_t{1}, refusedMemo});
        ADD_FAILURE() << "the write was taken";
    } catch (const platform::DatabaseError &error) {
        const std::filesystem::path folder = std::filesystem::canonical(database.path());
        EXPECT_EQ(error.what(),
            (folder / "Notes.MB").string()
                + ": the blob file was replaced; open the table again; the change is undone when a program that may "
                  "write the table's files opens the table: "
                + (folder / GetParam().reason).string());
    }
    setBetweenStepsHook({});
    ASSERT_FALSE(found.empty()) << "nothing was put at the name";
    for (const auto &[name, hash] : found)
        EXPECT_EQ(sha256Hex(readFile(database / name)), hash) << name << " is as the undo found it";
    EXPECT_TRUE(hasHotJournal(journalPath(journal.path(), database / "Notes.DB")));

    std::filesystem::remove(blobFile);
    std::filesystem::rename(aside / "Notes.MB", blobFile);
    EXPECT_EQ(memosOf(Table::open(database / "Notes.DB", optionsWithJournalIn(journal.path()))),
        (std::vector<std::string>{oldMemo, "short"}));
}

INSTANTIATE_CASES(Kinds, NoFileAtTheBlobFileTest, noFileAtTheBlobFileCases,
    [](const testing::TestParamInfo<NoFileCase> &test) { return std::string(test.param.name); });

} // namespace
} // namespace paradox::test
