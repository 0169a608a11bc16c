// The Simplified format of the contractor estimate: a plain single column in Times Roman with a
// removal and a replacement amount per unit, a "Totals For : " row per area, a boxed totals block
// at the foot of the last body page and one page counter in a plain footer. The contractor
// simplified printout prints the same format through these routines, with its own variant points.
#include "ContractorPrintShared.h"
#include "DescriptionCell.h"
#include "TForm_ContEstPrint.h"

#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>
#include <core/EstimateTotals.h>
#include <core/Misc_Funcs.h>
#include <core/ProgInfo.h>
#include <dialogs/MessageBox.h>
#include <report/Canvas.h>
#include <text/DateTime.h>
#include <text/Format.h>

#include <algorithm>

namespace contractor {

namespace {

using report::BoxLine;
using report::Justify;

constexpr double FooterDrop = 0.1; // inches below the bottom margin
constexpr double FooterNameInset = 0.01;
constexpr double FooterDateRight = 5.5; // from the left margin
constexpr double FooterPageRight = 8.0; // from the page's left edge
constexpr std::size_t AreaLeaderSpace = 67;
const char *const NoAmount = "$0.0";
// Scope 1 is the removal: its unit cost goes under REMOVE, every other scope's under REPLACE.
constexpr int RemovalScope = 1;

// Slot numbers under which saveSimplifiedLayout saves the tab sets and from which the print
// routines restore them. Two sets sharing a number would overwrite each other.
enum SimplifiedTabSet : int {
    SimplifiedTitleLine = 1,
    LineItems = 2,
    AreaTotals = 3,
    SimplifiedMeasures = 5,
    AreaName = 7,
    RoomSections = 8,
    RoofSections = 9,
    TotalsBlock = 10,
    HeaderRule = 12,
    ContentsItems = 13
};
// These values are positions, counted from 1, in the fonts array of saveSimplifiedLayout, so the
// two must change together.
enum SimplifiedFont : int {
    MainFont = 1,
    SimplifiedRowFont = 2,
    SimplifiedHeadingFont = 4,
    SimplifiedSubRowFont = 5,
    ColumnHeadingFont = 7
};

report::TabSet cellsFrom(double left, const std::vector<Cell> &cells)
{
    report::TabSet tabs;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i == 0)
            tabs.addAt(left, cells[i].width, cells[i].justify, cells[i].lines, CellMargin);
        else
            tabs.add(cells[i].width, cells[i].justify, cells[i].lines, CellMargin);
    }
    return tabs;
}

std::string two(double value)
{
    return core::FormatFixed(1, 2, value);
}

} // namespace

// Hooks the form's methods to the area shell and its line item shell. The callbacks capture this,
// so the form has to outlive any printing through the shells.
void TForm_ContEstPrint::wireSimplifiedShells()
{
    MasterShellWaste.bodyBefore = [this](report::Canvas &report) { ReportShellWasteReportBefore(report); };
    MasterShellWaste.rowSection = {1, 2, 1};
    MasterShellWaste.footerSection = {3, 4, 1};
    MasterShellWaste.reprintMasterRow = true;
    MasterShellWaste.rowPrint = [this](report::Canvas &report, report::RowPrint print) {
        // The first print of an area row resets the flag to true. It is then handed on by
        // reference, so whatever the row print sets in it still holds when the row is reprinted.
        if (print == report::RowPrint::First)
            m_areaRowValid = true;
        MasterShellWasteRowPrint(report, print, m_areaRowValid);
    };
    // Moving on to the next line item or area is the same walk as the other formats'.
    MasterShellWaste.groupFooter = [this](report::Canvas &report) { DetailShellWasteBodyFooter(report); };
    MasterShellWaste.groupAfter = [this](report::Canvas &report) { return ReportShell1GroupAfter(report); };
    MasterShellWaste.groupAfterLast = [this](report::Canvas &report) { MasterShellWasteGroupAfterLast(report); };
    MasterShellWaste.bodyAfter = [this](report::Canvas &report) { ReportShellWasteReportAfter(report); };
    MasterShellWaste.detail = &DetailShellWaste;
    DetailShellWaste.rowSection = {2, 2, 2};
    DetailShellWaste.bodyBefore = [this](report::Canvas &report) { DetailShell2BodyBefore(report); };
    DetailShellWaste.rowBefore = [this](report::Canvas &report) { return DetailShell2RowBefore(report); };
    DetailShellWaste.rowPrint = [this](report::Canvas &report, report::RowPrint) { DetailShellWasteRowPrint(report); };
    DetailShellWaste.rowAfter = [this](report::Canvas &report) { return DetailShell1RowAfter(report); };
}

