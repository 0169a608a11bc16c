// The line items of an area in the Condensed and Formal body, one row per item with its headings at
// the start of the area and of each page, and the area's totals row checked against the totaller.
#include "ContractorPrintShared.h"
#include "DescriptionCell.h"
#include "TForm_ContEstPrint.h"

#include <estimate/LineItemRules.h>

#include <core/ClaimTables.h>
#include <core/CostDatabase.h>
#include <core/EstimateTotals.h>
#include <core/Misc_Funcs.h>
#include <core/ProgInfo.h>
#include <dialogs/MessageBox.h>
#include <report/Canvas.h>
#include <text/Format.h>

#include <algorithm>

namespace contractor {

namespace {

constexpr double SpacerRowSize = 4; // points
constexpr double NonTaxableTolerance = 0.00001;
using estimate::CostShown;

// The lines of a memo field one after another, their breaks dropped.
std::string joinedLines(const std::string &memo)
{
    // No space replaces a break, so "a\r\nb" comes out as "ab".
    std::string joined = memo;
    std::erase_if(joined, [](char c) { return c == '\r' || c == '\n'; });
    return joined;
}

std::string fieldText(db::Dataset &row, std::string_view name)
{
    return row.fieldByName(name).asString();
}

} // namespace

// Gives the suffix for an item's name: nothing unless the unit is a wall percentage, the
// percentage and height for a height unit, and the percentage alone in an elevation or for the
// other wall units.
std::string WallHeightText(int uomCode, double walls, double height, bool elevation)
{
    if (!estimate::IsWallPercentUOM(uomCode))
        return {};
    const std::string wall = core::FormatFixed(1, 1, walls);
    if (estimate::IsHeightUOM(uomCode) && !elevation)
        return " (" + wall + "%/" + core::FormatFixed(1, 1, height) + "')";
    return " (" + wall + "%)";
}

void TForm_ContEstPrint::PrintDoubleSpaceLine(report::Canvas &report)
{
    if (CBDSpace->isChecked())
        printEmptyRow(report);
}

// Prints into whatever tab set is current, so the caller must have the right one restored for the
// column lines to carry on through the gap. The line is adjusted twice: once to shrink it to the
// small font, once to bring it back to the caller's.
void TForm_ContEstPrint::printEmptyRow(report::Canvas &report)
{
    report.pushFont();
    report.setFont(ReportFontName, SpacerRowSize);
    report.adjustLine();
    report.printTab(BlankTabRow);
    report.newLine();
    report.popFont();
    report.adjustLine();
}

std::string TForm_ContEstPrint::costCell(double value) const
{
    return estimate::CostCellText(CostOption, money(value));
}

bool TForm_ContEstPrint::markerColumn() const
{
    return CBor->isChecked() || CBGMT->isChecked();
}

std::string TForm_ContEstPrint::markerText(db::Dataset &row)
{
    // The price list marker wins when both marker options are on.
    if (CBGMT->isChecked()) {
        const std::int32_t treeIndex = row.fieldByName("LastTreeIndex").asInteger();
        // A negative index would turn into a huge number in the unsigned cast, so it becomes 0
        // first.
        std::size_t hint = treeIndex > 0 ? static_cast<std::size_t>(treeIndex) : 0;
        return estimate::PriceListMarker(row, hint);
    }
    // In contents a star would still hint at a changed price while the costs are hidden.
    if (m_contents && CostOption != CostShown)
        return {};
    return core::UnitCostDiffersFromDB(row) ? "*" : "";
}

void TForm_ContEstPrint::printMarkerCell(report::Canvas &report, db::Dataset &row)
{
    if (!markerColumn())
        return;
    report.setBold(true);
    report.printTab(markerText(row));
    report.setBold(false);
}

// Both item printers call this once the headings are out and before the first cell. On false they
// must print nothing more and return zero amounts. The note line count goes in by reference and
// may come back changed, so the caller prints with the new value; it is held at 0 or more.
bool TForm_ContEstPrint::fitsOrDefers(report::Canvas &report, int &noteLines, int needed)
{
    const bool fits = estimate::FitRowOrDefer(report, RowsOnPage != 0, RowDeferred, noteLines, needed);
    noteLines = std::max(0, noteLines);
    // A row that prints makes the page's next row no longer its first.
    if (fits)
        RowsOnPage = 1;
    return fits;
}

// The cells fill HeadingSet from left to right, so the caller's list must follow the same options,
// in the same order, as lineItemColumns. The caller's tabs and font are back in force on return.
void TForm_ContEstPrint::printHeadings(report::Canvas &report, const std::vector<std::string> &cells)
{
    report.pushTabs();
    report.pushFont();
    report.restoreTabs(HeadingSet);
    report.restoreFont(HeadingFont);
    // The tails of "Quantity" and "Description" keep off the line under the headings.
    report.setRoomUnderText(report::RuledRowRoom);
    for (const std::string &cell : cells)
        report.printTab(cell);
    report.newLine();
    report.setRoomUnderText(0);
    report.popFont();
    report.popTabs();
    report.adjustLine();
}

// Measures the name and notes first, prints headings if due, then asks for room before any cell
// goes out. The tab set current on entry must be LineItemSet, because the description's edges are
// read from it. The return value is what the area's running sums take in, all zero for a deferred
// row.
TForm_ContEstPrint::ItemAmounts TForm_ContEstPrint::printBuildingItem(report::Canvas &report, db::Dataset &row)
{
    const bool numbers = CBNum->isChecked();
    // The name keeps its cell's text margin off the column lines; the notes are set from the
    // cell's own edges.
    const int descriptionCell = numbers ? 3 : 2;
    // Cells count from 0: quantity and units come before the description, and the item number too
    // when it is shown, hence 2 or 3.
    const auto [left, right] = estimate::CellEdgesOf(report.tabs(), report.sectionLeft(), descriptionCell);
    const auto [textLeft, textRight] = cellTextEdges(report.tabs(), report.sectionLeft(), descriptionCell);
    std::string name = WithoutLineBreaks(row.fieldByName("name").asText());
    if (CBWall->isChecked())
        name += WallHeightText(row.fieldByName("UOMCode").asInteger(), row.fieldByName("Walls").asFloat(),
            row.fieldByName("Height").asFloat(), core::AreaTable->fieldByName("IsElevation").asBoolean());
    report::MemoBuffer description = MemoBetween(name, textLeft, textRight);
    const int nameLines = report.memoLines(description);

    // The specification joins the notes memo on a line of its own, so it prints under the same two
    // conditions as the notes, the option and the row's PrintNotes.
    std::string notes = row.fieldByName("notes").asText();
    if (row.fieldByName("PrintSpec").asBoolean() || PrintSpecAlways) {
        if (!core::IsBlank(notes))
            notes += "\r\n";
        notes += joinedLines(row.fieldByName("SpecDesc").asText());
    }
    report::MemoBuffer notesMemo = NotesMemo(notes, left, right);
    int noteLines =
        CBUnotes->isChecked() && row.fieldByName("PrintNotes").asBoolean() ? report.memoLines(notesMemo) : 0;
    // Two lines are asked for beyond the text itself: a two-line name with three lines of notes
    // needs 7.
    const int needed = nameLines + noteLines + 2;

    // The headings go out before the room is checked, so the check sees the space they have
    // already used.
    if (m_firstRowMark) {
        std::vector<std::string> headings;
        if (numbers)
            headings.emplace_back("Item #");
        for (const char *text : {"Quantity", "Units", "Description"})
            headings.emplace_back(text);
        if (!CBNoUnitCost->isChecked())
            headings.emplace_back("Unit Cost");
        if (markerColumn())
            headings.emplace_back("*");
        if (CBELM->isChecked()) {
            for (const char *text : {"Labor", "Material", "Equipment"})
                headings.emplace_back(text);
        }
        headings.emplace_back("Estimate");
        if (CBCSI->isChecked())
            headings.emplace_back("Trade");
        printHeadings(report, headings);
        printEmptyRow(report);
    }
    if (!fitsOrDefers(report, noteLines, needed))
        return {};
    const double quantity = row.fieldByName("Quantity").asFloat();
    // The counter moves after the room check, so a deferred row does not use up a number.
    if (numbers)
        report.printFigure(std::to_string(++LineCounter));
    report.printFigure(text::Format("%.1f", {quantity}));
    report.printTab(fieldText(row, "UOM"));
    // A long name prints all but its last line here, then empty cells step past the leading
    // columns again. FinishDescription sets the remaining line after the amounts, so a three-line
    // name has its quantity beside the first line and its costs beside the third.
    if (nameLines > 1) {
        report.printMemo(description, nameLines - 1, report::MemoTabs::With);
        if (numbers)
            report.printTab("");
        report.printTab("");
        report.printTab("");
    }
    report.printTab("");
    if (!CBNoUnitCost->isChecked())
        report.printFigure(costCell(row.fieldByName("UCTotal").asFloat()));
    printMarkerCell(report, row);
    if (CBELM->isChecked()) {
        for (const char *field : {"UCLabor", "UCMaterial", "UCEquipment"}) {
            // With RBTC checked the cell holds the part's cost for the whole quantity: 12 units at
            // 1.50 show 18.00, otherwise 1.50.
            const double value = row.fieldByName(field).asFloat() * (RBTC->isChecked() ? quantity : 1);
            // A zero is left blank only while costs are shown; under the other cost options
            // costCell decides what stands there.
            if (CostOption == CostShown && value == 0 && !CBZeros->isChecked())
                report.printTab("");
            else
                report.printFigure(costCell(value));
        }
    }
    const ItemAmounts amounts{
        row.fieldByName("RCV").asFloat(), row.fieldByName("Depreciation").asFloat(), row.fieldByName("ACV").asFloat()};
    report.printFigure(costCell(amounts.rcv));
    if (CBCSI->isChecked())
        report.printFigure(fieldText(row, "trade") + "." + fieldText(row, "subtrade"));
    estimate::FinishDescription(report, description);
    if (noteLines > 0)
        report.printMemo(notesMemo, noteLines, report::MemoTabs::With);
    if (CBDSpace->isChecked())
        printEmptyRow(report);
    return amounts;
}

TForm_ContEstPrint::ItemAmounts TForm_ContEstPrint::printContentsItem(report::Canvas &report, db::Dataset &row)
{
    const auto [left, right] = cellTextEdges(report.tabs(), report.sectionLeft(), 1);
    std::string name = WithoutLineBreaks(row.fieldByName("name").asText());
    // In contents this option marks the items with no sales tax: a rate within 0.00001 of zero
    // gets the star.
    if (CBWall->isChecked() && core::NearlyEqual(NonTaxableTolerance, row.fieldByName("STPercent").asFloat(), 0))
        name += "  *";
    report::MemoBuffer description = MemoBetween(name, left, right);
    const int nameLines = report.memoLines(description);

    // The notes print in the sub-row set, whose description is narrower, so they must be measured
    // there. The set is put back at once because the item row itself still needs its own columns.
    report.pushTabs();
    report.restoreTabs(SubRowSet);
    const auto [notesLeft, notesRight] = estimate::CellEdgesOf(report.tabs(), report.sectionLeft(), 3);
    report.popTabs();
    std::string notes = row.fieldByName("notes").asText();
    const bool taxNote = cb_IncSalesTax->isChecked();
    if (taxNote)
        notes +=
            "\r\n(Unit Cost Includes Sales Tax - " + text::Format("%m", {row.fieldByName("UCTax").asFloat()}) + ")";
    report::MemoBuffer notesMemo = MemoBetween(notes, notesLeft, notesRight);
    int noteLines = 0;
    if (CBUnotes->isChecked() && row.fieldByName("PrintNotes").asBoolean() && report.memoLines(notesMemo) > 0)
        noteLines = report.memoLines(notesMemo) + 1;
    // The tax note's row comes on top of the detail rows.
    const int needed = nameLines + noteLines + 2 + estimate::ContentsDetailLineCount(row) + (taxNote ? 1 : 0);
    // The tax note makes the notes print whatever User Notes says.
    if (taxNote)
        noteLines = report.memoLines(notesMemo);

    // The first four headings are fixed, as contents rows are numbered whatever the building
    // option says. The gap below them depends on double spacing, whereas building headings have
    // one regardless.
    if (m_firstRowMark) {
        std::vector<std::string> headings{"#", "Description", "Quantity", "Units"};
        if (!CBNoUnitCost->isChecked())
            headings.emplace_back("Unit Cost");
        if (markerColumn())
            headings.emplace_back("*");
        headings.emplace_back("Estimate");
        printHeadings(report, headings);
        PrintDoubleSpaceLine(report);
    }
    if (!fitsOrDefers(report, noteLines, needed))
        return {};
    // Prints the counter and then advances it, so it has to hold the first item's number
    // beforehand, unlike LineCounter, which is raised before printing.
    report.printFigure(std::to_string(ItemCounter++));
    if (nameLines > 1) {
        report.printMemo(description, nameLines - 1, report::MemoTabs::With);
        report.printTab("");
    }
    report.printTab("");
    report.printFigure(text::Format("%.1f", {row.fieldByName("Quantity").asFloat()}));
    report.printTab(fieldText(row, "UOM"));
    if (!CBNoUnitCost->isChecked())
        report.printFigure(costCell(row.fieldByName("UCTotal").asFloat()));
    printMarkerCell(report, row);
    const ItemAmounts amounts{
        row.fieldByName("RCV").asFloat(), row.fieldByName("Depreciation").asFloat(), row.fieldByName("ACV").asFloat()};
    report.printFigure(costCell(amounts.rcv));
    // The name has to be finished before the sub-rows, which switch to another tab set and font.
    estimate::FinishDescription(report, description);
    printContentsSubRows(report, row, notesMemo, noteLines);
    return amounts;
}

// Prints the item's details in the narrower set, then the notes. Fields without a value take no
// row, so an item with neither details nor notes prints nothing here. The caller's tabs and font
// are restored at the end.
void TForm_ContEstPrint::printContentsSubRows(
    report::Canvas &report, db::Dataset &row, report::MemoBuffer &notes, int noteLines)
{
    report.pushTabs();
    report.pushFont();
    report.restoreTabs(SubRowSet);
    report.restoreFont(SubRowFont);
    report.adjustLine();
    bool anyPrinted = false;
    // The two empty cells pass the number and the thin ruled indent; the label then falls in the
    // wide indent and the value in the description. The first row printed also opens the block
    // with the double-spacing gap, once per item.
    const auto subRow = [&](const char *label, const std::string &value, bool bold = false) {
        if (!anyPrinted)
            PrintDoubleSpaceLine(report);
        anyPrinted = true;
        report.printTab("");
        report.printTab("");
        report.setBold(bold);
        report.printTab(label);
        report.setBold(false);
        report.printTab(value);
        report.printTab(BlankTabRow);
        report.newLine();
    };
    const auto field = [&row](const char *name) { return row.fieldByName(name).asString(); };
    for (const auto &[label, name] : {std::pair{"MAKE:", "Make"}, {"MODEL #:", "Model"}, {"SERIAL #:", "Serial"}})
        if (!field(name).empty())
            subRow(label, field(name));
    // Year, source and the replaced item's data are looked at only when IsDTI is set. With just
    // OrigYear filled in, the bold REPLACES: line is followed by a YEAR: row and no model row.
    const bool replaced = row.fieldByName("IsDTI").asBoolean();
    if (replaced) {
        if (!field("Year").empty())
            subRow("YEAR:", field("Year"));
        if (!field("Source").empty())
            subRow("SOURCE:", field("Source"));
        if (!field("OrigModel").empty() || !field("OrigYear").empty()) {
            subRow("REPLACES:", "", true);
            if (!field("OrigModel").empty())
                subRow("MODEL #:", field("OrigModel"));
            if (!field("OrigYear").empty())
                subRow("YEAR:", field("OrigYear"));
        }
    }
    if (noteLines > 0) {
        PrintDoubleSpaceLine(report);
        report.printTab("");
        report.printTab("");
        report.printTab("NOTES:");
        report.printMemo(notes, noteLines, report::MemoTabs::With);
        report.printTab(BlankTabRow);
        report.newLine();
    }
    report.popFont();
    report.popTabs();
    report.adjustLine();
}

void TForm_ContEstPrint::DetailShell1RowPrint(report::Canvas &report)
{
    // A new page brings the headings back. The mark is cleared and the page noted after every row,
    // deferred or not, so a deferred row that comes back on the next page gets headings there.
    if (report.pageNumber() != m_lastRowPage)
        m_firstRowMark = true;
    db::Dataset &repairs = *core::RepairsTable;
    const bool simplified = format() == ContEstFormat::Simplified;
    ItemAmounts amounts;
    if (simplified)
        amounts =
            m_contents ? printSimplifiedContentsItem(report, repairs) : printSimplifiedBuildingItem(report, repairs);
    else
        amounts = m_contents ? printContentsItem(report, repairs) : printBuildingItem(report, repairs);
    // A deferred row has printed no cells, so it neither closes its boxes nor marks the page as
    // holding body text.
    if (!RowDeferred) {
        // A Simplified row closes itself.
        if (m_contents && !simplified)
            PrintDoubleSpaceLine(report);
        // The page's last row keeps its descenders clear of the rule, as a heading row does.
        if (!simplified && report.linesLeft() == 0)
            report.closeTabBoxesBelowText(report::RuledRowRoom);
        BodyOnPage = 1;
        FreshPage = 0;
    }
    // A deferred row adds zeros here and its real amounts when it prints, so nothing is counted
    // twice.
    AreaRCVPrinted += amounts.rcv;
    AreaDepreciationPrinted += amounts.depreciation;
    AreaACVPrinted += amounts.acv;
    m_firstRowMark = false;
    m_lastRowPage = report.pageNumber();
}

// Compares what the rows added up with the totaller's figures for RCV, depreciation and ACV; one
// of them outside the tolerance is enough for the message. The footer carries on printing
// afterwards, with the sums of the printed rows.
void TForm_ContEstPrint::checkAreaTotals(db::Dataset &area)
{
    const core::TKRVEstimate *estimate = core::CurrentEstimateTotals.get();
    const core::TKRVAreaTotals *totals =
        estimate ? estimate->FindArea(area.fieldByName("UniqueTransaction").asInteger()) : nullptr;
    // An area the totaller does not hold counts as empty: an area that printed amounts shows the box.
    const double rcv = totals ? totals->GetRCV(core::AllCategories) : 0;
    const double depreciation = totals ? totals->GetDepreciation(core::AllCategories) : 0;
    const double acv = totals ? totals->GetACV(core::AllCategories) : 0;
    if (core::NearlyEqual(TotalsTolerance, rcv, AreaRCVPrinted)
        && core::NearlyEqual(TotalsTolerance, depreciation, AreaDepreciationPrinted)
        && core::NearlyEqual(TotalsTolerance, acv, AreaACVPrinted))
        return;
    dialogs::showMessage(dialogs::Style::Error, "Error",
        "An error has been encountered with this Estimate.\nPlease Exit " + core::GetProductTitle(false)
            + ", and reprint estimate.",
        dialogs::Buttons::Ok, dialogs::Button::Ok);
}

void TForm_ContEstPrint::DetailShell1BodyFooter(report::Canvas &report)
{
    db::Dataset &area = *core::AreaTable;
    if (!CBEst->isChecked() || area.fieldByName("IsGroup").asBoolean())
        return;
    checkAreaTotals(area);
    // The gap is printed in the line-item set so that the column lines run down to the totals box.
    // The totals set and heading font restored after it stay in force on return.
    report.pushTabs();
    report.restoreTabs(LineItemSet);
    printEmptyRow(report);
    report.popTabs();
    report.restoreTabs(AreaTotalsSet);
    report.restoreFont(HeadingFont);
    // The area's name keeps its tails off the box's bottom line.
    report.setRoomUnderText(report::RuledRowRoom);
    const std::string description = area.fieldByName("Description").asString();
    // With costs hidden the row is left blank, without even the area's name.
    if (CostOption != CostShown) {
        report.printTab(BlankTabRow);
    } else if (m_contents) {
        // In contents the totals set still has quantity and units columns, hence the two empty
        // cells; in a building row the description covers them.
        report.printTab("Total For " + description);
        report.printTab("");
        report.printTab("");
        if (!CBNoUnitCost->isChecked())
            report.printTab("");
        if (markerColumn())
            report.printTab("");
        report.printFigure(money(AreaRCVPrinted));
    } else {
        report.printTab("Totals For " + description);
        if (!CBNoUnitCost->isChecked())
            report.printTab("");
        if (markerColumn())
            report.printTab("");
        if (CBELM->isChecked()) {
            const core::TKRVAreaTotals *totals = core::CurrentEstimateTotals
                ? core::CurrentEstimateTotals->FindArea(area.fieldByName("UniqueTransaction").asInteger())
                : nullptr;
            // The three parts come from the totaller, as the rows keep no sums for them. Without
            // RBTC the rows show unit costs, which have no meaningful total, so the cells stay
            // empty.
            for (const int category : {core::LabourCategory, core::MaterialCategory, core::EquipmentCategory})
                report.printFigure(RBTC->isChecked() && totals ? money(totals->GetRCV(category)) : std::string());
        }
        report.printFigure(money(AreaRCVPrinted));
        if (CBCSI->isChecked())
            report.printTab("");
    }
    // The room under the text must last until the totals row is closed, and is taken off before
    // the blank line that follows.
    report.newLine();
    report.setRoomUnderText(0);
    report.newLine();
    BodyOnPage = 1;
    FreshPage = 0;
}

} // namespace contractor
