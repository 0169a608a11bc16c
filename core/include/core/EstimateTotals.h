// The estimate totaller: turns the line items of one estimate (repairs.db) into its money totals,
// area by area along the estimate's area tree (areas.db), and stores them in the estimate row or,
// for the mold share, in the estimate's mold row of subest.db. Every figure is kept as replacement
// cost (RCV), non-recoverable and recoverable depreciation and actual cash value (ACV = RCV less
// both depreciations), split into labour, material and equipment, and broken down into a grid of
// trade by subtrade. Building a TKRVEstimate does all of it; the printouts then read its figures.
#pragma once

#include "core/ClaimTables.h"

#include <db/Dataset.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace core {

// Amount categories of every getter and setter. Any other value reads as AllCategories, and the
// setters ignore it.
inline constexpr int AllCategories = 0;
inline constexpr int LabourCategory = 1;
inline constexpr int MaterialCategory = 2;
inline constexpr int EquipmentCategory = 3;

// Which line-item fields a totaller reads: the normal ones or the mold share.
enum class TotalsMode : std::uint8_t {
    Normal = 0,
    Mold = 1,
};

// The seventeen amounts of a total. The seven line-item sums below have no accessors.
class TKRVBaseTotals
{
public:
    void Clear();
    void Add(const TKRVBaseTotals &other);

    double GetRCV(int category) const;
    double GetNonRecoverable(int category) const;
    double GetRecoverable(int category) const;
    double GetDepreciation(int category) const { return GetNonRecoverable(category) + GetRecoverable(category); }
    double GetACV(int category) const { return GetRCV(category) - GetDepreciation(category); }

    // AllCategories puts the value into material and zeroes labour and equipment.
    void SetRCV(int category, double value);
    void SetNonRecoverable(int category, double value);
    void SetRecoverable(int category, double value);

    double GetDTIDiff() const { return m_dtiDiff; }
    void SetDTIDiff(double value) { m_dtiDiff = value; }

    double Payment = 0;
    double Salvage = 0;
    double Hours = 0;
    double STAmount = 0; // sales tax of the line items
    double STRDep = 0;
    double STNRDep = 0;
    double STACV = 0;

private:
    struct Split
    {
        double rcv = 0;
        double nonRecoverable = 0;
        double recoverable = 0;
    };
    enum Slot { Material, Labour, Equipment };
    static constexpr std::size_t SlotCount = 3;

    double sum(double Split::*amount, int category) const;
    void set(double Split::*amount, int category, double value);

    std::array<Split, SlotCount> m_split{};
    double m_dtiDiff = 0;
};

// Trades and subtrades run 0..24.
inline constexpr int TradeGridSize = 25;

// A total with its breakdown into trade/subtrade cells. A cell exists once something was added to
// it; the highest trade and subtrade ever used bound every walk over the grid.
class TKRVTotals : public TKRVBaseTotals
{
public:
    TKRVTotals() = default;
    TKRVTotals(const TKRVTotals &) = delete;
    TKRVTotals &operator=(const TKRVTotals &) = delete;
    ~TKRVTotals();

    // Frees the cells and zeroes the amounts; the highest trade and subtrade stay.
    void Clear();
    void AddTotals(const TKRVTotals &other);

    // From the current row of an open repairs.db dataset; nothing when it is not open. A row
    // whose trade or subtrade lies outside 0..24 counts in the amounts but in no cell, after an
    // error box.
    void AddLineItem(db::Dataset &lineItem);
    void AddMoldLineItem(db::Dataset &lineItem);

    // 0 outside the grid and for an absent cell.
    double GetCellRCV(int category, int trade, int subtrade) const;
    double GetCellDepreciation(int category, int trade, int subtrade) const;
    double GetCellNonRecoverable(int category, int trade, int subtrade) const;
    double GetCellRecoverable(int category, int trade, int subtrade) const;
    double GetCellACV(int category, int trade, int subtrade) const;

    // Summed over the present cells of the trade; 0 outside the grid.
    double GetTradeRCV(int category, int trade) const;
    double GetTradeDepreciation(int category, int trade) const;
    double GetTradeNonRecoverable(int category, int trade) const;
    double GetTradeRecoverable(int category, int trade) const;
    double GetTradeACV(int category, int trade) const;

