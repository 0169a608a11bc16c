// The work order's body frame: tab sets and fonts, the walk over the areas with each area's header
// (group path and notes, section dimension lines, measures), the area totals row, the sign-off block
// after the last area, and the "WORK ORDER" heading.
#include "ContWorkOrder.h"

#include "AreaHeaderRows.h"
#include "ContAreaBodySteps.h"
#include "ContractorPrintShared.h"

#include <estimate/AreaRows.h>
#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>
#include <core/KRVDBRegistry.h>
#include <core/Misc_Funcs.h>
#include <dialogs/MessageBox.h>
#include <report/Canvas.h>

namespace contractor {

namespace {

using report::BoxLine;
using report::Justify;

constexpr double HeadingSize = 16; // points
constexpr int WorkOrderDescriptionMargin = 10; // hundredths of an inch
// Lines added to the measured header height in MasterShell1RowPrint, so a header that only just
// fits still moves on: a 10-line header asks for 14 free lines.
constexpr int WorkOrderHeaderFitReserve = 4;
// The blank filler of the sign-off box stops at this many free lines, or at
// SignOffReserveOnNewPage once the box has moved to a fresh page; what remains is for the
// signature block.
constexpr int SignOffReserveLines = 14;
constexpr int SignOffReserveOnNewPage = 13;
constexpr std::size_t RoomTextLength = 80;
const char *const WorkOrderLevelIndent = "  ";
const std::string WorkOrderFont = "Arial";

std::string fixed2(double value)
{
    return core::FormatFixed(1, 2, value);
}

// The line items' columns: Item # (with numbers), Quantity, Units, the Description and the three
// hand-entry columns; `description` replaces the Description cell.
report::TabSet itemColumns(bool numbers, Justify justify, BoxLine lines, int shade,
    const std::vector<report::TabStop> &description, Justify numberJustify)
{
    report::TabSet tabs;
    if (numbers)
        tabs.add(0.425, Justify::Center, lines, CellMargin, shade);
    // Quantity and Units take 0.7 + 0.35 = 1.05, and saveLayout repeats that sum and the 0.425 of
    // Item # when it works out the description's width and edges. Change the widths in both places
    // together.
    tabs.add(0.7, numberJustify, lines, CellMargin, shade);
    tabs.add(0.35, numberJustify, lines, CellMargin, shade);
    // One stop for an item row, two for a heading row, whose first stop is the indent. The stops
    // must add up to the description width or the hand-entry columns shift.
    for (const report::TabStop &stop : description)
        tabs.add(stop);
    for (int column = 0; column < 3; ++column)
        tabs.add(1.0, justify, lines, CellMargin, shade);
    return tabs;
}

// The margin is in hundredths of an inch, like the tab sets' own, whereas widths are in inches.
report::TabStop stop(double width, Justify justify, BoxLine lines, int margin, int shade)
{
    report::TabStop made;
    made.width = width;
    made.justify = justify;
    made.lines = lines;
    made.margin = margin;
    made.shade = shade;
    return made;
}

// Both the line count and the printing of the header take their parts from here, so the height
// measured is for the same parts that are printed.
AreaHeaderParts headerParts(const TForm_ContWrkOrdPrint &form)
{
    return {.groupNotes = form.CBGNotes->isChecked(),
        .areaNotes = form.CBNotes->isChecked(),
        .sections = form.CBMain->isChecked(),
        .measures = form.CBUOMs->isChecked()};
}

AreaHeaderLook headerLook()
{
    AreaHeaderLook look;
    look.pathTabs = HeaderPathRow;
    look.spacerFont = WorkOrderFont;
    look.sectionTabs = MeasureRow;
    look.roomTabs = RoomDimensionRow;
    // Two cells, to match the two-cell tab sets; an unknown shape gives an empty list instead of a
    // name with nothing beside it.
    look.roofCells = [](const std::string &name, const SectionRow &section, bool elevation) {
        const std::string text = WorkOrderRoofSectionText(section, elevation);
        return text.empty() ? std::vector<std::string>() : std::vector<std::string>{name + ":", text};
    };
    // A room section is indented by its own level, as in the contractor estimate's header.
    look.roomLabel = [](const RoomSectionName &name) {
        if (name.wholeArea)
            return WorkOrderLeaderLabel("", name.areaName);
        std::string indent;
        // Level 1 gets no indent because the count starts at 1; a level 3 section gets two steps,
        // four spaces.
        for (int k = 1; k < name.sectionLevel; ++k)
            indent += WorkOrderLevelIndent;
        return WorkOrderLeaderLabel(indent, name.sectionName);
    };
    look.roomTextLength = RoomTextLength;
    return look;
}

} // namespace

// An elevation is given by its wall area in SF, any other roof section by its roofing squares in
// SQ. An empty result tells headerLook's roofCells to leave the section out.
std::string WorkOrderRoofSectionText(const SectionRow &section, bool elevation)
{
    const std::string shape = estimate::RoofShapeText(section, estimate::RoofShapes::UpToGround);
    // A shape the work order does not know takes the whole line with it.
    if (shape.empty())
        return {};
    const double area = elevation ? section.wallSquareFeet : section.roofingSquares;
    return fixed2(area) + (elevation ? " SF  " : " SQ  ") + shape;
}

std::string WorkOrderLeaderLabel(const std::string &indent, const std::string &name)
{
    // The leader is 68 dots whatever the indent and name take up, so the label grows with the name
    // and does not end at a fixed column.
    return indent + name + " " + std::string(68, '.');
}

// The master shell walks the areas and runs the detail shell for the line items of each. The
// callbacks capture this, so the form has to stay alive and in place for as long as the shells can
// run.
void TForm_ContWrkOrdPrint::wireShells()
{
    MasterShell1.bodyBefore = [this](report::Canvas &report) { MasterShell1BodyBefore(report); };
    MasterShell1.rowPrint = [this](report::Canvas &report, report::RowPrint print) {
        MasterShell1RowPrint(report, print);
    };
    MasterShell1.groupFooter = [this](report::Canvas &report) { MasterShell1GroupFooter(report); };
    MasterShell1.groupAfter = [this](report::Canvas &report) { return MasterShell1GroupAfter(report); };
    MasterShell1.groupAfterLast = [this](report::Canvas &report) { MasterShell1GroupAfterLast(report); };
    MasterShell1.bodyAfter = [this](report::Canvas &report) { MasterShell1BodyAfter(report); };
    // The sections name tab sets and fonts by number only; saveLayout stores them under those
    // numbers when the body starts.
    MasterShell1.rowSection = {ContinuedLine, RegularFont, 1};
    MasterShell1.footerSection = {AreaTotalsRow, BoldFont, 1};
    // Where an area runs on to another page its row is asked for again, and MasterShell1RowPrint
    // answers the Reprint with just the path and "continued...".
    MasterShell1.reprintMasterRow = true;
    MasterShell1.detail = &DetailShell2;
    DetailShell2.rowSection = {ItemRow, RegularFont, 2};
    DetailShell2.bodyBefore = [this](report::Canvas &report) { DetailShell2BodyBefore(report); };
    DetailShell2.rowBefore = [this](report::Canvas &report) { return DetailShell2RowBefore(report); };
    DetailShell2.rowPrint = [this](report::Canvas &report, report::RowPrint) { DetailShell2RowPrint(report); };
    DetailShell2.rowAfter = [this](report::Canvas &report) { return DetailShell2RowAfter(report); };
}

// Needs HeaderShade set beforehand, because the shade is written into each tab set as it is built.
// It also sets the description edges that the item and note memos wrap to.
void TForm_ContWrkOrdPrint::saveLayout(report::Canvas &report)
{
    const double r = report.pageWidth() - (report.marginLeft() + report.marginRight());
    const int shade = HeaderShade;
    const auto save = [&report](int number, const report::TabSet &tabs) {
        report.setTabs(tabs);
        report.saveTabs(number);
    };
    save(ContinuedLine, report::TabSet().add(r, Justify::Left, BoxLine::All, CellMargin, shade));

    const bool numbers = CBNum->isChecked();
    // Three hand-entry columns of 1.0, Quantity with Units at 1.05, and Item # if shown. With 7.5
    // inches between the margins and numbers on, c is 4.475 and the description gets 3.025.
    const double c = 3.0 + 1.05 + (numbers ? 0.425 : 0);
    const double description = r - c;
    // Measured from the paper's edge, not from the margin, since memos are placed by absolute
    // position. With a left margin of 0.5 and numbers on, the column runs from 1.975 to 5.0 in the
    // same example.
    m_descriptionLeft = report.marginLeft() + (numbers ? 0.425 : 0) + 1.05;
    m_descriptionRight = m_descriptionLeft + description;
    // Tab margins are in hundredths and memo edges in inches, so 10 becomes 0.1.
    m_descriptionMargin = WorkOrderDescriptionMargin / 100.0;
    // Set 3 serves the totals row of every estimate kind: a contents estimate's row needs cells too.
    save(ItemRow,
        itemColumns(numbers, Justify::Center, LeftRight, 0,
            {stop(description, Justify::Left, LeftRight, WorkOrderDescriptionMargin, 0)}, Justify::Right));
    save(HeadingsBelow,
        itemColumns(numbers, Justify::Center, LeftRight | BoxLine::Bottom, 0,
            {stop(description, Justify::Center, LeftRight | BoxLine::Bottom, WorkOrderDescriptionMargin, 0)}, Justify::Center));
    save(HeadingsAbove,
        itemColumns(numbers, Justify::Center, LeftRight | BoxLine::Top, 0,
            {stop(description, Justify::Center, LeftRight | BoxLine::Top, WorkOrderDescriptionMargin, 0)}, Justify::Center));
    report::TabSet totals;
    // The label spans everything left of the hand-entry columns, so the three cells after it line
    // up under those of the item rows.
    totals.add(r - 3.0, Justify::Right, BoxLine::All, WorkOrderDescriptionMargin, shade);
    for (int column = 0; column < 3; ++column)
        totals.add(1.0, Justify::Center, BoxLine::All, CellMargin, shade);
    save(AreaTotalsRow, totals);
    // The description is split into an unlined indent cell and the heading's text, which makes one
    // cell more than an item row; printHeadingRow prints an extra blank for it. Subtrades are
    // indented twice as far as trades.
    save(TradeHeading,
        itemColumns(numbers, Justify::Center, LeftRight, shade,
            {stop(0.15, Justify::Left, BoxLine::None, CellMargin, shade),
                stop(description - 0.15, Justify::Left, BoxLine::Right, CellMargin, shade)},
            Justify::Right));
    save(SubtradeHeading,
        itemColumns(numbers, Justify::Center, LeftRight, 0,
            {stop(0.3, Justify::Left, BoxLine::None, CellMargin, 0),
                stop(description - 0.3, Justify::Left, BoxLine::Right, CellMargin, 0)},
            Justify::Right));

    report::TabSet roomTotals;
    roomTotals.add(1.5, Justify::Left, BoxLine::Left, CellMargin, shade);
    for (int block = 0; block < 2; ++block) {
        roomTotals.add(0.5, Justify::Right, BoxLine::None, CellMargin, shade);
        roomTotals.add(0.5, Justify::Left, BoxLine::None, CellMargin, shade);
        roomTotals.add(1.5, Justify::Left, BoxLine::None, CellMargin, shade);
    }
    roomTotals.add(0.5, Justify::Right, BoxLine::None, CellMargin, shade);
    // The cells before this one take 1.5 + 2 * 2.5 + 0.5 = 7.0, so the last cell has a width only
    // if the printable width is more than 7 inches.
    roomTotals.add(r - 7.0, Justify::Left, BoxLine::Right, CellMargin, shade);
    save(RoomTotals, roomTotals);
    const auto twoCells = [&](double first) {
        return report::TabSet()
            .add(first, Justify::Left, BoxLine::Left, CellMargin, shade)
            .add(r - first, Justify::Left, BoxLine::Right, CellMargin, shade);
    };
    save(RoomDimensionRow, twoCells(2.9));
    save(MeasureRow, twoCells(2.0));
    save(HeaderPathRow, twoCells(1.2));
    // saveFont stores the font as it stands, so regular is saved before bold is switched on, and
    // bold is switched off again to leave the regular font current.
    report.setFont(WorkOrderFont, 10);
    report.setBold(false);
    report.saveFont(RegularFont);
    report.setBold(true);
    report.saveFont(BoldFont);
    report.setBold(false);
}

void TForm_ContWrkOrdPrint::printSpacer(report::Canvas &report, double size)
{
    estimate::PrintSpacerLine(report, WorkOrderFont, size);
}

// A thin row of empty cells in the caller's current tab set, which carries the column lines
// through the gap. The line is adjusted after each font change so that its height follows the
// font.
void TForm_ContWrkOrdPrint::printLineSpacer(report::Canvas &report)
{
    report.pushFont();
    report.setFont(WorkOrderFont, SpacerSize);
    report.adjustLine();
    for (std::size_t cell = 0; cell < BlankTabRow.size(); ++cell)
        report.printTab("");
    report.newLine();
    report.popFont();
    report.adjustLine();
}

// Closes the boxes where a run of rows ends: after the measures, before a deferred item's page
// break, and after the last item a page can take.
void TForm_ContWrkOrdPrint::printRule(report::Canvas &report)
{
    report.closeTabBoxes();
}

// The shade has to be read before saveLayout, which builds it into the tab sets.
void TForm_ContWrkOrdPrint::MasterShell1BodyBefore(report::Canvas &report)
{
    BodyPrinting = 1;
    HeaderShade = static_cast<std::uint8_t>(estimate::ShadePercent(*RGShading));
    saveLayout(report);
    startAreaWalk(report);
    // Only trade order prints trade headings, so the name lists are left alone otherwise. They are
    // held in members, which lets both tables close before the first item prints.
    if (CBTradeOrder->isChecked()) {
        // Read once per run; a key search per line item would find the same names.
        const std::filesystem::path priceFolder = core::DBRegistry->GetSelectedDbPath();
        estimate::ScopedTable tradesTable(priceFolder, "Trades.db");
        m_tradeNames = ReadTradeNames(tradesTable.open());
        estimate::ScopedTable subtradesTable(priceFolder, "Subtrade.db");
        m_subtradeNames = ReadSubtradeNames(subtradesTable.open());
        subtradesTable.close();
        tradesTable.close();
    }
}

// Groups are put in front from the innermost outwards: an area at level 3 gives "outer : inner :
// area", and one at level 1 its description alone. GroupNames is filled as the walk passes the
// group rows, so a group must come before its areas.
std::string TForm_ContWrkOrdPrint::areaPath(db::Dataset &area) const
{
    std::string path = area.fieldByName("Description").asString();
    for (int level = area.fieldByName("Level").asInteger() - 1; level >= 1; --level)
        path = GroupNames[estimate::GroupSlot(level)] + " : " + path;
    return path;
}

void TForm_ContWrkOrdPrint::MasterShell1RowPrint(report::Canvas &report, report::RowPrint print)
{
    db::Dataset &area = *core::AreaTable;
    // A group prints no row of its own; its name and notes are kept for the headers of the areas
    // below it.
    if (area.fieldByName("IsGroup").asBoolean()) {
        estimate::RememberGroup(report, area, GroupNames, GroupNoteBuffers, GroupNameLength);
        return;
    }
    const bool continued = print == report::RowPrint::Reprint;
    // A page without body rows is used as it is, which avoids a blank sheet, and a continued area
    // is already on its new page.
    if (CBBreak->isChecked() && BodyOnPage && !continued)
        report.newPage();
    // The heading clears WorkOrderHeadingDue, so headingDue below does not bring a second one
    // unless a page break sets the flag again.
    if (!BodyOnPage && report.pageNumber() > 1)
        PrintWorkOrderHeading(report);
    Page.enterArea(area.fieldByName("PagePrefix").asInteger(), {.breakAreas = CBBreak->isChecked()});
    report.restoreTabs(ContinuedLine);
    report.restoreFont(RegularFont);
    report.adjustLine();
    const std::string path = areaPath(area);
    if (continued) {
        // The rule of the item headings follows: the path's tails keep off it.
        report.setRoomUnderText(report::RuledRowRoom);
        report.printTab(path + " - continued...");
        report.newLine();
        report.setRoomUnderText(0);
        return;
    }
    // Comes before the header is measured, because both the measuring and the printing read
    // RoofTable.
    estimate::KeepToArea(RoofTable, area);
    report::MemoBuffer notes(area.fieldByName("notes").asText());
    estimate::SetGroupNoteEdges(report, notes);

    const int needed = headerLinesNeeded(report, area, notes) + WorkOrderHeaderFitReserve;
    // Breaking helps only if something is already on the page; an empty page would just be
    // followed by another one of the same size.
    if (report.linesLeft() < needed && BodyOnPage)
        report.newPage();
    // Read after the possible page break and before the flag is cleared on the next line, so it
    // describes the page the header will really land on.
    const bool headingDue = WorkOrderHeadingDue && m_firstAreaOfPage;
    m_firstAreaOfPage = false;
    // The page is already fresh or has no body yet, so another break would gain nothing. The user
    // is told which area is affected and the header shrinks to one line.
    if (report.linesLeft() < needed) {
        if (headingDue)
            PrintWorkOrderHeading(report);
        dialogs::showMessage(dialogs::Style::Warning, "Warning",
            "Header Larger Than Printable Area, Printing Condensed Header.\nArea: " + path, dialogs::Buttons::Ok,
            dialogs::Button::Ok);
        printCondensedHeader(report, path);
        return;
    }
    if (headingDue)
        PrintWorkOrderHeading(report);
    printFullHeader(report, area, notes);
}

int TForm_ContWrkOrdPrint::headerLinesNeeded(report::Canvas &report, db::Dataset &area, report::MemoBuffer &notes)
{
    return AreaHeaderLines(report, area, RoofTable, GroupNoteBuffers, notes, headerParts(*this));
}

// Gets only the path and the look: the notes, sections and measures of the area are left out.
void TForm_ContWrkOrdPrint::printCondensedHeader(report::Canvas &report, const std::string &path)
{
    PrintOneLineAreaHeader(report, path, headerLook());
}

void TForm_ContWrkOrdPrint::printFullHeader(report::Canvas &report, db::Dataset &area, report::MemoBuffer &notes)
{
    PrintAreaHeaderRows(report, area, RoofTable, GroupNames, GroupNoteBuffers, notes, headerParts(*this), headerLook());
    if (CBUOMs->isChecked())
        printMeasureLines(report, area);
}

// Prints nothing, not even the spacers, for a roof without squares, an elevation without wall area
// or any other kind of area that is not a room.
void TForm_ContWrkOrdPrint::printMeasureLines(report::Canvas &report, db::Dataset &area)
{
    const estimate::AreaKindOfRow kind = estimate::AreaKindOf(area);
    if (kind == estimate::AreaKindOfRow::Room) {
        // A room's figures are the insurer's estimate's, in this form's font.
        estimate::PrintMeasureRows(report, area, estimate::AreaKindOfRow::Room, WorkOrderFont);
        return;
    }
    const double squares = area.fieldByName("RoofingSquares").asFloat();
    const double wall = area.fieldByName("WallSQFT").asFloat();
    std::string label;
    std::string figure;
    if (kind == estimate::AreaKindOfRow::Roof && squares > 0) {
        const double waste = area.fieldByName("RoofingWaste").asFloat();
        label = "Total Squares:";
        // Waste is a percentage on top of the measured squares: 20 squares with 10 waste give (10
        // / 100 + 1) * 20 = 22, followed by the 20 and the 10 in brackets.
        figure = fixed2(core::RoundDecimals(2, (waste / 100 + 1) * squares)) + " SQ (" + fixed2(squares) + " with "
            + fixed2(waste) + "% waste)";
    } else if (kind == estimate::AreaKindOfRow::Elevation && wall > 0) {
        label = "Total Wall SQFT:";
        figure = fixed2(wall) + " SF";
    } else {
        return;
    }
    printSpacer(report, SpacerSize);
    report.printTab(label);
    report.printFigure(figure);
    report.newLine();
    printSpacer(report, SpacerSize);
    printRule(report);
}

void TForm_ContWrkOrdPrint::PrintWorkOrderHeading(report::Canvas &report)
{
    report.newLine();
    report.pushFont();
    report.setFont(WorkOrderFont, HeadingSize);
    report.setBold(true);
    report.adjustLine();
    std::string title = "WORK ORDER";
    // The first heading of the run is plain on whichever page it falls. Later ones say
    // "(Continued)" from page 2 on.
    if (!WorkOrderHeadingPrinted)
        WorkOrderHeadingPrinted = 1;
    else if (report.pageNumber() >= 2)
        title = "WORK ORDER (Continued)";
    // Centred on the paper, not between the margins, so unequal margins do not move it.
    report.printCenter(title, report.pageWidth() / 2);
    report.newLine();
    report.setBold(false);
    report.popFont();
    report.adjustLine();
    report.newLine();
    WorkOrderHeadingDue = 0;
}

// The cells after the label are left blank, as the columns above them are filled in by hand. Group
// rows get no totals.
void TForm_ContWrkOrdPrint::MasterShell1GroupFooter(report::Canvas &report)
{
    db::Dataset &area = *core::AreaTable;
    if (area.fieldByName("IsGroup").asBoolean())
        return;
    const std::string description = area.fieldByName("Description").asString();
    // The area's name keeps its tails off the row's bottom line.
    report.setRoomUnderText(report::RuledRowRoom);
    report.printTab((m_contents ? "Total For " : "Totals For ") + description);
    for (int column = 0; column < 3; ++column)
        report.printTab("");
    report.newLine();
    report.setRoomUnderText(0);
    report.newLine();
    // Needed for contents estimates above all: DetailShell2RowPrint returns before it marks the
    // page, so this row is what tells the next area that the page is in use.
    BodyOnPage = 1;
}

bool TForm_ContWrkOrdPrint::MasterShell1GroupAfter(report::Canvas &)
{
    return nextAreaInScope();
}

// Draws one box from here down to the signature block. With 30 lines left, and one line to a row,
// the top row leaves 29 and 15 blank rows follow until 14 remain; with 13 or fewer the box starts
// on a new page.
void TForm_ContWrkOrdPrint::MasterShell1GroupAfterLast(report::Canvas &report)
{
    if (!CBWrkOrdSignOff->isChecked())
        return;
    int reserve = SignOffReserveLines;
    if (report.linesLeft() <= SignOffReserveOnNewPage) {
        report.newPage();
        reserve = SignOffReserveOnNewPage;
    }
    const double r = report.pageWidth() - (report.marginLeft() + report.marginRight());
    // Only this first row has a top line; the filler rows below have side lines alone, so they
    // read as one open box.
    report.setTabs(report::TabSet().add(r, Justify::Left, BoxLine::Left | BoxLine::Right | BoxLine::Top, CellMargin));
    report.printTab("");
    report.newLine();
    report.setTabs(report::TabSet().add(r, Justify::Left, LeftRight, CellMargin));
    while (report.linesLeft() > reserve) {
        report.printTab("");
        report.newLine();
    }
    report.pushTabs();
    PrintSignatureBlock(report);
    report.popTabs();
}

void TForm_ContWrkOrdPrint::PrintSignatureBlock(report::Canvas &report)
{
    // The estimate:: qualifier is required, since the bare name would find this member function
    // first.
    estimate::PrintSignatureBlock(report, ContractorSignOff(WorkOrderFont, HeaderShade));
}

// Ends what MasterShell1BodyBefore began. The shade is read again from RGShading, but the tab sets
// already saved keep the shade they were built with.
void TForm_ContWrkOrdPrint::MasterShell1BodyAfter(report::Canvas &report)
{
    BodyPrinting = 0;
    HeaderShade = static_cast<std::uint8_t>(estimate::ShadePercent(*RGShading));
    report.resetSection();
}

} // namespace contractor
