// Printed pages of the contractor estimate against their checked-in golden images (set
// UPDATE_GOLDEN=1 to rewrite them, then read the diff): the page frame of a Condensed
// body page, the area header's box with sections, measures, notes and a picture, and the Condensed
// totals block at the foot of the body's page or moved whole to a new page.
#include "ContractorFixture.h"
#include "RowEdits.h"

#include <testcases/TestCases.h>

#include <GoldenPage.h>
#include <core/ClaimTables.h>
#include <report/Canvas.h>
#include <report/PageOperations.h>
#include <report/Report.h>

#include <gmock/gmock.h>

namespace contractortest {

namespace {

using contractor::ContEstFormat;
using contractor::TForm_ContEstPrint;
using testing::HasSubstr;

fs::path goldenFile(const char *name)
{
    return fs::path(TEST_SOURCE_DIR) / "golden" / name;
}

class GoldenPagesTest : public ContractorFixture
{
protected:
    std::unique_ptr<TForm_ContEstPrint> bodyOnly(ContEstFormat format)
    {
        return ContractorFixture::bodyOnly(BuildingKind, Dwelling, format);
    }

    // The block after `lines` lines of the body, with the layout and shade the report start saves.
    report::Document blockAfterLines(TForm_ContEstPrint &form, const std::function<int(report::Canvas &)> &leftOver)
    {
        form.OpenTables();
        form.HeaderShade = static_cast<std::uint8_t>(estimate::ShadePercent(*form.RGShading));
        report::ReportEvents events;
        events.pageHeader = [&](report::Canvas &report) { form.PrintPageHeader(report); };
        events.pageFooter = [&](report::Canvas &report) { form.PrintPageFooter(report); };
        events.print = [&](report::Canvas &report) {
            saveLayout(form, report);
            form.Page.setKind(contractor::CondensedBodyPage);
            const int left = leftOver(report);
            for (int line = 1; report.linesLeft() > left; ++line) {
                report.print("Body line " + std::to_string(line));
                report.newLine();
            }
            m_linesLeftBeforeBlock = report.linesLeft();
            form.MasterShell1GroupAfterLast(report);
        };
        report::Document document = report::generateReport(events);
        form.CloseTables();
        return document;
    }

