/*
 * Reads the priced rows of a dataset into records, sorts them and folds runs of like neighbours
 * into a second list. Merging looks at adjacent records only, so it depends on the sort done
 * before it; the unmerged list is returned as well.
 */
#include "RepairList.h"

#include <core/KRVDBRegistry.h>
#include <db/Dataset.h>

#include <algorithm>
#include <tuple>

namespace contractor {

namespace {

constexpr std::int32_t FirstScope = 1;
constexpr std::int32_t LastScope = 9;

TMatLstRepair readRepair(db::Dataset &row, RepairListKind kind, std::int32_t order)
{
    TMatLstRepair record;
    record.Unique = row.fieldByName("Unique").asInteger();
    record.Scope = row.fieldByName("Scope").asInteger();
    record.UOM = row.fieldByName("UOM").asString();
    record.Name = row.fieldByName("Name").asString();
    record.Quantity = row.fieldByName("Quantity").asFloat();
    record.UCTotal = row.fieldByName("UCTotal").asFloat();
    if (kind == RepairListKind::MaterialListing)
        record.UCMaterial = row.fieldByName("UCMaterial").asFloat();
    record.Trade = row.fieldByName("Trade").asInteger();
    record.Subtrade = row.fieldByName("Subtrade").asInteger();
    record.Order = order;
    // The scope number is the index into ScopeDescriptions, so the range is tested before the
    // lookup; a record with scope 0 or 10 keeps its whole name.
    if (record.Scope >= FirstScope && record.Scope <= LastScope)
        record.Name = RemoveScopeDescription(std::move(record.Name), core::ScopeDescriptions[record.Scope]);
    return record;
}

// The comparison is exact, also for the price: lines at 12.50 and 12.51 stay two records.
bool joinsRun(const TMatLstRepair &first, const TMatLstRepair &next)
{
    // The unit of measure is not compared: lines of one item differ in it only by hand edits.
    return next.Unique == first.Unique && next.Scope == first.Scope && next.Name == first.Name
        && next.UCTotal == first.UCTotal && next.Trade == first.Trade && next.Subtrade == first.Subtrade;
}

bool isKept(const TMatLstRepair &first, RepairListKind kind)
{
    return kind == RepairListKind::WorkOrder || first.UCMaterial > 0;
}

} // namespace

std::string RemoveScopeDescription(std::string name, std::string_view description)
{
    if (description.empty())
        return name;
    const std::size_t at = name.find(description);
    // Only the matching characters go: taking "Remove" out of "Remove Door" leaves " Door",
    // leading space included.
    if (at != std::string::npos)
        name.erase(at, description.size());
    return name;
}

void SortRepairList(RepairRecords &list)
{
    // Order is unique within a list, so any correct sort gives the one order this key defines.
    std::sort(list.begin(), list.end(), [](const TMatLstRepair &a, const TMatLstRepair &b) {
        return std::tie(a.Trade, a.Subtrade, a.Order) < std::tie(b.Trade, b.Subtrade, b.Order);
    });
}

RepairRecords MergeRepairList(const RepairRecords &sorted, RepairListKind kind)
{
    RepairRecords merged;
    for (std::size_t first = 0; first < sorted.size();) {
        TMatLstRepair record = sorted[first];
        std::size_t next = first + 1;
        // Quantities 2, 3 and 5 of one run become a single record of 10, which keeps the UOM and
        // Order of the run's first line.
        for (; next < sorted.size() && joinsRun(sorted[first], sorted[next]); ++next)
            record.Quantity += sorted[next].Quantity;
        if (isKept(record, kind))
            merged.push_back(std::move(record));
        first = next;
    }
    SortRepairList(merged);
    return merged;
}

RepairLists BuildRepairList(db::Dataset &repItems, RepairListKind kind)
{
    RepairLists lists;
    for (repItems.first(); !repItems.eof(); repItems.next()) {
        if (repItems.fieldByName("UCTotal").asFloat() > 0) {
            // The list's size before the push becomes the record's Order, so kept rows count 0, 1,
            // 2 and skipped rows use up no number.
            lists.RepairList.push_back(readRepair(repItems, kind, static_cast<std::int32_t>(lists.RepairList.size())));
        }
    }
    SortRepairList(lists.RepairList);
    lists.MergedRepairList = MergeRepairList(lists.RepairList, kind);
    return lists;
}

} // namespace contractor
