// The group/area summary: the estimate's areas and groups as an indented tree with their RCV,
// depreciation and ACV and one total over the top-level rows, and the page heading it shares with
// the summary details.
#include "EstimatePrintShared.h"
#include "EstimateTables.h"
#include "TForm_EstimatePrint.h"
#include "estimate/AppendixWalks.h"
#include "estimate/SummaryHeadings.h"

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <report/Canvas.h>
#include <text/Errors.h>
#include <text/Format.h>

namespace estimate {

namespace {

constexpr double SummaryNoteSize = 12; // points
constexpr int LinesBeforeBreak = 5; // a row with fewer lines left starts a new page

enum class Band { Heading, Rows, Totals };

report::TabSet summaryTabs(const report::Canvas &report, Band band, int shade)
{
    using report::BoxLine;
    using report::Justify;
    const double width = report.pageWidth() - (report.marginLeft() + report.marginRight());
    if (band == Band::Heading) {
        const BoxLine topBottom = BoxLine::Top | BoxLine::Bottom;
        return report::TabSet()
            .addAt(report.marginLeft(), width - 3 * SummaryAmountWidth, Justify::Center, BoxLine::Left | topBottom,
                TabMargin, shade)
            .add(SummaryAmountWidth, Justify::Center, topBottom, TabMargin, shade)
            .add(SummaryAmountWidth, Justify::Center, topBottom, TabMargin, shade)
            .add(SummaryAmountWidth, Justify::Center, BoxLine::Right | topBottom, TabMargin, shade);
    }
    const int rowShade = band == Band::Totals ? shade : 0;
    return report::TabSet()
        .addAt(report.marginLeft(), width - 3 * SummaryAmountWidth, Justify::Left, BoxLine::Left, TabMargin, rowShade)
        .add(SummaryAmountWidth, Justify::Right, BoxLine::Left, TabMargin, rowShade)
        .add(SummaryAmountWidth, Justify::Right, BoxLine::Left, TabMargin, rowShade)
        .add(SummaryAmountWidth, Justify::Right, BoxLine::Left | BoxLine::Right, TabMargin, rowShade);
}

} // namespace

void TForm_EstimatePrint::PrintSummaryTotalsHeading(report::Canvas &report, bool Continued)
{
    printSummaryHeading(report, SummaryTotalsTitle, Continued);
}

void TForm_EstimatePrint::PrintSummaryDetailsHeading(report::Canvas &report, bool Continued)
{
    printSummaryHeading(report, SummaryDetailsTitle, Continued);
}

void TForm_EstimatePrint::printSummaryHeading(report::Canvas &report, const std::string &title, bool continued)
{
    report.setBold(true);
    useTabs(report, summaryTabs(report, Band::Heading, HeaderShadePercent));
    report.home();
    printAppendixTitle(report, {title}, continued, SummaryPage, SummaryLinesAfterTitle);
    // The column titles print in the font the heading began with, bold.
    printAppendixColumnHeadings(report, AreaGroupColumnTitle);
    report.newLine();
    report.setBold(false);
    useTabs(report, summaryTabs(report, Band::Rows, 0));
    report.setFont("Arial", RowSize);
    report.adjustLine();
}

void TForm_EstimatePrint::printEstimateKindRow(report::Canvas &report)
{
    report.setBold(true);
    report.printTab(std::string(EstimateKindLabel()) + "\t\t\t");
    report.newLine();
    report.setBold(false);
}

void TForm_EstimatePrint::breakSummaryPage(report::Canvas &report, SummaryTree &tree, const std::string &title)
{
    PrintSpacerLine(report, SpacerSize);
    report.closeTabBoxes();
    // The page frame keeps its own pen; the tree's pen comes back for the continued heading.
    const report::Pen treePen = report.pen();
    report.setPen(report::Pen{});
    report.newPage();
    report.setPen(treePen);
    printSummaryHeading(report, title, true);
    PrintSpacerLine(report, SpacerSize);
    tree.continueAt(report.y(), report.lineHeight());
}

void TForm_EstimatePrint::PrintGroupAreaSummary(report::Canvas &report, int Shade)
{
    db::Dataset &row = estimateRow();
    // Held open for the whole run and not read, as the other programs of the product do.
    ScopedTable roofs(row.databaseName(), "roofs.db");
    requireSuccess(core::SetIndexNameGuarded(&*roofs, "ByOrder", core::GeneralDatabaseException));
    roofs.open();
    if (!core::AreaTable || !core::CurrentEstimateTotals)
        throw platform::DatabaseError("The estimate's areas and totals are needed for its group/area summary");
    core::TAreaTable &areas = *core::AreaTable;
    const core::TKRVEstimate &totals = *core::CurrentEstimateTotals;

    if (!PageEmpty)
        report.newPage();
    PrintSummaryTotalsHeading(report, false);
    double totalRCV = 0;
    double totalACV = 0;
    areas.first();
    PrintSpacerLine(report, SpacerSize);
    printEstimateKindRow(report);

    // The rows' cells keep the page's pen, as the rows above them do: only the connectors are
    // drawn with the tree's.
    const report::Pen pagePen = report.pen();
    SummaryTree tree;
    // The top-level line hangs below the estimate kind's text, not through its first letter.
    tree.rootBelow(report.lineTop());
    for (; !areas.eof(); areas.next()) {
        if (report.linesLeft() < LinesBeforeBreak)
            breakSummaryPage(report, tree, SummaryTotalsTitle);
        const int level = areas.fieldByName("Level").asInteger();
        const bool isGroup = areas.fieldByName("IsGroup").asBoolean();
        const double textX = tree.beginRow(level, report.x(), report.y(), report.lineHeight());
        const core::TKRVAreaTotals *area = totals.FindArea(areas.fieldByName("UniqueTransaction").asInteger());
        const double rcv = area ? area->GetRCV(core::AllCategories) : 0;
        const double acv = area ? area->GetACV(core::AllCategories) : 0;
        // Groups hold the roll-up of their members: only the top level counts toward the totals.
        if (level == 1) {
            totalRCV += rcv;
            totalACV += acv;
        }
        report.setBold(isGroup);
        // Over the empty first cell, never into the figures' columns.
        report.printLeftWithin(
            areas.fieldByName("Description").asString(), textX + SummaryDescriptionGap, report.cellTextRight(0));
        report.printTab("");
        report.printFigure(MoneyText(rcv));
        report.printFigure(MoneyText(rcv - acv));
        report.printFigure(MoneyText(acv));
        report.setBold(false);
        report.newLine();
        const SummaryTree::Connector connector = tree.endRow(isGroup);
        report.setPen(TreePen);
        report.line(connector.across.x1(), connector.across.y1(), connector.across.x2(), connector.across.y2());
        report.line(connector.up.x1(), connector.up.y1(), connector.up.x2(), connector.up.y2());
        report.setPen(pagePen);
    }

    PrintSpacerLine(report, SpacerSize);
    report.closeTabBoxes();
    report.setBold(true);
    useTabs(report, summaryTabs(report, Band::Totals, Shade));
    // Closed under: a credit's brackets keep off the rule.
    report.addRoomUnderLine(report::RuledRowRoom);
    report.printTab("ESTIMATE TOTALS:  ");
    report.printFigure(MoneyText(totalRCV));
    report.printFigure(MoneyText(totalRCV - totalACV));
    report.printFigure(MoneyText(totalACV));
    report.newLine();
    report.closeTabBoxes();
    report.setBold(false);
    printSummaryNote(report, "The estimate summary totals displayed in the above appendix do not reflect the");
    PageEmpty = 0;
    roofs.close();
}

void TForm_EstimatePrint::printSummaryNote(report::Canvas &report, const char *firstLine)
{
    report.setFont("Arial", SummaryNoteSize);
    report.setBold(true);
    report.adjustLine();
    report.newLine();
    report.newLine();
    const double middle = report.marginLeft() + (report.pageWidth() - (report.marginLeft() + report.marginRight())) / 2;
    for (const char *line : {firstLine, "final estimate totals. Please refer to the Estimate Totals Page printout for",
             "the complete and final totals for this estimate."}) {
        report.printCenter(line, middle);
        report.newLine();
    }
    report.setBold(false);
}

} // namespace estimate