// Saves the format's tab sets and fonts by number for later restoreTabs and restoreFont calls, so
// it has to run before rows that use them are printed. In each set one cell takes what the fixed
// widths leave of the printable width w, which makes the set end at the right margin.
void TForm_ContEstPrint::saveSimplifiedLayout(report::Canvas &report)
{
    const double w = report.pageWidth() - (report.marginLeft() + report.marginRight());
    const double left = report.marginLeft();
    const SimplifiedHeaderStyle style = simplifiedHeaderStyle();
    const double measures = style.measureFirstWidth + 2 * style.measureFigureWidth + 1.5;
    // With w at 7.5 inches the line item total column is 7.5 - 6.5 = 1 inch and the contents
    // description 7.5 - 5 = 2.5 inches. A fixed width changed in a row needs the same change in
    // its subtraction.
    const std::vector<std::pair<int, std::vector<Cell>>> sets{
        {LineItems,
            {{0.25, Justify::Left}, {3, Justify::Left}, {0.95, Justify::Right}, {0.3, Justify::Left},
                {1, Justify::Right}, {1, Justify::Right}, {w - 6.5, Justify::Right}}},
        {SimplifiedTitleLine, {{1.75, Justify::Left}, {w - 1.75, Justify::Right}}},
        {AreaTotals, {{6, Justify::Left}, {w - 6, Justify::Right}}},
        {SimplifiedMeasures,
            {{style.measureFirstWidth, Justify::Left}, {style.measureFigureWidth, Justify::Right}, {1.5, Justify::Left},
                {style.measureFigureWidth, Justify::Right}, {w - measures, Justify::Left}}},
        {AreaName, {{3.75, Justify::Left}, {w - 3.75, Justify::Right}}},
        {RoomSections, {{2.9, Justify::Left}, {w - 2.9, Justify::Left}}},
        {RoofSections, {{2, Justify::Left}, {1.5, Justify::Right}, {0.32, Justify::Left}, {w - 3.82, Justify::Left}}},
        {TotalsBlock, {{6, Justify::Right, BoxLine::Left}, {w - 6, Justify::Right, BoxLine::Right}}},
        {HeaderRule, {{1.2, Justify::Left}, {w - 1.2, Justify::Right}}},
        // The contractor simplified printout prints its contents items in this set too.
        {ContentsItems,
            {{0.5, Justify::Right}, {w - 5, Justify::Left}, {1, Justify::Right}, {0.5, Justify::Right},
                {1.5, Justify::Right}, {1.5, Justify::Right}}},
    };
    report.clearTabs();
    for (const auto &[number, cells] : sets) {
        report.clearTabs();
        report.setTabs(cellsFrom(left, cells));
        report.saveTabs(number);
    }
    report.clearTabs();
    struct FontSlot
    {
        const char *name; // null: the printout's font
        double size;
        bool bold;
    };
    // The saved number is the array position plus one. Slots 3 and 6 have no name in
    // SimplifiedFont, yet taking either out would shift the numbers of the fonts after it.
    const FontSlot fonts[] = {{nullptr, 10, false}, {nullptr, 8, false}, {nullptr, 18, false}, {nullptr, 8, true},
        {nullptr, 8, false}, {"Times Bold", 12, false}, {"Times Bold", 10, false}};
    int number = 1;
    for (const FontSlot &slot : fonts) {
        report::ReportFont font;
        font.name = slot.name ? std::string(slot.name) : ReportFontName;
        font.size = slot.size;
        font.bold = slot.bold;
        report.setFont(font);
        report.saveFont(number++);
    }
}

void TForm_ContEstPrint::ReportShellWasteReportBefore(report::Canvas &report)
{
    // The report's start is the other formats', with this format's layout.
    ReportShell1ReportBefore(report);
}

void TForm_ContEstPrint::MasterShellWasteRowPrint(report::Canvas &report, report::RowPrint print, bool &valid)
{
    // The area row is the other formats' in this format's look.
    MasterShell1RowPrint(report, print, valid);
}

