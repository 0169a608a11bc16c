// The Condensed totals block: its rows against rows worked out by hand from the estimate figures,
// the lines it reserves (an inexact count, kept as it is), and the block at the foot of a printed
// Dwelling estimate whose line items add up to 2,000.00.
#include "ContEstTotals.h"
#include "ContractorFixture.h"
#include "RowEdits.h"

#include <testcases/TestCases.h>

#include <core/ClaimTables.h>
#include <report/Canvas.h>
#include <report/Report.h>

#include <gmock/gmock.h>

namespace contractortest {

namespace {

using contractor::EstimateKind;
using contractor::TotalsFigures;
using testing::HasSubstr;

// An expected row, compared field by field with the row the code builds. Whether a row is the last
// is not stored, since its position tells.
struct Row
{
    std::string label;
    double amount;
    // A deduction keeps a positive amount and is marked here: a deductible of 2,500 is {2500,
    // true}, not -2500.
    bool deduction = false;
};

// Figures go in, rows and a line count come out; neither needs a claim, a form or a printed page.
struct TotalsCase
{
    const char *name;
    TotalsFigures figures;
    std::vector<Row> rows; // the last is the final total
    // With sign-off the count must be 12 higher, which the test adds itself.
    int reserved; // without sign-off
};

// The start of each case's figures. The helpers below take the figures by value and return the
// changed copy, so calls can be nested inside the table; whatever no helper sets keeps its
// default.
TotalsFigures building(double rcv)
{
    TotalsFigures f;
    f.rcv = rcv;
    return f;
}

// Overhead and profit are given as amounts; the fixed 10 % only shows in the labels, and only when
// variable is true. A profit of 0 therefore stays 0 although its percentage is 10.
TotalsFigures withOverhead(TotalsFigures f, double overhead, double profit, bool variable)
{
    f.overhead = overhead;
    f.profit = profit;
    f.overheadPercent = 10;
    f.profitPercent = 10;
    f.variableOverhead = variable;
    return f;
}

// The excluded amount is part of rcv, not added to it: 10,000 less 500 leaves 9,500 as the base,
// and the total with 950 each of overhead and profit is 10,000 + 1,900 = 11,900.
TotalsFigures withExcluded(TotalsFigures f, double excluded)
{
    f.excludedRcv = excluded;
    f.excludedTrades = true;
    return f;
}

// A deductible that is not shown is not subtracted either: 1,000 with a hidden 250 still ends at
// 1,000.
TotalsFigures withDeductible(TotalsFigures f, double deductible, bool shown)
{
    f.deductible = deductible;
    f.showDeductible = shown;
    return f;
}

// The kind picks the wording of the rows, and for Contents also leaves out the additional items:
// 800 with 300 of them and a deductible of 100 ends at 700.
TotalsFigures ofKind(TotalsFigures f, EstimateKind kind)
{
    f.kind = kind;
    return f;
}

TotalsFigures withTaxes(TotalsFigures f, double additional, double salesTax, double privilegeTax, bool override)
{
    // The two flags follow from the amounts, so passing 0 switches a row off. The privilege tax
    // has no flag of its own.
    f.additionalItems = additional != 0;
    f.additionalRcv = additional;
    f.salesTax = salesTax != 0;
    f.salesTaxRcv = salesTax;
    f.privilegeTax = privilegeTax;
    // Shown with three decimals, "2.500%", unless the override replaces it with "($)".
    f.privilegeTaxPercent = 2.5;
    f.privilegeTaxOverride = override;
    return f;
}

// Seven of the nine cases reserve one line more than they have rows. OverheadWithoutProfit and
// DeductibleAboveTheTotal reserve exactly as many as they print, so the count cannot be replaced
// by the number of rows plus one.
const TotalsCase totalsCases[] = {
    {"NoOverheadAndProfit", building(10000), {{"Line Item Total", 10000}, {"BUILDING ESTIMATE FINAL TOTAL", 10000}}, 3},
    {"VariableOverhead", withOverhead(building(10000), 1000, 1000, true),
        {{"Line Item Total", 10000}, {"General Contractor's Overhead (10.0%)", 1000},
            {"General Contractor's Profit (10.0%)", 1000}, {"Estimate Total With Overhead and Profit", 12000},
            {"BUILDING ESTIMATE FINAL TOTAL", 12000}},
        6},
    {"ExcludedTrades", withExcluded(withOverhead(building(10000), 950, 950, false), 500),
        {{"Line Item Total", 10000}, {"Less Non-OHP Trades", 500}, {"SubTotal For OHP", 9500},
            {"General Contractor's Overhead", 950}, {"General Contractor's Profit", 950},
            {"Estimate Total With Overhead and Profit", 11900}, {"BUILDING ESTIMATE FINAL TOTAL", 11900}},
        8},
    // Both rows print when only one amount is not 0; the count reserves a line for that one only.
    {"OverheadWithoutProfit", withOverhead(building(1000), 100, 0, false),
        {{"Line Item Total", 1000}, {"General Contractor's Overhead", 100}, {"General Contractor's Profit", 0},
            {"Estimate Total With Overhead and Profit", 1100}, {"BUILDING ESTIMATE FINAL TOTAL", 1100}},
        5},
    {"DeductibleAboveTheTotal", withDeductible(building(1000), 2500, true),
        {{"Line Item Total", 1000}, {"Estimate Grand Total", 1000}, {"Less Deductible Amount", 2500, true},
            {"BUILDING ESTIMATE FINAL TOTAL", 0}},
        4},
    {"DeductibleNotShown", withDeductible(building(1000), 250, false),
        {{"Line Item Total", 1000}, {"BUILDING ESTIMATE FINAL TOTAL", 1000}}, 3},
    {"ContentsWithoutAdditionalItems",
        withDeductible(withTaxes(ofKind(building(800), EstimateKind::Contents), 300, 0, 0, false), 100, true),
        {{"Inventory Item Total", 800}, {"Gross Contents Loss", 800}, {"Less Deductible/Participation", 100, true},
            {"INVENTORY FINAL TOTAL", 700}},
        5},
    {"ApsWithTaxes", withTaxes(ofKind(building(2000), EstimateKind::Aps), 150, 100, 50, false),
        {{"Line Item Total", 2000}, {"Additional Items Total", 150}, {"Applicable Sales Tax", 100},
            {"Arizona Transaction Privilege Tax (2.500%)", 50}, {"APS FINAL TOTAL", 2300}},
        6},
    {"PrivilegeTaxOverridden", withTaxes(building(2000), 0, 0, 50, true),
        {{"Line Item Total", 2000}, {"Arizona Transaction Privilege Tax ($)", 50},
            {"BUILDING ESTIMATE FINAL TOTAL", 2050}},
        4},
};

class TotalsRowsTest : public testcases::TestWithCase<TotalsCase>
{
};

CASE_TEST(TotalsRowsTest, RowsAsWorkedOut)
{
    const TotalsCase &c = GetParam();
    const std::vector<contractor::TotalsRow> rows = contractor::EstimateTotalsRows(c.figures);
    // Must stop the test on a mismatch, as the loop indexes both lists with the same i.
    ASSERT_EQ(rows.size(), c.rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].label, c.rows[i].label);
        EXPECT_DOUBLE_EQ(rows[i].amount, c.rows[i].amount) << rows[i].label;
        EXPECT_EQ(rows[i].deduction, c.rows[i].deduction) << rows[i].label;
        // The mark belongs to the final total alone; a second marked row fails as well as a
        // missing one.
        EXPECT_EQ(rows[i].last, i + 1 == rows.size()) << rows[i].label;
    }
    EXPECT_EQ(contractor::TotalsRowsReserved(c.figures, false), c.reserved);
    // The sign-off adds the same 12 lines whatever the figures are.
    EXPECT_EQ(contractor::TotalsRowsReserved(c.figures, true), c.reserved + 12);
}

