// "Show Non-recoverable Depreciation" from the replacement-cost coverage test, and the question the
// appendices ask of an estimate row: does it have priced additional items.
#include "EstimateFixture.h"

#include <testcases/TestCases.h>

#include <core/ClaimTables.h>

#include <gtest/gtest.h>

namespace estimatetest {

namespace {

struct CoverageCase
{
    const char *name;
    bool applyCoverage;
    bool rccApplies;
    bool forceRcc;
    int coverage;
    double replacementValue; // VRCV
    double coinsurance; // percent
    bool shown;
};

// Coverage 1 of the fixture has an actual limit of 300,000; the threshold is VRCV x coinsurance.
const CoverageCase coverageCases[] = {
    {"LimitAboveThreshold", true, true, false, 1, 200000, 80, true}, // 160,000
    {"LimitEqualsThreshold", true, true, false, 1, 375000, 80, true}, // 300,000
    {"LimitBelowThreshold", true, true, false, 1, 400000, 80, false}, // 320,000
    {"ForcedBelowThreshold", true, true, true, 1, 400000, 80, true},
    {"ReplacementCostNotApplying", true, false, false, 1, 200000, 80, false},
    {"ZeroThreshold", true, true, false, 1, 0, 80, false},
    {"CoverageNotApplied", false, true, true, 1, 200000, 80, false},
    {"NoSuchCoverage", true, true, true, 9, 200000, 80, false},
};

class CoverageOptionTest : public EstimateFixture, public testcases::WithCase<CoverageCase>
{
};

CASE_TEST(CoverageOptionTest, ShowsNonRecoverableDepreciationOnlyWhenTheCoverageHolds)
{
    const CoverageCase &row = GetParam();
    db::Dataset &estimates = *core::EstimateTable;
    ASSERT_TRUE(estimates.findKey({Dwelling}));
    estimates.edit();
    estimates.fieldByName("ApplyCoverage").setAsBoolean(row.applyCoverage);
    estimates.fieldByName("RccApplies").setAsBoolean(row.rccApplies);
    estimates.fieldByName("ForceRCC").setAsBoolean(row.forceRcc);
    estimates.fieldByName("coverage").setAsInteger(row.coverage);
    estimates.fieldByName("VRCV").setAsFloat(row.replacementValue);
    estimates.fieldByName("coinsurance").setAsFloat(row.coinsurance);
    estimates.post();

    auto form = prepare(BuildingKind, Dwelling);
    EXPECT_EQ(form->CBrec->isChecked(), row.shown);
    EXPECT_EQ(form->CBrec->isEnabled(), row.shown);
}

INSTANTIATE_CASES(Coverages, CoverageOptionTest, coverageCases,
    [](const testing::TestParamInfo<CoverageCase> &row) { return std::string(row.param.name); });

TEST_F(CoverageOptionTest, AnApsEstimateOfAFloodClaimKeepsTheOptionOffUntilTheFormatChanges)
{
    openClaim(FloodClaim);
    db::Dataset &estimates = *core::EstimateTable;
    ASSERT_TRUE(estimates.findKey({FloodDwelling}));
    estimates.edit();
    estimates.fieldByName("OrigEstType").setAsInteger(8);
    estimates.fieldByName("ForceRCC").setAsBoolean(true);
    estimates.post();
    auto form = prepare(ApsKind, FloodDwelling);
    form->CheckReplacementCostCoverage();
    EXPECT_FALSE(form->CBrec->isChecked());
    EXPECT_FALSE(form->CBrec->isEnabled());
}

TEST_F(CoverageOptionTest, AdditionalItemsAreThoseWithAPrice)
{
    db::Dataset &estimates = *core::EstimateTable;
    // The garage has no add-on at all.
    ASSERT_TRUE(estimates.findKey({Garage}));
    EXPECT_FALSE(estimate::TForm_EstimatePrint::HasAdditionalItems(estimates));

    // The dwelling's debris removal is priced at 450; its stored total decides first.
    ASSERT_TRUE(estimates.findKey({Dwelling}));
    estimates.edit();
    estimates.fieldByName("ADD_RCV").setAsFloat(450);
    estimates.post();
    EXPECT_TRUE(estimate::TForm_EstimatePrint::HasAdditionalItems(estimates));

    // Without a stored total the first additional item's price counts.
    estimates.edit();
    estimates.fieldByName("ADD_RCV").setAsFloat(0);
    estimates.post();
    EXPECT_TRUE(estimate::TForm_EstimatePrint::HasAdditionalItems(estimates));

    // An estimate whose only additional item is unpriced.
    db::Dataset addons;
    addons.setDatabaseName(claimFolder());
    addons.setTableName("addons.db");
    addons.open();
    ASSERT_TRUE(addons.findKey({1}));
    addons.edit();
    addons.fieldByName("RCV").setAsFloat(0);
    addons.post();
    EXPECT_FALSE(estimate::TForm_EstimatePrint::HasAdditionalItems(estimates));
}

} // namespace

} // namespace estimatetest
