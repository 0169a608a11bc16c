/*
 * Runs the counting, summing and deleting helpers on the same five rows in a table file and in
 * memory, so both backings must give the same results. Each test builds its own table through
 * items().
 */
#include "TestTables.h"

#include <testcases/TestCases.h>

#include "db/TableWalks.h"

#include <gtest/gtest.h>

namespace {

using paradox::FieldType;

// PGTI.db: print-template entries; "DELETE FROM PGTI WHERE PGTID = id" and sums by estimate.
dbtest::TableLayout templateItemsLayout()
{
    return {"PGTI.db",
            {dbtest::typed("ID", FieldType::Long), dbtest::typed("PGTID", FieldType::Long),
             dbtest::typed("RCV", FieldType::Number), dbtest::typed("ACV", FieldType::Number)},
            1,
            {}};
}

// PGTID 4 has three rows, 1, 3 and 5, and PGTID 5 has just row 2, whose ACV is null.
const std::vector<dbtest::Row> templateItems = {
    {1, 4, 10.5, 8.0}, {2, 5, 20.0, db::Value()}, {3, 4, 1.25, 1.0}, {4, 6, 100.0, 90.0}, {5, 4, 0.0, 0.5},
};

class TableWalksTest : public testcases::TestWithCase<dbtest::Backing>
{
protected:
    db::Dataset items() { return dbtest::makeTable(GetParam(), folder, templateItemsLayout(), templateItems); }
    dbtest::TempFolder folder;
};

CASE_TEST(TableWalksTest, CountAndSumOverAFilterLeaveTheCursorAlone)
{
    db::Dataset table = items();
    table.setFilter("RCV > 1");
    table.setFiltered(true);
    // Row 5 has RCV 0 and fails the filter, so the last visible record is ID 4, where the cursor
    // must still be at the end.
    table.last();
    // The count of 3 includes row 5, which the table's own filter hides: the condition passed in
    // replaces that filter during the walk and isn't combined with it.
    EXPECT_EQ(db::countWhere(table, "PGTID = 4"), 3u);
    // 10.5 + 1.25 + 0.0 and 8.0 + 1.0 + 0.5; a null adds nothing.
    EXPECT_EQ(db::sumWhere(table, {"RCV", "ACV"}, "PGTID = 4"), (std::vector<double>{11.75, 9.5}));
    EXPECT_EQ(db::sumWhere(table, {"ACV"}, "PGTID = 5"), std::vector<double>{0.0});
    EXPECT_EQ(table.filter(), "RCV > 1");
    EXPECT_TRUE(table.isFiltered());
    EXPECT_EQ(table.fieldByName("ID").asInteger(), 4);
}

CASE_TEST(TableWalksTest, DeleteByKeyRemovesOnlyTheMatchingRows)
{
    db::Dataset table = items();
    EXPECT_EQ(db::deleteWhere(table, "PGTID = 4"), 3u);
    EXPECT_EQ(dbtest::column(table, "ID"), (std::vector<int>{2, 4}));
    // A second run finds nothing left to delete and returns 0 without an error.
    EXPECT_EQ(db::deleteWhere(table, "PGTID = 4"), 0u);
}

INSTANTIATE_CASES(Backings, TableWalksTest,
                         testing::Values(dbtest::Backing::ParadoxFile, dbtest::Backing::Memory));

} // namespace
