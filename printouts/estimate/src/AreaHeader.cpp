// The area header: the group path with its notes, the section dimension lines, the measurement
// totals and the area pictures, with the page-fit rules that keep a header with its first items.
#include "AreaSectionDrawing.h"
#include "EstimateBodyTexts.h"
#include "EstimateLayout.h"
#include "EstimatePrintShared.h"
#include "EstimateTables.h"
#include "SectionRows.h"
#include "TForm_EstimatePrint.h"

#include <core/ClaimTables.h>
#include <core/Misc_Funcs.h>
#include <dialogs/MessageBox.h>
#include <estimate/AreaHeaderRules.h>
#include <estimate/AreaRows.h>
#include <files/Paths.h>
#include <report/Canvas.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace estimate {

namespace {

// Inches; also the basis for the fewest lines a block with a drawing takes up.
constexpr double DrawingHeight = 1.5;
constexpr double DrawingLeft = 5.0; // inches right of the left margin
constexpr double DrawingRightGap = 5.1; // the printable width less this is the drawing's width
constexpr double PassTitleSize = 20; // points

} // namespace

std::size_t TForm_EstimatePrint::groupSlot(int level)
{
    return GroupSlot(level);
}

void TForm_EstimatePrint::setNoteEdges(const report::Canvas &report, report::MemoBuffer &memo)
{
    SetGroupNoteEdges(report, memo);
}

void TForm_EstimatePrint::PrintSpacerLine(report::Canvas &report, double size)
{
    // The namespace is spelled out because the plain name would find this two-argument member and
    // not compile.
    estimate::PrintSpacerLine(report, "Arial", size);
}

// With the word "Mold" this gives " ( Mold Related Items )" or " ( Non-Mold Related Items )", and
// an empty string outside the passes. MoldPass is tested first and wins if both are set.
std::string TForm_EstimatePrint::passSuffix() const
{
    const std::string word = estimateRow().fieldByName("ClmBrkOut").asString();
    if (MoldPass)
        return " ( " + word + " Related Items )";
    if (NonMoldPass)
        return " ( Non-" + word + " Related Items )";
    return {};
}

// Prints only on an empty page during a pass, then marks the page as used. Callers can therefore
// call it freely: a second call on the same page does nothing.
void TForm_EstimatePrint::printPassTitle(report::Canvas &report)
{
    if (!PageEmpty || (!MoldPass && !NonMoldPass))
        return;
    const std::string word = estimateRow().fieldByName("ClmBrkOut").asString();
    report.newLine();
    report.pushFont();
    report::ReportFont title = report.font();
    title.name = "Arial";
    title.size = PassTitleSize;
    title.bold = true;
    report.setFont(title);
    report.adjustLine();
    report.printCenter(
        "Estimate - " + std::string(MoldPass ? "" : "Non-") + word + " Related Items", report.pageWidth() / 2);
    report.setBold(false);
    report.popFont();
    report.newLine();
    report.newLine();
    PageEmpty = 0;
}

