// The contractor estimate's cover page, printed to PDF and read back with poppler's layout text:
// the title and block bars, the building information with its dot grid or picture, the insurance
// rows with the adjuster's phone, the valuation table, the recap's running column, the comments cut
// to their block and the vitals with the claim's location factors. Figures are worked by hand from
// the fixture, or from estimate fields a row sets after the totals are rebuilt.
#include "ContractorFixture.h"
#include "HeaderTemplateRows.h"

#include <testcases/TestCases.h>

#include "../../../platform/richtext/tests/TabStopCases.h"

#include <GoldenPage.h>
#include <PdfWords.h>
#include <PictureArea.h>

#include <core/ClaimTables.h>
#include <core/IniData.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <report/PageOperations.h>
#include <report/Report.h>

#include <gmock/gmock.h>

#include <QImage>

#include <algorithm>
#include <fstream>
#include <functional>
#include <tuple>

namespace contractortest {

namespace {

using contractor::TForm_ContEstPrint;
using picturearea::PictureDpi;
using picturearea::redArea;
using picturearea::redJpeg;
using picturearea::whiteAbove;
using report::PageOperation;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

using Option = QCheckBox *TForm_ContEstPrint::*;

const std::vector<Option> everyBlock = {&TForm_ContEstPrint::CBInfo, &TForm_ContEstPrint::CBIns,
    &TForm_ContEstPrint::CBVal, &TForm_ContEstPrint::CBRecap, &TForm_ContEstPrint::CBEnote,
    &TForm_ContEstPrint::CBVital};

// Every estimate figure the recap reads, so that a row's figures are its own.
void setRecapFigures(db::Dataset &row, double rcv, double overhead, double profit)
{
    row.fieldByName("RCV").setAsFloat(rcv);
    row.fieldByName("MCA_RCV").setAsFloat(0);
    row.fieldByName("O_RCV").setAsFloat(overhead);
    row.fieldByName("P_RCV").setAsFloat(profit);
    for (const char *field : {"ADD_RCV", "ST_RCV", "APT_RCV", "RemovalProtection"})
        row.fieldByName(field).setAsFloat(0);
    row.fieldByName("ORDeductible").setAsBoolean(true);
    row.fieldByName("UserDeductible").setAsFloat(0);
}

std::string noteLines(int count)
{
    std::string notes = "Note line 1.";
    for (int line = 2; line <= count; ++line)
        notes += "\r\nNote line " + std::to_string(line) + ".";
    return notes;
}

class CoverPageTest : public ContractorFixture
{
protected:
    // Made with only the cover page and the given blocks checked.
    std::unique_ptr<TForm_ContEstPrint> prepareCover(int kind, int estimateId, const std::vector<Option> &blocks)
    {
        auto form = prepare(kind, estimateId);
        for (QCheckBox *box : form->findChildren<QCheckBox *>())
            box->setChecked(false);
        form->CBCover->setChecked(true);
        for (Option block : blocks)
            ((*form).*block)->setChecked(true);
        return form;
    }

    // The cover page alone, on the first page under the form's header, the estimate row changed
    // after the totals are rebuilt.
    report::Document printCover(TForm_ContEstPrint &form, const RowChange &change)
    {
        return printWithEstimateRow(form, change, [&](report::Canvas &report) {
            report.setPen(report::Pen{});
            report.setBrush(report::Brush{});
            m_left = report.marginLeft();
            m_top = report.marginTop();
            m_bottom = report.pageHeight() - report.marginBottom();
            form.PrintCoverPage(report);
            m_endFont = report.font();
        });
    }

    std::string coverText(TForm_ContEstPrint &form, const RowChange &change, const std::string &name)
    {
        const report::Document document = printCover(form, change);
        EXPECT_EQ(document.pageCount(), 1);
        return layoutText(writePdf(document, name));
    }

    // Estimate fields that the totals do not touch, stored before the run reads them.
    void changeEstimate(int estimateId, const RowChange &change)
    {
        db::Dataset &row = *core::EstimateTable;
        ASSERT_TRUE(row.findKey({estimateId}));
        row.edit();
        change(row);
        row.post();
    }

    void changeTable(const char *table, int key, const RowChange &change)
    {
        db::Dataset rows;
        rows.setDatabaseName(claimFolder());
        rows.setTableName(table);
        rows.open();
        ASSERT_TRUE(rows.findKey({key}));
        rows.edit();
        change(rows);
        rows.post();
        rows.close();
    }

    void writeSetting(const std::string &group, const std::string &item, const std::string &value)
    {
        core::TIniData settings(files::fromPath(claimFolder()));
        settings.Open();
        db::Dataset &table = settings.table();
        table.append();
        table.fieldByName("Group").setAsString(group);
        table.fieldByName("Item").setAsString(item);
        table.fieldByName("Data").setAsString(value);
        table.post();
        settings.Close();
    }

    // The rectangles drawn below the page header, frames and bars in drawing order.
    std::vector<QRectF> rectangles(const report::Document &document) const
    {
        std::vector<QRectF> found;
        for (const PageOperation &operation : report::pageOperations(document, 0)) {
            if (operation.kind == PageOperation::Kind::Rectangle && operation.rect.top() >= m_top)
                found.push_back(operation.rect);
        }
        return found;
    }

