// The Detailed format's line formatter on its own: its layout, the height it asks for a block,
// where each row of a block lands (worked out by hand from the row heights), and a page of blocks
// read back as text and compared with its golden image.
#include "TAReportPrint.h"

#include <testcases/TestCases.h>

#include "GoldenPage.h"
#include "PdfReadBack.h"

#include <report/Canvas.h>
#include <report/Document.h>
#include <report/Report.h>

#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>

namespace estimatetest {

namespace {

namespace fs = std::filesystem;
using estimate::TAReportPrint;
using testing::ContainsRegex;
using testing::DoubleNear;
using testing::ElementsAre;

// Positions are built by adding decimal fractions that a double cannot hold exactly, so they are
// compared within this tolerance and not for equality.
constexpr double LayoutTolerance = 1e-9;

// Runs the callback as the print event of a one-off report. Callers capture locals by reference
// and read them once this returns, so anything measured on the canvas has to be copied out inside
// the callback.
report::Document printWith(const std::function<void(report::Canvas &)> &print)
{
    report::ReportEvents events;
    events.print = print;
    return report::generateReport(events);
}

// The current line placed at a known spot, as the area header would leave it.
void startAt(report::Canvas &report, double top)
{
    report.setLineHeight(0.2);
    report.setLineTop(top);
    report.adjustLine();
}

// The amounts agree with each other, and edits should keep them so: 12.0 x 2.50 = 30.00 RCV, which
// is labour 12.00 + material 15.00 + equipment 3.00; likewise 4.00 + 7.00 + 1.00 = 12.00 DEP and
// 8.00 + 8.00 + 2.00 = 18.00 ACV.
void fillItem(TAReportPrint &formatter, const std::string &detailText)
{
    formatter.Clear();
    formatter.SetSideLine2("Material Age:", "25 Years");
    formatter.SetSideLine3("Total Depreciation %:", "40 % (Material Only)");
    formatter.SetItemColumns("12.0 SF", "Drywall - hung, taped", "$2.50", "$30.00", "$12.00", "$18.00");
    formatter.SetLaborColumns("$1.00", "$12.00", "$4.00", "$8.00");
    formatter.SetMaterialColumns("$1.25", "$15.00", "$7.00", "$8.00");
    formatter.SetEquipmentColumns("$0.25", "$3.00", "$1.00", "$2.00");
    formatter.SetDescription(detailText);
    formatter.SetTotalsColumns("", "", "", "");
}

// Kinds -1 and 0 expect a flat 1.0 inch instead of a sum of rows. From kind 2 to kind 4 the height
// grows by 2.70, two further blocks of 1.35.
struct BlockHeightCase
{
    int kind;
    double inches;
};

class BlockHeightTest : public testcases::TestWithCase<BlockHeightCase>
{
};

CASE_TEST(BlockHeightTest, AddsTheRowHeightsOfTheKind)
{
    // No case expects 0, so a callback that never ran would fail the test.
    double height = 0;
    (void)printWith([&height](report::Canvas &report) {
        TAReportPrint formatter;
        formatter.SetupLayout(report);
        height = formatter.GetBlockHeight(GetParam().kind);
    });
    EXPECT_THAT(height, DoubleNear(GetParam().inches, LayoutTolerance));
}

// A = 0.31 + 0.37 + 3 x 0.26 + 0.2 = 1.66, B = 0.37 + 0.78 + 0.37 = 1.52, C = 0.37 + 0.78 + 0.2 = 1.35.
const BlockHeightCase blockHeightCases[] = {
    {-1, 1.0}, {0, 1.0}, {1, 2.03}, // A + 0.37
    {2, 3.18}, // A + B
    {4, 5.88}, // A + B + 2 x C
};

INSTANTIATE_CASES(Kinds, BlockHeightTest, blockHeightCases);

TEST(TAReportPrintTest, LaysTheSevenColumnsOutFromTheLeftEdge)
{
    // Declared outside the callback so that the layout fields SetupLayout fills can still be read
    // after the report is generated.
    TAReportPrint formatter;
    (void)printWith([&formatter](report::Canvas &report) { formatter.SetupLayout(report); });
    EXPECT_THAT(formatter.ColLeft,
        ElementsAre(DoubleNear(0.5, LayoutTolerance), DoubleNear(1.25, LayoutTolerance),
            DoubleNear(4.2, LayoutTolerance), DoubleNear(4.9, LayoutTolerance), DoubleNear(5.6, LayoutTolerance),
            DoubleNear(6.4, LayoutTolerance), DoubleNear(7.2, LayoutTolerance)));
    // The description runs from the second column to the right end of the rule: 1.25 + 6.75 = 0.5
    // + 7.5 = 8.0.
    EXPECT_THAT(formatter.DescriptionWidth, DoubleNear(6.75, LayoutTolerance));
    EXPECT_THAT(formatter.RuleWidth, DoubleNear(7.5, LayoutTolerance));
    // Four side lines share the height of the three cost rows: 4 x 0.195 = 3 x 0.26 = 0.78.
    EXPECT_THAT(formatter.SideLineHeight[3], DoubleNear(0.195, LayoutTolerance));
    // The side values end where the Unit Cost column begins: 2.7 + 1.5 = 4.2, so they stay clear
    // of the amounts.
    EXPECT_THAT(formatter.SideValueLeft, DoubleNear(2.7, LayoutTolerance));
    EXPECT_THAT(formatter.SideValueWidth, DoubleNear(1.5, LayoutTolerance));
    EXPECT_EQ(formatter.TabMargin, 6);
    // While this is true, a block follows the canvas's current line. Printing a block turns it
    // off, which sends the next row to BlockTop, and printing the totals turns it on again.
    EXPECT_TRUE(formatter.StartOnNewLine);
}

// Positions noted while printing and checked afterwards. Each default differs from the value
// expected, the two flags included, so a step that was skipped cannot pass unnoticed.
struct Placement
{
    double headingTop = 0;
    double sideTop = 0;
    double blockTop = 0;
    double blockBottom = 0;
    double lastSideLineTop = 0;
    bool startAfterBlock = true;
    double secondBlockTop = 0;
    double totalsTop = 0;
    double totalsHeight = 0;
    bool startAfterTotals = false;
};

TEST(TAReportPrintTest, StacksTheRowsOfABlockAndPutsTheNextBlockAndTheTotalsAtItsFoot)
{
    Placement seen;
    (void)printWith([&seen](report::Canvas &report) {
        TAReportPrint formatter;
        formatter.SetupLayout(report);
        startAt(report, 1.0);
        fillItem(formatter, "One line.");
        formatter.PrintColumnHeadings();
        seen.headingTop = report.lineTop();
        formatter.PrintItemBlock();
        seen.sideTop = formatter.SideTop;
        // After printing, BlockTop is the foot of the finished block, where the next one starts,
        // and not the top of the block just printed.
        seen.blockTop = formatter.BlockTop;
        seen.blockBottom = formatter.BlockBottom;
        // The canvas is left on the fourth side line, at 1.88 + 0.585 = 2.465, which is above the
        // detail text. The next row therefore has to take its place from BlockTop; continuing from
        // the current line would overprint this block.
        seen.lastSideLineTop = report.lineTop();
        seen.startAfterBlock = formatter.StartOnNewLine;
        // Nothing is filled in again: the texts stay in the formatter after a block, so the second
        // block has the same rows and the same single detail line.
        formatter.PrintItemBlock();
        seen.secondBlockTop = formatter.SideTop - 0.37; // the main row sits right above the labour row
        formatter.SetTotalsColumns("Totals For Kitchen", "$30.00", "$12.00", "$18.00");
        formatter.PrintTotalsBlock();
        seen.totalsTop = report.lineTop();
        seen.totalsHeight = report.lineHeight();
        seen.startAfterTotals = formatter.StartOnNewLine;
    });
    // The heading's new line moves by the old height 0.2: 1.2 to 1.51. Main row 1.51 to 1.88; labour
    // 1.88, material 2.14, equipment 2.40; the one item detail line 2.66 to 2.86, after which
    // the line is 2.86 to 3.06.
    EXPECT_THAT(seen.headingTop, DoubleNear(1.2, LayoutTolerance));
    EXPECT_THAT(seen.sideTop, DoubleNear(1.88, LayoutTolerance));
    EXPECT_THAT(seen.blockTop, DoubleNear(2.86, LayoutTolerance));
    EXPECT_THAT(seen.blockBottom, DoubleNear(3.06, LayoutTolerance));
    EXPECT_THAT(seen.lastSideLineTop, DoubleNear(1.88 + 3 * 0.195, LayoutTolerance));
    EXPECT_FALSE(seen.startAfterBlock);
    // The second block starts at the first one's BlockTop (2.86): its labour row at 3.23, its own
    // BlockTop at 3.23 + 0.78 + 0.2 = 4.21.
    EXPECT_THAT(seen.secondBlockTop, DoubleNear(2.86, LayoutTolerance));
    EXPECT_THAT(seen.totalsTop, DoubleNear(4.21, LayoutTolerance));
    EXPECT_THAT(seen.totalsHeight, DoubleNear(0.37, LayoutTolerance));
    EXPECT_TRUE(seen.startAfterTotals);
}

TEST(TAReportPrintTest, TheRuleClosesTheBlockAndTheTotalsThenPrintOnTheCurrentLine)
{
    double lineHeight = 0;
    double totalsTop = 0;
    double ruleTop = 0;
    double blockTop = 0;
    (void)printWith([&](report::Canvas &report) {
        TAReportPrint formatter;
        formatter.SetupLayout(report);
        startAt(report, 1.0);
        fillItem(formatter, "One line.");
        formatter.PrintColumnHeadings();
        formatter.PrintItemBlock();
        blockTop = formatter.BlockTop;
        // A height that none of the formatter's rows use, so the check below shows that PrintRule
        // leaves the caller's line height as it was.
        report.setLineHeight(0.25);
        formatter.PrintRule();
        lineHeight = report.lineHeight();
        ruleTop = report.lineTop();
        report.newLine();
        totalsTop = report.lineTop();
        formatter.PrintTotalsBlock();
        // Turns the saved top into the distance the totals row moved. Right after a block, without
        // the rule, the row would go to BlockTop instead.
        totalsTop = report.lineTop() - totalsTop;
    });
    EXPECT_THAT(lineHeight, DoubleNear(0.25, LayoutTolerance));
    EXPECT_THAT(ruleTop, DoubleNear(blockTop, LayoutTolerance));
    // StartOnNewLine after the rule: the totals stay on the line they are given.
    EXPECT_THAT(totalsTop, DoubleNear(0, LayoutTolerance));
}

// Both tests print the same page, so the text checks and the golden image describe one layout.
class DetailedPageTest : public testing::Test
{
protected:
    report::Document printPage()
    {
        return printWith([](report::Canvas &report) {
            TAReportPrint formatter;
            formatter.SetupLayout(report);
            startAt(report, 1.0);
            // Long enough to wrap within the 6.75 inch description width, so the next block's
            // position depends on the number of wrapped lines.
            fillItem(formatter,
                "Remove the damaged drywall to the studs, hang new half-inch board, tape, float and sand three "
                "coats, ready for paint. Includes the corner bead, the fasteners and the disposal of the debris "
                "of the whole wall, and a final sanding of the joints.");
            formatter.PrintColumnHeadings();
            formatter.PrintItemBlock();
            // The second item sets no side lines or description of its own, so the first item's
            // texts must be dropped here.
            formatter.Clear();
            formatter.SetItemColumns("3.0 LF", "Baseboard - 2 1/4\"", "$4.00", "$12.00", "", "$12.00");
            formatter.SetLaborColumns("$2.00", "$6.00", "", "$6.00");
            formatter.SetMaterialColumns("$2.00", "$6.00", "", "$6.00");
            formatter.SetEquipmentColumns("$0.00", "$0.00", "", "$0.00");
            formatter.PrintItemBlock();
            // The sums of the two items: 30.00 + 12.00 = 42.00 RCV, 12.00 DEP from the first
            // alone, and 18.00 + 12.00 = 30.00 ACV.
            formatter.SetTotalsColumns("Totals For Kitchen", "$42.00", "$12.00", "$30.00");
            formatter.PrintTotalsBlock();
        });
    }

