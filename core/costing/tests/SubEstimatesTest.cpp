#include "CostingFixture.h"

#include <testcases/TestCases.h>

#include "core/SubEstimates.h"

#include <db/TableWalks.h>
#include <text/Errors.h>

#include <functional>

namespace costingtest {
namespace {

// mold-claim.json: estimate 1 (building) with one area and three line items: Mold remediation
// (all of it mold: material 200 with 20 recoverable depreciation, labour 100), Drywall (mold
// share: material 50 with 5 non-recoverable depreciation, labour 25) and Paint (no mold). Overhead
// and profit 10 % each on RCV, sales tax 8.25 % on material and taxable add-ons, APT off. Add-ons:
// Permit (fixed, not in mold), Containment (fixed 100 with 10 non-recoverable depreciation, in
// mold), Supervision (variable 2.5 % of RCV + O + P, taxable) and a removal-protection row. The
// claim's mold figures all start at 11.11.
class SubEstimatesTest : public CostingFixture
{
protected:
    void buildAndOpen(const nlohmann::json &description)
    {
        build(description);
        openClaimAndEstimate(1);
    }

    double storedSubEstimate(int estimateId, int kind, const std::string &field) const
    {
        return stored(claimFolder(), "subest.db", {estimateId, kind}, field);
    }
    double storedClaim(const std::string &field) const { return stored(root(), "claims.db", {1}, field); }

