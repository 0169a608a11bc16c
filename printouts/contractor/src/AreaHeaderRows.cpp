/*
 * Counts and prints the top part of an area's block. AreaHeaderLines and PrintAreaHeaderRows read
 * the same AreaHeaderParts flags, so a part that is switched on is both counted and printed,
 * except the measures, which are only counted here. The full header runs from group path to name
 * to notes to sections, and PrintOneLineAreaHeader replaces it with a single bold row. The canvas
 * carries its current tab set from step to step, so each step restores the tabs it needs. Counting
 * and printing both move the `roofs` cursor and rewind it first.
 */
#include "AreaHeaderRows.h"
#include "ContractorPrintShared.h"

#include <estimate/AreaHeaderRules.h>
#include <report/Canvas.h>

namespace contractor {

namespace {

void spacer(report::Canvas &report, const AreaHeaderLook &look, double size)
{
    estimate::PrintSpacerLine(report, look.spacerFont, size);
}

void printAreaName(report::Canvas &report, const std::string &name, const AreaHeaderLook &look)
{
    // A look with nameTabs must also set nameFont, because both are dereferenced after a test of
    // nameTabs alone. The saved font is popped before the saved tabs, the reverse of the order
    // they were pushed in.
    if (!look.nameTabs) {
        report.setBold(true);
        report.printTab("Area Name:");
        report.printTab(name);
        report.setBold(false);
        report.newLine();
        return;
    }
    report.pushTabs();
    report.pushFont();
    report.restoreTabs(*look.nameTabs);
    report.restoreFont(*look.nameFont);
    report.adjustLine();
    report.printTab("Area Name:");
    report.printTab(name);
    report.newLine();
    report.popFont();
    report.popTabs();
    report.adjustLine();
}

// Returns true when a row was printed. A section that yields no cells leaves no blank line behind,
// and the caller uses the result to decide on the closing rule.
bool printSection(report::Canvas &report, db::Dataset &area, db::Dataset &roofs, const AreaHeaderLook &look)
{
    const std::string name = roofs.fieldByName("Description").asString();
    const SectionRow section = estimate::ReadSectionDimensions(roofs);
    const estimate::AreaKindOfRow kind = AreaKindOf(area);
    std::vector<std::string> cells;
    if (kind != estimate::AreaKindOfRow::Room) {
        report.restoreTabs(look.sectionTabs);
        cells = look.roofCells(name, section, kind == estimate::AreaKindOfRow::Elevation);
    } else {
        report.restoreTabs(look.roomTabs);
        const std::string text = RoomSectionLine(section);
        if (!text.empty()) {
            const RoomSectionName label{section.type == estimate::MainArea, area.fieldByName("Description").asString(),
                name, roofs.fieldByName("Level").asInteger()};
            // The cut applies to the dimension text and not to the label: with roomTextLength 40,
            // a text of 55 characters loses its last 15. The default npos keeps it whole.
            cells = {look.roomLabel(label), text.substr(0, look.roomTextLength)};
        }
    }
    if (cells.empty())
        return false;
    // A roof section's measure follows its name; a room's dimension line is text, cut to its length.
    const bool measured = kind != estimate::AreaKindOfRow::Room;
    for (std::size_t index = 0; index < cells.size(); ++index) {
        if (measured && index == 1)
            report.printFigure(cells[index]);
        else
            report.printTab(cells[index]);
    }
    report.newLine();
    return true;
}

void printSections(report::Canvas &report, db::Dataset &area, db::Dataset &roofs, const AreaHeaderLook &look)
{
    spacer(report, look, SpacerSize);
    bool printed = false;
    for (roofs.first(); !roofs.eof(); roofs.next()) {
        if (printSection(report, area, roofs, look))
            printed = true;
    }
    report.restoreTabs(look.sectionTabs);
    spacer(report, look, SpacerSize);
    // The rule is drawn after at least one printed section, or for a look that wants it
    // regardless. One printed section is enough, since `printed` is not reset by later sections
    // that are left out.
    if (printed || look.ruleAfterNoSections)
        report.closeTabBoxes();
}

} // namespace

std::string RoomSectionLine(const SectionRow &section)
{
    if (section.type < estimate::FirstRoomSection || section.type > estimate::LastRoomSection)
        return {};
    std::string text = RoomSectionText(section, true);
    // An opening is added only to an existing dimension text. Otherwise a closet without
    // dimensions would get a row showing nothing but its opening.
    if (!text.empty() && estimate::HasClosetOpening(section))
        text += " (Opening: " + estimate::ClosetOpeningText(section) + ")";
    return text;
}

bool NextAreaInScope(db::Dataset &areas, const std::optional<estimate::GroupTarget> &groupTarget)
{
    // The cursor moves before the test, so the caller has to deal with its starting row itself.
    // With a target group at level 2 and following rows at levels 3, 4 and 2, the results are
    // true, true and false. A target that is an area ends the walk after its own row.
    areas.next();
    if (areas.eof())
        return false;
    if (!groupTarget)
        return true;
    return !groupTarget->isArea && areas.fieldByName("Level").asInteger() > groupTarget->level;
}

// Call this before printing to learn how much room the header takes. It leaves `roofs` at its end
// when sections are counted. With 2 path lines, no notes, 3 sections and no measures the result is
// 2 + 2 + (3 + 1) = 8.
int AreaHeaderLines(report::Canvas &report, db::Dataset &area, db::Dataset &roofs, estimate::GroupNoteSlots &groupNotes,
    report::MemoBuffer &areaNotes, const AreaHeaderParts &parts)
{
    const int level = area.fieldByName("Level").asInteger();
    using estimate::Notes;
    int needed = 2; // the area name and the rule under the notes
    needed += estimate::GroupPathLines(report, level, groupNotes, parts.groupNotes ? Notes::Shown : Notes::Hidden);
    needed += estimate::NotesLines(report, areaNotes, parts.areaNotes ? Notes::Shown : Notes::Hidden);
    if (parts.sections) {
        int sections = 0;
        // Each row counts as one line, including a section that printSection would leave out, so
        // the sum can exceed what is printed but does not miss a section.
        for (roofs.first(); !roofs.eof(); roofs.next())
            ++sections;
        needed += sections + 1;
    }
    if (parts.measures)
        needed += estimate::MeasureRowLines(estimate::AreaMeasures::fromRecord(area));
    return needed;
}

void PrintOneLineAreaHeader(report::Canvas &report, const std::string &path, const AreaHeaderLook &look)
{
    report.restoreTabs(look.pathTabs);
    report.closeTabBoxes();
    report.setBold(true);
    spacer(report, look, SpacerSize);
    report.printTab("Area Name:");
    report.printTab(path);
    report.newLine();
    spacer(report, look, SpacerSize);
    report.closeTabBoxes();
    report.setBold(false);
}

void PrintAreaHeaderRows(report::Canvas &report, db::Dataset &area, db::Dataset &roofs,
    const estimate::GroupNameSlots &groupNames, estimate::GroupNoteSlots &groupNotes, report::MemoBuffer &areaNotes,
    const AreaHeaderParts &parts, const AreaHeaderLook &look)
{
    report.restoreTabs(look.pathTabs);
    report.closeTabBoxes();
    spacer(report, look, SpacerSize);
    estimate::PrintGroupPath(report, area.fieldByName("Level").asInteger(), groupNames, groupNotes,
        parts.groupNotes ? estimate::Notes::Shown : estimate::Notes::Hidden, look.spacerFont);
    printAreaName(report, area.fieldByName("Description").asString(), look);
    if (parts.areaNotes && report.memoLines(areaNotes) > 0) {
        spacer(report, look, SpacerSize);
        report.printMemo(areaNotes, 0, report::MemoTabs::With);
    }
    spacer(report, look, SpacerSize);
    report.closeTabBoxes();
    // The second thin rule is skipped when neither sections nor measures are asked for, as it
    // would then separate the notes from nothing.
    if (look.ruleBeforeRows && (parts.sections || parts.measures)) {
        spacer(report, look, SmallSpacerSize);
        report.closeTabBoxes();
    }
    // The section tabs are set even when sections are off, so rows the caller adds next start from
    // the same tabs either way.
    report.restoreTabs(look.sectionTabs);
    if (parts.sections)
        printSections(report, area, roofs, look);
}

} // namespace contractor
