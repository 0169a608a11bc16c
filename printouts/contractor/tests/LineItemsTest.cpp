// The line items and area totals of the Condensed body, printed in-process to PDF and read back
// with poppler, against amounts worked out from the fixture's line items: the Dwelling's kitchen
// holds 1,200.00 and 300.00, its roof 500.00; the Household Contents' living room a sofa of 800.00.
#include "ContractorFixture.h"
#include "PageText.h"
#include "PageWords.h"
#include "RowEdits.h"

#include <testcases/TestCases.h>

#include <core/ClaimTables.h>
#include <core/ProgInfo.h>
#include <db/Dataset.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <regex>

namespace contractortest {

namespace {

using contractor::ContEstFormat;
using contractor::TForm_ContEstPrint;
using testing::HasSubstr;
using testing::Not;

class LineItemsTest : public ContractorFixture
{
protected:
    void SetUp() override
    {
        ContractorFixture::SetUp();
        openClaim(HomeClaim);
    }

    std::unique_ptr<TForm_ContEstPrint> bodyOnly(int kind, int estimateId)
    {
        auto form = prepare(kind, estimateId);
        for (QCheckBox *box : form->findChildren<QCheckBox *>())
            box->setChecked(false);
        form->RGFormat->setItemIndex(static_cast<int>(ContEstFormat::Condensed));
        form->CBEst->setChecked(true);
        form->Cop_Cost->setChecked(true);
        return form;
    }

    void setRepairName(int unique, const std::string &name)
    {
        editRow(claimFolder(), "repairs.db", "Unique", unique, {{"name", name}});
    }

