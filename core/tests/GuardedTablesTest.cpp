/*
 * Runs the guarded table functions and the blob temp file loader against real table files in a
 * temporary folder. A guarded function answers true when its step failed and false when it was
 * done or did not apply, so the tests also look at dataset state, the collected message boxes and
 * the marker file. SetUp points the claims database alias at the folder and creates the table
 * there; TearDown clears the alias. The blob tests build on the same fixture and hand the loader a
 * callback that records each requested pause instead of sleeping.
 */
#include "core/GuardedTables.h"
#include "core/Misc_Funcs.h"

#include "BlobLoading.h"

#include <dialogs/MessageBox.h>
#include <paradox/Table.h>

#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::StartsWith;

// A claims database folder holding one keyed table "Guard.db": Id (long, key), Name (A20),
// Serial (auto-increment), two rows.
class GuardedTablesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The alias has to name this folder before any guarded call fails, because the tests look
        // for the marker file beside the table.
        core::setAliasPath(core::ClaimsDatabaseAlias, m_folder.path().toStdString());
        paradox::TableDefinition definition;
        definition.fields = {{"Id", paradox::FieldType::Long, 4},
                             {"Name", paradox::FieldType::Alpha, 20},
                             {"Serial", paradox::FieldType::AutoIncrement, 4}};
        definition.keyFieldCount = 1;
        paradox::Table table = paradox::Table::create(folder() / "Guard.db", definition);
        // The empty third value leaves Serial to the table, which hands out auto-increment numbers
        // itself.
        table.insert({std::int32_t{1}, std::string("first"), std::monostate{}});
        table.insert({std::int32_t{2}, std::string("second"), std::monostate{}});
    }

    // Aliases are not part of the fixture and would outlive it, still naming a folder that is
    // deleted along with m_folder.
    void TearDown() override { core::clearAliases(); }

    fs::path folder() const { return fs::path(m_folder.path().toStdString()); }
    fs::path marker() const { return folder() / "NeedRbld.txt"; }

    // A marker that does not exist reads as an empty string, so comparing with "abc" proves both
    // that the file is there and what it holds.
    std::string markerContent() const
    {
        std::ifstream in(marker(), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }

    // Each call gives a separate dataset on the same table file, which lets a test set two of them
    // against each other over one record.
    db::Dataset openDataset(db::OpenMode mode = db::OpenMode::ReadWrite)
    {
        db::Dataset dataset = unopened("Guard.db");
        dataset.setOpenMode(mode);
        dataset.open();
        return dataset;
    }

    // The dataset stays closed, so a name with no table behind it can be given here and the error
    // comes only when a guarded function opens it.
    db::Dataset unopened(std::string_view tableName)
    {
        db::Dataset dataset;
        dataset.setDatabaseName(folder());
        dataset.setTableName(tableName);
        return dataset;
    }

    // Boxes shown during a test collect here in order. Tests assert the count before calling
    // front(), which must not be used on an empty list.
    dialogs::ScriptedMessages m_boxes;

private:
    // Deletes the folder when destroyed. Datasets local to a test, and members of derived
    // fixtures, are gone by then, so no table is still in use.
    QTemporaryDir m_folder;
};

// A null dataset counts as a failure for opening alone; the other eight steps treat it as nothing
// to do. Neither case shows a box or leaves a marker.
TEST_F(GuardedTablesTest, WithNoDatasetOnlyOpenReportsFailureAndNothingIsShown)
{
    EXPECT_TRUE(core::OpenTableGuarded(nullptr, core::GeneralDatabaseException));
    EXPECT_FALSE(core::EditTableGuarded(nullptr, core::GeneralDatabaseException));
    EXPECT_FALSE(core::AppendTableGuarded(nullptr, core::GeneralDatabaseException));
    EXPECT_FALSE(core::InsertTableGuarded(nullptr, core::GeneralDatabaseException));
    EXPECT_FALSE(core::PostTableGuarded(nullptr, core::GeneralDatabaseException));
    EXPECT_FALSE(core::CloseTableGuarded(nullptr, core::GeneralDatabaseException));
    EXPECT_FALSE(core::SetIndexNameGuarded(nullptr, "ByName", core::GeneralDatabaseException));
    EXPECT_FALSE(core::CancelTableGuarded(nullptr, core::GeneralDatabaseException));
    EXPECT_FALSE(core::DeleteRecordGuarded(nullptr, core::GeneralDatabaseException));
    EXPECT_TRUE(m_boxes.messages().empty());
    EXPECT_FALSE(fs::exists(marker()));
}