// Takes the look by value and replaces just the fields this format differs in; the rest pass
// through as the caller set them.
AreaHeaderLook TForm_ContEstPrint::simplifiedHeaderLook(AreaHeaderLook look) const
{
    const SimplifiedHeaderStyle style = simplifiedHeaderStyle();
    look.nameTabs = AreaName;
    look.nameFont = ColumnHeadingFont;
    look.ruleBeforeRows = false;
    look.sectionTabs = RoofSections;
    look.roomTabs = RoomSections;
    look.roomLabel = [wholeAreaLeader = style.wholeAreaLeader](const RoomSectionName &name) {
        if (name.wholeArea) {
            // A name of 20 characters gets 67 - 20 = 47 characters of leader; one of 67 or more
            // gets none. The comparison comes first because the sizes are unsigned and the
            // difference would wrap.
            const std::size_t dots =
                AreaLeaderSpace > name.areaName.size() ? AreaLeaderSpace - name.areaName.size() : 0;
            return name.areaName + (wholeAreaLeader ? DotLeader : DotLeader.substr(0, dots));
        }
        std::string label;
        // Counting starts at 1, so a section at level 1 has no indent and one at level 3 gets two.
        for (int k = 1; k < name.sectionLevel; ++k)
            label += LevelIndent;
        return WholeLeaderLabel(label + name.sectionName);
    };
    look.ruleAfterNoSections = style.ruleAfterSectionsAlways;
    return look;
}

std::string TForm_ContEstPrint::dimensionSummaryAreaLabel(const std::string &areaName) const
{
    return simplifiedHeaderStyle().wholeAreaLeader ? WholeLeaderLabel(areaName) : LeaderLabel(areaName);
}

// Prints an area's measures in one of three shapes: squares for a roof, wall area for an
// elevation, and a block of four rows for a room area. When the deciding figure is zero or less
// the method returns before the spacer, so no gap is left.
void TForm_ContEstPrint::printSimplifiedMeasures(report::Canvas &report, db::Dataset &area)
{
    const bool roof = area.fieldByName("IsRoof").asBoolean();
    // IsElevation counts only on a roof area; on any other area it is ignored and the room
    // measures print.
    const bool elevation = roof && area.fieldByName("IsElevation").asBoolean();
    const double wall = area.fieldByName("WallSQFT").asFloat();
    // After a blank cell, a row holds up to two measures, each its figure and then its label.
    const auto line = [&report](std::initializer_list<std::string> cells) {
        // The flag flips with each cell, so the first, third and fifth print as text and the
        // second and fourth as figures. Unused places must be passed as empty strings to keep that
        // alternation in step with the tab set.
        bool figure = false;
        for (const std::string &cell : cells) {
            if (figure)
                report.printFigure(cell);
            else
                report.printTab(cell);
            figure = !figure;
        }
        report.newLine();
    };
    report.restoreTabs(SimplifiedMeasures);
    if (roof && !elevation) {
        const double squares = area.fieldByName("RoofingSquares").asFloat();
        if (squares <= 0)
            return;
        PrintSpacerLine(report, SpacerSize);
        line({"", estimate::SquaresWithWasteText(squares, area.fieldByName("RoofingWaste").asFloat()) + " SQ",
            "Total Squares", "", ""});
        return;
    }
    if (elevation) {
        if (wall <= 0)
            return;
        PrintSpacerLine(report, SpacerSize);
        line({"", core::FormatFixed(10, 2, wall) + " SF", "Total Wall SQFT", "", ""});
        return;
    }
    const double floor = area.fieldByName("FloorSQFT").asFloat();
    if (floor <= 0)
        return;
    const double ceiling = area.fieldByName("CeilingSQFT").asFloat();
    const std::string blank = simplifiedHeaderStyle().roomLabelBlank ? " " : "";
    PrintSpacerLine(report, SmallSpacerSize);
    line({"", two(wall) + " SF", blank + "Walls", two(ceiling) + " SF", blank + "Ceiling"});
    line({"", two(wall + ceiling) + " SF", blank + "Walls & Ceiling", two(floor) + " SF", blank + "Floor"});
    // Nine square feet make a square yard, so 180 SF of floor shows as 20.00 SY.
    line({"", two(floor / 9) + " SY", blank + "Flooring", two(area.fieldByName("LowerPerimeter").asFloat()) + " LF",
        blank + "Floor Perimeter"});
    line({"", two(area.fieldByName("UpperPerimeter").asFloat()) + " LF", blank + "Ceil. Perimeter", "", ""});
}