INSTANTIATE_CASES(Figures, TotalsRowsTest, totalsCases,
    [](const testing::TestParamInfo<TotalsCase> &testInfo) { return std::string(testInfo.param.name); });

// A format and whether its body must end with the totals block.
struct ContEstFormatCase
{
    contractor::ContEstFormat format;
    bool block;
};

// Tests that print from the opened claim, where TotalsRowsTest works on bare figures.
class TotalsBlockTest : public ContractorFixture
{
protected:
    void SetUp() override
    {
        // The base class goes first, since opening the claim relies on the fixture being set up.
        ContractorFixture::SetUp();
        openClaim(HomeClaim);
    }
};

TEST_F(TotalsBlockTest, TheCondensedBodyEndsWithTheBlockAndTheFormalOneWithout)
{
    for (const ContEstFormatCase &c : {ContEstFormatCase{contractor::ContEstFormat::Condensed, true},
             ContEstFormatCase{contractor::ContEstFormat::Formal, false}}) {
        auto form = prepare(BuildingKind, Dwelling);
        // Everything is switched off before the wanted options are set, so the pages that follow
        // come from those options.
        for (QCheckBox *box : form->findChildren<QCheckBox *>())
            box->setChecked(false);
        // The enumerator is used as the index of the radio group's item, so the enum and the group
        // must keep the same order.
        form->RGFormat->setItemIndex(static_cast<int>(c.format));
        form->CBEst->setChecked(true);
        form->Cop_Cost->setChecked(true);
        // Both formats write the same file name; each PDF is read before the next pass replaces
        // it.
        const fs::path pdf = writePdf(print(*form), "block.pdf");
        // The body's last page: the Formal format's total page may follow it.
        std::string last;
        // Pages count from 1. Every page is looked at and the latest match kept, as the roof's
        // totals mark the end of the line items.
        for (int page = 1; page <= pdfPageCount(pdf); ++page) {
            const std::string text = readback::layoutText(pdf, page);
            if (text.find("Totals For Roof") != std::string::npos)
                last = text;
        }
        // Without this stop the Formal case would pass on an empty string, which has no "Line Item
        // Total" either.
        ASSERT_FALSE(last.empty());
        if (c.block) {
            EXPECT_THAT(last, testing::ContainsRegex("Line Item Total +\\$2,000\\.00"));
            EXPECT_THAT(last, HasSubstr("BUILDING ESTIMATE FINAL TOTAL"));
            // The block must come after the last area's totals, not just somewhere on the same
            // page.
            EXPECT_LT(last.find("Totals For Roof"), last.find("Line Item Total"));
        } else {
            EXPECT_THAT(last, testing::Not(HasSubstr("Line Item Total")));
        }
    }
}