TEST_F(GuardedTablesTest, AFailedOpenShowsContextOperationTableAndErrorAndSetsTheMarker)
{
    db::Dataset missing = unopened("Missing.db");
    EXPECT_TRUE(core::OpenTableGuarded(&missing, core::GeneralDatabaseException));

    ASSERT_EQ(m_boxes.messages().size(), 1u);
    const dialogs::Message &box = m_boxes.messages().front();
    EXPECT_EQ(box.style, dialogs::Style::Error);
    EXPECT_EQ(box.buttons, dialogs::Buttons::Ok);
    EXPECT_THAT(box.text, StartsWith("General Database Exception\nOpen Table Name : Missing.db\r\n"));
    // The prefix check would also pass if nothing followed it. Being longer proves that the
    // error's own text is appended, without tying the test to its wording.
    EXPECT_GT(box.text.size(), std::string("General Database Exception\nOpen Table Name : Missing.db\r\n").size());
    EXPECT_EQ(markerContent(), "abc");
}

TEST_F(GuardedTablesTest, TheFixedOperationTextsRunOnFromTheContextText)
{
    db::Dataset readOnly = openDataset(db::OpenMode::ReadOnly);
    // This context's text ends without a line break, unlike the general one, so "Delete" follows
    // "RetotalAddons" directly. Callers that parse or compare these messages depend on that exact
    // join.
    EXPECT_TRUE(core::DeleteRecordGuarded(&readOnly, core::EstimateContextBase + 61));
    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_THAT(m_boxes.messages().front().text, StartsWith("Common:RetotalAddonsDelete Table Name : Guard.db\r\n"));
    // The refused delete must leave both rows in place.
    EXPECT_EQ(readOnly.recordCount(), 2u);
}

TEST_F(GuardedTablesTest, ARecordHeldElsewhereIsReportedAsInUseWithoutTheMarker)
{
    // The holder keeps its record by staying in edit state, so it has to live, unposted, until the
    // second dataset has tried.
    db::Dataset holder = openDataset();
    ASSERT_FALSE(core::EditTableGuarded(&holder, core::GeneralDatabaseException));

    db::Dataset other = openDataset();
    // Both datasets have just been opened and stand on the same record. The clash still answers
    // true, but the user gets an information box and no rebuild marker, since a record in use is
    // no sign of a damaged table.
    EXPECT_TRUE(core::EditTableGuarded(&other, core::GeneralDatabaseException));
    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_EQ(m_boxes.messages().front().style, dialogs::Style::Information);
    EXPECT_EQ(m_boxes.messages().front().text, "Table In Use On The Network, Try Again later: Guard.db");
    // The refused edit leaves the dataset browsing, so the caller can simply try again later.
    EXPECT_EQ(other.state(), db::DatasetState::Browse);
    EXPECT_FALSE(fs::exists(marker()));
}

// Counterpart of the record-in-use case: a read-only dataset also refuses the edit, but this error
// gets the error box and sets the marker.
TEST_F(GuardedTablesTest, OtherErrorsOfAnEditTakeTheOrdinaryFailurePath)
{
    db::Dataset readOnly = openDataset(db::OpenMode::ReadOnly);
    EXPECT_TRUE(core::EditTableGuarded(&readOnly, core::GeneralDatabaseException));
    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_EQ(m_boxes.messages().front().style, dialogs::Style::Error);
    EXPECT_THAT(m_boxes.messages().front().text, StartsWith("General Database Exception\nEdit Table Name : Guard.db\r\n"));
    EXPECT_EQ(markerContent(), "abc");
}

