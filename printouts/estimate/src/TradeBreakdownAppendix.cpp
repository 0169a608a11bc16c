// The trade breakdown: each trade's amounts, and its subtrades below it when the breakdown is
// detailed, with the note that ends the appendix.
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

// The note is set in this size on its own; the table's title and rows take their fonts elsewhere.
constexpr double BreakdownNoteSize = 14; // points
constexpr double BreakdownAmountWidth = 1.25; // inches
// A trade row advances three lines and the subtrade line under it one more, so a trade's row is
// never left at the foot of a page without its first subtrade.
constexpr int BreakdownLinesForNewTrade = 4;
constexpr int BreakdownLinesForSubtrade = 3;
// Matches the three line advances of printTradeRow.
constexpr int BreakdownTradeLines = 3;

} // namespace

// State carried from row to row of one breakdown. The heading and row printers share it, so a page
// break in the middle of the table keeps the titles, the running totals and the current trade.
struct TForm_EstimatePrint::TradeBreakdownRun
{
    std::string title;
    std::string subtitle;
    int shade = 0;
    // Borrowed: the PriceNames object belongs to PrintTradeBreakdown and must outlive the run.
    PriceNames *names = nullptr;
    // The trade whose row was printed last; -1 matches no trade and so forces a trade row before
    // the next subtrade.
    int lastTrade = -1;
    // Grows only when a line has really been printed, so a line tried again on a new page counts
    // once.
    Amounts totals;
};

void TForm_EstimatePrint::PrintTradeBreakdown(
    report::Canvas &report, const std::string &Title, const std::string &SubTitle, bool Detailed, int Shade)
{
    const std::string priceDatabase = SelectedPriceDatabase();
    // Without an RCV or a price database nothing prints, not even the closing note. An empty row
    // list is different: it skips the table but still prints the note.
    if (IsNearlyZero(AmountOf(estimateRow(), "RCV")) || priceDatabase.empty())
        return;
    PriceNames names(files::toPath(priceDatabase), wordingFor(m_contents));
    // The walk has a cursor of its own: the names are looked up by key beside it.
    BreakdownRows rows(
        files::toPath(priceDatabase), Detailed ? BreakdownRows::Depth::Subtrades : BreakdownRows::Depth::Trades);
    const bool unclassified = BreakdownRows::hasUnclassified();

    if (!rows.nothingToList()) {
        // A page that is still empty is used as it is, which avoids a blank page before the
        // appendix.
        if (!PageEmpty)
            report.newPage();
        TradeBreakdownRun run;
        run.title = Title;
        run.subtitle = SubTitle;
        run.shade = Shade;
        run.names = &names;
        const auto continuedTitle = [&] { PrintTradeBreakdownHeading(report, run, true); };
        PrintTradeBreakdownHeading(report, run, false);
        for (; !rows.eof(); rows.next()) {
            const int trade = rows.trade();
            if (Detailed) {
                const int subtrade = rows.subtrade();
                // Cut once, outside the lambda, because the lambda may run again when the line did
                // not fit.
                const std::string name = CutText(rows.name(), TradeNameLength);
                printFitting(
                    report, [&] { return PrintTradeBreakdownSubtradeLine(report, run, trade, subtrade, name); },
                    continuedTitle);
            } else {
                printFitting(
                    report, [&] { return PrintTradeBreakdownTradeLine(report, run, trade); }, continuedTitle);
            }
        }
        // Trade 0 gets its row after the walk at either depth, without subtrades, and goes into
        // the grand total through the same trade line function.
        if (unclassified)
            printFitting(
                report, [&] { return PrintTradeBreakdownTradeLine(report, run, 0); }, continuedTitle);

        report.setBold(true);
        useTabs(report, boxedAmountColumns(report, BreakdownAmountWidth, Shade));
        report.newLine();
        // Boxed under: a credit's brackets keep off the rule.
        report.addRoomUnderLine(report::RuledRowRoom);
        report.printTab(m_contents ? "ALL CLASSIFICATIONS TOTAL" : "ALL TRADES TOTAL");
        report.printFigure(MoneyText(run.totals.rcv));
        report.printFigure(MoneyText(run.totals.depreciation()));
        report.printFigure(MoneyText(run.totals.acv));
    }
    printTradeBreakdownNote(report);
    rows.close();
    names.close();
}

// Serves the first page and each continuation; it ends in the row font because rows follow it
// directly, also after a page break.
void TForm_EstimatePrint::PrintTradeBreakdownHeading(
    report::Canvas &report, const TradeBreakdownRun &run, bool continued)
{
    useTabs(report, boxedAmountColumns(report, BreakdownAmountWidth, run.shade));
    useAppendixFont(report, RowSize);
    report.home();
    std::vector<std::string> lines{run.title};
    // An empty subtitle is left out instead of printing as a blank title line.
    if (!run.subtitle.empty())
        lines.push_back(run.subtitle);
    printAppendixTitle(report, lines, continued, TradeBreakdownPage, LinesAfterTitle);
    printAppendixColumnHeadings(report, m_contents ? "CATEGORY CLASSIFICATION" : "TRADE/SUBTRADE CLASSIFICATION");
    report.newLine();
    report.newLine();
    useRowFont(report);
}