    QTemporaryDir m_folder;
};

TEST_F(DetailedPageTest, PrintsHeadingsBlocksSideLinesAndTheTotalsRow)
{
    const report::Document document = printPage();
    const fs::path pdf = fs::path(m_folder.path().toStdString()) / "detailed.pdf";
    report::renderToPdf(document, pdf);
    const std::string text = readback::layoutText(pdf);
    // The gaps are matched as runs of spaces because the layout text pads columns by their
    // position on the page. The order of the columns is checked here, not their exact distance.
    EXPECT_THAT(text, ContainsRegex("Quality +Description +Unit Cost +RCV +DEP +ACV"));
    EXPECT_THAT(text, ContainsRegex("12.0 SF +Drywall - hung, taped +\\$2.50 +\\$30.00 +\\$12.00 +\\$18.00"));
    EXPECT_THAT(text, ContainsRegex("Labor +\\$1.00 +\\$12.00 +\\$4.00 +\\$8.00"));
    EXPECT_THAT(text, ContainsRegex("Material +\\$1.25 +\\$15.00 +\\$7.00 +\\$8.00"));
    EXPECT_THAT(text, ContainsRegex("Equipment +\\$0.25 +\\$3.00 +\\$1.00 +\\$2.00"));
    // The side lines stand in the description column, between the cost rows.
    EXPECT_THAT(text, ContainsRegex("Labor [^\n]*\n +Material Age: +25 Years\n +Material"));
    // Each [^\n]*\n stops at the end of a row, so the side line must be the very next line of
    // text. With the cost rows at 1.88, the third side line is at 1.88 + 2 x 0.195 = 2.27, between
    // material at 2.14 and equipment at 2.40.
    EXPECT_THAT(text, ContainsRegex("Material [^\n]*\n +Total Depreciation %: +40 % \\(Material Only\\)\n +Equipment"));
    // Matches only while this phrase falls within one wrapped line; a change of font or width that
    // breaks the line inside it fails the test.
    EXPECT_THAT(text, ContainsRegex("of the debris of the whole wall"));
    // Only two amounts follow the unit cost: the empty DEP cell prints nothing, not a zero.
    EXPECT_THAT(text, ContainsRegex("3.0 LF +Baseboard - 2 1/4\" +\\$4.00 +\\$12.00 +\\$12.00"));
    EXPECT_THAT(text, ContainsRegex("Totals For Kitchen +\\$42.00 +\\$12.00 +\\$30.00"));
}

TEST_F(DetailedPageTest, MatchesItsGoldenPage)
{
    // The image covers what the text cannot show, such as exact positions and fonts. It is located
    // from the source folder, so the test does not depend on the working directory.
    golden::expectGoldenPage(
        printPage(), fs::path(TEST_SOURCE_DIR) / "golden" / "detailed-blocks.png");
}

} // namespace

} // namespace estimatetest
