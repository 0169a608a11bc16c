// The work order's line items: the column headings at the start of an area and of every page, the
// trade and subtrade headings in trade order, and each item as a row of the checklist with its
// notes; an item that does not fit moves to the next page whole.
#include "ContWorkOrder.h"
#include "DescriptionCell.h"

#include <estimate/AreaRows.h>

#include <core/ClaimTables.h>
#include <report/Canvas.h>
#include <text/Format.h>

#include <algorithm>

namespace contractor {

namespace {

// A line to write on, printed in each of the three hand-entry columns on the last line of an item.
const char *const HandEntry = "__________";

} // namespace

// Empty when the number is not in the list read at the start of the body; tradeHeadings then
// prints a substitute text.
std::optional<std::string> TForm_ContWrkOrdPrint::tradeName(std::int32_t trade) const
{
    return NameOf(m_tradeNames, trade);
}

std::optional<std::string> TForm_ContWrkOrdPrint::subtradeName(std::int32_t trade, std::int32_t subtrade) const
{
    // Looked up by the pair, as a subtrade number has a meaning only within its trade.
    return NameOf(m_subtradeNames, TradeKeyPair{trade, subtrade});
}

void TForm_ContWrkOrdPrint::DetailShell2BodyBefore(report::Canvas &)
{
    if (core::AreaTable->eof())
        return;
    estimate::StartAreaLineItems();
    // Brings the column headings at the start of each area, even halfway down a page.
    m_firstItemRowOfPage = true;
    if (CBTradeOrder->isChecked()) {
        // No trade has been printed for this area yet, and TradeGroupStart makes its first item
        // print both headings without the continued suffix.
        LastTrade = -1;
        LastSubtrade = -1;
        TradeGroupStart = 1;
    }
}

bool TForm_ContWrkOrdPrint::DetailShell2RowBefore(report::Canvas &)
{
    return !core::RepairsTable->eof();
}

// Works with fitsOrDefers: while RowDeferred is set the table stays on the same record, so the
// shell asks for that item again, and clearing the flag lets the next call move on.
bool TForm_ContWrkOrdPrint::DetailShell2RowAfter(report::Canvas &)
{
    // A line item that did not fit prints again after the page break.
    if (RowDeferred)
        RowDeferred = 0;
    else
        core::RepairsTable->next();
    return !core::RepairsTable->eof();
}

void TForm_ContWrkOrdPrint::printColumnHeadings(report::Canvas &report)
{
    report.pushTabs();
    report.pushFont();
    report.restoreTabs(HeadingsAbove);
    report.restoreFont(BoldFont);
    report.adjustLine();
    // The blanks cover the columns up to Description, and one more covers Hours. "Completed" then
    // stands over "By" and "Date" over "Completed", so the two rows read as "Completed By" and
    // "Date Completed".
    const int leading = CBNum->isChecked() ? 4 : 3;
    for (int cell = 0; cell < leading + 1; ++cell)
        report.printTab("");
    report.printTab("Completed");
    report.printTab("Date");
    report.newLine();
    report.restoreTabs(HeadingsBelow);
    // The headings' tails keep off the line under them.
    report.setRoomUnderText(report::RuledRowRoom);
    if (CBNum->isChecked())
        report.printTab("Item #");
    for (const char *title : {"Quantity", "Units", "Description", "Hours", "By", "Completed"})
        report.printTab(title);
    report.newLine();
    report.setRoomUnderText(0);
    report.popFont();
    report.popTabs();
    report.adjustLine();
    // Printed after the tabs are popped, so the gap has the item rows' columns.
    printLineSpacer(report);
}

void TForm_ContWrkOrdPrint::printHeadingRow(
    report::Canvas &report, int tabSet, const std::string &text, bool leadingSpacer)
{
    report.pushTabs();
    report.restoreTabs(tabSet);
    report.pushFont();
    report.restoreFont(BoldFont);
    report.setBold(true);
    if (leadingSpacer)
        printLineSpacer(report);
    // The added cell is the indent in the heading tab sets. With numbers on that makes 4 blanks,
    // the text and 3 hand-entry cells, 8 in all, as itemColumns builds them.
    const int leading = (CBNum->isChecked() ? 3 : 2) + 1;
    for (int cell = 0; cell < leading; ++cell)
        report.printTab("");
    report.printTab(text);
    for (int cell = 0; cell < 3; ++cell)
        report.printTab("");
    report.newLine();
    printLineSpacer(report);
    report.adjustLine();
    report.popFont();
    report.popTabs();
}

// Measures the item first, then settles its headings, and prints only once fitsOrDefers has
// agreed, so an item put off leaves none of its rows behind.
void TForm_ContWrkOrdPrint::DetailShell2RowPrint(report::Canvas &report)
{
    if (m_contents)
        return;
    db::Dataset &row = *core::RepairsTable;
    const bool trades = CBTradeOrder->isChecked();
    const int reserve = trades ? 4 : 1;

    report::MemoBuffer description = descriptionMemo(row);
    const int n = report.memoLines(description);
    report::MemoBuffer notes = NotesMemo(row.fieldByName("notes").asText(), m_descriptionLeft, m_descriptionRight);
    // Notes need both the form's check box and the item's own flag; otherwise they count as no
    // lines and are not printed.
    int m = CBUnotes->isChecked() && row.fieldByName("PrintNotes").asBoolean() ? report.memoLines(notes) : 0;

    // Kept before the flag is cleared, because tradeHeadings uses it to tell a running trade that
    // needs its "continued" heading.
    const bool headingsPrinted = m_firstItemRowOfPage;
    if (m_firstItemRowOfPage) {
        printColumnHeadings(report);
        m_firstItemRowOfPage = false;
    }
    const std::int32_t t = row.fieldByName("trade").asInteger();
    const std::int32_t s = row.fieldByName("subtrade").asInteger();
    const bool excluded = trades && Trees.isExcluded(t, s);
    const TradeHeadings headings = trades && !excluded ? tradeHeadings(t, s, headingsPrinted) : TradeHeadings{};

    // With 2 description lines, 3 note lines and 2 heading lines the item needs 9; in trade order,
    // with a reserve of 4, it prints if at least 12 lines are left.
    if (!fitsOrDefers(report, n + m + 2 + headings.lines, reserve, m))
        return;
    RowsOnPage = 1;
    if (trades && !excluded)
        printTradeHeadings(report, headings, t, s);
    if (!excluded)
        printItemRows(report, row, {description, n}, {notes, m}, reserve);
    BodyOnPage = 1;
}

report::MemoBuffer TForm_ContWrkOrdPrint::descriptionMemo(db::Dataset &row)
{
    // Without its own line breaks the name wraps by the column's width alone, which is what the
    // line count relies on.
    std::string name = WithoutLineBreaks(row.fieldByName("name").asString());
    if (CBWall->isChecked()) {
        name += WallHeightText(row.fieldByName("UOMCode").asInteger(), row.fieldByName("Walls").asFloat(),
            row.fieldByName("Height").asFloat(), false);
    }
    // The name keeps the column's text margin off the lines either side; the notes are set from
    // the column's own edges.
    return MemoBetween(name, m_descriptionLeft + m_descriptionMargin, m_descriptionRight - m_descriptionMargin);
}

// Decides which headings go above the item; one left unset is not printed. Trade 7 with subtrade 3
// is numbered "7.0" and "7.3".
TForm_ContWrkOrdPrint::TradeHeadings TForm_ContWrkOrdPrint::tradeHeadings(
    std::int32_t t, std::int32_t s, bool headingsPrinted)
{
    TradeHeadings headings;
    const std::optional<std::string> tradeNameFound = tradeName(t);
    const std::string tradeLine = std::to_string(t) + ".0 " + tradeNameFound.value_or("Unknown Trade");
    std::string subtradeLine;
    if (tradeNameFound) {
        const std::optional<std::string> subtradeNameFound = subtradeName(t, s);
        const std::string number = std::to_string(t) + "." + std::to_string(s);
        subtradeLine = subtradeNameFound ? number + " " + *subtradeNameFound : number + " - Unknown Subtrade";
    }
    if (TradeGroupStart) {
        headings.trade = tradeLine;
        headings.subtrade = subtradeLine;
        TradeGroupStart = 0;
        headings.lines = 2;
        return headings;
    }
    if (t != LastTrade) {
        headings.trade = tradeLine;
        // Forces the subtrade heading under a new trade even if the number is the same, as when
        // 7.3 is followed by 8.3.
        LastSubtrade = -1;
    } else if (headingsPrinted) {
        headings.trade = tradeLine + ContinuedHeadingSuffix;
        headings.lines += 1;
    }
    if (s != LastSubtrade) {
        headings.subtrade = subtradeLine;
    } else if (headingsPrinted) {
        headings.subtrade = subtradeLine + ContinuedHeadingSuffix;
        headings.lines += 2;
    }
    return headings;
}

bool TForm_ContWrkOrdPrint::fitsOrDefers(report::Canvas &report, int needed, int reserve, int &noteLines)
{
    RowDeferred = 0;
    if (report.linesLeft() - reserve + 1 >= needed)
        return true;
    // Other rows are already on the page, so the box is closed, the remaining lines are run out
    // and the item is left for the next page.
    if (RowsOnPage) {
        printRule(report);
        while (report.linesLeft() > 0)
            report.newLine();
        report.adjustLine();
        RowDeferred = 1;
        return false;
    }
    // The first row of a page and still too tall: its notes give way, never its description.
    noteLines = std::max(0, noteLines - (needed - report.linesLeft()));
    return true;
}

void TForm_ContWrkOrdPrint::printTradeHeadings(
    report::Canvas &report, const TradeHeadings &headings, std::int32_t t, std::int32_t s)
{
    if (headings.trade)
        printHeadingRow(report, TradeHeading, *headings.trade, true);
    if (headings.subtrade)
        printHeadingRow(report, SubtradeHeading, *headings.subtrade, false);
    report.setBold(false);
    // Recorded only when the headings have really been printed, so an item that was put off gets
    // them on the next page.
    LastTrade = t;
    LastSubtrade = s;
}

void TForm_ContWrkOrdPrint::printItemRows(
    report::Canvas &report, db::Dataset &row, MemoLines description, MemoLines notes, int reserve)
{
    const int n = description.lines;
    // An item with an empty name still gets one row for its figures and hand entries.
    const int lines = std::max(n, 1);
    for (int line = 0; line < lines; ++line) {
        if (line < n) {
            // The description's line is drawn in place; its cell follows with the others.
            if (report.linesLeft() < 1)
                report.newPage();
            const double top = report.lineTop();
            report.printMemo(description.memo, 1, report::MemoTabs::Without);
            // Printing the memo moves down a line; going back to the saved top puts the cells on
            // the same line as the text. The empty Description cell below then adds only its side
            // lines.
            report.setLineTop(top);
        }
        // LineCounter is raised after the item is printed, so deferred and excluded items use up
        // no number.
        if (CBNum->isChecked())
            report.printFigure(line == 0 ? std::to_string(LineCounter + 1) : std::string());
        report.printFigure(line == 0 ? text::Format("%.1f", {row.fieldByName("Quantity").asFloat()}) : std::string());
        report.printTab(line == 0 ? row.fieldByName("UOM").asString() : std::string());
        report.printTab("");
        const bool last = line == lines - 1;
        for (int column = 0; column < 3; ++column)
            report.printTab(last ? HandEntry : "");
        report.newLine();
    }
    ++LineCounter;
    if (notes.lines > 0)
        report.printMemo(notes.memo, notes.lines, report::MemoTabs::With);
    printLineSpacer(report);
    // An item of one line without notes or headings needs 3 lines, so in trade order it fits only
    // with 6 or more left. At 5 or fewer the box is closed here.
    if (report.linesLeft() <= reserve + 1)
        printRule(report);
}

} // namespace contractor
