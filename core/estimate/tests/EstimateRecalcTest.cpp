/*
 * Checks the estimate recalculation against claim databases built from a JSON description,
 * comparing the figures stored in the claim's tables with sums worked out by hand. The chain tests
 * share one order of calls: build and open the tables, create the totals from the estimate row and
 * put them in core::CurrentEstimateTotals, then call core::RecalculateEstimate, which takes no
 * arguments and works on that shared state. Further tests make a step fail, group the writes in
 * one row change, run single steps on a mold row, and sum excluded trades on their own. Most cases
 * are rows of a table that feed one parameterized test body.
 */
#include "EstimateFixture.h"

#include <testcases/TestCases.h>

#include "core/EstimateRecalc.h"

#include <text/Errors.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

using namespace estimatetest;

// estimate-claim.json, estimate 1, as the totaller leaves it (see EstimateTotalsTest.cpp):
// RCV 1670 (mat 880, lab 740, equip 50), recoverable 83 (mat 58, lab 25), non-recoverable 70
// (mat 30, lab 35, equip 5), ACV 1517 (mat 792, lab 680, equip 45), salvage 5, line-item tax
// 6.40 / 0.40 / 0 / 6.00.
// Overhead-and-profit base: the cell (3,1) is excluded (Tile: RCV 300, non-rec 30, ACV 270) and
// Flooring is excluded by itself (RCV 350, non-rec 25, ACV 325); Tile, also marked by itself, is
// not taken twice. Base: RCV 1020, recoverable 83, non-recoverable 15, ACV 922.
// Add-ons: Permit 200 (dep 20 recoverable, taxable), Debris haul 100 (dep 10, not taxable, in
// mold), Supervision 2.5 % of RCV + O + P (taxable); removal protection 300 + 25.50 = 325.50.
// Settings unless a row says otherwise: variable O&P on RCV at 10 % and 10 %, no APT, sales tax
// entered as 0, building estimate, no coverage applied.
enum class RecalcTable { Estimate, Claim, Addon, Coverage };

// One expected amount, addressed by table, key and field, so that a single list can mix figures
// from four tables. RecalculateEstimateTest::storedValue resolves the address.
struct RecalcFigure
{
    // Selects both the file and the folder that storedValue reads from.
    RecalcTable where;
    int key;
    const char *field;
    double expected;
};

// Takes no key because every chain case recalculates estimate 1; the settings are patched into
// that same row.
RecalcFigure est(const char *field, double expected)
{
    return {RecalcTable::Estimate, 1, field, expected};
}
// Key 1 is the claim that buildAndOpen opens, so these figures show what the chain carried from
// the estimate up to the claim.
RecalcFigure claim(const char *field, double expected)
{
    return {RecalcTable::Claim, 1, field, expected};
}
// The ids used below are 1 for Permit (200, depreciation 20), 3 for Supervision, whose amount is
// computed, and 4 for the 300 of removal protection. The last stays out of ADD_RCV: 200 + 100 +
// 46.85 = 346.85.
RecalcFigure addon(int id, const char *field, double expected)
{
    return {RecalcTable::Addon, id, field, expected};
}
// Coverage 1 has a limit of 2000 and a deductible of 250, coverage 2 a deductible of 0.5 % of
// 100000. The one the estimate does not select is expected to end with an applicable limit of 0.
RecalcFigure coverage(int id, const char *field, double expected)
{
    return {RecalcTable::Coverage, id, field, expected};
}

// One run of the whole chain: a change to the estimate's settings and the figures it must lead to.
struct ChainCase
{
    // Becomes part of the GoogleTest name, so it must be unique within its table and hold only
    // letters, digits and underscores.
    const char *name;
    const char *settings; // merged into estimate 1
    // Only the listed figures are compared. A field left out of a row is not checked there, so a
    // new stored field needs its own entry, best in the first row, which lists the chain's fields
    // in full.
    std::vector<RecalcFigure> expected;
};