// Handles one row of the area table. A group is only remembered. An area gets its page settings,
// then either a continuation heading or a new header, full or condensed depending on the lines
// left. Setting valid to false drops the row.
void TForm_EstimatePrint::MasterShell1RowPrint(report::Canvas &report, report::RowPrint print, bool &valid)
{
    db::Dataset &area = *core::AreaTable;
    DetailedHeadingDue = 1;
    if (!CBEst->isChecked() && !MoldPass && !NonMoldPass) {
        valid = false;
        return;
    }
    printPassTitle(report);
    const int level = area.fieldByName("Level").asInteger();
    // Groups leave before any page break or numbering; their names and notes appear later, in the
    // headers of the areas inside them.
    if (area.fieldByName("IsGroup").asBoolean()) {
        rememberGroup(report, area, level);
        return;
    }
    const bool continuation = print == report::RowPrint::Reprint;
    const bool anyPass = MoldPass || NonMoldPass;
    // Each area starts its own page only if the option is on, the page already holds items, and
    // this is neither a reprint nor a pass.
    if (CBBreak->isChecked() && ItemPrintedOnPage && !continuation && !anyPass)
        report.newPage();
    // Line and row numbers restart at 1 only when enterArea reports true for the area's page
    // prefix.
    if (Page.enterArea(area.fieldByName("PagePrefix").asInteger(), pageLabelOptions())) {
        LineNumber = 1;
        RowNumber = 1;
    }
    report.restoreTabs(1);
    report.restoreFont(BodyFont);
    report.adjustLine();
    // The pass's header boxes are shaded in its colour; the report's own comes back when the header ends.
    std::optional<TabShadeColorScope> passShade;
    if (const std::optional<QColor> color = passShadeColor())
        passShade.emplace(report, *color);
    if (MoldPass)
        Page.setKind(MoldBodyPage);
    else if (NonMoldPass)
        Page.setKind(NonMoldBodyPage);
    else
        Page.setKind(format() == EstimateFormat::Condensed ? CondensedBodyPage : BodyPage);

    const std::string description = area.fieldByName("Description").asString();
    const std::string path = sectionPath(area);
    // A continuation returns before the area sums are reset at the end, so they go on adding up
    // across the page break.
    if (continuation) {
        printContinuationHeader(report, path);
        return;
    }

    // Must precede headerLinesNeeded, which walks the section table and relies on it holding only
    // this area's rows.
    KeepToArea(RoofTable, area);
    m_areaNotes = report::MemoBuffer(area.fieldByName("notes").asText());
    setNoteEdges(report, m_areaNotes);

    const int needed = headerLinesNeeded(report, area, level);
    // With 20 lines needed, a new page starts when 25 or fewer are left, which leaves room for
    // items below the header. An unused page is kept, since a fresh one would offer no more.
    if (report.linesLeft() <= needed + 5 && ItemPrintedOnPage) {
        report.newPage();
        printPassTitle(report);
    }
    // Measured again after a possible page change. If 20 lines are needed and fewer than 23
    // remain, the header is shortened and the user is told which section it concerns.
    if (report.linesLeft() < needed + 3) {
        dialogs::showMessage(dialogs::Style::Warning, "Warning",
            "Header Larger Than Printable Area, Printing Condensed Header.\nEstimate Section: " + path,
            dialogs::Buttons::Ok, dialogs::Button::Ok);
        printCondensedHeader(report, path);
    } else {
        printFullHeader(report, area, level, description);
    }
    PageEmpty = 0;
    // The sums start over here, once the new area's header is out.
    AreaRCVSum = 0;
    AreaDepSum = 0;
    AreaACVSum = 0;
}

void TForm_EstimatePrint::rememberGroup(const report::Canvas &report, db::Dataset &area, int)
{
    RememberGroup(report, area, GroupNames, GroupNoteBuffers, GroupNameLength);
}

// Counts what printFullHeader will print under the same check boxes, so a change to one has to be
// made in the other as well. It leaves the section table at its end.
int TForm_EstimatePrint::headerLinesNeeded(report::Canvas &report, db::Dataset &area, int level)
{
    const double lineHeight = report.lineHeight();
    int needed = 1;
    needed += GroupPathLines(report, level, GroupNoteBuffers, CBGnotes->isChecked() ? Notes::Shown : Notes::Hidden);
    const int drawingLines = wholeLines(DrawingHeight, lineHeight) + 1;
    ++needed;
    needed += NotesLines(report, m_areaNotes, CBNotes->isChecked() ? Notes::Shown : Notes::Hidden);
    const AreaKindOfRow kind = AreaKindOf(area);
    if (CBMain->isChecked()) {
        int sections = 0;
        int dimensionLines = 0;
        for (RoofTable.first(); !RoofTable.eof(); RoofTable.next()) {
            ++sections;
            dimensionLines += GetSectionDimLineCount();
        }
        // A roof or elevation section takes one row, while a room's section can take several,
        // which dimensionLines has added up.
        if (kind != AreaKindOfRow::Room) {
            needed += sections + 1;
        } else if (area.fieldByName("drawme").asBoolean()) {
            // The drawing beside the dimension lines keeps the block at least its height.
            needed += std::max(dimensionLines, drawingLines);
        } else {
            needed += dimensionLines;
        }
        needed += 1;
    }
    if (CBUOMs->isChecked())
        needed += MeasureRowLines(AreaMeasures::fromRecord(area));
    if (CBAreaPics->isChecked() && m_bodyTables.pictures().HasAreaPicture(area))
        needed += PictureBandLines(lineHeight);
    return needed;
}

// Empty outside the passes, in which case callers leave the report's own shade alone.
std::optional<QColor> TForm_EstimatePrint::passShadeColor() const
{
    if (MoldPass)
        return MoldShadeColor;
    if (NonMoldPass)
        return NonMoldShadeColor;
    return std::nullopt;
}

