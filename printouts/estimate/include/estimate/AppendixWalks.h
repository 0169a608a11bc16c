// What the appendices of the estimate printouts list, shared by the insurer's and the contractor's
// forms: the rows each appendix walks and in which order, the names and numbers of trades and
// subtrades, the test that marks an adjuster's exclusion as already counted, and the bookkeeping of
// the group/area summary's connector tree. The forms draw these rows in cells of their own.
#pragma once

#include <estimate/EstimateKit.h>

#include <QLineF>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

namespace core {
class TKRVEstimate;
}

namespace estimate {

inline constexpr std::size_t TradeNameLength = 40; // characters of a trade or subtrade name
inline constexpr std::size_t ExclusionTextLength = 80; // characters of an adjuster's exclusion
inline constexpr const char *UnclassifiedName = "UNCLASSIFIED";

// The folder of the price database the estimate's row selected; empty when none is selected.
std::string SelectedPriceDatabase();
// The estimate's totals; raises platform::DatabaseError when they were not built.
const core::TKRVEstimate &AppendixTotals();
// An amount the breakdown treats as none: within 0.001 of 0.
bool IsNearlyZero(double amount);
// The cells' words for an amount, a name cut to its column and a row's amount field.
std::string MoneyText(double value);
std::string CutText(std::string text, std::size_t length);
double AmountOf(db::Dataset &row, const char *field);
double CellRCV(int trade, int subtrade);
double TradeRCV(int trade);

// The exclusion lists line numbers up: a one-digit trade number gets a blank in front, a one-digit
// subtrade number one behind.
std::string PaddedTradeNumber(int trade);
std::string PaddedSubtradeNumber(int subtrade);

// The trade and subtrade names of a price database, looked up by key. A number it lacks is named
// "Unknown Trade (n)" / "Unknown Subtrade (n)", or by classification for a contents estimate.
class PriceNames
{
public:
    enum class Wording { Trades, Classifications };
    PriceNames(const std::filesystem::path &databaseFolder, Wording wording);

    std::string trade(int trade);
    std::string subtrade(int trade, int subtrade);
    void close();

private:
    ScopedTable m_trades;
    ScopedTable m_subtrades;
    const Wording m_wording;
};

// The estimate's cells excluded from overhead and profit (the claim's trades.db), in the table's
// order; the walk passes over the cells whose RCV is exactly 0.
class ExcludedCells
{
public:
    ExcludedCells(const std::filesystem::path &claimFolder, std::int32_t estimateId);

    bool eof() { return m_table->eof(); }
    void next();
    int trade();
    int subtrade();
    // On the current cell, for the excluded totals of its trade.
    db::Dataset &rows() { return *m_table; }
    // Whether the cell is excluded, whatever its RCV.
    bool contains(int trade, int subtrade) const { return m_cells.count({trade, subtrade}) != 0; }
    void close() { m_table.close(); }

private:
    void skipEmptyCells();

    ScopedTable m_table;
    std::set<std::pair<int, int>> m_cells;
};

// The adjuster's own exclusions: the estimate's line items marked printgraphspec, in trade order,
// each with its text and whether its cell is excluded as a whole (then it is already counted).
struct AdjusterExclusion
{
    int trade = 0;
    int subtrade = 0;
    // "tt.ss  description (area)" cut to 80 characters: the priced item's full description, else
    // the row's name; the area's description, else "Unknown Area".
    std::string text;
    bool includedInCell = false;
};

class AdjusterExclusions
{
public:
    AdjusterExclusions(const std::filesystem::path &claimFolder, std::int32_t estimateId);

    bool isEmpty() { return m_items->isEmpty(); }
    bool eof() { return m_items->eof(); }
    void next() { m_items->next(); }
    db::Dataset &row() { return *m_items; }
    AdjusterExclusion current(const ExcludedCells &cells);
    void close();

private:
    ScopedTable m_items;
    ScopedTable m_areas;
};

// The trade breakdown's rows: the price database's subtrade.db (detailed) or trades.db in their
// order, past the rows whose RCV is nearly 0 and past trade 0's rows. Trade 0 is not a row of its
// own: it closes the list as "UNCLASSIFIED" when it has an RCV.
class BreakdownRows
{
public:
    enum class Depth { Trades, Subtrades };
    BreakdownRows(const std::filesystem::path &priceFolder, Depth depth);

