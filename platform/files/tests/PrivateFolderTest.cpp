/*
 * Checks the life of files::PrivateFolder: made under TMPDIR for one user, locked while its object
 * lives, removed with its contents at the end. Making a new folder also sweeps away those of the
 * same prefix whose run was killed, and many tests are about what that sweep must leave alone.
 * ChildRun supplies the other processes, one killed while it holds a folder and one that lives on.
 * The fixture points TMPDIR at the test's folder first, and a forked child inherits that, so
 * parent and child work in the same place.
 */
#include "files/PrivateFolder.h"

#include <testcases/TestCases.h>

#include "ChildRun.h"
#include "TempFolder.h"

#include <text/Errors.h>

#include <gmock/gmock.h>

#include <QByteArray>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <vector>

namespace {

namespace fs = std::filesystem;

// TMPDIR points into the test's own folder while the test runs.
class PrivateFolderTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        // qgetenv returns an empty array both for an unset and for an empty variable, so the two
        // are told apart here and TearDown can restore either.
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

    // A test may call this again to point TMPDIR elsewhere; TearDown still restores the value from
    // before SetUp.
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
        // rfind with position 0 looks at the start alone, so a result of 0 means that the name
        // begins with the prefix.
        EXPECT_EQ(first.path().filename().string().rfind("Varentis-", 0), 0u) << first.path();
        // The mask leaves the plain read, write and execute bits. Exact equality with owner_all
        // means that group and others have no rights at all.
        EXPECT_EQ(fs::status(first.path()).permissions() & fs::perms::all, fs::perms::owner_all);
        // writeFile takes a name inside folder(), hence the relative path. The file lies in a
        // subfolder, so removing the private folder has to go down into it.
        writeFile(fs::relative(first.path() / "sub" / "scratch.tmp", folder()).string(), "data");
    }
    EXPECT_FALSE(fs::exists(made));
    // Nothing may stay beside the folders either, such as a lock file left in the temporary
    // folder.
    EXPECT_TRUE(fs::is_empty(folder()));
}

TEST_F(PrivateFolderTest, ATemporaryFolderThatIsNoFolderIsReported)
{
    const fs::path notAFolder = writeFile("plain-file", "");
    // TMPDIR now names a plain file, under which no folder can be made.
    useTemporaryFolder(notAFolder);
    try {
        const files::PrivateFolder made("Varentis-");
        FAIL() << "made " << made.path();
    } catch (const platform::FileError &error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("Cannot make a private folder under " + notAFolder.string()));
    }
}

// A private folder made in a child process that is then killed: what a killed run leaves.
fs::path folderOfAKilledRun(std::string_view prefix)
{
    // report() does not return before the kill, so the destructor of `folder` never runs and the
    // folder stays behind with its contents.
    ChildRun run([prefix](const ChildRun::Report &report) {
        const files::PrivateFolder folder(prefix);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the path is reported.
        std::ofstream(folder.path() / "claim.pdf") << "the claim's pages";
        report(folder.path().string());
    });
    // kill() also waits for the child to end, so its lock is free by the time this function
    // returns.
    run.kill();
    return run.reported();
}

TEST_F(PrivateFolderTest, TheFolderOfAKilledRunGoesWhenTheNextRunMakesItsOwn)
{
    const fs::path killed = folderOfAKilledRun("claimprinter-");
    ASSERT_TRUE(fs::exists(killed / "claim.pdf")) << killed;

    // The sweep is part of making a folder: no separate call is needed to get rid of the killed
    // one.
    const files::PrivateFolder next("claimprinter-");
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_TRUE(fs::is_directory(next.path()));
}

TEST_F(PrivateFolderTest, TheFolderOfARunThatGoesOnInAnotherProcessStays)
{
    ChildRun live([](const ChildRun::Report &report) {
        const files::PrivateFolder folder("Varentis-");
        report(folder.path().string());
    });
    const fs::path held = live.reported();
    {
        // Has the same prefix as the live child's folder, so only the child's lock keeps that
        // folder from being swept.
        const files::PrivateFolder next("Varentis-");
        EXPECT_TRUE(fs::is_directory(held));
    }
    // Closing the pipe lets report() return in the child; its folder object is then destroyed
    // before the process exits with 0.
    EXPECT_EQ(live.finish(), 0);
    EXPECT_FALSE(fs::exists(held)) << "the run removes its own folder at its end";
}

// What the temporary folder may hold beside the private folders; the sweep of a new "Varentis-"
// folder removes only folders of that prefix whose lock can be taken.
enum class Leftover {
    KilledRun,
    NoLockFile, // a run of an earlier build, or one killed before its lock: nothing shows it ended
    HeldByThisProcess, // another object of this program holds it
    OtherPrefix,
    NotAMadeName, // the prefix, but not mkdtemp's six letters and digits after it
    PlainFile,
    // Must be neither removed nor followed: deleting through it would empty a folder that belongs
    // to something else.
    LinkToAFolder,
    OtherUsersFolder,
};

