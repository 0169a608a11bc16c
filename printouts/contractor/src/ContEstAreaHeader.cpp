// The area header of the Condensed and Formal body: the group path with its notes, one line per
// section, the area's measures and its pictures, or one line when the area goes on after a page
// break; and the section texts of roofs.db the other contractor printouts read as well.
#include "TForm_ContEstPrint.h"

#include <core/ClaimTables.h>
#include <core/Misc_Funcs.h>
#include <dialogs/MessageBox.h>
#include <report/Canvas.h>

namespace contractor {

namespace {

constexpr double SpacerSize = 4; // points
constexpr double SmallSpacerSize = 2;
constexpr int HeaderFitReserve = 3; // lines the header keeps free below itself for the first items
const char *const LevelIndent = "    ";

enum AreaTabSet : int { TitleLine = 1, UomPairs = 7, RoomDimensions = 8, Measures = 9, HeaderPath = 12 };
enum ShellFont : int { BodyFont = 2 };

using AreaKind = estimate::AreaKindOfRow;

AreaKind kindOf(db::Dataset &area)
{
    if (!area.fieldByName("IsRoof").asBoolean())
        return AreaKind::Room;
    return area.fieldByName("IsElevation").asBoolean() ? AreaKind::Elevation : AreaKind::Roof;
}

} // namespace

void TForm_ContEstPrint::PrintSpacerLine(report::Canvas &report, double size)
{
    estimate::PrintSpacerLine(report, ReportFontName, size);
}

void TForm_ContEstPrint::MasterShell1RowPrint(report::Canvas &report, report::RowPrint print, bool &valid)
{
    if (!CBEst->isChecked()) {
        valid = false;
        return;
    }
    db::Dataset &area = *core::AreaTable;
    const int level = area.fieldByName("Level").asInteger();
    if (area.fieldByName("IsGroup").asBoolean()) {
        estimate::RememberGroup(report, area, GroupNames, GroupNoteBuffers, GroupNameLength);
        return;
    }
    const bool continued = print == report::RowPrint::Reprint;
    if (CBBreak->isChecked() && BodyOnPage && !continued)
        report.newPage();
    AreaPagePrefix = area.fieldByName("PagePrefix").asInteger();
    if (CBBreak->isChecked() && LastPagePrefix != AreaPagePrefix)
        BodyPageNumber = 1;
    LastPagePrefix = AreaPagePrefix;
    report.restoreTabs(TitleLine);
    report.restoreFont(BodyFont);
    report.adjustLine();
    PageKind = format() == ContEstFormat::Condensed ? CondensedBodyPage : FormalBodyPage;

    std::string title = area.fieldByName("Description").asString();
    for (int k = level - 1; k >= 1; --k)
        title = GroupNames[estimate::GroupSlot(k)] + " : " + title;
    if (continued) {
        report.printTab(title + " - continued...");
        report.newLine();
        return;
    }

    const std::int32_t areaId = area.fieldByName("UniqueTransaction").asInteger();
    RoofTable.cancelRange();
    RoofTable.setRange({areaId}, {areaId});
    m_areaNotes = report::MemoBuffer(area.fieldByName("notes").asBytes());
    estimate::SetGroupNoteEdges(report, m_areaNotes);

    const int needed = headerLinesNeeded(report, area, level) + HeaderFitReserve;
    if (report.linesLeft() < needed && BodyOnPage)
        report.newPage();
    if (report.linesLeft() < needed) {
        dialogs::showMessage(dialogs::Style::Warning, "Warning",
            "Header Larger Than Printable Area, Printing Condensed Header.\nArea: " + title, dialogs::Buttons::Ok,
            dialogs::Button::Ok);
        printCondensedHeader(report, title);
    } else {
        printFullHeader(report, area, level);
    }
    FreshPage = 0;
    AreaRCVPrinted = 0;
    AreaDepreciationPrinted = 0;
    AreaACVPrinted = 0;
}

int TForm_ContEstPrint::headerLinesNeeded(report::Canvas &report, db::Dataset &area, int level)
{
    int needed = 1;
    for (int k = 1; k < level; ++k) {
        ++needed;
        const int noteLines = report.memoLines(GroupNoteBuffers[estimate::GroupSlot(k)]);
        if (CBGnotes->isChecked() && noteLines > 0)
            needed += noteLines + 1;
    }
    ++needed;
    const int areaNoteLines = report.memoLines(m_areaNotes);
    if (CBNotes->isChecked() && areaNoteLines > 0)
        needed += areaNoteLines + 1;
    if (CBMain->isChecked()) {
        int sections = 0;
        for (RoofTable.first(); !RoofTable.eof(); RoofTable.next())
            ++sections;
        needed += sections + 1;
    }
    const AreaKind kind = kindOf(area);
    if (CBUOMs->isChecked()) {
        if (kind == AreaKind::Roof && area.fieldByName("RoofingSquares").asFloat() > 0)
            needed += 2;
        else if (kind == AreaKind::Elevation && area.fieldByName("WallSQFT").asFloat() > 0)
            needed += 2;
        else if (kind == AreaKind::Room && area.fieldByName("FloorSQFT").asFloat() > 0)
            needed += 3;
    }
    if (CBAreaPics->isChecked() && m_bodyTables.pictures().HasAreaPicture(area))
        needed += estimate::PictureBandLines(report.lineHeight());
    if (CBELM->isChecked())
        ++needed;
    return needed;
}

void TForm_ContEstPrint::printCondensedHeader(report::Canvas &report, const std::string &title)
{
    report.restoreTabs(HeaderPath);
    report.closeTabBoxes();
    report.setBold(true);
    PrintSpacerLine(report, SpacerSize);
    report.printTab("Area Name:");
    report.printTab(title);
    report.newLine();
    PrintSpacerLine(report, SpacerSize);
    report.closeTabBoxes();
    report.setBold(false);
}

void TForm_ContEstPrint::printFullHeader(report::Canvas &report, db::Dataset &area, int level)
{
    report.restoreTabs(HeaderPath);
    report.closeTabBoxes();
    PrintSpacerLine(report, SpacerSize);
    for (int m = 1; m < level; ++m) {
        report.setBold(true);
        report.printTab(m == 1 ? std::string("Main Grouping:") : "Sub-group #" + std::to_string(m - 1) + ":");
        report.printTab(GroupNames[estimate::GroupSlot(m)]);
        report.newLine();
        report.setBold(false);
        report::MemoBuffer &notes = GroupNoteBuffers[estimate::GroupSlot(m)];
        if (CBGnotes->isChecked() && report.memoLines(notes) > 0) {
            PrintSpacerLine(report, SpacerSize);
            report.printMemo(notes, 0, report::MemoTabs::With);
            PrintSpacerLine(report, SpacerSize);
            notes.rewind();
        }
    }
    report.setBold(true);
    report.printTab("Area Name:");
    report.printTab(area.fieldByName("Description").asString());
    report.setBold(false);
    report.newLine();
    if (CBNotes->isChecked() && report.memoLines(m_areaNotes) > 0) {
        PrintSpacerLine(report, SpacerSize);
        report.printMemo(m_areaNotes, 0, report::MemoTabs::With);
    }
    PrintSpacerLine(report, SpacerSize);
    report.closeTabBoxes();
    if (CBMain->isChecked() || CBUOMs->isChecked()) {
        PrintSpacerLine(report, SmallSpacerSize);
        report.closeTabBoxes();
    }
    report.restoreTabs(Measures);
    if (CBMain->isChecked())
        printSectionLines(report, area);
    report.restoreTabs(Measures);
    if (CBUOMs->isChecked())
        PrintMeasureRows(report, area, kindOf(area), ReportFontName);
    if (CBAreaPics->isChecked() && m_bodyTables.pictures().HasAreaPicture(area))
        m_bodyTables.pictures().PrintPictureBand(
            report, area, {.fromMargin = true, .pen = report::Pen{}, .fill = report::Brush{}});
}

void TForm_ContEstPrint::printSectionLines(report::Canvas &report, db::Dataset &area)
{
    PrintSpacerLine(report, SpacerSize);
    const AreaKind kind = kindOf(area);
    const std::string areaName = area.fieldByName("Description").asString();
    for (RoofTable.first(); !RoofTable.eof(); RoofTable.next()) {
        const std::string name = RoofTable.fieldByName("Description").asString();
        if (kind != AreaKind::Room) {
            report.restoreTabs(Measures);
            const RoofSectionTexts texts = GetRoofSectionText();
            report.printTab(name + (std::stod(texts.area) < 0 ? "(DEDUCT):" : ":"));
            report.printTab(texts.area);
            report.printTab(texts.unit);
            report.printTab(texts.shape);
            report.newLine();
            continue;
        }
        report.restoreTabs(RoomDimensions);
        const int type = RoofTable.fieldByName("SectionType").asInteger();
        if (type < 100 || type > 107)
            continue;
        std::string text = GetRoomSectionText(true);
        if (text.empty())
            continue;
        if (type == 102 && RoofTable.fieldByName("M4").asFloat() != 0 && RoofTable.fieldByName("M5").asFloat() != 0)
            text += " (Opening: " + GetRoomSectionText(false) + ")";
        std::string indent;
        for (int k = 1; k < RoofTable.fieldByName("Level").asInteger(); ++k)
            indent += LevelIndent;
        report.printTab(type == 100 ? LeaderLabel(areaName) : LeaderLabel(indent + name));
        report.printTab(text);
        report.newLine();
    }
    report.restoreTabs(Measures);
    PrintSpacerLine(report, SpacerSize);
    report.closeTabBoxes();
}

SectionRow TForm_ContEstPrint::currentSection()
{
    SectionRow section;
    section.type = RoofTable.fieldByName("SectionType").asInteger();
    for (std::size_t i = 0; i < section.m.size(); ++i)
        section.m[i] = RoofTable.fieldByName("M" + std::to_string(i + 1)).asFloat();
    section.isVaulted = RoofTable.fieldByName("IsVaulted").asBoolean();
    section.wallSquareFeet = RoofTable.fieldByName("WallSQFT").asFloat();
    section.roofingSquares = RoofTable.fieldByName("RoofingSquares").asFloat();
    return section;
}

std::string TForm_ContEstPrint::GetRoomSectionText(bool MainDims)
{
    return RoomSectionText(currentSection(), MainDims);
}

RoofSectionTexts TForm_ContEstPrint::GetRoofSectionText()
{
    return RoofSectionText(currentSection(), core::AreaTable->fieldByName("IsElevation").asBoolean());
}

} // namespace contractor
