// The rules an area header follows in every estimate printout, the insurer's and the contractor's,
// in the body and in the area dimension summary alike. Each is decided here once, so that the forms
// cannot drift apart.
#pragma once

#include <estimate/EstimateKit.h>
#include <estimate/SectionDimensions.h>

#include <db/Dataset.h>

#include <string>

namespace report {
class Canvas;
}

namespace estimate {

// The label of the group at `level` of an area's path: "Main Grouping:" for the first level,
// "Sub-group #1:" for the second, and so on.
std::string GroupLevelLabel(int level);
// The row of the group at `level`: its label and its name, in bold.
void PrintGroupRow(report::Canvas &report, int level, const GroupNameSlots &names);

// Whether the form's options show a kind of notes (the groups' or the area's).
enum class Notes { Hidden, Shown };
// The lines notes take in a header's page-fit count: their own and the spacer row under them; none
// when they are hidden or empty.
int NotesLines(const report::Canvas &report, const report::MemoBuffer &notes, Notes shown);
// The lines of the group path above an area at `level` in that count: a row for each enclosing
// group, with its notes.
int GroupPathLines(const report::Canvas &report, int level, const GroupNoteSlots &notes, Notes shown);
// The group path above an area in the body's header: the row of each enclosing group, and its notes
// between two spacer rows in `spacerFont` when they are shown. The notes are rewound: every area
// under the group shows them again.
void PrintGroupPath(report::Canvas &report, int level, const GroupNameSlots &names, GroupNoteSlots &notes, Notes shown,
    const std::string &spacerFont);

// The figures of an area row that decide whether its measure rows print.
struct AreaMeasures
{
    AreaKindOfRow kind = AreaKindOfRow::Room;
    double roofingSquares = 0;
    double wallSquareFeet = 0;
    double floorSquareFeet = 0;

    static AreaMeasures fromRecord(db::Dataset &area);
};
// The lines PrintMeasureRows takes in a header's page-fit count: two for a roof with squares or an
// elevation with wall area, three for a room with floor area, none otherwise.
int MeasureRowLines(const AreaMeasures &measures);

// A closet section shows its opening only when both the opening's width (M4) and height (M5) are set.
bool HasClosetOpening(const SectionDimensions &section);
// The closet's opening, width by height in feet and inches.
std::string ClosetOpeningText(const SectionDimensions &section);

} // namespace estimate
