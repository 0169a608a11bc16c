// The one-line texts of an area's sections in roofs.db as the contractor estimate prints them: a
// room section's dimensions and a roof or elevation section's amount, unit and shape. The area
// header prints them; the dimension summary and the work order read the same texts.
#pragma once

#include <estimate/SectionDimensions.h>

#include <string>

namespace contractor {

using SectionRow = estimate::SectionDimensions;

// mainDims false asks a closet (type 102) for its opening instead of its main dimensions. Empty
// when the section has nothing to show or is of no room type.
std::string RoomSectionText(const SectionRow &section, bool mainDims);

struct RoofSectionTexts
{
    std::string area; // ten characters, right-aligned; never empty
    std::string unit;
    std::string shape;
};
RoofSectionTexts RoofSectionText(const SectionRow &section, bool elevation);

// The first cell of a room section: the name followed by the dot leader, 69 characters in all,
// the name alone when it is longer.
std::string LeaderLabel(const std::string &name);
// The name followed by the whole dot leader, which the cell cuts at its edge.
std::string WholeLeaderLabel(const std::string &name);

// The wall extra of a building line item's name; empty when its unit has no wall share. An
// elevation has no height to show.
std::string WallHeightText(int uomCode, double walls, double height, bool elevation);

} // namespace contractor
