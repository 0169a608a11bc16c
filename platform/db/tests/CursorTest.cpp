/*
 * Checks moving, searching, indexes, ranges, bookmarks and editing on one small keyed table, run
 * once over a Paradox file and once over a table in memory, so both must behave alike. The five
 * rows carry the amounts 10 to 50 in key order, which lets a list of amounts state both the
 * records a cursor shows and their order. The CursorTest suite first tells the catalogue that
 * ByName ignores case, then each test builds its own table. A second fixture combines a list of
 * locate calls with the two backings.
 */
#include "TestTables.h"

#include <testcases/TestCases.h>

#include "db/Catalogue.h"

#include "text/Errors.h"

#include <gtest/gtest.h>

namespace {

using dbtest::Backing;
using paradox::FieldType;

// Keyed on (Htype, UID); Name holds mixed case for the case-insensitive and partial locates.
dbtest::TableLayout peopleLayout()
{
    // The index names its field by position from zero, so {2} is Name. The 2 after the field list
    // is the number of key fields.
    return {"People.db",
            {dbtest::alpha("Htype", 4), dbtest::typed("UID", FieldType::Long), dbtest::alpha("Name", 20),
             dbtest::typed("Amount", FieldType::Number), dbtest::alpha("Ins/Owner Name", 20)},
            2,
            {{"ByName", {2}, false, true, true}}};
}

// Three names differ in case or length (Smith, SMITH, smithers) so that exact, caseless and
// partial matches each pick another record. One owner is null.
const std::vector<dbtest::Row> peopleRows = {
    {"A", 1, "Smith", 10.0, "x"},  {"A", 2, "smithers", 20.0, "y"}, {"A", 3, "Jones", 30.0, db::Value()},
    {"B", 1, "SMITH", 40.0, "z"},  {"B", 7, "Brown", 50.0, "x"},
};

class CursorTest : public testcases::TestWithCase<Backing>
{
protected:
    // The index files do not record that ByName ignores case: the catalogue does.
    static void SetUpTestSuite()
    {
        // Runs once, before the suite's first test, so the registration is in place when a table
        // is built and its index selected.
        const dbtest::TableLayout layout = peopleLayout();
        db::registerTable({layout.fileName, layout.fields, layout.keyFieldCount, {{"ByName", {"Name"}, true, false}}});
    }

    db::Dataset people() { return dbtest::makeTable(GetParam(), folder, peopleLayout(), peopleRows); }
    dbtest::TempFolder folder;
};

CASE_TEST(CursorTest, WalksForwardAndBackInKeyOrderWithBofAndEof)
{
    db::Dataset table = people();
    EXPECT_EQ(table.recordCount(), 5u);
    EXPECT_TRUE(table.bof());
    EXPECT_FALSE(table.eof());
    EXPECT_EQ(dbtest::column(table, "Amount"), (std::vector<int>{10, 20, 30, 40, 50}));
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.fieldByName("Amount").asInteger(), 50); // eof stays on the last record

    table.last();
    // From the last record (B, 7) back to (B, 1). The field names are given in another case on
    // purpose: lookup ignores it.
    table.prior();
    EXPECT_EQ(table.fieldByName("uid").asInteger(), 1);
    EXPECT_EQ(table.fieldByName("HTYPE").asString(), "B");
    table.first();
    table.prior();
    EXPECT_TRUE(table.bof());
    EXPECT_EQ(table.recNo(), 1u);
}

CASE_TEST(CursorTest, MoveByStopsAtTheEnds)
{
    db::Dataset table = people();
    // The result is the distance really moved. From record 4 a step of 10 finds one record left
    // and returns 1; from record 5 a step of -10 returns -4.
    EXPECT_EQ(table.moveBy(3), 3);
    EXPECT_EQ(table.recNo(), 4u);
    EXPECT_EQ(table.moveBy(10), 1);
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.moveBy(-10), -4);
    EXPECT_TRUE(table.bof());
    EXPECT_EQ(table.recNo(), 1u);
}

