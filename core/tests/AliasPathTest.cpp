/*
 * Checks the alias registry and its cache, the temporary folder, GetShortPath and CopyFileChecked.
 * The aliases are process-wide, so their fixture clears them after each test; files are made in
 * temporary folders that go away with their QTemporaryDir.
 */
#include "core/Misc_Funcs.h"

#include <text/Errors.h>

#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

class AliasPathTest : public testing::Test
{
protected:
    void TearDown() override { core::clearAliases(); }
};

TEST_F(AliasPathTest, AnyLetterCaseFindsTheFolderInItsOwnCase)
{
    core::setAliasPath("KRVClaimsDB", "/data/Claims DB");
    // This call fills the cache, the next spelling is answered from it, and ReadAliasPathRaw asks
    // the registry itself.
    EXPECT_EQ(core::GetAliasPath("KRVCLAIMSDB"), "/data/Claims DB");
    EXPECT_EQ(core::GetAliasPath("krvclaimsdb"), "/data/Claims DB");
    EXPECT_EQ(core::ReadAliasPathRaw("KrvClaimsDb"), "/data/Claims DB");
}

TEST_F(AliasPathTest, PointingTheAliasElsewhereIsSeenAtOnce)
{
    core::setAliasPath(core::ClaimsDatabaseAlias, "/data/one");
    // Puts "/data/one" in the cache; without the reset in setAliasPath the last lookup would still
    // return it.
    EXPECT_EQ(core::GetAliasPath(core::ClaimsDatabaseAlias), "/data/one");
    core::setAliasPath(core::ClaimsDatabaseAlias, "/data/two");
    EXPECT_EQ(core::GetAliasPath(core::ClaimsDatabaseAlias), "/data/two");
}

TEST_F(AliasPathTest, AnUnknownAliasRaisesADatabaseError)
{
    core::setAliasPath("PRICES", "/data/prices");
    EXPECT_EQ(core::GetAliasPath("prices"), "/data/prices");
    EXPECT_THROW(core::GetAliasPath("KRVCLAIMSDB"), platform::DatabaseError);
    EXPECT_THROW(core::ReadAliasPathRaw("KRVCLAIMSDB"), platform::DatabaseError);
    EXPECT_EQ(core::GetAliasPath("PRICES"), "/data/prices"); // the failure left the cache alone
}

TEST(TempFolderTest, IsTheSystemsFolderWhateverItsNameHoldsAndIsClearedAtTheEnd)
{
    // A folder of this machine never passes through Windows-1252, which has no "ł".
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    const fs::path temporary = fs::path(parent.path().toStdString()) / u8"Tempł";
    fs::create_directory(temporary);
    // A null array means the variable was not set, an empty one that it was set to nothing; the
    // restoring code below tells them apart.
    const QByteArray savedTmpDir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(temporary.string()));

    // Must follow the change of TMPDIR, as the folder is taken during this call.
    core::initializeMiscFuncs();
    // EXPECT rather than ASSERT: a mismatch must not leave the test before TMPDIR is restored.
    EXPECT_EQ(core::TempFolder, temporary);
    core::finalizeMiscFuncs();
    EXPECT_TRUE(core::TempFolder.empty());

    if (savedTmpDir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTmpDir);
}

TEST(GetShortPathTest, TheLongPathIsTheShortOne)
{
    EXPECT_EQ(core::GetShortPath("/data/Claims DB/Long Folder Name"), "/data/Claims DB/Long Folder Name");
}

class CopyFileTest : public testing::Test
{
protected:
    fs::path folder() const { return fs::path(m_dir.path().toStdString()); }

private:
    QTemporaryDir m_dir;
};

TEST_F(CopyFileTest, OverwritesTheDestination)
{
    std::ofstream(folder() / "source.db", std::ios::binary) << "new content";
    // Longer than the new content, so a copy that did not cut the file would leave a tail behind.
    // Each temporary stream closes its file at the end of its statement, before the copy.
    std::ofstream(folder() / "target.db", std::ios::binary) << "old content that is longer";
    core::CopyFileChecked(folder() / "source.db", folder() / "target.db");
    std::ifstream in(folder() / "target.db", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new content");
}

TEST_F(CopyFileTest, AFailureNamesTheSourceFile)
{
    const fs::path missing = folder() / "missing.db";
    try {
        core::CopyFileChecked(missing, folder() / "target.db");
        FAIL();
    } catch (const platform::FileError &error) {
        // The system's own message comes first and differs between platforms, so only the part
        // after it is compared.
        EXPECT_THAT(error.what(), HasSubstr(" : Error Copying File : " + missing.string()));
    }
}

} // namespace