    void setRepairRcv(int unique, double rcv)
    {
        editRow(claimFolder(), "repairs.db", "Unique", unique, {{"RCV", rcv}});
    }
};

enum class Costs { Shown, Blanks, Lines };

struct BuildingCase
{
    const char *name;
    Costs costs;
    bool numbers;
    bool trades;
    bool laborMaterialEquipment;
    bool zeros;
    bool noUnitCost;
    // Each on the cabinet item's line, or anywhere in the body when it starts with '|'.
    std::vector<const char *> present;
    std::vector<const char *> absent;
};

class BuildingRowTest : public LineItemsTest, public testcases::WithCase<BuildingCase>
{
};

CASE_TEST(BuildingRowTest, TheCabinetRowShowsItsCells)
{
    const BuildingCase &c = GetParam();
    auto form = bodyOnly(BuildingKind, Dwelling);
    (c.costs == Costs::Shown           ? form->Cop_Cost
            : c.costs == Costs::Blanks ? form->Cop_Blanks
                                       : form->Cop_lines)
        ->setChecked(true);
    form->CBNum->setChecked(c.numbers);
    form->CBCSI->setChecked(c.trades);
    form->CBELM->setChecked(c.laborMaterialEquipment);
    form->RBTC->setChecked(true);
    form->CBZeros->setChecked(c.zeros);
    form->CBNoUnitCost->setChecked(c.noUnitCost);
    const std::string text = bodyText(*form, std::string(c.name) + ".pdf");
    const std::string row = lineWith(text, "Remove and replace base cabinets");
    ASSERT_FALSE(row.empty()) << text;
    const auto where = [&](const char *part) {
        return part[0] == '|' ? std::pair{text, part + 1} : std::pair{row, part};
    };
    for (const char *part : c.present) {
        const auto [in, needle] = where(part);
        EXPECT_THAT(in, HasSubstr(needle)) << text;
    }
    for (const char *part : c.absent) {
        const auto [in, needle] = where(part);
        EXPECT_THAT(in, Not(HasSubstr(needle))) << text;
    }
}

// The fixture's items have no unit cost, labour, material or equipment figures: each is 0.
const BuildingCase buildingCases[] = {
    {"Costs", Costs::Shown, false, false, false, false, false,
        {"10.0", "LF", "$0.00", "$1,200.00", "|Totals For Kitchen", "|$1,500.00", "|Totals For Roof", "|Quantity",
            "|Unit Cost", "|Estimate"},
        {"|Labor", "6.1"}},
    {"NumbersAndTrades", Costs::Shown, true, true, false, false, false, {"6.1", "|Item", "|Trade", "|9.2"}, {}},
    {"NoUnitCost", Costs::Shown, false, false, false, false, true, {"$1,200.00"}, {"$0.00", "|Unit Cost"}},
    {"Blanks", Costs::Blanks, false, false, false, false, false, {"10.0"},
        {"|$1,200.00", "|Totals For", "|__________"}},
    // The cell is narrower than the 14 underscores: the line is cut at its edge.
    {"Lines", Costs::Lines, false, false, false, false, false, {"__________"}, {"|$1,200.00", "|Totals For"}},
    {"LaborMaterialEquipmentZerosBlank", Costs::Shown, false, false, true, false, true,
        {"$1,200.00", "|Labor", "|Material", "|Equipment"}, {"$0.00"}},
    {"LaborMaterialEquipmentZerosPrinted", Costs::Shown, false, false, true, true, true, {"$0.00", "$1,200.00"}, {}},
};

TEST_F(LineItemsTest, TotalCostAreaTotalsShowTheTotallersLabourMaterialAndEquipment)
{
    auto form = bodyOnly(BuildingKind, Dwelling);
    form->CBELM->setChecked(true);
    form->RBTC->setChecked(true);
    const std::string text = bodyText(*form, "lme.pdf");
    // Kitchen: labour 200 + 300, material 1,000, no equipment.
    EXPECT_THAT(lineWith(text, "Totals For Kitchen"),
        testing::ContainsRegex("\\$500\\.00 +\\$1,000\\.00 +\\$0\\.00 +\\$1,500\\.00"));
}

INSTANTIATE_CASES(Options, BuildingRowTest, buildingCases,
    [](const testing::TestParamInfo<BuildingCase> &testInfo) { return std::string(testInfo.param.name); });

// An item raised past what the amount columns were laid out for, printed with every amount column
// shown. The Dwelling's base cabinets: 10 LF at a unit cost of 12,345,778.90 (labour 12,345,678.90,
// material 100.00), so labour 123,456,789.00 and material 1,000.00, RCV 123,457,789.00; the kitchen
// adds the drywall's 300.00 of labour: labour 123,457,089.00, material 1,000.00, equipment 0.00,
// 123,458,089.00 in all. The Household Contents' sofa: one at 123,456,789.00. The Simplified
// format's columns are wider: there the cabinets come to 99,999,999,999,700.00 and the kitchen with
// the drywall to 100,000,000,000,000.00. Every figure of the item's row and of its area's totals row
// reads back whole.
struct LargeFigureCase
{
    const char *name;
    ContEstFormat format;
    int kind;
    int estimateId;
    int unique;
    FieldValues item;
    const char *itemName;
    const char *itemRow;
    const char *areaTotals;
    const char *areaRow;
};

const LargeFigureCase largeFigureCases[] = {
    {"BuildingLabourMaterialEquipment", ContEstFormat::Condensed, BuildingKind, Dwelling, 1,
        {{"UCLabor", 12345678.9}, {"UCMaterial", 100.0}, {"UCTotal", 12345778.9}, {"LAB_RCV", 123456789.0},
            {"RCV", 123457789.0}, {"ACV", 123457689.0}},
        "Remove and replace base cabinets",
        "\\$12,345,778\\.90 +\\$123,456,789\\.00 +\\$1,000\\.00 +\\$123,457,789\\.00", "Totals For Kitchen",
        "\\$123,457,089\\.00 +\\$1,000\\.00 +\\$0\\.00 +\\$123,458,089\\.00"},
    {"Contents", ContEstFormat::Condensed, ContentsKind, HouseholdContents, 5,
        {{"UCTotal", 123456789.0}, {"MAT_RCV", 123456789.0}, {"RCV", 123456789.0}, {"ACV", 123456709.0}}, "Sofa",
        "\\$123,456,789\\.00", "Total For Living Room", "\\$123,456,789\\.00"},
    {"SimplifiedBuilding", ContEstFormat::Simplified, BuildingKind, Dwelling, 1,
        {{"LAB_RCV", 99999999998700.0}, {"RCV", 99999999999700.0}, {"ACV", 99999999999600.0}},
        "Remove and replace base cabinets", "\\$99,999,999,999,700\\.00", "Totals For : Kitchen",
        "\\$100,000,000,000,000\\.00"},
};

class LargeFigureTest : public LineItemsTest, public testcases::WithCase<LargeFigureCase>
{
};

CASE_TEST(LargeFigureTest, TheItemsAndTheAreasFiguresPrintWhole)
{
    const LargeFigureCase &c = GetParam();
    editRow(claimFolder(), "repairs.db", "Unique", c.unique, c.item);
    auto form = ContractorFixture::bodyOnly(c.kind, c.estimateId, c.format);
    form->CBELM->setChecked(true);
    form->RBTC->setChecked(true);
    const std::string text = bodyText(*form, std::string(c.name) + ".pdf");
    EXPECT_THAT(lineWith(text, c.itemName), testing::ContainsRegex(c.itemRow)) << text;
    EXPECT_THAT(lineWith(text, c.areaTotals), testing::ContainsRegex(c.areaRow)) << text;
    EXPECT_TRUE(m_boxes->messages().empty()) << "the printed amounts agree with the totaller";
}

INSTANTIATE_CASES(Amounts, LargeFigureTest, largeFigureCases,
    [](const testing::TestParamInfo<LargeFigureCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(LineItemsTest, NumbersRunOnAcrossTheAreas)
{
    auto form = bodyOnly(BuildingKind, Dwelling);
    form->CBNum->setChecked(true);
    const std::string text = bodyText(*form, "numbers.pdf");
    EXPECT_TRUE(std::regex_search(lineWith(text, "Remove and replace base cabinets"), std::regex("^ *1 ")));
    EXPECT_TRUE(std::regex_search(lineWith(text, "Drywall labour"), std::regex("^ *2 ")));
    EXPECT_TRUE(std::regex_search(lineWith(text, "Shingles"), std::regex("^ *3 "))) << text;
}

TEST_F(LineItemsTest, AreaTotalsAddWhatPrintedAndAgreeWithTheTotaller)
{
    auto form = bodyOnly(BuildingKind, Dwelling);
    const std::string text = bodyText(*form, "totals.pdf");
    EXPECT_THAT(lineWith(text, "Totals For Kitchen"), HasSubstr("$1,500.00"));
    EXPECT_THAT(lineWith(text, "Totals For Roof"), HasSubstr("$500.00"));
    EXPECT_TRUE(m_boxes->messages().empty());
}

TEST_F(LineItemsTest, AMismatchOfOneDollarShowsTheBoxOnceAndPrintingGoesOn)
{
    setRepairRcv(1, 1201);
    auto form = bodyOnly(BuildingKind, Dwelling);
    const std::string text = bodyText(*form, "mismatch.pdf");
    ASSERT_EQ(m_boxes->messages().size(), 1U);
    EXPECT_EQ(m_boxes->messages()[0].text,
        "An error has been encountered with this Estimate.\nPlease Exit " + core::GetProductTitle(false)
            + ", and reprint estimate.");
    EXPECT_THAT(lineWith(text, "Totals For Kitchen"), HasSubstr("$1,501.00"));
    EXPECT_THAT(text, HasSubstr("Totals For Roof"));
}

TEST_F(LineItemsTest, AnAreaRunningOntoANewPageRepeatsItsHeaderInOneLineAndKeepsItsSums)
{
    addKitchenFillers(80);
    auto form = bodyOnly(BuildingKind, Dwelling);
    const fs::path pdf = writePdf(print(*form), "continued.pdf");
    ASSERT_GE(pdfPageCount(pdf), 2);
    const std::string second = readback::layoutText(pdf, 2);
    EXPECT_THAT(second, HasSubstr("Main Level : Kitchen Wing : Kitchen - continued...")) << second;
    EXPECT_THAT(second, HasSubstr("Quantity")) << "the headings open the items of every page";
    EXPECT_THAT(second, Not(HasSubstr("Area Name:        Kitchen")));
    std::string text;
    for (int page = 1; page <= pdfPageCount(pdf); ++page)
        text += readback::layoutText(pdf, page);
    // The row that did not fit at the page's foot prints once, on the next page.
    for (int item = 1; item <= 80; ++item) {
        const std::regex name("Filler " + std::to_string(item) + "(?![0-9])");
        EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), name), std::sregex_iterator()), 1)
            << item;
    }
    EXPECT_THAT(lineWith(text, "Totals For Kitchen"), HasSubstr("$1,500.00"));
    EXPECT_TRUE(m_boxes->messages().empty()) << "the deferred row added nothing twice";
}

