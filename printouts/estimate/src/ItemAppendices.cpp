// The item appendices after the total page: the additional (or non-deductible) items, the
// overhead-and-profit exclusions, the salvage report and the trade breakdown. Each starts on a
// page of its own kind, checks before every line that the line fits, and otherwise continues on a
// new page under its title with " (Continued)", where the same line is printed.
#include "EstimateTables.h"
#include "TForm_EstimatePrint.h"

#include <core/ClaimTables.h>
#include <core/CostDatabase.h>
#include <core/EstimateRecalc.h>
#include <core/KRVDBRegistry.h>
#include <core/Misc_Funcs.h>
#include <dialogs/MessageBox.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <text/Errors.h>
#include <text/Format.h>

#include <algorithm>
#include <set>
#include <utility>

namespace estimate {

namespace {

constexpr std::uint8_t AdditionalItemsPage = 4;
constexpr std::uint8_t LessTradesPage = 5;
constexpr std::uint8_t TradeBreakdownPage = 6;
constexpr std::uint8_t SalvagePage = 8;
constexpr std::uint8_t NonDeductiblePage = 9;
constexpr int TabMargin = 5; // hundredths of an inch
constexpr double TitleSize = 20; // points
constexpr double RowSize = 10;
constexpr double ItemTextSize = 8;
constexpr double SpacerSize = 2;
constexpr double NoteSize = 14;
constexpr double AmountWidth = 1.5; // inches
constexpr double BreakdownAmountWidth = 1.25;
constexpr double AddonNumberWidth = 0.5;
constexpr double NumberWidth = 0.4; // the salvage report's number columns
constexpr double SalvageAmountWidth = 1.0;
constexpr double MemoInset = 0.1; // a memo keeps this far inside its cell
constexpr std::size_t NameLength = 40;
constexpr std::size_t ItemTextLength = 80;
constexpr double ZeroTolerance = 0.001;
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
constexpr BoxLine LeftRight = BoxLine::Left | BoxLine::Right;

struct Column
{
    double width;
    Justify justify;
    BoxLine lines = BoxLine::None;
};

// The first column starts at the left margin, each further one where the previous one ends.
report::TabSet columnsFrom(const report::Canvas &report, std::initializer_list<Column> columns, int shade)
{
    report::TabSet tabs;
    bool first = true;
    for (const Column &column : columns) {
        if (first)
            tabs.addAt(report.marginLeft(), column.width, column.justify, column.lines, TabMargin, shade);
        else
            tabs.add(column.width, column.justify, column.lines, TabMargin, shade);
        first = false;
    }
    return tabs;
}

void useTabs(report::Canvas &report, const report::TabSet &tabs)
{
    report.clearTabs();
    report.setTabs(tabs);
}

double printableWidth(const report::Canvas &report)
{
    return report.pageWidth() - (report.marginLeft() + report.marginRight());
}

void useArial(report::Canvas &report, double size)
{
    report.setFont("Arial", size);
    report.adjustLine();
}

// Every title routine leaves the row font.
void useRowFont(report::Canvas &report)
{
    report.setBold(false);
    useArial(report, RowSize);
}

std::string money(double value)
{
    return text::Format("%m", {value});
}

std::string cut(std::string text, std::size_t length)
{
    if (text.size() > length)
        text.resize(length);
    return text;
}

// A one-digit trade number gets a blank in front and a one-digit subtrade number one behind, so
// that the numbers line up.
std::string tradeText(int trade)
{
    const std::string number = std::to_string(trade);
    return number.size() == 1 ? " " + number : number;
}

std::string subtradeText(int subtrade)
{
    const std::string number = std::to_string(subtrade);
    return number.size() == 1 ? number + " " : number;
}

std::string idFilter(const char *field, std::int32_t id)
{
    return std::string("(") + field + " = " + std::to_string(id) + ")";
}

int integerOf(db::Dataset &row, const char *field)
{
    return row.fieldByName(field).asInteger();
}

double amountOf(db::Dataset &row, const char *field)
{
    return row.fieldByName(field).asFloat();
}

struct Amounts
{
    double rcv = 0;
    double recoverable = 0;
    double nonRecoverable = 0;
    double acv = 0;

