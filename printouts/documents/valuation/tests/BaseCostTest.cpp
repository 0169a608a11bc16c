#include "ValuationFixture.h"

#include <testcases/TestCases.h>

#include <core/ClaimTables.h>

#include <cmath>

namespace valuationtest {
namespace {

using Engine = valuation::TVCostForm1;
using BaseCostTest = ValuationFixture;

// Valuation 1: 1500 sq. ft. of quality 3, two floors of 750, story height 9.5 against a base
// wall height of 8, Columbus, OH (zip-table factor 0.9). Base cost at 1500 and quality 3: 110 at
// 1000, 100 at 2000, so 105; wall 105 x 1.5 / 8 = 19.6875; 0.9 x 124.6875 = 112.21875.
TEST_F(BaseCostTest, BaseCostPerSquareFootOfTheValuation)
{
    auto engine = engineFor(1);
    EXPECT_DOUBLE_EQ(engine->BaseCostUsingUpperFloorFactors(3), 105.0);
    EXPECT_DOUBLE_EQ(engine->WallCost(105.0, 3), 19.6875);
    EXPECT_DOUBLE_EQ(engine->GetBaseSqFtCost(3), 112.22);
    EXPECT_DOUBLE_EQ(engine->GetBaseCost(3), 112.22 * 1500);
    EXPECT_EQ(engine->labelText("BaseSqFtCostLabel"), "$112.22");
}

TEST_F(BaseCostTest, FloorWeightsCompoundAboveTheSecondFloor)
{
    // Valuation 2: four floors of 375 of 1500, second and third factors 1, upper 1.1: each floor
    // weighs 26.25 by 1, 1, 1.1 and 1.21.
    auto engine = engineFor(2);
    EXPECT_NEAR(engine->BaseCostUsingUpperFloorFactors(3), 26.25 * (1 + 1 + 1.1 + 1.21), 1e-9);
}

TEST_F(BaseCostTest, SecondAndThirdFloorFactors)
{
    // Valuation 3's strategy row: second floor +5 %, third +10 %, which every floor above takes too.
    auto engine = engineFor(3);
    EXPECT_NEAR(engine->BaseCostUsingUpperFloorFactors(3), 26.25 * (1 + 1.05 + 1.1 + 1.1), 1e-9);
}

TEST_F(BaseCostTest, NoWallCostWhenTheStoryHeightIsTheBase)
{
    // Valuation 2 has a story height of 8: the newer method.
    EXPECT_EQ(engineFor(2)->WallCost(105.0, 3), 0.0);
    // The older wall-height table of the 1998 data.
    setValuationField(8, "Building Story Height", 8);
    EXPECT_EQ(engineFor(8)->WallCost(105.0, 3), 0.0);
}

TEST_F(BaseCostTest, OlderWallHeightTableByFloor)
{
    // Area 1500 between 1000 (2 per foot) and 2000 (4): 3; 1.5 ft above the base: 4.5 for the
    // first floor, x 1.5 for the second; each floor is half the building.
    auto engine = engineFor(8);
    EXPECT_DOUBLE_EQ(engine->FloorNWallCost(1, 1.5), 4.5);
    EXPECT_DOUBLE_EQ(engine->FloorNWallCost(2, 1.5), 6.75);
    EXPECT_DOUBLE_EQ(engine->WallCost(105.0, 3), 4.5 / 2 + 6.75 / 2);
}

TEST_F(BaseCostTest, NewerWallHeightTableByFloor)
{
    // STWALHT2.DB at quality 3: 2 per foot at 500 sq. ft., 4 at 1000; each floor of 750: 3, by
    // 1.5 ft above the base, 4.5; both floors are half the building.
    setStrategyField(3, "UseWallHgtTable", 1);
    auto engine = engineFor(1);
    EXPECT_DOUBLE_EQ(engine->FloorNWallCost2(1, 3), 4.5);
    EXPECT_DOUBLE_EQ(engine->FloorNWallCost2(2, 3), 4.5);
    EXPECT_EQ(engine->labelText("Floor2TableCostLabel"), "3.00");
    EXPECT_DOUBLE_EQ(engine->WallCost(105.0, 3), 4.5);
    // The base wall height: a story height of 8 adds nothing.
    setValuationField(1, "Building Story Height", 8);
    EXPECT_EQ(engine->WallCost(105.0, 3), 0.0);
}

void setLocation(int key, const char *state, const char *city)
{
    ASSERT_TRUE(core::ValueTable->findKey({key}));
    core::ValueTable->edit();
    core::ValueTable->fieldByName("Property State").setAsString(state);
    core::ValueTable->fieldByName("BuildingNearestCity").setAsString(city);
    core::ValueTable->post();
}

TEST_F(BaseCostTest, LocationFactorByZipTableCityTableAndState)
{
    auto engine = engineFor(1);
    EXPECT_TRUE(engine->HasZipModTable());
    EXPECT_DOUBLE_EQ(engine->GetLocationFactor(), 0.9);
    // No row for the city: the first of the state (Austin, TX in the zip table).
    setLocation(1, "TX", "Dallas");
    EXPECT_DOUBLE_EQ(engine->GetLocationFactor(), 0.85);
    setLocation(1, "ZZ", "Nowhere");
    EXPECT_DOUBLE_EQ(engine->GetLocationFactor(), 0.0);

    // The 1998 folder holds "szipmod.db" but opens it not: the city table answers (1.1).
    auto older = engineFor(8);
    EXPECT_FALSE(older->HasZipModTable());
    EXPECT_DOUBLE_EQ(older->GetLocationFactor(), 1.1);
}

struct QualityTextCase
{
    const char *text;
    int defaultIndex;
    int expected;
};

const QualityTextCase qualityTextCases[] = {
    {"Quality 35", 4, 3},
    {"Grade 12", 4, 1},
    {"7", 4, 7},
    {"", 4, 4},
    {"Average", 2, 2},
};

class QualityIndexFromTextTest : public testcases::TestWithCase<QualityTextCase>
{
};

CASE_TEST(QualityIndexFromTextTest, DigitsOfTheDescription)
{
    EXPECT_EQ(Engine::QualityIndexFromText(GetParam().text, GetParam().defaultIndex), GetParam().expected);
}

INSTANTIATE_CASES(Descriptions, QualityIndexFromTextTest, qualityTextCases);

TEST_F(BaseCostTest, TheDescriptionPicksTheStrategyRow)
{
    // Valuation 13 reads "Quality 35" with index 4: strategy quality 3, whose floor factors are 1.
    auto engine = engineFor(13);
    EXPECT_DOUBLE_EQ(engine->GetSecondFloorPct(), 1.0);
    // Valuation 3 (index 4, no description) finds the quality-4 row.
    EXPECT_DOUBLE_EQ(engineFor(3)->GetSecondFloorPct(), 1.05);
}

TEST_F(BaseCostTest, AnAreaOfZeroReadsAsATenthAndCostsNothing)
{
    auto engine = engineFor(15);
    EXPECT_DOUBLE_EQ(engine->GetArea(), 0.1);
    EXPECT_EQ(engine->GetBaseSqFtCost(3), 0.0);
    setValuationField(15, "Building Area", 1);
    EXPECT_EQ(engine->GetBaseSqFtCost(3), 0.0);
}

TEST_F(BaseCostTest, APerUnitBuildingOfNoUnitsValuesNothingPerSquareFoot)
{
    // Valuation 12: per-unit strategy, 750 sq. ft. a unit, 0 units.
    auto engine = engineFor(12);
    EXPECT_TRUE(engine->GetAreaIsPerUnit());
    EXPECT_TRUE(std::isfinite(engine->GetBaseSqFtCost(3)));
    EXPECT_EQ(engine->GetTotalComponentSFValue(), 0.0);
    EXPECT_EQ(engine->GetTotalSFValuation(), 0.0);
    EXPECT_EQ(engine->GetDepreciatedSFValuation(), 0.0);
}

} // namespace
} // namespace valuationtest