CASE_TEST(CursorTest, FieldsByNameWithBlanksAndSlashAndByPosition)
{
    db::Dataset table = people();
    EXPECT_EQ(table.fieldByName("ins/owner name").asString(), "x");
    EXPECT_EQ(table.field(2).name(), "Name");
    // Part of a field name is no match. findField answers with an empty optional where fieldByName
    // raises.
    EXPECT_FALSE(table.findField("Owner").has_value());
    EXPECT_THROW(table.fieldByName("Owner"), platform::DatabaseError);
    // Goes to the third row, whose owner is null. It reads as an empty string, so isNull is what
    // tells the two apart.
    table.moveBy(2);
    EXPECT_TRUE(table.fieldByName("Ins/Owner Name").isNull());
    EXPECT_EQ(table.fieldByName("Ins/Owner Name").asString(), "");
    EXPECT_FALSE(table.fieldByName("Amount").isNull());
}

CASE_TEST(CursorTest, FindKeyAndFindNearestOnThePrimaryIndex)
{
    db::Dataset table = people();
    EXPECT_TRUE(table.findKey({"B", 1}));
    EXPECT_EQ(table.fieldByName("Name").asString(), "SMITH");
    EXPECT_FALSE(table.findKey({"B", 2}));
    EXPECT_EQ(table.fieldByName("Name").asString(), "SMITH"); // a miss leaves the cursor
    EXPECT_TRUE(table.findKey({"A"}));                       // leading field only: the first of them
    EXPECT_EQ(table.fieldByName("UID").asInteger(), 1);
    // No key (B, 2) exists, so the cursor goes to the next greater one, (B, 7). For "C" there is
    // none, which leaves it at the end.
    table.findNearest({"B", 2});
    EXPECT_EQ(table.fieldByName("Name").asString(), "Brown");
    table.findNearest({"C"});
    EXPECT_TRUE(table.eof());
}

CASE_TEST(CursorTest, NamedIndexOrdersWithoutCaseAndKeepsTheRecord)
{
    db::Dataset table = people();
    table.findKey({"A", 3});
    table.setIndexName("byname");
    EXPECT_EQ(table.fieldByName("Name").asString(), "Jones");
    EXPECT_EQ(table.indexName(), "ByName");
    // Smith (A 1) before SMITH (B 1): equal without case, then the primary order.
    EXPECT_EQ(dbtest::column(table, "Amount"), (std::vector<int>{50, 30, 10, 40, 20}));
    EXPECT_TRUE(table.findKey({"smith"}));
    EXPECT_EQ(table.fieldByName("Amount").asInteger(), 10);
    EXPECT_THROW(table.setIndexName("NoSuchIndex"), platform::DatabaseError);
    // An empty name goes back to the primary key order.
    table.setIndexName("");
    EXPECT_EQ(dbtest::column(table, "Amount"), (std::vector<int>{10, 20, 30, 40, 50}));
}

CASE_TEST(CursorTest, RangeOnANamedIndexIgnoresCase)
{
    db::Dataset table = people();
    table.setIndexName("ByName");
    // Both bounds are included, and "smithers" sorts after the upper one.
    table.setRange({"smith"}, {"smith"});
    EXPECT_EQ(dbtest::column(table, "Amount"), (std::vector<int>{10, 40}));
    table.setRange({"j"}, {"SMITH"});
    EXPECT_EQ(dbtest::column(table, "Amount"), (std::vector<int>{30, 10, 40}));
    // A start beyond the end gives an empty set, not an error.
    table.setRange({"smithz"}, {"a"});
    EXPECT_TRUE(table.isEmpty());
}

struct LocateCase
{
    const char *fields;
    std::vector<db::Value> values;
    db::LocateOption options;
    int foundAmount; // 0: not found
};