const ChainCase chainCases[] = {
    {"OverheadAndProfitOnRCV", "{}",
        {
            // Every field the chain stores.
            est("RCV", 1670.00),
            est("Mat_RCV", 880.00),
            est("Lab_RCV", 740.00),
            est("Equip_RCV", 50.00),
            est("Recoverable", 83.00),
            est("NonRecoverable", 70.00),
            est("ACV", 1517.00),
            est("O_RCV", 102.00),
            est("O_REC", 0),
            est("O_NON", 0),
            est("O_ACV", 102.00), // 10 % of 1020
            est("P_RCV", 102.00),
            est("P_REC", 0),
            est("P_NON", 0),
            est("P_ACV", 102.00),
            est("APT_RCV", 0),
            est("APT_REC", 0),
            est("APT_NON", 0),
            est("APT_ACV", 0),
            // Supervision: 2.5 % of 1670 + 102 + 102 = 46.85.
            est("ADD_RCV", 346.85),
            est("ADD_REC", 20.00),
            est("ADD_NON", 10.00),
            est("ADD_ACV", 316.85),
            est("ADDT_RCV", 246.85),
            est("ADDT_REC", 20.00),
            est("ADDT_NON", 0),
            est("ADDT_ACV", 226.85),
            est("ADDN_RCV", 100.00),
            est("ADDN_REC", 0),
            est("ADDN_NON", 10.00),
            est("ADDN_ACV", 90.00),
            est("RemovalProtection", 325.50),
            est("ST_RCV", 0),
            est("ST_REC", 0),
            est("ST_NON", 0),
            est("ST_ACV", 0),
            addon(3, "RCV", 46.85),
            addon(3, "Depreciation", 0),
            addon(1, "RCV", 200.00),
            addon(1, "Depreciation", 20.00),
            addon(4, "RCV", 300.00),
            // RCV 1670 + 102 + 102 + 346.85; ACV 1517 + 102 + 102 + 316.85 - salvage 5 + 325.50.
            claim("Building_RCV", 2220.85),
            claim("Building_Claim", 2358.35),
            claim("APS_RCV", 11.11),
            claim("Contents_Claim", 11.11),
        }},
    {"ProfitOnBaseAndOverhead", R"({"IsOPCumulative": true})",
        {
            est("O_RCV", 102.00), est("P_RCV", 112.20), est("P_ACV", 112.20), // 10 % of 1020 + 102
            addon(3, "RCV", 47.11), // 2.5 % of 1670 + 102 + 112.20 = 47.105
        }},
    {"OverheadAndProfitOnACV", R"({"OPBasis": 1, "P_Percent": 5})",
        {
            est("O_RCV", 92.20), est("O_REC", 0), est("O_ACV", 92.20), // 10 % of 922
            est("P_RCV", 46.10), est("P_REC", 0), est("P_ACV", 46.10), // 5 % of 922
        }},
    {"OverheadAndProfitWithDepreciation", R"({"OPBasis": 2})",
        {
            est("O_RCV", 102.00),
            est("O_ACV", 92.20),
            est("O_REC", 9.80),
            est("O_NON", 0),
            est("P_RCV", 102.00),
            est("P_ACV", 92.20),
            est("P_REC", 9.80),
            est("P_NON", 0),
        }},
    {"OverheadAndProfitExcludingNonRecoverable",
        R"({"OPBasis": 2, "ExclOPNRDep": true, "O_Percent": 12.5, "P_Percent": 7.25})",
        {
            // 12.5 %: 1020 -> 127.50, 15 -> 1.875, 83 -> 10.375; ACV 127.50 - (10.38 + 1.88).
            est("O_RCV", 127.50),
            est("O_NON", 1.88),
            est("O_REC", 10.38),
            est("O_ACV", 115.24),
            // 7.25 %: 1020 -> 73.95, 15 -> 1.0875, 83 -> 6.0175; ACV 73.95 - (6.02 + 1.09).
            est("P_RCV", 73.95),
            est("P_NON", 1.09),
            est("P_REC", 6.02),
            est("P_ACV", 66.84),
        }},
    {"RateRoundedToFourDecimals", R"({"O_Percent": 10.12345, "P_Percent": 0})",
        {
            est("O_RCV", 103.22), // 0.1012 x 1020 = 103.224 (the unrounded rate would give 103.26)
            est("P_RCV", 0),
            est("P_ACV", 0),
        }},
    {"EnteredOverheadAndProfit", R"({"IsOPVariable": false, "O_RCV": 100, "O_REC": 20, "P_RCV": 50, "P_REC": 5})",
        {
            est("O_RCV", 100.00), est("O_REC", 20.00), est("O_ACV", 80.00), est("O_NON", 0), est("P_RCV", 50.00),
            est("P_REC", 5.00), est("P_ACV", 45.00), est("P_NON", 0),
            addon(3, "RCV", 45.50), // 2.5 % of 1670 + 100 + 50
        }},
    {"APTOnAPercentOfTheBase", R"({"APT_Percent": 3.123456, "APT_Basis": 50})",
        {
            // 0.03123 x (50 % of 1670 + 102 + 102 = 937) = 29.26251 (the unrounded rate: 29.27).
            est("APT_RCV", 29.26),
            est("APT_ACV", 29.26),
            est("APT_REC", 0),
            est("APT_NON", 0),
            claim("Building_RCV", 2250.11),
            claim("Building_Claim", 2387.61),
        }},
    {"APTEntered", R"({"APT_OR": true, "APT_ORAmount": 75.50, "APT_Percent": 3})",
        {
            est("APT_RCV", 75.50),
            est("APT_ACV", 75.50),
            est("APT_REC", 0),
            est("APT_NON", 0),
        }},
    {"SalesTaxAtARate",
        R"({"UseRate": true, "IncMat": true, "IncLab": true, "IncO": true, "IncAddon": true, "SalesTaxRate": 8.25})",
        {
            // 8.25 % of 880 + 740 + 102 + 246.85 = 1968.85 and of 792 + 680 + 102 + 226.85 = 1800.85.
            est("ST_RCV", 162.43),
            est("ST_ACV", 148.57),
            est("ST_REC", 13.86),
            est("ST_NON", 0),
            claim("Building_RCV", 2383.28),
            claim("Building_Claim", 2506.92),
        }},
    {"SalesTaxAtARateExcludingNonRecoverable",
        R"({"UseRate": true, "IncMat": true, "IncLab": true, "IncO": true, "IncAddon": true,
            "SalesTaxRate": 8.25, "ExclSTNRDep": true})",
        {
            // Recoverable 58 + 25 + 0 + 20 = 103 -> 8.4975; non-recoverable 30 + 35 + 0 + 0 = 65 -> 5.3625.
            est("ST_RCV", 162.43),
            est("ST_REC", 8.50),
            est("ST_NON", 5.36),
            est("ST_ACV", 148.57),
        }},
    {"SalesTaxEntered", R"({"UserRCV_ST": 55, "UserACV_ST": 50})",
        {
            est("ST_RCV", 55.00),
            est("ST_ACV", 50.00),
            est("ST_REC", 5.00),
            est("ST_NON", 0),
        }},
    {"ContentsTakeTheLineItemsTax", R"({"OrigEstType": 9, "UseRate": true, "IncMat": true, "SalesTaxRate": 8.25})",
        {
            est("ST_RCV", 6.40),
            est("ST_ACV", 6.00),
            est("ST_REC", 0.40),
            est("ST_NON", 0),
            claim("Contents_RCV", 2227.25),
            claim("Contents_Claim", 2364.35),
            claim("Building_RCV", 11.11),
        }},
    {"ContentsWithEnteredTax", R"({"OrigEstType": 9, "ORST": true, "UserRCV_ST": 55, "UserACV_ST": 50})",
        {
            est("ST_RCV", 55.00),
            est("ST_ACV", 55.00),
            est("ST_REC", 0),
            est("ST_NON", 0),
        }},
    {"APSClaimTotals", R"({"OrigEstType": 8})",
        {
            claim("APS_RCV", 2220.85),
            claim("APS_Claim", 2358.35),
            claim("Building_RCV", 11.11),
        }},
    {"OtherKindsLeaveTheClaimTotals", R"({"OrigEstType": 5})",
        {
            claim("Building_RCV", 11.11),
            claim("Building_Claim", 11.11),
            claim("APS_RCV", 11.11),
            claim("APS_Claim", 11.11),
            claim("Contents_RCV", 11.11),
            claim("Contents_Claim", 11.11),
        }},
    {"SalvageOverridden", R"({"ORSalvage": true, "UserSalvage": 100})",
        {
            est("UserSalvage", 100.00), est("Salvage", 5.00),
            claim("Building_Claim", 2263.35), // 2037.85 - 100 + 325.50
        }},
    {"MCACountsInTheClaimTotals", R"({"MCA_RCV": 40, "MCA_ACV": 30})",
        {
            claim("Building_RCV", 2260.85),
            claim("Building_Claim", 2388.35),
        }},
    {"CoverageLimitAndDeductibleBind", R"({"ApplyCoverage": true, "coverage": 1})",
        {
            // Loss 2037.85 - 5 = 2032.85 takes the whole deductible of 250; net 1782.85 + 325.50
            // = 2108.35 is over the limit of 2000.
            coverage(1, "ActualLimit", 2000.00),
            coverage(1, "ActualDeductible", 250.00),
            coverage(1, "ApplicableDeductible", 250.00),
            coverage(1, "ApplicableLimit", 2000.00),
            coverage(2, "ActualDeductible", 500.00),
            coverage(2, "ApplicableDeductible", 0),
            coverage(2, "ApplicableLimit", 0),
            claim("Building_RCV", 2220.85),
            claim("Building_Claim", 2000.00),
        }},
    {"CoverageDeductibleBindsOnly", R"({"ApplyCoverage": true, "coverage": 2})",
        {
            // 0.5 % of 100000 = 500; 2032.85 - 500 + 325.50 = 1858.35, well within the limit.
            coverage(2, "ActualDeductible", 500.00),
            coverage(2, "ApplicableDeductible", 500.00),
            coverage(2, "ApplicableLimit", 1858.35),
            coverage(1, "ApplicableLimit", 0),
            claim("Building_Claim", 1858.35),
        }},
};

