// The material listing's body: the title with its two column-title rows, then the merged records
// in trade order under their trade and subtrade headings, each with its estimated amount and three
// blank columns to fill in by hand.
#include "ContMatListPrint.h"
#include "ContractorPrintShared.h"
#include "MaterialListHeadings.h"

#include <core/KRVDBRegistry.h>
#include <core/Misc_Funcs.h>
#include <report/Canvas.h>
#include <report/MemoBuffer.h>

#include <optional>

namespace contractor {

namespace {

using report::BoxLine;
using report::Justify;

constexpr int RowCells = 7;
// An item row has six cells: the description and the five that withAmountAndBlankCells adds. A
// trade heading has one more. Both kinds of heading row end with BlankRowCells - 1 = 5 empty cells
// after their text.
constexpr int BlankRowCells = 6;
// With five lines left a record still starts on this page; with four it moves to a continued page.
// The limit is fixed and not measured from the record, so printDescription checks again before its
// last line.
constexpr int LinesNeeded = 5;
constexpr double ListFontSize = 10; // points
// Measured from the page edge and not from the cell, so the text gets narrower as the left margin
// grows: a margin of 0.5 leaves it the span from 0.54 to 3.5.
constexpr double DescriptionEnd = 3.5; // inches from the page's left edge
constexpr int ListDescriptionMargin = 4; // hundredths of an inch, the item rows' Description cell
constexpr double ListPenWidth = 2; // printer dots
const std::string OrderBlank = "______________";

// The layout's cell margins, hundredths of an inch.
report::TabSet titleRow(int shade, bool first)
{
    const BoxLine edge = first ? BoxLine::Top : BoxLine::Bottom;
    report::TabSet tabs;
    tabs.add(3.5, Justify::Center, BoxLine::Left | edge, 4, shade);
    tabs.add(1.0, Justify::Center, BoxLine::Left | edge, 5, shade);
    tabs.add(1.0, Justify::Center, BoxLine::Left | edge, 6, shade);
    tabs.add(1.0, Justify::Center, BoxLine::Left | edge, 7, shade);
    tabs.add(1.0, Justify::Center, BoxLine::Left | BoxLine::Right | edge, 8, shade);
    return tabs;
}

// The estimated amount with its unit, and the three columns filled in by hand.
report::TabSet withAmountAndBlankCells(report::TabSet tabs)
{
    // The widths must match titleRow or the vertical lines would not meet: 0.68 + 0.32 fills the
    // 1.0 column of the estimated amount, and 3.5 + 1.0 + 3.0 gives 7.5 inches in both. The unit
    // has no left line, so it reads as part of the amount.
    tabs.add(0.68, Justify::Right, BoxLine::Left, 4.68);
    tabs.add(0.32, Justify::Left, BoxLine::None, 5);
    tabs.add(1.0, Justify::Center, BoxLine::Left, 6);
    tabs.add(1.0, Justify::Center, BoxLine::Left, 7);
    tabs.add(1.0, Justify::Center, BoxLine::Left | BoxLine::Right, 8);
    return tabs;
}

report::TabSet tradeHeadingRow()
{
    // 1.0 + 2.5 fills the description column's 3.5 inches; the first cell stays empty and indents
    // the trade name.
    return withAmountAndBlankCells(
        report::TabSet().add(1.0, Justify::Left, BoxLine::Left, 1.5).add(2.5, Justify::Left, BoxLine::None, 2.5));
}

report::TabSet itemRow()
{
    return withAmountAndBlankCells(report::TabSet().add(3.5, Justify::Left, BoxLine::Left, ListDescriptionMargin));
}

void printEmptyCells(report::Canvas &report, int count)
{
    for (int cell = 0; cell < count; ++cell)
        report.printTab("");
}

std::string trimmed(const std::string &text)
{
    // Strips blanks only, not tabs or line ends. For two blanks, "Drywall" and one blank, first is
    // 2 and the last letter is at 8, so 7 characters are kept. Text of blanks alone returns early
    // because substr would throw on npos.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

void TForm_ContMatListPrint::printSpacer(report::Canvas &report)
{
    // The small font holds only between push and pop. The second adjustLine has to follow popFont,
    // so that the next row is set up for the caller's font.
    report.pushFont();
    report.setFont("Arial", SpacerSize);
    report.adjustLine();
    printEmptyCells(report, RowCells);
    report.newLine();
    report.popFont();
    report.adjustLine();
}

void TForm_ContMatListPrint::printBlankRow(report::Canvas &report)
{
    printEmptyCells(report, RowCells);
    report.newLine();
}

void TForm_ContMatListPrint::printRule(report::Canvas &report)
{
    report.closeTabBoxes();
}

void TForm_ContMatListPrint::continueOnNewPage(report::Canvas &report)
{
    printSpacer(report);
    printRule(report);
    report.newPage();
    PrintMaterialListHeading(report, true);
    printSpacer(report);
}

void TForm_ContMatListPrint::PrintMaterialListHeading(report::Canvas &report, bool continued)
{
    // Bold goes on before pushFont, so popFont brings back a bold font for the two column-title
    // rows. The shade comes from m_shade because continued pages print this heading from inside
    // the list.
    report.setBold(true);
    report.setTabs(titleRow(m_shade, true));
    report.home();
    report.pushFont();
    report.setFont("Arial", TitleSize);
    report.setBold(true);
    report.adjustLine();
    report.printCenter(continued ? "MATERIAL LISTING - Trade Order (Continued)" : "MATERIAL LISTING - Trade Order",
        report.pageWidth() / 2);
    ListHeadingPrinted = 1;
    FreshPage = 0;
    report.setBold(false);
    report.popFont();
    report.newLine();
    report.adjustLine();
    report.newLine();
    for (const char *title : {" ", "Estimated", "Amount", "Date", "Date"})
        report.printTab(title);
    report.newLine();
    report.setTabs(titleRow(m_shade, false));
    // The titles' tails keep off the line under them.
    report.setRoomUnderText(report::RuledRowRoom);
    // Read downwards with the row above, these titles give Estimated Amount, Amount Ordered, Date
    // Ordered and Date Delivered, so both lists must keep the same column order.
    for (const char *title : {"Description", "Amount", "Ordered", "Ordered", "Delivered"})
        report.printTab(title);
    report.newLine();
    report.setRoomUnderText(0);
    // Callers rely on leaving here with the item columns set: the spacer that follows would
    // otherwise be drawn in the title columns.
    report.setTabs(itemRow());
    report.setFont("Arial", ListFontSize);
    report.adjustLine();
}

void TForm_ContMatListPrint::printDescription(report::Canvas &report, const std::string &name)
{
    // The name keeps its cell's text margin off the list's thick rule, as the subtrade heading
    // printed in the same cell does.
    report::MemoBuffer memo(trimmed(name));
    memo.setPrintStart(report.marginLeft() + ListDescriptionMargin / 100.0);
    memo.setPrintEnd(DescriptionEnd);
    const int lines = report.memoLines(memo);
    // Prints every line but the last: a name of three lines goes round twice, a name of one line
    // not at all.
    for (int line = 1; line < lines; ++line) {
        report.printMemo(memo, 1, report::MemoTabs::With);
        report.adjustLine();
    }
    // A blank name still has to pass its cell, or the amount would land in the description column.
    if (lines == 0) {
        report.printTab("");
        return;
    }
    // The last line shares its row with the amounts: printed in place, then its cell passed.
    if (report.linesLeft() < 1)
        report.newPage();
    // Read after the possible page break, so it belongs to the page the line prints on. Printing
    // the memo moves the line position; setting it back puts the amounts on the same row.
    const double top = report.lineTop();
    report.printMemo(memo, 1, report::MemoTabs::Without);
    report.setLineTop(top);
    report.printTab("");
}

void TForm_ContMatListPrint::PrintMaterialList(report::Canvas &report, int shade)
{
    m_shade = shade;
    report.setTextBackground(report.textBackground(), Qt::white);
    report.setPen(report::Pen{});
    report.setBrush(report::Brush{});
    if (!FreshPage)
        report.newPage();
    PrintMaterialListHeading(report, false);
    printSpacer(report);
    report.setBold(false);
    const report::Pen remembered = report.pen();
    report::Pen listPen;
    listPen.width = ListPenWidth;
    report.setPen(listPen);

    const std::filesystem::path priceFolder = core::DBRegistry->GetSelectedDbPath();
    estimate::ScopedTable tradesTable(priceFolder, "Trades.db");
    const std::map<std::int32_t, std::string> tradeNames = ReadTradeNames(tradesTable.open());
    estimate::ScopedTable subtradesTable(priceFolder, "Subtrade.db");
    const std::map<TradeKeyPair, std::string> subtradeNames = ReadSubtradeNames(subtradesTable.open());

    ListPosition position;
    for (const TMatLstRepair &record : Lists.MergedRepairList) {
        position.atPageStart = false;
        if (report.linesLeft() < LinesNeeded) {
            continueOnNewPage(report);
            position.atPageStart = true;
        }
        if (Trees.isExcluded(record.Trade, record.Subtrade))
            continue;
        const ListHeadings headings = MaterialListHeadings(record, position, NameOf(tradeNames, record.Trade),
            NameOf(subtradeNames, TradeKeyPair{record.Trade, record.Subtrade}));
        if (headings.separator) {
            printEmptyCells(report, BlankRowCells);
            report.newLine();
            report.adjustLine();
        }
        if (headings.trade) {
            // The first trade stays under the list heading; only later ones break. Printed records
            // of trades 1, 1, 2 give one break, before trade 2.
            if (CBMatLstPgBrk->isChecked() && !position.first) {
                continueOnNewPage(report);
                position.atPageStart = true;
            }
            report.setTabs(tradeHeadingRow());
            report.setBold(true);
            report.printTab("");
            report.printTab(*headings.trade);
            printEmptyCells(report, BlankRowCells - 1);
            report.newLine();
            report.adjustLine();
            printSpacer(report);
            report.setBold(false);
            position.first = false;
        }
        // Needed even without a subtrade heading, since a trade heading leaves its own seven-cell
        // tabs in force.
        report.setTabs(itemRow());
        if (headings.subtrade) {
            report.setBold(true);
            report.printTab(*headings.subtrade);
            printEmptyCells(report, BlankRowCells - 1);
            report.newLine();
            report.adjustLine();
            report.setBold(false);
        }
        if (CBMatLstDblSpc->isChecked())
            printBlankRow(report);
        else
            printSpacer(report);
        printDescription(report, record.Name);
        report.printFigure(core::FormatFixed(1, 0, record.Quantity));
        report.printTab(record.UOM);
        for (int cell = 0; cell < 3; ++cell)
            report.printTab(OrderBlank);
        report.newLine();
        report.adjustLine();
        // Excluded records never get here, so the next headings are worked out from the last
        // record that printed. The pointer stays valid because the loop does not change the list.
        position.previous = &record;
    }
    if (!Lists.MergedRepairList.empty()) {
        printSpacer(report);
        printRule(report);
    }
    report.setPen(remembered);
    FreshPage = 0;
    subtradesTable.close();
    tradesTable.close();
}

} // namespace contractor
