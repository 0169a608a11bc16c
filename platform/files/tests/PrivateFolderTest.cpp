#include "files/PrivateFolder.h"

#include "TempFolder.h"

#include <text/Errors.h>

#include <gmock/gmock.h>

#include <QByteArray>

#include <optional>

namespace {

namespace fs = std::filesystem;

// TMPDIR points into the test's own folder while the test runs.
class PrivateFolderTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        m_previous = qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
        useTemporaryFolder(folder());
    }

    void TearDown() override
    {
        if (m_previous)
            qputenv("TMPDIR", *m_previous);
        else
            qunsetenv("TMPDIR");
    }

    static void useTemporaryFolder(const fs::path &path)
    {
        qputenv("TMPDIR", QByteArray::fromStdString(path.string()));
    }

private:
    std::optional<QByteArray> m_previous;
};

TEST_F(PrivateFolderTest, IsFreshForItsUserOnlyAndGoesWithEverythingInIt)
{
    fs::path made;
    {
        const files::PrivateFolder first("Varentis-");
        const files::PrivateFolder second("Varentis-");
        made = first.path();
        EXPECT_NE(first.path(), second.path());
        EXPECT_EQ(first.path().parent_path(), folder());
        EXPECT_EQ(first.path().filename().string().rfind("Varentis-", 0), 0u) << first.path();
        EXPECT_EQ(fs::status(first.path()).permissions() & fs::perms::all, fs::perms::owner_all);
        writeFile(fs::relative(first.path() / "sub" / "scratch.tmp", folder()).string(), "data");
    }
    EXPECT_FALSE(fs::exists(made));
    EXPECT_TRUE(fs::is_empty(folder()));
}

TEST_F(PrivateFolderTest, ATemporaryFolderThatIsNoFolderIsReported)
{
    const fs::path notAFolder = writeFile("plain-file", "");
    useTemporaryFolder(notAFolder);
    try {
        const files::PrivateFolder made("Varentis-");
        FAIL() << "made " << made.path();
    } catch (const platform::FileError &error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("Cannot make a private folder under " + notAFolder.string()));
    }
}

} // namespace