TEST_F(GuardedTablesTest, StepsThatDoNotApplyDoNothing)
{
    db::Dataset dataset = openDataset();
    EXPECT_FALSE(core::PostTableGuarded(&dataset, core::GeneralDatabaseException)); // browsing: nothing to post
    EXPECT_FALSE(core::CancelTableGuarded(&dataset, core::GeneralDatabaseException));

    ASSERT_FALSE(core::AppendTableGuarded(&dataset, core::GeneralDatabaseException));
    EXPECT_FALSE(core::EditTableGuarded(&dataset, core::GeneralDatabaseException)); // inserting already
    // Had the edit gone through, the state would now be Edit and the new row would be lost as an
    // insert. The false answer alone cannot show this.
    EXPECT_EQ(dataset.state(), db::DatasetState::Insert);
    EXPECT_TRUE(m_boxes.messages().empty());
}

TEST_F(GuardedTablesTest, PostAndCloseWriteThroughToDisk)
{
    db::Dataset dataset = openDataset();
    ASSERT_FALSE(core::AppendTableGuarded(&dataset, core::GeneralDatabaseException));
    dataset.fieldByName("Id").setAsInteger(3);
    dataset.fieldByName("Name").setAsString("third");
    ASSERT_FALSE(core::PostTableGuarded(&dataset, core::GeneralDatabaseException));

    ASSERT_FALSE(core::EditTableGuarded(&dataset, core::GeneralDatabaseException));
    dataset.fieldByName("Name").setAsString("edited");
    ASSERT_FALSE(core::CloseTableGuarded(&dataset, core::GeneralDatabaseException)); // posts the pending edit
    EXPECT_FALSE(dataset.isActive());

    // Opens the file apart from the dataset, so the values compared come from disk and not from
    // the dataset's buffers.
    paradox::Table table = paradox::Table::open(folder() / "Guard.db");
    ASSERT_EQ(table.recordCount(), 3u);
    // Records and fields count from 0: record 2 is the appended row with Id 3, and field 1 is its
    // Name. "edited" rather than "third" shows that closing posted the second change.
    EXPECT_EQ(table.record(2)[1], paradox::Value(std::string("edited")));
    EXPECT_TRUE(m_boxes.messages().empty());
}

TEST_F(GuardedTablesTest, KeptEditsAreWrittenTogetherAndTheirFailureReadsAsAFailedPost)
{
    db::Dataset dataset = openDataset();
    // From here on a post only keeps the change in memory; ApplyUpdatesGuarded is what writes the
    // kept changes to the table.
    dataset.setCachedUpdates(true);
    EXPECT_FALSE(core::ApplyUpdatesGuarded(&dataset, core::GeneralDatabaseException)); // nothing kept
    for (dataset.first(); !dataset.eof(); dataset.next()) {
        ASSERT_FALSE(core::EditTableGuarded(&dataset, core::GeneralDatabaseException));
        dataset.fieldByName("Name").setAsString(dataset.fieldByName("Name").asString() + " kept");
        ASSERT_FALSE(core::PostTableGuarded(&dataset, core::GeneralDatabaseException));
    }
    EXPECT_FALSE(core::ApplyUpdatesGuarded(&dataset, core::GeneralDatabaseException));
    {
        // The inner block ends this reader before the dataset goes on to change the same table.
        paradox::Table table = paradox::Table::open(folder() / "Guard.db");
        EXPECT_EQ(table.record(0)[1], paradox::Value(std::string("first kept")));
        EXPECT_EQ(table.record(1)[1], paradox::Value(std::string("second kept")));
    }

    // The first row given the second's key: the change cannot be written, so none of it is.
    dataset.first();
    ASSERT_FALSE(core::EditTableGuarded(&dataset, core::GeneralDatabaseException));
    dataset.fieldByName("Name").setAsString("lost");
    // This change is valid on its own. It is there to show that it is held back when a later one
    // in the same batch fails.
    ASSERT_FALSE(core::PostTableGuarded(&dataset, core::GeneralDatabaseException));
    dataset.next();
    ASSERT_FALSE(core::EditTableGuarded(&dataset, core::GeneralDatabaseException));
    dataset.fieldByName("Id").setAsInteger(1);
    // The duplicate key passes here because the row is only kept; the clash with the first row's
    // Id 1 appears when the updates are applied.
    ASSERT_FALSE(core::PostTableGuarded(&dataset, core::GeneralDatabaseException));
    EXPECT_TRUE(core::ApplyUpdatesGuarded(&dataset, core::GeneralDatabaseException));

    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_EQ(m_boxes.messages().front().style, dialogs::Style::Error);
    // The operation is named "Post", not an apply, so the user reads the same message as for a
    // single failed post.
    EXPECT_THAT(m_boxes.messages().front().text, StartsWith("General Database Exception\nPost Table Name : Guard.db\r\n"));
    EXPECT_EQ(markerContent(), "abc");
    paradox::Table table = paradox::Table::open(folder() / "Guard.db");
    ASSERT_EQ(table.recordCount(), 2u);
    // Still the value of the first batch: "lost" was undone or never written, and the second row
    // below keeps its key 2.
    EXPECT_EQ(table.record(0)[1], paradox::Value(std::string("first kept")));
    EXPECT_EQ(table.record(1)[0], paradox::Value(std::int32_t{2}));
}

