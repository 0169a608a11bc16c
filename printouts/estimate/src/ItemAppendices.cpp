// The item appendices after the total page: the additional (or non-deductible) items, the
// overhead-and-profit exclusions, the salvage report and the trade breakdown. Each starts on a
// page of its own kind, checks before every line that the line fits, and otherwise continues on a
// new page under its title with " (Continued)", where the same line is printed.
#include "EstimateLayout.h"
#include "EstimatePrintShared.h"
#include "EstimateTables.h"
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

namespace {

constexpr double ItemTextSize = 8; // points
constexpr double BreakdownNoteSize = 14;
constexpr double AppendixAmountWidth = 1.5; // inches
constexpr double BreakdownAmountWidth = 1.25;
constexpr double AddonNumberWidth = 0.5;
constexpr double SalvageNumberWidth = 0.4; // the salvage report's number columns
constexpr double SalvageAmountWidth = 1.0;
constexpr double MemoInset = 0.1; // a memo keeps this far inside its cell
constexpr int LinesAfterTitle = 2;
constexpr int LinesAfterLessTradesTitle = 3;
// Lines the additional items keep free below an item's notes, and lines an item needs beside them.
constexpr int NotesReserve = 4;
constexpr int AddonLinesBesideNotes = 3;
constexpr int LessTradesLinesForNewTrade = 5;
constexpr int LessTradesLinesForSubtrade = 4;
constexpr int LessTradesItemLines = 5;
constexpr int AdjusterHeadingLines = 5;
constexpr int BreakdownLinesForNewTrade = 4;
constexpr int BreakdownLinesForSubtrade = 3;
constexpr int BreakdownTradeLines = 3;
const char *const ContinuedSuffix = " (Continued)";
const char *const NotesCutWarning = "AddOn Notes will not fit on one page, truncating.";

using report::BoxLine;
using report::Justify;

constexpr BoxLine LeftBox = BoxLine::Left | BoxLine::Top | BoxLine::Bottom;
constexpr BoxLine MiddleBox = BoxLine::Top | BoxLine::Bottom;
constexpr BoxLine RightBox = BoxLine::Right | BoxLine::Top | BoxLine::Bottom;

struct AppendixColumn
{
    double width;
    Justify justify;
    BoxLine lines = BoxLine::None;
};

// The first column starts at the left margin, each further one where the previous one ends.
report::TabSet columnsFrom(const report::Canvas &report, std::initializer_list<AppendixColumn> columns, int shade)
{
    report::TabSet tabs;
    bool first = true;
    for (const AppendixColumn &column : columns) {
        if (first)
            tabs.addAt(report.marginLeft(), column.width, column.justify, column.lines, TabMargin, shade);
        else
            tabs.add(column.width, column.justify, column.lines, TabMargin, shade);
        first = false;
    }
    return tabs;
}

double printableWidth(const report::Canvas &report)
{
    return report.pageWidth() - (report.marginLeft() + report.marginRight());
}

void useAppendixFont(report::Canvas &report, double size)
{
    report.setFont("Arial", size);
    report.adjustLine();
}

// Every title routine leaves the row font.
void useRowFont(report::Canvas &report)
{
    report.setBold(false);
    useAppendixFont(report, RowSize);
}

PriceNames::Wording wordingFor(bool contents)
{
    return contents ? PriceNames::Wording::Classifications : PriceNames::Wording::Trades;
}

Amounts cellAmounts(int trade, int subtrade)
{
    const core::TKRVEstimate &totals = AppendixTotals();
    return {totals.GetCellRCV(core::AllCategories, trade, subtrade),
        totals.GetCellRecoverable(core::AllCategories, trade, subtrade),
        totals.GetCellNonRecoverable(core::AllCategories, trade, subtrade),
        totals.GetCellACV(core::AllCategories, trade, subtrade)};
}

Amounts tradeAmounts(int trade)
{
    const core::TKRVEstimate &totals = AppendixTotals();
    return {totals.GetTradeRCV(core::AllCategories, trade), totals.GetTradeRecoverable(core::AllCategories, trade),
        totals.GetTradeNonRecoverable(core::AllCategories, trade), totals.GetTradeACV(core::AllCategories, trade)};
}

// A line that does not fit goes on a new page under the continued title, and is printed there:
// every line asks for fewer lines than a page holds below its title (notes are cut to the page).
template <class Line, class Title> void printFitting(report::Canvas &report, Line &&line, Title &&continuedTitle)
{
    if (line())
        return;
    report.newPage();
    continuedTitle();
    [[maybe_unused]] const bool printed = line();
}

} // namespace