// Joins the database fixture with the parameter of the case; GetParam() returns the ChainCase of
// the current run.
class RecalculateEstimateTest : public EstimateFixture, public testcases::WithCase<ChainCase>
{
protected:
    // Looks a figure up by folder, file and key. The claim row lies in claims.db at the root of
    // the database, the other three tables inside the claim's own folder.
    double storedValue(const RecalcFigure &value)
    {
        // Has no default branch, so a new RecalcTable value needs its own case here; without one
        // its figures would be read as 0.
        switch (value.where) {
        case RecalcTable::Estimate:
            return storedEstimate(value.key, value.field);
        case RecalcTable::Claim:
            return stored(root(), "claims.db", {value.key}, value.field);
        case RecalcTable::Addon:
            return stored(claimFolder(), "Addons.db", {value.key}, value.field);
        case RecalcTable::Coverage:
            return stored(claimFolder(), "coverage.db", {value.key}, value.field);
        }
        // Reached only by a value outside the enumerators, since every case above returns.
        return 0;
    }
};

// Applies the case's settings before the database is built, runs the full chain and reads each
// figure back from the stored tables.
CASE_TEST(RecalculateEstimateTest, StoresEveryAdjustmentToTheCent)
{
    nlohmann::json description = fixtureDescription("estimate-claim.json");
    // The patch has to come before buildAndOpen, which writes the description out as tables.
    // Settings of "{}" change nothing and leave the fixture's defaults in force.
    patchRow(claimFolderTable(description, "estimate.db"), "UniqueTransaction", 1,
        nlohmann::json::parse(GetParam().settings));
    buildAndOpen(description, 1);
    // The totals come first because the later steps start from them: overhead and profit are taken
    // on a base of line-item totals, and the add-ons on RCV + O + P.
    core::CurrentEstimateTotals = core::TKRVEstimate::CreateCurrent(*core::EstimateTable);
    core::RecalculateEstimate();

    // Both shared datasets must be back in Browse, which shows that the chain left no edit open on
    // either row.
    EXPECT_EQ(core::EstimateTable->state(), db::DatasetState::Browse);
    EXPECT_EQ(core::ClaimTable->state(), db::DatasetState::Browse);
    // The amounts are doubles, so they are compared within a tolerance. The field and key are
    // added to the message because one case checks many figures in the same loop.
    for (const RecalcFigure &value : GetParam().expected)
        EXPECT_NEAR(storedValue(value), value.expected, CentTolerance) << value.field << " of " << value.key;
    // A successful run must not show the user any message box.
    EXPECT_TRUE(m_boxes.messages().empty());
}

