/*
 * Checks how names in the product's style, with either separator and in varying case, become paths
 * on disk. Lookups prefer an existing spelling and otherwise keep the name as given, so that a new
 * file can be created under it. Claim folder names come from table data and are held to stricter
 * rules: a result must stay inside the database folder, even through links. The last tests cover
 * deleting by mask and making temporary files. The lookup rows need a file system that tells case
 * apart, since two of the files differ in nothing else.
 */
#include "files/Paths.h"

#include <testcases/TestCases.h>

#include "TempFolder.h"

#include <text/Errors.h>

#include <gmock/gmock.h>

#include <algorithm>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// What is on disk for the lookup cases: names in the varying case the product writes them.
const char *const filesOnDisk[] = {
    "Estimate.DB",
    "CLAIMS/C00017/Sub1/diags.DB",
    "Twins/a.db",
    "Twins/A.DB",
};

struct LookupCase
{
    const char *requested;
    const char *expected; // relative to the folder
};

const LookupCase lookupCases[] = {
    {"estimate.db", "Estimate.DB"},
    {"ESTIMATE.DB", "Estimate.DB"},
    {"claims\\c00017\\SUB1\\DIAGS.db", "CLAIMS/C00017/Sub1/diags.DB"}, // every part is looked up
    {"Claims/C00017\\sub1/Diags.Db", "CLAIMS/C00017/Sub1/diags.DB"},
    {"twins\\A.DB", "Twins/A.DB"}, // the exact spelling wins over another that differs in case
    {"twins\\a.db", "Twins/a.db"},
    {"New.DB", "New.DB"}, // nothing there: the name as given, for creating it
    {"claims\\NewClaim\\Estimate.DB", "CLAIMS/NewClaim/Estimate.DB"},
};

class LookupTest : public TempFolderTest, public testcases::WithCase<LookupCase>
{
};

CASE_TEST(LookupTest, FindsTheNameWithoutRegardToCase)
{
    // All the files are written for each row, so a lookup has to pick the right one among near
    // matches.
    for (const char *name : filesOnDisk)
        writeFile(name, "x");
    // Where a part is missing on disk, the parts before it still take their stored spelling:
    // "claims\\NewClaim" becomes "CLAIMS/NewClaim".
    EXPECT_EQ(files::resolvePath(folder(), GetParam().requested), folder() / GetParam().expected);
}

INSTANTIATE_CASES(VaryingCase, LookupTest, lookupCases);

TEST(JoinPathTest, AcceptsBothSeparatorsAndRefusesAnEmptyFolder)
{
    EXPECT_EQ(files::joinPath("/data/claims", "C001\\Sub/report.pdf"), fs::path("/data/claims/C001/Sub/report.pdf"));
    // A drive letter gets no special treatment here: it stays as an ordinary first part and only
    // the separators change.
    EXPECT_EQ(files::toPath("C:\\x\\y"), fs::path("C:/x/y"));
    EXPECT_EQ(files::toPath("caf\xE9"), fs::path("caf\xC3\xA9")); // cp1252 e acute becomes UTF-8
    // Joined to an empty folder, the name would be a bare "claims.db", which the system looks up
    // in the current working folder. Both functions throw instead.
    EXPECT_THROW(files::joinPath("", "claims.db"), platform::FileError);
    EXPECT_THROW(files::resolvePath("", "claims.db"), platform::FileError);
}

struct ClaimFolderCase
{
    const char *claimDir;
    const char *claimSubDir;
};

// Apart from the last two rows, one bad part is paired with a plain one, so the refusal can come
// from the bad part alone. "C00017\\." would not even leave the database, but a dot part is
// refused wherever it stands.
const ClaimFolderCase refusedClaimFolders[] = {
    {"..", "Sub1"},
    {"C00017", ".."},
    {"C00017\\..\\..", "Sub1"},
    {".", "Sub1"},
    {"C00017\\.", "Sub1"},
    {"\\C00017", "Sub1"}, // a leading separator names the root
    {"C00017", "\\Sub1"},
    {"C:\\Claims", "Sub1"},
    {"C:Claims", "Sub1"},
    {"\\\\server\\share", "Sub1"},
    {"/etc", "Sub1"},
    {"", ""}, // no part at all: the claims database itself
    {"\\", "/"},
};

class ClaimFolderRefusalTest : public TempFolderTest, public testcases::WithCase<ClaimFolderCase>
{
};

CASE_TEST(ClaimFolderRefusalTest, RefusesNamesThatLeaveTheDatabase)
{
    try {
        (void)files::claimFolderPath(folder(), GetParam().claimDir, GetParam().claimSubDir);
        FAIL() << "accepted " << GetParam().claimDir << " / " << GetParam().claimSubDir;
    } catch (const platform::DamagedInputError &error) {
        // The text shows that the refusal comes from the claim folder check and not from some
        // other reader of damaged input.
        EXPECT_THAT(error.what(), HasSubstr("Claim folder"));
    }
}

INSTANTIATE_CASES(HostileTableData, ClaimFolderRefusalTest, refusedClaimFolders);

class ClaimFolderTest : public TempFolderTest
{
};