    bool eof() { return m_table->eof(); }
    void next();
    int trade();
    int subtrade();
    double rcv();
    // The row's own name in the price database.
    std::string name();
    static bool hasUnclassified();
    // No row and no unclassified amount: the breakdown prints nothing.
    bool nothingToList() { return eof() && !hasUnclassified(); }
    void close() { m_table.close(); }

private:
    void skipEmptyRows();

    ScopedTable m_table;
    const Depth m_depth;
};

// The estimate's add-on rows of one kind, in the table's order.
enum class AddonKind { Additional, RemovalProtection };
db::Dataset &OpenAddons(ScopedTable &addons, std::int32_t estimateId, AddonKind kind);
// The estimate's line items with a salvage value, in screen order.
db::Dataset &OpenSalvageItems(ScopedTable &repairs, std::int32_t estimateId);

// The connector tree of the group/area summaries: one vertical line per level that runs from each
// row up to its previous sibling, or into the parent group's row when the row is a first child,
// and a short horizontal line from the line into the row's text. It only computes positions; the
// form draws them with the tree pen.
class SummaryTree
{
public:
    // The levels it keeps positions for. A row of a level outside them is drawn as the nearest of
    // them (level 1 or 20): nothing is indexed outside, and the row keeps its place in the list.
    static constexpr int Levels = 20;
    static constexpr double LevelIndent = 0.075; // inches per level
    static constexpr double MiddleOfRow = 1.0 / 3; // of the line height, above the baseline

    // Where a first child runs up to when no parent row is on record (a level-1 row, or a parent
    // level no row has used): into the row's own level start, or two thirds of a line above its
    // own row.
    enum class RootConnector { FromLevelStart, AboveOwnRow };
    explicit SummaryTree(RootConnector root = RootConnector::FromLevelStart)
        : m_root(root)
    {
    }

    static int levelSlot(int level);

    // Before a row of `level` prints: x0 is the row's left edge, baseline its text's baseline and
    // lineHeight the line height. Returns where the row's description starts (before its 0.05 gap).
    double beginRow(int level, double x0, double baseline, double lineHeight);

    struct Connector
    {
        QLineF across; // from the text to the level's line
        QLineF up; // from there up to the sibling above or into the parent's row
    };
    // After the row's new line; isGroup tells whether the row just printed is a group.
    Connector endRow(bool isGroup);

    // The top-level line runs up no higher than `top` (the foot of the row above the tree), so that
    // it does not cross that row's text; 0, the default, leaves it to run into that row.
    void rootBelow(double top) { m_rootTop = top; }
    // Where a row joining the top-level line from outside the tree runs up to: the level's start,
    // kept below the row above the tree as the top-level rows are.
    double rootStartY() const { return std::max(startY(1), m_rootTop); }

    // The tree continues at the top of a new page: every level in use starts again at this line.
    void continueAt(double baseline, double lineHeight);

    // The positions of a level, for the rows the summary details print around the tree. A level
    // that no row has used yet has its line at 0.
    double lineX(int level) const { return m_levels[static_cast<std::size_t>(levelSlot(level))].lineX; }
    double startY(int level) const { return m_levels[static_cast<std::size_t>(levelSlot(level))].startY; }
    double lastRowTopY(int level) const { return m_levels[static_cast<std::size_t>(levelSlot(level))].lastRowTopY; }
    void setLevel(int level, double lineX, double startY, double lastRowTopY);
    // After a footer block: every level's last row is taken to end at `top`.
    void setLastRowTops(double top);

private:
    struct LevelPositions
    {
        double lineX = 0;
        double startY = 0;
        double lastRowTopY = 0;
    };
    LevelPositions &at(int slot) { return m_levels[static_cast<std::size_t>(slot)]; }
    double firstChildTop(const LevelPositions &row);

    RootConnector m_root;
    std::array<LevelPositions, Levels + 1> m_levels{}; // index 0 unused
    bool m_previousWasGroup = false;
    double m_rootTop = 0;
    int m_slot = 1;
    double m_textX = 0;
    double m_middleY = 0;
    double m_lineHeight = 0;
};

} // namespace estimate