// Called after the row's figures are printed. emptyCells is the number of cells to the right of
// the description: 5 of the 7 in LineItems and 4 of the 6 in ContentsItems, so adding a column
// means changing the matching call.
void TForm_ContEstPrint::printSimplifiedName(
    report::Canvas &report, report::MemoBuffer &name, int nameLines, int emptyCells)
{
    // The name wraps downwards in its cell from the row's line, the figures staying on that line.
    if (nameLines > 1) {
        report.printMemo(name, nameLines - 1, report::MemoTabs::With);
        for (int cell = 0; cell < emptyCells; ++cell)
            report.printTab("");
    }
    estimate::FinishDescription(report, name);
}

// Prints one building line item, with the column headings before it when m_firstRowMark is set.
// Name and notes are wrapped and counted first, so that the row can be put off as a whole before
// any of it is printed. Returns the item's amounts, or an empty ItemAmounts when the row was put
// off.
TForm_ContEstPrint::ItemAmounts TForm_ContEstPrint::printSimplifiedBuildingItem(
    report::Canvas &report, db::Dataset &row)
{
    if (m_firstRowMark) {
        report.pushTabs();
        report.pushFont();
        report.restoreTabs(LineItems);
        report.restoreFont(ColumnHeadingFont);
        report.adjustLine();
        for (const char *heading : {"", "DESCRIPTION", "QNTY", "", "REMOVE", "REPLACE", "TOTAL"})
            report.printTab(heading);
        report.newLine();
        report.popFont();
        report.popTabs();
        report.adjustLine();
        PrintSpacerLine(report, SpacerSize);
        report.restoreTabs(HeaderRule);
        report.closeTabBoxes();
        PrintSpacerLine(report, SpacerSize);
    }
    report.restoreTabs(LineItems);
    report.restoreFont(MainFont);
    report.adjustLine();
    // The edges are read from the tab set in force, so LineItems has to be restored before this
    // line.
    const auto [left, right] = estimate::CellEdgesOf(report.tabs(), 0, 1);
    report::MemoBuffer name = MemoBetween(WithoutLineBreaks(row.fieldByName("name").asText()), left, right);
    const int nameLines = report.memoLines(name);
    std::string notes = row.fieldByName("notes").asText();
    if (row.fieldByName("PrintSpec").asBoolean() || PrintSpecAlways) {
        // The break is added only after existing notes, so a specification on its own does not
        // start with an empty line.
        if (!core::IsBlank(notes))
            notes += "\r\n";
        notes += row.fieldByName("SpecDesc").asText();
    }
    report::MemoBuffer notesMemo = NotesMemo(notes, left, right);
    // The specification was joined to the notes above, so it too is left out when CBUnotes is off
    // or the item's PrintNotes is not set.
    int noteLines =
        CBUnotes->isChecked() && row.fieldByName("PrintNotes").asBoolean() ? report.memoLines(notesMemo) : 0;
    // A name of two lines with three of notes asks for 2 + 3 + 2 = 7 lines. The test comes before
    // LineCounter is raised, so a row that is put off does not use up a number.
    if (!fitsOrDefers(report, noteLines, nameLines + noteLines + 2))
        return {};
    // The unit cost's field text, whatever sign it carries: a money field shows as money, an unset
    // one as nothing.
    const db::Field unitCostField = row.fieldByName("UCTotal");
    const std::string unitCost = unitCostField.type() == paradox::FieldType::Currency && !unitCostField.isNull()
        ? money(unitCostField.asFloat())
        : unitCostField.asString();
    const bool removal = row.fieldByName("Scope").asInteger() == RemovalScope;
    const ItemAmounts amounts{
        row.fieldByName("RCV").asFloat(), row.fieldByName("Depreciation").asFloat(), row.fieldByName("ACV").asFloat()};
    report.printFigure(std::to_string(++LineCounter) + ".");
    report.printTab("");
    report.printFigure(text::Format("%.1f", {row.fieldByName("Quantity").asFloat()}));
    report.printTab(row.fieldByName("UOM").asString());
    // An item of scope 1 costing 12.50 shows its cost under REMOVE and $0.0 under REPLACE; any
    // other scope shows them the other way round.
    report.printFigure(removal ? unitCost : NoAmount);
    report.printFigure(removal ? NoAmount : unitCost);
    report.printFigure(money(amounts.rcv));
    printSimplifiedName(report, name, nameLines, 5);
    if (noteLines > 0)
        report.printMemo(notesMemo, noteLines, report::MemoTabs::With);
    if (report.linesLeft() == 0)
        report.closeTabBoxes();
    PrintSpacerLine(report, SpacerSize);
    return amounts;
}

