#include "TestTables.h"

#include <testcases/TestCases.h>

#include "text/Errors.h"

#include <gtest/gtest.h>

namespace {

using dbtest::Backing;
using dbtest::typed;
using paradox::FieldType;

struct FilterCase
{
    const char *filter;
    std::vector<int> keptIds; // UniqueTransaction, in key order
};

// One wide table holding every field the programs filter on, so that each filter text of the
// programs runs against the fields it was written for. "MT" is there to be passed over by
// "MT Bool" and "MTIndex" (longest name first).
dbtest::TableLayout filterRowsLayout()
{
    return {"FilterRows.db",
            {
                typed("UniqueTransaction", FieldType::Long), typed("EstimateID", FieldType::Long),
                typed("SubEstimateType", FieldType::Short), typed("coverage", FieldType::Long),
                typed("UseOnForms", FieldType::Logical),    typed("EstimateType", FieldType::Long),
                typed("parent", FieldType::Long),           typed("LimitParent", FieldType::Long),
                typed("remprot", FieldType::Logical),       dbtest::alpha("screen", 20),
                typed("UserID", FieldType::Long),           typed("Index", FieldType::Long),
                typed("Estimate", FieldType::Long),         typed("Agent", FieldType::Logical),
                dbtest::alpha("MT", 10),                    typed("MT Bool", FieldType::Logical),
                typed("Mortgagee", FieldType::Logical),     typed("MTIndex", FieldType::Short),
                typed("InKRV", FieldType::Logical),         typed("FieldKind", FieldType::Long),
                typed("FJPGroup", FieldType::Long),         typed("printgraphspec", FieldType::Logical),
                typed("Salvage", FieldType::Number),        typed("trade", FieldType::Long),
                typed("subtrade", FieldType::Long),         typed("isexcluded", FieldType::Logical),
                typed("Area", FieldType::Long),             typed("Carrier", FieldType::Logical),
                typed("Uploaded", FieldType::Logical),      typed("ClaimID", FieldType::Long),
                typed("DBKey", FieldType::Long),            typed("AddonBuiltinType", FieldType::Long),
                typed("catid", FieldType::Long),            typed("Estid", FieldType::Long),
                typed("Normal", FieldType::Number),         typed("actual", FieldType::Number),
                typed("inuse", FieldType::Logical),
            },
            1,
            {}};
}

const db::Value null;

// clang-format off
// Columns as in filterRowsLayout(), one row per record.
const std::vector<dbtest::Row> filterRows = {
    // U  Est SubET cov  UseOn  EType parent LimP remprot  screen  User Idx Estimate Agent MT   MTBool Mortg MTIdx InKRV FKind  FJP pgs    Salvage trade sub isexcl Area Carrier Upl   Claim DBKey ABT catid Estid Normal actual inuse
    {1,  12, 1,    5,   true,  100,  0,     0,   false,   "Main", 7,   3,  12,      true, "x", false, true, -7,   true, 4,     2,  true,  0.0,    10,   1,  true,  40,  true,   false, 100,  9,    1,  3,    12,   0.0,   0.0,   false},
    {2,  12, 2,    5,   true,  1000, 0,     5,   false,   "main", 7,   4,  12,      false, null, true, false, -7,  true, 10000, 2,  false, 25.5,   10,   2,  true,  40,  false,  true,  100,  9,    2,  3,    12,   1.5,   0.0,   true},
    {3,  12, 1,    6,   false, 100,  1,     0,   true,    "X",    8,   3,  13,      null, "y", null,  true, 2,    false, 4,    3,  true,  0.0,    20,   1,  true,  41,  false,  null,  101,  10,   1,  3,    13,   0.0,   2.0,   false},
    {4,  13, 1,    5,   true,  2,    2,     5,   null,    "X",    7,   5,  13,      true, null, true,  true, -7,   true, 7,     2,  false, 3.25,   20,   2,  false, 40,  false,  false, 101,  9,    1,  4,    12,   -1.0,  0.0,   null},
    {5,  13, 3,    5,   true,  1000, 0,     0,   true,    null,   9,   5,  12,      false, "x", false, false, 0,   null, null,  3,  true,  12.0,   10,   1,  true,  42,  true,   false, 102,  11,   2,  3,    12,   0.0,   0.0,   false},
    {6,  12, 1,    6,   true,  100,  3,     5,   false,   "X",    7,   3,  12,      false, null, false, true, -7,  false, 4,    2,  false, 0.0,    20,   1,  false, 40,  false,  true,  100,  9,    1,  3,    13,   0.0,   0.0,   true},
};
// clang-format on

const FilterCase filterCases[] = {
    // The filter texts of the programs, with numbers in place of their variables.
    {"(EstimateID = 12) and (SubEstimateType = 1 )", {1, 3, 6}},
    {"(coverage = 5) and (UseOnForms = True) and (EstimateType <> 1000) and (UniqueTransaction > 0)", {1, 4}},
    {"parent = 0", {1, 2, 5}},
    {"parent <> 0", {3, 4, 6}},
    {"LimitParent = 5", {2, 4, 6}},
    {"(EstimateID =12) and (remprot = False)", {1, 2, 6}},
    {"EstimateType = 1000", {2, 5}},
    {"screen = 'X'", {3, 4, 6}}, // text compares with case: "Main" and "main" stay out
    {"UserID = 7", {1, 2, 4, 6}},
    {"Index = 3", {1, 3, 6}},
    {"(UniqueTransaction >= 0) and (EstimateType = 100)", {1, 3, 6}},
    {"UniqueTransaction > 0", {1, 2, 3, 4, 5, 6}},
    {"Estimate = 13", {3, 4}},
    {"EstimateType = 100", {1, 3, 6}},
    {"Agent = true", {1, 4}},
    {"mt bool = true", {2, 4}},
    {"(Mortgagee = true) and (MTIndex = -7)", {1, 4, 6}},
    {"InKRV = True", {1, 2, 4}},
    {"FieldKind < 10000", {1, 3, 4, 6}}, // row 5's null kind orders against nothing
    {"FJPGroup = 2", {1, 2, 4, 6}},
    {"(InKRV = True) and (FieldKind <> 4) ", {2, 4}},
    {"(estimate = 12) and (printgraphspec = true)", {1, 5}},
    {"(Estimate = 12) and (Salvage > 0.0)", {2, 5}},
    {"(uniquetransaction = 4)", {4}},
    {"(estimateID = 12) and (trade = 10) and (subtrade = 1) and (isexcluded = true)", {1}},
    {"Area = 40", {1, 2, 4, 6}},
    {"Carrier = TRUE", {1, 5}},
    {"MT Bool = TRUE", {2, 4}},
    {"Uploaded = FALSE", {1, 3, 4, 5}}, // row 3's blank flag is false
    {"(UserID = 7) and (Uploaded = FALSE)", {1, 4}},
    {"ClaimID = 101", {3, 4}},
    {"(DBKey = 9) AND (AddonBuiltinType = 2)", {2}},
    {"(catid = 3) and (Estid = 12) and ((Normal <> 0.0) or (actual <> 0.0))", {2}},
    {"inuse = false", {1, 3, 4, 5}}, // row 4's blank flag is false
    {"trade = 20", {3, 4, 6}},
    {"(trade = 10) and (subtrade = 2)", {2}},
    // The grammar around them.
    {"(EstimateID = 12) and\r\n(remprot = true)", {3}},
    {"not (EstimateID = 12) and (Salvage > 0.0)", {4, 5}}, // not binds before and
    {"not (remprot = True)", {1, 2, 4, 6}},                // a blank flag is not true, so "not" keeps it
    {"parent = 0 or parent = 3 and UserID = 9", {1, 2, 5}}, // and binds before or
    {"MT = 'x'", {1, 5}},
    {"screen <> 'X'", {1, 2, 5}}, // an empty text is stored as null and compares as ""
    {"MTIndex >= -7 and MTIndex <= 0", {1, 2, 4, 5, 6}},
};

class FilterTest : public testcases::TestWithCase<std::tuple<FilterCase, Backing>>
{
protected:
    dbtest::TempFolder folder;
};

CASE_TEST(FilterTest, KeepsExactlyTheMatchingRows)
{
    const auto &[filterCase, backing] = GetParam();
    db::Dataset rows = dbtest::makeTable(backing, folder, filterRowsLayout(), filterRows);
    rows.setFilter(filterCase.filter);
    rows.setFiltered(true);
    EXPECT_EQ(dbtest::column(rows, "UniqueTransaction"), filterCase.keptIds) << filterCase.filter;
    EXPECT_EQ(rows.recordCount(), filterCase.keptIds.size());
}

INSTANTIATE_CASES(OriginalSyntax, FilterTest,
                         testing::Combine(testing::ValuesIn(filterCases),
                                          testing::Values(Backing::ParadoxFile, Backing::Memory)));

// A blank logical field reads as False in every comparison, as the claim code reads a flag. The
// three filters behind the estimate's money: an add-on whose remprot was never set is an add-on
// (not removal protection), an estimate whose UseOnForms was never set does not count toward its
// coverage, a line item whose printgraphspec was never set stays in the overhead-and-profit base.
dbtest::TableLayout blankFlagLayout()
{
    return {"BlankFlags.db",
            {typed("UniqueTransaction", FieldType::Long), typed("EstimateID", FieldType::Long),
             typed("estimate", FieldType::Long), typed("coverage", FieldType::Long),
             typed("EstimateType", FieldType::Long), typed("remprot", FieldType::Logical),
             typed("UseOnForms", FieldType::Logical), typed("printgraphspec", FieldType::Logical)},
            1,
            {}};
}

// Row 1 leaves every flag blank, row 2 sets them false, row 3 true; row 4 is blank in another
// estimate and coverage, so that the other half of each filter still counts.
const std::vector<dbtest::Row> blankFlagRows = {
    {1, 12, 12, 5, 100, null, null, null},
    {2, 12, 12, 5, 100, false, false, false},
    {3, 12, 12, 5, 100, true, true, true},
    {4, 13, 13, 6, 100, null, null, null},
};

const FilterCase blankFlagCases[] = {
    // The texts of the estimate calculation.
    {"(EstimateID =12) and (remprot = False)", {1, 2}},
    {"(EstimateID =12) and (remprot = True)", {3}},
    {"(coverage = 5) and (UseOnForms = True) and (EstimateType <> 1000) and (UniqueTransaction > 0)", {3}},
    {"(estimate = 12) and (printgraphspec = true)", {3}},
    // The other comparisons a blank flag meets.
    {"UseOnForms = False", {1, 2, 4}},
    {"printgraphspec = FALSE", {1, 2, 4}},
    {"remprot <> True", {1, 2, 4}},
    {"remprot <> False", {3}},
    {"not (remprot = False)", {3}},
    {"remprot < true", {1, 2, 4}},
};

class BlankFlagFilterTest : public testcases::TestWithCase<std::tuple<FilterCase, Backing>>
{
protected:
    dbtest::TempFolder folder;
};

CASE_TEST(BlankFlagFilterTest, ABlankFlagMatchesFalseAndNotTrue)
{
    const auto &[filterCase, backing] = GetParam();
    db::Dataset rows = dbtest::makeTable(backing, folder, blankFlagLayout(), blankFlagRows);
    rows.setFilter(filterCase.filter);
    rows.setFiltered(true);
    EXPECT_EQ(dbtest::column(rows, "UniqueTransaction"), filterCase.keptIds) << filterCase.filter;
}

INSTANTIATE_CASES(BlankFlags, BlankFlagFilterTest,
                         testing::Combine(testing::ValuesIn(blankFlagCases),
                                          testing::Values(Backing::ParadoxFile, Backing::Memory)));

struct BadFilterCase
{
    const char *filter;
    const char *named; // what the error message must name
};

const BadFilterCase badFilterCases[] = {
    {"Nosuchfield = 1", "'Nosuchfield' not found"},
    {"(EstimateID = 12", "\")\" expected"},
    {"EstimateID 12", "comparison operator expected"},
    {"EstimateID = 'twelve'", "type mismatch"},
    {"(EstimateID = 12) and", "value expected"},
    {"EstimateID = 12 remprot = True", "unexpected text"},
};

class BadFilterTest : public testcases::TestWithCase<BadFilterCase>
{
protected:
    dbtest::TempFolder folder;
};

CASE_TEST(BadFilterTest, RaisesADatabaseErrorNamingTheFault)
{
    db::Dataset rows = dbtest::makeTable(Backing::Memory, folder, filterRowsLayout(), filterRows);
    rows.setFilter(GetParam().filter);
    try {
        rows.setFiltered(true);
        FAIL() << "no error for " << GetParam().filter;
    } catch (const platform::DatabaseError &error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().named), std::string::npos) << error.what();
    }
}

