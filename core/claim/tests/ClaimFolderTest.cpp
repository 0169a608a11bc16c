#include "ClaimDatabaseFixture.h"

#include <testcases/TestCases.h>

#include <text/Errors.h>

#include <gmock/gmock.h>

namespace {

using namespace claimtest;
using testing::HasSubstr;

// claims.json: claims 1 to 4 name folders inside the database (CLAIMS/C1 in two letter cases,
// the nested CLAIMS\2024 + C7, and CLAIMS/NEW, which does not exist yet), claim 15 names CLAIMS/C1
// with trailing separators; claims 10 to 17 but 15 name hostile ones. CLAIMS/C1/estimate.db has
// estimates 1 (building, 2), 2 (A.P.S., 8), 3 (contents, 9).
class ClaimFolderTest : public ClaimDatabaseFixture
{
protected:
    void SetUp() override
    {
        ClaimDatabaseFixture::SetUp();
        build("claims.json");
        // Claim 17's folder is a link to a folder outside the claims database.
        ASSERT_TRUE(m_outside.isValid());
        fs::create_directory(fs::path(m_outside.path().toStdString()) / "C1");
        fs::create_directory_symlink(fs::path(m_outside.path().toStdString()), folder() / "OUTSIDE");
    }

private:
    QTemporaryDir m_outside;
};

struct GoodFolderCase
{
    int claimId;
    const char *expected; // relative to the claims database folder
};

const GoodFolderCase goodFolders[] = {
    {1, "CLAIMS/C1"}, {2, "CLAIMS/C1"}, // found on disk whatever the letter case of the row
    {3, "CLAIMS/2024/C7"}, // "\" inside ClaimDir separates folders
    {4, "CLAIMS/NEW"}, // a claim whose folder is still to be made
    {15, "CLAIMS/C1"}, // "CLAIMS\\" and "C1/": the empty parts after the separators are no folders
};

class GoodClaimFolderTest : public ClaimFolderTest, public testcases::WithCase<GoodFolderCase>
{
};

CASE_TEST(GoodClaimFolderTest, JoinsTheDatabaseFolderWithTheClaimsParts)
{
    openClaim(GetParam().claimId);
    EXPECT_EQ(core::GetClaimFolder(), pathText(GetParam().expected));
}

INSTANTIATE_CASES(ClaimRows, GoodClaimFolderTest, goodFolders);

struct HostileFolderCase
{
    int claimId;
    const char *rejectedValue;
};

const HostileFolderCase hostileFolders[] = {
    {10, ".."},
    {11, "..\\..\\etc"},
    {12, "C:\\CLAIMS"},
    {13, ""}, // no part at all: the claims database itself
    {14, "."},
    {16, "/etc"}, // an absolute path
    {17, "OUTSIDE"},
};

class HostileClaimFolderTest : public ClaimFolderTest, public testcases::WithCase<HostileFolderCase>
{
};

CASE_TEST(HostileClaimFolderTest, RaisesADatabaseErrorNamingTheClaimAndTheValue)
{
    openClaim(GetParam().claimId);
    try {
        const std::string folder = core::GetClaimFolder();
        FAIL() << "accepted as " << folder;
    } catch (const platform::DatabaseError &error) {
        EXPECT_THAT(error.what(), HasSubstr("Claim " + std::to_string(GetParam().claimId) + " "));
        EXPECT_THAT(error.what(), HasSubstr("\"" + std::string(GetParam().rejectedValue) + "\""));
    }
}

INSTANTIATE_CASES(ClaimRows, HostileClaimFolderTest, hostileFolders);

TEST_F(ClaimFolderTest, WithoutAnOpenClaimTableTheFolderIsEmptyAndNoFileNameJoinsIt)
{
    EXPECT_EQ(core::GetClaimFolder(), "");
    core::ClaimTable = std::make_unique<db::Dataset>();
    EXPECT_EQ(core::GetClaimFolder(), "");
    // A bare file name would land in the working folder: the path layer refuses it.
    EXPECT_THROW(files::joinPath(files::toPath(core::GetClaimFolder()), "estimate.db"), platform::FileError);
    EXPECT_THROW(files::resolvePath(files::toPath(core::GetClaimFolder()), "estimate.db"), platform::FileError);
}

struct EstimateKindCase
{
    int estimateId;
    bool nonContents;
    bool aps;
};

const EstimateKindCase estimateKinds[] = {
    {1, true, false}, // building
    {2, true, true}, // A.P.S.
    {3, false, false}, // contents
};

class EstimateKindTest : public ClaimFolderTest, public testcases::WithCase<EstimateKindCase>
{
};

CASE_TEST(EstimateKindTest, FollowsTheOriginalEstimateType)
{
    core::EstimateTable = std::make_unique<db::Dataset>(openTable(folder() / "CLAIMS" / "C1", "estimate.db"));
    ASSERT_TRUE(core::EstimateTable->findKey({GetParam().estimateId}));
    EXPECT_EQ(core::IsNonContentsEstimate(), GetParam().nonContents);
    EXPECT_EQ(core::IsAPSEstimate(), GetParam().aps);
}

INSTANTIATE_CASES(EstimateRows, EstimateKindTest, estimateKinds);

TEST_F(ClaimFolderTest, WithoutAnOpenEstimateTableTheEstimateCountsAsBuilding)
{
    EXPECT_TRUE(core::IsNonContentsEstimate());
    EXPECT_FALSE(core::IsAPSEstimate());
    // A claim folder without estimate.db: the table is made but stays closed.
    core::EstimateTable = std::make_unique<db::Dataset>();
    core::EstimateTable->setDatabaseName(folder() / "CLAIMS" / "2024" / "C7");
    core::EstimateTable->setTableName("estimate.db");
    EXPECT_TRUE(core::IsNonContentsEstimate());
    EXPECT_FALSE(core::IsAPSEstimate());
}

} // namespace
