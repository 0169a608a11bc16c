#include "EstimateFixture.h"

#include <testcases/TestCases.h>

#include "core/Coverages.h"

#include <text/Errors.h>

#include <optional>

namespace {

using namespace estimatetest;

// ---- RoundAtPlaces ------------------------------------------------------------------------------

struct RoundingCase
{
    int places;
    double value;
    double expected;
};

// The decimal form is that of the binary value: 2.675 is stored as 2.67499999999999982236...
const RoundingCase roundingCases[] = {
    {2, 2.675, 2.67},
    {2, 1.005, 1.00}, // 1.00499999999999989...
    {2, 0.005, 0.01}, // 0.00500000000000000010...
    {2, 0.125, 0.13}, // exact half: away from zero
    {2, -0.125, -0.13},
    {0, 2.5, 3.0},
    {2, 0.004, 0.0},
    {2, 999.995, 1000.0}, // 999.99500000000000454...: the carry runs through the nines
    {2, 48000.0, 48000.0},
    {4, 0.1012345, 0.1012},
};

class RoundAtPlacesTest : public testcases::TestWithCase<RoundingCase>
{
};

CASE_TEST(RoundAtPlacesTest, RoundsTheDecimalFormHalfAwayFromZero)
{
    EXPECT_DOUBLE_EQ(core::RoundAtPlaces(GetParam().places, GetParam().value), GetParam().expected);
}

INSTANTIATE_CASES(Values, RoundAtPlacesTest, roundingCases);

// ---- RecalculateCoverages -----------------------------------------------------------------------

// coverage-claim.json. Each coverage's loss is its first counting estimate's ACV less salvage.
struct CoverageCase
{
    int coverage;
    double actualLimit;
    double actualDeductible;
    double applicableLimit;
    double applicableDeductible;
};

const CoverageCase coverageCases[] = {
    // Limit 10000, deductible 500, loss 300 (estimate 1; estimate 5 under it does not count): the
    // loss absorbs 300 of the deductible and leaves 200 for coverage 2; net 0.
    {1, 10000, 500, 0, 300},
    // Shares coverage 1's deductible: its loss of 1000 takes the 200 left; net 800.
    {2, 50000, 500, 800, 200},
    // Child: 40 % of coverage 1's 10000; takes what coverage 1 left of its deductible (500 - 300).
    // Net 4000 - 200 + removal protection 100 = 3900, with this run's deductible (it stored 0).
    {3, 4000, 500, 3900, 200},
    // Deductible 1 % of 250000. Salvage 2500 on 2000 gives a loss of -500, which absorbs nothing.
    {4, 250000, 2500, 0, 0},
    // Estimate 6 (kind 1000) never counts; estimate 8's 1500 uses the whole 1000.
    {5, 1000, 0, 1000, 0},
    // Child of coverage 5, whose limit is used up: nothing left of its 600.
    {6, 0, 50, 0, 50},
    // Shares the deductible of a coverage that does not exist: nothing to absorb.
    {7, 5000, 0, 700, 0},
    // Child with a loss of 50 - 150 = -100: no deductible absorbed, no limit used.
    {8, 1000, 100, 0, 0},
    // No limit at all.
    {9, 0, 0, 0, 0},
};

class RecalculateCoveragesTest : public EstimateFixture, public testcases::WithCase<CoverageCase>
{
};

CASE_TEST(RecalculateCoveragesTest, StoresTheLimitAndDeductibleInForceAndInUse)
{
    build(fixtureDescription("coverage-claim.json"));
    core::RecalculateCoverages(claimFolder());

    const auto coverages = openTable(claimFolder(), "coverage.db");
    ASSERT_TRUE(coverages->findKey({GetParam().coverage}));
    EXPECT_NEAR(coverages->fieldByName("ActualLimit").asFloat(), GetParam().actualLimit, CentTolerance);
    EXPECT_NEAR(coverages->fieldByName("ActualDeductible").asFloat(), GetParam().actualDeductible, CentTolerance);
    EXPECT_NEAR(coverages->fieldByName("ApplicableLimit").asFloat(), GetParam().applicableLimit, CentTolerance);
    EXPECT_NEAR(
        coverages->fieldByName("ApplicableDeductible").asFloat(), GetParam().applicableDeductible, CentTolerance);
}

INSTANTIATE_CASES(Claim, RecalculateCoveragesTest, coverageCases);

using CoverageTest = EstimateFixture;

TEST_F(CoverageTest, ARepeatedRecalculationStoresTheSameFigures)
{
    build(fixtureDescription("coverage-claim.json"));
    core::RecalculateCoverages(claimFolder());
    core::RecalculateCoverages(claimFolder());

    for (const CoverageCase &coverage : coverageCases) {
        EXPECT_NEAR(stored(claimFolder(), "coverage.db", {coverage.coverage}, "ApplicableLimit"),
            coverage.applicableLimit, CentTolerance)
            << coverage.coverage;
    }
}

TEST_F(CoverageTest, ACoverageHeldElsewhereLeavesEveryRowAsItWas)
{
    build(fixtureDescription("coverage-claim.json"));
    // Coverage 8 is a child: the top-level coverages are worked out before its turn comes.
    const auto otherUser = openTable(claimFolder(), "coverage.db");
    ASSERT_TRUE(otherUser->findKey({8}));
    otherUser->edit();

    EXPECT_THROW(core::RecalculateCoverages(claimFolder()), platform::DatabaseError);

    ASSERT_FALSE(m_boxes.messages().empty());
    EXPECT_EQ(m_boxes.messages().front().text, "Table In Use On The Network, Try Again later: coverage.db");
    // The fixture stores no results: a row written before the held one would show its figures.
    for (const CoverageCase &coverage : coverageCases) {
        for (const char *field : {"ActualLimit", "ActualDeductible", "ApplicableLimit", "ApplicableDeductible"})
            EXPECT_EQ(stored(claimFolder(), "coverage.db", {coverage.coverage}, field), 0.0)
                << field << " of " << coverage.coverage;
    }
    // Nor does anything of it hold the rows any longer.
    otherUser->cancel();
    core::RecalculateCoverages(claimFolder());
    EXPECT_NEAR(stored(claimFolder(), "coverage.db", {1}, "ActualLimit"), 10000, CentTolerance);
}

TEST_F(CoverageTest, WithoutEstimatesEveryResultIsZero)
{
    nlohmann::json description = fixtureDescription("coverage-claim.json");
    auto &tables = description["folders"]["CLAIMS"]["folders"]["CL0001"]["tables"];
    tables.erase(tables.begin()); // estimate.db
    patchRow(claimFolderTable(description, "coverage.db"), "UniqueTransaction", 1,
        {{"ActualLimit", 1.0}, {"ActualDeductible", 2.0}, {"ApplicableLimit", 3.0}, {"ApplicableDeductible", 4.0}});
    build(description);
    core::RecalculateCoverages(claimFolder());

    for (const char *field : {"ActualLimit", "ActualDeductible", "ApplicableLimit", "ApplicableDeductible"})
        EXPECT_EQ(stored(claimFolder(), "coverage.db", {1}, field), 0.0) << field;
}

// ---- CalcEstimateCoverageFigures ----------------------------------------------------------------

struct FiguresCase
{
    const char *name;
    int estimate;
    core::EstimateCoverageFigures expected;
};

core::EstimateCoverageFigures figures(bool applies, double actualLimit, double salvage, double deductible,
    double netClaim, double excess, double limitRemaining, double acvTotal)
{
    core::EstimateCoverageFigures result;
    result.UseOnForms = true;
    result.ApplyCoverage = applies;
    result.ActualLimit = actualLimit;
    result.Salvage = salvage;
    result.Deductible = deductible;
    result.NetClaim = netClaim;
    result.ExcessOverLimit = excess;
    result.LimitRemaining = limitRemaining;
    result.ACVTotal = acvTotal; // these estimates carry their ACV only
    return result;
}

core::EstimateCoverageFigures withRcc(core::EstimateCoverageFigures result)
{
    // Estimate 2: RCV 1200, recoverable 150, non-recoverable 50; 80 % coinsurance on 60000 is
    // 48000, within the limit of 50000.
    result.RccApplies = true;
    result.RccHolds = true;
    result.RCVTotal = 1200;
    result.RecoverableTotal = 150;
    result.NonRecoverableTotal = 50;
    result.WithheldRecoverable = 150;
    return result;
}

core::EstimateCoverageFigures notOnForms(core::EstimateCoverageFigures result)
{
    result.UseOnForms = false;
    return result;
}

const FiguresCase figuresCases[] = {
    // 1000 less the shared deductible's 200; no sub-limit: 50000 - 800 remains.
    {"SharedDeductible", 2, withRcc(figures(true, 50000, 0, 200, 800, 0, 49200, 1000))},
    // The second estimate under coverage 1 is capped at what the first one used (0); beside the
    // child's 3900, 10000 - 3900 of the limit remains.
    {"SecondEstimateUnderACoverage", 5, figures(true, 10000, 0, 300, 0, 6700, 6100, 7000)},
    // Child: 4000 - 200 + removal protection 100 = 3900 within its 4000.
    {"ChildCoverage", 3, figures(true, 4000, 0, 200, 3900, 0, 100, 4000)},
    // A.L.E. under a coverage without a limit in force keeps its whole net claim.
    {"ALEWithoutLimit", 11, figures(true, 0, 0, 0, 5000, 0, 0, 5000)},
    // Any other estimate there is capped at the 0 used.
    {"OtherKindWithoutLimit", 12, figures(true, 0, 0, 0, 0, 5000, 0, 5000)},
    // Salvage 2500 above the ACV of 2000: the net claim stops at 0.
    {"SalvageAboveTheLoss", 4, figures(true, 250000, 2500, 0, 0, 0, 250000, 2000)},
    // No coverage applied; the user's deductible of 100 exceeds the 50; removal protection 20.
    {"NoCoverageWithUserDeductible", 13, figures(false, 0, 0, 100, 20, 0, 0, 50)},
    // The coverage named does not exist: figures as without coverage; 50 - 80 stops at 0, + 20.
    {"MissingCoverage", 14, notOnForms(figures(false, 0, 80, 0, 20, 0, 0, 50))},
};

class CoverageFiguresTest : public EstimateFixture, public testcases::WithCase<FiguresCase>
{
};

CASE_TEST(CoverageFiguresTest, GivesTheEstimateItsFiguresAfterRecalculating)
{
    buildAndOpen(fixtureDescription("coverage-claim.json"), GetParam().estimate);
    const core::EstimateCoverageFigures actual =
        core::GetCurrentEstimateCoverageFigures(core::CoverageRecalc::RecalculateFirst);
    const core::EstimateCoverageFigures &expected = GetParam().expected;

    EXPECT_EQ(actual.UseOnForms, expected.UseOnForms);
    EXPECT_EQ(actual.ApplyCoverage, expected.ApplyCoverage);
    EXPECT_EQ(actual.RccApplies, expected.RccApplies);
    EXPECT_EQ(actual.RccHolds, expected.RccHolds);
    EXPECT_NEAR(actual.ActualLimit, expected.ActualLimit, CentTolerance);
    EXPECT_NEAR(actual.Salvage, expected.Salvage, CentTolerance);
    EXPECT_NEAR(actual.Deductible, expected.Deductible, CentTolerance);
    EXPECT_NEAR(actual.NetClaim, expected.NetClaim, CentTolerance);
    EXPECT_NEAR(actual.ExcessOverLimit, expected.ExcessOverLimit, CentTolerance);
    EXPECT_NEAR(actual.WithheldRecoverable, expected.WithheldRecoverable, CentTolerance);
    EXPECT_NEAR(actual.RCVTotal, expected.RCVTotal, CentTolerance);
    EXPECT_NEAR(actual.RecoverableTotal, expected.RecoverableTotal, CentTolerance);
    EXPECT_NEAR(actual.NonRecoverableTotal, expected.NonRecoverableTotal, CentTolerance);
    EXPECT_NEAR(actual.ACVTotal, expected.ACVTotal, CentTolerance);
    EXPECT_NEAR(actual.LimitRemaining, expected.LimitRemaining, CentTolerance);
}

INSTANTIATE_CASES(Claim, CoverageFiguresTest, figuresCases,
    [](const testing::TestParamInfo<FiguresCase> &row) { return std::string(row.param.name); });

// ---- Coverage terms -----------------------------------------------------------------------------

struct TermsCase
{
    const char *name;
    int estimate;
    core::CoverageTerms expected;
    core::CoverageLimit expectedLimit;
    core::CoverageLimitAndDeductible expectedLimitAndDeductible;
};

const TermsCase termsCases[] = {
    {"TopLevelFixedDeductible", 1, {true, 10000, 500, 8000.0}, {true, 10000}, {true, 10000, 500}},
    // 1 % of 250000
    {"TopLevelPercentDeductible", 4, {true, 250000, 2500, 0.0}, {true, 250000}, {true, 250000, 2500}},
    {"TopLevelSharedDeductible", 2, {true, 50000, 0, 0.0}, {true, 50000}, {true, 50000, 0}},
    // 40 % of coverage 1's 10000; a remaining-deductible child names no amount of its own.
    {"ChildPercentOfParentLimit", 3, {true, 4000, 0, std::nullopt}, {true, 0}, {true, 4000, 0}},
    {"ChildOwnLimit", 7, {true, 600, 50, std::nullopt}, {true, 0}, {true, 600, 50}},
    {"NotApplied", 13, {false, 0, 0, std::nullopt}, {false, 0}, {false, 0, 0}},
    {"MissingCoverage", 14, {false, 0, 0, std::nullopt}, {false, 0}, {false, 0, 0}},
};

class CoverageTermsTest : public EstimateFixture, public testcases::WithCase<TermsCase>
{
};

CASE_TEST(CoverageTermsTest, ReadTheStatedLimitDeductibleAndReserve)
{
    buildAndOpen(fixtureDescription("coverage-claim.json"), GetParam().estimate);
    EXPECT_EQ(core::GetCoverageTerms(), GetParam().expected);
    EXPECT_EQ(core::GetEstimateCoverageLimit(*core::EstimateTable), GetParam().expectedLimit);
    EXPECT_EQ(core::GetCoverageLimitAndDeductible(), GetParam().expectedLimitAndDeductible);
}

INSTANTIATE_CASES(Claim, CoverageTermsTest, termsCases,
    [](const testing::TestParamInfo<TermsCase> &row) { return std::string(row.param.name); });

class CoverageTermsWithoutEstimateTest : public EstimateFixture
{
};

TEST_F(CoverageTermsWithoutEstimateTest, NothingAppliesWhenEstimateTableIsNotOpen)
{
    EXPECT_EQ(core::GetCoverageTerms(), core::CoverageTerms{});
    EXPECT_EQ(core::GetCoverageLimitAndDeductible(), (core::CoverageLimitAndDeductible{false, 0, 0}));
}

} // namespace