INSTANTIATE_CASES(Dwelling, RecalculateEstimateTest, chainCases,
    [](const testing::TestParamInfo<ChainCase> &row) { return std::string(row.param.name); });

using EstimateRecalcTest = EstimateFixture;

// Precondition of the chain: with no totals built, RecalculateEstimate throws before it changes a
// row. The body leaves out CreateCurrent on purpose of the case, so it depends on
// CurrentEstimateTotals being empty when it starts.
TEST_F(EstimateRecalcTest, WithoutBuiltTotalsNothingIsWritten)
{
    buildAndOpen(fixtureDescription("estimate-claim.json"), 1);
    EXPECT_THROW(core::RecalculateEstimate(), platform::DatabaseError);
    // The fixture holds 3.00 here and a completed overhead step would store 0, so the old value
    // proves that even the first step wrote nothing.
    EXPECT_NEAR(storedEstimate(1, "O_NON"), 3.00, CentTolerance);
    EXPECT_NEAR(stored(root(), "claims.db", {1}, "Building_RCV"), 11.11, CentTolerance);
}

// A step that cannot open its table, with the message box that must name the step and the table.
struct FailedStepCase
{
    const char *name;
    // A mask rather than a file name, so that files sharing the table's base name go with it.
    const char *missingTables; // mask of the files taken away after the totals were built
    // Only the beginning of the box text is fixed; whatever follows the table name may differ.
    const char *boxStart;
};

