// The demo claims' estimates recalculated through the claim core, as the estimate printout does
// before it prints: totaller, adjustments, coverages and claim totals, checked to the cent against
// the hand calculation below. The demo's figures are chosen so that no rounding lands on a half
// cent.
#include "ClaimDatabaseFixture.h"

#include <testcases/TestCases.h>

#include "core/CostDatabase.h"
#include "core/EstimateCatalogue.h"
#include "core/EstimateRecalc.h"
#include "core/EstimateTotals.h"

#include <db/Catalogue.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace claimtest;

// demo/demo-claims.json, claim 1001 (CLAIMS/C1001).
//
// Estimate 1, "Dwelling" (building), line items with their depreciation recoverable:
//   1 base cabinets, Kitchen, trade 6/1:  12 LF, material 12 x 180 = 2160.00, labour 12 x 40 = 480.00,
//     depreciation 20 % of material = 432.00
//   2 drywall, Kitchen, trade 9/2:        96 SF, material 96 x 1.40 = 134.40, labour 96 x 2.20 = 211.20
//   3 shingles, Roof, trade 16/1:         24 SQ, material 24 x 130 = 3120.00, labour 24 x 85 = 2040.00,
//     depreciation 30 % of material = 936.00
//   RCV 8145.60 (material 5414.40, labour 2731.20), recoverable 1368.00, ACV 6777.60
//   (material 4046.40).
// Overhead and profit, 10 % each on RCV: Trades.db leaves the roofing cell 16/1 out of the base
//   (RCV 5160.00), so the base is 2985.60 and each is 298.56.
// Add-ons: debris removal 450.00 and a building permit 200.00 whose removal-protection flag was
//   never set (a blank flag is no removal protection); contents manipulation 250.00 is removal
//   protection. ADD 650.00, all of it not taxable.
// Sales tax 7.5 % on material: 0.075 x 5414.40 = 406.08 and on its ACV 0.075 x 4046.40 = 303.48,
//   recoverable 102.60.
// Claim: RCV 8145.60 + 298.56 + 298.56 + 650.00 + 406.08 = 9798.80; ACV 6777.60 + 298.56 + 298.56
//   + 650.00 + 303.48 = 8328.20; coverage 1 (limit 350000) takes its deductible of 1000.00, and
//   the removal protection is added: 8328.20 - 1000.00 + 250.00 = 7578.20.
//
// Estimate 2, "Detached garage" (A.P.S.), one line item:
//   4 paint walls, Garage, trade 14/1:   480 SF, material 480 x 0.35 = 168.00, labour 480 x 0.75 = 360.00,
//     depreciation 10 % of material = 16.80
//   RCV 528.00, recoverable 16.80, ACV 511.20; no overhead and profit, no add-ons.
//   Sales tax 7.5 % on material: 12.60, on its ACV of 151.20: 11.34, recoverable 1.26.
// Claim: RCV 540.60, ACV 522.54. Coverage 2 (limit 35000) shares coverage 1's deductible, which
//   the dwelling used up: nothing is deducted, the claim is 522.54.
//
// Claim 1002 (CLAIMS/C1002), estimate 1, "Dwelling" (building), one line item:
//   1 vinyl siding, Exterior, trade 18/1: 200 SF, material 200 x 3.25 = 650.00, labour 200 x 2.50 = 500.00,
//     depreciation 10 % of material = 65.00 (recoverable)
//   RCV 1150.00, ACV 1085.00; no overhead and profit, add-ons or sales tax, no coverage applied.
// Claim: RCV 1150.00; the deductible entered on the estimate, 500.00, leaves 585.00.
enum class DemoTable { Estimate, Claim, Coverage };

struct DemoFigure
{
    DemoTable where;
    int key;
    const char *field;
    double expected;
};

DemoFigure estimate(int id, const char *field, double expected)
{
    return {DemoTable::Estimate, id, field, expected};
}

struct DemoClaimCase
{
    const char *name;
    int claimId;
    std::vector<int> estimateIds; // in the order the printer prints them
    std::vector<DemoFigure> figures;
};