    static nlohmann::json &estimateRow(nlohmann::json &description)
    {
        return tableIn(claimFolderOf(description), "estimate.db")["rows"][0];
    }
    static nlohmann::json &subEstimateRows(nlohmann::json &description)
    {
        return tableIn(claimFolderOf(description), "subest.db")["rows"];
    }
};

struct FieldValue
{
    const char *field;
    double value;
};

void expectStored(const std::vector<FieldValue> &expected, const std::function<double(const std::string &)> &read)
{
    for (const FieldValue &entry : expected)
        EXPECT_NEAR(read(entry.field), entry.value, CentTolerance) << entry.field;
}

// The mold row -----------------------------------------------------------------------------------------

struct MoldCase
{
    const char *name;
    nlohmann::json estimateChanges;
    std::vector<FieldValue> moldRow;
    std::vector<FieldValue> claimRow;
};

// Mold totals: material 200 + 50 = 250, labour 100 + 25 = 125, RCV 375; recoverable 20,
// non-recoverable 5, ACV 350, material ACV 225.
// Overhead and profit: 10 % of 375 = 37.50 each.
// Add-ons: Containment 100 (depreciation 10, non-recoverable, not taxable); Supervision
// 2.5 % x (375 + 37.50 + 37.50) = 11.25, taxable; Permit is not in mold. ADD 111.25 / 10 / 101.25.
// Sales tax: RCV 250 + 11.25 = 261.25 x 8.25 % = 21.553125 -> 21.55; ACV 225 + 11.25 = 236.25 x
// 8.25 % = 19.490625 -> 19.49; recoverable 21.55 - 19.49 = 2.06.
// Claim: RCV 375 + 37.50 + 37.50 + 111.25 + 21.55 = 582.80; ACV 350 + 37.50 + 37.50 + 101.25 +
// 19.49 = 545.74 (plus APT where there is one).
const std::vector<FieldValue> moldBase = {{"RCV", 375.00}, {"Mat_RCV", 250.00}, {"Lab_RCV", 125.00},
    {"Recoverable", 20.00}, {"NonRecoverable", 5.00}, {"ACV", 350.00}, {"Mat_ACV", 225.00}, {"O_RCV", 37.50},
    {"O_ACV", 37.50}, {"P_RCV", 37.50}, {"P_ACV", 37.50}, {"ADD_RCV", 111.25}, {"ADD_NON", 10.00}, {"ADD_ACV", 101.25},
    {"ADDT_RCV", 11.25}, {"ADDN_RCV", 100.00}, {"ADDN_NON", 10.00}};

std::vector<FieldValue> withMold(const std::vector<FieldValue> &extra)
{
    std::vector<FieldValue> all = moldBase;
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
}

// The sales tax at the estimate's rate, as computed above.
std::vector<FieldValue> withMoldAndRateTax(const std::vector<FieldValue> &extra)
{
    std::vector<FieldValue> all = withMold({{"ST_RCV", 21.55}, {"ST_REC", 2.06}, {"ST_ACV", 19.49}});
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
}

const MoldCase moldCases[] = {
    {"BuildingEstimate", nlohmann::json::object(), withMoldAndRateTax({{"APT_RCV", 0}}),
        {{"MBuilding_RCV", 582.80}, {"MBuilding_Claim", 545.74}, {"MAPS_RCV", 11.11}, {"MContents_RCV", 11.11}}},
    // The APT rate is taken on the estimate row's amounts: 2 % x 50 % x (900 + 90 + 90) = 10.80.
    {"APTTakenOnTheEstimateRow", {{"APT_Percent", 2}}, withMoldAndRateTax({{"APT_RCV", 10.80}, {"APT_ACV", 10.80}}),
        {{"MBuilding_RCV", 593.60}, {"MBuilding_Claim", 556.54}}},
    // An APT amount entered for the estimate is not shared with the mold row.
    {"EnteredAPTIsNotShared", {{"APT_Percent", 2}, {"APT_OR", true}, {"APT_ORAmount", 55.00}},
        withMoldAndRateTax({{"APT_RCV", 0}, {"APT_ACV", 0}}), {{"MBuilding_RCV", 582.80}, {"MBuilding_Claim", 545.74}}},
    {"APSEstimate", {{"OrigEstType", 8}}, withMoldAndRateTax({}),
        {{"MAPS_RCV", 582.80}, {"MAPS_Claim", 545.74}, {"MBuilding_RCV", 11.11}, {"MContents_RCV", 11.11}}},
    // Contents take the line items' own sales tax, which the mold shares here do not carry:
    // 582.80 - 21.55 = 561.25 and 545.74 - 19.49 = 526.25.
    {"ContentsEstimate", {{"OrigEstType", 9}}, withMold({{"ST_RCV", 0}, {"ST_ACV", 0}}),
        {{"MContents_RCV", 561.25}, {"MContents_Claim", 526.25}, {"MBuilding_RCV", 11.11}}},
    {"OtherEstimateKindLeavesTheClaim", {{"OrigEstType", 5}}, withMoldAndRateTax({}),
        {{"MBuilding_RCV", 11.11}, {"MBuilding_Claim", 11.11}, {"MAPS_RCV", 11.11}, {"MContents_Claim", 11.11}}},
};

class MoldRowTest : public SubEstimatesTest, public testcases::WithCase<MoldCase>
{
};

CASE_TEST(MoldRowTest, GetsItsOwnChargesAndGivesTheClaimItsMoldTotals)
{
    const MoldCase &row = GetParam();
    nlohmann::json description = fixtureDescription("mold-claim.json");
    estimateRow(description).update(row.estimateChanges);
    buildAndOpen(description);

    core::RecalculateSubEstimate(core::SubEstimateKind::Mold);

    expectStored(row.moldRow, [&](const std::string &field) { return storedSubEstimate(1, 1, field); });
    expectStored(row.claimRow, [&](const std::string &field) { return storedClaim(field); });
    // The mold share never writes back a variable add-on's value, nor touches another estimate.
    EXPECT_NEAR(stored(claimFolder(), "Addons.db", {3}, "RCV"), 1.00, CentTolerance);
    EXPECT_NEAR(storedSubEstimate(2, 1, "RCV"), 999.99, CentTolerance);
    EXPECT_TRUE(m_boxes.messages().empty());
}

INSTANTIATE_CASES(Estimates, MoldRowTest, moldCases, rowName<MoldCase>);

TEST_F(SubEstimatesTest, MoldRowWithTheCallersTotalsLeavesThemToTheCaller)
{
    buildAndOpen(fixtureDescription("mold-claim.json"));
    const std::unique_ptr<core::TKRVEstimate> moldTotals =
        core::TKRVEstimate::CreateWithMode(*core::EstimateTable, core::TotalsMode::Mold);

    core::RecalculateSubEstimate(core::SubEstimateKind::Mold, moldTotals.get());

    EXPECT_NEAR(moldTotals->GetRCV(core::AllCategories), 375.00, CentTolerance);
    EXPECT_NEAR(storedSubEstimate(1, 1, "O_RCV"), 37.50, CentTolerance);
    EXPECT_NEAR(storedClaim("MBuilding_RCV"), 582.80, CentTolerance);
}

TEST_F(SubEstimatesTest, AMissingMoldRowIsMadeByTheTotallerAndFilled)
{
    nlohmann::json description = fixtureDescription("mold-claim.json");
    subEstimateRows(description).erase(0);
    buildAndOpen(description);

    core::RecalculateSubEstimate(core::SubEstimateKind::Mold);

    const std::unique_ptr<db::Dataset> subEstimates = openTable(claimFolder(), "subest.db");
    ASSERT_TRUE(subEstimates->findKey({1, 1}));
    EXPECT_EQ(subEstimates->fieldByName("Description").asString(), "Mold Estimate");
    EXPECT_NEAR(subEstimates->fieldByName("ST_RCV").asFloat(), 21.55, CentTolerance);
    EXPECT_NEAR(storedClaim("MBuilding_Claim"), 545.74, CentTolerance);
}

TEST_F(SubEstimatesTest, WithoutSubEstimateTableNothingChanges)
{
    nlohmann::json description = fixtureDescription("mold-claim.json");
    removeTable(claimFolderOf(description), "subest.db");
    buildAndOpen(description);

    core::RecalculateSubEstimate(core::SubEstimateKind::Mold);
    core::RecalculateSubEstimate(core::SubEstimateKind::Summary);

    EXPECT_TRUE(files::findByMask(claimFolder(), "subest.*").empty());
    EXPECT_NEAR(storedClaim("MBuilding_RCV"), 11.11, CentTolerance);
    EXPECT_NEAR(storedClaim("MBuilding_Claim"), 11.11, CentTolerance);
}

// A failed step of the mold chain --------------------------------------------------------------------

struct FailedStepCase
{
    const char *name;
    const char *missingTables; // mask of the files taken away after the totals were built
    const char *boxStart;
};

// Every step of a sub-estimate's chain reports as "General Database Exception", whichever charge it
// was computing (the estimate's own chain names overhead and profit, and add-ons, apart).
const FailedStepCase failedStepCases[] = {
    {"OverheadAndProfit", "Trades.*", "General Database Exception\nOpen Table Name : Trades.db\r\n"},
    {"Addons", "Addons.*", "General Database Exception\nOpen Table Name : Addons.db\r\n"},
};

class MoldFailedStepTest : public SubEstimatesTest, public testcases::WithCase<FailedStepCase>
{
};

CASE_TEST(MoldFailedStepTest, ReportsAsAGeneralDatabaseException)
{
    buildAndOpen(fixtureDescription("mold-claim.json"));
    const std::unique_ptr<core::TKRVEstimate> moldTotals =
        core::TKRVEstimate::CreateWithMode(*core::EstimateTable, core::TotalsMode::Mold);
    for (const fs::path &file : files::findByMask(claimFolder(), GetParam().missingTables))
        fs::remove(file);

    EXPECT_THROW(core::RecalculateSubEstimate(core::SubEstimateKind::Mold, moldTotals.get()), platform::DatabaseError);

    ASSERT_FALSE(m_boxes.messages().empty());
    EXPECT_TRUE(m_boxes.messages().front().text.starts_with(GetParam().boxStart)) << m_boxes.messages().front().text;
}

INSTANTIATE_CASES(Steps, MoldFailedStepTest, failedStepCases, rowName<FailedStepCase>);

// The summary row ------------------------------------------------------------------------------------

const std::vector<std::string> sharedFields = {"RCV", "Recoverable", "NonRecoverable", "ACV", "Mat_RCV", "Mat_REC",
    "Mat_NON", "Mat_ACV", "Lab_RCV", "Lab_REC", "Lab_NON", "Lab_ACV", "Equip_RCV", "Equip_REC", "Equip_NON",
    "Equip_ACV", "MCA_RCV", "MCA_REC", "MCA_NON", "MCA_ACV", "O_RCV", "O_REC", "O_NON", "O_ACV", "P_RCV", "P_REC",
    "P_NON", "P_ACV", "ADD_RCV", "ADD_REC", "ADD_NON", "ADD_ACV", "ADDT_RCV", "ADDT_REC", "ADDT_NON", "ADDT_ACV",
    "ADDN_RCV", "ADDN_REC", "ADDN_NON", "ADDN_ACV", "ST_RCV", "ST_REC", "ST_NON", "ST_ACV", "APT_RCV", "APT_REC",
    "APT_NON", "APT_ACV", "STAmount", "STRDep", "STNRDep", "STACV"};

struct SummaryCase
{
    const char *name;
    nlohmann::json extraSubEstimates;
    std::vector<FieldValue> summaryRow;
};

// Estimate row less the stored mold row: RCV 900 - 375 = 525, ACV 865 - 350 = 515, Mat_NON
// 15 - 5 = 10, O_RCV 90 - 37.50 = 52.50, ADD_RCV 311.25 - 111.25 = 200, ST_RCV 60 - 21.55 =
// 38.45, APT_RCV 10.80 - 10.80 = 0, MCA_RCV 7 - 0 = 7, STAmount 4 - 0 = 4.
const std::vector<FieldValue> lessMold = {{"RCV", 525.00}, {"ACV", 515.00}, {"Mat_NON", 10.00}, {"O_RCV", 52.50},
    {"ADD_RCV", 200.00}, {"ST_RCV", 38.45}, {"APT_RCV", 0}, {"MCA_RCV", 7.00}, {"STAmount", 4.00}};

const SummaryCase summaryCases[] = {
    {"IsCreatedWhenMissing", nlohmann::json::array(), lessMold},
    // An earlier summary row is replaced, never subtracted from itself.
    {"ReplacesTheEarlierSummary",
        {{{"EstimateID", 1}, {"SubEstimateType", 2}, {"RCV", 5000.00}, {"O_RCV", 1.00}, {"STAmount", 3.00}}}, lessMold},
    // A further sub-estimate (RCV 100, O_RCV 10, ST_RCV 1.45) is taken out too: 525 - 100 = 425,
    // 52.50 - 10 = 42.50, 38.45 - 1.45 = 37.00.
    {"TakesOutEveryOtherSubEstimate",
        {{{"EstimateID", 1}, {"SubEstimateType", 3}, {"RCV", 100.00}, {"O_RCV", 10.00}, {"ST_RCV", 1.45}}},
        {{"RCV", 425.00}, {"ACV", 515.00}, {"O_RCV", 42.50}, {"ST_RCV", 37.00}, {"ADD_RCV", 200.00}}},
};

class SummaryRowTest : public SubEstimatesTest, public testcases::WithCase<SummaryCase>
{
};

CASE_TEST(SummaryRowTest, HoldsTheEstimateLessItsOtherSubEstimates)
{
    const SummaryCase &row = GetParam();
    nlohmann::json description = fixtureDescription("mold-claim.json");
    for (const nlohmann::json &extra : row.extraSubEstimates)
        subEstimateRows(description).push_back(extra);
    buildAndOpen(description);

    core::RecalculateSubEstimate(core::SubEstimateKind::Summary);

    expectStored(row.summaryRow, [&](const std::string &field) { return storedSubEstimate(1, 2, field); });
    // Every one of the 52 amounts: the summary and the other sub-estimates of the estimate make up
    // the estimate row.
    const std::unique_ptr<db::Dataset> subEstimates = openTable(claimFolder(), "subest.db");
    const std::vector<double> parts = db::sumWhere(*subEstimates, sharedFields, "(EstimateID = 1)");
    for (std::size_t i = 0; i < sharedFields.size(); ++i) {
        EXPECT_NEAR(parts[i], stored(claimFolder(), "estimate.db", {1}, sharedFields[i]), CentTolerance)
            << sharedFields[i];
    }
    EXPECT_NEAR(storedSubEstimate(2, 1, "RCV"), 999.99, CentTolerance);
}

INSTANTIATE_CASES(SubEstimates, SummaryRowTest, summaryCases, rowName<SummaryCase>);

TEST_F(SubEstimatesTest, MoldThenSummarySplitTheEstimate)
{
    buildAndOpen(fixtureDescription("mold-claim.json"));

    core::RecalculateSubEstimate(core::SubEstimateKind::Mold);
    core::RecalculateSubEstimate(core::SubEstimateKind::Summary);

    // The stored estimate row less the recomputed mold row: ST_ACV 58.50 - 19.49 = 39.01, ADDN_RCV
    // 0 - 100 = -100 (the estimate row was stored without its add-on groups).
    EXPECT_NEAR(storedSubEstimate(1, 2, "RCV"), 525.00, CentTolerance);
    EXPECT_NEAR(storedSubEstimate(1, 2, "ST_ACV"), 39.01, CentTolerance);
    EXPECT_NEAR(storedSubEstimate(1, 2, "ADDN_RCV"), -100.00, CentTolerance);
}

} // namespace
} // namespace costingtest
