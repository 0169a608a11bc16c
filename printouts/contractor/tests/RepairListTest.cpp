/*
 * Checks how a claim's repair lines become a contractor's trade list: which lines stay, how they
 * are sorted, which neighbours are summed and how a scope word is cut from a name. The first tests
 * build both lists from the fixture's claim and compare the merged one, reduced to MergedLine,
 * with totals worked out by hand. The merge tests skip the fixture and pass short, already sorted
 * record lists straight to MergeRepairList, so each rule for joining two lines is tried alone. The
 * last table tries RemoveScopeDescription on plain strings.
 */
#include "RepairList.h"
#include "TradeListFixture.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <ostream>
#include <string>
#include <vector>

namespace contractortest {

namespace {

using contractor::RepairListKind;
using contractor::RepairRecords;
using contractor::TMatLstRepair;

// What the merge decides: which item, how much, in which trade and where it was read first.
struct MergedLine
{
    std::int32_t unique;
    std::string name;
    double quantity;
    std::int32_t trade;
    std::int32_t subtrade;
    std::int32_t order;

    // Quantities are compared exactly, without a tolerance. That holds because the expected sums,
    // such as 10 + 6 = 16 or 3.5, have exact binary values; a quantity like 0.1 added up could
    // fail here.
    bool operator==(const MergedLine &) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MergedLine. Without it a failed comparison would show raw bytes.
void PrintTo(const MergedLine &line, std::ostream *out)
{
    *out << "{" << line.unique << ", \"" << line.name << "\", " << line.quantity << ", (" << line.trade << ", "
         << line.subtrade << "), order " << line.order << "}";
}

// Keeps only the six fields of MergedLine, so a wrong unit cost or unit of measure in a merged
// record would not fail these tests.
std::vector<MergedLine> mergedLines(const RepairRecords &records)
{
    std::vector<MergedLine> lines;
    for (const TMatLstRepair &record : records)
        lines.push_back({record.Unique, record.Name, record.Quantity, record.Trade, record.Subtrade, record.Order});
    return lines;
}

// The fixture's lines in reading order get Order 0 to 9 (the line without unit cost gets none):
// drywall 0, paint 1, carpet 2, drywall 3, tape 4, drywall 5, vent 6, pad 7, prime 8, baseboard 9.
const std::vector<MergedLine> workOrderLines = {
    {600, "Tear out carpet", 12, 6, 1, 2},
    {610, "Pad", 3.5, 6, 2, 7},
    {620, "Remove baseboard", 8, 6, 3, 9},
    // Read 10 and 6 in two areas with only other trades' lines between them: adjacent once sorted.
    {500, " drywall 1/2\"", 16, 9, 2, 0},
    {510, "Tape joints", 5, 9, 2, 4},
    // The third area's line is split from the others by the tape line of the same subtrade.
    {500, " drywall 1/2\"", 4, 9, 2, 5},
    {900, "Roof vent", 2.5, 14, 3, 6},
    {700, "Paint walls", 40, 16, 1, 1},
    {710, "Prime walls", 1, 16, 1, 8},
};

// Takes the lines by value, so the shared workOrderLines stays whole. Every line with a listed
// number goes: 500 would remove both drywall lines.
std::vector<MergedLine> withoutUniques(std::vector<MergedLine> lines, const std::vector<std::int32_t> &uniques)
{
    std::erase_if(lines, [&](const MergedLine &line) {
        return std::find(uniques.begin(), uniques.end(), line.unique) != uniques.end();
    });
    return lines;
}

struct BuildCase
{
    const char *name;
    RepairListKind kind;
    std::vector<MergedLine> merged;
};

void PrintTo(const BuildCase &row, std::ostream *out)
{
    *out << row.name;
}

// Copies workOrderLines while the program starts, so that table must stay defined above this one
// in the same file.
const BuildCase buildCases[] = {
    {"WorkOrder", RepairListKind::WorkOrder, workOrderLines},
    // Carpet and baseboard have no material part: the listing leaves them out.
    {"MaterialListing", RepairListKind::MaterialListing, withoutUniques(workOrderLines, {600, 620})},
};

class BuildRepairListTest : public TradeListFixture, public testcases::WithCase<BuildCase>
{
};

CASE_TEST(BuildRepairListTest, MergesAdjacentLikeLinesInTradeOrder)
{
    const contractor::RepairLists lists = buildLists(GetParam().kind);
    EXPECT_EQ(mergedLines(lists.MergedRepairList), GetParam().merged);
}

CASE_TEST(BuildRepairListTest, KeepsEveryPricedLineSortedByTradeSubtradeAndOrder)
{
    // One expected order serves both kinds: leaving out lines without material touches only the
    // merged list, so carpet (2) and baseboard (9) are still in RepairList for the material
    // listing.
    const contractor::RepairLists lists = buildLists(GetParam().kind);
    std::vector<std::int32_t> orders;
    for (const TMatLstRepair &record : lists.RepairList)
        orders.push_back(record.Order);
    // (6,1) 2, (6,2) 7, (6,3) 9, (9,2) 0 3 4 5, (14,3) 6, (16,1) 1 8; the haul line (UCTotal 0) is absent.
    EXPECT_EQ(orders, (std::vector<std::int32_t>{2, 7, 9, 0, 3, 4, 5, 6, 1, 8}));
}

INSTANTIATE_CASES(
    Kinds, BuildRepairListTest, buildCases, [](const auto &testInfo) { return testInfo.param.name; });

// Trade, subtrade and scope are the same for every record, so two lines can differ only in what a
// case passes. Lines that name no unit or item number share "EA" and 1.
TMatLstRepair line(std::int32_t order, const char *name, double quantity, double ucTotal, double ucMaterial,
    const char *uom = "EA", std::int32_t unique = 1)
{
    TMatLstRepair record;
    record.Unique = unique;
    record.Scope = 1;
    record.UOM = uom;
    record.Name = name;
    record.Quantity = quantity;
    record.UCTotal = ucTotal;
    record.UCMaterial = ucMaterial;
    record.Trade = 3;
    record.Subtrade = 1;
    record.Order = order;
    return record;
}

struct MergeCase
{
    const char *name;
    // Must already be in list order, since the merge looks at neighbours only.
    RepairRecords sorted;
    RepairListKind kind;
    // One quantity for each merged record, in order; this shows both the number of runs and their
    // sums.
    std::vector<double> quantities;
};

void PrintTo(const MergeCase &row, std::ostream *out)
{
    *out << row.name;
}

// Quantities of 1, 2 and 4 make each sum tell which lines were joined: 7 means all three, while
// {1, 2} means none were. In ListingByFirstOfRun the two doors form one run whose first record has
// no material cost, so their 3 is dropped and only the trim's 4 is left.
const MergeCase mergeCases[] = {
    {"UnitsNotCompared", {line(0, "Door", 1, 50, 10, "EA"), line(1, "Door", 2, 50, 10, "LF")},
        RepairListKind::WorkOrder, {3}},
    {"NameCaseSensitive", {line(0, "Door", 1, 50, 10), line(1, "door", 2, 50, 10)}, RepairListKind::WorkOrder, {1, 2}},
    {"UnitCostExact", {line(0, "Door", 1, 50, 10), line(1, "Door", 2, 50.01, 10)}, RepairListKind::WorkOrder, {1, 2}},
    {"OtherItem", {line(0, "Door", 1, 50, 10, "EA", 1), line(1, "Door", 2, 50, 10, "EA", 2)}, RepairListKind::WorkOrder,
        {1, 2}},
    {"RunOfThree", {line(0, "Door", 1, 50, 10), line(1, "Door", 2, 50, 10), line(2, "Door", 4, 50, 10)},
        RepairListKind::WorkOrder, {7}},
    // The run's first record decides: a later line's material part does not keep the run.
    {"ListingByFirstOfRun", {line(0, "Door", 1, 50, 0), line(1, "Door", 2, 50, 10), line(2, "Trim", 4, 5, 1)},
        RepairListKind::MaterialListing, {4}},
    {"WorkOrderKeepsNoMaterial", {line(0, "Door", 1, 50, 0), line(1, "Door", 2, 50, 0)}, RepairListKind::WorkOrder,
        {3}},
    {"Empty", {}, RepairListKind::MaterialListing, {}},
};

class MergeRepairListTest : public testcases::TestWithCase<MergeCase>
{
};

CASE_TEST(MergeRepairListTest, SumsOnlyLikeAdjacentRecords)
{
    std::vector<double> quantities;
    for (const TMatLstRepair &record : contractor::MergeRepairList(GetParam().sorted, GetParam().kind))
        quantities.push_back(record.Quantity);
    EXPECT_EQ(quantities, GetParam().quantities);
}

INSTANTIATE_CASES(
    Runs, MergeRepairListTest, mergeCases, [](const auto &testInfo) { return testInfo.param.name; });

struct ScopeDescriptionCase
{
    const char *name;
    const char *description;
    const char *result;
};

// Blanks around the removed text stay: "Replace drywall" keeps its leading blank, as the drywall
// name in workOrderLines does, and a removal in the middle leaves two. The search is
// case-sensitive, and an empty description changes nothing.
const ScopeDescriptionCase scopeDescriptionCases[] = {
    {"Replace drywall", "Replace", " drywall"},
    // Only the first occurrence goes.
    {"Drywall Replace Replace", "Replace", "Drywall  Replace"},
    {"replace drywall", "Replace", "replace drywall"},
    {"Paint", "Replace", "Paint"},
    {"Paint", "", "Paint"},
};

class ScopeDescriptionTest : public testcases::TestWithCase<ScopeDescriptionCase>
{
};

CASE_TEST(ScopeDescriptionTest, TakesOutTheFirstOccurrence)
{
    EXPECT_EQ(contractor::RemoveScopeDescription(GetParam().name, GetParam().description), GetParam().result);
}

// No naming function here: the names hold blanks and "Paint" stands twice, so they could not serve
// as test names.
INSTANTIATE_CASES(Names, ScopeDescriptionTest, scopeDescriptionCases);

} // namespace

} // namespace contractortest