// Prints the bold trade row but leaves the totals alone. In the detailed breakdown the subtrades
// add up the same money, so adding it here would count it twice.
void TForm_EstimatePrint::printTradeRow(report::Canvas &report, TradeBreakdownRun &run, int trade)
{
    const double width = printableWidth(report);
    report.setBold(true);
    // The columns fill the printable width: at 7.5 inches the name gets 7.5 - 3.75 - 0.75 = 3
    // inches, and the three amounts end at the right edge, in line with those of the subtrade
    // lines.
    useTabs(report,
        columnsFrom(report,
            {{0.5, Justify::Right}, {0.25, Justify::Left}, {width - 3 * BreakdownAmountWidth - 0.75, Justify::Left},
                {BreakdownAmountWidth, Justify::Right}, {BreakdownAmountWidth, Justify::Right},
                {BreakdownAmountWidth, Justify::Right}},
            0));
    report.newLine();
    const Amounts amounts = tradeAmounts(trade);
    report.printFigure(PaddedTradeNumber(trade) + ".0");
    report.printTab(" ");
    // Trade 0 takes the fixed name and is not looked up in the price database.
    report.printTab(CutText(trade == 0 ? UnclassifiedName : run.names->trade(trade), TradeNameLength));
    report.printFigure(MoneyText(amounts.rcv));
    report.printFigure(MoneyText(amounts.depreciation()));
    report.printFigure(MoneyText(amounts.acv));
    report.newLine();
    report.newLine();
    report.setBold(false);
    run.lastTrade = trade;
}

// Returns false before printing or adding anything when the row does not fit, so the caller can
// repeat the call on a fresh page.
bool TForm_EstimatePrint::PrintTradeBreakdownTradeLine(report::Canvas &report, TradeBreakdownRun &run, int trade)
{
    if (report.linesLeft() < BreakdownTradeLines)
        return false;
    printTradeRow(report, run, trade);
    run.totals += tradeAmounts(trade);
    return true;
}

bool TForm_EstimatePrint::PrintTradeBreakdownSubtradeLine(
    report::Canvas &report, TradeBreakdownRun &run, int trade, int subtrade, const std::string &name)
{
    const bool newTrade = trade != run.lastTrade;
    if (report.linesLeft() < (newTrade ? BreakdownLinesForNewTrade : BreakdownLinesForSubtrade)) {
        // Makes the repeated call print the trade row again, so a trade that runs over a page
        // break is named at the top of the new page.
        run.lastTrade = -1;
        return false;
    }
    if (newTrade)
        printTradeRow(report, run, trade);
    const double width = printableWidth(report);
    // Set for each line, as a trade row or a page heading may have changed the tabs. At 7.5 inches
    // the name gets 7.5 - 5 - 0.25 = 2.25 inches.
    useTabs(report,
        columnsFrom(report,
            {{BreakdownAmountWidth, Justify::Right}, {0.25, Justify::Left},
                {width - 4 * BreakdownAmountWidth - 0.25, Justify::Left}, {BreakdownAmountWidth, Justify::Right},
                {BreakdownAmountWidth, Justify::Right}, {BreakdownAmountWidth, Justify::Right}},
            0));
    const Amounts amounts = cellAmounts(trade, subtrade);
    report.printFigure(std::to_string(trade) + "." + std::to_string(subtrade));
    report.printTab(" ");
    report.printTab(name);
    report.printFigure(MoneyText(amounts.rcv));
    report.printFigure(MoneyText(AppendixTotals().GetCellDepreciation(core::AllCategories, trade, subtrade)));
    report.printFigure(MoneyText(amounts.acv));
    report.newLine();
    // In the detailed breakdown the grand total is built from these cells, not from the trade rows
    // above them.
    run.totals += amounts;
    return true;
}

void TForm_EstimatePrint::printTradeBreakdownNote(report::Canvas &report)
{
    report.setFont("Arial", BreakdownNoteSize);
    report.setBold(true);
    report.adjustLine();
    report.newLine();
    report.newLine();
    // Measured from the left edge of the paper, so the margin is added: a margin of 0.5 and a
    // width of 7.5 give 4.25.
    const double middle = report.marginLeft() + printableWidth(report) / 2;
    for (const char *line : {"The estimate totals displayed in the above trade appendix do not reflect the",
             "final estimate totals. Please refer to the Estimate Totals Page printout for",
             "the complete and final totals for this estimate."}) {
        report.printCenter(line, middle);
        report.newLine();
    }
    report.setBold(false);
}

} // namespace estimate
