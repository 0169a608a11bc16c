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

} // namespace estimate