// Prints one contents item in the same order as a building item: measure, test the room, print,
// return the amounts. The tab set is pushed here, so each return has to pop it.
TForm_ContEstPrint::ItemAmounts TForm_ContEstPrint::printSimplifiedContentsItem(
    report::Canvas &report, db::Dataset &row)
{
    report.pushTabs();
    report.restoreTabs(ContentsItems);
    const auto [left, right] = estimate::CellEdgesOf(report.tabs(), 0, 1);
    report::MemoBuffer name = MemoBetween(WithoutLineBreaks(row.fieldByName("name").asText()), left, right);
    const int nameLines = report.memoLines(name);
    report::MemoBuffer notesMemo = NotesMemo(row.fieldByName("notes").asText(), left, right);
    int noteLines = 0;
    if (CBUnotes->isChecked() && row.fieldByName("PrintNotes").asBoolean() && report.memoLines(notesMemo) > 0)
        noteLines = report.memoLines(notesMemo) + 1;
    const auto field = [&row](const char *fieldName) { return row.fieldByName(fieldName).asString(); };
    // One name line, no notes, a make and a model, and the sales tax box checked ask for 1 + 0 + 2
    // + 2 + 1 = 6 lines.
    int needed = nameLines + noteLines + 2;
    for (const char *extra : {"Make", "Model", "Serial", "Source"})
        needed += field(extra).empty() ? 0 : 1;
    if (cb_IncSalesTax->isChecked())
        ++needed;

    if (m_firstRowMark) {
        report.pushFont();
        report.restoreFont(SimplifiedHeadingFont);
        report.adjustLine();
        for (const char *heading : {"#", "DESCRIPTION", "QNTY", "UNITS", "UNIT COST", "ESTIMATE"})
            report.printTab(heading);
        report.newLine();
        report.popFont();
        report.adjustLine();
        PrintDoubleSpaceLine(report);
    }
    if (!fitsOrDefers(report, noteLines, needed)) {
        report.popTabs();
        return {};
    }
    report.restoreFont(SimplifiedRowFont);
    report.adjustLine();
    const ItemAmounts amounts{
        row.fieldByName("RCV").asFloat(), row.fieldByName("Depreciation").asFloat(), row.fieldByName("ACV").asFloat()};
    // ItemCounter holds the next number and is raised after use, whereas LineCounter in the
    // building rows holds the last one used and is raised before.
    report.printFigure(std::to_string(ItemCounter++));
    report.printTab("");
    report.printFigure(text::Format("%.1f", {row.fieldByName("Quantity").asFloat()}));
    report.printTab(field("UOM"));
    report.printFigure(money(row.fieldByName("UCTotal").asFloat()));
    report.printFigure(money(amounts.rcv));
    printSimplifiedName(report, name, nameLines, 4);
    PrintSpacerLine(report, SpacerSize);

    report.restoreFont(SimplifiedSubRowFont);
    report.adjustLine();
    for (const auto &[label, fieldName] :
        {std::pair{"MAKE : ", "Make"}, {"MODEL # :", "Model"}, {"SERIAL # : ", "Serial"}}) {
        if (field(fieldName).empty())
            continue;
        report.printTab("");
        report.printTab(label + field(fieldName));
        report.printTab(BlankTabRow);
        report.newLine();
    }
    if (cb_IncSalesTax->isChecked()) {
        // The tax note makes the notes print whatever User Notes says.
        notesMemo = NotesMemo(row.fieldByName("notes").asText() + "\r\n(Unit Cost Includes Sales Tax - "
                + money(row.fieldByName("UCTax").asFloat()) + ")",
            left, right);
        noteLines = report.memoLines(notesMemo);
    }
    if (noteLines > 0) {
        report.printTab("");
        report.printTab("NOTES:");
        report.newLine();
        report.printTab("");
        report.printMemo(notesMemo, noteLines, report::MemoTabs::With);
        report.printTab(BlankTabRow);
        report.newLine();
    }
    PrintDoubleSpaceLine(report);
    if (report.linesLeft() == 0)
        report.closeTabBoxes();
    report.popTabs();
    return amounts;
}

