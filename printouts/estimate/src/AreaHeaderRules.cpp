/*
 * Prints the rows naming the groups above an area, and counts the lines that those rows, their
 * notes and the area's measures take. GroupPathLines and PrintGroupPath walk the same groups and
 * put the same test to the notes, and MeasureRowLines repeats the conditions of PrintMeasureRows.
 * A change to one of a pair has to be made to the other, or the counted height no longer matches
 * the printed one.
 */
#include <estimate/AreaHeaderRules.h>

#include "EstimatePrintShared.h"

#include <report/Canvas.h>

#include <printing/ReportBlocks.h>

namespace estimate {

namespace {

constexpr int RoofMeasureLines = 2; // one row of figures between two thin spacers
constexpr int RoomMeasureLines = 3; // two rows of figures between two thin spacers

} // namespace

std::string GroupLevelLabel(int level)
{
    // Level 1 is the main group, so sub-groups are numbered one behind their level: level 3 reads
    // "Sub-group #2:".
    return level == 1 ? std::string("Main Grouping:") : "Sub-group #" + std::to_string(level - 1) + ":";
}

void PrintGroupRow(report::Canvas &report, int level, const GroupNameSlots &names)
{
    report.setBold(true);
    report.printTab(GroupLevelLabel(level));
    report.printTab(names[GroupSlot(level)]);
    report.newLine();
    report.setBold(false);
}

int NotesLines(const report::Canvas &report, const report::MemoBuffer &notes, Notes shown)
{
    // The extra line stands for the two thin spacers around the notes: a memo of 3 lines counts as
    // 4.
    const int lines = report.memoLines(notes);
    return shown == Notes::Shown && lines > 0 ? lines + 1 : 0;
}

int GroupPathLines(const report::Canvas &report, int level, const GroupNoteSlots &notes, Notes shown)
{
    int lines = 0;
    // The group at the level itself is left out: level 3 counts groups 1 and 2, level 1 counts
    // none.
    for (int group = 1; group < level; ++group)
        lines += 1 + NotesLines(report, notes[GroupSlot(group)], shown);
    return lines;
}

void PrintGroupPath(report::Canvas &report, int level, const GroupNameSlots &names, GroupNoteSlots &notes, Notes shown,
    const std::string &spacerFont)
{
    for (int group = 1; group < level; ++group) {
        PrintGroupRow(report, group, names);
        report::MemoBuffer &groupNotes = notes[GroupSlot(group)];
        if (shown == Notes::Shown && report.memoLines(groupNotes) > 0) {
            PrintSpacerLine(report, spacerFont, SpacerSize);
            report.printMemo(groupNotes, 0, report::MemoTabs::With);
            PrintSpacerLine(report, spacerFont, SpacerSize);
            // Puts the caller's buffer back to its start, so that the same notes can print again
            // later.
            groupNotes.rewind();
        }
    }
}

AreaMeasures AreaMeasures::fromRecord(db::Dataset &area)
{
    return {AreaKindOf(area), area.fieldByName("RoofingSquares").asFloat(), area.fieldByName("WallSQFT").asFloat(),
        area.fieldByName("FloorSQFT").asFloat()};
}

int MeasureRowLines(const AreaMeasures &measures)
{
    switch (measures.kind) {
    case AreaKindOfRow::Roof:
        return measures.roofingSquares > 0 ? RoofMeasureLines : 0;
    case AreaKindOfRow::Elevation:
        return measures.wallSquareFeet > 0 ? RoofMeasureLines : 0;
    case AreaKindOfRow::Room:
        return measures.floorSquareFeet > 0 ? RoomMeasureLines : 0;
    }
    return 0;
}

bool HasClosetOpening(const SectionDimensions &section)
{
    return section.type == Closet && section.m[3] != 0 && section.m[4] != 0;
}

std::string ClosetOpeningText(const SectionDimensions &section)
{
    return printing::FeetInchesText(section.m[3]) + " x " + printing::FeetInchesText(section.m[4]);
}

} // namespace estimate
