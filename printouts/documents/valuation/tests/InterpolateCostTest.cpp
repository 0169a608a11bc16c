#include "ValuationFixture.h"

#include <testcases/TestCases.h>

#include <text/Errors.h>

namespace valuationtest {
namespace {

using CostTableId = valuation::TVCostForm1::CostTableId;

// Valuation 1's classification (1, 2, 3) costs, by area and quality:
//   1000: q2 100, q3 110, q4 120;  2000: q2 90, q3 100, q4 110;  3000: q2 80, q3 90, q4 100.
struct InterpolationCase
{
    const char *name;
    double quality;
    double area;
    double expected;
    bool outOfLimits;
};

const InterpolationCase interpolationCases[] = {
    // Between 1000 and 2000, between q2 and q3: 105 at 1000, 95 at 2000, halfway.
    {"Inside", 2.5, 1500, 100.0, false},
    // The largest area brackets with the area below it and is no limit breach.
    {"AtTheLargestArea", 3, 3000, 90.0, false},
    // Above it: the same two areas carried on, 100 at 2000 and 90 at 3000, so 80 at 4000.
    {"AboveTheLargestArea", 3, 4000, 80.0, true},
    // Below the smallest area: 100 at 1000 and 90 at 2000 carried back to 500.
    {"BelowTheSmallestArea", 2, 500, 105.0, true},
    // Above the best quality: q3/q4 carried to q5, 130 at 1000 and 120 at 2000.
    {"QualityAboveTheTable", 5, 1500, 125.0, true},
};

class InterpolateCostTest : public ValuationFixture, public testcases::WithCase<InterpolationCase>
{
};

CASE_TEST(InterpolateCostTest, InterpolatesAndExtrapolatesBetweenTheBrackets)
{
    auto engine = engineFor(1, Positioning::ResetOnly);
    EXPECT_NEAR(
        engine->InterpolateCost(CostTableId::Cost, 0, GetParam().quality, GetParam().area), GetParam().expected, 1e-9);
    EXPECT_EQ(engine->FOutOfLimits, GetParam().outOfLimits);
}

INSTANTIATE_CASES(Brackets, InterpolateCostTest, interpolationCases,
    [](const testing::TestParamInfo<InterpolationCase> &testInfo) { return std::string(testInfo.param.name); });

struct CostErrorCase
{
    const char *name;
    int valuation;
    double quality;
    double area;
    const char *message;
};

const CostErrorCase costErrorCases[] = {
    // Class 4 has the one area 1000.
    {"OneAreaAtOrAbove", 4, 2, 1000, "Error 0x1 in Cost Database"},
    {"OneAreaBelow", 4, 2, 500, "Error 0x2 in Cost Database"},
    // Class 5 has the one quality 3 at each area.
    {"OneQualityBelowTheWanted", 5, 4, 1500, "Error 0x3 in Cost Database"},
    {"OneQualityAboveTheWanted", 5, 2, 1500, "Error 0x4 in Cost Database"},
    // Class 6 lacks quality 2 at area 2000, class 7 quality 3 there.
    {"LowQualityMissingAtTheUpperArea", 6, 2.5, 1500, "Error 0x5 in Cost Database"},
    {"HighQualityMissingAtTheUpperArea", 7, 2.5, 1500, "Error ox6 in Cost Database"},
};

class InterpolateCostErrorTest : public ValuationFixture, public testcases::WithCase<CostErrorCase>
{
};

CASE_TEST(InterpolateCostErrorTest, RaisesTheCostDatabaseError)
{
    auto engine = engineFor(GetParam().valuation, Positioning::ResetOnly);
    try {
        engine->InterpolateCost(CostTableId::Cost, 0, GetParam().quality, GetParam().area);
        FAIL() << "no error";
    } catch (const platform::Error &error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
    // Only the table check shows a box; the cost errors pass to the caller without one.
    EXPECT_TRUE(messages.messages().empty());
}

INSTANTIATE_CASES(BadRanges, InterpolateCostErrorTest, costErrorCases,
    [](const testing::TestParamInfo<CostErrorCase> &testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace valuationtest