// Puts the group names in front from the innermost outwards: "Kitchen" at level 3 becomes "First
// Floor : Kitchen", then "House : First Floor : Kitchen". At level 1 the loop does not run. The
// names are those rememberGroup stored last, so the groups must have been passed before the area.
std::string TForm_EstimatePrint::sectionPath(db::Dataset &area) const
{
    std::string path = area.fieldByName("Description").asString();
    for (int k = area.fieldByName("Level").asInteger() - 1; k >= 1; --k)
        path = GroupNames[groupSlot(k)] + " : " + path;
    return path;
}

// The shell reprints the area's header only when its own row section starts the page; a page the
// form breaks itself (the Detailed blocks) gets the same heading here, with the pass's title and shade.
void TForm_EstimatePrint::continueAreaOnNewPage(report::Canvas &report)
{
    // Comes before the heading because the title needs an empty page; it restores the font it
    // found, and the body font is set after it.
    printPassTitle(report);
    report.restoreFont(BodyFont);
    report.adjustLine();
    std::optional<TabShadeColorScope> passShade;
    // The shade has to be in place before the heading's boxes are printed, and it lasts until this
    // method returns.
    if (const std::optional<QColor> color = passShadeColor())
        passShade.emplace(report, *color);
    // Takes the path from the row the area table stands on, so the table must still be at the area
    // being continued.
    printContinuationHeader(report, sectionPath(*core::AreaTable));
}

void TForm_EstimatePrint::printContinuationHeader(report::Canvas &report, const std::string &path)
{
    report.restoreTabs(HeaderPath);
    report.closeTabBoxes();
    PrintSpacerLine(report, SpacerSize);
    report.setBold(true);
    report.printTab("Estimate Section:");
    report.printTab(path + " - Continued...");
    report.newLine();
    report.setBold(false);
    PrintSpacerLine(report, SpacerSize);
}

// Leaves out notes, dimensions, measures and pictures. The groups have no rows of their own here,
// so the whole path goes into the section cell.
void TForm_EstimatePrint::printCondensedHeader(report::Canvas &report, const std::string &path)
{
    report.restoreTabs(HeaderPath);
    report.closeTabBoxes();
    report.setBold(true);
    PrintSpacerLine(report, SpacerSize);
    report.printTab("Estimate Section:");
    report.printTab(path + passSuffix());
    report.newLine();
    PrintSpacerLine(report, SpacerSize);
    report.closeTabBoxes();
    report.setBold(false);
}

// Prints the parts in the order headerLinesNeeded counts them: groups, area name, notes,
// dimensions, measures, pictures. It expects m_areaNotes and the section table to be set to this
// area.
void TForm_EstimatePrint::printFullHeader(
    report::Canvas &report, db::Dataset &area, int level, const std::string &description)
{
    report.restoreTabs(HeaderPath);
    report.closeTabBoxes();
    PrintSpacerLine(report, SpacerSize);
    PrintGroupPath(
        report, level, GroupNames, GroupNoteBuffers, CBGnotes->isChecked() ? Notes::Shown : Notes::Hidden, "Arial");
    report.setBold(true);
    report.printTab("Estimate Section:");
    // Only the area's own name, as its groups have just been printed in rows above it.
    report.printTab(description + passSuffix());
    report.setBold(false);
    report.newLine();
    if (CBNotes->isChecked() && report.memoLines(m_areaNotes) > 0) {
        PrintSpacerLine(report, SpacerSize);
        report.printMemo(m_areaNotes, 0, report::MemoTabs::With);
    }
    PrintSpacerLine(report, SpacerSize);
    report.closeTabBoxes();
    if (CBMain->isChecked() || CBUOMs->isChecked())
        PrintSpacerLine(report, SmallSpacerSize);
    report.restoreTabs(Measures);
    report.closeTabBoxes();
    const AreaKindOfRow kind = AreaKindOf(area);
    if (CBMain->isChecked())
        printDimensionLines(report, area, kind);
    // The dimension lines of a room leave the RoomDimensions tabs set, so the measures need theirs
    // back.
    report.restoreTabs(Measures);
    if (CBUOMs->isChecked())
        PrintMeasureRows(report, area, kind, "Arial");
    if (CBAreaPics->isChecked() && m_bodyTables.pictures().HasAreaPicture(area))
        m_bodyTables.pictures().PrintPictureBand(report, area, PictureBox{});
}