// The table taken away decides which step fails: overhead and profit need Trades.db, the add-on
// step needs Addons.db. In the second row the overhead step still finds its table, so the first
// box comes from the add-ons.
const FailedStepCase failedStepCases[] = {
    {"OverheadAndProfit", "Trades.*", "Common:RetotalOP\nOpen Table Name : Trades.db\r\n"},
    {"Addons", "Addons.*", "Common:RetotalAddons\nOpen Table Name : Addons.db\r\n"},
};

class EstimateFailedStepTest : public EstimateFixture, public testcases::WithCase<FailedStepCase>
{
};

// A failing step must do two things: show a box with its own context and let the exception reach
// the caller.
CASE_TEST(EstimateFailedStepTest, ReportsWithTheContextOfItsCharge)
{
    buildAndOpen(fixtureDescription("estimate-claim.json"), 1);
    // Has to run while all tables are still in place; otherwise the failure could come from
    // building the totals instead of from the step under test.
    core::CurrentEstimateTotals = core::TKRVEstimate::CreateCurrent(*core::EstimateTable);
    for (const fs::path &file : files::findByMask(claimFolder(), GetParam().missingTables))
        fs::remove(file);

    EXPECT_THROW(core::RecalculateEstimate(), platform::DatabaseError);

    // An ASSERT, because front() on an empty list would be undefined behaviour.
    ASSERT_FALSE(m_boxes.messages().empty());
    EXPECT_TRUE(m_boxes.messages().front().text.starts_with(GetParam().boxStart)) << m_boxes.messages().front().text;
}

INSTANTIATE_CASES(Steps, EstimateFailedStepTest, failedStepCases,
    [](const testing::TestParamInfo<FailedStepCase> &row) { return std::string(row.param.name); });

// ---- the row's change: all or nothing -----------------------------------------------------------

// Another user holds the variable add-on Supervision, which the third step (add-ons) writes back:
// the steps before it (overhead and profit, APT) must not be on disk. The fixture's row holds RCV
// 1234.56 and O_NON, P_NON 3.00, which the totaller (RCV 1670) and the first step (0) replace.
struct HeldAddonCase
{
    const char *name;
    bool totalsInTheChange; // the printout opens the change before the totaller writes the row
    // RCV expected on disk after the failure: the totaller's 1670 if it was posted on its own, the
    // fixture's 1234.56 if it belonged to the change that failed.
    double storedRCV;
};

