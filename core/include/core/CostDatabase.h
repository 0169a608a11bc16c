// The cost database: the item list of the selected price database (DBRegistry) held in memory as a
// three-level outline of categories, groups and line items, with the search table DBSearch.db of
// the database kept up to date. The estimate printouts use it to audit an estimate against the
// prices it was made from: an item by id, its full description, its unit cost for a scope
// recomputed from the selected price set, and whether a line item still agrees with the database.
//
// One cost database exists per process and lives with the claim; everything runs on the main
// thread.
#pragma once

#include <db/Dataset.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {

// The table catalogue entries of the price-database tables read here and of TradeAdjust.DB.
void RegisterCostTables();

// One item of a price database, read from a row of Reps.db by field position.
class TDBRepair
{
public:
    static constexpr std::size_t NameLength = 50;
    static constexpr std::size_t ShortNameLength = 30;
    // Scope 10 joins every item that has any scope.
    static constexpr int AnyScopeElement = 10;

    // Zeroes the work area.
    void Clear();

    std::string Name;
    std::uint8_t FlagByte = 0;
    std::uint16_t Scopes = 0; // bit n: scope n
    std::int32_t Value8 = 0;
    std::int32_t Level = 0; // 1 category, 2 group, 3 line item
    std::int32_t Value4 = 0;
    // Bit 0 and bits 7..15 choose which ancestor names join the full description.
    std::uint16_t DescFlags = 0;
    std::int32_t ItemID = 0;
    double OrderValue = 0;
    std::array<std::uint32_t, 11> WorkArea{};
    std::uint8_t LoadFlag = 0;
    std::int32_t Value11 = 0;
    std::string ShortName;
    std::size_t Position = 0;
    std::size_t TopPosition = 0;
    std::optional<std::vector<std::string>> Hints;
};

// The outline's root data.
class TDBHeader
{
public:
    static constexpr std::size_t TypeLength = 10;
    static constexpr std::size_t NameLength = 60;

    std::int32_t CategoryCount = 0;
    double MaxOrderValue = 0;
    double MinOrderValue = 99999999.0;
    std::int32_t MaxItemID = 0;
    std::string DatabaseType;
    std::string DatabaseName;
    std::string PriceSetName;
};

// An ordered tree addressed by position: positions run 1..ItemCount() in pre-order, level 1 at the
// top, and a new node always becomes the last child of the node at the given position (0: the top
// level). Position 1 holds the TDBHeader; every other node owns its TDBRepair.
class TCostOutline
{
public:
    std::size_t ItemCount() const { return m_nodes.size(); }
    bool isEmpty() const { return m_nodes.empty(); }

    // Returns the new node's position. Raises platform::DatabaseError when no node has the parent
    // position.
    std::size_t AddRoot(std::string caption, std::unique_ptr<TDBHeader> header);
    std::size_t AddRepair(std::size_t parentPosition, std::unique_ptr<TDBRepair> repair);
    void Clear();

    // REQUIRES: 1 <= position <= ItemCount().
    int LevelAt(std::size_t position) const;
    const std::string &CaptionAt(std::size_t position) const;
    // 0 for a node at the top level.
    std::size_t ParentAt(std::size_t position) const;
    // None for the root and outside the outline.
    TDBRepair *RepairAt(std::size_t position) const;
    // The data of position 1; none while nothing is loaded.
    TDBHeader *Header() const;

private:
    struct Node
    {
        std::string caption;
        int level = 1;
        std::size_t parent = 0;
        std::unique_ptr<TDBHeader> header;
        std::unique_ptr<TDBRepair> repair;
    };
    std::size_t add(std::size_t parentPosition, Node node);
    // Whether the node is the last node or one of its ancestors.
    bool isOnLastPath(std::size_t position) const;

    std::vector<Node> m_nodes; // pre-order
};

// The item array holds at most this many items; later items are in the outline only.
inline constexpr std::size_t CostItemLimit = 20000;

// Reps.db of the selected database folder, open while it loads.
extern db::Dataset RepsTable;
// Items.db and the crew rates ("Crews.db") of the selected price set, open while it is loaded.
extern db::Dataset ItemsTable;
extern db::Dataset CrewTable;
// Scopes.db of the selected price set's scopes folder, open while it loads.
extern db::Dataset ScopesTable;
extern TCostOutline CostOutline;
// The items in load order, owned by the outline: item i sits at outline position i + 2.
extern std::vector<TDBRepair *> CostItems;
inline std::size_t CostItemCount()
{
    return CostItems.size();
}

// Loads the database and price set DBRegistry has selected, after clearing what was loaded;
// nothing when the registry has no database selected. A DBSearch.db older than Reps.db is rebuilt
// from the empty template while loading. A failed table step has shown its box and raises
// GuardedStepFailed naming its cause; a corrupted Reps.db row is reported and skipped.
void LoadCostDatabase(std::uint8_t loadFlag);
void ClearCostDatabase();

// The item with the id (ids above 200000 stand for fallbackId). `hint` is the outline position the
// caller remembers for the item: it is tried first and set to the item's position after a search.
// None when nothing is loaded or no item has the id; the hint then stays.
TDBRepair *FindRepairById(std::int32_t id, std::int32_t fallbackId, std::size_t &hint);

// The scope title of scopes 1..8, the item's name and, as its DescFlags ask, the names of the
// group and category above the outline position.
std::string GetRepairFullDescription(const TDBRepair &item, int scope, std::size_t position);

// The unit costs of the item in a scope (1..9) from Items.db of the price set, with the current
// estimate's factors and trade adjustment when EstimateTable is open; 0 for another scope or an
// item the price set lacks.
double GetRepairMaterialCost(const TDBRepair &item, int scope);
double GetRepairEquipmentCost(const TDBRepair &item, int scope);
double GetRepairLaborCost(const TDBRepair &item, int scope);
double GetRepairUnitCost(const TDBRepair &item, int scope);
// 1 for another scope or an item the price set lacks.
int GetRepairTrade(const TDBRepair &item, int scope);
int GetRepairSubtrade(const TDBRepair &item, int scope);

// The crew's rate per man-hour, with burden unless the current estimate leaves it out; 0 for an
// unknown crew or while nothing is loaded.
double GetCrewRate(const std::string &crew);
// The current estimate's adjustment percent of the trade and subtrade from TradeAdjust.DB in its
// folder; 0 without an estimate, without the table or without a row.
double GetTradeAdjustment(int trade, int subtrade);

// Whether a line item (a repairs.db row) no longer agrees with the quantity or the unit cost it was
// priced with; an item never priced from the database (its database figure 0) always agrees.
bool QuantityDiffersFromDB(db::Dataset &lineItem);
bool UnitCostDiffersFromDB(db::Dataset &lineItem);

} // namespace core
