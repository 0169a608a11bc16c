// The contractor estimate's total page, printed through the form's header and footer, read back
// with poppler's layout text. The figures are worked out by hand from the fixture's line items; a
// row may change estimate fields after the totals are rebuilt to reach a case the fixture lacks.
#include "ContractorFixture.h"
#include "RowEdits.h"

#include <testcases/TestCases.h>

#include <core/ClaimTables.h>
#include <report/Canvas.h>
#include <report/PageOperations.h>
#include <report/Report.h>

#include <gmock/gmock.h>

#include <functional>

namespace contractortest {

namespace {

using contractor::TForm_ContEstPrint;
using report::PageOperation;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

// The total page is printed by itself instead of through a whole run: each test opens a claim,
// prepares a form, sets its boxes and calls printTotalPage, which changes the estimate row and
// lets the form draw on the canvas. Results are read in two ways, as words from the PDF's layout
// text and as positions from the document's page operations, which the text cannot give.
class TotalPageTest : public ContractorFixture
{
protected:
    // The total page alone, the estimate row changed first; beforeTotals prints on the first page.
    report::Document printTotalPage(TForm_ContEstPrint &form, const RowChange &change,
        const std::function<void(report::Canvas &)> &beforeTotals = {})
    {
        // The change and the drawing go through one helper call, so that the page shows the
        // changed row. An empty change leaves the fixture's figures as they are.
        return printWithEstimateRow(form, change, [&](report::Canvas &report) {
            // An empty function would throw when called, so tests that want the total page first
            // on the canvas just leave the argument out.
            if (beforeTotals)
                beforeTotals(report);
            form.PrintTotalPage(report, 10);
            // The canvas is at hand only inside this callback, so the lower margin's position is
            // kept here for the tests that measure the notes box afterwards. It counts down from
            // the top of the page, as the rectangles do.
            m_pageBottom = report.pageHeight() - report.marginBottom();
        });
    }

    // The notes box: the last rectangle drawn on the page.
    static QRectF notesBox(const report::Document &document, int page)
    {
        // Each rectangle overwrites the one before, so the result depends on the drawing order: a
        // rectangle drawn after the notes box would be returned in its place. A page without
        // rectangles gives an empty one whose bottom is 0, which fails the position checks.
        QRectF box;
        for (const PageOperation &operation : report::pageOperations(document, page)) {
            if (operation.kind == PageOperation::Kind::Rectangle)
                box = operation.rect;
        }
        return box;
    }