struct TForm_EstimatePrint::AddonRun
{
    AddonList list = AddonList::Additional;
    int shade = 0;
    int itemNumber = 1;
    bool headingJustPrinted = true;
    bool notesDidNotFit = false;
};

struct TForm_EstimatePrint::LessTradesRun
{
    std::string title;
    std::string subtitle;
    int shade = 0;
    ExcludedCells *cells = nullptr; // on the one being printed
    AdjusterExclusions *exclusions = nullptr;
    PriceNames *names = nullptr;
    int lastTrade = -1;
    Amounts totals;
    bool includedMark = false;
};

struct TForm_EstimatePrint::TradeBreakdownRun
{
    std::string title;
    std::string subtitle;
    int shade = 0;
    PriceNames *names = nullptr;
    int lastTrade = -1;
    Amounts totals;
};

void TForm_EstimatePrint::printAppendixTitle(report::Canvas &report, const std::vector<std::string> &lines,
    bool continued, std::uint8_t pageKind, int linesAfter)
{
    report.pushFont();
    report.setFont("Arial", TitleSize);
    report.setBold(true);
    report.adjustLine();
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (index > 0)
            report.newLine();
        const bool last = index + 1 == lines.size();
        report.printCenter(lines[index] + (continued && last ? ContinuedSuffix : ""), report.pageWidth() / 2);
    }
    PageKind = pageKind;
    PageEmpty = 0;
    report.setBold(false);
    report.popFont();
    report.adjustLine();
    for (int line = 0; line < linesAfter; ++line)
        report.newLine();
}

void TForm_EstimatePrint::printAppendixColumnHeadings(report::Canvas &report, const std::string &first)
{
    const bool fairMarket = CB_FMV->isChecked();
    report.setBold(true);
    report.printTab(first);
    report.printTab("RCV");
    report.printTab(fairMarket ? "ADJ" : "DEP");
    report.printTab(fairMarket ? "FMV" : "ACV");
}

// ---- Additional, non-deductible and flood protection items ----------------------------------------

void TForm_EstimatePrint::PrintAdditionalItemsReport(
    report::Canvas &report, int Shade, bool IsFlood, bool RemovalProtection)
{
    db::Dataset &row = estimateRow();
    ScopedTable table(row.databaseName(), "addons.db");
    db::Dataset &addons = OpenAddons(table, row.fieldByName("UniqueTransaction").asInteger(),
        RemovalProtection ? AddonKind::RemovalProtection : AddonKind::Additional);
    if (addons.isEmpty()) {
        table.close();
        return;
    }
    AddonRun run;
    run.list = !RemovalProtection ? AddonList::Additional
        : IsFlood                 ? AddonList::FloodProtection
                                  : AddonList::NonDeductible;
    run.shade = Shade;
    if (!PageEmpty)
        report.newPage();
    PrintAddonsHeading(report, run, false);
    run.headingJustPrinted = true;
    run.notesDidNotFit = false;
    double rcv = 0;
    double depreciation = 0;
    for (; !addons.eof(); addons.next()) {
        printFitting(
            report, [&] { return PrintAddonItem(report, addons, run); },
            [&] {
                PrintAddonsHeading(report, run, true);
                run.headingJustPrinted = true;
            });
        rcv += AmountOf(addons, "RCV");
        depreciation += AmountOf(addons, "Depreciation");
        run.headingJustPrinted = false;
        run.notesDidNotFit = false;
    }

    const double width = printableWidth(report);
    report.setBold(true);
    useTabs(report,
        columnsFrom(report,
            {{width - 3 * AppendixAmountWidth, Justify::Left, LeftBox},
                {AppendixAmountWidth, Justify::Right, MiddleBox}, {AppendixAmountWidth, Justify::Right, MiddleBox},
                {AppendixAmountWidth, Justify::Right, RightBox}},
            Shade));
    report.newLine();
    const char *label = run.list == AddonList::Additional ? "ADDITIONAL ITEMS TOTAL"
        : run.list == AddonList::NonDeductible            ? "NON-DEDUCTIBLE ITEMS TOTAL"
                                                          : "FLOOD PROTECTION ITEMS TOTAL";
    report.printTab(label);
    report.printTab(MoneyText(rcv));
    report.printTab(MoneyText(depreciation));
    report.printTab(MoneyText(rcv - depreciation));
    table.close();
}

