// Rows that fill a block of their own height keep inside it, clear of its rules: the totals block
// closing on its non-recoverable row when replacement cost applies, and the cover page with every
// building field filled. Each page is read back with the ruled-line check.
#include "EstimateFixture.h"

#include <testcases/TestCases.h>

#include <PdfReadBack.h>
#include <RuledLines.h>

#include <core/ClaimTables.h>

#include <gmock/gmock.h>

#include <functional>

namespace estimatetest {

namespace {

using estimate::TForm_EstimatePrint;

struct ReplacementCostCase
{
    const char *name;
    int kind;
    int estimateId;
    bool fairMarketValue; // Sub FMV for ACV
    const char *closingRow;
};

const ReplacementCostCase replacementCostCases[] = {
    {"Building", BuildingKind, Dwelling, false, "Non-Recoverable Depreciation"},
    {"BuildingFairMarketValue", BuildingKind, Dwelling, true, "Non-Recoverable Adjustment"},
    {"Aps", ApsKind, Shed, false, "Non-Recoverable Depreciation"},
    {"Contents", ContentsKind, HouseholdContents, false, "Non-Recoverable Depreciation"},
};

class RowsInBoxesTest : public EstimateFixture
{
protected:
    void changeEstimate(int estimateId, const std::function<void(db::Dataset &)> &change)
    {
        db::Dataset &estimates = *core::EstimateTable;
        ASSERT_TRUE(estimates.findKey({estimateId}));
        estimates.edit();
        change(estimates);
        estimates.post();
    }

    std::vector<readback::WordBesideRule> wordsOnRules(const report::Document &document, const std::string &name)
    {
        const fs::path pdf = writePdf(document, name + ".pdf");
        m_text = readback::layoutText(pdf);
        return readback::wordsCrossedByRules(pdf, folder());
    }

    std::string m_text;
};

class ReplacementCostTotalsTest : public RowsInBoxesTest, public testcases::WithCase<ReplacementCostCase>
{
};

// Replacement cost forced on the estimate's coverage: the print options check "Show
// Non-recoverable Depreciation" themselves, and the Condensed body's totals block closes with the
// non-recoverable row over its rule.
CASE_TEST(ReplacementCostTotalsTest, TheClosingRowKeepsItsTailsOffTheRule)
{
    const ReplacementCostCase &row = GetParam();
    changeEstimate(row.estimateId, [](db::Dataset &estimate) {
        estimate.fieldByName("ApplyCoverage").setAsBoolean(true);
        estimate.fieldByName("RccApplies").setAsBoolean(true);
        estimate.fieldByName("ForceRCC").setAsBoolean(true);
        // The fixture's coverage 1 is the one its claim's coverages table keeps for every estimate.
        estimate.fieldByName("coverage").setAsInteger(1);
    });
    auto form = prepareBody(row.kind, row.estimateId, 0);
    form->CheckReplacementCostCoverage();
    ASSERT_TRUE(form->CBrec->isChecked());
    form->CB_FMV->setChecked(row.fairMarketValue);

    const std::vector<readback::WordBesideRule> crossed = wordsOnRules(print(*form), row.name);
    ASSERT_THAT(m_text, testing::HasSubstr(row.closingRow));
    EXPECT_TRUE(crossed.empty()) << testing::PrintToString(crossed);
}

INSTANTIATE_CASES(Estimates, ReplacementCostTotalsTest, replacementCostCases,
    [](const testing::TestParamInfo<ReplacementCostCase> &row) { return std::string(row.param.name); });

// All twelve building fields print a row each in the information block; the last, "Number of
// Baths:", stays above the block's bottom and off the next block's title bar.
TEST_F(RowsInBoxesTest, EveryBuildingFieldFitsTheInformationBlock)
{
    changeEstimate(Dwelling, [](db::Dataset &estimate) {
        for (const char *field :
            {"TypeOfRisk", "Foundation", "ExteriorWall", "Roof", "InteriorWall", "RoofAge", "Basement", "Elevated"})
            estimate.fieldByName(field).setAsString("Poured Slab, Typical");
        for (const char *field : {"Age", "Stories", "Rooms", "Baths"})
            estimate.fieldByName(field).setAsFloat(2.5);
        estimate.fieldByName("Notes").setAsString("Gutters replaced, typical policy wording applies.");
    });
    auto form = prepareBare(BuildingKind, Dwelling);
    form->CBCover->setChecked(true);
    for (QCheckBox *block : {form->CBInfo, form->CBVal, form->CBRecap, form->CBEnote, form->CBVital})
        block->setChecked(true);

    const std::vector<readback::WordBesideRule> crossed = wordsOnRules(print(*form), "every-field");
    ASSERT_THAT(m_text, testing::HasSubstr("Number of Baths:"));
    EXPECT_TRUE(crossed.empty()) << testing::PrintToString(crossed);
}

} // namespace

} // namespace estimatetest
