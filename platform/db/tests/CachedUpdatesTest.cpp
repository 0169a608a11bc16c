// Cached updates: edits of several records held and kept on one cursor, then written as one change.
#include "TestTables.h"

#include <testcases/TestCases.h>

#include "text/Errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using paradox::FieldType;

dbtest::TableLayout estimatesLayout()
{
    // One key field, so findKey takes a single value and the rows lie in UniqueTransaction order,
    // which is the order totals() lists them in.
    return {"Estimate.DB",
        {dbtest::typed("UniqueTransaction", FieldType::Long), dbtest::alpha("Description", 40),
            dbtest::typed("VTotal1", FieldType::Number)},
        1, {}};
}

// Every total starts at 0.0, so a non-zero total read later can come only from an edit the test
// made.
const std::vector<dbtest::Row> estimateRows = {
    {10, "roof", 0.0},
    {20, "kitchen", 0.0},
    {30, "basement", 0.0},
    {40, "garage", 0.0},
};

class CachedUpdatesTest : public testing::Test
{
protected:
    void SetUp() override { dbtest::writeParadoxTable(folder.path() / "Estimate.DB", estimatesLayout(), estimateRows); }
    db::Dataset open() { return dbtest::openTable(folder.path(), "estimate.db"); }
    // Edits the row with the key and keeps the edit.
    static void keepTotal(db::Dataset &table, int key, double total)
    {
        // A failed ASSERT_TRUE returns from this helper alone; the calling test runs on.
        ASSERT_TRUE(table.findKey({key}));
        table.edit();
        table.fieldByName("VTotal1").setAsFloat(total);
        // With cached updates on, this post holds the edit on the cursor and writes nothing to the
        // file until applyUpdates().
        table.post();
    }
    // Walks the cursor to its end, so a test must find its row again before it edits.
    static std::vector<double> totals(db::Dataset &table)
    {
        std::vector<double> result;
        for (table.first(); !table.eof(); table.next())
            result.push_back(table.fieldByName("VTotal1").asFloat());
        return result;
    }
    dbtest::TempFolder folder;
};

TEST_F(CachedUpdatesTest, KeptEditsHoldTheirRowsAndReachTheDiskTogether)
{
    db::Dataset table = open();
    table.setCachedUpdates(true);
    keepTotal(table, 20, 2.5);
    keepTotal(table, 40, 4.5);
    EXPECT_EQ(table.pendingUpdateCount(), 2u);
    EXPECT_EQ(totals(table), (std::vector<double>{0, 2.5, 0, 4.5})) << "the cursor reads what it kept";

    // A second cursor sees the table as the file holds it, and its edit() shows which rows are
    // held: 40 was kept, 30 was not.
    db::Dataset other = open();
    EXPECT_EQ(totals(other), (std::vector<double>{0, 0, 0, 0})) << "nothing written yet";
    ASSERT_TRUE(other.findKey({40}));
    EXPECT_THROW(other.edit(), platform::LockError) << "a kept row stays held";
    ASSERT_TRUE(other.findKey({30}));
    EXPECT_NO_THROW(other.edit()) << "a row not kept is free";
    other.cancel();

    table.applyUpdates();
    EXPECT_EQ(table.pendingUpdateCount(), 0u);
    db::Dataset after = open();
    EXPECT_EQ(totals(after), (std::vector<double>{0, 2.5, 0, 4.5}));
    ASSERT_TRUE(after.findKey({40}));
    // The same probe as before applying: edit() would raise LockError if row 40 were still held.
    EXPECT_NO_THROW(after.edit()) << "applying lets the rows go";
    after.cancel();
}

TEST_F(CachedUpdatesTest, AKeptRowEditedAgainKeepsItsHoldWhenTheSecondEditIsCancelled)
{
    db::Dataset table = open();
    table.setCachedUpdates(true);
    keepTotal(table, 10, 1.0);
    ASSERT_TRUE(table.findKey({10}));
    table.edit();
    table.fieldByName("VTotal1").setAsFloat(99.0);
    // Drops 99.0 and falls back to the kept 1.0, not to the 0.0 still on disk. The hold belongs to
    // the first, kept edit, so it must outlast this cancel.
    table.cancel();
    EXPECT_EQ(table.fieldByName("VTotal1").asFloat(), 1.0);
    db::Dataset other = open();
    ASSERT_TRUE(other.findKey({10}));
    EXPECT_THROW(other.edit(), platform::LockError);
    table.applyUpdates();
    // The assignment replaces the cursor with a newly opened one, so the totals come from the file
    // after the write.
    EXPECT_EQ(totals(other = open()), (std::vector<double>{1.0, 0, 0, 0}));
}

TEST_F(CachedUpdatesTest, KeptRowsAreFoundByKeyAfterAnotherCursorMovedThem)
{
    db::Dataset table = open();
    table.setCachedUpdates(true);
    keepTotal(table, 30, 3.0);
    db::Dataset other = open();
    other.append();
    // Key 5 sorts before 10, which pushes row 30 from third place to fourth. An update written by
    // its old place would land on row 20.
    other.fieldByName("UniqueTransaction").setAsInteger(5);
    other.fieldByName("Description").setAsString("porch");
    other.post();

    table.applyUpdates();
    db::Dataset after = open();
    EXPECT_EQ(totals(after), (std::vector<double>{0, 0, 0, 3.0, 0}));
    ASSERT_TRUE(after.findKey({30}));
    EXPECT_EQ(after.fieldByName("Description").asString(), "basement");
}

TEST_F(CachedUpdatesTest, CancelledUpdatesWriteNothingAndLetTheRowsGo)
{
    db::Dataset table = open();
    table.setCachedUpdates(true);
    keepTotal(table, 20, 2.0);
    table.cancelUpdates();
    // Nothing is kept any more, so applying must leave the file as it was.
    table.applyUpdates();
    db::Dataset other = open();
    EXPECT_EQ(totals(other), (std::vector<double>{0, 0, 0, 0}));
    ASSERT_TRUE(other.findKey({20}));
    EXPECT_NO_THROW(other.edit());
}

struct RefusedChange
{
    const char *name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(db::Dataset &table);
};

const RefusedChange refusedChanges[] = {
    {"Append", [](db::Dataset &table) { table.append(); }},
    {"Insert", [](db::Dataset &table) { table.insert(); }},
    {"Delete", [](db::Dataset &table) { table.deleteRecord(); }},
};

class CachedUpdatesRefuseTest : public CachedUpdatesTest, public testcases::WithCase<RefusedChange>
{
};

// Only edits are kept: a new or removed row would move the places the kept edits name.
CASE_TEST(CachedUpdatesRefuseTest, OnlyEditsAreCached)
{
    db::Dataset table = open();
    table.setCachedUpdates(true);
    // The same change on the same cursor is refused with caching on and accepted with it off, so
    // the refusal comes from the caching and not from the table.
    EXPECT_THROW(GetParam().change(table), platform::DatabaseError);
    table.setCachedUpdates(false);
    EXPECT_NO_THROW(GetParam().change(table));
}

INSTANTIATE_CASES(Changes, CachedUpdatesRefuseTest, refusedChanges,
    [](const testing::TestParamInfo<RefusedChange> &row) { return std::string(row.param.name); });

} // namespace
