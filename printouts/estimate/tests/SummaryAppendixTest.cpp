// The group/area summary printed through the report run: the tree of areas and groups with their
// amounts, the total over the top-level rows, the page break inside the tree, and what its table
// steps do when they fail. Figures: AppendixFixture.h.
#include "AppendixFixture.h"

#include <testcases/TestCases.h>

#include <report/Canvas.h>
#include <report/PageOperations.h>
#include <report/Report.h>
#include <text/Errors.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>
#include <set>

namespace estimatetest {

namespace {

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

class SummaryAppendixTest : public AppendixFixture
{
};

TEST_F(SummaryAppendixTest, ListsEveryAreaAndGroupAndTotalsTheTopLevelOnly)
{
    auto form = prepareOnly(BuildingKind, Dwelling, {"CBAST"});
    const std::vector<std::string> pages = printedPages(*form, "summary.pdf");
    ASSERT_EQ(pages.size(), 1u);
    const std::string &text = pages[0];
    EXPECT_THAT(text, HasSubstr("ESTIMATE SUMMARY TOTALS"));
    EXPECT_THAT(text, ContainsRegex("AREA/GROUP DESCRIPTION +RCV +DEP +ACV"));
    EXPECT_THAT(text, HasSubstr("Building Estimate"));
    // The kitchen: 1,200 + 300 + 250 + 120 with 100 + 60 + 50 depreciation; its two groups the same.
    for (const char *row : {"Main Level", "Kitchen Wing", "Kitchen"})
        EXPECT_THAT(text, ContainsRegex(std::string("\n +") + row + " +\\$1,870\\.00 +\\$210\\.00 +\\$1,660\\.00"));
    EXPECT_THAT(text, ContainsRegex("Roof +\\$540\\.00 +\\$0\\.00 +\\$540\\.00"));
    EXPECT_THAT(text, ContainsRegex("Storage +\\$0\\.00 +\\$0\\.00 +\\$0\\.00"));
    // Main Level, Roof and Storage: the kitchen counts once.
    EXPECT_THAT(text, ContainsRegex("ESTIMATE TOTALS: +\\$2,410\\.00 +\\$210\\.00 +\\$2,200\\.00"));
    EXPECT_LT(text.find("Main Level"), text.find("Kitchen Wing"));
    EXPECT_LT(text.find("Kitchen Wing"), text.find("Roof"));
    EXPECT_LT(text.find("Roof"), text.find("Storage"));
    EXPECT_THAT(text, HasSubstr("The estimate summary totals displayed in the above appendix do not reflect the"));
    EXPECT_THAT(text, HasSubstr("final estimate totals. Please refer to the Estimate Totals Page printout for"));
    EXPECT_THAT(text, HasSubstr("Page: 1"));
    EXPECT_THAT(text, HasSubstr("EST. Summary/6.0"));
}

// The table's column lines are as heavy beside the tree as above it, the tree's own lines alone in
// the tree's pen; and the top-level line starts below the estimate kind's text.
TEST_F(SummaryAppendixTest, OnlyTheConnectorsTakeTheTreePenAndTheRootStaysBelowTheKindRow)
{
    auto form = prepareOnly(BuildingKind, Dwelling, {"CBAST"});
    const report::Document document = print(*form);
    ASSERT_EQ(document.pageCount(), 1);

    using Kind = report::PageOperation::Kind;
    double penWidth = 0;
    std::set<double> tableLineWidths;
    std::set<double> treeLineWidths;
    double kindBaseline = 0;
    double treeTop = 1e9;
    double tableLeft = 1e9;
    for (const report::PageOperation &operation : report::pageOperations(document, 0)) {
        if (operation.kind == Kind::Pen)
            penWidth = operation.penWidth;
        if (operation.kind == Kind::Text && operation.text == "Building Estimate")
            kindBaseline = operation.baseline.y();
    }
    ASSERT_GT(kindBaseline, 0);
    // The table from its heading band to its totals; the page header's box above it is no part.
    const auto inTable = [kindBaseline](const report::PageOperation &operation) {
        return operation.kind == Kind::Line && operation.line.x1() == operation.line.x2()
            && std::min(operation.line.y1(), operation.line.y2()) > kindBaseline - 0.4
            && std::max(operation.line.y1(), operation.line.y2()) < kindBaseline + 1.5;
    };
    for (const report::PageOperation &operation : report::pageOperations(document, 0)) {
        if (inTable(operation))
            tableLeft = std::min(tableLeft, operation.line.x1());
    }
    for (const report::PageOperation &operation : report::pageOperations(document, 0)) {
        if (operation.kind == Kind::Pen)
            penWidth = operation.penWidth;
        if (!inTable(operation))
            continue;
        const double x = operation.line.x1();
        if (x > tableLeft + 0.01 && x < tableLeft + 0.5) {
            treeLineWidths.insert(penWidth);
            treeTop = std::min({treeTop, operation.line.y1(), operation.line.y2()});
        } else if (x < tableLeft + 0.01) {
            tableLineWidths.insert(penWidth);
        }
    }
    EXPECT_EQ(tableLineWidths.size(), 1u) << "the table's left border in one weight";
    EXPECT_EQ(treeLineWidths, std::set<double>{2.0});
    EXPECT_NE(tableLineWidths, treeLineWidths);
    // Below the baseline by more than the pen's half width: clear of the text's letters.
    EXPECT_GT(treeTop, kindBaseline + 0.02);
}

TEST_F(SummaryAppendixTest, TheTreeBreaksToAContinuedPageBeforeTheBottom)
{
    openClaim(LargeClaim);
    auto form = prepareOnly(BuildingKind, Large, {"CBAST"});
    const std::vector<std::string> pages = printedPages(*form, "large-summary.pdf");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_THAT(pages[0], Not(HasSubstr("(Continued)")));
    EXPECT_THAT(pages[0], Not(HasSubstr("ESTIMATE TOTALS:")));
    EXPECT_THAT(pages[1], HasSubstr("ESTIMATE SUMMARY TOTALS (Continued)"));
    EXPECT_THAT(pages[1], ContainsRegex("AREA/GROUP DESCRIPTION +RCV +DEP +ACV"));
    EXPECT_THAT(pages[1], HasSubstr("Room 10.6"));
    // Sixty-three line items of 10 / 1 / 9 under the ten wings.
    EXPECT_THAT(pages[1], ContainsRegex("ESTIMATE TOTALS: +\\$630\\.00 +\\$63\\.00 +\\$567\\.00"));
    EXPECT_THAT(pages[0], HasSubstr("Page: 1"));
    EXPECT_THAT(pages[1], HasSubstr("Page: 2"));
    EXPECT_THAT(pages[1], HasSubstr("EST. Summary/6.0"));
}

TEST_F(SummaryAppendixTest, ARoofsTableThatCannotBeOpenedStopsTheAppendixAfterItsBox)
{
    // The summary holds roofs.db open for its run without reading it; the body has its own.
    auto form = prepareOnly(BuildingKind, Dwelling, {});
    form->OpenTables();
    std::ofstream(claimFolder() / "roofs.db", std::ios::binary | std::ios::trunc) << "not a table";
    report::ReportEvents events;
    events.print = [&](report::Canvas &report) { form->PrintGroupAreaSummary(report, 0); };
    events.pageHeader = [&](report::Canvas &report) { form->PrintPageHeader(report); };
    events.pageFooter = [&](report::Canvas &report) { form->PrintPageFooter(report); };
    std::string message = "no error";
    try {
        (void)report::generateReport(events);
    } catch (const platform::DatabaseError &error) {
        message = error.what();
    }
    form->CloseTables();
    // The guarded step has shown its box; the error names the same cause for whoever reports it again.
    EXPECT_THAT(message, HasSubstr("roofs.db"));
    EXPECT_THAT(message, HasSubstr("Open Table Name : "));
    EXPECT_FALSE(m_boxes->messages().empty());
}

// The kitchen's base cabinets (line item 1, 100.00 of recoverable depreciation) raised so that the
// estimate's RCV reaches a total a column of the old width could not hold: every figure of the
// totals row prints whole.
struct LargeTotalCase
{
    const char *name;
    double cabinetsRcv; // the total less the other items' 1,210.00
    const char *totals; // RCV, depreciation (210.00) and ACV (RCV less 210.00)
};

const LargeTotalCase largeTotalCases[] = {
    {"OneMillion", 998790, "ESTIMATE TOTALS: +\\$1,000,000\\.00 +\\$210\\.00 +\\$999,790\\.00"},
    {"HundredMillion", 99998790, "ESTIMATE TOTALS: +\\$100,000,000\\.00 +\\$210\\.00 +\\$99,999,790\\.00"},
};

class SummaryLargeTotalTest : public AppendixFixture, public testcases::WithCase<LargeTotalCase>
{
};

CASE_TEST(SummaryLargeTotalTest, TheTotalsRowPrintsEveryFigureWhole)
{
    {
        db::Dataset items = openTable("repairs.db");
        ASSERT_TRUE(items.locate("Unique", {1}));
        items.edit();
        // The totals add up the parts: 200.00 of labour stays, the material takes the rest.
        items.fieldByName("MAT_RCV").setAsFloat(GetParam().cabinetsRcv - 200);
        items.fieldByName("RCV").setAsFloat(GetParam().cabinetsRcv);
        items.fieldByName("ACV").setAsFloat(GetParam().cabinetsRcv - 100);
        items.post();
    }
    auto form = prepareOnly(BuildingKind, Dwelling, {"CBAST"});
    const std::vector<std::string> pages = printedPages(*form, "large-total.pdf");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_THAT(pages[0], ContainsRegex(GetParam().totals)) << pages[0];
}

INSTANTIATE_CASES(Totals, SummaryLargeTotalTest, largeTotalCases,
    [](const testing::TestParamInfo<LargeTotalCase> &row) { return std::string(row.param.name); });

} // namespace

// The estimate kind in the first row, in the original fixture's estimates of every kind.
struct KindCase
{
    int kind;
    int estimate;
    const char *text;
};

const KindCase kindCases[] = {
    {BuildingKind, Dwelling, "Building Estimate"},
    {ApsKind, Shed, "A.P.S Estimate"},
    {ContentsKind, HouseholdContents, "Contents Estimate"},
};

class SummaryKindTest : public EstimateFixture, public testcases::WithCase<KindCase>
{
};

CASE_TEST(SummaryKindTest, TheFirstRowNamesTheEstimateKind)
{
    auto form = prepare(GetParam().kind, GetParam().estimate);
    clearOptions(*form);
    clearLineItemOptions(*form);
    form->CBAST->setChecked(true);
    const std::string text = readback::layoutText(writePdf(print(*form), "kind.pdf"));
    EXPECT_THAT(text, HasSubstr(GetParam().text));
    EXPECT_THAT(text, HasSubstr("ESTIMATE TOTALS:"));
}

INSTANTIATE_CASES(Kinds, SummaryKindTest, kindCases);

} // namespace estimatetest
