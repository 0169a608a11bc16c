// The appendix of the items excluded from overhead and profit: the excluded trades with their cells,
// then the adjuster's own exclusions, and their totals.
#include "EstimateLayout.h"
#include "EstimatePrintShared.h"
#include "EstimateTables.h"
#include "ItemAppendixKit.h"
#include "TForm_EstimatePrint.h"
#include "estimate/AppendixWalks.h"

#include <core/ClaimTables.h>
#include <core/EstimateRecalc.h>
#include <core/EstimateTotals.h>
#include <dialogs/MessageBox.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <text/Errors.h>

#include <algorithm>
#include <utility>

namespace estimate {

using namespace itemappendix;

namespace {

constexpr double ItemTextSize = 8; // points
constexpr int LinesAfterLessTradesTitle = 3;
// A new trade prints its own row above the subtrade's, so it asks for one line more than a further
// subtrade.
constexpr int LessTradesLinesForNewTrade = 5;
constexpr int LessTradesLinesForSubtrade = 4;
constexpr int LessTradesItemLines = 5;
constexpr int AdjusterHeadingLines = 5;

} // namespace

// The state one printing of this appendix carries from line to line. The pointers refer to locals
// of PrintLessTradesReport and are valid only while it runs.
struct TForm_EstimatePrint::LessTradesRun
{
    std::string title;
    std::string subtitle;
    int shade = 0;
    ExcludedCells *cells = nullptr; // on the one being printed
    // Stays null while the trade cells print; it is set before the first adjuster exclusion is
    // read.
    AdjusterExclusions *exclusions = nullptr;
    PriceNames *names = nullptr;
    // The trade whose heading row was last printed; -1 makes the next line print its heading
    // again.
    int lastTrade = -1;
    Amounts totals;
    // Set once an exclusion is shown as INCL*, which makes the totals end with a footnote row.
    bool includedMark = false;
};

// Prints the excluded cells, then the adjuster's exclusions if there are some, then the totals
// gathered from both. Without a selected price database nothing is printed, not even the title.
void TForm_EstimatePrint::PrintLessTradesReport(
    report::Canvas &report, const std::string &Title, const std::string &SubTitle, int Shade)
{
    const std::string priceDatabase = SelectedPriceDatabase();
    if (priceDatabase.empty())
        return;
    db::Dataset &row = estimateRow();
    const std::int32_t estimateId = row.fieldByName("UniqueTransaction").asInteger();
    PriceNames names(files::toPath(priceDatabase), wordingFor(m_contents));
    ExcludedCells cells(row.databaseName(), estimateId);

    LessTradesRun run;
    run.title = Title;
    run.subtitle = SubTitle;
    run.shade = Shade;
    run.cells = &cells;
    run.names = &names;

    if (!PageEmpty)
        report.newPage();
    // Captures run by reference, so a continued title uses the same wording and shade as the first
    // one.
    const auto continuedTitle = [&] { PrintLessTradesHeading(report, run, true); };
    PrintLessTradesHeading(report, run, false);
    for (; !cells.eof(); cells.next())
        printFitting(
            report, [&] { return PrintLessTradesTradeLine(report, run); }, continuedTitle);

    // The cells stay open past their own loop, because every exclusion is checked against them.
    AdjusterExclusions exclusions(row.databaseName(), estimateId);
    run.exclusions = &exclusions;
    if (!exclusions.isEmpty()) {
        // Keeps the heading together with its first item: with 5 lines left both go to a new page,
        // with 6 the heading stays.
        if (report.linesLeft() <= AdjusterHeadingLines) {
            report.newPage();
            continuedTitle();
        }
        printAdjusterExclusionsHeading(report);
        for (; !exclusions.eof(); exclusions.next())
            printFitting(
                report, [&] { return PrintLessTradesItems(report, exclusions.row(), run); }, continuedTitle);
    }
    printLessTradesTotals(report, run);

    exclusions.close();
    cells.close();
    names.close();
}

// Draws the shaded title band and column headings, then leaves the row font and unboxed row tabs
// set. The line routines set no tabs of their own and rely on this after each page break.
void TForm_EstimatePrint::PrintLessTradesHeading(report::Canvas &report, const LessTradesRun &run, bool continued)
{
    const double width = printableWidth(report);
    useTabs(report, boxedAmountColumns(report, AppendixAmountWidth, run.shade));
    useAppendixFont(report, RowSize);
    report.home();
    report.newLine();
    std::vector<std::string> lines{run.title};
    if (!run.subtitle.empty())
        lines.push_back(run.subtitle);
    // Also sets the page kind to LessTradesPage and clears PageEmpty.
    printAppendixTitle(report, lines, continued, LessTradesPage, LinesAfterLessTradesTitle);
    printAppendixColumnHeadings(report, m_contents ? "CATEGORY CLASSIFICATION" : "TRADE/SUBTRADE/ITEMS");
    report.newLine();
    report.newLine();
    useRowFont(report);
    // Same widths as the title band, so figures stand under their headings: with 7.5 inches
    // printable the label column gets 7.5 - 3 * 1.5 = 3 inches.
    useTabs(report,
        columnsFrom(report,
            {{width - 3 * AppendixAmountWidth, Justify::Left}, {AppendixAmountWidth, Justify::Right},
                {AppendixAmountWidth, Justify::Right}, {AppendixAmountWidth, Justify::Right}},
            0));
}

// Prints one excluded cell, with its trade's row above it when the trade changes. Returns false
// before printing or adding anything if it does not fit, so printFitting can call it again on the
// new page.
bool TForm_EstimatePrint::PrintLessTradesTradeLine(report::Canvas &report, LessTradesRun &run)
{
    db::Dataset &cell = run.cells->rows();
    const int trade = run.cells->trade();
    const int subtrade = run.cells->subtrade();
    const bool newTrade = trade != run.lastTrade;
    if (report.linesLeft() < (newTrade ? LessTradesLinesForNewTrade : LessTradesLinesForSubtrade)) {
        // Forgetting the trade repeats its row under the continued title. A further subtrade with
        // 3 lines left fails the test for 4, and on the new page it is printed as a new trade.
        run.lastTrade = -1;
        return false;
    }
    if (newTrade) {
        // These figures are shown but not added to run.totals. The totals grow by cells alone, so
        // a trade row repeated after a page break counts nothing twice.
        const core::TradeTotals excluded = core::GetExcludedTradeTotals(core::TradePart::ExcludedOnly, cell, trade);
        report.setBold(true);
        report.printTab(PaddedTradeNumber(trade) + ".0  " + run.names->trade(trade));
        report.printFigure(MoneyText(excluded.RCV));
        report.printFigure(MoneyText(excluded.NonRecoverable + excluded.Recoverable));
        report.printFigure(MoneyText(excluded.ACV));
        report.setBold(false);
        report.newLine();
        run.lastTrade = trade;
    }
    const core::TKRVEstimate &totals = AppendixTotals();
    report.printTab("    " + PaddedTradeNumber(trade) + "." + PaddedSubtradeNumber(subtrade) + "  "
        + run.names->subtrade(trade, subtrade));
    report.printFigure(MoneyText(totals.GetCellRCV(core::AllCategories, trade, subtrade)));
    report.printFigure(MoneyText(totals.GetCellDepreciation(core::AllCategories, trade, subtrade)));
    report.printFigure(MoneyText(totals.GetCellACV(core::AllCategories, trade, subtrade)));
    report.newLine();
    // Reached once per cell, since the path that returns false leaves earlier.
    run.totals += cellAmounts(trade, subtrade);
    return true;
}

void TForm_EstimatePrint::printAdjusterExclusionsHeading(report::Canvas &report)
{
    report.newLine();
    report.setBold(true);
    report.printTab("ADDITIONAL ADJUSTER EXCLUSIONS");
    // Empty tabs step through the three amount columns, so the heading takes a whole row.
    for (int cell = 0; cell < 3; ++cell)
        report.printTab("");
    report.setBold(false);
    PrintSpacerLine(report, SmallSpacerSize);
    report.newLine();
}

// Prints one adjuster exclusion, or returns false untouched when fewer than 5 lines are left. An
// item lying in an excluded cell shows INCL* in place of its amounts and adds nothing to the
// totals.
bool TForm_EstimatePrint::PrintLessTradesItems(report::Canvas &report, db::Dataset &item, LessTradesRun &run)
{
    if (report.linesLeft() < LessTradesItemLines)
        return false;
    const AdjusterExclusion exclusion = run.exclusions->current(*run.cells);
    const bool excluded = exclusion.includedInCell;
    // Only the item's text is in the smaller size; the font is restored before the amounts so they
    // match the other rows.
    report.pushFont();
    useAppendixFont(report, ItemTextSize);
    report.printTab("    " + exclusion.text);
    report.popFont();
    report.adjustLine();
    if (excluded) {
        for (int cell = 0; cell < 3; ++cell)
            report.printTab("INCL*");
        run.includedMark = true;
    } else {
        report.printFigure(MoneyText(AmountOf(item, "RCV")));
        report.printFigure(MoneyText(AmountOf(item, "Depreciation")));
        report.printFigure(MoneyText(AmountOf(item, "ACV")));
        // Its cell is excluded as a whole and already counted above.
        const bool recoverable = item.fieldByName("Recoverable").asBoolean();
        // The depreciation goes to one side only: an item of RCV 100 with depreciation 20 adds 20
        // as recoverable or 20 as non-recoverable, and depreciation() gives 20 either way.
        run.totals += {AmountOf(item, "RCV"), recoverable ? AmountOf(item, "Depreciation") : 0,
            recoverable ? 0 : AmountOf(item, "Depreciation"), AmountOf(item, "ACV")};
    }
    report.newLine();
    return true;
}

// Prints the closing totals row and, if an item was marked INCL*, the footnote row. It has to come
// after all items, because the mark decides how the box is drawn.
void TForm_EstimatePrint::printLessTradesTotals(report::Canvas &report, const LessTradesRun &run)
{
    const double width = printableWidth(report);
    // With the footnote under it the totals row stays open at the bottom.
    const BoxLine bottom = run.includedMark ? BoxLine::None : BoxLine::Bottom;
    report.setBold(true);
    useTabs(report,
        columnsFrom(report,
            {{width - 3 * AppendixAmountWidth, Justify::Left, BoxLine::Left | BoxLine::Top | bottom},
                {AppendixAmountWidth, Justify::Right, BoxLine::Top | bottom},
                {AppendixAmountWidth, Justify::Right, BoxLine::Top | bottom},
                {AppendixAmountWidth, Justify::Right, BoxLine::Right | BoxLine::Top | bottom}},
            run.shade));
    report.newLine();
    // Ruled under, a credit's brackets keep off the rule.
    if (!run.includedMark)
        report.addRoomUnderLine(report::RuledRowRoom);
    report.printTab("TOTAL AMOUNT EXCLUDED FROM O&P");
    report.printFigure(MoneyText(run.totals.rcv));
    report.printFigure(MoneyText(run.totals.depreciation()));
    report.printFigure(MoneyText(run.totals.acv));
    if (!run.includedMark)
        return;
    report.setBold(false);
    // These columns have no top line and the row above has no bottom line, so the two rows form
    // one box.
    useTabs(report,
        columnsFrom(report,
            {{width - 3 * AppendixAmountWidth, Justify::Left, BoxLine::Left | BoxLine::Bottom},
                {AppendixAmountWidth, Justify::Right, BoxLine::Bottom},
                {AppendixAmountWidth, Justify::Right, BoxLine::Bottom},
                {AppendixAmountWidth, Justify::Right, BoxLine::Right | BoxLine::Bottom}},
            run.shade));
    report.newLine();
    report.printTab("* Cost Included in Trades Excluded Above");
    for (int cell = 0; cell < 3; ++cell)
        report.printTab("");
}

} // namespace estimate
