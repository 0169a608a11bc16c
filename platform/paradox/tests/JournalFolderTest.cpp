// A journal folder that cannot be made: the table is not opened, and the refusal names the folder
// that could not be made and why.
#include "TestSupport.h"

#include <testcases/TestCases.h>

#include <claimdb/ClaimDb.h>
#include <text/Errors.h>

#include <gtest/gtest.h>

namespace paradox::test {
namespace {

// A file stands where a folder on the way to the journal folder should be: the system refuses to
// make a folder inside it whoever runs the test, the root user included.
struct UnmadeJournalFolderCase
{
    const char *name;
    const char *journalFolder; // below the test folder, whose "file" is a file
    const char *unmade; // the folder that could not be made; nullptr: the journal folder itself
};

const UnmadeJournalFolderCase unmadeJournalFolderCases[] = {
    {"InsideAFile", "file/Network", nullptr},
    {"BelowAFolderThatCannotBeMade", "file/claims/Network", "file/claims"},
};

void PrintTo(const UnmadeJournalFolderCase &test, std::ostream *out)
{
    *out << test.name;
}

class UnmadeJournalFolderTest : public testcases::TestWithCase<UnmadeJournalFolderCase>
{
};

CASE_TEST(UnmadeJournalFolderTest, IsRefusedNamingTheFolderAndTheCause)
{
    const UnmadeJournalFolderCase &row = GetParam();
    TempFolder folder;
    claimdb::buildDatabase({{"tables",
                               {{{"file", "Claims.DB"}, {"key", 1}, {"fields", {{{"name", "ClaimId"}, {"type", "I"}}}},
                                   {"rows", {{{"ClaimId", 1}}}}}}}},
        folder.path(), folder.path());
    writeFile(folder / "file", "not a folder");
    const std::filesystem::path journalFolder = folder / row.journalFolder;
    const std::string unmade = row.unmade ? "\"" + (folder / row.unmade).string() + "\": " : "";

    try {
        Table::open(folder / "Claims.DB", optionsWithJournalIn(journalFolder));
        ADD_FAILURE() << "the table was opened";
    } catch (const platform::DatabaseError &error) {
        EXPECT_EQ(error.what(),
            "The journal folder \"" + journalFolder.string() + "\" cannot be made: " + unmade + "Not a directory");
    }
}

INSTANTIATE_CASES(Folders, UnmadeJournalFolderTest, unmadeJournalFolderCases,
    [](const testing::TestParamInfo<UnmadeJournalFolderCase> &test) { return std::string(test.param.name); });

} // namespace
} // namespace paradox::test
