// The summary details: the per-group overhead and profit, sales tax and ATP tax figures against
// hand calculations, and the appendix printed through the report run. Figures: AppendixFixture.h.
#include "AppendixFixture.h"

#include <testcases/TestCases.h>

#include "../src/SummaryDetails.h"

#include <db/Dataset.h>

#include <gmock/gmock.h>

#include <functional>

namespace estimatetest {

namespace {

using estimate::ComputeFooter;
using estimate::DetailAmounts;
using estimate::DetailSettings;
using estimate::FooterFigures;
using estimate::FooterInput;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

// Totals 1,000 RCV, 100 non-recoverable, 200 recoverable, 700 ACV; exclusions 100 / 10 / 20 / 70:
// the base is 900 / 90 / 180 / 630. Overhead 10 %, profit 5 %.
FooterInput mainInput()
{
    FooterInput input;
    // The order is RCV, non-recoverable, recoverable, ACV, and the last three add up to the first:
    // 100 + 200 + 700 = 1,000. The exclusions keep the same balance (10 + 20 + 70 = 100), so the
    // base left for overhead and profit balances too.
    input.totals = {1000, 100, 200, 700};
    input.exclusions = {100, 10, 20, 70};
    // The taxable amounts go in ready made: the exclusions above are not taken off them again. At
    // 8 % they give 16.00 and 12.00, which is 200 and 150 in full.
    input.taxableRCV = 200;
    input.taxableACV = 150;
    // Equal to the totals before exclusions, so a 2 % ATP tax gives 20 and 14 rather than 2 % of
    // the 900 base.
    input.atpBaseRCV = 1000;
    input.atpBaseACV = 700;
    return input;
}

// Sets only what overhead and profit need. Sales tax and ATP tax stay at their defaults, and the
// basis cases rely on these adding nothing: their grand totals are the totals plus overhead and
// profit alone.
DetailSettings overheadAndProfit(int basis, bool exclOPNRDep, bool cumulative)
{
    DetailSettings settings;
    settings.isOPVariable = true;
    settings.overheadPercent = 10;
    settings.profitPercent = 5;
    settings.opBasis = basis;
    settings.exclOPNRDep = exclOPNRDep;
    // Cumulative takes profit on the base plus the overhead: 5 % of 900 + 90 gives 49.50 instead
    // of 45.
    settings.isOPCumulative = cumulative;
    return settings;
}

// The contractor O & P row: RCV, depreciation, ACV.
struct OPRow
{
    double rcv;
    double depreciation;
    double acv;
};

// Adds overhead and profit column by column and folds both depreciation parts into one figure. For
// SplitExcluded that is 90 + 45 = 135 RCV, 9 + 18 + 4.50 + 9 = 40.50 depreciation and 63 + 31.50 =
// 94.50 ACV.
OPRow opRow(const FooterFigures &figures)
{
    const DetailAmounts &o = figures.overhead;
    const DetailAmounts &p = figures.profit;
    return {o.rcv + p.rcv, o.nonRecoverable + o.recoverable + p.nonRecoverable + p.recoverable, o.acv + p.acv};
}

struct BasisCase
{
    const char *name;
    // The value 3 stands for a basis the calculation does not know: it must give no overhead or
    // profit and leave the grand totals at 1,000 and 700.
    int basis;
    bool exclOPNRDep;
    bool cumulative;
    OPRow expected;
    // The grand totals build on the full totals, not on the base after exclusions: 1,000 + 135 =
    // 1,135 RCV, and on basis 0 700 + 135 = 835 ACV, since the whole overhead and profit counts in
    // both columns.
    double grandRCV;
    double grandACV;
};

// Basis 0: 10 % and 5 % of 900 (cumulative: 5 % of 990). Basis 1: of 630 (cumulative: of 693).
// Basis 2 with ExclOPNRDep: depreciation 9 + 18 and 4.50 + 9 (cumulative: 4.95 + 9.90 on 99 and
// 198). Basis 2 without: ACV 63 and 31.50, the recoverable part the difference (cumulative: profit
// on ACV 693 is 34.65).
const BasisCase basisCases[] = {
    {"Rcv", 0, false, false, {135, 0, 135}, 1135, 835},
    {"RcvExclusionFlagIgnored", 0, true, false, {135, 0, 135}, 1135, 835},
    {"RcvCumulative", 0, false, true, {139.50, 0, 139.50}, 1139.50, 839.50},
    {"Acv", 1, false, false, {94.50, 0, 94.50}, 1094.50, 794.50},
    {"AcvCumulative", 1, true, true, {97.65, 0, 97.65}, 1097.65, 797.65},
    {"SplitExcluded", 2, true, false, {135, 40.50, 94.50}, 1135, 794.50},
    {"SplitExcludedCumulative", 2, true, true, {139.50, 41.85, 97.65}, 1139.50, 797.65},
    {"SplitByAcv", 2, false, false, {135, 40.50, 94.50}, 1135, 794.50},
    {"SplitByAcvCumulative", 2, false, true, {139.50, 41.85, 97.65}, 1139.50, 797.65},
    {"UnknownBasis", 3, false, false, {0, 0, 0}, 1000, 700},
};

// These cases call ComputeFooter directly, so they need neither the estimate's tables nor a
// printed page.
class OverheadBasisTest : public testcases::TestWithCase<BasisCase>
{
};

CASE_TEST(OverheadBasisTest, ComputesTheGroupsOverheadAndProfit)
{
    const BasisCase &c = GetParam();
    const FooterFigures figures = ComputeFooter(overheadAndProfit(c.basis, c.exclOPNRDep, c.cumulative), mainInput());
    const OPRow row = opRow(figures);
    // The tolerance only absorbs binary floating point error. It is far below a cent, so a figure
    // rounded the wrong way still fails.
    EXPECT_NEAR(row.rcv, c.expected.rcv, 1e-9);
    EXPECT_NEAR(row.depreciation, c.expected.depreciation, 1e-9);
    EXPECT_NEAR(row.acv, c.expected.acv, 1e-9);
    EXPECT_NEAR(figures.grandRCV, c.grandRCV, 1e-9);
    EXPECT_NEAR(figures.grandACV, c.grandACV, 1e-9);
}

// The case name becomes part of the test's name, so names must be unique within the table and hold
// only letters, digits or underscores.
INSTANTIATE_CASES(Bases, OverheadBasisTest, basisCases,
    [](const testing::TestParamInfo<BasisCase> &testInfo) { return std::string(testInfo.param.name); });

TEST(OverheadSplitTest, ExcludingNonRecoverableRoundsEachDepreciationPartOnItsOwn)
{
    // 10 % of 1.05 rounds to 0.11 twice; 10 % of the 2.10 depreciation together rounds to 0.21.
    FooterInput input;
    // No exclusions are set, so the percentages apply to these amounts as they stand. The two
    // parts of 1.05 are chosen because 10 % of each lands on half a cent, where the order of
    // rounding and adding shows.
    input.totals = {100, 1.05, 1.05, 97.90};
    DetailSettings settings = overheadAndProfit(2, true, false);
    // Without profit the row is the overhead alone, so the one-cent difference comes from a single
    // percentage.
    settings.profitPercent = 0;
    const OPRow split = opRow(ComputeFooter(settings, input));
    EXPECT_NEAR(split.rcv, 10, 1e-9);
    EXPECT_NEAR(split.depreciation, 0.22, 1e-9);
    // ACV is what the rounded parts leave of the RCV figure: 10 - 0.11 - 0.11 = 9.78.
    EXPECT_NEAR(split.acv, 9.78, 1e-9);
    // Now ACV comes first, 10 % of 97.90 = 9.79, and depreciation is the remainder, 10 - 9.79 =
    // 0.21. The same input thus moves one cent between the columns.
    settings.exclOPNRDep = false;
    const OPRow byAcv = opRow(ComputeFooter(settings, input));
    EXPECT_NEAR(byAcv.depreciation, 0.21, 1e-9);
    EXPECT_NEAR(byAcv.acv, 9.79, 1e-9);
}

TEST(OverheadSplitTest, NoVariableOverheadGivesNoneWhateverTheBasis)
{
    DetailSettings settings = overheadAndProfit(0, false, false);
    // The percentages stay at 10 and 5, so the flag alone has to switch both off.
    settings.isOPVariable = false;
    const FooterFigures figures = ComputeFooter(settings, mainInput());
    EXPECT_EQ(opRow(figures).rcv, 0);
    EXPECT_EQ(figures.grandRCV, 1000);
    EXPECT_EQ(figures.grandACV, 700);
}

struct TaxCase
{
    const char *name;
    bool useRate;
    bool incO;
    bool incP;
    double taxRCV;
    double taxACV;
};

// 8 % of the included categories (200 / 150) plus overhead 90 and profit 45 (basis 0) when included.
const TaxCase taxCases[] = {
    {"CategoriesOnly", true, false, false, 16.00, 12.00},
    {"WithOverhead", true, true, false, 23.20, 19.20},
    {"WithProfit", true, false, true, 19.60, 15.60},
    {"WithBoth", true, true, true, 26.80, 22.80},
    {"NoRate", false, true, true, 0, 0},
};

class SalesTaxTest : public testcases::TestWithCase<TaxCase>
{
};

CASE_TEST(SalesTaxTest, TaxesTheIncludedPartsOfTheGroup)
{
    const TaxCase &c = GetParam();
    // Basis 0 puts the same overhead of 90 and profit of 45 into RCV and ACV, so including them
    // raises both taxes equally. WithBoth: 8 % of 200 + 90 + 45 is 26.80, and 8 % of 150 + 90 + 45
    // is 22.80.
    DetailSettings settings = overheadAndProfit(0, false, false);
    // In the NoRate case this is false while the rate below stays 8 and both inclusions are on, so
    // the tax must be zero because of this flag alone.
    settings.useRate = c.useRate;
    settings.incO = c.incO;
    settings.incP = c.incP;
    settings.salesTaxRate = 8;
    const FooterFigures figures = ComputeFooter(settings, mainInput());
    EXPECT_NEAR(figures.taxRCV, c.taxRCV, 1e-9);
    EXPECT_NEAR(figures.taxACV, c.taxACV, 1e-9);
    EXPECT_NEAR(figures.grandRCV, 1135 + c.taxRCV, 1e-9);
    EXPECT_NEAR(figures.grandACV, 835 + c.taxACV, 1e-9);
}

INSTANTIATE_CASES(Inclusions, SalesTaxTest, taxCases,
    [](const testing::TestParamInfo<TaxCase> &testInfo) { return std::string(testInfo.param.name); });

struct AtpCase
{
    const char *name;
    // Works as a switch, not as an amount to share out: with 55 the group still gets 2 % of its
    // own 1,000, which is 20, and with 0 it gets nothing although the percentage is set.
    double estimateATP;
    bool overridden;
    double atpRCV;
    double atpACV;
};

// 2 % of the group's 1,000 / 700, without overhead, profit or tax.
const AtpCase atpCases[] = {
    {"Applies", 55, false, 20, 14},
    {"Overridden", 55, true, 0, 0},
    {"NoEstimateTax", 0, false, 0, 0},
};

class AtpTaxTest : public testcases::TestWithCase<AtpCase>
{
};

CASE_TEST(AtpTaxTest, TaxesTheGroupsOwnAmounts)
{
    const AtpCase &c = GetParam();
    DetailSettings settings = overheadAndProfit(0, false, false);
    // Overhead, profit and sales tax are all present so that a wrong ATP base would show: 2 % of
    // 1,000 + 90 + 45 + 23.20 would be 23.16 instead of 20.
    settings.useRate = true;
    settings.incO = true;
    settings.salesTaxRate = 8;
    settings.atpPercent = 2;
    settings.atpRCV = c.estimateATP;
    settings.atpOverride = c.overridden;
    const FooterFigures figures = ComputeFooter(settings, mainInput());
    EXPECT_NEAR(figures.atpRCV, c.atpRCV, 1e-9);
    EXPECT_NEAR(figures.atpACV, c.atpACV, 1e-9);
    // The 23.20 is 8 % of the taxable 200 plus the overhead of 90; the ACV line's 19.20 is 8 % of
    // 150 + 90. When ATP applies the grand totals are 1,178.20 and 868.20.
    EXPECT_NEAR(figures.grandRCV, 1135 + 23.20 + c.atpRCV, 1e-9);
    EXPECT_NEAR(figures.grandACV, 835 + 19.20 + c.atpACV, 1e-9);
}

INSTANTIATE_CASES(Cases, AtpTaxTest, atpCases,
    [](const testing::TestParamInfo<AtpCase> &testInfo) { return std::string(testInfo.param.name); });

// The printed appendix on the Dwelling estimate: overhead and profit 10 % each on basis 0, sales
// tax on with rate 0, no ATP tax.
class SummaryDetailAppendixTest : public AppendixFixture
{
protected:
    // Changes one stored row before the form is prepared. A failed locate returns from this helper
    // only: the test is marked as failed but carries on with the row unchanged.
    void editRow(const char *table, int id, const std::function<void(db::Dataset &)> &change)
    {
        db::Dataset rows = openTable(table);
        ASSERT_TRUE(rows.locate("UniqueTransaction", {id}));
        rows.edit();
        change(rows);
        rows.post();
    }

