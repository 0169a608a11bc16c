/*
 * Checks key ranges over a two-field secondary index, and the catalogue that can describe such an
 * index. The same six rows are served from index files, from a registered description or from
 * memory, and each range test runs against all three, so the sources must agree on order and
 * limits. Further tests combine ranges with filters, posts and index changes. The catalogue tests
 * cover turning field names into positions, reporting an index that could not be rebuilt, and
 * looking up descriptions by name.
 */
#include "TestTables.h"

#include <testcases/TestCases.h>

#include "db/Catalogue.h"
#include "text/Errors.h"

#include <gtest/gtest.h>

namespace {

using paradox::FieldType;

// Where the table's UserOrder index comes from.
enum class IndexSource {
    IndexFiles, // the table's own .XG0/.YG0
    Catalogue,  // no index files: the registered description
    Memory,
};

std::vector<paradox::Field> repairFields()
{
    return {dbtest::typed("Unique", FieldType::Long), dbtest::typed("Area", FieldType::Long),
            dbtest::typed("LineOrder", FieldType::Short), dbtest::alpha("name", 30)};
}

// Unique order differs from UserOrder order, so a wrong index shows at once: sorted by (Area,
// LineOrder) the rows run 3, 1, 6, 2, 5, 4.
const std::vector<dbtest::Row> repairRows = {
    {1, 40, 2, "b"}, {2, 41, 1, "c"}, {3, 40, 1, "a"}, {4, 42, 1, "d"}, {5, 41, 2, "e"}, {6, 40, 3, "f"},
};

// Returns an open table with UserOrder already selected, whichever source supplies the index.
// RangeCaseTest relies on this, as it sets its range without naming an index.
db::Dataset repairsTable(IndexSource source, const dbtest::TempFolder &folder)
{
    // Index fields are zero-based positions in repairFields(): 1 is Area and 2 is LineOrder.
    const paradox::IndexDefinition userOrder{"UserOrder", {1, 2}, false, false, true};
    dbtest::TableLayout layout{"repairs.db", repairFields(), 1, {}};
    switch (source) {
    case IndexSource::IndexFiles:
        layout.indexes = {userOrder};
        break;
    case IndexSource::Catalogue:
        // layout.indexes stays empty here, so the table is written without a secondary index and
        // UserOrder can come only from this description. The table name and "area" differ in case
        // from the file and the field, so both must match without regard to case.
        db::registerTable({"Repairs.DB", repairFields(), 1, {{"UserOrder", {"area", "LineOrder"}}}});
        break;
    case IndexSource::Memory: {
        layout.indexes = {userOrder};
        // The memory table comes back ready to use and has no file to open, so this case returns
        // before the disk steps below.
        db::Dataset table = dbtest::makeTable(dbtest::Backing::Memory, folder, layout, repairRows);
        table.setIndexName("UserOrder");
        return table;
    }
    }
    dbtest::writeParadoxTable(folder.path() / "Repairs.db", layout, repairRows);
    db::Dataset table;
    table.setDatabaseName(folder.path());
    table.setTableName("repairs.db");
    table.setIndexName("UserOrder");
    table.open();
    return table;
}

// The folder belongs to the fixture and so outlives the table a test body holds in it.
class RangeTest : public testcases::TestWithCase<IndexSource>
{
protected:
    db::Dataset repairs() { return repairsTable(GetParam(), folder); }
    dbtest::TempFolder folder;
};

CASE_TEST(RangeTest, UserOrderWalksAreaByAreaInLineOrder)
{
    db::Dataset table = repairs();
    table.setIndexName("UserOrder");
    EXPECT_EQ(dbtest::column(table, "Unique"), (std::vector<int>{3, 1, 6, 2, 5, 4}));
    EXPECT_EQ(table.indexFieldNames(), (std::vector<std::string>{"Area", "LineOrder"}));
}

// A bound may give fewer values than the index has fields; it then limits only the leading ones.
// Both bounds are inclusive.
struct RangeCase
{
    std::vector<db::Value> low;
    std::vector<db::Value> high;
    std::vector<int> uniques;
};

// Bounds compare as whole keys, not field by field: from (40, 2) to (41, 1) come (40, 2), (40, 3)
// and (41, 1), although LineOrder 3 lies outside both second values.
const RangeCase rangeCases[] = {
    {{40}, {40}, {3, 1, 6}},             // one area: the line items' walk of a totaller
    {{41}, {42}, {2, 5, 4}},             // leading field only
    {{40, 2}, {41, 1}, {1, 6, 2}},       // both fields
    {{39}, {39}, {}},                    // an area without items
    {{"40"}, {"40"}, {3, 1, 6}},         // a key given as text
};

class RangeCaseTest : public testcases::TestWithCase<std::tuple<IndexSource, RangeCase>>
{
protected:
    dbtest::TempFolder folder;
};

CASE_TEST(RangeCaseTest, KeepsTheRecordsBetweenTheKeys)
{
    const auto &[source, range] = GetParam();
    db::Dataset table = repairsTable(source, folder);
    table.setRange(range.low, range.high);
    EXPECT_EQ(dbtest::column(table, "Unique"), range.uniques);
    EXPECT_EQ(table.recordCount(), range.uniques.size());
}

INSTANTIATE_CASES(UserOrder, RangeCaseTest,
                         testing::Combine(testing::Values(IndexSource::IndexFiles, IndexSource::Catalogue,
                                                          IndexSource::Memory),
                                          testing::ValuesIn(rangeCases)));

CASE_TEST(RangeTest, RangeWithFilterFindKeyAndCancel)
{
    db::Dataset table = repairs();
    table.setIndexName("UserOrder");
    table.setRange({40}, {40});
    // Area 41 has rows 2 and 5, but a key search does not look outside the range.
    EXPECT_FALSE(table.findKey({41}));
    table.setFilter("name <> 'a'");
    table.setFiltered(true);
    EXPECT_EQ(dbtest::column(table, "Unique"), (std::vector<int>{1, 6}));
    // Puts the cursor on item 6, the second of the two rows left, so that cancelRange() has a
    // position to preserve.
    table.first();
    table.next();
    table.cancelRange();
    EXPECT_EQ(table.fieldByName("Unique").asInteger(), 6); // the cursor stays on its record
    // Cancelling the range leaves the filter on, so item 3, named "a", is still missing.
    EXPECT_EQ(dbtest::column(table, "Unique"), (std::vector<int>{1, 6, 2, 5, 4}));
}

CASE_TEST(RangeTest, PostsMoveRecordsOutOfAndIntoARangeUnderAFilter)
{
    db::Dataset table = repairs();
    table.setIndexName("UserOrder");
    table.setRange({40}, {40});
    table.setFilter("name <> 'a'");
    table.setFiltered(true);
    ASSERT_EQ(dbtest::column(table, "Unique"), (std::vector<int>{1, 6}));
    table.first();
    table.edit();
    table.fieldByName("Area").setAsInteger(41); // item 1 leaves the area
    table.post();
    // The post changed the index key from (40, 2) to (41, 2), so item 1 drops out of the range at
    // once, without the range being set again.
    EXPECT_EQ(dbtest::column(table, "Unique"), (std::vector<int>{6}));
    table.append();
    table.fieldByName("Unique").setAsInteger(7);
    table.fieldByName("Area").setAsInteger(40);
    // LineOrder 0 sorts ahead of item 6 at (40, 3), so the new row must appear first in the range
    // and not at the end where append() might suggest.
    table.fieldByName("LineOrder").setAsInteger(0);
    table.fieldByName("name").setAsString("z");
    table.post();
    // After the post the cursor is on the new record at its sorted place.
    EXPECT_EQ(table.fieldByName("Unique").asInteger(), 7);
    EXPECT_EQ(dbtest::column(table, "Unique"), (std::vector<int>{7, 6}));
    table.cancelRange();
    // Items 1 and 5 tie on (41, 2): the primary order decides.
    EXPECT_EQ(dbtest::column(table, "Unique"), (std::vector<int>{7, 6, 2, 1, 5, 4}));
}

CASE_TEST(RangeTest, ChangingTheIndexCancelsTheRange)
{
    db::Dataset table = repairs();
    table.setIndexName("UserOrder");
    table.setRange({41}, {41});
    table.setIndexName("");
    // All six rows return in Unique order, so neither the range nor the old index order is left.
    EXPECT_EQ(dbtest::column(table, "Unique"), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_THROW(table.setRange({1, 2}, {1, 2}), platform::DatabaseError); // the primary key has one field
}

INSTANTIATE_CASES(IndexSources, RangeTest,
                         testing::Values(IndexSource::IndexFiles, IndexSource::Catalogue, IndexSource::Memory));

TEST(CatalogueTest, DefinitionTurnsIndexFieldNamesIntoPositions)
{
    const db::TableDescription areas{"areas.db",
                                     {dbtest::typed("UniqueTransaction", FieldType::Long),
                                      dbtest::typed("EstimateID", FieldType::Long), dbtest::alpha("Description", 40)},
                                     1,
                                     {{"UserOrder", {"estimateid", "UniqueTransaction"}}}};
    const paradox::TableDefinition definition = areas.definition();
    ASSERT_EQ(definition.secondaryIndexes.size(), 1u);
    // "estimateid" finds EstimateID at position 1 despite its case, and the positions keep the
    // order of the index's names, not that of the table's fields.
    EXPECT_EQ(definition.secondaryIndexes[0].fields, (std::vector<int>{1, 0}));
    EXPECT_EQ(definition.secondaryIndexes[0].name, "UserOrder");

    db::TableDescription broken = areas;
    // No field is called "Level", and an unknown name must raise an error when the definition is
    // built. The change is made to a copy.
    broken.indexes[0].fields.push_back("Level");
    EXPECT_THROW(broken.definition(), platform::DatabaseError);
}

TEST(CatalogueTest, AnIndexTheWriteCouldNotRebuildIsReported)
{
    dbtest::TempFolder folder;
    std::vector<std::string> problems;
    // The handler is shared by the whole process and holds a reference to the local list, so it
    // must be cleared before this test ends.
    db::setIndexNotRebuiltHandler([&](const std::string &problem) { problems.push_back(problem); });
    dbtest::TableLayout layout{"Names.db", {dbtest::typed("ID", FieldType::Long), dbtest::alpha("Name", 20)}, 1,
                           {{"ByName", {1}, false, false, true}}};
    db::Dataset names = dbtest::makeTable(dbtest::Backing::ParadoxFile, folder, layout, {{1, "Abbott"}});
    names.edit();
    // Where an accented letter sorts under the table's collation is not known to the codec.
    names.fieldByName("Name").setAsString("Émile");
    // The post itself does not throw; the index problem reaches the caller only through the
    // handler.
    names.post();
    // Cleared ahead of the assertions, because a failing ASSERT returns from the test at once and
    // would leave the handler pointing at a dead list.
    db::setIndexNotRebuiltHandler({});
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.back().find("Names.db"), std::string::npos) << problems.back();
}

TEST(CatalogueTest, RegistrationIsFoundWithoutCaseAndReplacedByName)
{
    // The two names differ only in case, and the differing field names "A" and "B" show which
    // registration the lookup returns.
    db::registerTable({"CatalogueProbe.db", {dbtest::alpha("A", 4)}, 0, {}});
    db::registerTable({"catalogueprobe.DB", {dbtest::alpha("B", 4)}, 0, {}});
    const auto found = db::describedTable("CATALOGUEPROBE.DB");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->fields.at(0).name, "B");
    EXPECT_FALSE(db::describedTable("other.db").has_value());
}

} // namespace