// A search takes the first match in key order: UID 1 finds (A, 1) before (B, 1). With "SMI" as a
// partial key, case decides between SMITH (40) and the earlier Smith (10).
const LocateCase locateCases[] = {
    {"Htype;UID", {"B", 7}, db::LocateOption::None, 50},
    {"Htype;UID", {"B", 8}, db::LocateOption::None, 0},
    {"UID", {1}, db::LocateOption::None, 10},
    {"Name", {"smith"}, db::LocateOption::None, 0},
    {"Name", {"smith"}, db::LocateOption::CaseInsensitive, 10},
    {"Name", {"smith"}, db::LocateOption::PartialKey, 20}, // "smithers"
    {"Name", {"SMI"}, db::LocateOption::PartialKey, 40},
    {"Name", {"SMI"}, db::LocateOption::PartialKey | db::LocateOption::CaseInsensitive, 10},
    {"Name", {"Smithy"}, db::LocateOption::PartialKey, 0},
    {"Htype;Name", {"b", "smith"}, db::LocateOption::CaseInsensitive, 40},
    {"UID", {"7"}, db::LocateOption::None, 50}, // a text converted to the integer field
    {"Ins/Owner Name", {db::Value()}, db::LocateOption::None, 30},
};

class LocateTest : public testcases::TestWithCase<std::tuple<LocateCase, Backing>>
{
protected:
    dbtest::TempFolder folder;
};

CASE_TEST(LocateTest, FindsTheFirstMatchingRecord)
{
    const auto &[locateCase, backing] = GetParam();
    db::Dataset table = dbtest::makeTable(backing, folder, peopleLayout(), peopleRows);
    // Starting on the last record shows that locate searches from the beginning and not from the
    // cursor. Where 50 is expected the position proves nothing, so the returned flag has to.
    table.last();
    const bool found = table.locate(locateCase.fields, locateCase.values, locateCase.options);
    EXPECT_EQ(found, locateCase.foundAmount != 0) << locateCase.fields;
    // A miss leaves the cursor where it was (the last record).
    EXPECT_EQ(table.fieldByName("Amount").asInteger(), found ? locateCase.foundAmount : 50);
}

// Twelve searches on two backings make 24 tests.
INSTANTIATE_CASES(Options, LocateTest,
                         testing::Combine(testing::ValuesIn(locateCases),
                                          testing::Values(Backing::ParadoxFile, Backing::Memory)));

CASE_TEST(CursorTest, LocateWithAFieldTheTableLacksRaises)
{
    db::Dataset table = people();
    EXPECT_THROW(table.locate("Htype;Nope", {"A", 1}), platform::DatabaseError);
    // Two fields with one value: the counts must agree.
    EXPECT_THROW(table.locate("Htype;UID", {"A"}), platform::DatabaseError);
}

CASE_TEST(CursorTest, BookmarksFindTheRecordAgainAfterAnIndexChange)
{
    db::Dataset table = people();
    table.findKey({"A", 2});
    const db::Bookmark mark = table.bookmark();
    // The index moves the marked record from second place to fifth, so a bookmark that stored a
    // position would miss it.
    table.setIndexName("ByName");
    table.first();
    ASSERT_TRUE(table.gotoBookmark(mark));
    EXPECT_EQ(table.fieldByName("Name").asString(), "smithers");
}

CASE_TEST(CursorTest, EditPostCancelAndDelete)
{
    db::Dataset table = people();
    table.findKey({"A", 2});
    table.edit();
    EXPECT_EQ(table.state(), db::DatasetState::Edit);
    table.fieldByName("Amount").setAsFloat(21.5);
    table.post();
    EXPECT_EQ(table.state(), db::DatasetState::Browse);
    EXPECT_DOUBLE_EQ(table.fieldByName("Amount").asFloat(), 21.5);

    table.edit();
    table.fieldByName("Name").setAsString("Changed");
    table.cancel();
    EXPECT_EQ(table.fieldByName("Name").asString(), "smithers");

    // Removes the 20 row, by now 21.5, and the cursor settles on the record after it.
    table.deleteRecord();
    EXPECT_EQ(table.recordCount(), 4u);
    EXPECT_EQ(table.fieldByName("Amount").asInteger(), 30); // the record that followed
    EXPECT_FALSE(table.findKey({"A", 2}));
}

