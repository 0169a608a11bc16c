#include "SortedOrder.h"
#include "TestTables.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using paradox::FieldType;

const paradox::IndexDefinition byName{"ByName", {1}, false, true, true}; // letter case ignored
const paradox::IndexDefinition byNameExact{"ByNameExact", {1}, false, false, true}; // letter case counts
const paradox::IndexDefinition byAmountDown{"ByAmountDown", {2}, true, false, true};

dbtest::TableLayout claimsLayout()
{
    return {"Claims.db",
        {dbtest::typed("ID", FieldType::Long), dbtest::alpha("Name", 10), dbtest::typed("Amount", FieldType::Long)}, 1,
        {byName, byNameExact, byAmountDown}};
}

// Ties on every index: three spellings of "alpha", two of "beta", three amounts of 20.
const std::vector<dbtest::Row> claimRows = {
    {1, "beta", 20},
    {2, "Alpha", 10},
    {3, "alpha", 20},
    {4, "Beta", 10},
    {5, "gamma", 30},
    {6, "ALPHA", 20},
};

struct OrderCase
{
    const char *index;
    std::vector<int> ids; // the walk, in ID
};

const OrderCase orderCases[] = {
    {"", {1, 2, 3, 4, 5, 6}},
    // ALPHA group 2, 3, 6 and BETA group 1, 4 in ID order: equal keys keep the primary order.
    {"ByName", {2, 3, 6, 1, 4, 5}},
    // Byte order: "ALPHA" < "Alpha" < "Beta" < "alpha" < "beta" < "gamma".
    {"ByNameExact", {6, 2, 4, 3, 1, 5}},
    // 30, then the 20s (1, 3, 6) and the 10s (2, 4), each tie still in ID order.
    {"ByAmountDown", {5, 1, 3, 6, 2, 4}},
};

void PrintTo(const OrderCase &row, std::ostream *out)
{
    *out << (*row.index ? row.index : "primary index");
}

std::string caseName(const testing::TestParamInfo<OrderCase> &info)
{
    return *info.param.index ? info.param.index : "Primary";
}

class SortedOrderTest : public testing::Test
{
protected:
    void SetUp() override { dbtest::writeParadoxTable(folder.path() / "Claims.db", claimsLayout(), claimRows); }

    db::Dataset open(const std::string &index)
    {
        db::Dataset table;
        table.setDatabaseName(folder.path());
        table.setTableName("Claims.db");
        table.setIndexName(index);
        table.open();
        return table;
    }

    dbtest::TempFolder folder;
};

class ReopenedTableTest : public SortedOrderTest, public testcases::WithCase<OrderCase>
{
};

// Every other order of the same unchanged records is sorted first, so a reuse that mixed up
// orders would show.
CASE_TEST(ReopenedTableTest, WalksInTheIndexOrderEveryTime)
{
    std::vector<db::Dataset> others;
    for (const OrderCase &other : orderCases) {
        if (std::string(other.index) != GetParam().index) {
            others.push_back(open(other.index));
            EXPECT_EQ(dbtest::column(others.back(), "ID"), other.ids) << other.index;
        }
    }
    db::Dataset first = open(GetParam().index);
    db::Dataset second = open(GetParam().index);
    EXPECT_EQ(dbtest::column(first, "ID"), GetParam().ids);
    EXPECT_EQ(dbtest::column(second, "ID"), GetParam().ids);
    first.close();
    first.open();
    EXPECT_EQ(dbtest::column(first, "ID"), GetParam().ids);

    // Switching an open dataset away and back takes the same order again.
    db::Dataset switching = open("ByAmountDown");
    switching.setIndexName(GetParam().index);
    EXPECT_EQ(dbtest::column(switching, "ID"), GetParam().ids);
}

INSTANTIATE_CASES(Indexes, ReopenedTableTest, orderCases, caseName);

void locateId(db::Dataset &table, int id)
{
    ASSERT_TRUE(table.locate("ID", {id})) << id;
}

struct ChangeCase
{
    const char *name;
    void (*change)(db::Dataset &table);
    std::vector<int> byName; // the walk on ByName after the change
    std::vector<int> byAmountDown; // and on ByAmountDown
};

const ChangeCase changeCases[] = {
    {"Insert",
        [](db::Dataset &table) {
            table.insert();
            table.fieldByName("ID").setAsInteger(7);
            table.fieldByName("Name").setAsString("aLPHA");
            table.fieldByName("Amount").setAsInteger(20);
            table.post();
        },
        {2, 3, 6, 7, 1, 4, 5}, {5, 1, 3, 6, 7, 2, 4}},
    // As many records as before, in another order.
    {"Update",
        [](db::Dataset &table) {
            locateId(table, 5);
            table.edit();
            table.fieldByName("Name").setAsString("able");
            table.fieldByName("Amount").setAsInteger(5);
            table.post();
        },
        {5, 2, 3, 6, 1, 4}, {1, 3, 6, 2, 4, 5}},
    {"Delete",
        [](db::Dataset &table) {
            locateId(table, 3);
            table.deleteRecord();
        },
        {2, 6, 1, 4, 5}, {5, 1, 6, 2, 4}},
};