    double m_left = 0;
    double m_top = 0;
    double m_bottom = 0;
    report::ReportFont m_endFont;
};

// The whole run: the cover page keeps the first page, the estimate's body follows on the next.
// Dwelling: line items 2,000.00 with overhead and profit 170.00 each: 2,340.00; one priced
// additional item 450.00: 2,790.00; the Dwelling coverage's deductible 1,000.00.
TEST_F(CoverPageTest, TheRunOpensWithTheCoverPageAndItsBlocks)
{
    changeEstimate(Dwelling, [](db::Dataset &row) {
        row.fieldByName("TypeOfRisk").setAsString("Colonial");
        row.fieldByName("Stories").setAsFloat(2);
        row.fieldByName("Age").setAsFloat(25);
    });
    auto form = prepareCover(BuildingKind, Dwelling, everyBlock);
    form->CB_NoDeduct->setChecked(true);
    form->CBEst->setChecked(true);
    const fs::path pdf = writePdf(print(*form), "run.pdf");
    ASSERT_GE(pdfPageCount(pdf), 2);
    const std::string cover = layoutText(pdf, 1);

    EXPECT_THAT(cover, HasSubstr("DWELLING"));
    EXPECT_THAT(cover, HasSubstr("Cover Page"));
    for (const char *title :
        {"BUILDING INFORMATION", "INSURANCE INFORMATION", "ESTIMATE RECAP", "ESTIMATE COMMENTS", "ESTIMATE VITALS"})
        EXPECT_THAT(cover, HasSubstr(title)) << title;
    // The fixture's Dwelling has no valuation cost: the block is left out and the option unchecked.
    EXPECT_THAT(cover, Not(HasSubstr("BUILDING VALUATION")));
    EXPECT_FALSE(form->CBVal->isChecked());

    EXPECT_THAT(cover, ContainsRegex("Type of Building: +Colonial"));
    EXPECT_THAT(cover, ContainsRegex("Building Age: +25.0"));
    EXPECT_THAT(cover, ContainsRegex("Number of Stories: +2.0"));
    EXPECT_THAT(cover, Not(HasSubstr("Type of Foundation:")));
    // No diagram chosen: the dot grid of 30 columns.
    EXPECT_THAT(cover, ContainsRegex("(\\. +){29}\\."));

    EXPECT_THAT(cover, ContainsRegex("Carrier: +Meridian Mutual +Policy Number: +POL-5001"));
    EXPECT_THAT(cover, ContainsRegex("Adjuster: +Whitcomb, Dana +Claim Number: +EST-5001"));
    EXPECT_THAT(cover, ContainsRegex("Adjuster Phone: +614-555-0102 Ext 14 +Date Of Loss: +03/02/2026"));

    EXPECT_THAT(cover, ContainsRegex("Building Estimate Total: +\\$2,340.00"));
    EXPECT_THAT(cover, ContainsRegex("Additional Items: +\\$450.00"));
    EXPECT_THAT(cover, ContainsRegex("Estimate Grand Total: +\\$2,790.00"));
    EXPECT_THAT(cover, ContainsRegex("Less Deductible: +\\(\\$1,000.00\\)"));
    // 2,790.00 - 1,000.00, and the removal and protection add-on's 200.00 after the deductible.
    EXPECT_THAT(cover, ContainsRegex("Estimate Final Totals: +\\$1,990.00"));

    // No "LocFac1" settings: every factor reads 100, and the mark-up prints.
    EXPECT_THAT(cover, ContainsRegex("Database: +Residential +Location Factors: +\\(100L/100M/100E\\)"));
    EXPECT_THAT(cover, ContainsRegex("Global Pricing Table: +Std 2024 +Mark-Up: +\\(100L/100M/100E\\)"));
    EXPECT_THAT(cover, ContainsRegex("Local Pricing Table: +None +Show Overrides: +Off"));

    const std::string body = layoutText(pdf, 2);
    EXPECT_THAT(body, Not(HasSubstr("ESTIMATE RECAP")));
    EXPECT_THAT(body, Not(HasSubstr("Cover Page")));
}

TEST_F(CoverPageTest, WithoutBlocksThePageHoldsTheTitleAndLeavesTheFontAt10Points)
{
    auto form = prepareCover(BuildingKind, Dwelling, {});
    const report::Document document = printCover(*form, {});
    EXPECT_TRUE(rectangles(document).empty());
    const std::string text = layoutText(writePdf(document, "title-only.pdf"));
    EXPECT_THAT(text, HasSubstr("DWELLING"));
    EXPECT_THAT(text, HasSubstr("Cover Page"));
    EXPECT_THAT(text, Not(HasSubstr("INFORMATION")));
    EXPECT_EQ(m_endFont.name, "Arial");
    EXPECT_EQ(m_endFont.size, 10);
    EXPECT_FALSE(m_endFont.bold);
    EXPECT_EQ(form->Page.kind(), contractor::PlainPage); // the cover page's footer has been printed
}

struct RecapCase
{
    const char *name;
    int kind;
    int estimate;
    bool showDeductible;
    RowChange change;
    std::vector<const char *> rows; // regular expressions, in the page's layout text
    std::vector<const char *> absent;
};

// Each row starts from RCV 1,000.00 with overhead and profit 100.00 each (estimate total 1,200.00)
// and nothing else, then sets what it tests.
const RecapCase recapCases[] = {
    {"TotalAlone", BuildingKind, Dwelling, true, {},
        {"Building Estimate Total: +\\$1,200.00\n", "Estimate Final Totals: +\\$1,200.00\n"},
        {"Additional Items", "Sales Tax", "Privelege", "Grand Total", "Less Deductible"}},
    {"AdditionalItemsAndSalesTax", BuildingKind, Dwelling, true,
        [](db::Dataset &row) {
            row.fieldByName("ADD_RCV").setAsFloat(300);
            row.fieldByName("ST_RCV").setAsFloat(50);
        },
        // 1,200.00 + 300.00 + 50.00.
        {"Additional Items: +\\$300.00\n", "Sales Tax: +\\$50.00\n", "Estimate Final Totals: +\\$1,550.00\n"}, {}},
    {"PrivilegeTaxByPercent", BuildingKind, Dwelling, true,
        [](db::Dataset &row) {
            row.fieldByName("APT_RCV").setAsFloat(25);
            row.fieldByName("APT_OR").setAsBoolean(false);
            row.fieldByName("APT_Percent").setAsFloat(1.25);
        },
        {"AZ Transaction Privelege Tax \\(1.250%\\) +\\$25.00\n", "Estimate Final Totals: +\\$1,225.00\n"}, {}},
    {"PrivilegeTaxOverridden", BuildingKind, Dwelling, true,
        [](db::Dataset &row) {
            row.fieldByName("APT_RCV").setAsFloat(25);
            row.fieldByName("APT_OR").setAsBoolean(true);
        },
        {"AZ Transaction Privelege Tax \\(\\$\\) +\\$25.00\n"}, {}},
    // A refund of the tax is no row and is not added.
    {"NegativePrivilegeTax", BuildingKind, Dwelling, true,
        [](db::Dataset &row) { row.fieldByName("APT_RCV").setAsFloat(-25); }, {"Estimate Final Totals: +\\$1,200.00\n"},
        {"Privelege"}},
    {"DeductibleShown", BuildingKind, Dwelling, true,
        [](db::Dataset &row) { row.fieldByName("UserDeductible").setAsFloat(200); },
        {"Estimate Grand Total: +\\$1,200.00\n", "Less Deductible: +\\(\\$200.00\\)\n",
            "Estimate Final Totals: +\\$1,000.00\n"},
        {}},
    {"DeductibleNotShown", BuildingKind, Dwelling, false,
        [](db::Dataset &row) { row.fieldByName("UserDeductible").setAsFloat(200); },
        {"Estimate Final Totals: +\\$1,200.00\n"}, {"Grand Total", "Less Deductible"}},
    // The Dwelling coverage's deductible when the estimate does not override it.
    {"CoverageDeductible", BuildingKind, Dwelling, true,
        [](db::Dataset &row) { row.fieldByName("ORDeductible").setAsBoolean(false); },
        {"Less Deductible: +\\(\\$1,000.00\\)\n", "Estimate Final Totals: +\\$200.00\n"}, {}},
    // 1,200.00 - 5,000.00 is below 0: the final total is the removal and protection alone.
    {"DeductibleAboveTheTotal", BuildingKind, Dwelling, true,
        [](db::Dataset &row) {
            row.fieldByName("UserDeductible").setAsFloat(5000);
            row.fieldByName("RemovalProtection").setAsFloat(150);
        },
        {"Less Deductible: +\\(\\$5,000.00\\)\n", "Estimate Final Totals: +\\$150.00\n"}, {}},
    {"RemovalProtectionAdded", BuildingKind, Dwelling, true,
        [](db::Dataset &row) { row.fieldByName("RemovalProtection").setAsFloat(150); },
        {"Building Estimate Total: +\\$1,200.00\n", "Estimate Final Totals: +\\$1,350.00\n"}, {}},
    {"Contents", ContentsKind, HouseholdContents, true, {}, {"Contents Estimate Total: +\\$1,200.00\n"},
        {"Building Estimate Total"}},
};

class RecapTest : public CoverPageTest, public testcases::WithCase<RecapCase>
{
};

CASE_TEST(RecapTest, OneRunningColumnDownToTheFinalTotal)
{
    const RecapCase &row = GetParam();
    auto form = prepareCover(row.kind, row.estimate, {&TForm_ContEstPrint::CBRecap});
    form->CB_NoDeduct->setChecked(row.showDeductible);
    const std::string text = coverText(
        *form,
        [&row](db::Dataset &estimate) {
            setRecapFigures(estimate, 1000, 100, 100);
            if (row.change)
                row.change(estimate);
        },
        std::string(row.name) + ".pdf");
    for (const char *expected : row.rows)
        EXPECT_THAT(text, ContainsRegex(expected));
    for (const char *unexpected : row.absent)
        EXPECT_THAT(text, Not(ContainsRegex(unexpected)));
}

INSTANTIATE_CASES(Figures, RecapTest, recapCases,
    [](const testing::TestParamInfo<RecapCase> &testInfo) { return std::string(testInfo.param.name); });

void setValuationLines(db::Dataset &row)
{
    row.fieldByName("VDescription1").setAsString("Main house");
    row.fieldByName("VSQFT1").setAsFloat(1500);
    row.fieldByName("VCost1").setAsFloat(125.5);
    row.fieldByName("VTotal1").setAsFloat(188250);
    // No cost but square feet: still a line, since line 1 has a cost.
    row.fieldByName("VDescription2").setAsString("Porch");
    row.fieldByName("VSQFT2").setAsFloat(200);
    row.fieldByName("VCost2").setAsFloat(0);
    row.fieldByName("VTotal2").setAsFloat(0);
    row.fieldByName("VDescription3").setAsString("Never printed");
    for (const char *field : {"VSQFT3", "VCost3", "VTotal3"})
        row.fieldByName(field).setAsFloat(0);
    row.fieldByName("VRCV").setAsFloat(188250);
}

TEST_F(CoverPageTest, TheValuationIsATableOfThreeLinesWithADoubleRuleUnderTheValues)
{
    auto form = prepareCover(BuildingKind, Dwelling, {&TForm_ContEstPrint::CBVal});
    const report::Document document = printCover(*form, setValuationLines);
    const std::string text = layoutText(writePdf(document, "valuation.pdf"));
    EXPECT_THAT(text, HasSubstr("BUILDING VALUATION"));
    EXPECT_THAT(text, ContainsRegex("Description +SQFT +Cost Per SF +Value\n"));
    EXPECT_THAT(text, ContainsRegex("Main house +1500.0 +125.500000 +\\$188,250.00\n"));
    EXPECT_THAT(text, ContainsRegex("Porch +200.0 +0.000000 +\\$0.00\n"));
    EXPECT_THAT(text, Not(HasSubstr("Never printed")));
    EXPECT_THAT(text, ContainsRegex("Building Valuation Total : +\\$188,250.00\n"));
    EXPECT_TRUE(form->CBVal->isChecked());

    // The rules run under the Value column, from L + 5.875 to L + 6.625, 0.001 in apart.
    std::vector<QLineF> rules;
    for (const PageOperation &operation : report::pageOperations(document, 0)) {
        if (operation.kind == PageOperation::Kind::Line && std::abs(operation.line.x1() - (m_left + 5.875)) < 1e-6)
            rules.push_back(operation.line);
    }
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_NEAR(rules[0].x2(), m_left + 6.625, 1e-6);
    EXPECT_NEAR(rules[1].y1() - rules[0].y1(), 0.001, 1e-6);
    EXPECT_DOUBLE_EQ(rules[0].y1(), rules[0].y2());
}

// Without a cost the valuation block is gone and the comments block takes its 1.35 in.
TEST_F(CoverPageTest, NoValuationCostGivesTheValuationBlocksHeightToTheComments)
{
    // The row keeps what a print sets: the print without valuation lines goes first.
    auto withoutValuation =
        prepareCover(BuildingKind, Dwelling, {&TForm_ContEstPrint::CBVal, &TForm_ContEstPrint::CBEnote});
    const report::Document document = printCover(*withoutValuation, {});
    const std::vector<QRectF> framesWithout = rectangles(document);
    auto withValuation =
        prepareCover(BuildingKind, Dwelling, {&TForm_ContEstPrint::CBVal, &TForm_ContEstPrint::CBEnote});
    const std::vector<QRectF> framesWith = rectangles(printCover(*withValuation, setValuationLines));
    // Frame and bar per block.
    ASSERT_EQ(framesWith.size(), 4u);
    ASSERT_EQ(framesWithout.size(), 2u);
    EXPECT_NEAR(framesWith[0].height(), 1.35, 1e-6);
    EXPECT_NEAR(framesWithout[0].height(), framesWith[2].height() + 1.35, 1e-6);
    // The comments block ends on the bottom margin, and starts under the title strip.
    EXPECT_NEAR(framesWithout[0].bottom(), m_bottom, 1e-6);
    EXPECT_NEAR(framesWithout[0].top(), m_top + 0.4, 1e-6);
    EXPECT_FALSE(withoutValuation->CBVal->isChecked());
    EXPECT_THAT(layoutText(writePdf(document, "no-valuation.pdf")), Not(HasSubstr("BUILDING VALUATION")));
}

// Under the page header the printable height is 11 - 0.5 - 2.26 = 8.24 in; the title strip and
// the five fixed blocks take 0.4 + 2.85 + 1.05 + 1.35 + 1.9 + 0.85 = 8.4 in, leaving the comments
// no height: they are not drawn, and the vitals follow the recap.
TEST_F(CoverPageTest, BlocksStackInPageOrderUnderShadedBars)
{
    auto form = prepareCover(BuildingKind, Dwelling, everyBlock);
    form->HeaderShade = 25; // 255 x 75 / 100 = 191
    const report::Document document = printCover(*form, setValuationLines);
    EXPECT_NEAR(m_bottom - m_top, 8.24, 1e-6);
    const std::vector<QRectF> frames = rectangles(document);
    ASSERT_EQ(frames.size(), 10u);
    const double heights[] = {2.85, 1.05, 1.35, 1.9, 0.85};
    double top = m_top + 0.4;
    for (std::size_t block = 0; block < 5; ++block) {
        EXPECT_NEAR(frames[2 * block].top(), top, 1e-6) << block;
        EXPECT_NEAR(frames[2 * block].height(), heights[block], 1e-6) << block;
        EXPECT_NEAR(frames[2 * block + 1].top(), top, 1e-6) << block;
        EXPECT_NEAR(frames[2 * block + 1].height(), 0.26, 1e-6) << block;
        top += heights[block];
    }
    EXPECT_THAT(layoutText(writePdf(document, "every-block.pdf")), Not(HasSubstr("ESTIMATE COMMENTS")));

    int shadedBars = 0;
    for (const PageOperation &operation : report::pageOperations(document, 0)) {
        if (operation.kind == PageOperation::Kind::Brush && operation.color == QColor(191, 191, 191))
            ++shadedBars;
    }
    EXPECT_EQ(shadedBars, 5);
}

TEST_F(CoverPageTest, WithoutAnAdjusterInThePhoneBookThePhoneIsEmpty)
{
    changeTable("LOCALPB.DB", 2, [](db::Dataset &entry) { entry.fieldByName("Adjuster").setAsBoolean(false); });
    db::Dataset &claim = *core::ClaimTable;
    claim.edit();
    claim.fieldByName("ADJFirstName").setAsString("");
    claim.post();
    auto form = prepareCover(BuildingKind, Dwelling, {&TForm_ContEstPrint::CBIns, &TForm_ContEstPrint::CBRecap});
    const std::string text = coverText(*form, {}, "no-adjuster.pdf");
    EXPECT_THAT(text, ContainsRegex("Adjuster: +Whitcomb +Claim Number:"));
    EXPECT_THAT(text, ContainsRegex("Adjuster Phone: +Date Of Loss: +03/02/2026"));
    // The page goes on past the insurance block.
    EXPECT_THAT(text, HasSubstr("Estimate Final Totals:"));
}

// LocFac1: EL1 110, EL2 95.6 (rounds to 96), EL3 no number (0); EM2 12, EM1 and EM3 0. EL2 stands
// before "L/", EL1 before "M/".
TEST_F(CoverPageTest, VitalsReadTheLocationFactorsAndMarkUpOfTheClaimsSettings)
{
    writeSetting("LocFac1", "EL1", "110");
    writeSetting("LocFac1", "EL2", "95.6");
    writeSetting("LocFac1", "EL3", "n/a");
    writeSetting("LocFac1", "EM1", "0");
    writeSetting("LocFac1", "EM2", "12");
    writeSetting("LocFac1", "EM3", "0");
    std::ofstream(claimFolder() / "lmt.db") << "";
    auto form = prepareCover(BuildingKind, Dwelling, {&TForm_ContEstPrint::CBVital});
    form->CBor->setChecked(true);
    const std::string text = coverText(
        *form, [](db::Dataset &row) { row.fieldByName("LFBasis").setAsString("Zip 43085"); }, "vitals.pdf");
    EXPECT_THAT(text, ContainsRegex("Location Factors: +Zip 43085 \\(96L/110M/0E\\)"));
    EXPECT_THAT(text, ContainsRegex("Mark-Up: +\\(12L/0M/0E\\)"));
    EXPECT_THAT(text, ContainsRegex("Local Pricing Table: +In Use +Show Overrides: +On"));
}

TEST_F(CoverPageTest, NoMarkUpRowWhenEveryMarkUpIsZero)
{
    for (const char *item : {"EM1", "EM2", "EM3"})
        writeSetting("LocFac1", item, "0");
    auto form = prepareCover(BuildingKind, Dwelling, {&TForm_ContEstPrint::CBVital});
    const std::string text = coverText(*form, {}, "no-mark-up.pdf");
    EXPECT_THAT(text, ContainsRegex("Global Pricing Table: +Std 2024\n"));
    EXPECT_THAT(text, Not(HasSubstr("Mark-Up:")));
}

struct CommentsCase
{
    const char *name;
    int lines;
    double size; // points of the printed notes
    bool lastLinePrints;
    bool warned;
};

class CommentsTest : public CoverPageTest, public testcases::WithCase<CommentsCase>
{
};

// The comments block alone runs from the title strip to the bottom margin: the page header leaves
// the top margin at 2.26 in, so the block is 11 - 0.5 - 2.26 - 0.4 = 7.84 in high. At 10 pt (Arial's
// 11.5-point lines, 0.1597 in) it holds (7.84 - 0.1597 - 0.26) / 0.1597 = 46 lines, at 8 pt
// (9.2-point lines, 0.1278 in) (7.84 - 0.1278 - 0.26) / 0.1278 = 58.
CASE_TEST(CommentsTest, NotesDropTo8PointsAndAreCutWithAWarning)
{
    const CommentsCase &row = GetParam();
    auto form = prepareCover(BuildingKind, Dwelling, {&TForm_ContEstPrint::CBEnote});
    const report::Document document = printCover(
        *form, [&row](db::Dataset &estimate) { estimate.fieldByName("Notes").setAsString(noteLines(row.lines)); });
    EXPECT_NEAR(m_bottom - (m_top + 0.4), 7.84, 1e-6);
    const std::string text = layoutText(writePdf(document, std::string(row.name) + ".pdf"));
    EXPECT_THAT(text, HasSubstr("Note line 1.\n"));
    EXPECT_EQ(text.find("Note line " + std::to_string(row.lines) + ".") != std::string::npos, row.lastLinePrints);

    double size = 0;
    for (const PageOperation &operation : report::pageOperations(document, 0)) {
        if (operation.kind == PageOperation::Kind::Font)
            size = operation.fontSize;
        if (operation.kind == PageOperation::Kind::Text && operation.text == "Note line 1.")
            break;
    }
    EXPECT_EQ(size, row.size);

    const std::vector<dialogs::Message> &boxes = m_boxes->messages();
    ASSERT_EQ(boxes.size(), row.warned ? 1u : 0u);
    if (row.warned) {
        EXPECT_EQ(boxes[0].style, dialogs::Style::Warning);
        EXPECT_EQ(boxes[0].text, "Notes exceed space on cover page, they will be truncated.");
    }
    EXPECT_EQ(m_endFont.size, 10);
}

const CommentsCase commentsCases[] = {
    {"FitAt10Points", 46, 10, true, false},
    {"DropTo8Points", 47, 8, true, false},
    {"LastLineAt8Points", 58, 8, true, false},
    {"CutWithAWarning", 59, 8, false, true},
};

INSTANTIATE_CASES(Notes, CommentsTest, commentsCases,
    [](const testing::TestParamInfo<CommentsCase> &testInfo) { return std::string(testInfo.param.name); });

// The notes stop at W - L - R - 0.1 = 8.5 - 0.5 - 0.5 - 0.1 = 7.4 in from the page's left edge:
// the left margin comes off twice, so the text ends 0.6 in inside the frame's right side.
TEST_F(CoverPageTest, CommentLinesEndAtTheCommentsOwnRightEdge)
{
    std::string notes;
    for (int word = 0; word < 150; ++word)
        notes += "abcd ";
    auto form = prepareCover(BuildingKind, Dwelling, {&TForm_ContEstPrint::CBEnote});
    const fs::path pdf = writePdf(
        printCover(*form, [&notes](db::Dataset &row) { row.fieldByName("Notes").setAsString(notes); }), "edge.pdf");
    const std::vector<readback::PdfWord> words = readback::wordsReading(readback::pdfWords(pdf), "abcd");
    double rightmost = 0;
    for (const readback::PdfWord &word : words)
        rightmost = std::max(rightmost, word.right);
    EXPECT_EQ(words.size(), 150u);
    // A word is about 0.3 in, so a full line ends within it of the edge at 7.4 in; half a point over
    // is rounding.
    EXPECT_LE(rightmost, 7.4 + 0.5 / readback::PointsPerInch);
    EXPECT_GT(rightmost, 7.05);
}

struct PictureCase
{
    const char *name;
    int pictureWidth; // pixels of the stored JPEG
    int pictureHeight;
    double expectedWidth; // inches on the page
    double expectedHeight;
};

class PictureDiagramTest : public CoverPageTest, public testcases::WithCase<PictureCase>
{
};

// The box is (W - L - R) / 2 - 0.2 = 3.55 in wide and 2.85 - 0.26 - 0.2 = 2.39 in high, its corner
// at W / 2 + 0.1 = 4.35 in and 0.1 in under the title bar. 80 x 10: 3.55 wide, 3.55 / 8 = 0.44 high.
// 10 x 80: 2.39 high, 2.39 / 8 = 0.30 wide.
CASE_TEST(PictureDiagramTest, AJpegDiagramIsFittedFromTheBoxsTopLeftCorner)
{
    const PictureCase &row = GetParam();
    const QByteArray jpeg = redJpeg(row.pictureWidth, row.pictureHeight);
    ASSERT_FALSE(jpeg.isEmpty());
    changeTable("diags.db", 2, [&jpeg](db::Dataset &diagram) {
        diagram.fieldByName("VersionID").setAsInteger(2);
        diagram.fieldByName("ImageData")
            .setBytes(std::string_view(jpeg.constData(), static_cast<std::size_t>(jpeg.size())));
    });
    auto form = prepareCover(BuildingKind, Dwelling, {&TForm_ContEstPrint::CBInfo});
    form->LUCB->setCurrentIndex(form->LUCB->findData(2));
    form->DiagramID = 2;
    const report::Document document = print(*form);
    ASSERT_EQ(document.pageCount(), 1);
    const QImage page = report::renderToImage(document, 0, PictureDpi);
    const QRect area = redArea(page);
    ASSERT_FALSE(area.isEmpty());
    EXPECT_NEAR(area.left() / PictureDpi, 4.35, 0.03);
    EXPECT_NEAR(area.width() / PictureDpi, row.expectedWidth, 0.03);
    EXPECT_NEAR(area.height() / PictureDpi, row.expectedHeight, 0.03);
    EXPECT_NEAR(whiteAbove(page, area), 0.1, 0.03);
    EXPECT_THAT(layoutText(writePdf(document, "picture.pdf")), Not(ContainsRegex("(\\. +){29}\\.")));
}

const PictureCase pictureCases[] = {
    {"Wide", 80, 10, 3.55, 0.44375},
    {"Tall", 10, 80, 0.29875, 2.39},
};

INSTANTIATE_CASES(Pictures, PictureDiagramTest, pictureCases,
    [](const testing::TestParamInfo<PictureCase> &testInfo) { return std::string(testInfo.param.name); });

// One freehand line across a sketch canvas, stored as the diagram form stores a converted diagram.
constexpr const char *SketchText = "[Canvas]\r\nVirtualSize=1200\r\nUnitsPerDOT=12\r\nShowGrid=0\r\n"
                                   "Canvas_Zoom=100\r\nfScaleMode=0\r\n\r\n[0]\r\nObjType=4\r\nRealPtsX1=48\r\n"
                                   "RealPtsY1=48\r\nRealPtsX2=240\r\nRealPtsY2=48\r\n\r\n[1]\r\nObjType=-1\r\n";

// A sketch is drawn through the diagram form instead of the dot grid, in a square of side
// bh = 2.39 in, moved right by (3.55 - 2.39) / 2 = 0.58 in: from 4.93 to 7.32 in.
TEST_F(CoverPageTest, ASketchDiagramIsDrawnInACentredSquare)
{
    changeTable("diags.db", 1, [](db::Dataset &diagram) {
        diagram.fieldByName("Scale").setAsFloat(-6969);
        for (const char *field : {"PicX", "PicY", "Zoom"})
            diagram.fieldByName(field).setAsFloat(1);
        diagram.fieldByName("FontSize").setAsString("1");
        diagram.fieldByName("FontColor").setAsString("0");
        diagram.fieldByName("DiagramBlob").setBytes(SketchText);
    });
    auto form = prepareCover(BuildingKind, Dwelling, {&TForm_ContEstPrint::CBInfo});
    form->LUCB->setCurrentIndex(form->LUCB->findData(1));
    form->DiagramID = 1;
    const report::Document document = print(*form);
    ASSERT_EQ(document.pageCount(), 1);
    EXPECT_THAT(layoutText(writePdf(document, "sketch.pdf")), Not(ContainsRegex("(\\. +){29}\\.")));
    EXPECT_TRUE(m_boxes->messages().empty());

    // The sketch's strokes, right of the block's dividing line at 4.25 in.
    int strokes = 0;
    for (const PageOperation &operation : report::pageOperations(document, 0)) {
        if (operation.kind != PageOperation::Kind::Line || operation.line.x1() <= 4.26)
            continue;
        ++strokes;
        for (const QPointF &end : {operation.line.p1(), operation.line.p2()}) {
            EXPECT_GE(end.x(), 4.93 - 1e-6);
            EXPECT_LE(end.x(), 7.32 + 1e-6);
        }
    }
    EXPECT_GT(strokes, 0);
}

TEST_F(CoverPageTest, EveryBlockMatchesTheGoldenPage)
{
    changeEstimate(Dwelling, [](db::Dataset &row) {
        row.fieldByName("TypeOfRisk").setAsString("Colonial");
        row.fieldByName("Foundation").setAsString("Slab");
        row.fieldByName("Stories").setAsFloat(2);
        row.fieldByName("Notes").setAsString(noteLines(6));
    });
    // Every block but the valuation, which would leave the comments no room (see above).
    auto form = prepareCover(BuildingKind, Dwelling,
        {&TForm_ContEstPrint::CBInfo, &TForm_ContEstPrint::CBIns, &TForm_ContEstPrint::CBRecap,
            &TForm_ContEstPrint::CBEnote, &TForm_ContEstPrint::CBVital});
    form->CB_NoDeduct->setChecked(true);
    // Showing the deductible checks the total page; the cover page is to stand alone here.
    form->CBTPage->setChecked(false);
    form->RGShading->setItemIndex(2);
    golden::expectGoldenPage(print(*form), fs::path(TEST_SOURCE_DIR) / "golden" / "cover-page.png");
}

// The cover printed with `rtf` as user 7's header template, chosen in the user's options.
struct TemplateCover
{
    int pages;
    fs::path pdf;
    std::string messages; // what the printing wrote to stderr
    report::Document document;
};

class TemplateCoverTest : public CoverPageTest
{
protected:
    TemplateCover printWithTemplate(const std::string &rtf, const char *pdfName)
    {
        headertemplates::writeTemplateOfUser(folder(), 7, rtf);
        setUserPrefs("Header-Choice=1\r\n");
        const std::int32_t savedUser = core::CurrentUserID;
        core::CurrentUserID = 7;
        auto form = prepareCover(BuildingKind, Dwelling, everyBlock);
        testing::internal::CaptureStderr();
        report::Document document = print(*form);
        std::string messages = testing::internal::GetCapturedStderr();
        core::CurrentUserID = savedUser;
        return {document.pageCount(), writePdf(document, pdfName), std::move(messages), std::move(document)};
    }
};

// A header template taller than the inch the cover keeps for its header takes that inch, and an
// empty one draws nothing: the cover keeps every block and its final total above the footer.
class CoverTemplateTest : public TemplateCoverTest,
                          public testcases::WithCase<headertemplates::TallTemplateCase>
{
};

CASE_TEST(CoverTemplateTest, TheCoverKeepsItsBlocksAndTotals)
{
    const headertemplates::TallTemplateCase &row = GetParam();
    const TemplateCover printed = printWithTemplate(headertemplates::tallTemplate(row), "cover-template.pdf");
    ASSERT_EQ(printed.pages, 1);
    const fs::path &pdf = printed.pdf;
    const std::string &messages = printed.messages;
    const std::string cover = layoutText(pdf, 1);

    for (const char *title :
        {"BUILDING INFORMATION", "INSURANCE INFORMATION", "ESTIMATE RECAP", "ESTIMATE COMMENTS", "ESTIMATE VITALS"})
        EXPECT_THAT(cover, HasSubstr(title)) << title;
    EXPECT_THAT(cover, ContainsRegex("Building Estimate Total: +\\$2,340.00"));
    EXPECT_THAT(cover, ContainsRegex("Estimate Final Totals: +\\$2,990.00"));
    EXPECT_EQ(cover.find("Template line 1") != std::string::npos, row.heightInches > 0) << cover;
    // The vitals, the last block, end above the bottom margin (half an inch and the header's 0.3).
    double vitalsBottom = 0;
    for (const readback::PdfWord &word : readback::pdfWords(pdf)) {
        if (word.text == "VITALS" || word.text == "Overrides:")
            vitalsBottom = std::max(vitalsBottom, word.bottom);
    }
    EXPECT_GT(vitalsBottom, 0);
    EXPECT_LT(vitalsBottom, 11 - 0.8);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), row.heightInches > 1 ? 1 : 0) << messages;
}