void TForm_EstimatePrint::PrintAddonsHeading(report::Canvas &report, AddonRun &run, bool continued)
{
    const double width = printableWidth(report);
    useTabs(report,
        columnsFrom(report,
            {{width - 3 * AppendixAmountWidth, Justify::Left, LeftBox},
                {AppendixAmountWidth, Justify::Right, MiddleBox}, {AppendixAmountWidth, Justify::Right, MiddleBox},
                {AppendixAmountWidth, Justify::Right, RightBox}},
            run.shade));
    report.home();
    switch (run.list) {
    case AddonList::Additional:
        printAppendixTitle(report, {"ESTIMATE ADDITIONAL ITEMS"}, continued, AdditionalItemsPage, LinesAfterTitle);
        printAppendixColumnHeadings(report, "ADDITIONAL ITEM DESCRIPTION");
        break;
    case AddonList::NonDeductible:
        printAppendixTitle(report, {"NON-DEDUCTIBLE ITEMS"}, continued, NonDeductiblePage, LinesAfterTitle);
        printAppendixColumnHeadings(report, "NON-DEDUCTIBLE ITEM DESCRIPTION");
        break;
    case AddonList::FloodProtection:
        printAppendixTitle(report, {"FLOOD PROTECTION ITEMS"}, continued, NonDeductiblePage, LinesAfterTitle);
        printAppendixColumnHeadings(report, "FLOOD PROTECTION ITEMS");
        break;
    }
    report.newLine();
    report.newLine();
    useRowFont(report);
    useTabs(report,
        columnsFrom(report,
            {{AddonNumberWidth, Justify::Right}, {width - AddonNumberWidth - 3 * AppendixAmountWidth, Justify::Left},
                {AppendixAmountWidth, Justify::Right}, {AppendixAmountWidth, Justify::Right},
                {AppendixAmountWidth, Justify::Right}},
            0));
}

bool TForm_EstimatePrint::PrintAddonItem(report::Canvas &report, db::Dataset &addons, AddonRun &run)
{
    const double descriptionLeft = report.marginLeft() + AddonNumberWidth;
    const double descriptionWidth = printableWidth(report) - AddonNumberWidth - 3 * AppendixAmountWidth;
    report::MemoBuffer notes;
    notes.setPrintStart(descriptionLeft + MemoInset);
    notes.setPrintEnd(descriptionLeft + descriptionWidth - MemoInset);

    const bool withNotes = addons.fieldByName("IncludeNotes").asBoolean();
    int lines = 0;
    int noteLines = 0;
    if (withNotes) {
        notes.setText(addons.fieldByName("notes").asBytes());
        noteLines = report.memoLines(notes);
        lines = noteLines + 1;
        if ((run.headingJustPrinted || run.notesDidNotFit) && report.linesLeft() <= lines + NotesReserve) {
            // Below a fresh title the notes would not fit on any page: they are cut to this one. With
            // no line left for them none prints (a count of 0 would print them all, past the page).
            lines = report.linesLeft() - NotesReserve;
            noteLines = std::max(lines, 0);
            dialogs::showMessage(
                dialogs::Style::Warning, "Warning", NotesCutWarning, dialogs::Buttons::Ok, dialogs::Button::Ok);
        }
    }
    if (report.linesLeft() < lines + AddonLinesBesideNotes) {
        run.notesDidNotFit = true;
        return false;
    }
    const double rcv = AmountOf(addons, "RCV");
    const double depreciation = AmountOf(addons, "Depreciation");
    report.printTab(run.list == AddonList::Additional ? std::to_string(run.itemNumber) : std::string());
    report.printTab(addons.fieldByName("Description").asString());
    report.printTab(MoneyText(rcv));
    report.printTab(MoneyText(depreciation));
    report.printTab(MoneyText(rcv - depreciation));
    report.newLine();
    ++run.itemNumber;
    if (withNotes && noteLines > 0)
        report.printMemo(notes, noteLines, report::MemoTabs::Without);
    if (withNotes && lines > 0)
        report.newLine();
    return true;
}