TEST_F(ClaimFolderTest, JoinsThePartsAsTheyAreOnDisk)
{
    writeFile("CLAIMS/C00017/Sub1/diags.DB", "x");
    EXPECT_EQ(files::claimFolderPath(folder(), "claims\\c00017", "SUB1"), folder() / "CLAIMS/C00017/Sub1");
    // Folders that do not exist are accepted: "New" and "S2" keep the spelling given, while
    // "Claims" takes that of the disk.
    EXPECT_EQ(files::claimFolderPath(folder(), "Claims/New", "S2"), folder() / "CLAIMS/New/S2");
}

struct ExtraSeparatorCase
{
    const char *claimDir;
    const char *claimSubDir;
    // Spelled as on disk, since the result is compared as a path and not by opening the folder.
    const char *expected; // inside the test folder
};

// Where the names were written, "C00017\\" + "\\" + "Sub1" named the same folder as without the
// extra separators: so it does here.
const ExtraSeparatorCase extraSeparators[] = {
    {"CLAIMS\\C00017\\", "Sub1", "CLAIMS/C00017/Sub1"},
    {"CLAIMS\\C00017", "Sub1\\", "CLAIMS/C00017/Sub1"},
    {"CLAIMS\\\\C00017", "Sub1", "CLAIMS/C00017/Sub1"},
    {"CLAIMS/C00017//", "Sub1/", "CLAIMS/C00017/Sub1"},
    {"CLAIMS\\C00017", "", "CLAIMS/C00017"},
    {"", "CLAIMS\\C00017", "CLAIMS/C00017"},
};

class ClaimFolderSeparatorTest : public TempFolderTest, public testcases::WithCase<ExtraSeparatorCase>
{
};

// Empty parts are dropped when they come from a doubled or trailing separator, or when one whole
// argument is empty. A leading separator is a different matter and stays refused, as the rows of
// refusedClaimFolders show.
CASE_TEST(ClaimFolderSeparatorTest, IgnoresTheEmptyParts)
{
    writeFile("CLAIMS/C00017/Sub1/diags.DB", "x");
    EXPECT_EQ(
        files::claimFolderPath(folder(), GetParam().claimDir, GetParam().claimSubDir), folder() / GetParam().expected);
}

INSTANTIATE_CASES(TableData, ClaimFolderSeparatorTest, extraSeparators);

TEST_F(ClaimFolderTest, RefusesALinkThatLeadsOutOfTheDatabase)
{
    fs::create_directories(folder() / "db");
    // Sub1 exists behind the link, so the refusal below cannot come from a missing folder.
    fs::create_directories(folder() / "elsewhere/Sub1");
    // The names "C00017" and "Sub1" are harmless as text. Only following the link shows that the
    // result lies in "elsewhere", beside "db" and not in it.
    fs::create_directory_symlink(folder() / "elsewhere", folder() / "db/C00017");
    EXPECT_THROW((void)files::claimFolderPath(folder() / "db", "C00017", "Sub1"), platform::DamagedInputError);
}

TEST_F(ClaimFolderTest, RefusesAnEmptyDatabaseFolder)
{
    // The database folder comes from the caller and not from a table, so the error is a FileError
    // and not a DamagedInputError.
    EXPECT_THROW((void)files::claimFolderPath("", "C00017", "Sub1"), platform::FileError);
}

class DeleteByMaskTest : public TempFolderTest
{
};

TEST_F(DeleteByMaskTest, DeletesTheMatchingFilesOnly)
{
    for (const char *name : {"arcs1.DB", "ARCS1.PX", "arcs1", "arcs12.db", "claims.db"})
        writeFile(name, "x");
    // The name fits the mask, but this is a folder, and folders must stay.
    fs::create_directory(folder() / "arcs1.dir");

    // Folder and mask are joined with a backslash here and with a slash in the next test, so the
    // split has to accept both.
    files::DeleteFilesByMask(files::fromPath(folder()) + "\\arcs1.*");

    std::vector<std::string> left;
    for (const auto &entry : fs::directory_iterator(folder()))
        left.push_back(entry.path().filename().string());
    // directory_iterator gives the entries in no fixed order, so they are sorted before the
    // comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"arcs1.dir", "arcs12.db", "claims.db"}));
}

TEST_F(DeleteByMaskTest, AMissingFolderIsNoError)
{
    EXPECT_NO_THROW(files::DeleteFilesByMask(files::fromPath(folder()) + "/missing/*.*"));
}

class TempFileTest : public TempFolderTest
{
};

TEST_F(TempFileTest, CreatesDistinctFilesWithPrefixAndExtension)
{
    const fs::path first = files::createTempFile(folder(), "GP", ".pdf");
    const fs::path second = files::createTempFile(folder(), "GP", ".pdf");
    EXPECT_NE(first, second);
    for (const fs::path &path : {first, second}) {
        // The file exists already when the call returns. That reserves the name, so a second call
        // cannot hand out the same one.
        EXPECT_TRUE(fs::is_regular_file(path));
        EXPECT_EQ(path.parent_path(), folder());
        EXPECT_TRUE(path.filename().string().starts_with("GP"));
        EXPECT_EQ(path.extension(), ".pdf");
    }
}

TEST_F(TempFileTest, AMissingFolderRaisesAnErrorNamingIt)
{
    try {
        (void)files::createTempFile(folder() / "missing", "GP", ".pdf");
        FAIL();
    } catch (const platform::FileError &error) {
        // The message must name the missing folder, as the caller never learns a file name in this
        // case.
        EXPECT_THAT(error.what(), HasSubstr((folder() / "missing").string()));
    }
}

} // namespace