INSTANTIATE_CASES(Templates, CoverTemplateTest, headertemplates::tallTemplateCases,
    [](const testing::TestParamInfo<headertemplates::TallTemplateCase> &row) { return std::string(row.param.name); });

// A template as its user types it, on the editor's own page or another a user gave it, prints both
// its lines within the inch above the cover's blocks, without a word on stderr.
class TypedTemplateTest : public TemplateCoverTest,
                          public testcases::WithCase<headertemplates::TypedTemplateCase>
{
};

CASE_TEST(TypedTemplateTest, PrintsItsLinesAboveTheBlocks)
{
    const TemplateCover printed =
        printWithTemplate(headertemplates::typedTemplate(GetParam()), "cover-typed-template.pdf");
    ASSERT_EQ(printed.pages, 1);
    const fs::path &pdf = printed.pdf;
    const std::string &messages = printed.messages;
    const std::string cover = layoutText(pdf, 1);

    EXPECT_THAT(cover, HasSubstr("Typed header one\n"));
    EXPECT_THAT(cover, HasSubstr("Typed header two\n"));
    for (const char *title :
        {"BUILDING INFORMATION", "INSURANCE INFORMATION", "ESTIMATE RECAP", "ESTIMATE COMMENTS", "ESTIMATE VITALS"})
        EXPECT_THAT(cover, HasSubstr(title)) << title;
    EXPECT_THAT(cover, ContainsRegex("Estimate Final Totals: +\\$2,990.00"));
    // Its lines within the inch the cover keeps for it, the blocks below it.
    double headerBottom = 0;
    double blocksTop = 11;
    for (const readback::PdfWord &word : readback::pdfWords(pdf)) {
        if (word.text == "Typed")
            headerBottom = std::max(headerBottom, word.bottom);
        if (word.text == "BUILDING" || word.text == "INSURANCE")
            blocksTop = std::min(blocksTop, word.top);
    }
    EXPECT_GT(headerBottom, 0);
    EXPECT_LT(headerBottom, blocksTop);
    EXPECT_EQ(messages, "");
}

