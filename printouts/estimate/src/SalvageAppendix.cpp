// The salvage report: the estimate's salvage items, numbered, with their amounts.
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

constexpr double SalvageNumberWidth = 0.4; // inches, the salvage report's number columns
constexpr double SalvageAmountWidth = 1.0;

} // namespace

// Runs through the salvage items once, numbering and summing them as they print, and closes with
// the total row. An estimate without such items prints nothing: the test comes before the page
// break and the heading.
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
        // PrintSalvageItem returns false before it prints or counts anything, so an item that
        // finds no room keeps its number for the page under the continued heading.
        printFitting(
            report, [&] { return PrintSalvageItem(report, items, itemNumber); },
            [&] { PrintSalvageHeading(report, Shade, true); });
        total += AmountOf(items, "Salvage");
    }

    const auto finishRow = [&report] {
        while (report.currentTab() < report.tabs().count())
            report.printTab("");
    };
    // Only a line the items began is finished: their last row ends with a new line, and their cells
    // on the total's own line would rule the tracking number's column through "SALVAGE TOTAL".
    if (report.currentTab() > 0)
        finishRow();
    report.setBold(true);
    // The total row has three columns even when the items had four: with 7.5 inches to print on,
    // the middle one gets 7.5 - 0.4 - 1.0 = 6.1.
    useTabs(report,
        columnsFrom(report,
            {{SalvageNumberWidth, Justify::Right, LeftRight},
                {printableWidth(report) - SalvageNumberWidth - SalvageAmountWidth, Justify::Left, LeftRight},
                {SalvageAmountWidth, Justify::Right, LeftRight}},
            Shade));
    report.printTab("");
    report.printTab("SALVAGE TOTAL");
    report.printFigure(MoneyText(total));
    report.newLine();
    finishRow();
    table.close();
}

// Sets the item columns as its last tabs and leaves them in force; PrintSalvageItem reads its
// description column from them, so both must agree on CBTrackNum.
void TForm_EstimatePrint::PrintSalvageHeading(report::Canvas &report, int shade, bool continued)
{
    const bool tracking = LineItemOptions.CBTrackNum != 0;
    const double width = printableWidth(report);
    // On 7.5 printable inches this is 5.7 with the tracking column and 6.1 without it.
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
        // Five steps cover the four columns of the tracking layout as well as the three of the
        // other.
        for (int step = 0; step < 5; ++step)
            report.printTab("");
        report.newLine();
    }
}

// Prints one item with its amount beside the last line of its name, then an empty row. Room is
// tested first, and false means that nothing was printed and itemNumber is unchanged.
bool TForm_EstimatePrint::PrintSalvageItem(report::Canvas &report, db::Dataset &item, int &itemNumber)
{
    const bool tracking = LineItemOptions.CBTrackNum != 0;
    const std::vector<report::TabStop> &stops = report.tabs().stops();
    const std::size_t descriptionColumn = tracking ? 2 : 1;
    // With a left margin of 0.5 inches, the description starts at 0.5 + 0.4 + 0.4 = 1.3 with
    // tracking and at 0.9 without.
    double descriptionLeft = report.marginLeft();
    for (std::size_t column = 0; column < descriptionColumn; ++column)
        descriptionLeft += stops.at(column).width;
    report::MemoBuffer name(item.fieldByName("name").asString());
    name.setPrintStart(descriptionLeft + MemoInset);
    name.setPrintEnd(descriptionLeft + stops.at(descriptionColumn).width - MemoInset);
    const int lines = report.memoLines(name);
    // The name's lines and two more must be left: a three-line name needs five.
    if (report.linesLeft() < lines + 2)
        return false;
    report.printFigure(std::to_string(itemNumber++));
    if (tracking)
        report.printTab(item.fieldByName("RepUniqueID").asString());
    // All but the last line of the name go out first; the empty cells then step over the number
    // columns on the last line, where the amount goes.
    if (lines > 1) {
        report.printMemo(name, lines - 1, report::MemoTabs::With);
        report.printTab("");
        if (tracking)
            report.printTab("");
    }
    report.printTab("");
    report.printFigure(MoneyText(AmountOf(item, "Salvage")));
    // The name's last line comes after the amount because printing it ends the row.
    if (lines >= 1)
        report.printMemo(name, 1, report::MemoTabs::Without);
    else
        report.newLine(); // a row without a name still ends its line
    // A row of empty cells carries the column rules on below the item.
    for (int cell = 0; cell < report.tabs().count(); ++cell)
        report.printTab("");
    report.newLine();
    return true;
}

} // namespace estimate