    int highestTrade() const { return m_highestTrade; }
    int highestSubtrade() const { return m_highestSubtrade; }

private:
    using Getter = double (TKRVBaseTotals::*)(int) const;
    const TKRVBaseTotals *cell(int trade, int subtrade) const;
    TKRVBaseTotals &cellForAdding(int trade, int subtrade);
    double cellFigure(Getter figure, int category, int trade, int subtrade) const;
    double tradeFigure(Getter figure, int category, int trade) const;
    void addToGrid(const TKRVBaseTotals &item, int trade, int subtrade, const std::string &itemName);

    std::array<std::array<std::unique_ptr<TKRVBaseTotals>, TradeGridSize>, TradeGridSize> m_cells;
    int m_highestTrade = -1;
    int m_highestSubtrade = -1;
};

class EstimateWaitBar;

enum class AreaKind : int {
    Plain = 0,
    Group = 1,
    Roof = 2,
    RoofElevation = 3,
    ImportedEstimate = 4,
};

// The totals of one area of areas.db.
class TKRVAreaTotals : public TKRVTotals
{
public:
    TKRVAreaTotals(int areaID, AreaKind areaType, TotalsMode mode);

    // Ranges the line-item table (repairs.db on its index UserOrder) to this area and totals its
    // rows afresh. A failure shows an error box naming the area and raises the database error with
    // empty text: partial totals must never be stored as if they were complete.
    void Accumulate(db::Dataset &lineItems);
    // One line-item row, by the fields of the area's mode.
    void AddLineItemOfMode(db::Dataset &lineItem);

    const int AreaID;
    const AreaKind AreaType;
    const TotalsMode Mode;
};

// The totals of one estimate. Constructing one on an open estimate row totals the estimate and
// writes the result (the row in normal mode, the mold row of subest.db in mold mode); a
// construction that fails has written nothing.
class TKRVEstimate : public TKRVTotals
{
public:
    // REQUIRES: the row outlives the object. A closed row gives empty totals and writes nothing.
    explicit TKRVEstimate(db::Dataset &estimateRow, TotalsMode mode = TotalsMode::Normal);
    ~TKRVEstimate();

    static std::unique_ptr<TKRVEstimate> CreateWithMode(db::Dataset &estimateRow, TotalsMode mode);
    // The same, owned as CurrentEstimateTotals is.
    static EstimateTotalsOwner CreateCurrent(db::Dataset &estimateRow);

    // Rebuilds the tree and the totals from the tables in `folder` (the claim folder), then
    // Calculate().
    void BuildAreaTree(const std::filesystem::path &folder);
    // Rolls the areas up into the estimate and writes the totals.
    void Calculate();

    TKRVAreaTotals *FindArea(int areaID) const;

    // The area tree: positions 1..AreaCount() in pre-order, level 1 at the top.
    std::size_t AreaCount() const { return m_tree.size(); }
    TKRVAreaTotals &AreaAt(std::size_t position) const;
    int LevelAt(std::size_t position) const;
    const std::string &CaptionAt(std::size_t position) const;
    // Adds a node as the last child of the node at `parentPosition` (0: at the top level) and
    // returns its totals. Raises platform::DatabaseError when no node has that position.
    TKRVAreaTotals &AddArea(int parentPosition, std::unique_ptr<TKRVAreaTotals> area, std::string caption);

    const std::string Description;
    const int EstimateID;
    const int EstimateType;
    const TotalsMode Mode;

private:
    struct AreaNode
    {
        std::unique_ptr<TKRVAreaTotals> totals;
        std::string caption;
        int level = 1;
    };

    TKRVAreaTotals &addAreaRow(db::Dataset &areas);
    void accumulateLineItems(db::Dataset &lineItems, const std::unordered_map<int, TKRVAreaTotals *> &accumulating,
        EstimateWaitBar *waitBar);
    std::vector<std::size_t> childrenOf(std::size_t index) const;
    void rollUp(std::size_t index);
    void writeEstimateRow();
    void writeMoldRow();

    std::vector<AreaNode> m_tree; // pre-order
    db::Dataset *m_estimateRow = nullptr;
};

// The normal and the mold totals of one estimate, side by side; owns neither.
class TKRVNonMoldTotals
{
public:
    TKRVNonMoldTotals(TKRVEstimate &normalTotals, TKRVEstimate &moldTotals)
        : NormalTotals(normalTotals)
        , MoldTotals(moldTotals)
    {
    }

    TKRVEstimate &NormalTotals;
    TKRVEstimate &MoldTotals;
};

} // namespace core
