// The totals block under the last area, printed to PDF and read back with poppler's layout text.
// Every figure is worked out by hand from the fixture's line items (the estimate row is recomputed
// from them before printing): the amounts in the comments are the sums behind each row.
#include "EstimateFixture.h"

#include <testcases/TestCases.h>

#include <report/Canvas.h>
#include <report/Report.h>

#include <gmock/gmock.h>

namespace estimatetest {

namespace {

using estimate::TForm_EstimatePrint;
using readback::layoutText;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

// Claim 5004: "Home" has 1,200.00 / 100.00 / 1,100.00, 704.00 / 0 / 704.00, 5,500.00 / 1,100.00 /
// 4,400.00 and 1,380.00 / 0 / 1,380.00, all recoverable: 8,784.00, 1,200.00, 7,584.00. No overhead
// and profit, no tax. Its coverage 1 carries a deductible of 1,000.00.

class TotalsBlockTest : public EstimateFixture
{
protected:
    // The Condensed body alone with the totals block, none of the form's other options.
    std::unique_ptr<TForm_EstimatePrint> prepareTotals(int kind, int estimateId)
    {
        return prepareBody(kind, estimateId, 0);
    }

    // What the caller reserves for the block, asked as the body asks it.
    int countedRows(TForm_EstimatePrint &form)
    {
        int rows = -1;
        form.OpenTables();
        report::ReportEvents events;
        events.print = [&](report::Canvas &report) { rows = form.CountTotalsRows(report); };
        (void)report::generateReport(events);
        form.CloseTables();
        return rows;
    }
};

TEST_F(TotalsBlockTest, ABuildingEstimateGoesFromItsItemsThroughTheDeductibleToTheFinalTotals)
{
    openClaim(BodyClaim);
    auto form = prepareTotals(BuildingKind, Home);
    form->CBrec->setChecked(true);
    const std::string text = printedText(*form, "home.pdf");

    EXPECT_THAT(text, ContainsRegex("Repair Item Totals +\\$8,784.00 +\\$1,200.00 +\\$7,584.00\n"));
    // Both zero and "S-CBZERO" unset: no overhead and profit section.
    EXPECT_THAT(text, Not(HasSubstr("General Contractor's")));
    EXPECT_THAT(text, Not(HasSubstr("Estimate Totals With OHP")));
    EXPECT_THAT(text, ContainsRegex("Estimate Grand Totals +\\$8,784.00 +\\$1,200.00 +\\$7,584.00\n"));
    EXPECT_THAT(text, ContainsRegex("Policy Deductible +\\(\\$1,000.00\\) +\\(\\$1,000.00\\)\n"));
    // 8,784.00 - 1,000.00 and 7,584.00 - 1,000.00; the final row shows no depreciation.
    EXPECT_THAT(text, ContainsRegex("BUILDING FINAL TOTALS +\\$7,784.00 +\\$6,584.00\n"));
    // The deductible leaves the depreciation alone; the zero amounts stay empty.
    EXPECT_THAT(text, ContainsRegex("Recoverable Depreciation +\\$1,200.00\n"));
    EXPECT_THAT(text, ContainsRegex("Non-Recoverable Depreciation *\n"));
    EXPECT_THAT(text, Not(HasSubstr("Less Salvage")));
    EXPECT_THAT(text, Not(HasSubstr("Non-Deductible Items")));
}

TEST_F(TotalsBlockTest, ShowZeroOverheadAndProfitPrintsBothRowsAndTheSubtotal)
{
    openClaim(BodyClaim);
    setUserPrefs("S-CBZERO=TRUE\r\n");
    auto form = prepareTotals(BuildingKind, Home);
    const std::string text = printedText(*form, "zero-op.pdf");
    // Not variable: no percentage in the labels; zero amounts print, the depreciation cell stays empty.
    EXPECT_THAT(text, ContainsRegex("General Contractor's Overhead +\\$0.00 +\\$0.00\n"));
    EXPECT_THAT(text, ContainsRegex("General Contractor's Profit +\\$0.00 +\\$0.00\n"));
    EXPECT_THAT(text, ContainsRegex("Estimate Totals With OHP +\\$8,784.00 +\\$1,200.00 +\\$7,584.00\n"));
    EXPECT_THAT(text, Not(HasSubstr("Non-OHP Trades")));
    // Without the recoverable rows the final totals close the block.
    EXPECT_THAT(text, Not(HasSubstr("Recoverable Depreciation")));
}

TEST_F(TotalsBlockTest, SubFairMarketValueRenamesTheRecoverableRows)
{
    openClaim(BodyClaim);
    auto form = prepareTotals(BuildingKind, Home);
    form->CBrec->setChecked(true);
    form->CB_FMV->setChecked(true);
    const std::string text = printedText(*form, "fmv.pdf");
    EXPECT_THAT(text, ContainsRegex("Recoverable Adjustment +\\$1,200.00\n"));
    EXPECT_THAT(text, HasSubstr("Non-Recoverable Adjustment"));
    EXPECT_THAT(text, Not(HasSubstr("Depreciation")));
}

struct BlankCostCase
{
    const char *name;
    int option;
};

class BlankCostTest : public TotalsBlockTest, public testcases::WithCase<BlankCostCase>
{
};

// Blank and Line leave every cell of the block empty, the labels included.
CASE_TEST(BlankCostTest, NoLabelAndNoAmountPrints)
{
    openClaim(BodyClaim);
    auto form = prepareTotals(BuildingKind, Home);
    form->CBrec->setChecked(true);
    form->RGCosts->setItemIndex(GetParam().option);
    const std::string text = printedText(*form, "blank.pdf");
    for (const char *part : {"Repair Item Totals", "Estimate Grand Totals", "Policy Deductible", "FINAL TOTALS",
             "Recoverable Depreciation", "$8,784.00", "$7,784.00", "$1,000.00"})
        EXPECT_THAT(text, Not(HasSubstr(part))) << part;
}

const BlankCostCase blankCostCases[] = {{"Blank", 1}, {"Line", 2}};

INSTANTIATE_CASES(UnitCostOptions, BlankCostTest, blankCostCases,
    [](const testing::TestParamInfo<BlankCostCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(TotalsBlockTest, ExcludedTradesAreTakenOutOfTheOverheadAndProfitBaseAndPutBack)
{
    // Claim 5001 "Dwelling": 1,200.00 / 100.00 recoverable / 1,100.00 and 500.00 / 0 / 500.00 in
    // trade 6; 300.00 / 60.00 non-recoverable / 240.00 in trade 9, which its Trades.db excludes.
    openClaim(HomeClaim);
    auto form = prepareTotals(BuildingKind, Dwelling);
    const std::string text = printedText(*form, "dwelling.pdf");
    EXPECT_THAT(text, ContainsRegex("Repair Item Totals +\\$2,000.00 +\\$160.00 +\\$1,840.00\n"));
    EXPECT_THAT(text, ContainsRegex("Less Non-OHP Trades +\\(\\$300.00\\) +\\(\\$60.00\\) +\\(\\$240.00\\)\n"));
    // 2,000.00 - 300.00, 160.00 - 60.00, 1,840.00 - 240.00.
    EXPECT_THAT(text, ContainsRegex("SubTotal For OHP +\\$1,700.00 +\\$100.00 +\\$1,600.00\n"));
    // Variable overhead and profit of 10 %: the labels carry the percentage with one decimal;
    // 10 % of the 1,700.00 base.
    EXPECT_THAT(text, ContainsRegex("General Contractor's Overhead \\(10.0%\\) +\\$170.00"));
    EXPECT_THAT(text, ContainsRegex("General Contractor's Profit \\(10.0%\\) +\\$170.00"));
    EXPECT_THAT(text, ContainsRegex("Plus Non-OHP Trades +\\$300.00 +\\$60.00 +\\$240.00\n"));
    // 2,000.00 + 170.00 + 170.00.
    EXPECT_THAT(text, ContainsRegex("Estimate Totals With OHP +\\$2,340.00"));
}

TEST_F(TotalsBlockTest, AContentsEstimateWithTaxInItsUnitCostsShowsTheIncludedRowAndItsSalvage)
{
    // Claim 5001 "Household Contents": one item of 800.00 / 80.00 recoverable / 720.00 with a
    // salvage of 50.00; sales tax method 5 and no tax amounts; no coverage, so no deductible.
    openClaim(HomeClaim);
    auto form = prepareTotals(ContentsKind, HouseholdContents);
    form->CBrec->setChecked(true);
    const std::string text = printedText(*form, "household.pdf");
    EXPECT_THAT(text, ContainsRegex("Inventory Item Totals +\\$800.00 +\\$80.00 +\\$720.00\n"));
    EXPECT_THAT(text, ContainsRegex("Applicable Sales Tax \\(Included in Unit Cost\\) +\\$0.00 +\\$0.00\n"));
    EXPECT_THAT(text, Not(HasSubstr("Additional Items Total")));
    EXPECT_THAT(text, ContainsRegex("Gross Contents Loss +\\$800.00 +\\$80.00 +\\$720.00\n"));
    EXPECT_THAT(text, ContainsRegex("Less Salvage +\\(\\$50.00\\) +\\(\\$50.00\\)\n"));
    EXPECT_THAT(text, Not(HasSubstr("Deductible")));
    // 800.00 - 50.00 and 720.00 - 50.00.
    EXPECT_THAT(text, ContainsRegex("INVENTORY FINAL TOTALS +\\$750.00 +\\$670.00\n"));
    EXPECT_THAT(text, ContainsRegex("Recoverable Depreciation +\\$80.00\n"));
}

TEST_F(TotalsBlockTest, TheSignOffBoxNamesTheAdjusterAndPrintsTheChosenSignatureLines)
{
    openClaim(BodyClaim);
    setUserPrefs("SOff-Memo1=Repairs agreed with the insured.\r\nSOff-Line1=Insured\r\nSOff-Line3=Contractor\r\n");
    auto form = prepareTotals(BuildingKind, Home);
    form->CBSOff->setChecked(true);
    const std::string text = printedText(*form, "sign-off.pdf");
    EXPECT_THAT(text, HasSubstr("Repairs agreed with the insured."));
    // "SOff-Addr" unset: the adjuster, named first name first, with the address lines.
    EXPECT_THAT(text, HasSubstr("Dana Whitcomb"));
    EXPECT_THAT(text, HasSubstr("12 Elm Court"));
    EXPECT_THAT(text, HasSubstr("Worthington, OH 43085"));
    EXPECT_THAT(text, HasSubstr("614-555-0102"));
    EXPECT_THAT(text, ContainsRegex("Insured +Date"));
    EXPECT_THAT(text, ContainsRegex("Contractor +Date"));
    EXPECT_THAT(text, Not(HasSubstr("Northfield Adjusting")));
}

TEST_F(TotalsBlockTest, TheSignOffPartyFollowsTheAddressSetting)
{
    openClaim(BodyClaim);
    setUserPrefs("SOff-Addr=3\r\n");
    auto form = prepareTotals(BuildingKind, Home);
    form->CBSOff->setChecked(true);
    const std::string text = printedText(*form, "contractor.pdf");
    // Any party but the adjuster is named by its company.
    EXPECT_THAT(text, HasSubstr("Riverbend Builders"));
    EXPECT_THAT(text, HasSubstr("Dublin, OH 43017"));
    EXPECT_THAT(text, Not(HasSubstr("Sam Okafor")));
}

struct CountCase
{
    const char *name;
    const char *prefs;
    bool recoverable;
    bool signOff;
    int expected;
};

class CountTotalsRowsTest : public TotalsBlockTest, public testcases::WithCase<CountCase>
{
};

CASE_TEST(CountTotalsRowsTest, CountsAsTheLayoutReservesTheBlock)
{
    openClaim(BodyClaim);
    setUserPrefs(GetParam().prefs);
    auto form = prepareTotals(BuildingKind, Home);
    form->CBrec->setChecked(GetParam().recoverable);
    form->CBSOff->setChecked(GetParam().signOff);
    EXPECT_EQ(countedRows(*form), GetParam().expected);
}

// Home: first row 1, deductible 1, closing 1; with CBrec 1 + 2; sign-off 12, else 1. Zero overhead
// and profit shown: overhead 1, profit 1, subtotal 1. The grand total row of a building estimate
// is not counted.
const CountCase countCases[] = {
    {"Plain", "", false, false, 4},
    {"Recoverable", "", true, false, 7},
    {"RecoverableAndSignOff", "", true, true, 18},
    {"ZeroOverheadAndProfit", "S-CBZERO=TRUE\r\n", false, false, 7},
};

INSTANTIATE_CASES(Options, CountTotalsRowsTest, countCases,
    [](const testing::TestParamInfo<CountCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(TotalsBlockTest, TheContentsCounterLeavesOutTheIncludedSalesTaxRow)
{
    // Household Contents: first 1, grand total 1, salvage 1, closing 1, no sign-off 1; the row
    // "Applicable Sales Tax (Included in Unit Cost)" prints but is not counted.
    openClaim(HomeClaim);
    auto form = prepareTotals(ContentsKind, HouseholdContents);
    EXPECT_EQ(countedRows(*form), 5);
}

TEST_F(TotalsBlockTest, TheFormalFormatHasNoTotalsBlock)
{
    openClaim(BodyClaim);
    auto form = prepareTotals(BuildingKind, Home);
    form->RGFormat->setItemIndex(1);
    const std::string text = printedText(*form, "formal.pdf");
    EXPECT_THAT(text, HasSubstr("Totals For Kitchen"));
    EXPECT_THAT(text, Not(HasSubstr("Repair Item Totals")));
}

// A row that fails half-way (the canvas or a table raising) used to leave RowDeduct set on the
// form, and the next block's rows came out in parentheses.
TEST(RowFlagScopeTest, ADeductedRowThatFailsLeavesTheFlagAsItFoundIt)
{
    std::uint8_t rowDeduct = 0;
    EXPECT_THROW(
        {
            const estimate::RowFlagScope deduct(rowDeduct);
            EXPECT_EQ(rowDeduct, 1);
            throw platform::DatabaseError("the row failed");
        },
        platform::DatabaseError);
    EXPECT_EQ(rowDeduct, 0);
}

TEST(RowFlagScopeTest, AnInnerScopeGivesBackTheOuterValueNotZero)
{
    // The contractor's totals set the flag from each row; a plain row inside a deduction keeps
    // the deduction for the rows after it.
    std::uint8_t rowDeduct = 0;
    {
        const estimate::RowFlagScope deduction(rowDeduct);
        try {
            const estimate::RowFlagScope plainRow(rowDeduct, 0);
            EXPECT_EQ(rowDeduct, 0);
            throw platform::DatabaseError("the row failed");
        } catch (const platform::DatabaseError &) {
        }
        EXPECT_EQ(rowDeduct, 1);
    }
    EXPECT_EQ(rowDeduct, 0);
}

} // namespace

} // namespace estimatetest
