// The area dimension summary, the estimate printout's last appendix: one block of measurements per
// area under the chain of groups that holds it, and a page of totals over all areas.
#include "EstimateBodyTexts.h"
#include "EstimateLayout.h"
#include "EstimatePrintShared.h"
#include "SectionRows.h"
#include "TForm_EstimatePrint.h"

#include <core/ClaimTables.h>
#include <core/Misc_Funcs.h>
#include <estimate/AreaHeaderRules.h>
#include <estimate/SummaryHeadings.h>
#include <report/Canvas.h>
#include <text/Errors.h>

#include <algorithm>

namespace estimate {

namespace {

constexpr double TotalsSize = 12; // points
constexpr double NoteIndent = 0.2; // inches from the left margin
constexpr double NoteRightGap = 0.05; // inches short of the right margin
constexpr double DimensionTotalsLabelWidth = 5; // inches
constexpr int TotalsMargin = 2; // hundredths of an inch
// A row needs this many lines left; with fewer, a block too tall for any page goes on to the next.
constexpr int LinesPerRow = 2;
// Lines a block keeps free below itself on its page.
constexpr int LinesBelowBlock = 3;
const char *const DimensionTotalsTitle = "AREA DIMENSION SUMMARY TOTALS";

} // namespace

// One row of the area table as the summary reads it; an estimate without areas prints one empty room.
struct TForm_EstimatePrint::DimensionArea
{
    std::int32_t id = 0;
    std::string description;
    // Counts from 1 at the outermost; an area at level 3 lies under the groups of levels 1 and 2.
    int level = 0;
    bool isGroup = false;
    // With the zero measurements below, the default makes the empty room print its name but no
    // totals row.
    AreaKindOfRow kind = AreaKindOfRow::Room;
    std::string notes;
    double roofingSquares = 0;
    // A percentage on top of roofingSquares: 10 means ten percent more.
    double roofingWaste = 0;
    double wallSquareFeet = 0;
    double floorSquareFeet = 0;
    double ceilingSquareFeet = 0;
    double lowerPerimeter = 0;
    double upperPerimeter = 0;

