// The mold and non-mold passes, printed to PDF and read back: their page frames, titles and rows,
// the sub-estimate rows the mold pass stores, and the totals blocks that close each pass.
//
// pass-claims.json, claim 5001 ("Mold" is the break-out word of both estimates, both track it):
//   Estimate 1, Dwelling: the Basement with Mold remediation (100 SF, all mold: 300.00 / 20.00
//   recoverable / 280.00), Drywall (40 SF of which 7.5 mold: 400.00 / 15.00 not recoverable /
//   385.00, mold share 75.00 / 5.00 / 70.00; material 150.00 with 15.00 depreciation, labour 250.00;
//   mold material 50.00 with 5.00, mold labour 25.00) and Paint (200 SF, no mold, 200.00). Overhead
//   and profit 10 % each, sales tax 8.25 % on material and taxable add-ons, APT 0 %; add-ons Permit,
//   Containment (in mold), Supervision (2.5 %, taxable) and a removal-protection row. A summary row
//   (kind 2) is stored with figures of its own (below); no mold row.
//   Estimate 2, Porch, no sub-estimate rows: Hall with Sliver A (10 LF, 9.9995 mold, all of its
//   50.00 mold) then Hall trim (20 LF, no mold, 40.00); Den with Den trim (12 LF, 2 mold: 24.00, mold
//   4.00) then Sliver B (10 LF, 9.9995 mold, all of its 30.00 mold); Attic with Insulation (50 SF,
//   mold 0, 100.00) and Vent (2 EA, mold -0.5, 30.00).
#include "EstimateFixture.h"

#include <testcases/TestCases.h>

#include <GoldenPage.h>

#include <core/ClaimTables.h>
#include <core/EstimateTotals.h>
#include <core/SubEstimates.h>
#include <db/Dataset.h>
#include <report/Canvas.h>
#include <report/Report.h>

#include <gmock/gmock.h>

#include <regex>
#include <sstream>

namespace estimatetest {

namespace {

using estimate::TForm_EstimatePrint;
using readback::layoutText;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

constexpr int PassClaim = HomeClaim;
constexpr int PassDwelling = 1;
constexpr int PassPorch = 2;
constexpr double Cent = 0.005;

class PassesTest : public EstimateFixture
{
protected:
    std::string fixtureFile() const override { return "pass-claims.json"; }

    // The first run prints no area (Estimate unchecked): a pass then starts on the first page. The
    // Detailed format's rule clears the passes; a stored template may still ask for them.
    std::unique_ptr<TForm_EstimatePrint> preparePasses(int estimateId, bool mold, bool nonMold, int format = 0)
    {
        auto form = prepare(BuildingKind, estimateId);
        form->RGFormat->setItemIndex(format);
        clearOptions(*form);
        clearLineItemOptions(*form);
        form->RGCosts->setItemIndex(0);
        form->CBMold->setChecked(mold);
        form->CBNonmold->setChecked(nonMold);
        // Checking a pass checks Estimate too.
        form->CBEst->setChecked(false);
        return form;
    }