    // Bottom margin of the page printed last, in inches; 0 until printTotalPage has run.
    double m_pageBottom = 0;
};

// One estimate, the options it prints with and what its page must and must not say. A final total
// such as 2,340.00 + 450.00 - 1,000.00 = 1,790.00 is written out as text, so both the sum and its
// formatting are checked.
struct TotalCase
{
    // Names the test and also its PDF.
    const char *name;
    int kind;
    int estimate;
    bool showDeductible;
    bool totalCost;
    // Runs on the estimate row before printing; {} keeps the row.
    RowChange change;
    // Dollar signs and parentheses must be escaped here; " +" stands for the run of blanks the
    // layout text puts between a label and its amount.
    std::vector<const char *> rows; // regular expressions, each found in the page's layout text
    // Also regular expressions. "Overhead \\(" rules out only the overhead row, because the
    // subtotal's label has "Overhead and Profit" without a parenthesis.
    std::vector<const char *> absent;
};

// Dwelling: line items 1,200.00 (labour 200.00, material 1,000.00), 300.00 (labour, trade 9/2,
// excluded from overhead and profit) and 500.00 (material): 2,000.00, of which 500.00 labour and
// 1,500.00 material. Overhead and profit 10 % each of 2,000.00 - 300.00 = 170.00 each; one priced
// additional item 450.00 (the removal/protection item is not counted); Dwelling coverage
// deductible 1,000.00. Shed (A.P.S.): 400.00. Household Contents: 800.00, no coverage.
const TotalCase totalCases[] = {
    {"BuildingWithDeductible", BuildingKind, Dwelling, true, false, {},
        {"ESTIMATE TOTALS", "ESTIMATE TOTAL PAGE ITEMS +ESTIMATE", "Line Item Total +\\$2,000.00",
            "Less Non-OHP Trades +\\(\\$300.00\\)", "SubTotal For OHP % +\\$1,700.00",
            "General Contractor's Overhead \\(10.0%\\) +\\$170.00",
            "General Contractor's Profit \\(10.0%\\) +\\$170.00", "Plus Non-OHP Trades +\\$300.00",
            "Estimate Total With Overhead and Profit +\\$2,340.00", "Additional Items Total \\(1\\) +\\$450.00",
            // 2,340.00 + 450.00, less 1,000.00.
            "Estimate Grand Total +\\$2,790.00", "Less Deductible Amount +\\(\\$1,000.00\\)",
            "BUILDING ESTIMATE FINAL TOTAL +\\$1,790.00", "Total Page"},
        {"Labor Total", "Applicable Sales Tax", "Privilege"}},
    {"TotalCostWithoutShownDeductible", BuildingKind, Dwelling, false, true, {},
        // The labour rows stand indented under the line-item label, their amounts in a column of their own.
        {"\n +Labor Total +\\$500.00\n", "\n +Material Total +\\$1,500.00\n", "\n +Equipment Total +\\$0.00\n",
            "BUILDING ESTIMATE FINAL TOTAL +\\$2,790.00"},
        {"Estimate Grand Total", "Less Deductible"}},
    {"OverheadZeroWithProfit", BuildingKind, Dwelling, false, false, [](db::Dataset &row) { setAmounts(row, "O_", 0); },
        {"General Contractor's Profit \\(10.0%\\) +\\$170.00", "Estimate Total With Overhead and Profit +\\$2,170.00"},
        {"Overhead \\("}},
    {"RateWithoutIncludeFlags", BuildingKind, Dwelling, false, false,
        [](db::Dataset &row) {
            // The page prints the stored tax amount and does not work it out from the rate: 50.00
            // stays 50.00 beside a rate of 5 %.
            setAmounts(row, "ST_", 50);
            row.fieldByName("UseRate").setAsBoolean(true);
            row.fieldByName("SalesTaxRate").setAsFloat(5);
            // With every flag off the label still prints its parentheses, with nothing listed
            // after "Includes".
            for (const char *flag : {"IncMat", "IncLab", "IncEquip", "IncO", "IncP", "IncAddon"})
                row.fieldByName(flag).setAsBoolean(false);
        },
        // 2,340.00 + 450.00 + 50.00.
        {"Applicable Sales Tax +\\$50.00", "Rate: 5.00% \\(Includes \\)", "BUILDING ESTIMATE FINAL TOTAL +\\$2,840.00"},
        {}},
    {"RateListsItsFlags", BuildingKind, Dwelling, false, false,
        [](db::Dataset &row) {
            setAmounts(row, "ST_", 50);
            row.fieldByName("UseRate").setAsBoolean(true);
            // Rates print with two decimals, so 6.5 reads "6.50%".
            row.fieldByName("SalesTaxRate").setAsFloat(6.5);
            // Each of the six flags is set, so the list does not depend on what the fixture
            // stores. Material and profit are on, which gives "M,P".
            row.fieldByName("IncMat").setAsBoolean(true);
            row.fieldByName("IncLab").setAsBoolean(false);
            row.fieldByName("IncEquip").setAsBoolean(false);
            row.fieldByName("IncO").setAsBoolean(false);
            row.fieldByName("IncP").setAsBoolean(true);
            row.fieldByName("IncAddon").setAsBoolean(false);
        },
        {"Rate: 6.50% \\(Includes M,P\\)"}, {}},
    {"PrivilegeTaxByPercent", BuildingKind, Dwelling, false, false,
        [](db::Dataset &row) {
            // The tax is added after the additional items: 2,340.00 + 450.00 + 25.00 = 2,815.00.
            setAmounts(row, "APT_", 25);
            row.fieldByName("APT_OR").setAsBoolean(false);
            // This percentage prints with three decimals, unlike the sales tax rate: 1.25 reads
            // "1.250%".
            row.fieldByName("APT_Percent").setAsFloat(1.25);
        },
        {"AZ Transaction Privilege Tax \\(1.250%\\) +\\$25.00", "BUILDING ESTIMATE FINAL TOTAL +\\$2,815.00"}, {}},
    {"PrivilegeTaxOverridden", BuildingKind, Dwelling, false, false,
        [](db::Dataset &row) {
            setAmounts(row, "APT_", 25);
            // An overridden tax is an amount and not a percentage, so the label shows "($)" in
            // place of the rate.
            row.fieldByName("APT_OR").setAsBoolean(true);
        },
        {"AZ Transaction Privilege Tax \\(\\$\\) +\\$25.00"}, {}},
    {"ApsDeductibleAboveTheTotal", ApsKind, Shed, true, false, [](db::Dataset &row) { overrideDeductible(row, 1000); },
        {"ESTIMATE TOTALS", "Line Item Total +\\$400.00", "Less Deductible Amount +\\(\\$1,000.00\\)",
            "APS FINAL TOTAL +\\$0.00"},
        {"Non-OHP", "BUILDING"}},
    {"ContentsIgnoreAdditionalItems", ContentsKind, HouseholdContents, false, false,
        [](db::Dataset &row) { setAmounts(row, "ADD_", 99); },
        {"INVENTORY TOTALS", "INVENTORY SUMMARY ITEMS +ESTIMATE", "Inventory Item Total +\\$800.00",
            "INVENTORY FINAL TOTAL +\\$800.00", "Summary"},
        {"Additional Items", "Line Item Total"}},
    {"ContentsWithDeductible", ContentsKind, HouseholdContents, true, false,
        [](db::Dataset &row) { overrideDeductible(row, 100); },
        {"Gross Contents Loss +\\$800.00", "Less Deductible/Participation +\\(\\$100.00\\)",
            "INVENTORY FINAL TOTAL +\\$700.00"},
        {}},
};

// Joins the printing helpers of TotalPageTest with the table's rows; the row comes from GetParam.
class TotalRowsTest : public TotalPageTest, public testcases::WithCase<TotalCase>
{
};

// Two cases show limits of the sum: a deductible of 1,000.00 on the shed's 400.00 ends at 0.00 and
// not below, and additional items of 99 leave the contents total at 800.00.
CASE_TEST(TotalRowsTest, TheRowsBuildTheFinalTotal)
{
    const TotalCase &row = GetParam();
    openClaim(HomeClaim);
    auto form = prepare(row.kind, row.estimate);
    // In spite of its name, this box shows the deductible when it is checked, and only then is the
    // deductible taken off.
    form->CB_NoDeduct->setChecked(row.showDeductible);
    // Both radio buttons are set, so the choice does not rest on the state the form starts with.
    // RBTC adds the labour, material and equipment rows.
    form->RBTC->setChecked(row.totalCost);
    form->RBUC->setChecked(!row.totalCost);
    form->CBSOff->setChecked(false);
    const report::Document document = printTotalPage(*form, row.change);
    EXPECT_EQ(document.pageCount(), 1);
    const std::string text = layoutText(writePdf(document, std::string(row.name) + ".pdf"));
    for (const char *expected : row.rows)
        EXPECT_THAT(text, ContainsRegex(expected));
    for (const char *unexpected : row.absent)
        EXPECT_THAT(text, Not(ContainsRegex(unexpected)));
}

// The test framework accepts only letters, digits and underscores in these names, and each must be
// unique in the table.
INSTANTIATE_CASES(Estimates, TotalRowsTest, totalCases,
    [](const testing::TestParamInfo<TotalCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(TotalPageTest, WithoutSignOffTheNotesBoxRunsToTheMarginLessAGap)
{
    openClaim(HomeClaim);
    auto form = prepare(BuildingKind, Dwelling);
    form->CBSOff->setChecked(false);
    const report::Document document = printTotalPage(*form, {});
    // 0.05 is the gap between box and margin; the tolerance of 0.01 is smaller than the gap, so a
    // box drawn right down to the margin fails.
    EXPECT_NEAR(notesBox(document, 0).bottom(), m_pageBottom - 0.05, 0.01);
    EXPECT_THAT(layoutText(writePdf(document, "no-sign-off.pdf")), Not(HasSubstr("Fax:")));
}

TEST_F(TotalPageTest, SignOffKeepsTwoInchesAtTheFootForTheBlock)
{
    openClaim(HomeClaim);
    // The preference text supplies the caption looked for below, "Insured".
    setUserPrefs("SOff-Line1=Insured\r\n");
    auto form = prepare(BuildingKind, Dwelling);
    form->CBSOff->setChecked(true);
    const report::Document document = printTotalPage(*form, {});
    // The two inches kept for the block and the usual gap of 0.05 make 2.05.
    EXPECT_NEAR(notesBox(document, 0).bottom(), m_pageBottom - 2.05, 0.01);
    const std::string text = layoutText(writePdf(document, "sign-off.pdf"));
    EXPECT_THAT(text, HasSubstr("Dana Whitcomb"));
    EXPECT_THAT(text, HasSubstr("Insured"));
    EXPECT_EQ(document.pageCount(), 1);
}

TEST_F(TotalPageTest, LongNotesAreCutToTheBoxAndTheOverrideHeadingsStillPrint)
{
    openClaim(HomeClaim);
    auto form = prepare(BuildingKind, Dwelling);
    form->CBSOff->setChecked(true);
    std::string notes;
    // Far more lines than one page holds, so the box must cut them whatever its exact height.
    for (int line = 1; line <= 120; ++line)
        notes += "Note line " + std::to_string(line) + "\r\n";
    const report::Document document = printTotalPage(*form, [&](db::Dataset &row) {
        row.fieldByName("TNotes").setAsString(notes);
        // With an overridden deductible the page also has a heading and a reason to print, which
        // compete with the long notes for room.
        overrideDeductible(row, 250);
        row.fieldByName("WhyORDeductible").setAsString("Agreed with the carrier.");
    });
    // Notes that do not fit are dropped, not carried over to a second page.
    EXPECT_EQ(document.pageCount(), 1);
    const std::string text = layoutText(writePdf(document, "notes.pdf"));
    EXPECT_THAT(text, HasSubstr("Note line 1\n"));
    EXPECT_THAT(text, Not(HasSubstr("Note line 120")));
    EXPECT_THAT(text, HasSubstr("Notes on Deductible"));
    // The heading prints although the notes have left no room for the reason under it.
    EXPECT_THAT(text, Not(HasSubstr("Agreed with the carrier.")));
    // Every note line stays inside the box.
    const QRectF box = notesBox(document, 0);
    for (const PageOperation &operation : report::pageOperations(document, 0)) {
        if (operation.kind == PageOperation::Kind::Text && operation.text.rfind("Note line", 0) == 0) {
            EXPECT_LT(operation.baseline.y(), box.bottom());
        }
    }
}

TEST_F(TotalPageTest, AFreshPageIsUsedAndAPrintedOneIsLeft)
{
    openClaim(HomeClaim);
    auto form = prepare(BuildingKind, Dwelling);
    form->CBSOff->setChecked(false);
    // Nothing was printed before, so the total page takes the page that is already there.
    EXPECT_EQ(printTotalPage(*form, {}).pageCount(), 1);
    // A second form, so that the page state left by the first print does not carry over.
    auto again = prepare(BuildingKind, Dwelling);
    again->CBSOff->setChecked(false);
    const report::Document document = printTotalPage(*again, {}, [&](report::Canvas &report) {
        report.print("body");
        // Tells the form that the current page is in use, as a printed body would; the total page
        // must then start page 2.
        again->FreshPage = 0;
    });
    EXPECT_EQ(document.pageCount(), 2);
    EXPECT_EQ(again->Page.kind(), contractor::TotalPage);
    // The total page counts as printed on too, so the flag must not be set again.
    EXPECT_EQ(again->FreshPage, 0);
}

TEST_F(TotalPageTest, TheReportEndPrintsTheTotalPageLast)
{
    openClaim(HomeClaim);
    auto form = prepare(BuildingKind, Dwelling);
    // Clears every check box first, so that no option the form starts with adds pages of its own.
    for (QCheckBox *box : form->findChildren<QCheckBox *>())
        box->setChecked(false);
    form->CBTPage->setChecked(true);
    // Here the form's own run prints the page, where the other tests call PrintTotalPage directly.
    const report::Document document = print(*form);
    const fs::path pdf = writePdf(document, "run.pdf");
    const int pages = pdfPageCount(pdf);
    // Stops the test on an empty PDF, which has no last page to read.
    ASSERT_GE(pages, 1);
    const std::string last = pageText(pdf, pages);
    EXPECT_THAT(last, HasSubstr("BUILDING ESTIMATE FINAL TOTAL"));
    EXPECT_THAT(last, HasSubstr("Total Page"));
}

} // namespace

} // namespace contractortest