void TForm_EstimatePrint::printDimensionLines(report::Canvas &report, db::Dataset &area, AreaKindOfRow kind)
{
    // Taken before anything is printed, so the drawing can later be placed level with the top of
    // the block.
    const double blockTop = report.lineTop();
    PrintSpacerLine(report, SpacerSize);
    const std::string description = area.fieldByName("Description").asString();
    int dimensionLines = 0;
    for (RoofTable.first(); !RoofTable.eof(); RoofTable.next()) {
        const std::string sectionName = RoofTable.fieldByName("Description").asString();
        if (kind != AreaKindOfRow::Room) {
            report.restoreTabs(Measures);
            PrintRoofSectionRow(report, sectionName, GetRoofSectionText(kind == AreaKindOfRow::Elevation));
            continue;
        }
        report.restoreTabs(RoomDimensions);
        const std::string label = RoomSectionLabel(description, sectionName,
            RoofTable.fieldByName("SectionType").asInteger(), RoofTable.fieldByName("Level").asInteger());
        const int lines = GetSectionDimLineCount();
        for (int line = 1; line <= lines; ++line) {
            report.printTab(line == 1 ? label : std::string());
            report.printTab(GetRoomSectionText(line));
            report.newLine();
            // Counts the rows actually printed; printAreaDrawing uses the number to work out how
            // many blank ones to add.
            ++dimensionLines;
        }
    }
    // The drawing needs a room, its drawme flag and the diagram check box. It comes before the
    // closing spacer, so the box ends below it.
    if (kind == AreaKindOfRow::Room && area.fieldByName("drawme").asBoolean() && ckbx_Include_Diagram->isChecked())
        printAreaDrawing(report, area, blockTop, dimensionLines);
    PrintSpacerLine(report, SpacerSize);
    report.closeTabBoxes();
}

void TForm_EstimatePrint::printAreaDrawing(
    report::Canvas &report, db::Dataset &area, double blockTop, int dimensionLines)
{
    // The block is at least as tall as the drawing's lines; with more dimension lines the drawing grows.
    const double lineHeight = report.lineHeight();
    const int lines = std::max(dimensionLines, wholeLines(DrawingHeight, lineHeight) + 1);
    report.restoreTabs(RoomDimensions);
    // Fills the block with empty two-cell rows until it is as tall as the drawing: with 4
    // dimension lines and 10 needed, 6 are added.
    for (int line = dimensionLines; line < lines; ++line) {
        report.printTab("");
        report.printTab("");
        report.newLine();
    }
    report.restoreTabs(Measures);
    // On a page 8.5 inches wide with margins of 0.5, this leaves 7.5 - 5.1 = 2.4 inches.
    const double width = report.pageWidth() - (report.marginLeft() + report.marginRight()) - DrawingRightGap;
    // One line less than the block, so the drawing ends above the block's last line.
    const double height = lineHeight * (lines - 1);
    // Device pixels of the report; a corner that would fall before the page's edge is moved to it.
    const auto pixels = [](double inches) {
        return std::max(0, static_cast<int>(std::lround(inches * report::DeviceDpi)));
    };
    AreaSectionsDrawing drawing;
    drawing.DatabaseName = core::AreaTable->databaseName();
    drawing.AreaID = area.fieldByName("UniqueTransaction").asInteger();
    drawing.Left = pixels(report.marginLeft() + DrawingLeft);
    drawing.Top = pixels(blockTop);
    drawing.Width = pixels(width);
    drawing.Height = pixels(height);
    drawing.XPixelsPerInch = static_cast<int>(report::DeviceDpi);
    drawing.YPixelsPerInch = static_cast<int>(report::DeviceDpi);
    // The callback holds the drawing by reference, so it is usable only while this method runs.
    // The canvas is filled in there because the painter is first available at that point.
    report.paint([&drawing](QPainter &painter) {
        painter.setBrush(Qt::white);
        drawing.Canvas = &painter;
        DrawAreaSections(drawing);
    });
}

// Like the two methods below, it reads the row the section table stands on, so it is called from
// within a walk of that table.
int TForm_EstimatePrint::GetSectionDimLineCount()
{
    return SectionDimLineCount(ReadSectionDimensions(RoofTable));
}

// Lines count from 1 up to GetSectionDimLineCount.
std::string TForm_EstimatePrint::GetRoomSectionText(int line)
{
    return RoomSectionText(ReadSectionDimensions(RoofTable), line);
}

RoofSectionTexts TForm_EstimatePrint::GetRoofSectionText(bool elevation)
{
    return RoofSectionText(ReadSectionDimensions(RoofTable), elevation);
}

} // namespace estimate
