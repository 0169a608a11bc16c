// What the line items of both estimate printouts, the insurer's and the contractor's, decide alike.
#pragma once

#include <db/Dataset.h>

#include <cstddef>
#include <string>

namespace estimate {

// The entries of the Unit Cost Options: a line item's amounts shown, left blank, or printed as a
// line to write them on.
enum UnitCostOption : int { CostShown = 0, CostBlank = 1, CostLine = 2 };
// An amount cell of a line item under the option: the amount's text when shown, the line to write
// on for CostLine, else empty.
std::string CostCellText(int option, const std::string &shown);

// The marker of a line item when the price audit (Show GPT Differences) is on: "-" when the price
// list's unit cost for the item's scope is above the item's own (UCTotal), "+" when below, nothing
// when they agree within a thousandth or the list has no such item. `hint` speeds the search of the
// next item.
std::string PriceListMarker(db::Dataset &row, std::size_t &hint);

// Unit-of-measure codes whose quantity is a share of the walls, and those that also have a height:
// what the wall extra after a building item's name shows.
bool IsWallPercentUOM(int code);
bool IsHeightUOM(int code);

} // namespace estimate