// The Dwelling's block before the deductible ends at 2,790.00 (2,000.00 of items, 170.00 overhead
// and 170.00 profit on the 1,700.00 not excluded, 450.00 of additional items); its coverage
// deductible is 1,000.00. The block alone, after the estimate row was changed.
TEST_F(TotalsBlockTest, AUserDeductibleCountsOnlyWhenItOverridesTheCoverage)
{
    // Both cases store the same user deductible of 2,500.00 and differ only in the override flag:
    // 2,790.00 - 1,000.00 = 1,790.00 without it and 2,790.00 - 2,500.00 = 290.00 with it.
    struct OverrideCase
    {
        bool overrides;
        const char *deductible;
        const char *final;
    };
    for (const OverrideCase &c : {OverrideCase{false, "\\(\\$1,000\\.00\\)", "\\$1,790\\.00"},
             OverrideCase{true, "\\(\\$2,500\\.00\\)", "\\$290\\.00"}}) {
        auto form = prepare(BuildingKind, Dwelling);
        for (QCheckBox *box : form->findChildren<QCheckBox *>())
            box->setChecked(false);
        // Checking Show Deductible chooses the Formal format; stored options can hold both.
        form->CB_NoDeduct->setChecked(true);
        // Has to come after the deductible box, whose change would otherwise put the format back
        // to Formal.
        form->RGFormat->setItemIndex(static_cast<int>(contractor::ContEstFormat::Condensed));
        form->CBEst->setChecked(true);
        form->Cop_Cost->setChecked(true);
        // The estimate row is reached through a shared table, so the tables must be open before it
        // is changed and stay open until the block is printed.
        form->OpenTables();
        db::Dataset &row = *core::EstimateTable;
        // The row may already be in edit mode, so edit is called only when it is not.
        if (!row.isEditing())
            row.edit();
        row.fieldByName("ORDeductible").setAsBoolean(c.overrides);
        row.fieldByName("UserDeductible").setAsFloat(2500);
        const report::Document document = printBlockAlone(*form);
        form->CloseTables();
        const std::string text = readback::layoutText(writePdf(document, "deductible.pdf"));
        // The grand total stands before the deductible and is the same in both cases.
        EXPECT_THAT(text, testing::ContainsRegex("Estimate Grand Total +\\$2,790\\.00"));
        EXPECT_THAT(text, testing::ContainsRegex(std::string("Less Deductible Amount +") + c.deductible));
        EXPECT_THAT(text, testing::ContainsRegex(std::string("BUILDING ESTIMATE FINAL TOTAL +") + c.final)) << text;
    }
}

