// Which rows of a table keyed by area belong to an area, for both estimate printouts.
#pragma once

#include <db/Dataset.h>

namespace estimate {

// The table (on an index led by the area's id: line items, roofs) kept to the rows of the area row
// (its UniqueTransaction).
void KeepToArea(db::Dataset &table, db::Dataset &area);
// The shared RepairsTable kept to the line items of the shared AreaTable's current area, on the
// first of them.
void StartAreaLineItems();

} // namespace estimate