INSTANTIATE_CASES(Faults, BadFilterTest, badFilterCases);

// A filter that pins the leading field of the order (a claim's rows by ClaimID) is answered by a
// search of the order: it keeps the rows a walk over every row keeps, in the same order.
struct PinnedKeyCase
{
    const char *filter;
    std::vector<int> keptInKeyOrder; // Row
    std::vector<int> keptBySeqDescending;
};

dbtest::TableLayout pinnedRowsLayout()
{
    const paradox::IndexDefinition bySeq{"BySeq", {1}, true, false, true};
    return {"PinnedRows.db",
            {typed("ClaimID", FieldType::Long), typed("Seq", FieldType::Short), typed("Row", FieldType::Long)},
            2,
            {bySeq}};
}

// Keyed by (ClaimID, Seq), so listed in key order. BySeq runs Seq downwards, equal Seq in key
// order: rows 6; 3, 5; 1, 2, 4, 7.
const std::vector<dbtest::Row> pinnedRows = {
    {-3, 1, 1}, {7, 1, 2}, {7, 2, 3}, {101, 1, 4}, {101, 2, 5}, {101, 3, 6}, {2000000, 1, 7},
};

const PinnedKeyCase pinnedKeyCases[] = {
    {"ClaimID = 101", {4, 5, 6}, {6, 5, 4}},
    {"101 = ClaimID", {4, 5, 6}, {6, 5, 4}},
    {"(ClaimID = 101) and (Seq > 1)", {5, 6}, {6, 5}},
    {"(Seq = 1) and (ClaimID = 7)", {2}, {2}},
    {"ClaimID = -3", {1}, {1}},
    {"ClaimID = 2000000", {7}, {7}},
    {"ClaimID = 999", {}, {}},
    {"ClaimID = 101.5", {}, {}},  // no whole number: no record holds it
    {"ClaimID = 1e12", {}, {}},   // past what the field holds
    {"(ClaimID = 101) or (ClaimID = 7)", {2, 3, 4, 5, 6}, {6, 3, 5, 2, 4}}, // "or" pins nothing
    {"not (ClaimID = 101)", {1, 2, 3, 7}, {3, 1, 2, 7}},
    {"Seq = 2", {3, 5}, {3, 5}}, // pins the index's leading field, run downwards
    {"(Seq = 2) and (ClaimID = 7)", {3}, {3}},
};