CASE_TEST(CursorTest, AChangedKeyMovesTheRecordAndTheCursorFollows)
{
    db::Dataset table = people();
    table.first();
    table.edit();
    // The key becomes (C, 1), which sorts after (B, 7), so the first record turns into the fifth.
    table.fieldByName("Htype").setAsString("C");
    table.post();
    EXPECT_EQ(table.fieldByName("Amount").asInteger(), 10);
    EXPECT_EQ(table.recNo(), 5u);
    EXPECT_EQ(dbtest::column(table, "Amount"), (std::vector<int>{20, 30, 40, 50, 10}));
}

CASE_TEST(CursorTest, AppendedRecordTakesItsKeyPlace)
{
    db::Dataset table = people();
    table.append();
    EXPECT_EQ(table.state(), db::DatasetState::Insert);
    EXPECT_TRUE(table.fieldByName("Htype").isNull());
    table.fieldByName("Htype").setAsString("A");
    // (A, 5) falls between (A, 3) and (B, 1), hence record 4 after the post although it was
    // appended.
    table.fieldByName("UID").setAsInteger(5);
    table.fieldByName("Amount").setAsString("35");
    table.post();
    EXPECT_EQ(table.recNo(), 4u);
    EXPECT_EQ(dbtest::column(table, "Amount"), (std::vector<int>{10, 20, 30, 35, 40, 50}));
}

CASE_TEST(CursorTest, DuplicateKeyIsRefusedAndTheInsertStaysPending)
{
    db::Dataset table = people();
    table.append();
    table.fieldByName("Htype").setAsString("B");
    table.fieldByName("UID").setAsInteger(7);
    // The setters accept the duplicate; the key is judged on post, and the refusal keeps the
    // entered record open.
    EXPECT_THROW(table.post(), platform::DatabaseError);
    EXPECT_EQ(table.state(), db::DatasetState::Insert);
    table.cancel();
    EXPECT_EQ(table.recordCount(), 5u);
}

CASE_TEST(CursorTest, SettersOutsideEditRaise)
{
    db::Dataset table = people();
    EXPECT_THROW(table.fieldByName("Name").setAsString("x"), platform::DatabaseError);
    table.edit();
    // A text that is no number is refused as it is set, whereas a text that is too long is cut to
    // the field's 20 characters.
    EXPECT_THROW(table.fieldByName("UID").setAsString("abc"), platform::ConvertError);
    table.fieldByName("Name").setAsString("A name longer than twenty characters");
    EXPECT_EQ(table.fieldByName("Name").asString(), "A name longer than t"); // the field keeps what fits
    table.cancel();
}

CASE_TEST(CursorTest, EmptyDatasetReadsNullsAndEditTurnsIntoInsert)
{
    db::Dataset table = people();
    // No row has UID 99, so the filter empties the view while the table keeps its rows.
    table.setFilter("UID = 99");
    table.setFiltered(true);
    EXPECT_TRUE(table.isEmpty());
    EXPECT_TRUE(table.bof());
    EXPECT_TRUE(table.eof());
    EXPECT_TRUE(table.fieldByName("Name").isNull());
    EXPECT_THROW(table.deleteRecord(), platform::DatabaseError);
    // With no record to edit, edit() starts a new one instead of raising as deleteRecord() does.
    table.edit();
    EXPECT_EQ(table.state(), db::DatasetState::Insert);
    table.cancel();
}

INSTANTIATE_CASES(Backings, CursorTest, testing::Values(Backing::ParadoxFile, Backing::Memory));

} // namespace