void TForm_ContEstPrint::DetailShellWasteRowPrint(report::Canvas &report)
{
    // The walk over the line items is the other formats', with this format's rows.
    DetailShell1RowPrint(report);
}

// Closes an area with its "Totals For : " row. Group areas get none, and nothing prints when CBEst
// is off.
void TForm_ContEstPrint::DetailShellWasteBodyFooter(report::Canvas &report)
{
    db::Dataset &area = *core::AreaTable;
    if (!CBEst->isChecked() || area.fieldByName("IsGroup").asBoolean())
        return;
    const core::TKRVEstimate *estimate = core::CurrentEstimateTotals.get();
    const core::TKRVAreaTotals *totals =
        estimate ? estimate->FindArea(area.fieldByName("UniqueTransaction").asInteger()) : nullptr;
    const double rcv = totals ? totals->GetRCV(core::AllCategories) : 0;
    // Compares AreaRCVPrinted with the area's calculated total, which counts as 0 when the area is
    // not found. A difference beyond TotalsTolerance only brings up the message: printing goes on,
    // and the row below shows AreaRCVPrinted, not the calculated figure.
    if (!core::NearlyEqual(TotalsTolerance, rcv, AreaRCVPrinted))
        dialogs::showMessage(dialogs::Style::Error, "Error",
            "An error has been encountered with this Estimate.\nPlease Exit " + core::GetProductTitle(false)
                + ", and reprint estimate.",
            dialogs::Buttons::Ok, dialogs::Button::Ok);
    report.restoreTabs(AreaTotals);
    report.closeTabBoxes();
    PrintSpacerLine(report, SmallSpacerSize);
    report.closeTabBoxes();
    PrintSpacerLine(report, SpacerSize);
    report.restoreFont(MainFont);
    report.adjustLine();
    report.printTab("Totals For : " + area.fieldByName("Description").asString());
    report.printFigure(money(AreaRCVPrinted));
    report.newLine();
    PrintSpacerLine(report, SpacerSize);
    report.closeTabBoxes();
    PrintSpacerLine(report, SmallSpacerSize);
    report.closeTabBoxes();
    report.newLine();
    BodyOnPage = 1;
    FreshPage = 0;
}

// Puts the boxed totals at the foot of the page: a framed row with a top line, as many empty rows
// with side lines as are needed to push the block down, and then the totals rows themselves.
void TForm_ContEstPrint::MasterShellWasteGroupAfterLast(report::Canvas &report)
{
    if (!CBEst->isChecked())
        return;
    const int needed = CountSimplifiedTotalsRows(report);
    // The >= keeps one line for the top row of the frame: with 8 rows needed, 8 lines left force a
    // new page and 9 do not.
    if (needed >= report.linesLeft())
        report.newPage();
    const double width = report.pageWidth() - (report.marginLeft() + report.marginRight());
    report.clearTabs();
    report.setTabs(report::TabSet().addAt(
        report.marginLeft(), width, Justify::Left, BoxLine::Left | BoxLine::Right | BoxLine::Top, 0, 0));
    report.printTab("");
    report.newLine();
    report.clearTabs();
    // From here the set has side lines only, so the empty rows join into one frame with the row
    // above and the totals below.
    report.setTabs(
        report::TabSet().addAt(report.marginLeft(), width, Justify::Left, BoxLine::Left | BoxLine::Right, 0, 0));
    // With 8 rows needed and 20 lines left, 11 empty rows print and the loop stops at 9 lines.
    // When the room is already that small it prints none.
    while (report.linesLeft() > needed + 1) {
        report.printTab("");
        report.newLine();
    }
    FreshPage = 0;
    report.pushTabs();
    report.restoreTabs(TotalsBlock);
    PrintSimplifiedTotals(report);
    report.popTabs();
}