    void deleteRow(const char *table, int id)
    {
        db::Dataset rows = openTable(table);
        ASSERT_TRUE(rows.locate("UniqueTransaction", {id}));
        rows.deleteRecord();
    }

    // The estimate's stored grand totals, RCV and ACV.
    std::pair<double, double> storedTotals()
    {
        db::Dataset estimates = openTable("estimate.db");
        // An ASSERT needs a function returning void, so this one, which returns a pair, has to use
        // EXPECT.
        EXPECT_TRUE(estimates.locate("UniqueTransaction", {Dwelling}));
        double rcv = 0;
        double acv = 0;
        // The total is spread over six columns and has to be added up here. The tests read it
        // after printing and compare it with the sum of the printed pieces.
        for (const char *name : {"RCV", "O_RCV", "P_RCV", "ADD_RCV", "ST_RCV", "APT_RCV"})
            rcv += estimates.fieldByName(name).asFloat();
        for (const char *name : {"ACV", "O_ACV", "P_ACV", "ADD_ACV", "ST_ACV", "APT_ACV"})
            acv += estimates.fieldByName(name).asFloat();
        return {rcv, acv};
    }

    // Returns a regular expression, not plain text, so the dollar sign and parentheses are
    // escaped. 3001.5 becomes \$3,001.50 and -16 becomes \(\$16.00\).
    static std::string money(double value)
    {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.2f", value);
        std::string digits = buffer;
        const bool negative = digits.front() == '-';
        // The sign has to go before the commas are placed: with it, -540.00 would count as four
        // digits and come out as -,540.00.
        if (negative)
            digits.erase(0, 1);
        // Works from the right, so a comma already placed does not shift the next position.
        // 1234567.00 has its point at 7: commas go in at 4 and at 1, giving 1,234,567.00. For
        // 540.00 the start is 0 and none is added.
        for (auto at = static_cast<int>(digits.find('.')) - 3; at > 0; at -= 3)
            digits.insert(static_cast<std::size_t>(at), ",");
        // Negative amounts print in parentheses.
        return negative ? "\\(\\$" + digits + "\\)" : "\\$" + digits;
    }

