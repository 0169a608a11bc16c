// A table's files are found beside its .DB by base name in any letter case, and nothing else is
// taken for one of them; a table's journal is the same however its path is written.
#include "TestSupport.h"

#include <testcases/TestCases.h>

#include "Companions.h"
#include "Journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <vector>

namespace paradox::test {
namespace {

// Leaves a one-byte file behind, closed and on disk by the time the call returns because the
// stream is a temporary. The parent folder must exist already: a stream that fails to open throws
// nothing, so the file would just be absent.
void touch(const std::filesystem::path &file)
{
    std::ofstream(file, std::ios::binary) << 'x';
}

// A directory is listed in no particular order, so names are sorted before comparing. The sort
// goes by bytes and puts capitals first: "REPAIRS.mb", then "Repairs.DB", then "repairs".
std::vector<std::string> sortedNames(const std::vector<std::filesystem::path> &files)
{
    std::vector<std::string> names;
    for (const std::filesystem::path &file : files)
        names.push_back(file.filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct CompanionCase
{
    const char *name;
    std::vector<std::string> folder; // the files beside the table
    const char *dbFile;
    const char *extension;
    const char *expected; // the file found, or the name a new one gets
};

// Decoys in every row: a longer name, a name with a further dot, a hidden name of the extension
// alone, and the extension on another table.
const std::vector<std::string> decoys = {"RepairsOld.mb", "repairs.old.mb", ".mb", "areas.MB", "repairs"};

// Takes its list by value, so each row gets its own copy with the decoys appended.
std::vector<std::string> withDecoys(std::vector<std::string> files)
{
    files.insert(files.end(), decoys.begin(), decoys.end());
    return files;
}

// Must stay below `decoys`: both are built at start-up in the order they are written here, and
// withDecoys() reads that vector.
const CompanionCase companionCases[] = {
    {"found in another case", withDecoys({"Repairs.DB", "REPAIRS.mb"}), "Repairs.DB", "MB", "REPAIRS.mb"},
    {"extension asked in lower case", withDecoys({"repairs.db", "repairs.PX"}), "repairs.db", "px", "repairs.PX"},
    {"missing: lower case after a lower-case .db", withDecoys({"repairs.db"}), "repairs.db", "PX", "repairs.px"},
    {"missing: upper case after an upper-case .DB", withDecoys({"REPAIRS.DB"}), "REPAIRS.DB", "MB", "REPAIRS.MB"},
    {"index of a composite index", withDecoys({"repairs.db", "Repairs.XG0", "REPAIRS.YG0"}), "Repairs.XG0", "YG0",
        "REPAIRS.YG0"},
};

class CompanionFileTest : public testcases::TestWithCase<CompanionCase>
{
protected:
    // Each row runs on a new fixture object and so in a new folder; files of one row can't satisfy
    // the next.
    TempFolder m_folder;
};

CASE_TEST(CompanionFileTest, FindsTheFileOfTheSameBaseNameOnly)
{
    const CompanionCase &row = GetParam();
    for (const std::string &file : row.folder)
        touch(m_folder / file);
    const std::filesystem::path dbFile = m_folder / row.dbFile;

    EXPECT_EQ(companionFile(dbFile, row.extension), m_folder / row.expected);
    // The overload that picks from a list already taken has to agree with the one given only the
    // path.
    EXPECT_EQ(companionFile(companionFiles(dbFile), dbFile, row.extension), m_folder / row.expected);
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique:
// "missing: upper case" becomes "missing__upper_case", so rows can't differ in punctuation alone.
std::string companionCaseName(const testing::TestParamInfo<CompanionCase> &row)
{
    std::string name = row.param.name;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_CASES(Folder, CompanionFileTest, companionCases, companionCaseName);

TEST(CompanionFilesTest, ListsEveryFileOfTheBaseNameWhateverItsCase)
{
    TempFolder folder;
    for (const char *file : {"Repairs.DB", "REPAIRS.mb", "repairs.PX", "repairs.XG0", "Repairs.yg0", "RepairsOld.mb",
             "repairs.old.mb", ".mb", "areas.db", "repairs"})
        touch(folder / file);
    // A matching name one level down: a listing that descended would return a seventh file.
    std::filesystem::create_directory(folder / "sub");
    touch(folder / "sub" / "repairs.mb");

    // The table itself and the bare "repairs" count as companions; the other four names created
    // above do not.
    EXPECT_EQ(sortedNames(companionFiles(folder / "Repairs.DB")),
        (std::vector<std::string>{"REPAIRS.mb", "Repairs.DB", "Repairs.yg0", "repairs", "repairs.PX", "repairs.XG0"}));
}

TEST(CompanionFilesTest, AFolderThatCannotBeReadHasNoCompanions)
{
    TempFolder folder;
    EXPECT_TRUE(companionFiles(folder / "missing" / "t.db").empty());
    // With nothing to find, the name is still derived from the table's: "MB" is asked for, but the
    // lower-case .db gives "t.mb".
    EXPECT_EQ(companionFile(folder / "missing" / "t.db", "MB"), folder / "missing" / "t.mb");
}

struct TableFileNameCase
{
    const char *name;
    bool tableFile;
};

// The rows pin length and digits after X or Y: two hex digits, or G and one more character, which
// may lie beyond hex, as in "YGz". Only the last extension counts, so "Image.MB.bak" is refused.
const TableFileNameCase tableFileNameCases[] = {
    {"Survey.db", true},
    {"ESTIMATE.MB", true},
    {"estimate.Px", true},
    {"Image.X05", true}, // the index of field 5
    {"image.y0a", true}, // field 10, in hex
    {"Image.XG0", true}, // a composite index
    {"Image.YGz", true},
    {"Image.X0G", false}, // no field number
    {"Image.X123", false},
    {"Image.XG", false},
    {"notes.txt", false},
    {"photo.jpg", false},
    {"ExtraClm.dbx", false},
    {"DB", false},
    {"Image.MB.bak", false},
};

class TableFileNameTest : public testcases::TestWithCase<TableFileNameCase>
{
};

CASE_TEST(TableFileNameTest, NamesATablesOwnFilesOnly)
{
    EXPECT_EQ(isTableFileName(GetParam().name), GetParam().tableFile) << GetParam().name;
}

// Replacing dots is enough for the names above, "Survey.db" giving "Survey_db"; a row with a space
// or hyphen would need more.
INSTANTIATE_CASES(Names, TableFileNameTest, tableFileNameCases,
    [](const testing::TestParamInfo<TableFileNameCase> &row) {
        std::string name = row.param.name;
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

TEST(JournalPathTest, ATableNamedThroughADetourHasTheJournalOfItsCanonicalName)
{
    TempFolder folder;
    TempFolder journals;
    std::filesystem::create_directory(folder / "claims");
    std::filesystem::create_directory_symlink(folder / "claims", folder / "link");
    touch(folder / "claims" / "t.db");
    // Spellings are compared with this result, not with a path put together by hand, since the
    // temporary folder may itself lie behind a link.
    const std::filesystem::path canonical = canonicalTablePath(folder / "claims" / "t.db");

    EXPECT_EQ(canonicalTablePath(folder / "link" / ".." / "claims" / "." / "t.db"), canonical);
    EXPECT_EQ(canonicalTablePath(folder / "link" / "t.db"), canonical);
    const std::filesystem::path journal = journalPathOfCanonical(journals.path(), canonical);
    // journalPath() is given the path as written and must reach the same journal as the call
    // above, which gets the canonical path.
    EXPECT_EQ(journalPath(journals.path(), folder / "link" / "t.db"), journal);
    EXPECT_EQ(journalPath(journals.path(), folder / "claims" / "t.db"), journal);
    EXPECT_EQ(journal.parent_path(), journals.path());
}

} // namespace
} // namespace paradox::test