// Both the row count and the printing take their figures from here, so the room reserved allows
// for the deductible that is printed.
TotalsFigures TForm_ContEstPrint::simplifiedFigures()
{
    TotalsFigures figures = totalsFigures();
    // The format has no Show Deductible: a deductible always shows.
    figures.showDeductible = true;
    return figures;
}

int TForm_ContEstPrint::CountSimplifiedTotalsRows(report::Canvas &)
{
    // The same inexact count as the Condensed block's without its sign-off.
    return TotalsRowsReserved(simplifiedFigures(), false);
}

void TForm_ContEstPrint::PrintSimplifiedTotals(report::Canvas &report)
{
    printSimplifiedTotalsRows(report, simplifiedFigures(), true);
}

// Prints the ordinary rows and then the last one in bold with a line under it. Passing
// contentsFinalLined as false drops that line for contents estimates only; the other kinds keep
// it.
void TForm_ContEstPrint::printSimplifiedTotalsRows(
    report::Canvas &report, const TotalsFigures &figures, bool contentsFinalLined)
{
    report.restoreTabs(TotalsBlock);
    report.restoreFont(MainFont);
    report.setBold(false);
    report.adjustLine();
    for (const TotalsRow &row : EstimateTotalsRows(figures)) {
        if (!row.last) {
            PrintSimplifiedTotalsRow(report, row.label, row.amount, 0, 0);
            continue;
        }
        report.setBold(true);
        report.pushTabs();
        const bool underlined = figures.kind != EstimateKind::Contents || contentsFinalLined;
        if (underlined) {
            report::TabSet lined;
            for (report::TabStop stop : report.tabs().stops()) {
                // The bottom line is added to the lines a cell already has; replacing them would
                // lose the left and right sides of the box.
                stop.lines = stop.lines | BoxLine::Bottom;
                lined.add(stop);
            }
            report.setTabs(lined);
            // The final amount's commas keep off the line under it.
            report.setRoomUnderText(report::RuledRowRoom);
        }
        PrintSimplifiedTotalsRow(report, row.label, row.amount, 0, 0);
        if (underlined)
            report.setRoomUnderText(0);
        report.popTabs();
        report.setBold(false);
    }
}

void TForm_ContEstPrint::PrintSimplifiedTotalsRow(
    report::Canvas &report, const std::string &label, double RCV, double, double)
{
    report.printTab(label);
    report.printFigure(money(RCV));
    report.newLine();
}

void TForm_ContEstPrint::ReportShellWasteReportAfter(report::Canvas &report)
{
    // The appendices are the other formats' run, which leaves the Simplified format unshaded.
    ReportShell1ReportAfter(report);
}

// Works out how far the footer's text rises into the body area. With an ascent of 0.14 inch and a
// drop of 0.1 it is 0.04 inch, with an ascent of 0.08 it is 0, and RuledRowRoom is added to
// either. Other formats get 0.
double TForm_ContEstPrint::footerReachAboveMargin(report::Canvas &report)
{
    if (format() != ContEstFormat::Simplified)
        return 0;
    report.pushFont();
    report.restoreFont(MainFont);
    const double ascent = report.fontAscent();
    report.popFont();
    return std::max(0.0, ascent - FooterDrop) + report::RuledRowRoom;
}

void TForm_ContEstPrint::PrintSimplifiedFooter(report::Canvas &report)
{
    report.pushFont();
    report.pushTabs();
    report.restoreFont(MainFont);
    report.clearTabs();
    const double left = report.marginLeft();
    // On an 11 inch page with a bottom margin of 0.5 the footer sits at 11 - 0.5 + 0.1 = 10.6
    // inches, inside the margin.
    report.setY(report.pageHeight() - report.marginBottom() + FooterDrop);
    report.printLeft(printing::GetInsuredName(1, printing::NameOrder::LastFirst), left + FooterNameInset);
    report.printRight(text::DateToStr(m_footerDate ? *m_footerDate : text::Date()), left + FooterDateRight);
    report.printRight("Page: " + std::to_string(Page.number(estimate::PageCounter::Body)), FooterPageRight);
    // The number is raised right after it is printed, so a second call for the same page would
    // make the next page skip one.
    Page.advance(estimate::PageCounter::Body);
    // The body goes on with the cells it had when the page broke under it.
    report.popTabs();
    report.popFont();
}

} // namespace contractor
