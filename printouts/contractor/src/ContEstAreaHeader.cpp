// The area header of the body in every format: the group path with its notes, one line per
// section, the area's measures and, but for the Simplified format, its pictures, or one line when
// the area goes on after a page break; and the section texts of roofs.db the other contractor
// printouts read as well.
#include "TForm_ContEstPrint.h"

#include "AreaHeaderRows.h"
#include "ContractorPrintShared.h"

#include <core/ClaimTables.h>
#include <core/Misc_Funcs.h>
#include <dialogs/MessageBox.h>
#include <estimate/AreaRows.h>
#include <report/Canvas.h>

namespace contractor {

namespace {

constexpr int EstimateHeaderFitReserve = 3; // lines the header keeps free below itself for the first items
constexpr int SimplifiedCellMargin = 2; // hundredths of an inch
// The Simplified format prints its area rows in its main font, the others in the body font.
constexpr int SimplifiedMainFont = 1;

std::vector<std::string> roofSectionCells(const std::string &name, const SectionRow &section, bool elevation)
{
    const RoofSectionTexts texts = RoofSectionText(section, elevation);
    return {name + (std::stod(texts.area) < 0 ? "(DEDUCT):" : ":"), texts.area, texts.unit, texts.shape};
}

std::string levelIndent(int level)
{
    std::string indent;
    for (int k = 1; k < level; ++k)
        indent += LevelIndent;
    return indent;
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
    const bool simplified = format() == ContEstFormat::Simplified;
    const bool continued = print == report::RowPrint::Reprint;
    if (CBBreak->isChecked() && BodyOnPage && !continued)
        report.newPage();
    Page.enterArea(area.fieldByName("PagePrefix").asInteger(), pageLabelOptions());
    report.restoreTabs(TitleLine);
    report.restoreFont(simplified ? SimplifiedMainFont : BodyFont);
    report.adjustLine();
    Page.setKind(format() == ContEstFormat::Formal ? FormalBodyPage : CondensedBodyPage);

    std::string title = area.fieldByName("Description").asString();
    for (int k = level - 1; k >= 1; --k)
        title = GroupNames[estimate::GroupSlot(k)] + " : " + title;
    if (continued) {
        // The Simplified title cell is narrower than a group path: the line takes the row's whole
        // width there, so that the title it repeats can be read.
        report.pushTabs();
        if (simplified) {
            const double width = report.pageWidth() - (report.marginLeft() + report.marginRight());
            report.setTabs(report::TabSet().addAt(
                report.marginLeft(), width, report::Justify::Left, report::BoxLine::None, SimplifiedCellMargin));
        }
        // The rule under the page's headings follows: the title's tails keep off it.
        report.setRoomUnderText(report::RuledRowRoom);
        report.printTab(title + " - continued...");
        report.newLine();
        report.setRoomUnderText(0);
        report.popTabs();
        return;
    }

    estimate::KeepToArea(RoofTable, area);
    m_areaNotes = report::MemoBuffer(area.fieldByName("notes").asText());
    estimate::SetGroupNoteEdges(report, m_areaNotes);

    const int needed = headerLinesNeeded(report, area) + EstimateHeaderFitReserve;
    if (report.linesLeft() < needed && BodyOnPage)
        report.newPage();
    if (report.linesLeft() < needed) {
        dialogs::showMessage(dialogs::Style::Warning, "Warning",
            "Header Larger Than Printable Area, Printing Condensed Header.\nArea: " + title, dialogs::Buttons::Ok,
            dialogs::Button::Ok);
        PrintOneLineAreaHeader(report, title, headerLook());
    } else {
        printFullHeader(report, area);
    }
    FreshPage = 0;
    AreaRCVPrinted = 0;
    AreaDepreciationPrinted = 0;
    AreaACVPrinted = 0;
}

AreaHeaderParts TForm_ContEstPrint::headerParts() const
{
    return {.groupNotes = CBGnotes->isChecked(),
        .areaNotes = CBNotes->isChecked(),
        .sections = CBMain->isChecked(),
        .measures = CBUOMs->isChecked()};
}

AreaHeaderLook TForm_ContEstPrint::headerLook() const
{
    AreaHeaderLook look;
    look.pathTabs = HeaderPath;
    look.spacerFont = ReportFontName;
    look.sectionTabs = Measures;
    look.roomTabs = RoomDimensions;
    look.roofCells = roofSectionCells;
    // The area's own section fills to 69 characters; another section's leader runs on to the cell's
    // edge, which shows at the 8 points of the labour, material and equipment columns.
    look.roomLabel = [](const RoomSectionName &name) {
        return name.wholeArea ? LeaderLabel(name.areaName)
                              : WholeLeaderLabel(levelIndent(name.sectionLevel) + name.sectionName);
    };
    return format() == ContEstFormat::Simplified ? simplifiedHeaderLook(look) : look;
}

int TForm_ContEstPrint::headerLinesNeeded(report::Canvas &report, db::Dataset &area)
{
    int needed = AreaHeaderLines(report, area, RoofTable, GroupNoteBuffers, m_areaNotes, headerParts());
    // The Simplified format has neither pictures nor the labour, material and equipment columns.
    if (format() == ContEstFormat::Simplified)
        return needed;
    if (CBAreaPics->isChecked() && m_bodyTables.pictures().HasAreaPicture(area))
        needed += estimate::PictureBandLines(report.lineHeight());
    if (CBELM->isChecked())
        ++needed;
    return needed;
}

void TForm_ContEstPrint::printFullHeader(report::Canvas &report, db::Dataset &area)
{
    PrintAreaHeaderRows(
        report, area, RoofTable, GroupNames, GroupNoteBuffers, m_areaNotes, headerParts(), headerLook());
    report.restoreTabs(Measures);
    if (format() == ContEstFormat::Simplified) {
        if (CBUOMs->isChecked())
            printSimplifiedMeasures(report, area);
        return;
    }
    if (CBUOMs->isChecked())
        PrintMeasureRows(report, area, AreaKindOf(area), ReportFontName);
    if (CBAreaPics->isChecked() && m_bodyTables.pictures().HasAreaPicture(area))
        m_bodyTables.pictures().PrintPictureBand(
            report, area, {.fromMargin = true, .pen = report::Pen{}, .fill = report::Brush{}});
}

RoofSectionTexts TForm_ContEstPrint::GetRoofSectionText()
{
    return RoofSectionText(
        estimate::ReadSectionDimensions(RoofTable), core::AreaTable->fieldByName("IsElevation").asBoolean());
}

} // namespace contractor