    // Copies the values out of the row, so a block can be printed without reading the area table
    // again.
    static DimensionArea fromRecord(db::Dataset &areas)
    {
        DimensionArea area;
        area.id = areas.fieldByName("UniqueTransaction").asInteger();
        area.description = areas.fieldByName("Description").asString();
        area.level = areas.fieldByName("Level").asInteger();
        area.isGroup = areas.fieldByName("IsGroup").asBoolean();
        area.kind = AreaKindOf(areas);
        area.notes = areas.fieldByName("notes").asText();
        area.roofingSquares = areas.fieldByName("RoofingSquares").asFloat();
        area.roofingWaste = areas.fieldByName("RoofingWaste").asFloat();
        area.wallSquareFeet = areas.fieldByName("WallSQFT").asFloat();
        area.floorSquareFeet = areas.fieldByName("FloorSQFT").asFloat();
        area.ceilingSquareFeet = areas.fieldByName("CeilingSQFT").asFloat();
        area.lowerPerimeter = areas.fieldByName("LowerPerimeter").asFloat();
        area.upperPerimeter = areas.fieldByName("UpperPerimeter").asFloat();
        return area;
    }
};

struct TForm_EstimatePrint::DimensionTotals
{
    double floor = 0;
    // Fed by rooms, while exteriorWall is fed by elevations.
    double interiorWall = 0;
    double exteriorWall = 0;
    double ceiling = 0;
    double lowerPerimeter = 0;
    double upperPerimeter = 0;
    // Includes the waste, already rounded for each roof.
    double roofingSquares = 0;
    int tabs = AreaTabs; // the tab set a row continued on a new page prints into
};

// Leaves no tabs set and bold on, so whoever prints rows after it has to restore font, weight and
// tabs first.
void TForm_EstimatePrint::PrintAreaDimSummaryHeading(report::Canvas &report, bool continued, const std::string &title)
{
    report.setBold(true);
    report.clearTabs();
    report.home();
    // The title gives back the font of before it, bold with it: the heading ends in bold.
    printAppendixTitle(report, {title}, continued, DimensionSummaryPage, SummaryLinesAfterTitle);
    report.clearTabs();
}

// Walks the area table once. A group row only stores its name and notes for the areas that follow;
// any other row prints a block and adds to the totals. The totals page comes last, even when
// nothing was measured.
void TForm_EstimatePrint::PrintAreaDimensionSummary(report::Canvas &report, report::DataShell &, int)
{
    if (!core::AreaTable)
        throw platform::DatabaseError("The estimate's areas are needed for its area dimension summary");
    core::TAreaTable &areas = *core::AreaTable;
    DimensionTotals totals;
    // Starts a new page only if something is already on this one, which avoids a blank page before
    // the summary.
    if (!PageEmpty)
        report.newPage();
    PrintAreaDimSummaryHeading(report, false, AreaDimensionSummaryTitle);
    RoofTable.first();
    areas.first();
    // The test stands at the end so that the body runs once even for an empty table, printing the
    // single empty room.
    do {
        const DimensionArea area = areas.eof() ? DimensionArea{} : DimensionArea::fromRecord(areas);
        if (area.isGroup) {
            // A later group of the same level overwrites the slot, so the slots below an area's
            // level hold the groups around that area.
            const std::size_t slot = groupSlot(area.level);
            GroupNames[slot] = area.description.substr(0, GroupNameLength);
            GroupNoteBuffers[slot] = report::MemoBuffer(area.notes);
            // The edges decide where the notes wrap, so they must be set before the lines are
            // counted or printed.
            setDimensionNoteEdges(report, GroupNoteBuffers[slot]);
        } else {
            // Tabs and font are restored before measuring, as line counts and the lines left
            // depend on them.
            report.restoreTabs(AreaTabs);
            report.restoreFont(BodyFont);
            report.adjustLine();
            RoofTable.cancelRange();
            // Limits the section table to this area. AreaBlockLines and printDimensionSections
            // both walk the table within this range and do not check the area themselves.
            RoofTable.setRange({area.id}, {area.id});
            report::MemoBuffer notes(area.notes);
            setDimensionNoteEdges(report, notes);
            const int needed = AreaBlockLines(report, area, notes) + LinesBelowBlock;
            // A block of 20 lines needs 23 and moves to a new page when 22 are left. Without the
            // second condition, a block too tall for any page would leave an empty page behind.
            if (report.linesLeft() < needed && ItemPrintedOnPage) {
                report.newPage();
                PrintAreaDimSummaryHeading(report, true, AreaDimensionSummaryTitle);
            }
            // A block taller than a fresh page prints from here and goes on over the pages it needs.
            printAreaBlock(report, area, notes, totals);
            ItemPrintedOnPage = 1;
            PageEmpty = 0;
        }
        // For an empty table the cursor is already at the end, and there is nothing to step over.
        if (!areas.eof())
            areas.next();
    } while (!areas.eof());
    printDimensionTotalsPage(report, totals);
}

// Both edges are measured from the left edge of the page: with a width of 8.5 and margins of 0.5,
// notes run from 0.7 to 7.95 inches.
void TForm_EstimatePrint::setDimensionNoteEdges(const report::Canvas &report, report::MemoBuffer &memo)
{
    memo.setPrintStart(report.marginLeft() + NoteIndent);
    memo.setPrintEnd(report.pageWidth() - (report.marginRight() + NoteRightGap));
}

// Estimates the height of what printAreaBlock prints, so a row added there should be counted here
// too. The section table is left at its end, and the printing rewinds it.
int TForm_EstimatePrint::AreaBlockLines(report::Canvas &report, const DimensionArea &area, report::MemoBuffer &notes)
{
    int lines = 2;
    lines += GroupPathLines(report, area.level, GroupNoteBuffers, CBGnotes->isChecked() ? Notes::Shown : Notes::Hidden);
    lines += NotesLines(report, notes, CBNotes->isChecked() ? Notes::Shown : Notes::Hidden);
    int sections = 0;
    for (RoofTable.first(); !RoofTable.eof(); RoofTable.next())
        ++sections;
    // A section counts as one line even if a room's section prints more. Rows beyond the estimate
    // are caught one by one by keepDimensionRowOnPage.
    lines += sections + 1;
    lines += MeasureRowLines({area.kind, area.roofingSquares, area.wallSquareFeet, area.floorSquareFeet});
    return lines;
}

// Call this before a row is begun, as it may change the page. It undoes what the heading leaves
// behind: body font, bold off, and the tab set last recorded in totals.
void TForm_EstimatePrint::keepDimensionRowOnPage(report::Canvas &report, DimensionTotals &totals)
{
    if (report.linesLeft() >= LinesPerRow)
        return;
    report.newPage();
    PrintAreaDimSummaryHeading(report, true, AreaDimensionSummaryTitle);
    report.restoreFont(BodyFont);
    report.setBold(false);
    report.adjustLine();
    report.restoreTabs(totals.tabs);
}

// Records the tab set as well as applying it. A plain restoreTabs would leave the old number in
// totals, and a row carried to a new page would print into the wrong columns.
void TForm_EstimatePrint::useDimensionTabs(report::Canvas &report, DimensionTotals &totals, int tabs)
{
    totals.tabs = tabs;
    report.restoreTabs(tabs);
}

// Prints the notes in pieces that fit. With 11 lines left, a memo of 30 prints 10, then continues
// on the next page. The memo keeps its position between pieces.
void TForm_EstimatePrint::printDimensionMemo(report::Canvas &report, report::MemoBuffer &memo, DimensionTotals &totals)
{
    const int lines = report.memoLines(memo);
    while (memo.linesPrinted() < lines) {
        keepDimensionRowOnPage(report, totals);
        // One line stays free below the piece; the minimum of 1 makes sure that the loop moves
        // forward.
        report.printMemo(memo, std::max(1, report.linesLeft() - 1), report::MemoTabs::With);
    }
}

void TForm_EstimatePrint::printAreaBlock(
    report::Canvas &report, const DimensionArea &area, report::MemoBuffer &notes, DimensionTotals &totals)
{
    // Separates the block from the one above; at the top of a page there is nothing to separate.
    if (ItemPrintedOnPage)
        report.newLine();
    useDimensionTabs(report, totals, HeaderPath);
    report.closeTabBoxes();
    PrintSpacerLine(report, SpacerSize);
    // Stops short of the area's own level: an area at level 3 prints the groups of levels 1 and 2.
    for (int level = 1; level < area.level; ++level) {
        keepDimensionRowOnPage(report, totals);
        PrintGroupRow(report, level, GroupNames);
        report::MemoBuffer &groupNotes = GroupNoteBuffers[groupSlot(level)];
        if (CBGnotes->isChecked() && report.memoLines(groupNotes) > 0) {
            PrintSpacerLine(report, SpacerSize);
            printDimensionMemo(report, groupNotes, totals);
            PrintSpacerLine(report, SpacerSize);
            // The same group also heads the areas that follow. Without the rewind its notes would
            // count as printed and be missing there.
            groupNotes.rewind();
        }
    }
    // Must come before bold is switched on, because a page change switches it off.
    keepDimensionRowOnPage(report, totals);
    // The label fills its cell: the name goes in the wide cell beside it, as the group names do.
    report.setBold(true);
    report.printTab("Area Name: ");
    report.printTab(area.description);
    report.setBold(false);
    report.newLine();
    if (CBNotes->isChecked() && report.memoLines(notes) > 0) {
        PrintSpacerLine(report, SpacerSize);
        printDimensionMemo(report, notes, totals);
    }
    PrintSpacerLine(report, SpacerSize);
    report.closeTabBoxes();
    PrintSpacerLine(report, SmallSpacerSize);
    report.closeTabBoxes();
    useDimensionTabs(report, totals, Measures);
    PrintSpacerLine(report, SpacerSize);
    printDimensionSections(report, area, totals);
    // The sections of a room leave the RoomDimensions tabs set, so the closing rows need their own
    // set back.
    useDimensionTabs(report, totals, Measures);
    PrintSpacerLine(report, SpacerSize);
    report.closeTabBoxes();
    printDimensionAreaTotals(report, area, totals);
}

void TForm_EstimatePrint::printDimensionSections(
    report::Canvas &report, const DimensionArea &area, DimensionTotals &totals)
{
    for (RoofTable.first(); !RoofTable.eof(); RoofTable.next()) {
        const std::string sectionName = RoofTable.fieldByName("Description").asString();
        // Roof and elevation sections take exactly one row each, and the flag picks the wording
        // for elevations.
        if (area.kind != AreaKindOfRow::Room) {
            useDimensionTabs(report, totals, Measures);
            keepDimensionRowOnPage(report, totals);
            PrintRoofSectionRow(report, sectionName, GetRoofSectionText(area.kind == AreaKindOfRow::Elevation));
            continue;
        }
        const int type = RoofTable.fieldByName("SectionType").asInteger();
        // In a room, only section types from FirstRoomSection to LastRoomSection are printed.
        if (type < FirstRoomSection || type > LastRoomSection)
            continue;
        useDimensionTabs(report, totals, RoomDimensions);
        const std::string label =
            RoomSectionLabel(area.description, sectionName, type, RoofTable.fieldByName("Level").asInteger());
        const int lines = GetSectionDimLineCount();
        for (int line = 1; line <= lines; ++line) {
            keepDimensionRowOnPage(report, totals);
            // The label stands on the first line only. Later lines print an empty cell so that
            // their text stays in the second column.
            report.printTab(line == 1 ? label : std::string());
            report.printTab(GetRoomSectionText(line));
            report.newLine();
        }
    }
}

// Prints the row for the area's kind and adds the same figures to the totals. An area without its
// deciding measurement (squares for a roof, walls for an elevation, floor for a room) prints
// nothing and adds nothing.
void TForm_EstimatePrint::printDimensionAreaTotals(
    report::Canvas &report, const DimensionArea &area, DimensionTotals &totals)
{
    if (area.kind == AreaKindOfRow::Roof && area.roofingSquares > 0) {
        // 20 squares with 10 percent waste give (10 / 100 + 1) * 20 = 22. Rounding happens before
        // the sum, so the total on the last page equals the sum of the figures printed.
        const double squares = core::RoundDecimals(2, (area.roofingWaste / 100 + 1) * area.roofingSquares);
        keepDimensionRowOnPage(report, totals);
        PrintSpacerLine(report, SpacerSize);
        report.printTab("Total Squares:");
        report.printFigure(core::FormatFixed(10, 2, squares));
        report.printTab(" SQ  ");
        report.printFigure(
            "(" + twoDecimals(area.roofingSquares) + " with " + twoDecimals(area.roofingWaste) + "% waste)");
        totals.roofingSquares += squares;
    } else if (area.kind == AreaKindOfRow::Elevation && area.wallSquareFeet > 0) {
        keepDimensionRowOnPage(report, totals);
        PrintSpacerLine(report, SpacerSize);
        report.printTab("Total Wall SQFT:");
        report.printFigure(core::FormatFixed(10, 2, area.wallSquareFeet));
        report.printTab(" SF");
        report.printTab("");
        totals.exteriorWall += area.wallSquareFeet;
    } else if (area.kind == AreaKindOfRow::Room && area.floorSquareFeet > 0) {
        keepDimensionRowOnPage(report, totals);
        PrintSpacerLine(report, SpacerSize);
        // Set through useDimensionTabs so that a page change before the second row brings these
        // columns back.
        useDimensionTabs(report, totals, UomPairs);
        printMeasures(report,
            {{"Lower Perimeter:", area.lowerPerimeter, "LF"}, {"Floor SF:", area.floorSquareFeet, "SF"},
                {"Wall SF:", area.wallSquareFeet, "SF"}});
        report.newLine();
        keepDimensionRowOnPage(report, totals);
        // Yards are derived from the stored square feet: a floor of 180 SF shows as 20 SY.
        printMeasures(report,
            {{"Upper Perimeter:", area.upperPerimeter, "LF"},
                {"Floor SY:", area.floorSquareFeet / SquareFeetPerSquareYard, "SY"},
                {"Ceiling SF:", area.ceilingSquareFeet, "SF"}});
        useDimensionTabs(report, totals, Measures);
        totals.floor += area.floorSquareFeet;
        totals.interiorWall += area.wallSquareFeet;
        totals.ceiling += area.ceilingSquareFeet;
        totals.lowerPerimeter += area.lowerPerimeter;
        totals.upperPerimeter += area.upperPerimeter;
    } else {
        return;
    }
    // Ends the row the chosen branch left open; the last branch returns early because it has none.
    report.newLine();
    PrintSpacerLine(report, SpacerSize);
    report.closeTabBoxes();
}

void TForm_EstimatePrint::printDimensionTotalsPage(report::Canvas &report, const DimensionTotals &totals)
{
    // The kind is set before the page begins, so the new page already belongs to the summary.
    Page.setKind(DimensionSummaryPage);
    report.newPage();
    PrintAreaDimSummaryHeading(report, false, DimensionTotalsTitle);
    // Tabs and font are saved here and given back at the end, leaving the caller's layout as it
    // was.
    report.pushTabs();
    report.pushFont();
    report.setFont("Arial", TotalsSize);
    report.adjustLine();
    using report::BoxLine;
    const BoxLine allLines = BoxLine::Left | BoxLine::Right | BoxLine::Top | BoxLine::Bottom;
    // The printable width: 8.5 inches with margins of 0.5 leave 7.5, of which the label takes 5
    // and the figure 2.5.
    const double width = report.pageWidth() - (report.marginLeft() + report.marginRight());
    report.clearTabs();
    report.setTabs(
        report::TabSet()
            .addAt(report.marginLeft(), DimensionTotalsLabelWidth, report::Justify::Right, allLines, TotalsMargin, 0)
            .add(width - DimensionTotalsLabelWidth, report::Justify::Right, allLines, TotalsMargin, 0));
    // Each row is boxed on all four sides: "Footage" and "Yardage" keep their tails off the rule under them.
    report.setRoomUnderText(report::RuledRowRoom);
    const auto row = [&report](const char *label, double value, const char *unit) {
        report.printTab(label);
        report.printFigure(twoDecimals(value) + unit);
        report.newLine();
    };
    // The yardage rows are worked out from the summed footage, not from the rounded yards of each
    // room.
    row("Total Floor Square Footage", totals.floor, " SF ");
    row("Total Floor Square Yardage", totals.floor / SquareFeetPerSquareYard, " SY ");
    row("Total Interior Wall Square Footage", totals.interiorWall, " SF ");
    row("Total Interior Wall Square Yardage", totals.interiorWall / SquareFeetPerSquareYard, " SY ");
    row("Total Exterior Wall Square Footage", totals.exteriorWall, " SF ");
    row("Total Exterior Wall Square Yardage", totals.exteriorWall / SquareFeetPerSquareYard, " SY ");
    row("Total Ceiling Square Footage", totals.ceiling, " SF ");
    row("Total Ceiling Square Yardage", totals.ceiling / SquareFeetPerSquareYard, " SY ");
    row("Total Lower Perimeter", totals.lowerPerimeter, " LF ");
    row("Total Upper Perimeter", totals.upperPerimeter, " LF ");
    // Without roofing the row is dropped, whereas the other rows print even at zero.
    if (totals.roofingSquares > 0)
        row("Total Roofing Squares", totals.roofingSquares, " SQ ");
    // The extra room is set apart from font and tabs, so it is reset on its own.
    report.setRoomUnderText(0);
    report.popFont();
    report.adjustLine();
    report.popTabs();
}

} // namespace estimate
