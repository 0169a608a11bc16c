#include "ValuationFixture.h"

#include <testcases/TestCases.h>

#include <core/ClaimTables.h>

namespace valuationtest {
namespace {

using Engine = valuation::TVCostForm1;
using LinesTest = ValuationFixture;

// Valuations 1 and 9 have eight components summing to 100,000.00 (Roofing by its override of
// 10,000.00 over a cost of 9,000.00, Plumbing 0). Valuation 9 also subtracts the basement, lies
// outside the metro area (10 %) and has half of its first floor on slab (10 % deduction).
struct ExtraCase
{
    bool basement;
    bool slab;
    bool metro;
    std::array<int, 3> extras;
};

const ExtraCase extraCases[] = {
    {false, false, false, {3, 3, 3}},
    {true, false, false, {0, 3, 3}},
    {false, true, false, {1, 3, 3}},
    {true, true, false, {0, 1, 3}},
    {false, false, true, {2, 3, 3}},
    {true, false, true, {0, 2, 3}},
    {false, true, true, {1, 2, 3}},
    {true, true, true, {0, 1, 2}},
};

class ExtraFromPosTest : public ValuationFixture, public testcases::WithCase<ExtraCase>
{
};

CASE_TEST(ExtraFromPosTest, ExtraLinesFollowTheRowsInTheirOrder)
{
    setValuationFlag(9, "Subtract Basement Cost", GetParam().basement);
    setValuationFlag(9, "Building Outside Metro", GetParam().metro);
    setValuationField(9, "Building Slab Size", GetParam().slab ? 50 : 0);
    auto engine = engineFor(9);
    EXPECT_EQ(engine->GetComponentCount(), 8);
    const std::array<int, 3> extras{engine->ExtraFromPos(9), engine->ExtraFromPos(10), engine->ExtraFromPos(11)};
    EXPECT_EQ(extras, GetParam().extras);
    EXPECT_EQ(engine->ExtraFromPos(8), Engine::NoExtra);
    EXPECT_EQ(engine->ExtraFromPos(12), Engine::NoExtra);
    const int applying = (GetParam().basement ? 1 : 0) + (GetParam().slab ? 1 : 0) + (GetParam().metro ? 1 : 0);
    EXPECT_EQ(engine->GetTotalComponentCount(), 8 + applying);
}

INSTANTIATE_CASES(Flags, ExtraFromPosTest, extraCases);

TEST_F(LinesTest, DeductionLinesOfTheComponentSubtotal)
{
    auto engine = engineFor(9);
    EXPECT_DOUBLE_EQ(engine->GetComponentSubtotal(), 100000.0);
    EXPECT_EQ(engine->GetComponentNameByPos(9), "Foundation");
    EXPECT_EQ(engine->GetComponentNameByPos(10), "Slab");
    EXPECT_EQ(engine->GetComponentNameByPos(11), "Adjustment");
    EXPECT_DOUBLE_EQ(engine->GetComponentCostByPos(9), -3700.0);
    // 375 of 750 sq. ft. on slab at 10 %: 5 % of the subtotal.
    EXPECT_DOUBLE_EQ(engine->GetComponentCostByPos(10), -5000.0);
    EXPECT_DOUBLE_EQ(engine->GetComponentCostByPos(11), -10000.0);
    EXPECT_DOUBLE_EQ(engine->GetTotalComponentValue(), 81300.0);
    EXPECT_EQ(
        engine->GetComponentText(9), "Deduct 3.7% of total component value for foundation related construction items.");
    EXPECT_EQ(engine->GetComponentText(10), "Deduct 10.0% for area of building on slab.");
    EXPECT_EQ(engine->GetComponentText(11), "Deduct 10.0% for building outside metropolitan area.");
    // Negative amounts close with a parenthesis and get no blank.
    EXPECT_EQ(engine->GetComponentCostTextByPos(9), "($3,700.00)");
    EXPECT_EQ(engine->GetTotalComponentValueText(), "$81,300.00");
}

TEST_F(LinesTest, TheSlabSentenceNamesTheStrategysPercent)
{
    // The sentence gives the percent in four places with one decimal.
    setStrategyField(3, "AreaOnSlabDecPct", 12.5);
    EXPECT_EQ(engineFor(9)->GetComponentText(10), "Deduct 12.5% for area of building on slab.");
    setStrategyField(3, "AreaOnSlabDecPct", 5);
    auto engine = engineFor(9);
    EXPECT_EQ(engine->GetComponentText(10), "Deduct  5.0% for area of building on slab.");
    // Half the first floor at 5 %: 2.5 % of 100,000.00.
    EXPECT_DOUBLE_EQ(engine->GetComponentCostByPos(10), -2500.0);
}

TEST_F(LinesTest, ComponentRowsOverridesAndTexts)
{
    auto engine = engineFor(1);
    EXPECT_EQ(engine->GetComponentNameByPos(3), "Roofing");
    EXPECT_DOUBLE_EQ(engine->GetComponentCostByPos(3), 10000.0);
    EXPECT_TRUE(engine->GetComponentCostIsOverrideByPos(3));
    EXPECT_DOUBLE_EQ(engine->GetComponentCostByIndex(3), 10000.0);
    EXPECT_FALSE(engine->GetComponentCostIsOverrideByIndex(4));
    EXPECT_EQ(engine->GetComponentCostTextByPos(1), "$20,000.00 ");
    EXPECT_EQ(engine->GetComponentText(2), "Framing of average quality.  ");
    EXPECT_DOUBLE_EQ(engine->GetComponentAdjFactorByPos(7), 5.0);
    // Past the rows and the extras there is nothing.
    EXPECT_EQ(engine->GetComponentNameByPos(9), "");
    EXPECT_EQ(engine->GetComponentText(9), "");
    EXPECT_EQ(engine->GetComponentCostByPos(9), 0.0);
}

TEST_F(LinesTest, AddonsBuiltinsAndTotals)
{
    auto engine = engineFor(1);
    EXPECT_EQ(engine->GetAddonCount(), 2);
    EXPECT_EQ(engine->GetBuiltinCount(), 1);
    // No catalogue row: quantity and unit cost.
    EXPECT_EQ(engine->GetAddonExpandedText(0), "Deck (2 @ $150.00)");
    EXPECT_EQ(engine->GetAddonExpandedText(1), "Fireplace (1 @ $2,500.00)");
    EXPECT_EQ(engine->GetBuiltinExpandedText(0), "Central Air (1 of 1500SF @ $3.00/SF)");
    EXPECT_TRUE(engine->GetBuiltinCostIsOverride(0));
    EXPECT_DOUBLE_EQ(engine->GetTotalAddonValue(), 2800.0);
    EXPECT_DOUBLE_EQ(engine->GetTotalBuiltinValue(), 4500.0);
    EXPECT_DOUBLE_EQ(engine->GetTotalValuation(), 107300.0);
    EXPECT_NEAR(engine->GetTotalSFValuation(), 107300.0 / 1500, 1e-9);
    EXPECT_DOUBLE_EQ(engine->GetDepreciation(), 21460.0);
    EXPECT_DOUBLE_EQ(engine->GetDepreciatedValuation(), 85840.0);
    EXPECT_NEAR(engine->GetDepreciatedSFValuation(), 0.8 * 107300.0 / 1500, 1e-9);
    EXPECT_EQ(engine->GetTotalValuationText(), "$107,300.00");
    EXPECT_EQ(engine->GetTotalSFValuationText(), "$71.53");
    EXPECT_EQ(engine->GetDepreciationText(), "$21,460.00");
    EXPECT_EQ(engine->GetAddonText(5), "Error");
    EXPECT_EQ(engine->GetTradeCount(), 0);
}

struct SuffixCase
{
    int item;
    const char *expanded;
};

// Valuation 10's add-ons, one per cost method of their catalogue rows.
const SuffixCase suffixCases[] = {
    // Factor: 600 / 200.7 sq. ft. = 2.9895 a sq. ft.; the area truncated.
    {0, "Dormer (3 of 1.50 x pitch 200SF @ $2.99/SF)"},
    // Unit Area with Dim1 0: no area, no cost per sq. ft.
    {1, "Porch (1 of 0SF @ $0.00/SF)"},
    {2, "Bath"},
    {3, "Lift"},
    {4, "Sauna <Custom>"},
    // "each": method names are matched without regard to case.
    {5, "Window (4 @ $25.00)"},
};

class AddonSuffixTest : public ValuationFixture, public testcases::WithCase<SuffixCase>
{
};

CASE_TEST(AddonSuffixTest, TheCostMethodNamesTheSuffix)
{
    auto engine = engineFor(10);
    EXPECT_EQ(engine->GetAddonExpandedText(GetParam().item), GetParam().expanded);
}

INSTANTIATE_CASES(Methods, AddonSuffixTest, suffixCases);

void setDataYear(int key, const char *year)
{
    ASSERT_TRUE(core::ValueTable->findKey({key}));
    core::ValueTable->edit();
    core::ValueTable->fieldByName("DataYear").setAsString(year);
    core::ValueTable->post();
}

TEST_F(LinesTest, WithoutCostDataCatalogueItemsShowQuantityAndUnitCost)
{
    setDataYear(1, "2031Z2E");
    auto engine = engineFor(1);
    ASSERT_FALSE(engine->FHasCostData);
    EXPECT_EQ(engine->GetAddonExpandedText(1), "Fireplace (1 @ $2,500.00)");
    EXPECT_EQ(engine->GetBuiltinExpandedText(0), "Central Air (1 @ $4,500.00)");
}

TEST_F(LinesTest, WithoutCostDataTheAdjustmentLineFails)
{
    setDataYear(9, "2031Z2E");
    auto engine = engineFor(9);
    // The slab never applies without cost data; the adjustment still counts.
    EXPECT_EQ(engine->GetTotalComponentCount(), 10);
    EXPECT_EQ(engine->GetComponentNameByPos(10), "Adjustment");
    EXPECT_EQ(engine->GetComponentText(10), "Error");
    EXPECT_ANY_THROW(engine->GetComponentCostByPos(10));
}

} // namespace
} // namespace valuationtest