    double depreciation() const { return recoverable + nonRecoverable; }
    void add(const Amounts &other)
    {
        rcv += other.rcv;
        recoverable += other.recoverable;
        nonRecoverable += other.nonRecoverable;
        acv += other.acv;
    }
};

const core::TKRVEstimate &estimateTotals()
{
    if (!core::CurrentEstimateTotals)
        throw platform::DatabaseError("The estimate's totals were not built before its appendices");
    return *core::CurrentEstimateTotals;
}

Amounts cellAmounts(int trade, int subtrade)
{
    const core::TKRVEstimate &totals = estimateTotals();
    return {totals.GetCellRCV(core::AllCategories, trade, subtrade),
        totals.GetCellRecoverable(core::AllCategories, trade, subtrade),
        totals.GetCellNonRecoverable(core::AllCategories, trade, subtrade),
        totals.GetCellACV(core::AllCategories, trade, subtrade)};
}

Amounts tradeAmounts(int trade)
{
    const core::TKRVEstimate &totals = estimateTotals();
    return {totals.GetTradeRCV(core::AllCategories, trade), totals.GetTradeRecoverable(core::AllCategories, trade),
        totals.GetTradeNonRecoverable(core::AllCategories, trade), totals.GetTradeACV(core::AllCategories, trade)};
}

bool nearlyZero(double value)
{
    return core::NearlyEqual(ZeroTolerance, value, 0);
}

// The folder of the price database the estimate's row selected; empty when none is selected.
std::string selectedPriceDatabase()
{
    return core::DBRegistry ? core::DBRegistry->GetSelectedDbPath() : std::string();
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

// The trade and subtrade names of the selected price database, looked up by key.
class TForm_EstimatePrint::PriceNames
{
public:
    PriceNames(const std::string &databaseFolder, bool contents)
        : m_trades(files::toPath(databaseFolder), "trades.db")
        , m_subtrades(files::toPath(databaseFolder), "subtrade.db")
        , m_contents(contents)
    {
        m_trades.open();
        m_subtrades.open();
    }

    std::string trade(int trade)
    {
        if (m_trades->findKey({trade}))
            return m_trades->fieldByName("name").asString();
        return (m_contents ? "Unknown Classification (" : "Unknown Trade (") + std::to_string(trade) + ")";
    }
    std::string subtrade(int trade, int subtrade)
    {
        if (m_subtrades->findKey({trade, subtrade}))
            return m_subtrades->fieldByName("name").asString();
        return (m_contents ? "Unknown Subclassification (" : "Unknown Subtrade (") + std::to_string(subtrade) + ")";
    }
    void close()
    {
        m_subtrades.close();
        m_trades.close();
    }

private:
    ScopedTable m_trades;
    ScopedTable m_subtrades;
    const bool m_contents;
};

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
    db::Dataset *claimTrades = nullptr; // the estimate's excluded cells, on the one being printed
    PriceNames *names = nullptr;
    db::Dataset *areas = nullptr;
    // The excluded cells as (trade, subtrade), for the line items' look-up.
    std::set<std::pair<int, int>> excludedCells;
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
    table.open();
    db::Dataset &addons = table.filter(idFilter("EstimateID", row.fieldByName("UniqueTransaction").asInteger())
        + (RemovalProtection ? " and (remprot = true)" : " and (remprot = false)"));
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
        rcv += amountOf(addons, "RCV");
        depreciation += amountOf(addons, "Depreciation");
        run.headingJustPrinted = false;
        run.notesDidNotFit = false;
    }