TEST_F(GuardedTablesTest, AnExistingMarkerIsNeverRewritten)
{
    // Different content from the usual "abc", so that a rewrite by either of the two failed opens
    // would show.
    std::ofstream(marker(), std::ios::binary) << "xyz";
    db::Dataset missing = unopened("Missing.db");
    EXPECT_TRUE(core::OpenTableGuarded(&missing, core::GeneralDatabaseException));
    EXPECT_TRUE(core::OpenTableGuarded(&missing, core::GeneralDatabaseException));
    EXPECT_EQ(markerContent(), "xyz");

    // Clearing the flag deletes the marker whatever its content, including one the guarded
    // functions did not write.
    core::SetNeedRebuild(false);
    EXPECT_FALSE(fs::exists(marker()));
}

TEST_F(GuardedTablesTest, MatchingFieldsCopyThroughTheLastFieldAndSkipReadOnlyOnes)
{
    db::Dataset source = openDataset();
    // Stands on the second row, so the copied name shows that the current record is read and not
    // the first.
    source.last();

    paradox::TableDefinition copyDefinition;
    // The fields come in another order than in the source, so only a match by name can bring Name
    // across. Other has no counterpart and has to stay null.
    copyDefinition.fields = {{"Serial", paradox::FieldType::AutoIncrement, 4},
                             {"Name", paradox::FieldType::Alpha, 20},
                             {"Other", paradox::FieldType::Alpha, 5}};
    paradox::Table::create(folder() / "Copy.db", copyDefinition);
    db::Dataset destination = unopened("Copy.db");
    destination.open();
    // The destination needs to be in insert state before its fields can take values.
    destination.append();

    // The upper bound 99 lies far beyond the three fields of either table, so the copy must stop
    // at the last field instead of failing.
    core::CopyMatchingFieldRange(source, destination, 1, 99);
    EXPECT_EQ(destination.fieldByName("Name").asString(), "second");
    EXPECT_TRUE(destination.fieldByName("Other").isNull());
    EXPECT_TRUE(destination.fieldByName("Serial").isNull()); // read-only: given by the table

    destination.cancel();
    destination.append();
    core::CopyMatchingFieldRange(source, destination, 2, 1); // an empty range copies nothing
    EXPECT_TRUE(destination.fieldByName("Name").isNull());
}

// Adds an empty table with a blob field and a scratch file to load. The loader's attempts fail or
// succeed depending on whether the row has been put into insert state, which stands in for a file
// that is still locked.
class BlobTempFileTest : public GuardedTablesTest
{
protected:
    void SetUp() override
    {
        // Must come first: folder() is usable and the alias set only after the base has checked
        // the temporary folder.
        GuardedTablesTest::SetUp();
        paradox::TableDefinition definition;
        definition.fields = {{"Id", paradox::FieldType::Long, 4}, {"Data", paradox::FieldType::Blob, 10}};
        definition.keyFieldCount = 1;
        paradox::Table::create(folder() / "Blobs.db", definition);
        m_blobs = unopened("Blobs.db");
        m_blobs.open();
        // The unnamed stream is closed at the end of this statement, so the whole file is on disk
        // before a test loads it.
        std::ofstream(tempFile(), std::ios::binary) << content();
    }

