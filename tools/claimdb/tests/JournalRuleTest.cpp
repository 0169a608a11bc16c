// claimdb reads a table as the claims programs do: a change one of them left unfinished is rolled
// back from the claims database's "Network" folder first.
#include "JsonLines.h"
#include "Journal.h"
#include "claimdb/ClaimDb.h"
#include "claimdb/TempFolder.h"

#include <testcases/TestCases.h>

#include <text/Errors.h>

#include <gtest/gtest.h>

#include <sstream>

namespace {

namespace fs = std::filesystem;
using claimdb::TempFolder;

struct JournalFolderCase
{
    const char *name;
    // Relative to the temporary root, like `table` and `expected`; the test creates the "Network"
    // folders itself.
    std::vector<const char *> networkFolders; // folders that hold a "Network" folder
    const char *table;
    const char *expected; // nullptr: none inside the database
};

const JournalFolderCase journalFolderCases[] = {
    {"TableOfTheDatabaseFolder", {"db"}, "db/VTPrintQueue.DB", "db/Network"},
    {"TableOfAClaimFolder", {"db"}, "db/CL0001/Estimate.db", "db/Network"},
    {"TableOfAClaimSubFolder", {"db"}, "db/C1/Sub/Estimate.db", "db/Network"},
    {"TheNearestNetworkFolder", {"db", "db/CL0001"}, "db/CL0001/Estimate.db", "db/CL0001/Network"},
    {"NoNetworkFolder", {}, "db/CL0001/Estimate.db", nullptr},
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct; without it a failing case would be printed as raw bytes.
void PrintTo(const JournalFolderCase &test, std::ostream *out)
{
    *out << test.name;
}

class JournalFolder : public testcases::TestWithCase<JournalFolderCase>
{
};

CASE_TEST(JournalFolder, IsTheNearestNetworkFolderAtOrAboveTheTable)
{
    const JournalFolderCase &row = GetParam();
    TempFolder root;
    // Creates the table's folder but no table file, so the lookup has to work from the path alone.
    fs::create_directories((root.path() / row.table).parent_path());
    for (const char *folder : row.networkFolders)
        fs::create_directories(root.path() / folder / "Network");
    // The search may climb past the temporary root, where the machine could have a "Network"
    // folder of its own. With nothing expected, the test therefore accepts an empty path or one
    // outside the root.
    const fs::path found = claimdb::claimsJournalFolder(root.path() / row.table);
    if (row.expected)
        EXPECT_EQ(found, root.path() / row.expected);
    else
        EXPECT_TRUE(found.empty() || found.string().rfind(root.path().string(), 0) != 0) << found;
}

INSTANTIATE_CASES(Layouts, JournalFolder, journalFolderCases,
    [](const testing::TestParamInfo<JournalFolderCase> &test) { return test.param.name; });

// Runs a claimdb command in this process and returns its exit status. `out` and `err` are
// overwritten, not appended to, so one string can serve several calls.
int run(const std::vector<std::string> &arguments, std::string &out, std::string &err)
{
    std::ostringstream outStream;
    std::ostringstream errStream;
    const int status = claimdb::runCommand(arguments, outStream, errStream);
    out = outStream.str();
    err = errStream.str();
    return status;
}

// Dumps the table, breaks off an insert, then dumps it twice more: first with a foreign journal
// folder, then with the one found by default. That order matters, because the last dump rolls the
// insert back and the third row could no longer be seen.
TEST(JournalRule, AChangeAProgramLeftUnfinishedIsRolledBackFromTheNetworkFolder)
{
    TempFolder root;
    const fs::path database = root.path() / "claims";
    claimdb::buildDatabase(nlohmann::json::parse(R"({"folders": {"Network": {}, "CL0001": {"tables": [
        {"file": "Notes.db", "key": 1,
         "fields": [{"name": "Id", "type": "I"}, {"name": "Note", "type": "A", "size": 20}],
         "rows": [{"Id": 1, "Note": "first"}, {"Id": 2, "Note": "second"}]}]}}})"),
        database, root.path());
    const fs::path table = database / "CL0001" / "Notes.db";
    std::string before;
    std::string err;
    ASSERT_EQ(run({"dump", table.string()}, before, err), 0) << err;

    // A program that keeps its journal where the claim printer does fails after the records are
    // on disk, as on a full disk.
    {
        // The inner block ends the life of `notes` before the dumps below open the same file.
        paradox::OpenOptions options;
        options.journalFolder = database / "Network";
        paradox::Table notes = paradox::Table::open(table, options);
        // The hook throws once the count of written steps reaches the total, so all steps before
        // that go through and the insert fails at its very end.
        paradox::setBetweenStepsHook([](std::size_t written, std::size_t steps) {
            if (written == steps)
                throw platform::FileError("Notes.px: cannot write: No space left on device");
        });
        // An EXPECT, not an ASSERT: an ASSERT would leave the test on failure and skip the reset
        // of the hook.
        EXPECT_THROW(notes.insert({std::int32_t{3}, std::string("third")}), platform::Error);
        // The hook is set by a free function and not on `notes`, so it would outlive the table and
        // break later writes in the same process.
        paradox::setBetweenStepsHook({});
    }

    TempFolder otherJournals;
    std::string unaware;
    // The unfinished insert's journal is not in this folder, so the table is read as it lies on
    // disk: one schema line and three rows make the four lines expected below.
    ASSERT_EQ(run({"dump", "--journal", otherJournals.path().string(), table.string()}, unaware, err), 0) << err;
    EXPECT_EQ(jsonLines(unaware).size(), 4u) << "a reader that does not know the journal reads the new row";

    std::string after;
    // No --journal here: the folder is found from the table's path, one level above CL0001.
    // Comparing the whole text with the first dump covers the schema line as well as the rows.
    ASSERT_EQ(run({"dump", table.string()}, after, err), 0) << err;
    EXPECT_EQ(after, before);
}

// A mistyped folder must not pass for one without journals, since the dump could then show an
// unfinished change as if it were complete.
TEST(JournalRule, AJournalFolderThatDoesNotExistIsRefused)
{
    TempFolder root;
    claimdb::buildDatabase(nlohmann::json::parse(R"({"tables": [{"file": "t.db",
        "fields": [{"name": "A", "type": "A", "size": 4}], "rows": [{"A": "x"}]}]})"),
        root.path(), root.path());
    std::string out;
    std::string err;
    EXPECT_EQ(
        run({"dump", "--journal", (root.path() / "Netwrok").string(), (root.path() / "t.db").string()}, out, err), 1);
    EXPECT_NE(err.find("Netwrok"), std::string::npos) << err;
    // The refusal must not create the folder either, or a second run with the same typing error
    // would find it and succeed.
    EXPECT_FALSE(fs::exists(root.path() / "Netwrok"));
}

} // namespace