    // Builds the pattern for a label and its three columns, whatever the spacing between them.
    // Label and figures are used as regular expressions, so callers escape points and parentheses.
    // The dollar sign is added here, so a result of money() must not be passed in.
    static std::string amounts(
        const char *label, const std::string &rcv, const std::string &dep, const std::string &acv)
    {
        return std::string(label) + " +\\$" + rcv + " +\\$" + dep + " +\\$" + acv;
    }

    static std::string joined(const std::vector<std::string> &pages)
    {
        std::string all;
        for (const std::string &page : pages)
            all += page;
        return all;
    }
};

TEST_F(SummaryDetailAppendixTest, RecomputesEachTopLevelGroupAndListsTheOthersUngrouped)
{
    auto form = prepareOnly(BuildingKind, Dwelling, {"CBAST2"});
    const std::vector<std::string> pages = printedPages(*form, "details.pdf");
    // The order checks below compare positions within one string, so the whole appendix has to be
    // on this page.
    ASSERT_EQ(pages.size(), 1u);
    const std::string &text = pages[0];
    EXPECT_THAT(text, HasSubstr("ESTIMATE SUMMARY DETAILS"));
    EXPECT_THAT(text, HasSubstr("Building Estimate"));
    // Main Level: 1,870 less the excluded cells 6.1 and 9.2 (1,500) and the adjuster's cleaning
    // (250): 120, so 12 overhead and 12 profit.
    EXPECT_THAT(text, ContainsRegex(amounts("Totals for <Main Level>", "1,870\\.00", "210\\.00", "1,660\\.00")));
    EXPECT_THAT(text, ContainsRegex(amounts("Contractor O & P for <Main Level>", "24\\.00", "0\\.00", "24\\.00")));
    // The row prints although its amounts are zero, because the tax is switched on with rate 0;
    // the test below switches it off and the row disappears.
    EXPECT_THAT(text, ContainsRegex(amounts("Sales Tax for <Main Level>", "0\\.00", "0\\.00", "0\\.00")));
    // 1,870 + 24 and 1,660 + 24; overhead and profit on basis 0 leave the depreciation at 210.
    EXPECT_THAT(text, ContainsRegex(amounts("Grand Totals for <Main Level>", "1,894\\.00", "210\\.00", "1,684\\.00")));
    EXPECT_THAT(text, ContainsRegex(amounts("Totals for <Storage>", "0\\.00", "0\\.00", "0\\.00")));
    EXPECT_THAT(text, ContainsRegex(amounts("Grand Totals for <Storage>", "0\\.00", "0\\.00", "0\\.00")));
    EXPECT_THAT(text, Not(HasSubstr("ATP Tax for")));
    // The roof sits between the two groups and is listed only after them: 540, of which 500 in
    // the excluded cell 6.1, so 4 overhead and 4 profit on 40.
    EXPECT_LT(text.find("Main Level>"), text.find("Storage"));
    EXPECT_LT(text.find("Grand Totals for <Storage>"), text.find("Ungrouped Areas"));
    // The search finds the first occurrence, so a roof row printed earlier, at its place between
    // the groups, would fail here.
    EXPECT_LT(text.find("Ungrouped Areas"), text.find("Roof"));
    EXPECT_THAT(text, ContainsRegex(amounts("Roof", "540\\.00", "0\\.00", "540\\.00")));
    EXPECT_THAT(text, ContainsRegex(amounts("Totals for Ungrouped Areas", "540\\.00", "0\\.00", "540\\.00")));
    EXPECT_THAT(text, ContainsRegex(amounts("Contractor O & P for Ungrouped Areas", "8\\.00", "0\\.00", "8\\.00")));
    EXPECT_THAT(text, ContainsRegex(amounts("Grand Totals for Ungrouped Areas", "548\\.00", "0\\.00", "548\\.00")));
    EXPECT_THAT(text,
        ContainsRegex(amounts("Estimate Additional Items \\(Including Tax\\) :", "575\\.50", "25\\.50", "550\\.00")));
    // Printed pieces: 1,894 + 0 + 548 + 575.50 RCV and 1,684 + 0 + 548 + 550 ACV. The estimate's
    // own overhead and profit also exclude the adjuster's line of the deleted area (80): 8 + 8 on 80,
    // so the estimate stores 3,001.50 and 2,766, and the rounding row gives back the 16.
    const auto [totalRCV, totalACV] = storedTotals();
    EXPECT_NEAR(totalRCV, 3001.50, 1e-9);
    EXPECT_NEAR(totalACV, 2766, 1e-9);
    // 3,001.50 - 3,017.50 and 2,766 - 2,782 are both -16, so the row shows ($16.00) at both ends
    // and their difference, $0.00, as depreciation.
    const double roundingRCV = totalRCV - 3017.50;
    const double roundingACV = totalACV - 2782;
    EXPECT_THAT(text,
        ContainsRegex("Rounding Adjustments : +" + money(roundingRCV) + " +" + money(roundingRCV - roundingACV) + " +"
            + money(roundingACV)));
    EXPECT_THAT(text, ContainsRegex("ESTIMATE GRAND TOTALS: +" + money(totalRCV)));
    EXPECT_THAT(text, HasSubstr("The estimate summary details displayed in the above appendix do not reflect the"));
    EXPECT_THAT(text, HasSubstr("the complete and final totals for this estimate."));
}

TEST_F(SummaryDetailAppendixTest, WithoutOverheadOrTaxEachBlockIsItsTotalsRowAlone)
{
    editRow("estimate.db", Dwelling, [](db::Dataset &row) {
        row.fieldByName("IsOPVariable").setAsBoolean(false);
        row.fieldByName("UseRate").setAsBoolean(false);
    });
    auto form = prepareOnly(BuildingKind, Dwelling, {"CBAST2"});
    const std::string text = joined(printedPages(*form, "plain-details.pdf"));
    EXPECT_THAT(text, ContainsRegex(amounts("Totals for <Main Level>", "1,870\\.00", "210\\.00", "1,660\\.00")));
    EXPECT_THAT(text, ContainsRegex(amounts("Totals for Ungrouped Areas", "540\\.00", "0\\.00", "540\\.00")));
    // The grand totals row goes as well, since nothing is left to add to the totals. The match is
    // case sensitive, so the closing ESTIMATE GRAND TOTALS line does not count.
    for (const char *absent : {"Contractor O & P for", "Sales Tax for", "ATP Tax for", "Grand Totals for"})
        EXPECT_THAT(text, Not(HasSubstr(absent)));
    // Whatever the estimate stores beyond 1,870 + 0 + 540 + 575.50 lands in the rounding row.
    const auto [totalRCV, totalACV] = storedTotals();
    EXPECT_THAT(text, ContainsRegex("Rounding Adjustments : +" + money(totalRCV - 2985.50)));
    // 2,750 is 1,660 + 0 + 540 + 550. The pattern skips the depreciation column, and the line
    // break ties the figure to the last one.
    EXPECT_THAT(text, ContainsRegex("Rounding Adjustments : .* +" + money(totalACV - 2750) + "\n"));
}

TEST_F(SummaryDetailAppendixTest, AnEstimateOfTopLevelAreasOnlyPrintsTheUngroupedSectionAlone)
{
    // Removes the three groups, which leaves the kitchen and the roof. The kitchen then has to
    // become a top-level area itself, as the groups above it are gone.
    for (const int group : {10, 11, 14})
        deleteRow("Areas.db", group);
    editRow("Areas.db", 12, [](db::Dataset &row) {
        row.fieldByName("Level").setAsInteger(1);
        row.fieldByName("ParentID").setAsInteger(0);
    });
    auto form = prepareOnly(BuildingKind, Dwelling, {"CBAST2"});
    const std::string text = joined(printedPages(*form, "ungrouped-details.pdf"));
    // Only group rows put their name in angle brackets, so this one check rules out every kind of
    // group row.
    EXPECT_THAT(text, Not(HasSubstr("for <")));
    EXPECT_THAT(text, ContainsRegex(amounts("Kitchen", "1,870\\.00", "210\\.00", "1,660\\.00")));
    EXPECT_THAT(text, ContainsRegex(amounts("Roof", "540\\.00", "0\\.00", "540\\.00")));
    // 2,410 less the excluded cells (2,000) and the adjuster's cleaning (250): 16 + 16 on 160,
    // rounded once over both areas.
    EXPECT_THAT(text, ContainsRegex(amounts("Totals for Ungrouped Areas", "2,410\\.00", "210\\.00", "2,200\\.00")));
    EXPECT_THAT(text, ContainsRegex(amounts("Contractor O & P for Ungrouped Areas", "32\\.00", "0\\.00", "32\\.00")));
    // 2,410 + 32 and 2,200 + 32.
    EXPECT_THAT(
        text, ContainsRegex(amounts("Grand Totals for Ungrouped Areas", "2,442\\.00", "210\\.00", "2,232\\.00")));
    EXPECT_THAT(text, HasSubstr("ESTIMATE GRAND TOTALS:"));
}

} // namespace

} // namespace estimatetest
