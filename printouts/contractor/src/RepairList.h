// The repair list the work order and the material listing print from: the estimate's priced line
// items, stripped of their scope word, in trade, subtrade and reading order, with like adjacent
// items merged into one record carrying the summed quantity.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace db {
class Dataset;
}

namespace contractor {

// The work order merges every priced item; the material listing only those with a material part.
enum class RepairListKind { WorkOrder, MaterialListing };

// After a trade or subtrade heading that goes on from the page before.
inline constexpr const char *ContinuedHeadingSuffix = " (cont.)";

struct TMatLstRepair
{
    std::int32_t Unique = 0;
    std::int32_t Scope = 0;
    std::string UOM;
    std::string Name;
    double Quantity = 0;
    double UCTotal = 0;
    // Read for the material listing only; the work order leaves it 0.
    double UCMaterial = 0;
    std::int32_t Trade = 0;
    std::int32_t Subtrade = 0;
    // Position among the collected lines in reading order: keeps the sort stable and unique.
    std::int32_t Order = 0;

    bool operator==(const TMatLstRepair &) const = default;
};

using RepairRecords = std::vector<TMatLstRepair>;

struct RepairLists
{
    RepairRecords RepairList;
    RepairRecords MergedRepairList;
};

// The name with the first occurrence of the scope's description taken out; an empty description,
// or one the name does not hold, leaves the name as it is.
std::string RemoveScopeDescription(std::string name, std::string_view description);

// By Trade, then Subtrade, then Order, ascending.
void SortRepairList(RepairRecords &list);

// Runs of adjacent records with the same Unique, Scope, Name, UCTotal, Trade and Subtrade become one
// record with the run's summed Quantity; the material listing keeps a run only when its first
// record has a material part. `sorted` is in SortRepairList's order; so is the result.
RepairRecords MergeRepairList(const RepairRecords &sorted, RepairListKind kind);

// Both lists from the rows of RepItems (the estimate's repairs.db rows) with a unit cost above 0,
// read in the table's current order from its first row. Scope names come from
// core::ScopeDescriptions.
RepairLists BuildRepairList(db::Dataset &repItems, RepairListKind kind);

} // namespace contractor