INSTANTIATE_CASES(Templates, TypedTemplateTest, headertemplates::typedTemplateCases,
    [](const testing::TestParamInfo<headertemplates::TypedTemplateCase> &row) { return std::string(row.param.name); });

// A template as the editor saves it, on each page its Page dialog gives it, with each content a
// user types: every line and picture fits in the inch, so each prints whole within the band above
// the cover's blocks, and nothing is said.
class EditorsTemplateTest
    : public TemplateCoverTest,
      public testcases::WithCase<std::tuple<headertemplates::TemplatePage, headertemplates::TemplateContent>>
{
};

CASE_TEST(EditorsTemplateTest, PrintsEveryLineAndPictureWithinTheBand)
{
    const auto &[page, content] = GetParam();
    const TemplateCover printed =
        printWithTemplate(headertemplates::editorsTemplate(page, content), "cover-editors-template.pdf");
    ASSERT_EQ(printed.pages, 1);
    EXPECT_EQ(printed.messages, "");
    headertemplates::expectCoverHoldsTemplate(readback::pdfWords(printed.pdf, 1),
        report::renderToImage(printed.document, 0, PictureDpi), content, {"BUILDING", "INSURANCE"});
}

INSTANTIATE_CASES(PagesAndContents, EditorsTemplateTest,
    testing::Combine(
        testing::ValuesIn(headertemplates::templatePages), testing::ValuesIn(headertemplates::templateContents)),
    [](const auto &row) { return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param).name; });

