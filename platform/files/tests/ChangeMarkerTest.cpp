// Notes of changes in effect: found with their text, told apart by whether their run still holds
// them, and left alone while it does; a note of a killed run or one cut short while it was written
// is taken for a dead run's.
#include "files/ChangeMarker.h"

#include "ChildRun.h"
#include "TempFolder.h"

#include "files/PrivateFolder.h"

#include <gmock/gmock.h>

#include <unistd.h>

#include <optional>

namespace {

namespace fs = std::filesystem;
using testing::IsEmpty;
using testing::SizeIs;

constexpr std::string_view Kind = "RowInUse";

class ChangeMarkerTest : public TempFolderTest
{
protected:
    fs::path notes() const { return folder() / "Network"; }
    // A run folder no run holds: the run is over.
    fs::path endedRunFolder() const { return folder() / "claimprinter-ended"; }

    std::string thisWorkstation() const
    {
        // Zero-filled and offered one byte short, so the name is terminated even when it is cut
        // off.
        char name[256] = {};
        ::gethostname(name, sizeof name - 1);
        return name;
    }
};

// The run folder given belongs to no run, yet runEnded is false: the marker's own hold is enough.
// Holder and finder are one process here, so the hold has to count within its own process too.
TEST_F(ChangeMarkerTest, ANoteIsFoundWithItsTextWhileItsRunHoldsItAndGoesWhenRemoved)
{
    files::ChangeMarker marker(notes(), Kind, endedRunFolder(), "folder=CLAIMS/C1\ncoverage=4\n");

    const std::vector<files::ChangeNote> found = files::findChangeNotes(notes(), Kind);
    ASSERT_THAT(found, SizeIs(1));
    EXPECT_EQ(found[0].text, "folder=CLAIMS/C1\ncoverage=4\n");
    EXPECT_FALSE(found[0].runEnded);
    files::removeChangeNote(found[0]);
    EXPECT_THAT(files::findChangeNotes(notes(), Kind), SizeIs(1)) << "a held note is never removed";

    marker.remove();
    EXPECT_THAT(files::findChangeNotes(notes(), Kind), IsEmpty());
    // Nothing may be left beside the note either, and the folder itself has to remain: is_empty
    // throws for a missing one.
    EXPECT_TRUE(fs::is_empty(notes()));
}

TEST_F(ChangeMarkerTest, ANoteOfAKilledRunIsTheDeadRunsAndCanBeRemoved)
{
    ChildRun run([&](const ChildRun::Report &report) {
        const files::ChangeMarker marker(notes(), Kind, endedRunFolder(), "coverage=4\n");
        report("noted");
    });
    // The child reports only after its marker is made, so the kill meets a completely written
    // note, unlike the cut one further down.
    ASSERT_EQ(run.reported(), "noted");
    run.kill();

    const std::vector<files::ChangeNote> found = files::findChangeNotes(notes(), Kind);
    ASSERT_THAT(found, SizeIs(1));
    EXPECT_EQ(found[0].text, "coverage=4\n");
    EXPECT_TRUE(found[0].runEnded);
    files::removeChangeNote(found[0]);
    EXPECT_TRUE(fs::is_empty(notes()));
}

TEST_F(ChangeMarkerTest, ANoteLetGoWhileItsRunGoesOnWaitsForTheEndOfTheRun)
{
    // An optional, so that the run can end in the middle of the test while its note stays.
    std::optional<files::PrivateFolder> run(std::in_place, "claimprinter-");
    {
        // The change could not be undone: the note outlives its object.
        const files::ChangeMarker marker(notes(), Kind, run->path(), "coverage=4\n");
    }
    ASSERT_THAT(files::findChangeNotes(notes(), Kind), SizeIs(1));
    EXPECT_FALSE(files::findChangeNotes(notes(), Kind)[0].runEnded);

    // The destructor removes the run folder and closes its lock; nothing touches the note, so the
    // changed answer comes from the run folder alone.
    run.reset();
    ASSERT_THAT(files::findChangeNotes(notes(), Kind), SizeIs(1));
    EXPECT_TRUE(files::findChangeNotes(notes(), Kind)[0].runEnded);
}

TEST_F(ChangeMarkerTest, ANoteCutShortIsADeadRunsThatNamesNothing)
{
    const std::string name = std::string(Kind) + "." + thisWorkstation() + ".00000000cut";
    // The note announces 26 but only the 11 characters "folder=CLAI" follow. The partial text must
    // not be handed out, since it would name a wrong folder; the note is still listed so that it
    // can be removed.
    writeFile("Network/" + name, "run=/tmp/claimprinter-ab12cd\ntext=26\nfolder=CLAI");

    const std::vector<files::ChangeNote> found = files::findChangeNotes(notes(), Kind);
    ASSERT_THAT(found, SizeIs(1));
    EXPECT_EQ(found[0].text, "");
    EXPECT_TRUE(found[0].runEnded);
    files::removeChangeNote(found[0]);
    EXPECT_TRUE(fs::is_empty(notes()));
}

TEST_F(ChangeMarkerTest, NotesOfOtherKindsAndOtherWorkstationsAreNotThisRunsToTake)
{
    // Each note differs from a matching one in a single part of its name, the first in the kind
    // and the second in the workstation, so a search that ignored either part would find one.
    // Neither is held by a marker.
    writeFile("Network/OtherKind." + thisWorkstation() + ".0000000000000001", "run=\ntext=0\n");
    writeFile("Network/" + std::string(Kind) + ".another-workstation.0000000000000002", "run=\ntext=0\n");

    EXPECT_THAT(files::findChangeNotes(notes(), Kind), IsEmpty());
    // A folder that does not exist holds no notes; it is not an error.
    EXPECT_THAT(files::findChangeNotes(folder() / "no-such-folder", Kind), IsEmpty());
}

} // namespace