void PrintTo(const ChangeCase &row, std::ostream *out)
{
    *out << row.name;
}

class ChangedTableTest : public SortedOrderTest, public testcases::WithCase<ChangeCase>
{
};

CASE_TEST(ChangedTableTest, AParadoxTableChangedThroughAnotherDatasetIsWalkedInItsNewOrder)
{
    db::Dataset reader = open("ByName");
    ASSERT_EQ(dbtest::column(reader, "ID"), (std::vector<int>{2, 3, 6, 1, 4, 5}));
    db::Dataset descending = open("ByAmountDown");
    ASSERT_EQ(dbtest::column(descending, "ID"), (std::vector<int>{5, 1, 3, 6, 2, 4}));

    db::Dataset writer = open("");
    GetParam().change(writer);

    reader.refresh();
    EXPECT_EQ(dbtest::column(reader, "ID"), GetParam().byName);
    descending.close();
    descending.open();
    EXPECT_EQ(dbtest::column(descending, "ID"), GetParam().byAmountDown);
    db::Dataset fresh = open("ByName");
    EXPECT_EQ(dbtest::column(fresh, "ID"), GetParam().byName);
}

CASE_TEST(ChangedTableTest, AMemoryTableChangedBetweenOpensIsWalkedInItsNewOrder)
{
    db::Dataset table = dbtest::makeTable(dbtest::Backing::Memory, folder, claimsLayout(), claimRows);
    table.setIndexName("ByName");
    ASSERT_EQ(dbtest::column(table, "ID"), (std::vector<int>{2, 3, 6, 1, 4, 5}));
    table.setIndexName("ByAmountDown");
    ASSERT_EQ(dbtest::column(table, "ID"), (std::vector<int>{5, 1, 3, 6, 2, 4}));

    GetParam().change(table);

    EXPECT_EQ(dbtest::column(table, "ID"), GetParam().byAmountDown);
    table.close();
    table.open();
    EXPECT_EQ(dbtest::column(table, "ID"), GetParam().byAmountDown);
    table.setIndexName("ByName");
    EXPECT_EQ(dbtest::column(table, "ID"), GetParam().byName);
}

INSTANTIATE_CASES(Changes, ChangedTableTest, changeCases,
    [](const testing::TestParamInfo<ChangeCase> &row) { return std::string(row.param.name); });

std::vector<paradox::Record> recordsOf(std::vector<std::string> names)
{
    std::vector<paradox::Record> records;
    for (std::string &name : names)
        records.push_back({std::move(name)});
    return records;
}

db::Snapshot snapshotOf(std::vector<std::string> names)
{
    return std::make_shared<const db::RecordRows>(recordsOf(std::move(names)));
}

// What a printout opening the same table again gains: the same records in the same order are
// sorted once; anything else is sorted on its own.
TEST(SortedOrderSharing, OnlyTheSameRecordsInTheSameOrderShareASort)
{
    const db::OrderKey ascending{false, {0}, db::Case::Insensitive, false};
    db::OrderKey descending = ascending;
    descending.descending = true;
    db::OrderKey exact = ascending;
    exact.letterCase = db::Case::Sensitive;

    const db::Snapshot records = snapshotOf({"b", "C", "a", "B"});
    const auto once = db::sortedOrder(records, ascending);
    EXPECT_EQ(once->ordered, (std::vector<std::size_t>{2, 0, 3, 1}));
    EXPECT_EQ(once->rankOf, (std::vector<std::size_t>{1, 3, 0, 2}));
    EXPECT_TRUE(once->searchable);
    EXPECT_EQ(db::sortedOrder(records, ascending), once);

    EXPECT_EQ(db::sortedOrder(records, descending)->ordered, (std::vector<std::size_t>{1, 0, 3, 2}));
    // Byte order: "B" < "C" < "a" < "b".
    EXPECT_EQ(db::sortedOrder(records, exact)->ordered, (std::vector<std::size_t>{3, 1, 2, 0}));
    // The primary order of a table keeps its positions: "a" after "b" is no order a search can use.
    const auto primary = db::sortedOrder(records, {true, {0}, db::Case::Insensitive, false});
    EXPECT_EQ(primary->ordered, (std::vector<std::size_t>{0, 1, 2, 3}));
    EXPECT_FALSE(primary->searchable);

    const db::Snapshot equalCopy = snapshotOf({"b", "C", "a", "B"});
    const auto copyOrder = db::sortedOrder(equalCopy, ascending);
    EXPECT_NE(copyOrder, once);
    EXPECT_EQ(copyOrder->ordered, once->ordered);
}

} // namespace