const HeldAddonCase heldAddonCases[] = {
    // The totals were posted before the recalculation began: they stay.
    {"TotalsWrittenBefore", false, 1670.00},
    {"TotalsPartOfTheChange", true, 1234.56},
};

class EstimateRowChangeTest : public EstimateFixture, public testcases::WithCase<HeldAddonCase>
{
};

// Makes the add-on step fail on a row in use, then checks that the results of the earlier steps
// did not reach the disk.
CASE_TEST(EstimateRowChangeTest, AStepThatFailsLeavesTheRowAsItWas)
{
    buildAndOpen(fixtureDescription("estimate-claim.json"), 1);
    // A second cursor stands in for the other user. It stays in edit on add-on 3 until the test
    // ends, so the row is held during the whole recalculation.
    const auto otherUser = openTable(claimFolder(), "Addons.db");
    ASSERT_TRUE(otherUser->findKey({3}));
    otherUser->edit();
    {
        // The optional lets one body serve both cases: it is either filled before the totaller
        // runs or stays empty. The enclosing block matters, as the change must be over before the
        // stored values are checked.
        std::optional<core::EstimateRowChange> change;
        if (GetParam().totalsInTheChange)
            change.emplace(*core::EstimateTable);
        core::CurrentEstimateTotals = core::TKRVEstimate::CreateCurrent(*core::EstimateTable);
        // The exception is caught here, inside the block, so an outer change is destroyed in the
        // normal course and not during unwinding. It must still leave the row unwritten.
        EXPECT_THROW(core::RecalculateEstimate(), platform::DatabaseError);
    }

    ASSERT_FALSE(m_boxes.messages().empty());
    // The table name in the text confirms that the run failed on the held add-on and not at some
    // earlier point.
    EXPECT_EQ(m_boxes.messages().front().text, "Table In Use On The Network, Try Again later: Addons.db");
    EXPECT_NEAR(storedEstimate(1, "RCV"), GetParam().storedRCV, CentTolerance);
    // O_NON and P_NON would both be 0 had the first step been written, so 3.00 shows that its
    // results were dropped in either case.
    EXPECT_NEAR(storedEstimate(1, "O_NON"), 3.00, CentTolerance);
    EXPECT_NEAR(storedEstimate(1, "P_NON"), 3.00, CentTolerance);
    // The claim's totals must also keep their old value when an earlier step of the chain fails.
    EXPECT_NEAR(stored(root(), "claims.db", {1}, "Building_RCV"), 11.11, CentTolerance);
    // Nothing of the failed change holds the row any longer.
    const auto nextEditor = openTable(claimFolder(), "estimate.db");
    // Opening the row for edit through a fresh cursor would fail if the abandoned change still
    // held it.
    ASSERT_TRUE(nextEditor->findKey({1}));
    EXPECT_NO_THROW(nextEditor->edit());
}

INSTANTIATE_CASES(Recalculation, EstimateRowChangeTest, heldAddonCases,
    [](const testing::TestParamInfo<HeldAddonCase> &row) { return std::string(row.param.name); });

// The counterpart of the failing case: inside one change the totals and charges stay invisible to
// other cursors, and when the block ends they are all stored.
TEST_F(EstimateRecalcTest, TotalsAndChargesOfOneChangeReachTheDiskTogether)
{
    buildAndOpen(fixtureDescription("estimate-claim.json"), 1);
    const auto otherCursor = openTable(claimFolder(), "estimate.db");
    {
        // Must be opened before the totaller runs, so that its RCV is kept with the charges
        // instead of being posted first.
        core::EstimateRowChange change(*core::EstimateTable);
        core::CurrentEstimateTotals = core::TKRVEstimate::CreateCurrent(*core::EstimateTable);
        // Kept, not written: another cursor still reads the row as it was.
        otherCursor->refresh();
        // Returns to the row after the refresh, so that the next check reads what is on disk
        // rather than an earlier copy.
        ASSERT_TRUE(otherCursor->findKey({1}));
        EXPECT_NEAR(otherCursor->fieldByName("RCV").asFloat(), 1234.56, CentTolerance);
        core::RecalculateEstimate();
    }

    // The add-on step read the totaller's RCV of 1670 and the first step's 102 + 102 from the
    // kept row: Supervision is 2.5 % of 1874.
    EXPECT_NEAR(storedEstimate(1, "RCV"), 1670.00, CentTolerance);
    EXPECT_NEAR(storedEstimate(1, "O_RCV"), 102.00, CentTolerance);
    EXPECT_NEAR(storedEstimate(1, "ADD_RCV"), 346.85, CentTolerance);
    EXPECT_NEAR(storedEstimate(1, "RemovalProtection"), 325.50, CentTolerance);
    EXPECT_NEAR(stored(root(), "claims.db", {1}, "Building_RCV"), 2220.85, CentTolerance);
    // The change must switch cached updates off again, since EstimateTable is shared and later
    // posts would otherwise be kept back too.
    EXPECT_FALSE(core::EstimateTable->cachedUpdates());
    EXPECT_TRUE(m_boxes.messages().empty());
}

