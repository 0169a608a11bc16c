// A folder of the shared tree swapped for a link: another user of the office, who may rename inside
// the database folder, puts a link to a private folder of this user's in place of a claim folder or
// of the journals' folder. A table is neither read nor written through it, nor a journal made there.
#include "TestSupport.h"

#include <testcases/TestCases.h>

#include <claimdb/ClaimDb.h>
#include <claimdb/OtherUser.h>
#include <claimdb/TempFolder.h>
#include <files/SharedTree.h>
#include <text/Errors.h>

#include <gmock/gmock.h>

namespace paradox::test {
namespace {

namespace fs = std::filesystem;

enum class SwappedFolder { Claim, Journals };

void PrintTo(SwappedFolder swapped, std::ostream *out)
{
    *out << (swapped == SwappedFolder::Claim ? "the claim folder" : "the journals' folder");
}

class SwappedFolderTest : public testcases::TestWithCase<SwappedFolder>
{
protected:
    void SetUp() override
    {
        if (const auto reason = claimdb::otherUserUnavailable())
            GTEST_SKIP() << *reason;
        fs::create_directories(claimFolder());
        fs::create_directories(journals());
        const nlohmann::json notes = {{"tables",
            {{{"file", "Notes.DB"}, {"key", 1},
                {"fields", {{{"name", "ID"}, {"type", "I"}}, {{"name", "Memo"}, {"type", "M"}, {"size", 20}}}},
                {"rows", {{{"ID", 1}, {"Memo", "claim note"}}}}}}}};
        claimdb::buildDatabase(notes, claimFolder(), claimFolder());
        // The private folder holds a table of the same name: the user's own, with what only the
        // user may read.
        nlohmann::json own = notes;
        own["tables"][0]["rows"][0]["Memo"] = Secret;
        claimdb::buildDatabase(own, privateFolder(), privateFolder());
        for (const fs::path &folder : {m_database.path(), m_database.path() / "Claims", claimFolder(), journals()})
            claimdb::shareWithEveryone(folder);
        files::setSharedFolder("CLAIMS", m_database.path());
        m_privateBefore = privateBytes();
    }
    void TearDown() override { files::clearSharedFolders(); }

    fs::path claimFolder() const { return m_database.path() / "Claims" / "1001"; }
    fs::path journals() const { return m_database.path() / "Network"; }
    fs::path privateFolder() const { return m_private.path().parent_path(); }
    fs::path swapped() const { return GetParam() == SwappedFolder::Claim ? claimFolder() : journals(); }

    std::map<std::string, std::string> privateBytes() const
    {
        std::map<std::string, std::string> bytes;
        for (const auto &entry : fs::directory_iterator(privateFolder()))
            bytes[entry.path().filename().string()] = readFile(entry.path());
        return bytes;
    }

    void swap() const
    {
        claimdb::asOtherUser([&] {
            fs::rename(swapped(), swapped().parent_path() / "moved-away");
            fs::create_directory_symlink(privateFolder(), swapped());
        });
    }

    const std::string Secret = "settlement password=Hunter2";
    claimdb::TempFolder m_database;
    claimdb::PrivateFile m_private{"[client]\r\npassword=Hunter2\r\n"};
    std::map<std::string, std::string> m_privateBefore;
};

// Opened before the swap, the table's next change journals into the swapped folder; opened after,
// the table itself is reached through it. Either is refused, naming the folder.
CASE_TEST(SwappedFolderTest, NoTableIsReadOrWrittenAndNoJournalMadeThroughIt)
{
    const fs::path table = m_database.path() / "Claims" / "1001" / "Notes.DB";
    // The journals' folder has its own words for it.
    const std::string said = GetParam() == SwappedFolder::Claim
        ? "\"" + swapped().string() + "\" is a link, not a folder"
        : "The journal folder \"" + swapped().string() + "\" is not a folder";
    if (GetParam() == SwappedFolder::Journals) {
        Table notes = Table::open(table, optionsWithJournalIn(journals()));
        swap();
        try {
            notes.update(0, {std::int32_t{1}, std::string("changed")});
            FAIL() << "written";
        } catch (const platform::Error &error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(said));
        }
    } else {
        swap();
        try {
            Table notes = Table::open(table, optionsWithJournalIn(journals()));
            EXPECT_THAT(memosOf(notes), testing::Not(testing::Contains(Secret)));
            notes.update(0, {std::int32_t{1}, std::string("changed")});
            FAIL() << "opened";
        } catch (const platform::Error &error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(said));
            EXPECT_THAT(error.what(), testing::Not(testing::HasSubstr("Hunter2")));
        }
    }
    EXPECT_EQ(privateBytes(), m_privateBefore);
}

INSTANTIATE_CASES(Swapped, SwappedFolderTest, testing::Values(SwappedFolder::Claim, SwappedFolder::Journals),
    [](const testing::TestParamInfo<SwappedFolder> &row) {
        return std::string(row.param == SwappedFolder::Claim ? "ClaimFolder" : "JournalsFolder");
    });

} // namespace
} // namespace paradox::test