const DemoClaimCase demoClaimCases[] = {
    {"Claim1001", 1001, {1, 2},
        {
            estimate(1, "RCV", 8145.60),
            estimate(1, "Mat_RCV", 5414.40),
            estimate(1, "Lab_RCV", 2731.20),
            estimate(1, "Equip_RCV", 0),
            estimate(1, "Recoverable", 1368.00),
            estimate(1, "NonRecoverable", 0),
            estimate(1, "ACV", 6777.60),
            estimate(1, "Mat_ACV", 4046.40),
            estimate(1, "O_RCV", 298.56),
            estimate(1, "O_ACV", 298.56),
            estimate(1, "P_RCV", 298.56),
            estimate(1, "P_ACV", 298.56),
            estimate(1, "APT_RCV", 0),
            estimate(1, "ADD_RCV", 650.00),
            estimate(1, "ADD_ACV", 650.00),
            estimate(1, "ADDT_RCV", 0),
            estimate(1, "ADDN_RCV", 650.00),
            estimate(1, "RemovalProtection", 250.00),
            estimate(1, "ST_RCV", 406.08),
            estimate(1, "ST_ACV", 303.48),
            estimate(1, "ST_REC", 102.60),
            estimate(1, "ST_NON", 0),
            estimate(2, "RCV", 528.00),
            estimate(2, "Recoverable", 16.80),
            estimate(2, "ACV", 511.20),
            estimate(2, "O_RCV", 0),
            estimate(2, "P_RCV", 0),
            estimate(2, "ADD_RCV", 0),
            estimate(2, "RemovalProtection", 0),
            estimate(2, "ST_RCV", 12.60),
            estimate(2, "ST_ACV", 11.34),
            estimate(2, "ST_REC", 1.26),
            {DemoTable::Coverage, 1, "ActualLimit", 350000.00},
            {DemoTable::Coverage, 1, "ActualDeductible", 1000.00},
            {DemoTable::Coverage, 1, "ApplicableDeductible", 1000.00},
            {DemoTable::Coverage, 1, "ApplicableLimit", 7578.20},
            {DemoTable::Coverage, 2, "ActualLimit", 35000.00},
            {DemoTable::Coverage, 2, "ActualDeductible", 1000.00},
            {DemoTable::Coverage, 2, "ApplicableDeductible", 0},
            {DemoTable::Coverage, 2, "ApplicableLimit", 522.54},
            {DemoTable::Claim, 1001, "Building_RCV", 9798.80},
            {DemoTable::Claim, 1001, "Building_Claim", 7578.20},
            {DemoTable::Claim, 1001, "APS_RCV", 540.60},
            {DemoTable::Claim, 1001, "APS_Claim", 522.54},
            {DemoTable::Claim, 1001, "Contents_RCV", 0},
        }},
    {"Claim1002", 1002, {1},
        {
            estimate(1, "RCV", 1150.00),
            estimate(1, "Mat_RCV", 650.00),
            estimate(1, "Lab_RCV", 500.00),
            estimate(1, "Recoverable", 65.00),
            estimate(1, "ACV", 1085.00),
            estimate(1, "O_RCV", 0),
            estimate(1, "P_RCV", 0),
            estimate(1, "ADD_RCV", 0),
            estimate(1, "ST_RCV", 0),
            {DemoTable::Claim, 1002, "Building_RCV", 1150.00},
            {DemoTable::Claim, 1002, "Building_Claim", 585.00},
        }},
};

class DemoEstimateTest : public ClaimDatabaseFixture
{
protected:
    void SetUp() override
    {
        ClaimDatabaseFixture::SetUp();
        core::RegisterEstimateTables();
        core::RegisterCostTables();
    }

    // The demo description, `change` applied to it, written into the test's folder.
    template <typename Change> void buildDemo(Change change)
    {
        std::ifstream in(DEMO_DESCRIPTION, std::ios::binary);
        nlohmann::json description = nlohmann::json::parse(in);
        change(description);
        // The demo's claim tables are given by their rows: the catalogue defines them.
        claimdb::buildDatabase(description, folder(), fs::path(DEMO_DESCRIPTION).parent_path(),
            claimdb::BuildOptions{db::describedDefinition});
    }

    nlohmann::json &demoClaimTable(nlohmann::json &description, const std::string &file)
    {
        for (nlohmann::json &table : description["folders"]["CLAIMS"]["folders"]["C1001"]["tables"]) {
            if (table["file"] == file)
                return table;
        }
        throw std::runtime_error("the demo claim has no table " + file);
    }

    fs::path claimFolder() const { return folder() / "CLAIMS" / ("C" + std::to_string(m_claimId)); }