// Runs the APT, add-on and sales tax steps by themselves on a sub-estimate row, with mold totals
// in place of the estimate's.
TEST_F(EstimateRecalcTest, TheMoldRowTakesItsOwnAddonsAndNoEnteredAmounts)
{
    nlohmann::json description = fixtureDescription("estimate-claim.json");
    // These entered amounts sit on the estimate so that the zeros expected for APT and sales tax
    // mean something: a step that picked them up would store 75.50 or 55.
    patchRow(claimFolderTable(description, "estimate.db"), "UniqueTransaction", 1,
        {{"APT_OR", true}, {"APT_ORAmount", 75.50}, {"UserRCV_ST", 55}, {"UserACV_ST", 50}});
    buildAndOpen(description, 1);
    // Held in a local and passed to the APT step directly; the mold run does not put its totals in
    // CurrentEstimateTotals.
    const auto moldTotals = core::TKRVEstimate::CreateWithMode(*core::EstimateTable, core::TotalsMode::Mold);
    const auto moldRow = openTable(claimFolder(), "subest.db");
    ASSERT_TRUE(moldRow->findKey({1, 1}));

    // AptOverride::Skip makes the step ignore the entered 75.50. The three calls follow the order
    // of the charges, with the add-ons before the sales tax, which can include taxable add-ons.
    core::RecalculateAPT(*moldRow, *moldTotals, core::AptOverride::Skip, core::RecalcChain::SubEstimate);
    core::RecalculateAddons(*moldRow, core::TotalsMode::Mold, core::RecalcChain::SubEstimate);
    core::RecalculateSalesTax(*moldRow, core::TotalsMode::Mold, core::RecalcChain::SubEstimate);

    // Supervision is 2.5 % of the mold RCV of 160; of the fixed add-ons only Debris haul is in mold.
    const std::pair<const char *, double> expected[] = {
        {"APT_RCV", 0},
        {"APT_ACV", 0},
        {"ADD_RCV", 104.00},
        {"ADD_REC", 0},
        {"ADD_NON", 10.00},
        {"ADD_ACV", 94.00},
        {"ADDT_RCV", 4.00},
        {"ADDT_ACV", 4.00},
        {"ADDN_RCV", 100.00},
        {"ADDN_ACV", 90.00},
        {"ST_RCV", 0},
        {"ST_ACV", 0},
    };
    // Reads through a new cursor, so the values are those the steps posted and not what moldRow
    // has in memory. ADD_RCV is 2.5 % of 160 = 4, plus Debris haul 100; the haul's depreciation of
    // 10 gives ADD_ACV 94. Permit is not in mold, so its recoverable 20 is absent.
    const auto reader = openTable(claimFolder(), "subest.db");
    ASSERT_TRUE(reader->findKey({1, 1}));
    for (const auto &[field, value] : expected)
        EXPECT_NEAR(reader->fieldByName(field).asFloat(), value, CentTolerance) << field;
    // Only the estimate's own run writes a variable add-on back.
    EXPECT_NEAR(stored(claimFolder(), "Addons.db", {3}, "RCV"), 1.00, CentTolerance);
    // The estimate's own run stores a depreciation of 0 for this add-on, so 7.00 shows that the
    // row was not touched.
    EXPECT_NEAR(stored(claimFolder(), "Addons.db", {3}, "Depreciation"), 7.00, CentTolerance);
}