TEST_F(LineItemsTest, AWrappedNameShowsQuantityOnItsFirstLineAndTheAmountsOnItsLast)
{
    // The name field holds 60 characters; the extra columns narrow the description cell.
    setRepairName(1, "Remove and replace base cabinets with matching trim lastword");
    auto form = bodyOnly(BuildingKind, Dwelling);
    form->CBELM->setChecked(true);
    form->CBCSI->setChecked(true);
    form->CBNum->setChecked(true);
    const std::string text = bodyText(*form, "wrapped.pdf");
    const std::string first = lineWith(text, "Remove and");
    const std::string last = lineWith(text, "lastword");
    ASSERT_NE(first, last) << text;
    EXPECT_THAT(first, HasSubstr("10.0"));
    EXPECT_THAT(first, Not(HasSubstr("$1,200.00")));
    EXPECT_THAT(last, HasSubstr("$1,200.00"));
    EXPECT_THAT(last, Not(HasSubstr("10.0")));
}

// The description keeps its cell's text margin from the column lines on both sides, on every line
// of a wrapped name: 0.10 in, in a building row as in a contents row. A building row's cell
// follows Quantity (0.7 in) and Units (0.35 in), and Item # (0.425 in) with numbers, and comes
// before 0.85 in for each of the unit cost, labour, material, equipment and the estimate and 0.5
// in of trade code; a contents row's follows the 0.35 in number and comes before 2.7 in of figures.
struct DescriptionCase
{
    const char *name;
    int kind;
    bool narrowing; // numbers, labour, material and equipment, trade codes
    std::vector<const char *> lineWords; // a word of each line to check, first and last line of the name
    double cellLeft; // inches from the page's left edge
    double cellRight;
    double margin;
};