    double stored(const std::string &table, const std::vector<db::Value> &key, const std::string &field,
        const fs::path &tableFolder) const
    {
        db::Dataset rows;
        rows.setDatabaseName(tableFolder);
        rows.setTableName(table);
        rows.open();
        EXPECT_TRUE(rows.findKey(key)) << table;
        return rows.fieldByName(field).asFloat();
    }
    double subEstimate(int estimateId, int kind, const std::string &field) const
    {
        return stored("subest.db", {estimateId, kind}, field, claimFolder());
    }
};

TEST_F(PassesTest, TheMoldPassPrintsTheMoldSharesOnItsOwnPagesAndStoresTheSubEstimates)
{
    auto form = preparePasses(PassDwelling, true, false);
    form->RGShading->setItemIndex(4);
    form->CBEst->setChecked(false);
    const report::Document document = print(*form);
    const std::string text = layoutText(writePdf(document, "mold.pdf"));

    EXPECT_THAT(text, HasSubstr("Page: M.1"));
    EXPECT_THAT(text, HasSubstr("Form BRKOUTEST-1/6.0"));
    EXPECT_THAT(text, HasSubstr("Estimate - Mold Related Items"));
    EXPECT_THAT(text, HasSubstr("Basement ( Mold Related Items )"));
    EXPECT_THAT(text, ContainsRegex("100.0 SF +Mold remediation +\\$3.00 +\\$300.00 +\\$20.00 +\\$280.00"));
    EXPECT_THAT(text, ContainsRegex("7.5 SF +Drywall +\\$10.00 +\\$75.00 +\\$5.00 +\\$70.00"));
    EXPECT_THAT(text, Not(HasSubstr("Paint")));
    EXPECT_THAT(text, ContainsRegex("Mold Related Totals For Basement +\\$375.00 +\\$25.00 +\\$350.00"));
    // The mold row: 375.00 / 25.00 / 350.00; overhead and profit 37.50 each (450.00 / 425.00);
    // add-ons 111.25 / 10.00 / 101.25; sales tax 21.55 / 2.06 / 19.49: 582.80 / 37.06 / 545.74.
    EXPECT_THAT(text, ContainsRegex("Repair Item Totals +\\$375.00 +\\$25.00 +\\$350.00"));
    EXPECT_THAT(text, ContainsRegex("General Contractor's Overhead \\(10.0%\\) +\\$37.50 +\\$37.50"));
    EXPECT_THAT(text, ContainsRegex("Estimate Totals With OHP +\\$450.00 +\\$25.00 +\\$425.00"));
    EXPECT_THAT(text, ContainsRegex("Additional Items Total +\\$111.25 +\\$10.00 +\\$101.25"));
    EXPECT_THAT(text, ContainsRegex("Applicable Sales Tax +\\$21.55 +\\$2.06 +\\$19.49"));
    EXPECT_THAT(text, Not(HasSubstr("Arizona")));
    EXPECT_THAT(text, ContainsRegex("Mold Grand Totals +\\$582.80 +\\$37.06 +\\$545.74"));
    EXPECT_THAT(text, ContainsRegex("BUILDING Mold TOTALS +\\$582.80 +\\$545.74"));
    // A sub-estimate takes none of the claim's deductions.
    EXPECT_THAT(text, Not(HasSubstr("Policy Deductible")));
    EXPECT_THAT(text, Not(HasSubstr("Non-Deductible")));
    EXPECT_TRUE(m_boxes->messages().empty());

    // The sub-estimates as the costing computes them by hand (mold row, then the estimate less it).
    EXPECT_NEAR(subEstimate(PassDwelling, 1, "RCV"), 375.00, Cent);
    EXPECT_NEAR(subEstimate(PassDwelling, 1, "O_RCV"), 37.50, Cent);
    EXPECT_NEAR(subEstimate(PassDwelling, 1, "ADD_RCV"), 111.25, Cent);
    EXPECT_NEAR(subEstimate(PassDwelling, 1, "ST_RCV"), 21.55, Cent);
    EXPECT_NEAR(subEstimate(PassDwelling, 1, "ST_ACV"), 19.49, Cent);
    // The summary row: the estimate row, which the print's preparation recalculated, less the mold
    // row. RCV 900.00 - 375.00; sales tax ACV 8.25 % x (material 395.00 + Permit 180.00 + Supervision
    // 2.5 % x 1,080.00 = 27.00) = 49.67, less 19.49.
    EXPECT_NEAR(subEstimate(PassDwelling, 2, "RCV"), 525.00, Cent);
    EXPECT_NEAR(subEstimate(PassDwelling, 2, "O_RCV"), 52.50, Cent);
    EXPECT_NEAR(subEstimate(PassDwelling, 2, "ST_ACV"), 30.18, Cent);
    EXPECT_NEAR(stored("claims.db", {PassClaim}, "MBuilding_RCV", folder()), 582.80, Cent);
    EXPECT_NEAR(stored("claims.db", {PassClaim}, "MBuilding_Claim", folder()), 545.74, Cent);

    golden::expectGoldenPage(document, fs::path(TEST_SOURCE_DIR) / "golden/mold-pass.png");
}

TEST_F(PassesTest, TheNonMoldPassPrintsWhatIsLeftAndTheSummaryRow)
{
    auto form = preparePasses(PassDwelling, false, true);
    form->RGShading->setItemIndex(4);
    form->CBEst->setChecked(false);
    const report::Document document = print(*form);
    const std::string text = layoutText(writePdf(document, "non-mold.pdf"));

    EXPECT_THAT(text, HasSubstr("Page: N.1"));
    EXPECT_THAT(text, HasSubstr("Form NEST-1/6.0"));
    EXPECT_THAT(text, HasSubstr("Estimate - Non-Mold Related Items"));
    EXPECT_THAT(text, HasSubstr("Basement ( Non-Mold Related Items )"));
    EXPECT_THAT(text, Not(HasSubstr("Mold remediation")));
    // 400.00 - 75.00, 15.00 - 5.00, 385.00 - 70.00 on 40 - 7.5 SF.
    EXPECT_THAT(text, ContainsRegex("32.5 SF +Drywall +\\$10.00 +\\$325.00 +\\$10.00 +\\$315.00"));
    EXPECT_THAT(text, ContainsRegex("200.0 SF +Paint +\\$1.00 +\\$200.00 +\\$200.00"));
    EXPECT_THAT(text, ContainsRegex("Non-Mold Related Totals For Basement +\\$525.00 +\\$10.00 +\\$515.00"));
    // The summary row as the pass stores it, the estimate less the mold row (the stored one, with an
    // add-on total of 200.00 and an APT of 10.80, is an earlier print's). Line items 525.00 / 10.00 /
    // 515.00; 52.50 + 52.50 (630.00 / 620.00); add-ons Permit 200.00 less 20.00 and Supervision 2.5 % x
    // (630.00 + 450.00 of mold) = 27.00, less the mold's 111.25 / 10.00: 215.75 / 20.00 / 195.75; sales tax
    // 8.25 % x (material 430.00 + Permit 200.00 + 27.00) = 54.20, A.C.V. 49.67, less the mold's 21.55 /
    // 19.49: 32.65 / 30.18; no APT: 878.40 / 32.47 / 845.93.
    EXPECT_THAT(text, ContainsRegex("Estimate Totals With OHP +\\$630.00 +\\$10.00 +\\$620.00"));
    EXPECT_THAT(text, ContainsRegex("Additional Items Total +\\$215.75 +\\$20.00 +\\$195.75"));
    EXPECT_THAT(text, ContainsRegex("Applicable Sales Tax +\\$32.65 +\\$2.47 +\\$30.18"));
    EXPECT_THAT(text, Not(HasSubstr("Arizona")));
    EXPECT_THAT(text, ContainsRegex("Non-Mold Grand Totals +\\$878.40 +\\$32.47 +\\$845.93"));
    EXPECT_THAT(text, ContainsRegex("BUILDING NON-Mold TOTALS +\\$878.40 +\\$845.93"));
    EXPECT_TRUE(m_boxes->messages().empty());

    golden::expectGoldenPage(
        document, fs::path(TEST_SOURCE_DIR) / "golden/non-mold-pass.png");
}

TEST_F(PassesTest, EachPassChoosesItsRowsAndRestartsItsPageCounter)
{
    auto form = preparePasses(PassPorch, true, true);
    form->CBEst->setChecked(true);
    const std::vector<std::string> pages = printedPages(*form, "porch.pdf");
    std::string first, mold, nonMold;
    for (const std::string &page : pages) {
        if (page.find("Page: M.") != std::string::npos)
            mold += page;
        else if (page.find("Page: N.") != std::string::npos)
            nonMold += page;
        else
            first += page;
    }
    EXPECT_THAT(first, HasSubstr("Page: 1"));
    EXPECT_THAT(mold, HasSubstr("Page: M.1"));
    EXPECT_THAT(nonMold, HasSubstr("Page: N.1"));

    // Mold pass: rows with a mold quantity above 0 only; the Attic has none and prints a zero row.
    EXPECT_THAT(mold, HasSubstr("Sliver A"));
    EXPECT_THAT(mold, HasSubstr("Sliver B"));
    EXPECT_THAT(mold, ContainsRegex("2.0 LF +Den trim +\\$2.00 +\\$4.00 +\\$4.00"));
    EXPECT_THAT(mold, Not(HasSubstr("Hall trim")));
    EXPECT_THAT(mold, HasSubstr("Attic ( Mold Related Items )"));
    EXPECT_THAT(mold, Not(HasSubstr("Insulation")));
    EXPECT_THAT(mold, Not(HasSubstr("Vent")));
    EXPECT_THAT(mold, ContainsRegex("Mold Related Totals For Attic +\\$0.00 +\\$0.00 +\\$0.00"));

    // Non-mold pass: 0.0005 apart is the same quantity for an area's first row (0.001) but not after
    // a printed row (0.0001).
    EXPECT_THAT(nonMold, Not(HasSubstr("Sliver A")));
    EXPECT_THAT(nonMold, HasSubstr("Hall trim"));
    EXPECT_THAT(nonMold, HasSubstr("Sliver B"));
    EXPECT_THAT(nonMold, ContainsRegex("2.5 EA +Vent +\\$15.00 +\\$30.00 +\\$30.00"));
    EXPECT_THAT(nonMold, ContainsRegex("Non-Mold Related Totals For Attic +\\$130.00 +\\$0.00 +\\$130.00"));
    EXPECT_THAT(nonMold, ContainsRegex("Non-Mold Related Totals For Den +\\$20.00 +\\$0.00 +\\$20.00"));
    // The mold pass stored both rows before the non-mold pass printed from the summary: 84.00 of mold
    // (50.00 + 4.00 + 30.00), 190.00 of the 274.00 left.
    EXPECT_NEAR(subEstimate(PassPorch, 1, "RCV"), 84.00, Cent);
    EXPECT_NEAR(subEstimate(PassPorch, 2, "RCV"), 190.00, Cent);
    EXPECT_THAT(nonMold, ContainsRegex("Repair Item Totals +\\$190.00 +\\$190.00"));
    EXPECT_TRUE(m_boxes->messages().empty());
    EXPECT_EQ(form->MoldPass, 0);
    EXPECT_EQ(form->NonMoldPass, 0);
    EXPECT_EQ(form->MoldTotals, nullptr);
    EXPECT_EQ(form->NonMoldTotals, nullptr);
}

// The non-mold block prints the summary row, which the pass stores as the mold pass does: a
// Non-Mold print gives the block a print of both passes gives, on an estimate never printed with the
// mold pass (Porch, no sub-estimate row) or whose stored row an earlier print left (Dwelling), and
// again after its line items change.
struct NonMoldBlockCase
{
    const char *name;
    int estimateId;
    const char *repairTotals; // the block's first row, by hand from the line items
    int editedItem; // repairs.db "Unique" of a line item without mold, which grows by 100.00
    const char *editedRepairTotals;
};

const NonMoldBlockCase nonMoldBlockCases[] = {
    // 274.00 of line items less 84.00 of mold; Hall trim 40.00 becomes 140.00.
    {"NeverPrinted", PassPorch, "Repair Item Totals $190.00 $190.00", 12, "Repair Item Totals $290.00 $290.00"},
    // 900.00 less 375.00 of mold; Paint 200.00 becomes 300.00.
    {"PrintedBefore", PassDwelling, "Repair Item Totals $525.00 $10.00 $515.00", 3,
        "Repair Item Totals $625.00 $10.00 $615.00"},
};

class NonMoldBlockTest : public PassesTest, public testcases::WithCase<NonMoldBlockCase>
{
protected:
    // The block's lines as read back from the non-mold pages, runs of blanks made one.
    std::vector<std::string> nonMoldBlock(bool withMoldPass, const std::string &name)
    {
        auto form = preparePasses(GetParam().estimateId, withMoldPass, true);
        std::vector<std::string> block;
        bool inBlock = false;
        for (const std::string &page : printedPages(*form, name)) {
            if (page.find("Page: N.") == std::string::npos)
                continue;
            std::istringstream lines(page);
            for (std::string line; std::getline(lines, line);) {
                line = std::regex_replace(line, std::regex("^ +| +$"), "");
                line = std::regex_replace(line, std::regex(" {2,}"), " ");
                inBlock = inBlock || line.starts_with("Repair Item Totals");
                if (inBlock && !line.empty())
                    block.push_back(line);
                if (line.find("NON-Mold TOTALS") != std::string::npos)
                    inBlock = false;
            }
        }
        return block;
    }