// ---- Items excluded from overhead and profit ------------------------------------------------------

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
    const auto continuedTitle = [&] { PrintLessTradesHeading(report, run, true); };
    PrintLessTradesHeading(report, run, false);
    for (; !cells.eof(); cells.next())
        printFitting(
            report, [&] { return PrintLessTradesTradeLine(report, run); }, continuedTitle);

    AdjusterExclusions exclusions(row.databaseName(), estimateId);
    run.exclusions = &exclusions;
    if (!exclusions.isEmpty()) {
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

void TForm_EstimatePrint::PrintLessTradesHeading(report::Canvas &report, const LessTradesRun &run, bool continued)
{
    const double width = printableWidth(report);
    useTabs(report,
        columnsFrom(report,
            {{width - 3 * AppendixAmountWidth, Justify::Left, LeftBox},
                {AppendixAmountWidth, Justify::Right, MiddleBox}, {AppendixAmountWidth, Justify::Right, MiddleBox},
                {AppendixAmountWidth, Justify::Right, RightBox}},
            run.shade));
    useAppendixFont(report, RowSize);
    report.home();
    report.newLine();
    std::vector<std::string> lines{run.title};
    if (!run.subtitle.empty())
        lines.push_back(run.subtitle);
    printAppendixTitle(report, lines, continued, LessTradesPage, LinesAfterLessTradesTitle);
    printAppendixColumnHeadings(report, m_contents ? "CATEGORY CLASSIFICATION" : "TRADE/SUBTRADE/ITEMS");
    report.newLine();
    report.newLine();
    useRowFont(report);
    useTabs(report,
        columnsFrom(report,
            {{width - 3 * AppendixAmountWidth, Justify::Left}, {AppendixAmountWidth, Justify::Right},
                {AppendixAmountWidth, Justify::Right}, {AppendixAmountWidth, Justify::Right}},
            0));
}

bool TForm_EstimatePrint::PrintLessTradesTradeLine(report::Canvas &report, LessTradesRun &run)
{
    db::Dataset &cell = run.cells->rows();
    const int trade = run.cells->trade();
    const int subtrade = run.cells->subtrade();
    const bool newTrade = trade != run.lastTrade;
    if (report.linesLeft() < (newTrade ? LessTradesLinesForNewTrade : LessTradesLinesForSubtrade)) {
        run.lastTrade = -1;
        return false;
    }
    if (newTrade) {
        const core::TradeTotals excluded = core::GetExcludedTradeTotals(core::TradePart::ExcludedOnly, cell, trade);
        report.setBold(true);
        report.printTab(PaddedTradeNumber(trade) + ".0  " + run.names->trade(trade));
        report.printTab(MoneyText(excluded.RCV));
        report.printTab(MoneyText(excluded.NonRecoverable + excluded.Recoverable));
        report.printTab(MoneyText(excluded.ACV));
        report.setBold(false);
        report.newLine();
        run.lastTrade = trade;
    }
    const core::TKRVEstimate &totals = AppendixTotals();
    report.printTab("    " + PaddedTradeNumber(trade) + "." + PaddedSubtradeNumber(subtrade) + "  "
        + run.names->subtrade(trade, subtrade));
    report.printTab(MoneyText(totals.GetCellRCV(core::AllCategories, trade, subtrade)));
    report.printTab(MoneyText(totals.GetCellDepreciation(core::AllCategories, trade, subtrade)));
    report.printTab(MoneyText(totals.GetCellACV(core::AllCategories, trade, subtrade)));
    report.newLine();
    run.totals += cellAmounts(trade, subtrade);
    return true;
}

void TForm_EstimatePrint::printAdjusterExclusionsHeading(report::Canvas &report)
{
    report.newLine();
    report.setBold(true);
    report.printTab("ADDITIONAL ADJUSTER EXCLUSIONS");
    for (int cell = 0; cell < 3; ++cell)
        report.printTab("");
    report.setBold(false);
    PrintSpacerLine(report, SmallSpacerSize);
    report.newLine();
}

bool TForm_EstimatePrint::PrintLessTradesItems(report::Canvas &report, db::Dataset &item, LessTradesRun &run)
{
    if (report.linesLeft() < LessTradesItemLines)
        return false;
    const AdjusterExclusion exclusion = run.exclusions->current(*run.cells);
    const bool excluded = exclusion.includedInCell;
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
        report.printTab(MoneyText(AmountOf(item, "RCV")));
        report.printTab(MoneyText(AmountOf(item, "Depreciation")));
        report.printTab(MoneyText(AmountOf(item, "ACV")));
        // Its cell is excluded as a whole and already counted above.
        const bool recoverable = item.fieldByName("Recoverable").asBoolean();
        run.totals += {AmountOf(item, "RCV"), recoverable ? AmountOf(item, "Depreciation") : 0,
            recoverable ? 0 : AmountOf(item, "Depreciation"), AmountOf(item, "ACV")};
    }
    report.newLine();
    return true;
}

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
    report.printTab("TOTAL AMOUNT EXCLUDED FROM O&P");
    report.printTab(MoneyText(run.totals.rcv));
    report.printTab(MoneyText(run.totals.depreciation()));
    report.printTab(MoneyText(run.totals.acv));
    if (!run.includedMark)
        return;
    report.setBold(false);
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