    int m_linesLeftBeforeBlock = -1;
};

TEST_F(GoldenPagesTest, TheFrameOfACondensedBodyPage)
{
    auto form = prepare(BuildingKind, Dwelling);
    form->OpenTables();
    report::ReportEvents events;
    events.pageHeader = [&](report::Canvas &report) { form->PrintPageHeader(report); };
    events.pageFooter = [&](report::Canvas &report) { form->PrintPageFooter(report); };
    events.print = [&](report::Canvas &report) {
        form->Page.setKind(contractor::CondensedBodyPage);
        report.print("The body of the page");
    };
    const report::Document document = report::generateReport(events);
    form->CloseTables();
    // The Condensed body's header block, the body a quarter inch below it, the numbered footer.
    const std::string text = readback::layoutText(writePdf(document, "frame.pdf"));
    EXPECT_THAT(text, HasSubstr("INSURED"));
    EXPECT_THAT(text, HasSubstr("Page: 1"));
    EXPECT_THAT(text, HasSubstr("Form CEST-1/"));
    golden::expectGoldenPage(document, goldenFile("frame-condensed-body.png"));
}

// The kitchen (a room at level 3) with its group and area notes, five sections, its measures and
// its picture; the roof with three sections, one of them deducted, and 20 squares at 10 % waste.
TEST_F(GoldenPagesTest, TheAreaHeaderBox)
{
    editRow(claimFolder(), "Areas.db", "UniqueTransaction", KitchenArea,
        {{"FloorSQFT", 120.0}, {"CeilingSQFT", 120.0}, {"WallSQFT", 352.0}, {"LowerPerimeter", 44.0},
            {"UpperPerimeter", 44.0}});
    editRow(
        claimFolder(), "Areas.db", "UniqueTransaction", RoofArea, {{"RoofingSquares", 20.0}, {"RoofingWaste", 10.0}});
    std::vector<FieldValues> sections;
    const auto section = [&](int id, int area, int type, const char *name, std::vector<double> m, int level = 1,
                             bool vaulted = false, double squares = 0) {
        FieldValues row{{"UniqueTransaction", id}, {"Area", area}, {"sequence", id}, {"level", level},
            {"SectionType", type}, {"Description", name}, {"IsVaulted", vaulted}, {"RoofingSquares", squares}};
        for (std::size_t i = 0; i < m.size(); ++i)
            row.emplace_back("M" + std::to_string(i + 1), m[i]);
        sections.push_back(row);
    };
    section(501, KitchenArea, 100, "Main", {12, 10, 8, 10, 6}, 1, true);
    section(502, KitchenArea, 102, "Pantry", {4, 3, 8, 2.5, 6.75}, 2);
    section(503, KitchenArea, 103, "Window", {3, 3, 4, 3}, 2);
    section(504, KitchenArea, 107, "Nook", {120, 0, 120, 0, 0}, 2);
    section(505, RoofArea, 1, "Front", {30, 8}, 1, false, 12.5);
    section(506, RoofArea, 3, "Back", {30, 20, 8}, 1, false, 10);
    section(507, RoofArea, 1, "Skylight", {4, 4}, 1, false, -2.5);
    appendRows(claimFolder(), "roofs.db", sections);
    auto form = bodyOnly(ContEstFormat::Formal);
    for (QCheckBox *box : {form->CBMain, form->CBUOMs, form->CBAreaPics, form->CBGnotes, form->CBNotes})
        box->setChecked(true);
    form->RGShading->setItemIndex(3);
    const report::Document document = print(*form);
    const std::string text = readback::layoutText(writePdf(document, "header.pdf"), 1);
    EXPECT_THAT(text, HasSubstr("Main Grouping:"));
    EXPECT_THAT(text, HasSubstr("Ceiling stain"));
    EXPECT_THAT(text, HasSubstr("Skylight(DEDUCT):"));
    EXPECT_THAT(text, testing::ContainsRegex("Total Squares: +22\\.00 +SQ +\\(20\\.00 with 10\\.00% waste\\)"));
    golden::expectGoldenPage(document, 0, goldenFile("area-header-box.png"));
}

TEST_F(GoldenPagesTest, TheTotalsBlockAtTheFootOfTheBodysPage)
{
    auto form = bodyOnly(ContEstFormat::Condensed);
    form->RGShading->setItemIndex(3);
    const report::Document document = print(*form);
    const std::string text = readback::layoutText(writePdf(document, "block-foot.pdf"));
    EXPECT_LT(text.find("Totals For Roof"), text.find("Line Item Total"));
    golden::expectGoldenPage(document, goldenFile("totals-block-at-foot.png"));
}

// The block reserves the lines CountTotalsRows gives: with exactly that many left it moves to a new
// page, one more keeps it on the page, its box's sides running down from the body to the block.
struct PlacementCase
{
    const char *name;
    int spareLines; // left over the count when the block starts
    int pages;
    const char *golden;
};

const PlacementCase placementCases[] = {
    {"MovedToANewPage", 0, 2, "totals-block-new-page.png"},
    {"KeptOnThePage", 1, 1, nullptr},
    {"BelowTheBoxSides", 6, 1, "totals-block-box-sides.png"},
};

class BlockPlacementTest : public GoldenPagesTest, public testcases::WithCase<PlacementCase>
{
};

CASE_TEST(BlockPlacementTest, TheBlockFitsOrMovesWhole)
{
    const PlacementCase &row = GetParam();
    auto form = bodyOnly(ContEstFormat::Condensed);
    form->RGShading->setItemIndex(3);
    int reserved = 0;
    const report::Document document = blockAfterLines(*form, [&](report::Canvas &report) {
        reserved = form->CountTotalsRows(report);
        return reserved + row.spareLines;
    });
    // The Dwelling's count: the first row, the excluded trades' two, overhead, profit and the total
    // with them, the additional items, the final row and one for the missing sign-off.
    EXPECT_EQ(reserved, 9);
    ASSERT_EQ(m_linesLeftBeforeBlock, reserved + row.spareLines);
    ASSERT_EQ(document.pageCount(), row.pages);
    const std::vector<std::string> pages = [&] {
        const fs::path pdf = writePdf(document, "placement.pdf");
        std::vector<std::string> texts;
        for (int page = 1; page <= pdfPageCount(pdf); ++page)
            texts.push_back(readback::layoutText(pdf, page));
        return texts;
    }();
    const std::string &last = pages.back();
    EXPECT_THAT(last, testing::ContainsRegex("Line Item Total +\\$2,000\\.00"));
    EXPECT_THAT(last, testing::ContainsRegex("BUILDING ESTIMATE FINAL TOTAL +\\$2,790\\.00"));
    if (row.pages == 2) {
        EXPECT_THAT(last, testing::Not(HasSubstr("Body line"))) << "the block moves whole";
    }
    if (row.golden)
        golden::expectGoldenPage(document, row.pages - 1, goldenFile(row.golden));
}

INSTANTIATE_CASES(Placements, BlockPlacementTest, placementCases,
    [](const testing::TestParamInfo<PlacementCase> &testInfo) { return std::string(testInfo.param.name); });

} // namespace

} // namespace contractortest