// A template imported with its lines spaced in any of RTF's ways, on the editor's pages: every line
// that fits the inch prints whole within the band above the cover's blocks, and nothing is said; text
// past the inch is cut at a line's end, with the one message.
class SpacedTemplateTest
    : public TemplateCoverTest,
      public testcases::WithCase<std::tuple<spacedtemplates::SpacingCase, spacedtemplates::SpacedPage>>
{
};

CASE_TEST(SpacedTemplateTest, PrintsEveryLineThatFitsTheInch)
{
    const auto &[row, page] = GetParam();
    const TemplateCover printed =
        printWithTemplate(spacedtemplates::spacedTemplate(row, page), "cover-spaced-template.pdf");
    ASSERT_EQ(printed.pages, 1);
    headertemplates::expectSpacedLinesPrinted(
        readback::pdfWords(printed.pdf, 1), printed.messages, row, {"BUILDING", "INSURANCE"});
}

INSTANTIATE_CASES(SpacingsAndPages, SpacedTemplateTest,
    testing::Combine(testing::ValuesIn(spacedtemplates::spacingCases), testing::ValuesIn(spacedtemplates::spacedPages)),
    [](const auto &row) { return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param).name; });

// A header template of each case (see TabStopCases.h), 10-pt lines on a Letter page without margins
// narrowed to the band from 0.625 in: every tab where RTF puts it on the cover.
class TemplateTabStopsTest : public TemplateCoverTest, public testcases::WithCase<tabstops::StopCase>
{
};

CASE_TEST(TemplateTabStopsTest, EveryTabIsWhereRtfPutsIt)
{
    const TemplateCover printed = printWithTemplate(tabstops::templateRtf(GetParam()), "cover-tab-stops.pdf");
    ASSERT_EQ(printed.pages, 1);
    tabstops::expectWordsAtStops(readback::pdfWords(printed.pdf, 1), GetParam(), 0.625);
}

INSTANTIATE_CASES(Cases, TemplateTabStopsTest, tabstops::stopCases(), tabstops::caseName);

} // namespace

} // namespace contractortest
