// The appendix frame and the appendices that list single rows: the items excluded from overhead
// and profit, the trade breakdown, the additional and removal/protection items and the salvage
// report, each in one ESTIMATE column.
#include "ContEstAppendix.h"
#include "ContractorPrintShared.h"

#include <core/ClaimTables.h>
#include <core/EstimateRecalc.h>
#include <estimate/SummaryHeadings.h>
#include <files/Paths.h>
#include <report/Canvas.h>

#include <algorithm>

namespace contractor {

namespace {

using report::BoxLine;
using report::Justify;

constexpr double ItemTextSize = 8; // points
constexpr double HeadingGapSize = 2;
constexpr double AppendixEstimateWidth = 2; // inches, the ESTIMATE column
constexpr double NumberWidth = 0.5; // the add-ons' item number
constexpr double SalvageNumberWidth = 0.4;
constexpr double SalvageAmountWidth = 1.0;
constexpr double MemoInset = 0.1; // a memo keeps this far inside its cell
// A new trade reserves one line more than a further subtrade, because its own line and its first
// subtrade must land on the same page.
constexpr int LinesForNewTrade = 5;
constexpr int LinesForSubtrade = 4;
constexpr int ExclusionItemLines = 5;
// This limit is compared with <=, unlike the row limits, which use <. With 6 lines left the
// heading stays, with 5 it moves to the next page.
constexpr int AdjusterHeadingLines = 5; // with this many lines or fewer left the heading moves on
constexpr int BreakdownTradeLines = 3;
// These match what the detailed breakdown prints for a new trade: a blank line, the trade row,
// another blank line and the first subtrade, 4 lines in all.
constexpr int BreakdownLinesForNewTrade = 4;
constexpr int BreakdownLinesForSubtrade = 3;
constexpr int AddonLines = 3;
constexpr int LinesAfterLessTradesTitle = 3;
constexpr int LinesAfterTitle = 2;

// Neither shape draws the edge where the two cells meet, so a LeftBox followed by a RightBox looks
// like one box around both.
constexpr BoxLine LeftBox = BoxLine::Left | BoxLine::Top | BoxLine::Bottom;
constexpr BoxLine RightBox = BoxLine::Right | BoxLine::Top | BoxLine::Bottom;

std::int32_t estimateId()
{
    return core::EstimateTable->fieldByName("UniqueTransaction").asInteger();
}

// The database name of the open estimate table serves as the folder from which the add-on, salvage
// and exclusion tables are opened.
std::filesystem::path claimFolder()
{
    return core::EstimateTable->databaseName();
}

struct AddonTexts
{
    const char *title;
    const char *column;
    const char *totalLabel;
};

// `flood` matters only for removal/protection items; for additional items it is ignored. The
// heading and the totals row both take their words from here, so they agree.
AddonTexts addonTexts(bool remprot, bool flood)
{
    if (!remprot)
        return {"ESTIMATE ADDITIONAL ITEMS", "ADDITIONAL ITEM DESCRIPTION", "ADDITIONAL ITEMS TOTAL"};
    if (flood)
        return {
            "REMOVAL / PROTECTION ITEMS", "REMOVAL / PROTECTION ITEM DESCRIPTION", "REMOVAL / PROTECTION ITEMS TOTAL"};
    return {"NON-DEDUCTIBLE ITEMS", "NON-DEDUCTIBLE ITEM DESCRIPTION", "NON-DEDUCTIBLE ITEMS TOTAL"};
}

// Number, blank, name and amount; the subtrade rows indent the number by a further inch.
void useBreakdownTabs(report::Canvas &report, double numberWidth, double width)
{
    // The four cells add up to `width` whatever the number cell takes. With a width of 7.5 and a
    // number cell of 0.5 the name gets 4.5 inches; with a number cell of 1.5 it gets 3.5, and the
    // amounts stay in the same column.
    report.clearTabs();
    report.setTabs(report::TabSet()
                       .addAt(report.marginLeft(), numberWidth, Justify::Right, BoxLine::None, AppendixTabMargin, 0)
                       .add(0.5, Justify::Left, BoxLine::None, AppendixTabMargin, 0)
                       .add(width - numberWidth - 2.5, Justify::Left, BoxLine::None, AppendixTabMargin, 0)
                       .add(AppendixEstimateWidth, Justify::Right, BoxLine::None, AppendixTabMargin, 0));
}

} // namespace

// State carried from row to row across page breaks. The pointers refer to locals of
// PrintLessTradesReport and own nothing; `exclusions` stays null until the second pass. A
// lastTrade of -1 means that the next row has to print its trade line first.
struct ContEstAppendices::LessTradesRun
{
    estimate::PriceNames *names = nullptr;
    estimate::ExcludedCells *cells = nullptr;
    estimate::AdjusterExclusions *exclusions = nullptr;
    int lastTrade = -1;
    double total = 0;
    bool footnoteOwed = false;
};

// `sum` collects the amounts of the rows as they print, so the closing total is built from the
// listed rows and not read from the estimate.
struct ContEstAppendices::BreakdownRun
{
    estimate::PriceNames *names = nullptr;
    int lastTrade = -1;
    double sum = 0;
};

struct ContEstAppendices::AddonRun
{
    db::Dataset *addons = nullptr;
    int itemNumber = 1;
};

ContEstAppendices::ContEstAppendices(TForm_ContEstPrint &form, report::Canvas &report, int shade)
    : m_form(form)
    , m_report(report)
    , m_shade(shade)
{
}

// ---- The frame ------------------------------------------------------------------------------------

void ContEstAppendices::startAppendix()
{
    if (!m_form.FreshPage)
        m_report.newPage();
}

// Sets the state the row printers depend on. Clearing FreshPage makes the next appendix start a
// new page, and m_headingOnly lets the first row print even when it is too tall. That is why a row
// retried after a continuation cannot be refused a second time, and why the callers may ignore the
// second result.
double ContEstAppendices::printTitle(const std::vector<std::string> &lines, bool continued, ContEstPageKind kind)
{
    const double titleFoot = estimate::PrintAppendixTitleLines(m_report, lines, continued);
    m_form.Page.setKind(kind);
    m_form.FreshPage = 0;
    m_headingOnly = true;
    return titleFoot;
}

void ContEstAppendices::printTitleBlock(
    const std::vector<std::string> &lines, bool continued, ContEstPageKind kind, int linesAfter)
{
    m_report.pushFont();
    useFont(TitleSize);
    m_report.setBold(true);
    const double titleFoot = printTitle(lines, continued, kind);
    // The surrounding font has to be back before the lines under the title are printed, so that
    // their height follows that font and not the 20 points of the title.
    m_report.popFont();
    m_report.adjustLine();
    estimate::PrintLinesAfterTitle(m_report, linesAfter, titleFoot);
}

std::vector<std::string> ContEstAppendices::titleLines() const
{
    std::vector<std::string> lines{m_title1};
    if (!m_title2.empty())
        lines.push_back(m_title2);
    return lines;
}

void ContEstAppendices::printEstimateColumnTitles(const std::string &caption)
{
    m_report.clearTabs();
    m_report.setTabs(twoCells(LeftBox, RightBox, m_shade));
    m_report.setBold(true);
    m_report.printTab(caption);
    m_report.printTab("ESTIMATE");
}

// The heading reads its texts from members such as m_title1 or m_remprot, so a report must set
// those before its first row. The heading also sets the tabs and font for the rows, so the refused
// row can be printed again straight away.
void ContEstAppendices::continueOnNewPage(void (ContEstAppendices::*heading)(bool continued))
{
    m_report.newPage();
    (this->*heading)(true);
}

void ContEstAppendices::useRowFont()
{
    m_form.UseAppendixRowFont(m_report);
}

void ContEstAppendices::useFont(double size)
{
    m_report.setFont(m_form.ReportFontName, size);
    m_report.adjustLine();
}

double ContEstAppendices::printableWidth() const
{
    return m_report.pageWidth() - (m_report.marginLeft() + m_report.marginRight());
}

// The description cell takes what the ESTIMATE column leaves.
report::TabSet ContEstAppendices::twoCells(BoxLine first, BoxLine second, int shade) const
{
    // With 7.5 printable inches the description cell is 5.5 wide and the ESTIMATE cell 2. The
    // column titles and the totals row share this split, which keeps their right edges in line.
    return report::TabSet()
        .addAt(m_report.marginLeft(), printableWidth() - AppendixEstimateWidth, Justify::Left, first, AppendixTabMargin,
            shade)
        .add(AppendixEstimateWidth, Justify::Right, second, AppendixTabMargin, shade);
}

// The new line comes after the tabs are set and before the text, so the extra room applies to the
// totals row itself. The row is left open at the end; a footnote starts with its own new line.
void ContEstAppendices::printTotalsRow(const std::string &label, double amount, BoxLine first, BoxLine second)
{
    m_report.setBold(true);
    m_report.clearTabs();
    m_report.setTabs(twoCells(first, second, m_shade));
    m_report.newLine();
    // Ruled under, a credit's brackets keep off the rule.
    if (report::hasLine(second, BoxLine::Bottom))
        m_report.addRoomUnderLine(report::RuledRowRoom);
    m_report.printTab(label);
    m_report.printFigure(estimate::MoneyText(amount));
}

// ---- Items excluded from overhead and profit ------------------------------------------------------

void ContEstAppendices::PrintLessTradesReport(const std::string &title1, const std::string &title2)
{
    const std::string priceDatabase = estimate::SelectedPriceDatabase();
    // Without a price database there are no trade names to print, so the report ends before it has
    // taken a page.
    if (priceDatabase.empty())
        return;
    m_title1 = title1;
    m_title2 = title2;
    estimate::PriceNames names(files::toPath(priceDatabase),
        m_form.isContents() ? estimate::PriceNames::Wording::Classifications : estimate::PriceNames::Wording::Trades);
    estimate::ExcludedCells cells(claimFolder(), estimateId());
    LessTradesRun run;
    run.names = &names;
    run.cells = &cells;

    startAppendix();
    PrintLessTradesHeading(false);
    // First pass, the excluded cells. A false result means nothing was printed, so the same cell
    // is tried again under the continued heading before the walk moves on.
    for (; !cells.eof(); cells.next()) {
        if (!PrintLessTradesTradeLine(run)) {
            continueOnNewPage(&ContEstAppendices::PrintLessTradesHeading);
            [[maybe_unused]] const bool printed = PrintLessTradesTradeLine(run);
        }
        // Only the subtrade amounts enter the total. The trade line shows a sum of the same cells,
        // and adding it too would count them twice.
        run.total += estimate::CellRCV(cells.trade(), cells.subtrade());
    }

    estimate::AdjusterExclusions exclusions(claimFolder(), estimateId());
    run.exclusions = &exclusions;
    // Second pass, the adjuster's own exclusions. Each is looked up against `cells`, which is why
    // that object is closed only after this loop. Without any exclusions the subheading is left
    // out as well.
    if (!exclusions.isEmpty()) {
        if (m_report.linesLeft() <= AdjusterHeadingLines)
            continueOnNewPage(&ContEstAppendices::PrintLessTradesHeading);
        printAdjusterExclusionsHeading();
        for (; !exclusions.eof(); exclusions.next()) {
            if (!PrintLessTradesItems(run)) {
                continueOnNewPage(&ContEstAppendices::PrintLessTradesHeading);
                [[maybe_unused]] const bool printed = PrintLessTradesItems(run);
            }
        }
    }

    // With the footnote under it the totals row stays open at the bottom: the two form one box.
    const BoxLine bottom = run.footnoteOwed ? BoxLine::None : BoxLine::Bottom;
    // The bottom line is left off here only when the footnote row below will draw it. Whether a
    // footnote is needed is known only after the second pass, so the totals row has to come last.
    printTotalsRow("TOTAL AMOUNT EXCLUDED FROM O&P", run.total, BoxLine::Left | BoxLine::Top | bottom,
        BoxLine::Right | BoxLine::Top | bottom);
    if (run.footnoteOwed) {
        m_report.setBold(false);
        m_report.clearTabs();
        m_report.setTabs(twoCells(BoxLine::Left | BoxLine::Bottom, BoxLine::Right | BoxLine::Bottom, m_shade));
        m_report.newLine();
        m_report.printTab("* Cost Included in Trades Excluded Above");
        // The empty text is still needed: it puts out the right-hand cell, whose side and bottom
        // lines complete the box.
        m_report.printTab("");
    }
    exclusions.close();
    cells.close();
    names.close();
}

void ContEstAppendices::PrintLessTradesHeading(bool continued)
{
    useRowFont();
    m_report.home();
    m_report.newLine();
    printTitleBlock(titleLines(), continued, LessTradesPage, LinesAfterLessTradesTitle);
    printEstimateColumnTitles(m_form.isContents() ? "CATEGORY CLASSIFICATION" : "TRADE/SUBTRADE/ITEMS");
    // The first new line ends the shaded column titles, the second leaves a line free. The unboxed
    // row tabs are set only afterwards, so they do not touch the titles.
    m_report.newLine();
    m_report.newLine();
    m_report.clearTabs();
    m_report.setBold(false);
    m_report.setTabs(twoCells(BoxLine::None, BoxLine::None, 0));
    useRowFont();
}

// Prints one excluded subtrade, preceded by its trade line when the trade changes. It returns
// false before printing anything if the room is short, so calling it again cannot duplicate a row.
bool ContEstAppendices::PrintLessTradesTradeLine(LessTradesRun &run)
{
    estimate::ExcludedCells &cells = *run.cells;
    const int trade = cells.trade();
    const int subtrade = cells.subtrade();
    const bool newTrade = trade != run.lastTrade;
    // Suppose a further subtrade of a trade comes up with 3 lines left: 3 is below 4, so lastTrade
    // is reset and the row is refused. On the next page the trade counts as new, and its line is
    // printed again above the subtrade.
    if (m_report.linesLeft() < (newTrade ? LinesForNewTrade : LinesForSubtrade) && !m_headingOnly) {
        // The trade's line goes with its first subtrade to the new page.
        run.lastTrade = -1;
        return false;
    }
    if (newTrade) {
        const core::TradeTotals excluded =
            core::GetExcludedTradeTotals(core::TradePart::ExcludedOnly, cells.rows(), trade);
        m_report.setBold(true);
        m_report.printTab(estimate::CutText(
            estimate::PaddedTradeNumber(trade) + ".0  " + run.names->trade(trade), estimate::TradeNameLength));
        m_report.printFigure(estimate::MoneyText(excluded.RCV));
        m_report.setBold(false);
        m_report.newLine();
        run.lastTrade = trade;
    }
    // The four spaces stand outside the cut, so the length limit covers the number and name but
    // not the indent.
    m_report.printTab("    "
        + estimate::CutText(estimate::PaddedTradeNumber(trade) + "." + estimate::PaddedSubtradeNumber(subtrade) + "  "
                + run.names->subtrade(trade, subtrade),
            estimate::TradeNameLength));
    m_report.printFigure(estimate::MoneyText(estimate::CellRCV(trade, subtrade)));
    m_report.newLine();
    m_headingOnly = false;
    return true;
}

void ContEstAppendices::printAdjusterExclusionsHeading()
{
    m_report.newLine();
    m_report.setBold(true);
    m_report.printTab("ADDITIONAL ADJUSTER EXCLUSIONS");
    m_report.printTab("");
    m_report.setBold(false);
    // A thin gap of no cells under the heading.
    m_report.pushFont();
    useFont(HeadingGapSize);
    m_report.newLine();
    m_report.popFont();
    m_report.adjustLine();
    m_report.newLine();
}

// Asks for 5 lines although the item itself prints as one, which leaves room below it for what
// follows. The item text is set smaller than its amount, so the row font has to be restored before
// the amount is printed.
bool ContEstAppendices::PrintLessTradesItems(LessTradesRun &run)
{
    if (m_report.linesLeft() < ExclusionItemLines && !m_headingOnly)
        return false;
    const estimate::AdjusterExclusion exclusion = run.exclusions->current(*run.cells);
    m_report.pushFont();
    useFont(ItemTextSize);
    m_report.printTab("    " + exclusion.text);
    m_report.popFont();
    m_report.adjustLine();
    if (exclusion.includedInCell) {
        // Its cell is excluded as a whole and already counted above.
        m_report.printTab("INCL*");
        // Take an excluded cell of 300 with an item of 50 inside it: the item shows INCL*, and the
        // total stays at 300. An item of 50 outside the excluded cells shows its amount and raises
        // the total to 350.
        run.footnoteOwed = true;
    } else {
        const double rcv = estimate::AmountOf(run.exclusions->row(), "RCV");
        m_report.printFigure(estimate::MoneyText(rcv));
        run.total += rcv;
    }
    m_report.newLine();
    m_headingOnly = false;
    return true;
}

// ---- Trade breakdown ------------------------------------------------------------------------------

void ContEstAppendices::PrintTradeBreakdown(const std::string &title1, const std::string &title2, bool detailed)
{
    const std::string priceDatabase = estimate::SelectedPriceDatabase();
    // An estimate whose amount is practically zero has nothing to break down. This test and the
    // one for the price database come before the page starts, so neither case leaves an empty
    // page.
    if (estimate::IsNearlyZero(core::EstimateTable->fieldByName("RCV").asFloat()) || priceDatabase.empty())
        return;
    m_title1 = title1;
    m_title2 = title2;
    estimate::PriceNames names(files::toPath(priceDatabase),
        m_form.isContents() ? estimate::PriceNames::Wording::Classifications : estimate::PriceNames::Wording::Trades);
    estimate::BreakdownRows rows(files::toPath(priceDatabase),
        detailed ? estimate::BreakdownRows::Depth::Subtrades : estimate::BreakdownRows::Depth::Trades);
    // The page is started only once there is a row to list; the closing calls below run in both
    // cases.
    if (!rows.nothingToList()) {
        BreakdownRun run;
        run.names = &names;
        startAppendix();
        PrintTradeBreakdownHeading(false);
        // One call for both depths, so the first try and the retry after a page break cannot pick
        // different row printers.
        const auto printRow = [&](int trade, int subtrade) {
            return detailed ? PrintTradeBreakdownSubtradeLine(run, trade, subtrade)
                            : PrintTradeBreakdownTradeLine(run, trade);
        };
        for (; !rows.eof(); rows.next()) {
            if (!printRow(rows.trade(), rows.subtrade())) {
                continueOnNewPage(&ContEstAppendices::PrintTradeBreakdownHeading);
                [[maybe_unused]] const bool printed = printRow(rows.trade(), rows.subtrade());
            }
        }
        // Unclassified amounts come last, as trade 0, in the detailed list too. The condition
        // prints the line as a side effect: the body runs only when such amounts exist and their
        // line did not fit.
        if (estimate::BreakdownRows::hasUnclassified() && !PrintTradeBreakdownTradeLine(run, 0)) {
            continueOnNewPage(&ContEstAppendices::PrintTradeBreakdownHeading);
            [[maybe_unused]] const bool printed = PrintTradeBreakdownTradeLine(run, 0);
        }
        printTotalsRow(
            m_form.isContents() ? "ALL CLASSIFICATIONS TOTAL" : "ALL TRADES TOTAL", run.sum, LeftBox, RightBox);
    }
    rows.close();
    names.close();
}

void ContEstAppendices::PrintTradeBreakdownHeading(bool continued)
{
    useRowFont();
    m_report.home();
    printTitleBlock(titleLines(), continued, TradeBreakdownPage, LinesAfterTitle);
    printEstimateColumnTitles(m_form.isContents() ? "CATEGORY CLASSIFICATION" : "TRADE/SUBTRADE CLASSIFICATION");
    m_report.setBold(false);
    m_report.newLine();
    m_report.newLine();
    useRowFont();
}

// Sets up and fills the row but does not end it, because the two callers space it differently.
// Trade 0 takes a fixed name instead of a lookup in the price names.
void ContEstAppendices::printBreakdownTradeRow(BreakdownRun &run, int trade)
{
    useBreakdownTabs(m_report, 0.5, printableWidth());
    m_report.printFigure(std::to_string(trade) + ".0");
    m_report.printTab(" ");
    m_report.printTab(estimate::CutText(
        trade == 0 ? estimate::UnclassifiedName : run.names->trade(trade), estimate::TradeNameLength));
    m_report.printFigure(estimate::MoneyText(estimate::TradeRCV(trade)));
}

bool ContEstAppendices::PrintTradeBreakdownTradeLine(BreakdownRun &run, int trade)
{
    if (m_report.linesLeft() < BreakdownTradeLines && !m_headingOnly)
        return false;
    printBreakdownTradeRow(run, trade);
    // The summary is double-spaced.
    m_report.newLine();
    m_report.newLine();
    run.sum += estimate::TradeRCV(trade);
    m_headingOnly = false;
    return true;
}

// Prints a subtrade and, at a change of trade, the trade row above it. On refusal lastTrade is
// cleared, so the trade row appears again at the top of the continued page.
bool ContEstAppendices::PrintTradeBreakdownSubtradeLine(BreakdownRun &run, int trade, int subtrade)
{
    const bool newTrade = trade != run.lastTrade;
    if (m_report.linesLeft() < (newTrade ? BreakdownLinesForNewTrade : BreakdownLinesForSubtrade) && !m_headingOnly) {
        run.lastTrade = -1;
        return false;
    }
    if (newTrade) {
        m_report.setBold(true);
        m_report.newLine();
        printBreakdownTradeRow(run, trade);
        m_report.setBold(false);
        m_report.newLine();
        m_report.newLine();
        run.lastTrade = trade;
    }
    useBreakdownTabs(m_report, 1.5, printableWidth());
    m_report.printFigure(std::to_string(trade) + "." + std::to_string(subtrade));
    m_report.printTab(" ");
    // The walk passes over trade 0: its one row is the closing UNCLASSIFIED trade line.
    m_report.printTab(estimate::CutText(run.names->subtrade(trade, subtrade), estimate::TradeNameLength));
    m_report.printFigure(estimate::MoneyText(estimate::CellRCV(trade, subtrade)));
    m_report.newLine();
    // Only the subtrade is added. With subtrades of 100 and 40 the sum grows by 140, and the trade
    // row above them adds nothing.
    run.sum += estimate::CellRCV(trade, subtrade);
    m_headingOnly = false;
    return true;
}

// ---- Additional and removal/protection items ------------------------------------------------------

void ContEstAppendices::PrintAdditionalItemsReport(bool remprot, bool flood)
{
    // Kept in members because a continued heading receives only its `continued` flag and must
    // still choose the same title and page kind.
    m_remprot = remprot;
    m_flood = flood;
    estimate::ScopedTable table(claimFolder(), "addons.db");
    db::Dataset &addons = estimate::OpenAddons(
        table, estimateId(), remprot ? estimate::AddonKind::RemovalProtection : estimate::AddonKind::Additional);
    // An empty list returns before startAppendix, so no page with a bare heading is printed.
    if (addons.isEmpty()) {
        table.close();
        return;
    }
    AddonRun run;
    run.addons = &addons;
    startAppendix();
    PrintAddonsHeading(false);
    double total = 0;
    for (; !addons.eof(); addons.next()) {
        if (!PrintAddonItem(run)) {
            continueOnNewPage(&ContEstAppendices::PrintAddonsHeading);
            [[maybe_unused]] const bool printed = PrintAddonItem(run);
        }
        // Added after the row has been printed, at the first try or the second, so a page break
        // does not change the total.
        total += estimate::AmountOf(addons, "RCV");
    }
    printTotalsRow(addonTexts(remprot, flood).totalLabel, total, LeftBox, RightBox);
    table.close();
}

void ContEstAppendices::PrintAddonsHeading(bool continued)
{
    const AddonTexts texts = addonTexts(m_remprot, m_flood);
    m_report.setBold(true);
    m_report.clearTabs();
    m_report.setTabs(twoCells(LeftBox, RightBox, m_shade));
    m_report.home();
    // The bold set before the title stays on for the column headings.
    printTitleBlock({texts.title}, continued, m_remprot ? NonDeductiblePage : AdditionalItemsPage, LinesAfterTitle);
    m_report.setBold(true);
    m_report.printTab(texts.column);
    m_report.printTab("ESTIMATE");
    m_report.setBold(false);
    m_report.newLine();
    m_report.newLine();
    m_report.clearTabs();
    const double width = printableWidth();
    // PrintAddonItem reads the width of the second cell from these tabs to place the notes, so the
    // order of the cells must stay as it is and the heading must be printed before the first item.
    m_report.setTabs(
        report::TabSet()
            .addAt(m_report.marginLeft(), NumberWidth, Justify::Right, BoxLine::None, AppendixTabMargin, 0)
            .add(width - NumberWidth - AppendixEstimateWidth, Justify::Left, BoxLine::None, AppendixTabMargin, 0)
            .add(AppendixEstimateWidth, Justify::Right, BoxLine::None, AppendixTabMargin, 0));
    useRowFont();
}

// Measures the notes before printing, to keep an item and its notes together where they fit. With
// 7.5 printable inches the description cell is 5 wide and starts 0.5 from the margin, so the notes
// run from 0.6 to 5.4 inches.
bool ContEstAppendices::PrintAddonItem(AddonRun &run)
{
    db::Dataset &addon = *run.addons;
    const report::TabStop &description = m_report.tabs().stops().at(1);
    const double descriptionLeft = m_report.marginLeft() + NumberWidth;
    report::MemoBuffer notes;
    notes.setPrintStart(descriptionLeft + MemoInset);
    notes.setPrintEnd(descriptionLeft + description.width - MemoInset);
    const bool withNotes = addon.fieldByName("IncludeNotes").asBoolean();
    int needed = AddonLines;
    if (withNotes) {
        notes.setText(addon.fieldByName("notes").asText());
        // One line is added for the gap after the notes. Four lines of notes make it 3 + 4 + 1 =
        // 8.
        needed += m_report.memoLines(notes) + 1;
    }
    if (m_report.linesLeft() < needed && !m_headingOnly)
        return false;
    // The number goes up only after the fit test, so a refused item keeps its number when it is
    // printed on the next page.
    m_report.printFigure(std::to_string(run.itemNumber++));
    m_report.printTab(addon.fieldByName("Description").asString());
    m_report.printFigure(estimate::MoneyText(estimate::AmountOf(addon, "RCV")));
    m_report.newLine();
    m_headingOnly = false;
    if (withNotes) {
        // Notes longer than a page go on under the continued heading.
        const int lines = m_report.memoLines(notes);
        while (notes.linesPrinted() < lines) {
            if (m_report.linesLeft() < 1)
                continueOnNewPage(&ContEstAppendices::PrintAddonsHeading);
            // The buffer remembers how much of it is printed, so each pass goes on where the last
            // one stopped. Asking for at least one line keeps the loop moving even if a heading
            // leaves no room on the page.
            m_report.printMemo(notes, std::max(1, m_report.linesLeft()), report::MemoTabs::Without);
        }
        m_report.newLine();
    }
    return true;
}

// ---- Salvage --------------------------------------------------------------------------------------

void ContEstAppendices::PrintSalvageReport()
{
    estimate::ScopedTable table(claimFolder(), "repairs.db");
    db::Dataset &items = estimate::OpenSalvageItems(table, estimateId());
    if (items.isEmpty()) {
        table.close();
        return;
    }
    startAppendix();
    PrintSalvageHeading(false);
    int itemNumber = 1;
    double total = 0;
    for (; !items.eof(); items.next()) {
        if (!PrintSalvageItem(items, itemNumber)) {
            continueOnNewPage(&ContEstAppendices::PrintSalvageHeading);
            [[maybe_unused]] const bool printed = PrintSalvageItem(items, itemNumber);
        }
        total += estimate::AmountOf(items, "Salvage");
    }
    // An empty row in the item tabs carries the side lines on between the last item and the total,
    // before the tabs change to the shaded totals cells.
    for (int cell = 0; cell < 3; ++cell)
        m_report.printTab("");
    m_report.newLine();
    m_report.setBold(true);
    m_report.clearTabs();
    m_report.setTabs(report::TabSet()
                         .addAt(m_report.marginLeft(), printableWidth() - SalvageAmountWidth, Justify::Right, LeftBox,
                             AppendixTabMargin, m_shade)
                         .add(SalvageAmountWidth, Justify::Right, RightBox, AppendixTabMargin, m_shade));
    m_report.printTab("SALVAGE TOTAL");
    m_report.printFigure(estimate::MoneyText(total));
    table.close();
}

void ContEstAppendices::salvageRowTabs()
{
    // The same widths as in the heading, so the side lines of the rows meet those of the titles.
    // With 7.5 printable inches the cells are 0.4, 6.1 and 1.0 wide.
    const double descriptionWidth = printableWidth() - SalvageNumberWidth - SalvageAmountWidth;
    m_report.clearTabs();
    m_report.setTabs(
        report::TabSet()
            .addAt(m_report.marginLeft(), SalvageNumberWidth, Justify::Right, LeftRight, AppendixTabMargin, 0)
            .add(descriptionWidth, Justify::Left, LeftRight, AppendixTabMargin, 0)
            .add(SalvageAmountWidth, Justify::Right, LeftRight, AppendixTabMargin, 0));
}

void ContEstAppendices::PrintSalvageHeading(bool continued)
{
    const double descriptionWidth = printableWidth() - SalvageNumberWidth - SalvageAmountWidth;
    m_report.setBold(true);
    m_report.clearTabs();
    m_report.setTabs(
        report::TabSet()
            .addAt(m_report.marginLeft(), SalvageNumberWidth, Justify::Center, LeftBox, AppendixTabMargin, m_shade)
            .add(descriptionWidth, Justify::Left, LeftBox, AppendixTabMargin, m_shade)
            .add(SalvageAmountWidth, Justify::Center, RightBox, AppendixTabMargin, m_shade));
    m_report.home();
    m_report.newLine();
    printTitleBlock({"SALVAGE REPORT"}, continued, SalvagePage, LinesAfterTitle);
    // The tail of "Salvage" keeps off the rule under the headings.
    m_report.setRoomUnderText(report::RuledRowRoom);
    m_report.setBold(true);
    m_report.printTab("#");
    m_report.printTab("Items With Salvage Value");
    m_report.printTab("Amount");
    m_report.setBold(false);
    salvageRowTabs();
    useRowFont();
    // The first empty row rules the headings' line again, at its height; the second opens the list.
    for (int row = 0; row < 2; ++row) {
        for (int cell = 0; cell < 3; ++cell)
            m_report.printTab("");
        m_report.newLine();
        // The extra room is meant for the first row only; left on, it would also stretch the rows
        // of the list.
        m_report.setRoomUnderText(0);
    }
}

// Spreads a long name over several rows, with the item number on the first and the amount on the
// last. The name's limits come from the second cell set by salvageRowTabs, so those tabs must be
// in place.
bool ContEstAppendices::PrintSalvageItem(db::Dataset &item, int &itemNumber)
{
    const report::TabStop &description = m_report.tabs().stops().at(1);
    const double descriptionLeft = m_report.marginLeft() + SalvageNumberWidth;
    report::MemoBuffer name(item.fieldByName("name").asString());
    name.setPrintStart(descriptionLeft + MemoInset);
    name.setPrintEnd(descriptionLeft + description.width - MemoInset);
    const int lines = m_report.memoLines(name);
    if (m_report.linesLeft() < lines + 2 && !m_headingOnly)
        return false;
    m_report.printFigure(std::to_string(itemNumber++));
    if (lines > 1) {
        m_report.printMemo(name, lines - 1, report::MemoTabs::With);
        m_report.printTab("");
    }
    m_report.printTab("");
    m_report.printFigure(estimate::MoneyText(estimate::AmountOf(item, "Salvage")));
    // The last line of the name is printed after the amount. It can be, because its place comes
    // from the print start and end set above and not from the next tab.
    if (lines >= 1)
        m_report.printMemo(name, 1, report::MemoTabs::Without);
    else
        m_report.newLine(); // a row without a name still ends its line
    m_headingOnly = false;
    return true;
}

} // namespace contractor