    const double width = printableWidth(report);
    report.setBold(true);
    useTabs(report,
        columnsFrom(report,
            {{width - 3 * AmountWidth, Justify::Left, LeftBox}, {AmountWidth, Justify::Right, MiddleBox},
                {AmountWidth, Justify::Right, MiddleBox}, {AmountWidth, Justify::Right, RightBox}},
            Shade));
    report.newLine();
    const char *label = run.list == AddonList::Additional ? "ADDITIONAL ITEMS TOTAL"
        : run.list == AddonList::NonDeductible            ? "NON-DEDUCTIBLE ITEMS TOTAL"
                                                          : "FLOOD PROTECTION ITEMS TOTAL";
    report.printTab(label);
    report.printTab(money(rcv));
    report.printTab(money(depreciation));
    report.printTab(money(rcv - depreciation));
    table.close();
}

void TForm_EstimatePrint::PrintAddonsHeading(report::Canvas &report, AddonRun &run, bool continued)
{
    const double width = printableWidth(report);
    useTabs(report,
        columnsFrom(report,
            {{width - 3 * AmountWidth, Justify::Left, LeftBox}, {AmountWidth, Justify::Right, MiddleBox},
                {AmountWidth, Justify::Right, MiddleBox}, {AmountWidth, Justify::Right, RightBox}},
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
            {{AddonNumberWidth, Justify::Right}, {width - AddonNumberWidth - 3 * AmountWidth, Justify::Left},
                {AmountWidth, Justify::Right}, {AmountWidth, Justify::Right}, {AmountWidth, Justify::Right}},
            0));
}

bool TForm_EstimatePrint::PrintAddonItem(report::Canvas &report, db::Dataset &addons, AddonRun &run)
{
    const double descriptionLeft = report.marginLeft() + AddonNumberWidth;
    const double descriptionWidth = printableWidth(report) - AddonNumberWidth - 3 * AmountWidth;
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
    const double rcv = amountOf(addons, "RCV");
    const double depreciation = amountOf(addons, "Depreciation");
    report.printTab(run.list == AddonList::Additional ? std::to_string(run.itemNumber) : std::string());
    report.printTab(addons.fieldByName("Description").asString());
    report.printTab(money(rcv));
    report.printTab(money(depreciation));
    report.printTab(money(rcv - depreciation));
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
    const std::string priceDatabase = selectedPriceDatabase();
    if (priceDatabase.empty())
        return;
    db::Dataset &row = estimateRow();
    const std::int32_t estimateId = row.fieldByName("UniqueTransaction").asInteger();
    PriceNames names(priceDatabase, m_contents);
    ScopedTable tradesTable(row.databaseName(), "trades.db");
    tradesTable.open();
    db::Dataset &claimTrades = tradesTable.filter(idFilter("EstimateID", estimateId) + " and (IsExcluded = True)");

    LessTradesRun run;
    run.title = Title;
    run.subtitle = SubTitle;
    run.shade = Shade;
    run.claimTrades = &claimTrades;
    run.names = &names;
    for (claimTrades.first(); !claimTrades.eof(); claimTrades.next())
        run.excludedCells.insert({integerOf(claimTrades, "Trade"), integerOf(claimTrades, "Subtrade")});
    claimTrades.first();
    // Only an exactly empty cell is passed over here.
    const auto skipEmptyCells = [&claimTrades] {
        while (!claimTrades.eof()
            && cellAmounts(integerOf(claimTrades, "Trade"), integerOf(claimTrades, "Subtrade")).rcv == 0)
            claimTrades.next();
    };
    skipEmptyCells();

    if (!PageEmpty)
        report.newPage();
    const auto continuedTitle = [&] { PrintLessTradesHeading(report, run, true); };
    PrintLessTradesHeading(report, run, false);
    while (!claimTrades.eof()) {
        printFitting(
            report, [&] { return PrintLessTradesTradeLine(report, run); }, continuedTitle);
        claimTrades.next();
        skipEmptyCells();
    }

    ScopedTable repairsTable(row.databaseName(), "repairs.db");
    repairsTable.open("TradeOrder");
    db::Dataset &items = repairsTable.filter(idFilter("estimate", estimateId) + " and (printgraphspec = true)");
    ScopedTable areasTable(row.databaseName(), "areas.db");
    run.areas = &areasTable.open();
    if (!items.isEmpty()) {
        if (report.linesLeft() <= AdjusterHeadingLines) {
            report.newPage();
            continuedTitle();
        }
        printAdjusterExclusionsHeading(report);
        for (; !items.eof(); items.next())
            printFitting(
                report, [&] { return PrintLessTradesItems(report, items, run); }, continuedTitle);
    }
    printLessTradesTotals(report, run);

    areasTable.close();
    repairsTable.close();
    tradesTable.close();
    names.close();
}

void TForm_EstimatePrint::PrintLessTradesHeading(report::Canvas &report, const LessTradesRun &run, bool continued)
{
    const double width = printableWidth(report);
    useTabs(report,
        columnsFrom(report,
            {{width - 3 * AmountWidth, Justify::Left, LeftBox}, {AmountWidth, Justify::Right, MiddleBox},
                {AmountWidth, Justify::Right, MiddleBox}, {AmountWidth, Justify::Right, RightBox}},
            run.shade));
    useArial(report, RowSize);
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
            {{width - 3 * AmountWidth, Justify::Left}, {AmountWidth, Justify::Right}, {AmountWidth, Justify::Right},
                {AmountWidth, Justify::Right}},
            0));
}