const DescriptionCase descriptionCases[] = {
    {"Building", BuildingKind, false, {"Remove"}, 0.5 + 0.7 + 0.35, 8.0 - 2 * 0.85, 0.10},
    {"WrappedBuilding", BuildingKind, true, {"Remove", "lastword"}, 0.5 + 0.425 + 0.7 + 0.35, 8.0 - 5 * 0.85 - 0.5,
        0.10},
    {"Contents", ContentsKind, false, {"Sofa"}, 0.5 + 0.35, 8.0 - 2.7, 0.10},
};

class DescriptionMarginTest : public LineItemsTest, public testcases::WithCase<DescriptionCase>
{
};

CASE_TEST(DescriptionMarginTest, TheNameKeepsItsCellsMarginOnEveryLine)
{
    const DescriptionCase &c = GetParam();
    setRepairName(1, "Remove and replace base cabinets with matching trim lastword");
    auto form = bodyOnly(c.kind, c.kind == ContentsKind ? HouseholdContents : Dwelling);
    for (QCheckBox *box : {form->CBNum, form->CBELM, form->CBCSI})
        box->setChecked(c.narrowing);
    const fs::path pdf = writePdf(print(*form), std::string(c.name) + ".pdf");
    const std::vector<WordBox> words = pageWords(pdf, 1);
    std::vector<double> lineTops;
    for (const char *word : c.lineWords) {
        const std::vector<WordBox> found = wordsReading(words, word);
        ASSERT_EQ(found.size(), 1U) << word;
        lineTops.push_back(found[0].top);
        const std::vector<WordBox> line = wordsOnLine(words, found[0], c.cellLeft - c.margin / 2, c.cellRight);
        ASSERT_FALSE(line.empty()) << word;
        EXPECT_NEAR(line.front().left, c.cellLeft + c.margin, 0.004) << word;
        EXPECT_LE(line.back().right, c.cellRight - c.margin + 0.002) << word;
    }
    EXPECT_TRUE(std::adjacent_find(lineTops.begin(), lineTops.end()) == lineTops.end()) << "each on a line of its own";
}

INSTANTIATE_CASES(Rows, DescriptionMarginTest, descriptionCases,
    [](const testing::TestParamInfo<DescriptionCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(LineItemsTest, AContentsItemIsNumberedAndItsTaxNoteShowsWithoutUserNotes)
{
    auto form = bodyOnly(ContentsKind, HouseholdContents);
    form->cb_IncSalesTax->setChecked(true);
    const std::string text = bodyText(*form, "contents.pdf");
    EXPECT_TRUE(std::regex_search(lineWith(text, "Sofa"), std::regex("^ *1 +Sofa .*1\\.0 +EA .*\\$800\\.00"))) << text;
    EXPECT_THAT(text, HasSubstr("NOTES:"));
    EXPECT_THAT(text, HasSubstr("(Unit Cost Includes Sales Tax - $4.25)"));
    EXPECT_THAT(lineWith(text, "Total For Living Room"), HasSubstr("$800.00"));
    EXPECT_THAT(text, Not(HasSubstr("Totals For")));
}

} // namespace

} // namespace contractortest