// ---- Salvage --------------------------------------------------------------------------------------

void TForm_EstimatePrint::PrintSalvageReport(report::Canvas &report, int Shade)
{
    db::Dataset &row = estimateRow();
    ScopedTable table(row.databaseName(), "repairs.db");
    db::Dataset &items = OpenSalvageItems(table, row.fieldByName("UniqueTransaction").asInteger());
    if (items.isEmpty()) {
        table.close();
        return;
    }
    if (!PageEmpty)
        report.newPage();
    PrintSalvageHeading(report, Shade, false);
    int itemNumber = 1;
    double total = 0;
    for (; !items.eof(); items.next()) {
        printFitting(
            report, [&] { return PrintSalvageItem(report, items, itemNumber); },
            [&] { PrintSalvageHeading(report, Shade, true); });
        total += AmountOf(items, "Salvage");
    }

    const auto finishRow = [&report] {
        while (report.currentTab() < report.tabs().count())
            report.printTab("");
    };
    finishRow();
    report.setBold(true);
    useTabs(report,
        columnsFrom(report,
            {{SalvageNumberWidth, Justify::Right, LeftRight},
                {printableWidth(report) - SalvageNumberWidth - SalvageAmountWidth, Justify::Left, LeftRight},
                {SalvageAmountWidth, Justify::Right, LeftRight}},
            Shade));
    report.printTab("");
    report.printTab("SALVAGE TOTAL");
    report.printTab(MoneyText(total));
    report.newLine();
    finishRow();
    table.close();
}