// ---- SumExcludedTradeTotals ---------------------------------------------------------------------

struct TradeCase
{
    // Serves as the test name suffix, under the same naming rule as in ChainCase.
    const char *name;
    int estimate;
    // Whole sums everything in the trade; ExcludedOnly sums what is kept out of the
    // overhead-and-profit base, whether through an excluded cell or an item marked by itself.
    core::TradePart part;
    // A trade number, or core::AllTrades for no restriction. Zero is an ordinary trade number and
    // must not be read as "all".
    int trade;
    // Written in the order RCV, recoverable, non-recoverable, ACV, where ACV is the first less the
    // other two: 1670 - 83 - 70 = 1517. Whole less excluded gives the base of the chain cases:
    // 1670 - 650 = 1020 and 1517 - 595 = 922.
    core::TradeTotals expected;
};

// Estimate 2: Door opener 999 (trade 25), Slab patch 40 (trade 0) and Gutter 60 (trade 5), the
// last two excluded by themselves; its excluded cell (1,0) holds nothing.
const TradeCase tradeCases[] = {
    {"WholeEstimate", 1, core::TradePart::Whole, core::AllTrades, {1670, 83, 70, 1517}},
    {"WholeTrade", 1, core::TradePart::Whole, 1, {270, 8, 15, 247}},
    {"ExcludedOfAllTrades", 1, core::TradePart::ExcludedOnly, core::AllTrades, {650, 0, 55, 595}},
    // Tile is in the excluded cell: counted once, as part of the cell.
    {"ExcludedCellOnly", 1, core::TradePart::ExcludedOnly, 3, {300, 0, 30, 270}},
    {"ExcludedLineItemOnly", 1, core::TradePart::ExcludedOnly, 2, {350, 0, 25, 325}},
    {"NothingExcluded", 1, core::TradePart::ExcludedOnly, 4, {0, 0, 0, 0}},
    // Trade 0 is a trade of its own: the Gutter of trade 5 is not part of it.
    {"ExcludedOfTradeZero", 2, core::TradePart::ExcludedOnly, 0, {40, 0, 0, 40}},
    {"ExcludedOfAllTradesBesideTradeZero", 2, core::TradePart::ExcludedOnly, core::AllTrades, {100, 0, 0, 100}},
    {"WholeTradeOutsideTheGrid", 2, core::TradePart::Whole, 25, {0, 0, 0, 0}},
};

class SumExcludedTradeTotalsTest : public EstimateFixture, public testcases::WithCase<TradeCase>
{
};

// Checks the sum and also that the caller's cursor comes back to the record it was on.
CASE_TEST(SumExcludedTradeTotalsTest, SumsTheAskedPartAndKeepsTheTradesPosition)
{
    buildAndOpen(fixtureDescription("estimate-claim.json"), GetParam().estimate);
    // Built directly from the open estimate row and passed in, so this test needs no
    // CurrentEstimateTotals.
    const core::TKRVEstimate totals(*core::EstimateTable);
    const auto trades = openTable(claimFolder(), "Trades.db");
    // Moves off the first record, so that a cursor left at the start of the table would be noticed
    // by the last check.
    trades->moveBy(1);

    const core::TradeTotals sum = core::SumExcludedTradeTotals(GetParam().part, *trades, GetParam().trade, totals);
    EXPECT_NEAR(sum.RCV, GetParam().expected.RCV, CentTolerance);
    EXPECT_NEAR(sum.Recoverable, GetParam().expected.Recoverable, CentTolerance);
    EXPECT_NEAR(sum.NonRecoverable, GetParam().expected.NonRecoverable, CentTolerance);
    EXPECT_NEAR(sum.ACV, GetParam().expected.ACV, CentTolerance);
    // Record 2 is where moveBy(1) left the cursor; the summing must not move it for the caller.
    EXPECT_EQ(trades->recNo(), 2u);
}

INSTANTIATE_CASES(Claim, SumExcludedTradeTotalsTest, tradeCases,
    [](const testing::TestParamInfo<TradeCase> &row) { return std::string(row.param.name); });

} // namespace
