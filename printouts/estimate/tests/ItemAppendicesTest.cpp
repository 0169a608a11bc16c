// The item appendices printed through the report run with their options set by name, read back
// from the PDF as layout text. Figures: AppendixFixture.h.
#include "AppendixFixture.h"

#include <testcases/TestCases.h>

#include <GoldenPage.h>
#include <PdfReadBack.h>
#include <RuledLines.h>

#include <report/Canvas.h>
#include <report/Report.h>

#include <gmock/gmock.h>

#include <regex>

namespace estimatetest {

namespace {

using estimate::TForm_EstimatePrint;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

class ItemAppendicesTest : public AppendixFixture
{
};

std::string noteLine(int number)
{
    std::string digits = std::to_string(number);
    return "Note line " + std::string(3 - digits.size(), '0') + digits;
}

TEST_F(ItemAppendicesTest, AdditionalItemsAreNumberedWithTheirNotesAndTotalled)
{
    auto form = prepareOnly(BuildingKind, Dwelling, {"CBAddons"});
    const std::vector<std::string> pages = printedPages(*form, "addons.pdf");
    ASSERT_EQ(pages.size(), 1u);
    const std::string &text = pages[0];
    EXPECT_THAT(text, HasSubstr("ESTIMATE ADDITIONAL ITEMS"));
    EXPECT_THAT(text, ContainsRegex("ADDITIONAL ITEM DESCRIPTION +RCV +DEP +ACV"));
    EXPECT_THAT(text, ContainsRegex("1 +Debris removal +\\$450\\.00 +\\$0\\.00 +\\$450\\.00"));
    EXPECT_THAT(text, HasSubstr("Haul two loads to the landfill."));
    EXPECT_THAT(text, ContainsRegex("2 +Permit fees +\\$125\\.50 +\\$25\\.50 +\\$100\\.00"));
    // Its notes are not to be included.
    EXPECT_THAT(text, Not(HasSubstr("Not printed.")));
    EXPECT_THAT(text, Not(HasSubstr("Flood barrier")));
    EXPECT_THAT(text, ContainsRegex("ADDITIONAL ITEMS TOTAL +\\$575\\.50 +\\$25\\.50 +\\$550\\.00"));
    EXPECT_THAT(text, HasSubstr("Page: A.1"));
    EXPECT_THAT(text, HasSubstr("Form EST-1/6.0"));
}

struct ProtectionCase
{
    const char *name;
    int claim;
    int estimate;
    const char *title;
    const char *heading;
    const char *row; // regex of one item's row: no number in front
    const char *total;
};

// The dwelling: flood barrier 200 and sandbags 60 / 10; the flood claim's dwelling: flood vents 310.
const ProtectionCase protectionCases[] = {
    {"NonDeductible", HomeClaim, Dwelling, "NON-DEDUCTIBLE ITEMS", "NON-DEDUCTIBLE ITEM DESCRIPTION +RCV",
        "\n +Sandbags +\\$60\\.00 +\\$10\\.00 +\\$50\\.00",
        "NON-DEDUCTIBLE ITEMS TOTAL +\\$260\\.00 +\\$10\\.00 +\\$250\\.00"},
    {"Flood", FloodClaim, FloodDwelling, "FLOOD PROTECTION ITEMS", "FLOOD PROTECTION ITEMS +RCV",
        "\n +Flood vents +\\$310\\.00 +\\$0\\.00 +\\$310\\.00",
        "FLOOD PROTECTION ITEMS TOTAL +\\$310\\.00 +\\$0\\.00 +\\$310\\.00"},
};

class ProtectionItemsTest : public AppendixFixture, public testcases::WithCase<ProtectionCase>
{
};

CASE_TEST(ProtectionItemsTest, PrintWithoutNumbersOnTheirOwnPages)
{
    const ProtectionCase &row = GetParam();
    openClaim(row.claim);
    auto form = prepareOnly(BuildingKind, row.estimate, {"CBRemprot"});
    const std::vector<std::string> pages = printedPages(*form, "protection.pdf");
    ASSERT_EQ(pages.size(), 1u);
    const std::string &text = pages[0];
    EXPECT_THAT(text, HasSubstr(row.title));
    EXPECT_THAT(text, ContainsRegex(row.heading));
    EXPECT_THAT(text, ContainsRegex(row.row));
    EXPECT_THAT(text, Not(ContainsRegex("\n +[0-9]+ +(Flood|Sandbags)")));
    EXPECT_THAT(text, ContainsRegex(row.total));
    EXPECT_THAT(text, HasSubstr("Page: E.1"));
    EXPECT_THAT(text, Not(HasSubstr("Debris removal")));
}

INSTANTIATE_CASES(Kinds, ProtectionItemsTest, protectionCases,
    [](const testing::TestParamInfo<ProtectionCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(ItemAppendicesTest, TheExclusionAppendixListsExcludedCellsAndTheAdjustersExclusions)
{
    auto form = prepareOnly(BuildingKind, Dwelling, {"CBLessTrades"});
    const std::vector<std::string> pages = printedPages(*form, "less-trades.pdf");
    ASSERT_EQ(pages.size(), 1u);
    const std::string &text = pages[0];
    EXPECT_THAT(text, HasSubstr("ITEMS EXCLUDED FROM CONTRACTOR"));
    EXPECT_THAT(text, HasSubstr("OVERHEAD AND PROFIT"));
    EXPECT_THAT(text, ContainsRegex("TRADE/SUBTRADE/ITEMS +RCV +DEP +ACV"));
    // Trade 6: cell 6.1 (1,200 + 500) and the adjuster's haul debris (80) of the uncovered cell 6.2.
    EXPECT_THAT(text, ContainsRegex(" 6\\.0 +Finish Carpentry +\\$1,780\\.00 +\\$100\\.00 +\\$1,680\\.00"));
    EXPECT_THAT(text, ContainsRegex(" 6\\.1 +Cabinets +\\$1,700\\.00 +\\$100\\.00 +\\$1,600\\.00"));
    EXPECT_THAT(text, ContainsRegex(" 9\\.0 +Drywall +\\$300\\.00 +\\$60\\.00 +\\$240\\.00"));
    EXPECT_THAT(text, ContainsRegex(" 9\\.2 +Drywall Labour +\\$300\\.00 +\\$60\\.00 +\\$240\\.00"));
    EXPECT_THAT(text, HasSubstr("ADDITIONAL ADJUSTER EXCLUSIONS"));
    EXPECT_THAT(text, ContainsRegex("1\\.0 +Clean cabinets \\(Kitchen\\) +\\$250\\.00 +\\$50\\.00 +\\$200\\.00"));
    // Its cell is excluded as a whole: counted above, marked here.
    EXPECT_THAT(text, ContainsRegex("9\\.2 +Drywall labour \\(Kitchen\\) +INCL\\* +INCL\\* +INCL\\*"));
    EXPECT_THAT(text, ContainsRegex("6\\.2 +Haul debris \\(Unknown Area\\) +\\$80\\.00 +\\$0\\.00 +\\$80\\.00"));
    // 1,700 + 300 + 250 + 80; 100 + 60 + 50; 1,600 + 240 + 200 + 80.
    EXPECT_THAT(text, ContainsRegex("TOTAL AMOUNT EXCLUDED FROM O&P +\\$2,330\\.00 +\\$210\\.00 +\\$2,120\\.00"));
    EXPECT_THAT(text, HasSubstr("* Cost Included in Trades Excluded Above"));
    EXPECT_THAT(text, HasSubstr("Page: B.1"));
}

TEST_F(ItemAppendicesTest, AnExcludedTradeSpanningAPageRepeatsItsTradeRow)
{
    openClaim(LargeClaim);
    auto form = prepareOnly(BuildingKind, Large, {"CBLessTrades"});
    const std::vector<std::string> pages = printedPages(*form, "large-less-trades.pdf");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_THAT(pages[0], HasSubstr("Page: B.1"));
    EXPECT_THAT(pages[1], HasSubstr("Page: B.2"));
    EXPECT_THAT(pages[1], HasSubstr("OVERHEAD AND PROFIT (Continued)"));
    EXPECT_THAT(pages[0], Not(HasSubstr("(Continued)")));

    // The last subtrade of page 1 and the first row of page 2.
    const std::regex subtradeRow("([0-9]+)\\.([0-9]+) +Unknown Subtrade \\(([0-9]+)\\)");
    std::smatch match;
    std::string lastTrade;
    for (auto at = std::sregex_iterator(pages[0].begin(), pages[0].end(), subtradeRow); at != std::sregex_iterator();
         ++at)
        lastTrade = (*at)[1];
    ASSERT_FALSE(lastTrade.empty());
    const std::string afterHeading = pages[1].substr(pages[1].find("TRADE/SUBTRADE/ITEMS"));
    ASSERT_TRUE(std::regex_search(afterHeading, match, std::regex("([0-9]+)\\.0 +Unknown Trade \\(([0-9]+)\\)")));
    EXPECT_EQ(match[2].str(), lastTrade);
    // Its row comes before any subtrade on the page, and the subtrades after it are its own.
    const std::size_t tradeRow = static_cast<std::size_t>(match.position(0));
    ASSERT_TRUE(std::regex_search(afterHeading, match, subtradeRow));
    EXPECT_GT(static_cast<std::size_t>(match.position(0)), tradeRow);
    EXPECT_EQ(match[1].str(), lastTrade);
    // A trade's row: its 21 cells of 10 / 1 / 9; the total: 63 cells.
    EXPECT_THAT(pages[0], ContainsRegex(" 2\\.0 +Unknown Trade \\(2\\) +\\$210\\.00 +\\$21\\.00 +\\$189\\.00"));
    EXPECT_THAT(pages[1], ContainsRegex("TOTAL AMOUNT EXCLUDED FROM O&P +\\$630\\.00 +\\$63\\.00 +\\$567\\.00"));
    EXPECT_THAT(pages[1], Not(HasSubstr("Cost Included")));
}

struct SalvageCase
{
    const char *name;
    bool tracking;
    const char *heading;
    const char *sofa;
    const char *table;
    int shading = -1; // a Header Shading entry; -1: the user's
};

const SalvageCase salvageCases[] = {
    {"Plain", false, "# +ITEMS WITH SALVAGE VALUE +AMOUNT", "\n +1 +Sofa +\\$50\\.00",
        "\n +2 +Dining table +\\$75\\.25"},
    {"TrackingNumbers", true, "# +T ?# +ITEMS WITH SALVAGE VALUE +AMOUNT", "\n +1 +A7 +Sofa +\\$50\\.00",
        "\n +2 +A12 +Dining table +\\$75\\.25"},
    // Unshaded, the total's cells draw nothing over what the items' cells left on its line.
    {"TrackingNumbersUnshaded", true, "# +T ?# +ITEMS WITH SALVAGE VALUE +AMOUNT", "\n +1 +A7 +Sofa +\\$50\\.00",
        "\n +2 +A12 +Dining table +\\$75\\.25", 0},
};

class SalvageReportTest : public AppendixFixture, public testcases::WithCase<SalvageCase>
{
};

CASE_TEST(SalvageReportTest, ListsTheContentsWithSalvageAndTheirTotal)
{
    auto form = prepareOnly(ContentsKind, HouseholdContents, {"CBLessTrades"});
    form->LineItemOptions.CBTrackNum = GetParam().tracking ? 1 : 0;
    if (GetParam().shading >= 0) {
        form->RGShading->setItemIndex(GetParam().shading);
        // Choosing a shading checks the estimate body, as a click does.
        form->CBEst->setChecked(false);
    }
    const fs::path pdf = writePdf(print(*form), "salvage.pdf");
    ASSERT_EQ(pdfPageCount(pdf), 1);
    const std::string text = readback::layoutText(pdf, 1);
    EXPECT_THAT(text, HasSubstr("SALVAGE REPORT"));
    EXPECT_THAT(text, ContainsRegex(GetParam().heading));
    EXPECT_THAT(text, ContainsRegex(GetParam().sofa));
    EXPECT_THAT(text, ContainsRegex(GetParam().table));
    EXPECT_THAT(text, ContainsRegex("SALVAGE TOTAL +\\$125\\.25"));
    EXPECT_THAT(text, HasSubstr("Page: B.1"));
    // A contents estimate has no exclusion appendix under that option.
    EXPECT_THAT(text, Not(HasSubstr("OVERHEAD AND PROFIT")));
    // The item columns' rules (the tracking number's among them) stop above the total's line.
    const std::vector<readback::WordBesideRule> crossed = readback::wordsCrossedByRules(pdf, folder());
    EXPECT_TRUE(crossed.empty()) << testing::PrintToString(crossed);
}

INSTANTIATE_CASES(Columns, SalvageReportTest, salvageCases,
    [](const testing::TestParamInfo<SalvageCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(ItemAppendicesTest, TheDetailedBreakdownListsTradesAndSubtradesWithTradeZeroLast)
{
    auto form = prepareOnly(BuildingKind, Dwelling, {"CBTrades", "RBDetailed"});
    const std::vector<std::string> pages = printedPages(*form, "detailed.pdf");
    ASSERT_EQ(pages.size(), 1u);
    const std::string &text = pages[0];
    EXPECT_THAT(text, HasSubstr("DETAILED TRADE BREAKDOWN"));
    EXPECT_THAT(text, ContainsRegex("TRADE/SUBTRADE CLASSIFICATION +RCV +DEP +ACV"));
    EXPECT_THAT(text, ContainsRegex("1\\.0 +General +\\$250\\.00 +\\$50\\.00 +\\$200\\.00"));
    EXPECT_THAT(text, ContainsRegex("1\\.0 +Cleaning +\\$250\\.00 +\\$50\\.00 +\\$200\\.00"));
    // Only the line items of existing areas count: haul debris (6.2) is in no total.
    EXPECT_THAT(text, ContainsRegex("6\\.0 +Finish Carpentry +\\$1,700\\.00 +\\$100\\.00 +\\$1,600\\.00"));
    EXPECT_THAT(text, ContainsRegex("6\\.1 +Cabinets +\\$1,700\\.00 +\\$100\\.00 +\\$1,600\\.00"));
    EXPECT_THAT(text, ContainsRegex("9\\.2 +Drywall Labour +\\$300\\.00 +\\$60\\.00 +\\$240\\.00"));
    EXPECT_THAT(text, ContainsRegex("14\\.0 +Unknown Trade \\(14\\) +\\$120\\.00 +\\$0\\.00 +\\$120\\.00"));
    EXPECT_THAT(text, ContainsRegex("14\\.1 +Batt Insulation +\\$120\\.00"));
    EXPECT_THAT(text, ContainsRegex("0\\.0 +UNCLASSIFIED +\\$40\\.00 +\\$0\\.00 +\\$40\\.00"));
    EXPECT_LT(text.find("Batt Insulation"), text.find("UNCLASSIFIED"));
    // The price database's own subtrade 0.0 is no row of the walk: trade 0 is listed, and counted, once.
    EXPECT_EQ(occurrences(text, "UNCLASSIFIED"), 1) << text;
    // Every line item of an existing area: 1,200 + 300 + 250 + 120 + 500 + 40.
    EXPECT_THAT(text, ContainsRegex("ALL TRADES TOTAL +\\$2,410\\.00 +\\$210\\.00 +\\$2,200\\.00"));
    EXPECT_THAT(text, HasSubstr("The estimate totals displayed in the above trade appendix do not reflect the"));
    EXPECT_THAT(text, HasSubstr("the complete and final totals for this estimate."));
    EXPECT_THAT(text, HasSubstr("Page: D.1"));
}

// The appendices with figures past what their columns of an inch and a quarter or an inch and a half
// hold at 10 points: the debris removal add-on raised to 100,000,000,000,000.00 (with the permit
// fees' 125.50 / 25.50: 100,000,000,000,125.50 / 25.50 / 100,000,000,000,100.00), or the kitchen's
// base cabinets raised from 1,200 by 99,999,999,997,590 to C = 99,999,999,998,790.00 (100
// depreciation, 200 of it labour), which takes the estimate to C + 1,210 = 100,000,000,000,000.00 /
// 210.00 / 99,999,999,999,790.00, cell 6.1 (with the shingles' 500) to 99,999,999,999,290.00 /
// 100.00 / 99,999,999,999,190.00, trade 6 of the exclusions (with the haul debris' 80) to
// 99,999,999,999,370.00 / 100.00 / 99,999,999,999,270.00 and the amount excluded (with the drywall's
// 300 / 60 and the cleaning's 250 / 50) to 99,999,999,999,920.00 / 210.00 / 99,999,999,999,710.00.
// Every figure reads back whole.
struct LargeAppendixCase
{
    const char *name;
    std::vector<const char *> options;
    bool raiseAddon; // else the cabinets
    std::vector<const char *> rows;
};

const LargeAppendixCase largeAppendixCases[] = {
    {"AdditionalItems", {"CBAddons"}, true,
        {"1 +Debris removal +\\$100,000,000,000,000\\.00 +\\$0\\.00 +\\$100,000,000,000,000\\.00",
            "ADDITIONAL ITEMS TOTAL +\\$100,000,000,000,125\\.50 +\\$25\\.50 +\\$100,000,000,000,100\\.00"}},
    {"DetailedTradeBreakdown", {"CBTrades", "RBDetailed"}, false,
        {"6\\.0 +Finish Carpentry +\\$99,999,999,999,290\\.00 +\\$100\\.00 +\\$99,999,999,999,190\\.00",
            "6\\.1 +Cabinets +\\$99,999,999,999,290\\.00 +\\$100\\.00 +\\$99,999,999,999,190\\.00",
            "ALL TRADES TOTAL +\\$100,000,000,000,000\\.00 +\\$210\\.00 +\\$99,999,999,999,790\\.00"}},
    {"Exclusions", {"CBLessTrades"}, false,
        {" 6\\.0 +Finish Carpentry +\\$99,999,999,999,370\\.00 +\\$100\\.00 +\\$99,999,999,999,270\\.00",
            " 6\\.1 +Cabinets +\\$99,999,999,999,290\\.00 +\\$100\\.00 +\\$99,999,999,999,190\\.00",
            "TOTAL AMOUNT EXCLUDED FROM O&P +\\$99,999,999,999,920\\.00 +\\$210\\.00 "
            "+\\$99,999,999,999,710\\.00"}},
};

class LargeAppendixTest : public AppendixFixture, public testcases::WithCase<LargeAppendixCase>
{
};

CASE_TEST(LargeAppendixTest, EveryFigurePrintsWhole)
{
    const LargeAppendixCase &c = GetParam();
    {
        db::Dataset rows = openTable(c.raiseAddon ? "addons.db" : "repairs.db");
        if (c.raiseAddon) {
            ASSERT_TRUE(rows.locate("Description", {std::string("Debris removal")}));
        } else {
            ASSERT_TRUE(rows.locate("Unique", {1}));
        }
        rows.edit();
        if (c.raiseAddon) {
            rows.fieldByName("RCV").setAsFloat(100000000000000.0);
        } else {
            constexpr double Cabinets = 99999999998790.0;
            rows.fieldByName("MAT_RCV").setAsFloat(Cabinets - 200);
            rows.fieldByName("RCV").setAsFloat(Cabinets);
            rows.fieldByName("ACV").setAsFloat(Cabinets - 100);
        }
        rows.post();
    }
    auto form = prepareOnly(BuildingKind, Dwelling, c.options);
    std::string text;
    for (const std::string &page : printedPages(*form, std::string(c.name) + ".pdf"))
        text += page;
    for (const char *row : c.rows)
        EXPECT_THAT(text, ContainsRegex(row)) << text;
}

INSTANTIATE_CASES(Appendices, LargeAppendixTest, largeAppendixCases,
    [](const testing::TestParamInfo<LargeAppendixCase> &row) { return std::string(row.param.name); });

TEST_F(ItemAppendicesTest, TheSummaryBreakdownWalksThePriceDatabasesTrades)
{
    auto form = prepareOnly(BuildingKind, Dwelling, {"CBTrades", "RBSummary"});
    const std::vector<std::string> pages = printedPages(*form, "summary-breakdown.pdf");
    ASSERT_EQ(pages.size(), 1u);
    const std::string &text = pages[0];
    EXPECT_THAT(text, HasSubstr("TRADE BREAKDOWN SUMMARY"));
    EXPECT_THAT(text, ContainsRegex("6\\.0 +Finish Carpentry +\\$1,700\\.00"));
    EXPECT_THAT(text, Not(HasSubstr("Cabinets")));
    // Trade 14 has no row in the price database's trades: a summary lists none for it.
    EXPECT_THAT(text, Not(HasSubstr("Unknown Trade")));
    EXPECT_THAT(text, ContainsRegex("0\\.0 +UNCLASSIFIED +\\$40\\.00"));
    // trades.db has a row for trade 0 too: it is listed, and counted, only as the closing UNCLASSIFIED row.
    EXPECT_EQ(occurrences(text, "UNCLASSIFIED"), 1) << text;
    // 250 + 1,700 + 300 + 40.
    EXPECT_THAT(text, ContainsRegex("ALL TRADES TOTAL +\\$2,290\\.00 +\\$210\\.00 +\\$2,080\\.00"));
}

struct FairMarketCase
{
    const char *name;
    std::vector<const char *> options;
    const char *heading;
    const char *amounts; // unchanged by the headings
};

const FairMarketCase fairMarketCases[] = {
    {"AdditionalItems", {"CBAddons"}, "ADDITIONAL ITEM DESCRIPTION +RCV +ADJ +FMV",
        "Permit fees +\\$125\\.50 +\\$25\\.50 +\\$100\\.00"},
    {"Exclusions", {"CBLessTrades"}, "TRADE/SUBTRADE/ITEMS +RCV +ADJ +FMV",
        "Drywall Labour +\\$300\\.00 +\\$60\\.00 +\\$240\\.00"},
    {"Breakdown", {"CBTrades", "RBDetailed"}, "TRADE/SUBTRADE CLASSIFICATION +RCV +ADJ +FMV",
        "Cleaning +\\$250\\.00 +\\$50\\.00 +\\$200\\.00"},
    {"Summary", {"CBAST"}, "AREA/GROUP DESCRIPTION +RCV +ADJ +FMV",
        "Kitchen +\\$1,870\\.00 +\\$210\\.00 +\\$1,660\\.00"},
};

class FairMarketHeadingsTest : public AppendixFixture, public testcases::WithCase<FairMarketCase>
{
};

CASE_TEST(FairMarketHeadingsTest, SubFairMarketValueRenamesTheLastTwoHeadingsOnly)
{
    auto form = prepareOnly(BuildingKind, Dwelling, GetParam().options);
    form->CB_FMV->setChecked(true);
    const std::vector<std::string> pages = printedPages(*form, "fmv.pdf");
    ASSERT_FALSE(pages.empty());
    EXPECT_THAT(pages[0], ContainsRegex(GetParam().heading));
    EXPECT_THAT(pages[0], ContainsRegex(GetParam().amounts));
    EXPECT_THAT(pages[0], Not(ContainsRegex("RCV +DEP +ACV")));
}

INSTANTIATE_CASES(Appendices, FairMarketHeadingsTest, fairMarketCases,
    [](const testing::TestParamInfo<FairMarketCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(ItemAppendicesTest, WithoutAPriceDatabaseOrAdditionalItemsTheAppendicesStartNoPage)
{
    // The garage names no price database and has no add-ons: only its total page prints.
    auto form = prepareOnly(BuildingKind, Garage, {"CBTPage", "CBAddons", "CBLessTrades", "CBTrades", "RBDetailed"});
    const std::vector<std::string> pages = printedPages(*form, "garage.pdf");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_THAT(pages[0], HasSubstr("ESTIMATE TOTALS"));
    for (const char *title : {"ADDITIONAL ITEMS", "EXCLUDED FROM CONTRACTOR", "TRADE BREAKDOWN", "trade appendix"})
        EXPECT_THAT(pages[0], Not(HasSubstr(title)));
}

TEST_F(ItemAppendicesTest, NotesLongerThanAPageAreCutBelowTheTitleWithAWarning)
{
    openClaim(LargeClaim);
    auto form = prepareOnly(BuildingKind, Large, {"CBAddons"});
    const std::vector<std::string> pages = printedPages(*form, "long-notes.pdf");
    ASSERT_EQ(pages.size(), 1u);
    const std::string &text = pages[0];
    int printed = 0;
    while (printed < 100 && text.find(noteLine(printed + 1)) != std::string::npos)
        ++printed;
    // Cut to the page: the lines from the first on, none after the cut.
    EXPECT_GT(printed, 20);
    EXPECT_LT(printed, 100);
    for (int line = printed + 1; line <= 100; ++line)
        EXPECT_THAT(text, Not(HasSubstr(noteLine(line))));
    EXPECT_THAT(text, ContainsRegex("ADDITIONAL ITEMS TOTAL +\\$100\\.00 +\\$0\\.00 +\\$100\\.00"));
    ASSERT_EQ(m_boxes->messages().size(), 1u);
    EXPECT_EQ(m_boxes->messages()[0].style, dialogs::Style::Warning);
    EXPECT_EQ(m_boxes->messages()[0].text, "AddOn Notes will not fit on one page, truncating.");
    EXPECT_EQ(m_boxes->messages()[0].buttons, dialogs::Buttons::Ok);
}

TEST_F(ItemAppendicesTest, NotesBelowATitleWithNoLinesLeftForThemPrintNone)
{
    // The page's body ends an inch below its top: under the title and the headings at most four
    // lines are left, so the cut leaves the notes no line (0 must not mean all of them).
    openClaim(LargeClaim);
    auto form = prepareOnly(BuildingKind, Large, {});
    form->OpenTables();
    report::ReportEvents events;
    events.print = [&](report::Canvas &report) {
        report.setMarginBottom(report.pageHeight() - (report.sectionTop() + 1.0));
        form->PrintAdditionalItemsReport(report, 0, false, false);
    };
    events.pageHeader = [&](report::Canvas &report) { form->PrintPageHeader(report); };
    events.pageFooter = [&](report::Canvas &report) { form->PrintPageFooter(report); };
    const report::Document document = report::generateReport(events);
    form->CloseTables();
    ASSERT_EQ(document.pageCount(), 1);
    const std::string text = readback::layoutText(writePdf(document, "no-room.pdf"));
    EXPECT_THAT(text, ContainsRegex("1 +Long notes +\\$100\\.00"));
    EXPECT_THAT(text, Not(HasSubstr("Note line")));
    ASSERT_EQ(m_boxes->messages().size(), 1u);
    EXPECT_EQ(m_boxes->messages()[0].text, "AddOn Notes will not fit on one page, truncating.");
}

struct AppendixGoldenCase
{
    const char *name;
    int kind;
    int estimate;
    std::vector<const char *> options;
    const char *golden;
};

// The box lines: the exclusions' totals row open above its footnote, the salvage rows ruled left
// and right with an empty ruled row under each item, the summary's tree.
const AppendixGoldenCase appendixGoldenCases[] = {
    {"AdditionalItems", BuildingKind, Dwelling, {"CBAddons"}, "additional-items.png"},
    {"Exclusions", BuildingKind, Dwelling, {"CBLessTrades"}, "exclusions.png"},
    {"Salvage", ContentsKind, HouseholdContents, {"CBLessTrades"}, "salvage.png"},
    {"DetailedBreakdown", BuildingKind, Dwelling, {"CBTrades", "RBDetailed"}, "detailed-breakdown.png"},
    {"GroupAreaSummary", BuildingKind, Dwelling, {"CBAST"}, "group-area-summary.png"},
};

class AppendixGoldenTest : public AppendixFixture, public testcases::WithCase<AppendixGoldenCase>
{
};

CASE_TEST(AppendixGoldenTest, FirstPageMatchesItsGoldenImage)
{
    auto form = prepareOnly(GetParam().kind, GetParam().estimate, GetParam().options);
    form->RGShading->setItemIndex(2); // shaded headings and totals
    golden::expectGoldenPage(print(*form), fs::path(TEST_SOURCE_DIR) / "golden" / GetParam().golden);
}

INSTANTIATE_CASES(Pages, AppendixGoldenTest, appendixGoldenCases,
    [](const testing::TestParamInfo<AppendixGoldenCase> &testInfo) { return std::string(testInfo.param.name); });

} // namespace

} // namespace estimatetest