bool TForm_EstimatePrint::PrintLessTradesTradeLine(report::Canvas &report, LessTradesRun &run)
{
    db::Dataset &cell = *run.claimTrades;
    const int trade = integerOf(cell, "Trade");
    const int subtrade = integerOf(cell, "Subtrade");
    const bool newTrade = trade != run.lastTrade;
    if (report.linesLeft() < (newTrade ? LessTradesLinesForNewTrade : LessTradesLinesForSubtrade)) {
        run.lastTrade = -1;
        return false;
    }
    if (newTrade) {
        const core::TradeTotals excluded = core::GetExcludedTradeTotals(core::TradePart::ExcludedOnly, cell, trade);
        report.setBold(true);
        report.printTab(tradeText(trade) + ".0  " + run.names->trade(trade));
        report.printTab(money(excluded.RCV));
        report.printTab(money(excluded.NonRecoverable + excluded.Recoverable));
        report.printTab(money(excluded.ACV));
        report.setBold(false);
        report.newLine();
        run.lastTrade = trade;
    }
    const core::TKRVEstimate &totals = estimateTotals();
    report.printTab(
        "    " + tradeText(trade) + "." + subtradeText(subtrade) + "  " + run.names->subtrade(trade, subtrade));
    report.printTab(money(totals.GetCellRCV(core::AllCategories, trade, subtrade)));
    report.printTab(money(totals.GetCellDepreciation(core::AllCategories, trade, subtrade)));
    report.printTab(money(totals.GetCellACV(core::AllCategories, trade, subtrade)));
    report.newLine();
    run.totals.add(cellAmounts(trade, subtrade));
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
    PrintSpacerLine(report, SpacerSize);
    report.newLine();
}

bool TForm_EstimatePrint::PrintLessTradesItems(report::Canvas &report, db::Dataset &item, LessTradesRun &run)
{
    if (report.linesLeft() < LessTradesItemLines)
        return false;
    const int trade = integerOf(item, "trade");
    const int subtrade = integerOf(item, "subtrade");
    const bool excluded = run.excludedCells.count({trade, subtrade}) != 0;
    report.pushFont();
    useArial(report, ItemTextSize);

    std::string areaName = "Unknown Area";
    if (run.areas->findKey({integerOf(item, "Area")}))
        areaName = run.areas->fieldByName("description").asString();
    std::size_t hint = static_cast<std::size_t>(std::max(integerOf(item, "LastTreeIndex"), 0));
    const core::TDBRepair *priced =
        core::FindRepairById(integerOf(item, "Unique"), integerOf(item, "OrigUnique"), hint);
    const std::string description = cut(priced ? core::GetRepairFullDescription(*priced, integerOf(item, "scope"), hint)
                                               : item.fieldByName("name").asString(),
        ItemTextLength);
    report.printTab("    "
        + cut(tradeText(trade) + "." + subtradeText(subtrade) + "  " + description + " (" + areaName + ")",
            ItemTextLength));
    report.popFont();
    report.adjustLine();
    if (excluded) {
        for (int cell = 0; cell < 3; ++cell)
            report.printTab("INCL*");
        run.includedMark = true;
    } else {
        report.printTab(money(amountOf(item, "RCV")));
        report.printTab(money(amountOf(item, "Depreciation")));
        report.printTab(money(amountOf(item, "ACV")));
        // Its cell is excluded as a whole and already counted above.
        const bool recoverable = item.fieldByName("Recoverable").asBoolean();
        run.totals.add({amountOf(item, "RCV"), recoverable ? amountOf(item, "Depreciation") : 0,
            recoverable ? 0 : amountOf(item, "Depreciation"), amountOf(item, "ACV")});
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
            {{width - 3 * AmountWidth, Justify::Left, BoxLine::Left | BoxLine::Top | bottom},
                {AmountWidth, Justify::Right, BoxLine::Top | bottom},
                {AmountWidth, Justify::Right, BoxLine::Top | bottom},
                {AmountWidth, Justify::Right, BoxLine::Right | BoxLine::Top | bottom}},
            run.shade));
    report.newLine();
    report.printTab("TOTAL AMOUNT EXCLUDED FROM O&P");
    report.printTab(money(run.totals.rcv));
    report.printTab(money(run.totals.depreciation()));
    report.printTab(money(run.totals.acv));
    if (!run.includedMark)
        return;
    report.setBold(false);
    useTabs(report,
        columnsFrom(report,
            {{width - 3 * AmountWidth, Justify::Left, BoxLine::Left | BoxLine::Bottom},
                {AmountWidth, Justify::Right, BoxLine::Bottom}, {AmountWidth, Justify::Right, BoxLine::Bottom},
                {AmountWidth, Justify::Right, BoxLine::Right | BoxLine::Bottom}},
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
    table.open("ScreenOrder");
    db::Dataset &items =
        table.filter(idFilter("Estimate", row.fieldByName("UniqueTransaction").asInteger()) + " and (Salvage > 0.0)");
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
        total += amountOf(items, "Salvage");
    }

    const auto finishRow = [&report] {
        while (report.currentTab() < report.tabs().count())
            report.printTab("");
    };
    finishRow();
    report.setBold(true);
    useTabs(report,
        columnsFrom(report,
            {{NumberWidth, Justify::Right, LeftRight},
                {printableWidth(report) - NumberWidth - SalvageAmountWidth, Justify::Left, LeftRight},
                {SalvageAmountWidth, Justify::Right, LeftRight}},
            Shade));
    report.printTab("");
    report.printTab("SALVAGE TOTAL");
    report.printTab(money(total));
    report.newLine();
    finishRow();
    table.close();
}

