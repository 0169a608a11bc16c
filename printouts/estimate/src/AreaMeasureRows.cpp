// The rows under an area header that both estimate printouts print alike: the thin spacer row and
// the area's measures.
#include "EstimateBodyTexts.h"
#include "EstimateLayout.h"
#include "EstimatePrintShared.h"

#include <estimate/EstimateKit.h>

#include <core/Misc_Funcs.h>
#include <report/Canvas.h>

namespace estimate {

namespace {

// As many cells as a roof or elevation row prints, so the spacer runs through the same columns.
constexpr int SpacerCells = 4;

} // namespace

// The line height follows the font only through adjustLine, so it is called once after the small
// font is set and again after the old one is back. Without the second call the next row would keep
// the spacer's height.
void PrintSpacerLine(report::Canvas &report, const std::string &fontName, double size)
{
    report.pushFont();
    report.setFont(fontName, size);
    report.adjustLine();
    for (int cell = 0; cell < SpacerCells; ++cell)
        report.printTab("");
    report.newLine();
    report.popFont();
    report.adjustLine();
}

CellEdges CellEdgesOf(const report::TabSet &tabs, double sectionLeft, int index)
{
    double left = sectionLeft;
    double previousRight = sectionLeft;
    for (int i = 0; i <= index && i < tabs.count(); ++i) {
        const report::TabStop &stop = tabs.stops().at(static_cast<std::size_t>(i));
        left = stop.placement == report::TabPosition::Absolute ? stop.position : previousRight;
        previousRight = left + stop.width;
    }
    return {left, previousRight};
}

// The margin is kept in hundredths of an inch: 5 moves each edge in by 0.05. Unlike CellEdgesOf,
// this needs an index that names an existing stop.
CellEdges CellTextEdgesOf(const report::TabSet &tabs, double sectionLeft, int index)
{
    const CellEdges cell = CellEdgesOf(tabs, sectionLeft, index);
    const double margin = tabs.stops().at(static_cast<std::size_t>(index)).margin / 100.0;
    return {cell.left + margin, cell.right - margin};
}

// Prints what is left of a description begun earlier, or just ends the row when its lines are all
// out.
void FinishDescription(report::Canvas &report, report::MemoBuffer &description)
{
    if (report.memoLines(description) > description.linesPrinted())
        report.printMemo(description, 0, report::MemoTabs::Without);
    else
        report.newLine();
}

AreaKindOfRow AreaKindOf(db::Dataset &area)
{
    // IsRoof decides first: a row marked IsElevation but not IsRoof counts as a room.
    if (!area.fieldByName("IsRoof").asBoolean())
        return AreaKindOfRow::Room;
    return area.fieldByName("IsElevation").asBoolean() ? AreaKindOfRow::Elevation : AreaKindOfRow::Roof;
}

// Prints nothing, not even a spacer, when the figure that matters for the kind is zero or less.
// MeasureRowLines makes the same choice when it counts.
void PrintMeasureRows(report::Canvas &report, db::Dataset &area, AreaKindOfRow kind, const std::string &spacerFont)
{
    const double squares = area.fieldByName("RoofingSquares").asFloat();
    const double wall = area.fieldByName("WallSQFT").asFloat();
    const double floor = area.fieldByName("FloorSQFT").asFloat();
    if (kind == AreaKindOfRow::Roof && squares > 0) {
        const double waste = area.fieldByName("RoofingWaste").asFloat();
        PrintSpacerLine(report, spacerFont, SpacerSize);
        report.printTab("Total Squares:");
        report.printFigure(SquaresWithWasteText(squares, waste));
        report.printTab(" SQ  ");
        report.printFigure("(" + twoDecimals(squares) + " with " + twoDecimals(waste) + "% waste)");
    } else if (kind == AreaKindOfRow::Elevation && wall > 0) {
        PrintSpacerLine(report, spacerFont, SpacerSize);
        report.printTab("Total Wall SQFT:");
        report.printFigure(core::FormatFixed(10, 2, wall));
        report.printTab(" SF");
        // An empty fourth cell, to fill the row as the waste text does for a roof.
        report.printTab("");
    } else if (kind == AreaKindOfRow::Room && floor > 0) {
        PrintSpacerLine(report, spacerFont, SpacerSize);
        report.restoreTabs(UomPairs);
        printMeasures(report,
            {{"Lower Perimeter:", area.fieldByName("LowerPerimeter").asFloat(), "LF"}, {"Floor SF:", floor, "SF"},
                {"Wall SF:", wall, "SF"}});
        report.newLine();
        printMeasures(report,
            {{"Upper Perimeter:", area.fieldByName("UpperPerimeter").asFloat(), "LF"},
                {"Floor SY:", floor / SquareFeetPerSquareYard, "SY"},
                {"Ceiling SF:", area.fieldByName("CeilingSQFT").asFloat(), "SF"}});
        // The pair columns serve only the two room rows; the closing spacer prints on the usual
        // measure columns again.
        report.restoreTabs(Measures);
    } else {
        return;
    }
    report.newLine();
    PrintSpacerLine(report, spacerFont, SpacerSize);
    report.closeTabBoxes();
}

} // namespace estimate
