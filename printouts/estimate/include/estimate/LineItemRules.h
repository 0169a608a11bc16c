// What the line items of both estimate printouts, the insurer's and the contractor's, decide alike.
#pragma once

#include <db/Dataset.h>

#include <cstddef>
#include <string>

namespace estimate {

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
