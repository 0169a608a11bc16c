// The rows of an area header that the contractor estimate (all three formats) and the work order
// print alike: the page-fit count, the group path with its notes, the area's name and notes, the
// one-line header that stands in when the whole one does not fit, and the walk over the area's
// sections; and the area walk's step. The forms differ in tab sets, fonts and the sections' cells;
// those come as parameters.
#pragma once

#include "ContEstSectionTexts.h"

#include <estimate/EstimateKit.h>

#include <db/Dataset.h>
#include <report/MemoBuffer.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace report {
class Canvas;
}

namespace contractor {

// The parts of the header the form's options ask for.
struct AreaHeaderParts
{
    bool groupNotes = false;
    bool areaNotes = false;
    bool sections = false;
    bool measures = false;
};

using estimate::AreaKindOf;

// A room section's one line: its dimensions, a closet's opening after them in parentheses; empty when
// the section shows none or is no room section.
std::string RoomSectionLine(const SectionRow &section);

// The area walk's step: moves to the next area row and tells whether it prints. The whole
// estimate prints every row; in group mode (a target given) only the rows below the target group.
bool NextAreaInScope(db::Dataset &areas, const std::optional<estimate::GroupTarget> &groupTarget);

// The lines of the whole header: path, name, notes, sections and measures; a picture band or other
// rows a form adds are its own. Walks `roofs`, ranged to the area.
int AreaHeaderLines(report::Canvas &report, db::Dataset &area, db::Dataset &roofs, estimate::GroupNoteSlots &groupNotes,
    report::MemoBuffer &areaNotes, const AreaHeaderParts &parts);

// A room section's first cell is made from these.
struct RoomSectionName
{
    bool wholeArea = false; // the area's main section (type 100)
    std::string areaName;
    std::string sectionName;
    int sectionLevel = 1;
};

struct AreaHeaderLook
{
    int pathTabs = 0; // the group path, the area name and the notes
    std::string spacerFont;
    // The area name in saved tabs and font of its own; unset: in bold in the path's tabs.
    std::optional<int> nameTabs;
    std::optional<int> nameFont;
    // A second thin rule under the notes when sections or measures follow.
    bool ruleBeforeRows = true;

    // The sections print in `sectionTabs`, a room's in `roomTabs`.
    int sectionTabs = 0;
    int roomTabs = 0;
    // A roof or elevation section's cells; none leaves the section out.
    std::function<std::vector<std::string>(const std::string &name, const SectionRow &section, bool elevation)>
        roofCells;
    std::function<std::string(const RoomSectionName &)> roomLabel;
    std::size_t roomTextLength = std::string::npos;
    // The rule under the sections also when none printed.
    bool ruleAfterNoSections = true;
};

// "Area Name:" and the whole path in bold between two rules: the header when the whole one does not
// fit on an empty page.
void PrintOneLineAreaHeader(report::Canvas &report, const std::string &path, const AreaHeaderLook &look);

// The whole header but for the measures: the group path, each group with its notes, the area's
// name and notes, and its sections. The group notes are rewound: every area under a group shows
// them again. Leaves the tabs at `sectionTabs` when the sections print.
void PrintAreaHeaderRows(report::Canvas &report, db::Dataset &area, db::Dataset &roofs,
    const estimate::GroupNameSlots &groupNames, estimate::GroupNoteSlots &groupNotes, report::MemoBuffer &areaNotes,
    const AreaHeaderParts &parts, const AreaHeaderLook &look);

} // namespace contractor
