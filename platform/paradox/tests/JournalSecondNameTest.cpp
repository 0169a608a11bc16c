// A second name at a table's journal: another user of the office, who may write the journal folder,
// puts a hard link there to a file of this user's that the other user may write. Neither a change
// nor the replay at the next open writes through it: the user's file keeps every byte.
#include "Journal.h"
#include "TestSupport.h"

#include <testcases/TestCases.h>

#include <claimdb/ClaimDb.h>
#include <text/Errors.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace paradox::test {
namespace {

namespace fs = std::filesystem;

// The other user and the office's group, where the tests run as root: nobody and nogroup.
constexpr uid_t otherUserId = 65534;
constexpr gid_t officeGroupId = 65534;

// The other user's ids for the life of the object.
class AsTheOtherUser
{
public:
    AsTheOtherUser()
    {
        if (::setegid(officeGroupId) != 0 || ::seteuid(otherUserId) != 0)
            throw std::runtime_error("cannot take the ids of another user");
    }
    AsTheOtherUser(const AsTheOtherUser &) = delete;
    AsTheOtherUser &operator=(const AsTheOtherUser &) = delete;
    ~AsTheOtherUser()
    {
        if (::seteuid(0) != 0 || ::setegid(0) != 0)
            std::abort();
    }
};

// Shared with the office's group, as the folders and files of an office's users are.
void shareWithTheOffice(const fs::path &path, mode_t mode)
{
    ASSERT_EQ(::chown(path.c_str(), 0, officeGroupId), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

const std::string notesMemo(5000, 'c');

enum class UsersFile {
    // The user's settings, with the service login in them.
    Settings,
    // A journal the user keeps of a change of the table that a kill left unfinished: the replay
    // would take it for the table's own.
    HotJournal,
};

struct SecondNameCase
{
    const char *name;
    UsersFile file;
};

void PrintTo(const SecondNameCase &test, std::ostream *out)
{
    *out << test.name;
}

// Before, a change wrote its journal through the link (the settings became journal bytes), and
// the replay at the next open rolled the table back from the user's journal and cleared it.
const SecondNameCase secondNameCases[] = {
    {"SettingsWrittenByAChange", UsersFile::Settings},
    {"JournalClearedByTheReplay", UsersFile::HotJournal},
};

class SecondNameAtTheJournalTest : public testcases::TestWithCase<SecondNameCase>
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a link put there by another user: only root can take a second user's ids";
        claimdb::buildDatabase(
            {{"tables",
                {{{"file", "Notes.DB"}, {"key", 1},
                    {"fields", {{{"name", "ID"}, {"type", "I"}}, {{"name", "Memo"}, {"type", "M"}, {"size", 20}}}},
                    {"rows", {{{"ID", 1}, {"Memo", notesMemo}}, {{"ID", 2}, {"Memo", "short"}}}}}}}},
            m_database.path(), m_database.path());
        m_journalFile = journalPath(m_journals.path(), table());
        shareWithTheOffice(m_journals.path(), 02775);
        ASSERT_EQ(::chmod(m_users.path().c_str(), 0755), 0);
        if (isTheUsersJournal()) {
            killTheWrite();
            if (HasFatalFailure())
                return;
            fs::rename(m_journalFile, usersFile());
        } else {
            writeFile(usersFile(),
                "[MANAGER]\r\nServiceUser=adjuster01\r\nServicePassword=kept-only-here\r\nServiceUrl=https://"
                "claims.example/exchange\r\nLastClaim=1001\r\n");
        }
        shareWithTheOffice(usersFile(), 0664);
        m_usersFileHash = sha256Hex(readFile(usersFile()));
        m_tableHash = tableHash();
        const AsTheOtherUser other;
        ASSERT_EQ(::link(usersFile().c_str(), m_journalFile.c_str()), 0) << std::strerror(errno);
    }

    fs::path table() const { return m_database / "Notes.DB"; }
    static bool isTheUsersJournal() { return GetParam().file == UsersFile::HotJournal; }
    fs::path usersFile() const { return m_users / (isTheUsersJournal() ? "Notes.journal" : "UserP.ini"); }
    std::string tableHash() const { return sha256Hex(readFile(table()) + readFile(m_database / "Notes.MB")); }
    std::string usersFileHash() const { return sha256Hex(readFile(usersFile())); }

    // The write of row 1's memo killed after its last flush, before its journal is cleared.
    void killTheWrite()
    {
        killTheWriteAfterItsLastFlush(table(), m_journals.path(), {std::int32_t{1}, std::string(8000, 'k')});
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(hasHotJournal(m_journalFile));
    }

    // The table opened for writing and row 2's memo written; the refusal, if any.
    std::optional<std::string> writeTheTable()
    {
        try {
            Table notes = Table::open(table(), optionsWithJournalIn(m_journals.path()));
            notes.update(1, {std::int32_t{2}, std::string(3000, 'n')});
        } catch (const platform::Error &error) {
            return error.what();
        }
        return std::nullopt;
    }

    TempFolder m_database;
    TempFolder m_journals;
    TempFolder m_users;
    fs::path m_journalFile;
    std::string m_usersFileHash;
    std::string m_tableHash;
};

CASE_TEST(SecondNameAtTheJournalTest, IsRefusedAndTheUsersFileKept)
{
    const std::string refusal = m_journalFile.string() + ": cannot open: it is another file's name as well";
    if (isTheUsersJournal()) {
        try {
            requireUsableJournal(m_journals.path(), table());
            ADD_FAILURE() << "a journal with a second name was found usable";
        } catch (const platform::DatabaseError &error) {
            EXPECT_EQ(error.what(),
                "The journal \"" + m_journalFile.string()
                    + "\" of Notes.DB can be neither written nor removed: it is another file's name as well");
        }
    }
    EXPECT_EQ(writeTheTable(), refusal);
    EXPECT_EQ(usersFileHash(), m_usersFileHash) << "the user's file is written through its second name";
    EXPECT_EQ(tableHash(), m_tableHash) << "the table is changed";

    if (isTheUsersJournal()) {
        EXPECT_TRUE(hasHotJournal(m_journalFile)) << "the journal stays, as one that cannot be rolled back does";
        return;
    }
    // Holding no change, the name goes when the table is closed, and the next change makes a
    // journal of its own.
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_journalFile)));
    EXPECT_EQ(writeTheTable(), std::nullopt);
    EXPECT_EQ(usersFileHash(), m_usersFileHash);
    EXPECT_EQ(memosOf(Table::open(table(), optionsWithJournalIn(m_journals.path()))),
        (std::vector<std::string>{notesMemo, std::string(3000, 'n')}));
}

INSTANTIATE_CASES(Files, SecondNameAtTheJournalTest, secondNameCases,
    [](const testing::TestParamInfo<SecondNameCase> &test) { return std::string(test.param.name); });

} // namespace
} // namespace paradox::test