void TForm_EstimatePrint::PrintSalvageHeading(report::Canvas &report, int shade, bool continued)
{
    const bool tracking = LineItemOptions.CBTrackNum != 0;
    const double width = printableWidth(report);
    const double descriptionWidth = width - (tracking ? 2 : 1) * SalvageNumberWidth - SalvageAmountWidth;
    if (tracking) {
        useTabs(report,
            columnsFrom(report,
                {{SalvageNumberWidth, Justify::Center, BoxLine::All},
                    {SalvageNumberWidth, Justify::Center, BoxLine::All},
                    {descriptionWidth, Justify::Center, BoxLine::All},
                    {SalvageAmountWidth, Justify::Center, BoxLine::All}},
                shade));
    } else {
        useTabs(report,
            columnsFrom(report,
                {{SalvageNumberWidth, Justify::Center, BoxLine::All}, {descriptionWidth, Justify::Left, BoxLine::All},
                    {SalvageAmountWidth, Justify::Center, BoxLine::All}},
                shade));
    }
    report.home();
    report.newLine();
    printAppendixTitle(report, {"SALVAGE REPORT"}, continued, SalvagePage, LinesAfterTitle);
    report.setBold(true);
    report.printTab("#");
    if (tracking)
        report.printTab("T #");
    report.printTab("ITEMS WITH SALVAGE VALUE");
    report.printTab("AMOUNT");
    if (tracking) {
        useTabs(report,
            columnsFrom(report,
                {{SalvageNumberWidth, Justify::Center, LeftRight}, {SalvageNumberWidth, Justify::Center, LeftRight},
                    {descriptionWidth, Justify::Left, LeftRight}, {SalvageAmountWidth, Justify::Right, LeftRight}},
                0));
    } else {
        useTabs(report,
            columnsFrom(report,
                {{SalvageNumberWidth, Justify::Center, LeftRight}, {descriptionWidth, Justify::Left, LeftRight},
                    {SalvageAmountWidth, Justify::Right, LeftRight}},
                0));
    }
    useRowFont(report);
    // The first empty row rules the headings' line again, the second opens the list.
    for (int row = 0; row < 2; ++row) {
        for (int step = 0; step < 5; ++step)
            report.printTab("");
        report.newLine();
    }
}

bool TForm_EstimatePrint::PrintSalvageItem(report::Canvas &report, db::Dataset &item, int &itemNumber)
{
    const bool tracking = LineItemOptions.CBTrackNum != 0;
    const std::vector<report::TabStop> &stops = report.tabs().stops();
    const std::size_t descriptionColumn = tracking ? 2 : 1;
    double descriptionLeft = report.marginLeft();
    for (std::size_t column = 0; column < descriptionColumn; ++column)
        descriptionLeft += stops.at(column).width;
    report::MemoBuffer name(item.fieldByName("name").asString());
    name.setPrintStart(descriptionLeft + MemoInset);
    name.setPrintEnd(descriptionLeft + stops.at(descriptionColumn).width - MemoInset);
    const int lines = report.memoLines(name);
    if (report.linesLeft() < lines + 2)
        return false;
    report.printTab(std::to_string(itemNumber++));
    if (tracking)
        report.printTab(item.fieldByName("RepUniqueID").asString());
    if (lines > 1) {
        report.printMemo(name, lines - 1, report::MemoTabs::With);
        report.printTab("");
        if (tracking)
            report.printTab("");
    }
    report.printTab("");
    report.printTab(MoneyText(AmountOf(item, "Salvage")));
    if (lines >= 1)
        report.printMemo(name, 1, report::MemoTabs::Without);
    else
        report.newLine(); // a row without a name still ends its line
    for (int cell = 0; cell < report.tabs().count(); ++cell)
        report.printTab("");
    report.newLine();
    return true;
}

// ---- Trade breakdown ------------------------------------------------------------------------------

void TForm_EstimatePrint::PrintTradeBreakdown(
    report::Canvas &report, const std::string &Title, const std::string &SubTitle, bool Detailed, int Shade)
{
    const std::string priceDatabase = SelectedPriceDatabase();
    if (IsNearlyZero(AmountOf(estimateRow(), "RCV")) || priceDatabase.empty())
        return;
    PriceNames names(files::toPath(priceDatabase), wordingFor(m_contents));
    // The walk has a cursor of its own: the names are looked up by key beside it.
    BreakdownRows rows(
        files::toPath(priceDatabase), Detailed ? BreakdownRows::Depth::Subtrades : BreakdownRows::Depth::Trades);
    const bool unclassified = BreakdownRows::hasUnclassified();

    if (!rows.nothingToList()) {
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
                const std::string name = CutText(rows.name(), TradeNameLength);
                printFitting(
                    report, [&] { return PrintTradeBreakdownSubtradeLine(report, run, trade, subtrade, name); },
                    continuedTitle);
            } else {
                printFitting(
                    report, [&] { return PrintTradeBreakdownTradeLine(report, run, trade); }, continuedTitle);
            }
        }
        if (unclassified)
            printFitting(
                report, [&] { return PrintTradeBreakdownTradeLine(report, run, 0); }, continuedTitle);

        const double width = printableWidth(report);
        report.setBold(true);
        useTabs(report,
            columnsFrom(report,
                {{width - 3 * BreakdownAmountWidth, Justify::Left, LeftBox},
                    {BreakdownAmountWidth, Justify::Right, MiddleBox},
                    {BreakdownAmountWidth, Justify::Right, MiddleBox},
                    {BreakdownAmountWidth, Justify::Right, RightBox}},
                Shade));
        report.newLine();
        report.printTab(m_contents ? "ALL CLASSIFICATIONS TOTAL" : "ALL TRADES TOTAL");
        report.printTab(MoneyText(run.totals.rcv));
        report.printTab(MoneyText(run.totals.depreciation()));
        report.printTab(MoneyText(run.totals.acv));
    }
    printTradeBreakdownNote(report);
    rows.close();
    names.close();
}