// The Dwelling's base cabinets (1,200.00: 200.00 labour, the rest material) raised so that its
// line items add up to a total the amount column was not laid out for; overhead and profit are
// 10 % each of that total less the 300.00 excluded, and the additional items add 450.00. Every
// figure of the printed block reads back whole.
struct LargeBlockCase
{
    const char *name;
    double cabinetsRcv; // the line-item total less the other items' 800.00
    std::vector<const char *> rows;
};

// For a million: 1,000,000.00 + 2 x 99,970.00 = 1,199,940.00, and 450.00 more gives 1,200,390.00.
// The line break closing each pattern makes the amount end its line, so cut-off cents or a figure
// broken over two lines do not match.
const LargeBlockCase largeBlockCases[] = {
    {"OneMillion", 999200,
        {"Line Item Total +\\$1,000,000\\.00\n",
            // 10 % of 999,700.00.
            "General Contractor's Overhead \\(10\\.0%\\) +\\$99,970\\.00\n",
            "Estimate Total With Overhead and Profit +\\$1,199,940\\.00\n",
            "BUILDING ESTIMATE FINAL TOTAL +\\$1,200,390\\.00\n"}},
    {"HundredMillion", 99999200,
        {"Line Item Total +\\$100,000,000\\.00\n",
            // 10 % of 99,999,700.00.
            "General Contractor's Overhead \\(10\\.0%\\) +\\$9,999,970\\.00\n",
            "Estimate Total With Overhead and Profit +\\$119,999,940\\.00\n",
            "BUILDING ESTIMATE FINAL TOTAL +\\$120,000,390\\.00\n"}},
};

// Inherits the set-up that opens the claim, so the test body can edit its folder at once.
class LargeTotalsBlockTest : public TotalsBlockTest, public testcases::WithCase<LargeBlockCase>
{
};

CASE_TEST(LargeTotalsBlockTest, EveryTotalPrintsWhole)
{
    const double cabinets = GetParam().cabinetsRcv;
    // The material takes the whole increase and the labour stays at 200.00: for 999,200 the
    // material is 999,000. The edit comes before the form is prepared and printed, so that its
    // totals include the raised item.
    editRow(claimFolder(), "repairs.db", "Unique", 1,
        {{"MAT_RCV", cabinets - 200}, {"RCV", cabinets}, {"ACV", cabinets - 100}});
    auto form = prepare(BuildingKind, Dwelling);
    for (QCheckBox *box : form->findChildren<QCheckBox *>())
        box->setChecked(false);
    form->RGFormat->setItemIndex(static_cast<int>(contractor::ContEstFormat::Condensed));
    form->CBEst->setChecked(true);
    form->Cop_Cost->setChecked(true);
    const fs::path pdf = writePdf(print(*form), "large-total.pdf");
    // Only the last page is read, because the Condensed body ends with the block.
    const std::string text = readback::layoutText(pdf, pdfPageCount(pdf));
    // The page's text is added to a failure, to show how the figure was really printed.
    for (const char *row : GetParam().rows)
        EXPECT_THAT(text, testing::ContainsRegex(row)) << text;
}

INSTANTIATE_CASES(Totals, LargeTotalsBlockTest, largeBlockCases,
    [](const testing::TestParamInfo<LargeBlockCase> &row) { return std::string(row.param.name); });

} // namespace

} // namespace contractortest