    fs::path tempFile() const { return folder() / "scratch.bin"; }
    // 5000 bytes, far more than the size of 10 given for the field, so the data cannot fit in the
    // record itself.
    static std::string content() { return std::string(5000, '\x7F'); }

    // A field that cannot take the file until the row is put into insert state.
    db::Field blobOfABrowsingRow() { return m_blobs.fieldByName("Data"); }
    // Append gives the insert state a field needs to take data, and the key is set so that the row
    // can be posted afterwards.
    void startTheRow()
    {
        m_blobs.append();
        m_blobs.fieldByName("Id").setAsInteger(1);
    }

    // The waits the loader asked for, instead of waiting.
    std::vector<std::chrono::milliseconds> m_waits;
    db::Dataset m_blobs;
};

TEST_F(BlobTempFileTest, ALoadableFileIsLoadedAtOnceAndDeleted)
{
    startTheRow();
    core::loadBlobFromTempFile(
        tempFile(), m_blobs.fieldByName("Data"), [this](std::chrono::milliseconds pause) { m_waits.push_back(pause); });
    m_blobs.post();

    EXPECT_TRUE(m_waits.empty());
    EXPECT_FALSE(fs::exists(tempFile()));
    EXPECT_EQ(m_blobs.fieldByName("Data").asBytes(), content());
}

TEST_F(BlobTempFileTest, EveryFailedAttemptOfThreeIsFollowedByASecondThenTheFileGoes)
{
    // The row is never started, so all three attempts fail. The file is deleted even so, which
    // means its data is gone and no caller is told.
    core::loadBlobFromTempFile(
        tempFile(), blobOfABrowsingRow(), [this](std::chrono::milliseconds pause) { m_waits.push_back(pause); });

    // Three seconds in all, the last failure not reported.
    using std::chrono::milliseconds;
    EXPECT_EQ(m_waits, (std::vector<milliseconds>{milliseconds(1000), milliseconds(1000), milliseconds(1000)}));
    EXPECT_FALSE(fs::exists(tempFile()));
    EXPECT_TRUE(m_boxes.messages().empty());
}

TEST_F(BlobTempFileTest, AnAttemptAfterTheWaitCanSucceed)
{
    // The field becomes able to take the file while the loader waits, as a file released by the
    // program that wrote it would.
    core::loadBlobFromTempFile(tempFile(), blobOfABrowsingRow(), [this](std::chrono::milliseconds pause) {
        m_waits.push_back(pause);
        // The field was handed over before this append, so it must write to the dataset's current
        // row and not to the one it was taken from.
        startTheRow();
    });
    m_blobs.post();

    // One wait means that the first attempt failed and the second succeeded; no pause follows a
    // success.
    EXPECT_EQ(m_waits.size(), 1u);
    EXPECT_EQ(m_blobs.fieldByName("Data").asBytes(), content());
    EXPECT_FALSE(fs::exists(tempFile()));
}

TEST_F(BlobTempFileTest, AMissingFileIsNothingToDo)
{
    core::loadBlobFromTempFile(folder() / "absent.bin", blobOfABrowsingRow(),
        [this](std::chrono::milliseconds pause) { m_waits.push_back(pause); });
    EXPECT_TRUE(m_waits.empty());
    // Only the path that was passed in matters: the scratch file of the fixture must survive.
    EXPECT_TRUE(fs::exists(tempFile()));
}

TEST_F(BlobTempFileTest, ThePublicLoaderLoadsAndDeletes)
{
    // With the row started, the first attempt succeeds. This entry point takes no callback, so
    // nothing here could record a pause.
    startTheRow();
    core::LoadBlobFromTempFile(tempFile(), m_blobs.fieldByName("Data"));
    m_blobs.post();
    EXPECT_FALSE(fs::exists(tempFile()));
    EXPECT_EQ(m_blobs.fieldByName("Data").asBytes(), content());
}

} // namespace
