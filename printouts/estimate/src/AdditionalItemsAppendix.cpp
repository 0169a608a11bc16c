// The additional items appendix: the estimate's additional, non-deductible or flood protection
// items, numbered, with their notes cut to what a page holds.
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

constexpr double AddonNumberWidth = 0.5; // inches
// Lines the additional items keep free below an item's notes, and lines an item needs beside them.
constexpr int NotesReserve = 4;
constexpr int AddonLinesBesideNotes = 3;
constexpr const char *NotesCutWarning = "AddOn Notes will not fit on one page, truncating.";

} // namespace

// State shared by the item loop, the headings and the item printer during one run. The list and
// shade stay fixed after setup, while the two flags tell PrintAddonItem whether it may cut an
// item's notes instead of asking for more room.
struct TForm_EstimatePrint::AddonRun
{
    AddonList list = AddonList::Additional;
    int shade = 0;
    // Advances only once an item has printed, so an item put off to the next page keeps its
    // number.
    int itemNumber = 1;
    bool headingJustPrinted = true;
    // Set when an item is refused for lack of room and cleared once it has printed, so it
    // describes the current item alone.
    bool notesDidNotFit = false;
};

// Opens the estimate's add-on rows, prints a heading, then the items one by one while summing
// their amounts, and closes with a boxed total row. An estimate without matching rows gets no
// page, heading or total. IsFlood matters only together with RemovalProtection, where it picks the
// flood title over the non-deductible one.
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
    // A page still empty is used as it is, so no blank page comes before the appendix.
    if (!PageEmpty)
        report.newPage();
    PrintAddonsHeading(report, run, false);
    run.headingJustPrinted = true;
    run.notesDidNotFit = false;
    double rcv = 0;
    double depreciation = 0;
    for (; !addons.eof(); addons.next()) {
        // An item that reports false has printed nothing, so it can be tried again whole under the
        // continued heading. That heading also puts back the item columns and row font.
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

    report.setBold(true);
    // The item columns start with a number cell that the total row lacks, so the boxed columns of
    // the heading must be set again before the label prints.
    useTabs(report, boxedAmountColumns(report, AppendixAmountWidth, Shade));
    report.newLine();
    const char *label = run.list == AddonList::Additional ? "ADDITIONAL ITEMS TOTAL"
        : run.list == AddonList::NonDeductible            ? "NON-DEDUCTIBLE ITEMS TOTAL"
                                                          : "FLOOD PROTECTION ITEMS TOTAL";
    // Boxed under: a credit's brackets keep off the rule.
    report.addRoomUnderLine(report::RuledRowRoom);
    report.printTab(label);
    report.printFigure(MoneyText(rcv));
    report.printFigure(MoneyText(depreciation));
    report.printFigure(MoneyText(rcv - depreciation));
    table.close();
}

// Leaves the report ready for items: the title and column headings print in the boxed columns,
// then the row font and the five item columns replace them.
void TForm_EstimatePrint::PrintAddonsHeading(report::Canvas &report, AddonRun &run, bool continued)
{
    const double width = printableWidth(report);
    useTabs(report, boxedAmountColumns(report, AppendixAmountWidth, run.shade));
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
        // Shares its page kind with the non-deductible list; only the titles differ.
        printAppendixTitle(report, {"FLOOD PROTECTION ITEMS"}, continued, NonDeductiblePage, LinesAfterTitle);
        printAppendixColumnHeadings(report, "FLOOD PROTECTION ITEMS");
        break;
    }
    report.newLine();
    report.newLine();
    useRowFont(report);
    // The description takes what the other columns leave: with 7.5 in printable and amounts of 1
    // in, 7.5 - 0.5 - 3 = 4 in. PrintAddonItem works out the same edges for the notes, so change
    // both together.
    useTabs(report,
        columnsFrom(report,
            {{AddonNumberWidth, Justify::Right}, {width - AddonNumberWidth - 3 * AppendixAmountWidth, Justify::Left},
                {AppendixAmountWidth, Justify::Right}, {AppendixAmountWidth, Justify::Right},
                {AppendixAmountWidth, Justify::Right}},
            0));
}

// Decides on room before printing anything; false means the item is untouched and needs a new
// page.
bool TForm_EstimatePrint::PrintAddonItem(report::Canvas &report, db::Dataset &addons, AddonRun &run)
{
    const double descriptionLeft = report.marginLeft() + AddonNumberWidth;
    const double descriptionWidth = printableWidth(report) - AddonNumberWidth - 3 * AppendixAmountWidth;
    report::MemoBuffer notes;
    // The edges are set before memoLines counts, so the count is for the width the notes print in.
    notes.setPrintStart(descriptionLeft + MemoInset);
    notes.setPrintEnd(descriptionLeft + descriptionWidth - MemoInset);

    const bool withNotes = addons.fieldByName("IncludeNotes").asBoolean();
    int lines = 0;
    int noteLines = 0;
    if (withNotes) {
        notes.setText(addons.fieldByName("notes").asText());
        noteLines = report.memoLines(notes);
        // One more than the notes, for the empty line after them.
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
    // With 20 lines of notes, lines is 21 and 24 must be left. Notes just cut always pass: with 40
    // left, lines became 36 and 39 are needed, so an item under a fresh heading is not refused
    // again.
    if (report.linesLeft() < lines + AddonLinesBesideNotes) {
        run.notesDidNotFit = true;
        return false;
    }
    const double rcv = AmountOf(addons, "RCV");
    const double depreciation = AmountOf(addons, "Depreciation");
    // Other lists print an empty cell, which keeps the description in the second column.
    report.printFigure(run.list == AddonList::Additional ? std::to_string(run.itemNumber) : std::string());
    report.printTab(addons.fieldByName("Description").asString());
    report.printFigure(MoneyText(rcv));
    report.printFigure(MoneyText(depreciation));
    report.printFigure(MoneyText(rcv - depreciation));
    report.newLine();
    ++run.itemNumber;
    if (withNotes && noteLines > 0)
        report.printMemo(notes, noteLines, report::MemoTabs::Without);
    if (withNotes && lines > 0)
        report.newLine();
    return true;
}

} // namespace estimate
