// The contractor simplified printout's total page beside the contractor estimate's, each printed
// through its form's header and footer and read back with poppler; and the contents ending of the
// simplified printout's totals block. Figures worked by hand from the fixture: the Dwelling's line
// items 2,000.00 (500.00 labour, 1,500.00 material; 300.00 of them in a trade excluded from
// overhead and profit), overhead and profit 10 % each of 1,700.00 = 170.00 each, one priced
// additional item of 450.00, its coverage's deductible 1,000.00; the Shed (A.P.S.) 400.00 without
// overhead, profit or additional items; the Household Contents 800.00.
#include "ContractorFixture.h"
#include "PageText.h"
#include "RowEdits.h"
#include "TForm_ContWastePrint.h"

#include <testcases/TestCases.h>

#include <PdfWords.h>

#include <core/ClaimTables.h>
#include <report/Canvas.h>
#include <report/PageOperations.h>

#include <gmock/gmock.h>

#include <cmath>
#include <map>
#include <regex>

namespace contractortest {

namespace {

using contractor::ContEstFormat;
using contractor::TForm_ContEstPrint;
using report::PageOperation;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

using readback::PointsPerInch;

void privilegeTax(db::Dataset &row, double amount)
{
    setAmounts(row, "APT_", amount);
    row.fieldByName("APT_OR").setAsBoolean(true);
}

// The serif face's ligatures spelled out, and the entities of pdftotext's word boxes read.
std::string plainText(std::string text)
{
    const std::pair<const char *, const char *> spellings[] = {{"\xEF\xAC\x81", "fi"}, {"\xEF\xAC\x82", "fl"},
        {"&apos;", "'"}, {"&#39;", "'"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
    for (const auto &[spelling, letters] : spellings) {
        const std::string from = spelling;
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
            text.replace(at, from.size(), letters);
    }
    return text;
}

double money(const std::string &figure)
{
    std::string digits = figure;
    std::erase(digits, ',');
    return std::stod(digits);
}

class ContWasteTotalPageTest : public ContractorFixture
{
protected:
    // The simplified printout's letterhead reads the phone book's e-mail, tax id and license,
    // which the fixture's phone book lacks.
    void SetUp() override
    {
        ContractorFixture::SetUp();
        writeLetterheadPhoneBook({{"Company", "Riverbend Builders"}, {"Address 2", "88 Mill Road"},
            {"City 2", "Dublin"}, {"State 2", "OH"}, {"Zip 2", "43017"}});
        openClaim(HomeClaim);
    }

    // The total page alone, in the shade the Simplified format's report end passes.
    report::Document printTotalPage(TForm_ContEstPrint &form, const RowChange &change)
    {
        return printWithEstimateRow(form, change, [&](report::Canvas &report) {
            form.PrintTotalPage(report, 0);
            m_pageBottom = report.pageHeight() - report.marginBottom();
        });
    }

    // The contractor estimate showing its deductible and its cost breakdown, without sign-off.
    std::unique_ptr<TForm_ContEstPrint> contractorEstimate(int kind, int estimateId)
    {
        auto made = prepare(kind, estimateId);
        made->CB_NoDeduct->setChecked(true);
        made->RBTC->setChecked(true);
        made->RBUC->setChecked(false);
        made->CBSOff->setChecked(false);
        return made;
    }

    // The simplified printout with Show Deductible unchecked and the cost breakdown chosen, as
    // the print screen could set its hidden controls by name: its total page has no use for them.
    std::unique_ptr<TForm_ContEstPrint> simplifiedPrintout(int kind, int estimateId)
    {
        auto made = prepare(kind, estimateId);
        made->CB_NoDeduct->setChecked(false);
        made->RBTC->setChecked(true);
        made->RBUC->setChecked(false);
        return made;
    }

    std::string layoutOf(const report::Document &document, const std::string &name)
    {
        m_pdf = writePdf(document, name);
        return plainText(layoutText(m_pdf));
    }

    // Each printed row of the first page, its words joined, by the top of its words in inches.
    std::map<double, std::string> rowsByTop() const
    {
        std::map<double, std::map<double, std::string>> words;
        for (const readback::PdfWord &word : readback::pdfWords(m_pdf, 1)) {
            // Words of one row share their top to within rounding (a tenth of a point).
            const double top = std::round(word.top * PointsPerInch * 10) / 10 / PointsPerInch;
            words[top][word.left] = plainText(word.text);
        }
        std::map<double, std::string> rows;
        for (const auto &[top, row] : words) {
            std::string text;
            for (const auto &[left, part] : row)
                text += (text.empty() ? "" : " ") + part;
            rows[top] = text;
        }
        return rows;
    }

    // The top of the first row that starts with the label; -1 when none does.
    static double rowTop(const std::map<double, std::string> &rows, const std::string &label)
    {
        for (const auto &[top, text] : rows) {
            if (text.rfind(label, 0) == 0)
                return top;
        }
        return -1;
    }

    // The notes box: the last rectangle drawn on the page.
    static QRectF notesBox(const report::Document &document)
    {
        QRectF box;
        for (const PageOperation &operation : report::pageOperations(document, 0)) {
            if (operation.kind == PageOperation::Kind::Rectangle)
                box = operation.rect;
        }
        return box;
    }

    double m_pageBottom = 0;
    fs::path m_pdf;
};

double finalTotal(const std::string &page, const std::string &label)
{
    std::smatch match;
    EXPECT_TRUE(std::regex_search(page, match, std::regex(label + " +\\$([0-9,.]+)"))) << page;
    return match.empty() ? -1 : money(match[1]);
}

// One estimate with 58.25 of transaction privilege tax, the contractor estimate showing its
// deductible and its labour, material and equipment rows: the simplified printout shows neither
// the tax nor the cost rows, still shows the deductible, and ends exactly the tax lower.
TEST_F(ContWasteTotalPageTest, ThePrivilegeTaxIsNeitherARowNorPartOfTheTotals)
{
    const RowChange withTax = [](db::Dataset &row) { privilegeTax(row, 58.25); };
    auto estimateForm = contractorEstimate(BuildingKind, Dwelling);
    const std::string estimatePage = layoutOf(printTotalPage(*estimateForm, withTax), "estimate-total.pdf");
    estimateForm.reset();
    auto wasteForm = simplifiedPrintout(SimplifiedBuildingKind, Dwelling);
    const report::Document wasteDocument = printTotalPage(*wasteForm, withTax);
    EXPECT_EQ(wasteDocument.pageCount(), 1);
    const std::string wastePage = layoutOf(wasteDocument, "waste-total.pdf");

    const std::vector<std::string> commonRows{"ESTIMATE TOTALS", "ESTIMATE TOTAL PAGE ITEMS +ESTIMATE",
        "Line Item Total +\\$2,000\\.00", "Less Non-OHP Trades +\\(\\$300\\.00\\)", "SubTotal For OHP % +\\$1,700\\.00",
        "General Contractor's Overhead \\(10\\.0%\\) +\\$170\\.00",
        "General Contractor's Profit \\(10\\.0%\\) +\\$170\\.00", "Plus Non-OHP Trades +\\$300\\.00",
        "Estimate Total With Overhead and Profit +\\$2,340\\.00", "Additional Items Total \\(1\\) +\\$450\\.00",
        "Less Deductible Amount +\\(\\$1,000\\.00\\)"};
    for (const std::string &row : commonRows) {
        EXPECT_THAT(estimatePage, ContainsRegex(row));
        EXPECT_THAT(wastePage, ContainsRegex(row));
    }
    // 2,340.00 + 450.00 + 58.25 = 2,848.25, less 1,000.00.
    EXPECT_THAT(estimatePage, ContainsRegex("AZ Transaction Privilege Tax \\(\\$\\) +\\$58\\.25"));
    EXPECT_THAT(estimatePage, ContainsRegex("Labor Total +\\$500\\.00"));
    EXPECT_THAT(estimatePage, ContainsRegex("Estimate Grand Total +\\$2,848\\.25"));
    EXPECT_THAT(estimatePage, ContainsRegex("BUILDING ESTIMATE FINAL TOTAL +\\$1,848\\.25"));
    // 2,340.00 + 450.00 = 2,790.00, less 1,000.00.
    EXPECT_THAT(wastePage, ContainsRegex("Estimate Grand Total +\\$2,790\\.00"));
    EXPECT_THAT(wastePage, ContainsRegex("BUILDING ESTIMATE FINAL TOTAL +\\$1,790\\.00"));
    for (const char *absent : {"Privilege", "Labor Total", "Material Total", "Equipment Total"})
        EXPECT_THAT(wastePage, Not(HasSubstr(absent)));
    EXPECT_NEAR(finalTotal(estimatePage, "BUILDING ESTIMATE FINAL TOTAL")
            - finalTotal(wastePage, "BUILDING ESTIMATE FINAL TOTAL"),
        58.25, 0.001);
    // "Times Roman" where the contractor estimate prints in ReportFontName.
    const std::string fonts =
        readback::commandOutput(QStringLiteral("pdffonts"), {QString::fromStdString(m_pdf.string())});
    EXPECT_THAT(fonts, HasSubstr("LiberationSerif"));
    EXPECT_THAT(fonts, Not(HasSubstr("LiberationSans")));
}

struct DeductibleCase
{
    const char *name;
    int kind;
    int estimate;
    RowChange change;
    std::vector<const char *> rows; // regular expressions, each found in the page's layout text
    std::vector<const char *> absent;
};

// No Show Deductible: a deductible not 0 always shows, and is always taken off.
const DeductibleCase deductibleCases[] = {
    {"CoverageDeductible", SimplifiedBuildingKind, Dwelling, {},
        {"Estimate Grand Total +\\$2,790\\.00", "Less Deductible Amount +\\(\\$1,000\\.00\\)",
            "BUILDING ESTIMATE FINAL TOTAL +\\$1,790\\.00"},
        {}},
    {"NoDeductible", SimplifiedBuildingKind, Dwelling, [](db::Dataset &row) { overrideDeductible(row, 0); },
        {"BUILDING ESTIMATE FINAL TOTAL +\\$2,790\\.00"}, {"Estimate Grand Total", "Less Deductible"}},
    // 2,790.00 - 5,000.00 is below nothing.
    {"DeductibleAboveTheTotal", SimplifiedBuildingKind, Dwelling,
        [](db::Dataset &row) { overrideDeductible(row, 5000); },
        {"Less Deductible Amount +\\(\\$5,000\\.00\\)", "BUILDING ESTIMATE FINAL TOTAL +\\$0\\.00"}, {}},
    {"Aps", SimplifiedApsKind, Shed, [](db::Dataset &row) { overrideDeductible(row, 150); },
        {"ESTIMATE TOTALS", "Line Item Total +\\$400\\.00", "Estimate Total With Overhead and Profit +\\$400\\.00",
            "Estimate Grand Total +\\$400\\.00", "Less Deductible Amount +\\(\\$150\\.00\\)",
            "APS FINAL TOTAL +\\$250\\.00"},
        {"BUILDING", "Non-OHP", "Overhead \\("}},
    {"ContentsWording", SimplifiedContentsKind, HouseholdContents,
        [](db::Dataset &row) {
            setAmounts(row, "ST_", 0);
            overrideDeductible(row, 100);
        },
        {"INVENTORY TOTALS", "INVENTORY SUMMARY ITEMS +ESTIMATE", "Inventory Item Total +\\$800\\.00",
            "Estimate Total With Overhead and Profit +\\$800\\.00", "Gross Contents Loss +\\$800\\.00",
            "Less Deductible/Participation +\\(\\$100\\.00\\)", "INVENTORY FINAL TOTAL +\\$700\\.00"},
        {"ESTIMATE TOTALS", "Line Item Total", "Estimate Grand Total", "Less Deductible Amount"}},
    // 800.00 + 40.00 of sales tax; the 20.00 of privilege tax neither prints nor counts.
    {"ContentsWithPrivilegeTax", SimplifiedContentsKind, HouseholdContents,
        [](db::Dataset &row) {
            setAmounts(row, "ST_", 40);
            privilegeTax(row, 20);
            overrideDeductible(row, 0);
        },
        {"Applicable Sales Tax +\\$40\\.00", "INVENTORY FINAL TOTAL +\\$840\\.00"},
        {"Privilege", "Gross Contents Loss"}},
};

class WasteDeductibleRowsTest : public ContWasteTotalPageTest, public testcases::WithCase<DeductibleCase>
{
};

CASE_TEST(WasteDeductibleRowsTest, TheRowsBuildTheFinalTotal)
{
    const DeductibleCase &c = GetParam();
    auto wasteForm = simplifiedPrintout(c.kind, c.estimate);
    const report::Document document = printTotalPage(*wasteForm, c.change);
    EXPECT_EQ(document.pageCount(), 1);
    const std::string page = layoutOf(document, std::string(c.name) + ".pdf");
    for (const char *expected : c.rows)
        EXPECT_THAT(page, ContainsRegex(expected));
    for (const char *unexpected : c.absent)
        EXPECT_THAT(page, Not(ContainsRegex(unexpected)));
}

INSTANTIATE_CASES(Estimates, WasteDeductibleRowsTest, deductibleCases,
    [](const testing::TestParamInfo<DeductibleCase> &testInfo) { return std::string(testInfo.param.name); });

struct BlankRowCase
{
    const char *name;
    bool simplified; // the simplified printout, else the contractor estimate, Show Deductible checked
    int estimate;
    RowChange change;
    const char *from; // the rows' labels
    const char *to;
    int rowsDown; // the row pitch is that of the overhead and profit rows
};

// The contractor estimate closes the additional items row with a blank row; the simplified
// printout only the sales tax rows.
const BlankRowCase blankRowCases[] = {
    {"AdditionalItemsIntoGrandTotal", true, Dwelling, {}, "Additional Items Total", "Estimate Grand Total", 1},
    {"EstimateAdditionalItemsIntoGrandTotal", false, Dwelling, {}, "Additional Items Total", "Estimate Grand Total", 2},
    // Without a deductible only the blank row before the final total stands between them.
    {"AdditionalItemsIntoFinalTotal", true, Dwelling, [](db::Dataset &row) { overrideDeductible(row, 0); },
        "Additional Items Total", "BUILDING ESTIMATE FINAL TOTAL", 2},
    {"EstimateAdditionalItemsIntoFinalTotal", false, Dwelling, [](db::Dataset &row) { overrideDeductible(row, 0); },
        "Additional Items Total", "BUILDING ESTIMATE FINAL TOTAL", 3},
    // The Dwelling's rate line would follow the sales tax row: left out, the blank row alone follows it.
    {"SalesTaxClosedByABlankRow", true, Dwelling,
        [](db::Dataset &row) {
            setAmounts(row, "ST_", 50);
            row.fieldByName("UseRate").setAsBoolean(false);
        },
        "Applicable Sales Tax", "Estimate Grand Total", 2},
    {"AdditionalItemsStraightIntoSalesTax", true, Dwelling, [](db::Dataset &row) { setAmounts(row, "ST_", 50); },
        "Additional Items Total", "Applicable Sales Tax", 1},
    {"ContentsSalesTaxClosedByABlankRow", true, HouseholdContents,
        [](db::Dataset &row) {
            setAmounts(row, "O_", 10);
            setAmounts(row, "P_", 10);
            setAmounts(row, "ST_", 40);
            overrideDeductible(row, 100);
        },
        "Applicable Sales Tax", "Gross Contents Loss", 2},
};

class WasteBlankRowTest : public ContWasteTotalPageTest, public testcases::WithCase<BlankRowCase>
{
};

CASE_TEST(WasteBlankRowTest, RowsStandTheirPitchesApart)
{
    const BlankRowCase &c = GetParam();
    const bool contents = c.estimate == HouseholdContents;
    auto printed = c.simplified
        ? simplifiedPrintout(contents ? SimplifiedContentsKind : SimplifiedBuildingKind, c.estimate)
        : contractorEstimate(contents ? ContentsKind : BuildingKind, c.estimate);
    layoutOf(printTotalPage(*printed, c.change), std::string(c.name) + ".pdf");
    const std::map<double, std::string> rows = rowsByTop();
    const double overhead = rowTop(rows, "General Contractor's Overhead");
    const double profit = rowTop(rows, "General Contractor's Profit");
    const double from = rowTop(rows, c.from);
    const double to = rowTop(rows, c.to);
    ASSERT_GT(overhead, 0);
    ASSERT_GT(from, 0);
    ASSERT_GT(to, 0);
    const double pitch = profit - overhead;
    ASSERT_GT(pitch, 0.1) << "a 12-point row is about a sixth of an inch";
    EXPECT_NEAR((to - from) / pitch, c.rowsDown, 0.1);
}

INSTANTIATE_CASES(Rows, WasteBlankRowTest, blankRowCases,
    [](const testing::TestParamInfo<BlankRowCase> &testInfo) { return std::string(testInfo.param.name); });

// The sign-off box is no part of this printout, even with its hidden option checked by name: the
// notes box runs down to 0.05 in above the bottom margin and no sign-off text prints.
TEST_F(ContWasteTotalPageTest, TheNotesBoxRunsToTheMarginLessAGapWithNoSignOff)
{
    setUserPrefs("SOff-Line1=Owner approval of the repairs\r\n");
    auto wasteForm = simplifiedPrintout(SimplifiedBuildingKind, Dwelling);
    wasteForm->CBSOff->setChecked(true);
    const report::Document document = printTotalPage(
        *wasteForm, [](db::Dataset &row) { row.fieldByName("TNotes").setAsString("Debris hauled by the owner."); });
    EXPECT_EQ(document.pageCount(), 1);
    EXPECT_NEAR(notesBox(document).bottom(), m_pageBottom - 0.05, 0.01);
    const std::string page = layoutOf(document, "notes-box.pdf");
    EXPECT_THAT(page, HasSubstr("Debris hauled by the owner."));
    EXPECT_THAT(page, Not(HasSubstr("Owner approval")));
}

TEST_F(ContWasteTotalPageTest, TheReportEndPrintsThisPrintoutsTotalPageLast)
{
    auto wasteForm = simplifiedPrintout(SimplifiedBuildingKind, Dwelling);
    for (QCheckBox *box : wasteForm->findChildren<QCheckBox *>())
        box->setChecked(false);
    wasteForm->CBTPage->setChecked(true);
    const fs::path pdf = writePdf(print(*wasteForm), "run.pdf");
    const int pages = pdfPageCount(pdf);
    ASSERT_GE(pages, 1);
    const std::string last = plainText(layoutText(pdf, pages));
    EXPECT_THAT(last, ContainsRegex("Less Deductible Amount +\\(\\$1,000\\.00\\)"));
    EXPECT_THAT(last, ContainsRegex("BUILDING ESTIMATE FINAL TOTAL +\\$1,790\\.00"));
    EXPECT_THAT(last, ContainsRegex("Page: " + std::to_string(pages) + "\\b"));
}

// The totals block of a contents estimate ends in a bold "INVENTORY FINAL TOTAL" row: ruled under
// both cells in the contractor estimate's Simplified format, with no rule in this printout.
TEST_F(ContWasteTotalPageTest, TheContentsBlockEndsInABoldRowWithoutRules)
{
    struct FinalRow
    {
        bool bold = false;
        int rules = 0;
        bool found = false;
    };
    const auto finalRow = [this](TForm_ContEstPrint &printed, const std::string &name) {
        const report::Document document = print(printed);
        const int last = document.pageCount() - 1;
        EXPECT_THAT(layoutOf(document, name), ContainsRegex("INVENTORY FINAL TOTAL +\\$800\\.00"));
        FinalRow row;
        PageOperation font;
        double baseline = 0;
        const std::vector<PageOperation> operations = report::pageOperations(document, last);
        for (const PageOperation &operation : operations) {
            if (operation.kind == PageOperation::Kind::Font)
                font = operation;
            if (operation.kind == PageOperation::Kind::Text && operation.text == "INVENTORY FINAL TOTAL") {
                row = {font.bold, 0, true};
                baseline = operation.baseline.y();
            }
        }
        // A cell's bottom rule lies under the baseline, within the row's descent.
        for (const PageOperation &operation : operations) {
            const QLineF &line = operation.line;
            if (operation.kind == PageOperation::Kind::Line && line.y1() == line.y2() && line.y1() > baseline
                && line.y1() < baseline + 0.15)
                ++row.rules;
        }
        return row;
    };
    // 800.00 with no sales tax and no deductible: the final row directly under the contents' total.
    const auto bare = [] {
        db::Dataset &row = *core::EstimateTable;
        EXPECT_TRUE(row.isEditing());
        setAmounts(row, "ST_", 0);
        overrideDeductible(row, 0);
    };
    auto estimateForm = prepare(ContentsKind, HouseholdContents);
    bare();
    for (QCheckBox *box : estimateForm->findChildren<QCheckBox *>())
        box->setChecked(false);
    estimateForm->RGFormat->setItemIndex(static_cast<int>(ContEstFormat::Simplified));
    estimateForm->CBEst->setChecked(true);
    const FinalRow lined = finalRow(*estimateForm, "estimate-contents-block.pdf");
    estimateForm.reset();
    auto wasteForm = prepare(SimplifiedContentsKind, HouseholdContents);
    bare();
    for (QCheckBox *box : wasteForm->findChildren<QCheckBox *>())
        box->setChecked(false);
    wasteForm->CBEst->setChecked(true);
    const FinalRow plain = finalRow(*wasteForm, "waste-contents-block.pdf");

    ASSERT_TRUE(lined.found);
    ASSERT_TRUE(plain.found);
    EXPECT_TRUE(lined.bold);
    EXPECT_EQ(lined.rules, 2);
    EXPECT_TRUE(plain.bold);
    EXPECT_EQ(plain.rules, 0);
}

} // namespace

} // namespace contractortest
