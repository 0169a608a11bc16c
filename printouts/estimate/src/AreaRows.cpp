/*
 * Narrows a table to the rows of one area by a range on the area's number, replacing the range set
 * before.
 */
#include "estimate/AreaRows.h"

#include <core/ClaimTables.h>

#include <cstdint>

namespace estimate {

void KeepToArea(db::Dataset &table, db::Dataset &area)
{
    const std::int32_t areaId = area.fieldByName("UniqueTransaction").asInteger();
    table.cancelRange();
    table.setRange({areaId}, {areaId});
}

void StartAreaLineItems()
{
    KeepToArea(*core::RepairsTable, *core::AreaTable);
    core::RepairsTable->first();
}

} // namespace estimate