class PinnedKeyFilterTest : public testcases::TestWithCase<std::tuple<PinnedKeyCase, Backing>>
{
protected:
    dbtest::TempFolder folder;
};

CASE_TEST(PinnedKeyFilterTest, KeepsTheRowsAWalkKeeps)
{
    const auto &[pinned, backing] = GetParam();
    db::Dataset rows = dbtest::makeTable(backing, folder, pinnedRowsLayout(), pinnedRows);
    rows.setFilter(pinned.filter);
    rows.setFiltered(true);
    EXPECT_EQ(dbtest::column(rows, "Row"), pinned.keptInKeyOrder) << pinned.filter;
    EXPECT_EQ(rows.recordCount(), pinned.keptInKeyOrder.size());
    rows.setIndexName("BySeq");
    EXPECT_EQ(dbtest::column(rows, "Row"), pinned.keptBySeqDescending) << pinned.filter << " by Seq";
}

INSTANTIATE_CASES(Search, PinnedKeyFilterTest,
                         testing::Combine(testing::ValuesIn(pinnedKeyCases),
                                          testing::Values(Backing::ParadoxFile, Backing::Memory)));

TEST(FilterOnOpen, AFilterSetBeforeOpeningAppliesWhenTheTableOpens)
{
    dbtest::TempFolder folder;
    dbtest::writeParadoxTable(folder.path() / "FilterRows.db", filterRowsLayout(), filterRows);
    db::Dataset rows;
    rows.setDatabaseName(folder.path());
    rows.setTableName("filterrows"); // any case, no extension
    rows.setFilter("Carrier = TRUE");
    rows.setFiltered(true);
    rows.open();
    EXPECT_EQ(dbtest::column(rows, "UniqueTransaction"), (std::vector<int>{1, 5}));
    rows.setFiltered(false);
    EXPECT_EQ(rows.recordCount(), 6u);
}

} // namespace
