// What the total pages of both estimate printouts, the insurer's and the contractor's, decide alike:
// the page's frame, the texts of its head, the figures and labels of the rows both print, and where
// the sign-off box sits. The pages differ in their columns and rows; a rule written here holds for
// both.
#pragma once

#include <estimate/EstimateKit.h>

namespace report {
class Canvas;
}

namespace estimate {

// The frame of the page from the report's margins as they stand before the head (its new page may
// set others), in the shade given; contents unless the estimate is a building one.
TotalPageFrame TotalPageFrameOf(const report::Canvas &report, int shade);

// The title centred at the page's top.
const char *TotalPageTitle(bool contents);
// The first cell of the heading row under the title, over the labels of the rows.
const char *TotalPageItemsHeading(bool contents);

} // namespace estimate