struct SweepCase
{
    // Becomes part of the test's name, in which googletest allows no blanks or punctuation.
    const char *name;
    Leftover leftover;
    bool removed;
};

const SweepCase sweepCases[] = {
    {"KilledRun", Leftover::KilledRun, true},
    {"NoLockFile", Leftover::NoLockFile, false},
    {"HeldByThisProcess", Leftover::HeldByThisProcess, false},
    {"OtherPrefix", Leftover::OtherPrefix, false},
    {"NotAMadeName", Leftover::NotAMadeName, false},
    {"PlainFile", Leftover::PlainFile, false},
    {"LinkToAFolder", Leftover::LinkToAFolder, false},
    {"OtherUsersFolder", Leftover::OtherUsersFolder, false},
};

class PrivateFolderSweepTest : public PrivateFolderTest, public testcases::WithCase<SweepCase>
{
protected:
    // Makes a folder with the owner's rights alone and a file in it, but no lock file. The name
    // passed in decides how much it looks like one that PrivateFolder made.
    fs::path abandonedFolder(const std::string &name) const
    {
        const fs::path path = folder() / name;
        fs::create_directory(path);
        fs::permissions(path, fs::perms::owner_all);
        std::ofstream(path / "scratch.tmp") << "left";
        return path;
    }

    // A member and not a local of the switch, where it would be destroyed, and its folder removed,
    // before `next` is made.
    std::optional<files::PrivateFolder> m_held;
};

CASE_TEST(PrivateFolderSweepTest, RemovesOnlyFoldersOfThePrefixWhoseLockIsFree)
{
    fs::path leftover;
    fs::path target = folder() / "elsewhere";
    switch (GetParam().leftover) {
    case Leftover::KilledRun:
        leftover = folderOfAKilledRun("Varentis-");
        break;
    case Leftover::NoLockFile:
        leftover = abandonedFolder("Varentis-a1B2c3");
        break;
    case Leftover::HeldByThisProcess:
        m_held.emplace("Varentis-");
        leftover = m_held->path();
        break;
    case Leftover::OtherPrefix:
        leftover = abandonedFolder("Otherapp-a1B2c3");
        break;
    case Leftover::NotAMadeName:
        leftover = abandonedFolder("Varentis-a1B2c3-keep");
        break;
    case Leftover::PlainFile:
        leftover = writeFile("Varentis-a1B2c3", "a file of the user's");
        break;
    case Leftover::LinkToAFolder:
        fs::create_directory(target);
        std::ofstream(target / "kept.txt") << "kept";
        leftover = folder() / "Varentis-a1B2c3";
        fs::create_directory_symlink(target, leftover);
        break;
    case Leftover::OtherUsersFolder:
        // Giving a folder away needs root, so other users skip this row and do not fail it.
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can give a folder to another user";
        leftover = abandonedFolder("Varentis-a1B2c3");
        // The test still runs as root, which may delete folders of other users, so missing rights
        // are not what keeps this one.
        ASSERT_EQ(::chown(leftover.c_str(), 65534, 65534), 0);
        break;
    }

    const files::PrivateFolder next("Varentis-");
    // symlink_status looks at the link itself. A plain exists() would follow it and could not tell
    // a removed link from one whose target is gone.
    EXPECT_EQ(fs::exists(fs::symlink_status(leftover)), !GetParam().removed) << leftover;
    EXPECT_NE(next.path(), leftover);
    // The link surviving is not enough: the contents of its target must be untouched too.
    if (GetParam().leftover == Leftover::LinkToAFolder) {
        EXPECT_TRUE(fs::exists(target / "kept.txt"));
    }
}

// Names each test after its row, so a failure shows the kind of leftover and not just an index.
INSTANTIATE_CASES(Leftovers, PrivateFolderSweepTest, sweepCases,
    [](const testing::TestParamInfo<SweepCase> &row) { return std::string(row.param.name); });

TEST_F(PrivateFolderTest, AFolderIsInUseWhileItsRunHoldsItsLock)
{
    std::optional<files::PrivateFolder> held(std::in_place, "claimprinter-");
    // Copied out first, because the object that owns the path is destroyed by reset() below.
    const fs::path path = held->path();
    EXPECT_TRUE(files::PrivateFolder::isInUse(path));
    held.reset();
    EXPECT_FALSE(files::PrivateFolder::isInUse(path)) << "gone";

    const fs::path killed = folderOfAKilledRun("claimprinter-");
    ASSERT_TRUE(fs::exists(killed));
    // The folder is still on disk, as asserted above, so being in use depends on a held lock and
    // not on the folder's existence.
    EXPECT_FALSE(files::PrivateFolder::isInUse(killed));
}

} // namespace