    // What the printer does for each estimate it prints: the totals, then the adjustments.
    void recalculate(int estimateId)
    {
        ASSERT_TRUE(core::EstimateTable->findKey({estimateId})) << "estimate " << estimateId;
        core::CurrentEstimateTotals = core::TKRVEstimate::CreateCurrent(*core::EstimateTable);
        core::RecalculateEstimate();
        core::CurrentEstimateTotals.reset();
    }

    void recalculateClaim(int claimId, const std::vector<int> &estimateIds)
    {
        m_claimId = claimId;
        openClaim(claimId);
        core::EstimateTable = std::make_unique<db::Dataset>(openTable(claimFolder(), "estimate.db"));
        for (const int id : estimateIds)
            recalculate(id);
    }

    double estimateFigure(int id, const std::string &field)
    {
        return claimdbtest::stored(claimFolder(), "estimate.db", {id}, field);
    }
    double claimFigure(const std::string &field)
    {
        return claimdbtest::stored(folder(), "claims.db", {m_claimId}, field);
    }

    double stored(const DemoFigure &value)
    {
        switch (value.where) {
        case DemoTable::Estimate:
            return estimateFigure(value.key, value.field);
        case DemoTable::Claim:
            return claimdbtest::stored(folder(), "claims.db", {value.key}, value.field);
        case DemoTable::Coverage:
            return claimdbtest::stored(claimFolder(), "coverage.db", {value.key}, value.field);
        }
        return 0;
    }

private:
    int m_claimId = 1001;
};

void PrintTo(const DemoClaimCase &row, std::ostream *out)
{
    *out << row.name;
}

class DemoClaimFiguresTest : public DemoEstimateTest, public testcases::WithCase<DemoClaimCase>
{
};

CASE_TEST(DemoClaimFiguresTest, RecalculateToTheHandCalculatedFigures)
{
    buildDemo([](nlohmann::json &) {});
    recalculateClaim(GetParam().claimId, GetParam().estimateIds);
    for (const DemoFigure &value : GetParam().figures)
        EXPECT_NEAR(stored(value), value.expected, claimdbtest::CentTolerance) << value.field << " of " << value.key;
    EXPECT_TRUE(m_boxes.messages().empty());
}

INSTANTIATE_CASES(DemoClaims, DemoClaimFiguresTest, demoClaimCases,
    [](const testing::TestParamInfo<DemoClaimCase> &row) { return std::string(row.param.name); });

struct PermitCase
{
    const char *name;
    nlohmann::json remprot; // of the $200 building permit
    double addons;
    double removalProtection;
    double buildingRCV;
    double buildingClaim;
};

// A blank flag is read as false: the permit counts as an add-on exactly as with the flag off.
// As removal protection it leaves the add-ons, the estimate's RCV and its ACV, and joins the
// removal protection added after the deductible: the claim stays 8128.20 - 1000.00 + 450.00.
const PermitCase permitCases[] = {
    {"Blank", nullptr, 650.00, 250.00, 9798.80, 7578.20},
    {"False", false, 650.00, 250.00, 9798.80, 7578.20},
    {"True", true, 450.00, 450.00, 9598.80, 7578.20},
};

void PrintTo(const PermitCase &row, std::ostream *out)
{
    *out << row.name;
}

class DemoPermitTest : public DemoEstimateTest, public testcases::WithCase<PermitCase>
{
};

CASE_TEST(DemoPermitTest, ThePermitCountsOnceWhateverItsRemovalProtectionFlag)
{
    buildDemo([this](nlohmann::json &description) {
        for (nlohmann::json &addon : demoClaimTable(description, "Addons.db")["rows"]) {
            if (addon["Description"] == "Building permit")
                addon["remprot"] = GetParam().remprot;
        }
    });
    recalculateClaim(1001, {1});
    EXPECT_NEAR(estimateFigure(1, "ADD_RCV"), GetParam().addons, claimdbtest::CentTolerance);
    EXPECT_NEAR(estimateFigure(1, "RemovalProtection"), GetParam().removalProtection, claimdbtest::CentTolerance);
    EXPECT_NEAR(claimFigure("Building_RCV"), GetParam().buildingRCV, claimdbtest::CentTolerance);
    EXPECT_NEAR(claimFigure("Building_Claim"), GetParam().buildingClaim, claimdbtest::CentTolerance);
}

INSTANTIATE_CASES(RemovalProtectionFlag, DemoPermitTest, permitCases,
    [](const testing::TestParamInfo<PermitCase> &row) { return std::string(row.param.name); });

} // namespace