void TForm_EstimatePrint::PrintTradeBreakdownHeading(
    report::Canvas &report, const TradeBreakdownRun &run, bool continued)
{
    const double width = printableWidth(report);
    useTabs(report,
        columnsFrom(report,
            {{width - 3 * BreakdownAmountWidth, Justify::Left, LeftBox},
                {BreakdownAmountWidth, Justify::Right, MiddleBox}, {BreakdownAmountWidth, Justify::Right, MiddleBox},
                {BreakdownAmountWidth, Justify::Right, RightBox}},
            run.shade));
    useAppendixFont(report, RowSize);
    report.home();
    std::vector<std::string> lines{run.title};
    if (!run.subtitle.empty())
        lines.push_back(run.subtitle);
    printAppendixTitle(report, lines, continued, TradeBreakdownPage, LinesAfterTitle);
    printAppendixColumnHeadings(report, m_contents ? "CATEGORY CLASSIFICATION" : "TRADE/SUBTRADE CLASSIFICATION");
    report.newLine();
    report.newLine();
    useRowFont(report);
}

void TForm_EstimatePrint::printTradeRow(report::Canvas &report, TradeBreakdownRun &run, int trade)
{
    const double width = printableWidth(report);
    report.setBold(true);
    useTabs(report,
        columnsFrom(report,
            {{0.5, Justify::Right}, {0.25, Justify::Left}, {width - 3 * BreakdownAmountWidth - 0.75, Justify::Left},
                {BreakdownAmountWidth, Justify::Right}, {BreakdownAmountWidth, Justify::Right},
                {BreakdownAmountWidth, Justify::Right}},
            0));
    report.newLine();
    const Amounts amounts = tradeAmounts(trade);
    report.printTab(PaddedTradeNumber(trade) + ".0");
    report.printTab(" ");
    report.printTab(CutText(trade == 0 ? UnclassifiedName : run.names->trade(trade), TradeNameLength));
    report.printTab(MoneyText(amounts.rcv));
    report.printTab(MoneyText(amounts.depreciation()));
    report.printTab(MoneyText(amounts.acv));
    report.newLine();
    report.newLine();
    report.setBold(false);
    run.lastTrade = trade;
}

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
        run.lastTrade = -1;
        return false;
    }
    if (newTrade)
        printTradeRow(report, run, trade);
    const double width = printableWidth(report);
    useTabs(report,
        columnsFrom(report,
            {{BreakdownAmountWidth, Justify::Right}, {0.25, Justify::Left},
                {width - 4 * BreakdownAmountWidth - 0.25, Justify::Left}, {BreakdownAmountWidth, Justify::Right},
                {BreakdownAmountWidth, Justify::Right}, {BreakdownAmountWidth, Justify::Right}},
            0));
    const Amounts amounts = cellAmounts(trade, subtrade);
    report.printTab(std::to_string(trade) + "." + std::to_string(subtrade));
    report.printTab(" ");
    report.printTab(name);
    report.printTab(MoneyText(amounts.rcv));
    report.printTab(MoneyText(AppendixTotals().GetCellDepreciation(core::AllCategories, trade, subtrade)));
    report.printTab(MoneyText(amounts.acv));
    report.newLine();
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
