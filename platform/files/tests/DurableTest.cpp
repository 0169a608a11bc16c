// Moving a made file into place without replacing another, and the lock files that make one run at
// a time do a step: taken, removed on release, taken over from a run that was killed holding one.
#include "files/Durable.h"

#include "ChildRun.h"
#include "TempFolder.h"

#include <text/Errors.h>

#include <gmock/gmock.h>

#include <optional>

namespace {

namespace fs = std::filesystem;

using DurableTest = TempFolderTest;

TEST_F(DurableTest, AFileMovesIntoAFreeNameOnly)
{
    const fs::path made = writeFile("made.tmp", "new");
    const fs::path taken = writeFile("taken.db", "the claim's own");

    EXPECT_FALSE(files::moveIntoPlace(made, taken));
    EXPECT_EQ(readFile(taken), "the claim's own");
    EXPECT_EQ(readFile(made), "new");

    EXPECT_TRUE(files::moveIntoPlace(made, folder() / "free.db"));
    EXPECT_EQ(readFile(folder() / "free.db"), "new");
    EXPECT_FALSE(fs::exists(made));
}

TEST_F(DurableTest, FlushingAFileThatIsNotThereNamesIt)
{
    try {
        files::syncFile(folder() / "gone.db");
        FAIL() << "flushed a file that is not there";
    } catch (const platform::FileError &error) {
        EXPECT_THAT(error.what(), testing::HasSubstr((folder() / "gone.db").string()));
    }
}

TEST_F(DurableTest, ALockFileIsThereWhileHeldAndGoesWithItsRelease)
{
    const fs::path file = folder() / "table~creating.lck";
    {
        const files::LockFile lock(file);
        EXPECT_TRUE(fs::exists(file));
        files::LockFile::removeAbandoned(file);
        EXPECT_TRUE(fs::exists(file)) << "held: not abandoned";
    }
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(DurableTest, ALockFileOfAKilledRunIsTakenOverOrRemoved)
{
    const fs::path file = folder() / "table~creating.lck";
    const auto killedHolder = [&] {
        ChildRun run([&](const ChildRun::Report &report) {
            const files::LockFile lock(file);
            report("held");
        });
        EXPECT_EQ(run.reported(), "held");
        run.kill();
        ASSERT_TRUE(fs::exists(file));
    };

    killedHolder();
    {
        // Waits for no one: the killed run's lock went with it.
        const files::LockFile lock(file);
        EXPECT_TRUE(fs::exists(file));
    }
    EXPECT_FALSE(fs::exists(file));

    killedHolder();
    files::LockFile::removeAbandoned(file);
    EXPECT_FALSE(fs::exists(file));
}

} // namespace