void TForm_EstimatePrint::PrintSalvageHeading(report::Canvas &report, int shade, bool continued)
{
    const bool tracking = LineItemOptions.CBTrackNum != 0;
    const double width = printableWidth(report);
    const double descriptionWidth = width - (tracking ? 2 : 1) * NumberWidth - SalvageAmountWidth;
    if (tracking) {
        useTabs(report,
            columnsFrom(report,
                {{NumberWidth, Justify::Center, BoxLine::All}, {NumberWidth, Justify::Center, BoxLine::All},
                    {descriptionWidth, Justify::Center, BoxLine::All},
                    {SalvageAmountWidth, Justify::Center, BoxLine::All}},
                shade));
    } else {
        useTabs(report,
            columnsFrom(report,
                {{NumberWidth, Justify::Center, BoxLine::All}, {descriptionWidth, Justify::Left, BoxLine::All},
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
                {{NumberWidth, Justify::Center, LeftRight}, {NumberWidth, Justify::Center, LeftRight},
                    {descriptionWidth, Justify::Left, LeftRight}, {SalvageAmountWidth, Justify::Right, LeftRight}},
                0));
    } else {
        useTabs(report,
            columnsFrom(report,
                {{NumberWidth, Justify::Center, LeftRight}, {descriptionWidth, Justify::Left, LeftRight},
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
    report.printTab(money(amountOf(item, "Salvage")));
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
    const std::string priceDatabase = selectedPriceDatabase();
    if (nearlyZero(amountOf(estimateRow(), "RCV")) || priceDatabase.empty())
        return;
    PriceNames names(priceDatabase, m_contents);
    // The walk has a cursor of its own: the names are looked up by key beside it.
    ScopedTable walkTable(files::toPath(priceDatabase), Detailed ? "subtrade.db" : "trades.db");
    db::Dataset &rows = walkTable.open();
    const auto isEmptyRow = [&rows, Detailed] {
        const int trade = integerOf(rows, "Trade");
        return nearlyZero(Detailed ? cellAmounts(trade, integerOf(rows, "SubTrade")).rcv : tradeAmounts(trade).rcv);
    };
    rows.first();
    while (!rows.eof() && isEmptyRow())
        rows.next();
    const bool unclassified = !nearlyZero(tradeAmounts(0).rcv);

    if (!rows.eof() || unclassified) {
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
            if (isEmptyRow())
                continue;
            const int trade = integerOf(rows, "Trade");
            if (Detailed) {
                const int subtrade = integerOf(rows, "SubTrade");
                const std::string name = trade == 0 ? "UNCLASSIFIED" : rows.fieldByName("name").asString();
                printFitting(
                    report,
                    [&] {
                        return PrintTradeBreakdownSubtradeLine(report, run, trade, subtrade, cut(name, NameLength));
                    },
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
        report.printTab(money(run.totals.rcv));
        report.printTab(money(run.totals.depreciation()));
        report.printTab(money(run.totals.acv));
    }
    printTradeBreakdownNote(report);
    walkTable.close();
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
    useArial(report, RowSize);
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
    report.printTab(tradeText(trade) + ".0");
    report.printTab(" ");
    report.printTab(cut(trade == 0 ? "UNCLASSIFIED" : run.names->trade(trade), NameLength));
    report.printTab(money(amounts.rcv));
    report.printTab(money(amounts.depreciation()));
    report.printTab(money(amounts.acv));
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
    run.totals.add(tradeAmounts(trade));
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
    report.printTab(money(amounts.rcv));
    report.printTab(money(estimateTotals().GetCellDepreciation(core::AllCategories, trade, subtrade)));
    report.printTab(money(amounts.acv));
    report.newLine();
    run.totals.add(amounts);
    return true;
}

void TForm_EstimatePrint::printTradeBreakdownNote(report::Canvas &report)
{
    report.setFont("Arial", NoteSize);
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