    void growLineItem(int unique, double by) const
    {
        db::Dataset repairs;
        repairs.setDatabaseName(claimFolder());
        repairs.setTableName("repairs.db");
        repairs.open();
        ASSERT_TRUE(repairs.locate("Unique", {unique}));
        repairs.edit();
        for (const char *field : {"RCV", "ACV", "LAB_RCV", "Lab_ACV"})
            repairs.fieldByName(field).setAsFloat(repairs.fieldByName(field).asFloat() + by);
        repairs.post();
        if (core::RepairsTable && core::RepairsTable->isActive())
            core::RepairsTable->refresh();
    }
};

CASE_TEST(NonMoldBlockTest, IsTheBlockBothPassesPrint)
{
    const NonMoldBlockCase &row = GetParam();
    const std::vector<std::string> alone = nonMoldBlock(false, "alone.pdf");
    ASSERT_FALSE(alone.empty());
    EXPECT_EQ(alone.front(), row.repairTotals);
    EXPECT_THAT(alone.back(), HasSubstr("BUILDING NON-Mold TOTALS"));
    EXPECT_EQ(alone, nonMoldBlock(true, "both.pdf"));

    growLineItem(row.editedItem, 100.00);
    const std::vector<std::string> edited = nonMoldBlock(false, "edited-alone.pdf");
    ASSERT_FALSE(edited.empty());
    EXPECT_EQ(edited.front(), row.editedRepairTotals);
    EXPECT_EQ(edited, nonMoldBlock(true, "edited-both.pdf"));
    EXPECT_TRUE(m_boxes->messages().empty());
}

INSTANTIATE_CASES(Estimates, NonMoldBlockTest, nonMoldBlockCases,
    [](const testing::TestParamInfo<NonMoldBlockCase> &row) { return std::string(row.param.name); });

TEST_F(PassesTest, TheDetailedFormatSplitsThePassSharesIntoTheirParts)
{
    auto form = preparePasses(PassDwelling, true, true, DetailedFormat);
    const std::string text = layoutText(writePdf(print(*form), "detailed.pdf"));
    // Mold: labour 25.00, material 50.00 less 5.00. Non-mold: labour 225.00, material 100.00 less 10.00.
    EXPECT_THAT(text, ContainsRegex("7.5 SF +Drywall +\\$10.00 +\\$75.00 +\\$5.00 +\\$70.00"));
    EXPECT_THAT(text, ContainsRegex("Labor +\\$6.25 +\\$25.00 +\\$0.00 +\\$25.00"));
    EXPECT_THAT(text, ContainsRegex("Material +\\$3.75 +\\$50.00 +\\$5.00 +\\$45.00"));
    EXPECT_THAT(text, ContainsRegex("32.5 SF +Drywall +\\$10.00 +\\$325.00 +\\$10.00 +\\$315.00"));
    EXPECT_THAT(text, ContainsRegex("Labor +\\$6.25 +\\$225.00 +\\$0.00 +\\$225.00"));
    EXPECT_THAT(text, ContainsRegex("Material +\\$3.75 +\\$100.00 +\\$10.00 +\\$90.00"));
    EXPECT_THAT(text, ContainsRegex("Mold Related Totals For Basement +\\$375.00 +\\$25.00 +\\$350.00"));
    EXPECT_THAT(text, ContainsRegex("Non-Mold Related Totals For Basement +\\$525.00 +\\$10.00 +\\$515.00"));
}

// Rows the layout reserves for a pass's block (no excluded trades, overhead and profit present):
// 1 + 3 for overhead and profit + 3 for additions and taxes (+ 1 and 2 with the recoverable rows)
// + 1, and 1 (12 with the sign-off box).
struct PassRowCountCase
{
    const char *name;
    int estimateId;
    bool mold;
    bool recoverableRows;
    bool signOff;
    int rows;
};

const PassRowCountCase passRowCountCases[] = {
    {"Mold", PassDwelling, true, false, false, 9},
    {"MoldWithRecoverableRows", PassDwelling, true, true, false, 12},
    {"NonMoldWithSignOff", PassDwelling, false, false, true, 20},
    {"NonMoldWithoutItsRow", PassPorch, false, true, true, 0},
};

class PassRowCountTest : public PassesTest, public testcases::WithCase<PassRowCountCase>
{
};

CASE_TEST(PassRowCountTest, CountsTheBlockOfThePass)
{
    const PassRowCountCase &row = GetParam();
    auto form = preparePasses(row.estimateId, false, false);
    form->CBrec->setChecked(row.recoverableRows);
    form->CBSOff->setChecked(row.signOff);
    form->OpenTables();
    // As the pass does before it prints: the mold row stored with its charges.
    form->MoldTotals = core::TKRVEstimate::CreateWithMode(*core::EstimateTable, core::TotalsMode::Mold);
    core::RecalculateSubEstimate(core::SubEstimateKind::Mold, form->MoldTotals.get());
    int rows = -1;
    report::ReportEvents events;
    events.print = [&](report::Canvas &report) {
        rows = row.mold ? form->CountMoldTotalsRows(report) : form->CountNonMoldTotalsRows(report);
    };
    (void)report::generateReport(events);
    form->MoldTotals.reset();
    form->CloseTables();
    EXPECT_EQ(rows, row.rows);
}

INSTANTIATE_CASES(Blocks, PassRowCountTest, passRowCountCases,
    [](const testing::TestParamInfo<PassRowCountCase> &row) { return std::string(row.param.name); });

} // namespace

} // namespace estimatetest
