// The rows of an area's sections as the insurer's estimate prints them, in its area header and in its
// area dimension summary alike. The contractor's printouts word and cut these rows their own way.
#pragma once

#include "EstimateBodyTexts.h"

#include <string>

namespace report {
class Canvas;
}

namespace estimate {

// A roof or elevation section's row: its name, with " (DEDUCT):" after a deduction, then its amount,
// unit and shape.
void PrintRoofSectionRow(report::Canvas &report, const std::string &name, const RoofSectionTexts &texts);
// The first cell of a room section's first dimension line: the area's name for its main section, else
// the section's name indented by its level; the dot leader after it.
std::string RoomSectionLabel(const std::string &areaName, const std::string &sectionName, int type, int sectionLevel);

} // namespace estimate
