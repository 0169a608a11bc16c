/*
 * Exercises datasets that live only in memory, built from a field list and a key count instead of
 * a table file. One test edits an unkeyed table in place, another checks key order, sequence
 * numbers and filtering on a keyed one, and the last closes and reopens a table. A change follows
 * the same path throughout: append() or edit(), then the field setters, then post().
 */
#include "TestTables.h"

#include "text/Errors.h"

#include <gtest/gtest.h>

namespace {

using paradox::FieldType;

// The deductible pool of the coverage recalculation: coverage id and what is left of its deductible.
db::Dataset deductiblePool()
{
    // A key count of 0 makes the table unkeyed, so rows stay in the order they were appended.
    return db::Dataset::inMemory(
        {{dbtest::typed("Index", FieldType::Long), dbtest::typed("CurDed", FieldType::Currency)}, 0, {}});
}

TEST(MemoryTableTest, UnkeyedTableKeepsInsertionOrderAndTakesChanges)
{
    db::Dataset pool = deductiblePool();
    EXPECT_TRUE(pool.isActive());
    EXPECT_TRUE(pool.isEmpty());
    // The indexes 7, 3, 9 are out of order on purpose: a table that sorted them would give 3, 7,
    // 9.
    for (const auto &[index, deductible] : {std::pair{7, 500.0}, std::pair{3, 250.0}, std::pair{9, 100.0}}) {
        pool.append();
        pool.fieldByName("Index").setAsInteger(index);
        pool.fieldByName("CurDed").setAsFloat(deductible);
        pool.post();
    }
    EXPECT_EQ(dbtest::column(pool, "Index"), (std::vector<int>{7, 3, 9}));

    // locate() leaves the cursor on the found row, and the edit, the record number and the delete
    // below all depend on that position.
    ASSERT_TRUE(pool.locate("Index", {3}));
    pool.edit();
    pool.fieldByName("CurDed").setAsFloat(pool.fieldByName("CurDed").asFloat() - 200.0);
    pool.post();
    EXPECT_DOUBLE_EQ(pool.fieldByName("CurDed").asFloat(), 50.0);
    EXPECT_EQ(pool.recNo(), 2u);

    pool.deleteRecord();
    EXPECT_EQ(dbtest::column(pool, "Index"), (std::vector<int>{7, 9}));
}

TEST(MemoryTableTest, KeyedTableWithAutoIncrementAndFilter)
{
    db::Dataset docTypes = db::Dataset::inMemory({{dbtest::alpha("HalvornType", 24), dbtest::alpha("DocType", 48),
                                                   dbtest::typed("Seq", FieldType::AutoIncrement)},
                                                  1,
                                                  {}});
    for (const char *type : {"Photo", "Estimate", "Diagram"}) {
        docTypes.append();
        docTypes.fieldByName("HalvornType").setAsString(type);
        docTypes.fieldByName("DocType").setAsString(std::string(type) == "Photo" ? "Images" : "Reports");
        docTypes.post();
    }
    // Key order; the sequence tells the order they came in.
    EXPECT_EQ(dbtest::column(docTypes, "Seq"), (std::vector<int>{3, 2, 1}));
    docTypes.setFilter("DocType = 'Reports'");
    docTypes.setFiltered(true);
    EXPECT_EQ(docTypes.recordCount(), 2u);
    ASSERT_TRUE(docTypes.findKey({"Estimate"}));
    EXPECT_EQ(docTypes.fieldByName("Seq").asInteger(), 2);
    EXPECT_FALSE(docTypes.findKey({"Photo"})); // filtered out
}

TEST(MemoryTableTest, CloseAndOpenKeepTheRecords)
{
    db::Dataset pool = deductiblePool();
    pool.append();
    pool.fieldByName("Index").setAsInteger(1);
    pool.post();
    pool.close();
    // A closed table refuses even cursor movement, yet its rows survive until open().
    EXPECT_THROW(pool.first(), platform::DatabaseError);
    pool.open();
    EXPECT_EQ(pool.recordCount(), 1u);
}

} // namespace
