/*
 * Supplies the estimate's appendices with the rows they print and the amounts beside them. The
 * amounts come from the one shared totals object, reached through AppendixTotals, which must be
 * built before an amount is asked for. ExcludedCells and BreakdownRows walk a table row by row:
 * the constructor stops at the first row worth printing, and next() moves on to the following one.
 * Both ask the totals whether a row has an amount, so what is skipped depends on the totals as
 * well as on the tables. AdjusterExclusions turns its current repair item into one line of text
 * and checks it against the excluded cells.
 */
#include "estimate/AppendixWalks.h"

#include "EstimatePrintShared.h"

#include <core/CostDatabase.h>
#include <core/EstimateTotals.h>
#include <core/KRVDBRegistry.h>
#include <core/Misc_Funcs.h>
#include <text/Errors.h>
#include <text/Format.h>

#include <algorithm>

namespace estimate {

namespace {

int integerOf(db::Dataset &row, const char *field)
{
    return row.fieldByName(field).asInteger();
}

std::string cut(std::string text, std::size_t length)
{
    if (text.size() > length)
        text.resize(length);
    return text;
}

} // namespace

// Gives an empty string while no registry exists, so a caller must be ready for a missing path.
std::string SelectedPriceDatabase()
{
    return core::DBRegistry ? core::DBRegistry->GetSelectedDbPath() : std::string();
}

// CellRCV and TradeRCV go through here, so totals that were not built raise an error instead of a
// null dereference.
const core::TKRVEstimate &AppendixTotals()
{
    if (!core::CurrentEstimateTotals)
        throw platform::DatabaseError("The estimate's totals were not built before its appendices");
    return *core::CurrentEstimateTotals;
}

// Compares within ZeroTolerance, so a tiny remainder of floating-point sums does not count as an
// amount.
bool IsNearlyZero(double amount)
{
    return core::NearlyEqual(ZeroTolerance, amount, 0);
}

std::string MoneyText(double value)
{
    return text::Format("%m", {value});
}

std::string CutText(std::string text, std::size_t length)
{
    if (text.size() > length)
        text.resize(length);
    return text;
}

double AmountOf(db::Dataset &row, const char *field)
{
    return row.fieldByName(field).asFloat();
}

double CellRCV(int trade, int subtrade)
{
    return AppendixTotals().GetCellRCV(core::AllCategories, trade, subtrade);
}

double TradeRCV(int trade)
{
    return AppendixTotals().GetTradeRCV(core::AllCategories, trade);
}

// Pads on the left and its subtrade counterpart on the right, so the dots of "trade.subtrade" line
// up: 7 and 3 give " 7.3 ", 12 and 10 give "12.10".
std::string PaddedTradeNumber(int trade)
{
    const std::string number = std::to_string(trade);
    return number.size() == 1 ? " " + number : number;
}

std::string PaddedSubtradeNumber(int subtrade)
{
    const std::string number = std::to_string(subtrade);
    return number.size() == 1 ? number + " " : number;
}

// ---- Price database names -------------------------------------------------------------------------

PriceNames::PriceNames(const std::filesystem::path &databaseFolder, Wording wording)
    : m_trades(databaseFolder, "trades.db")
    , m_subtrades(databaseFolder, "subtrade.db")
    , m_wording(wording)
{
    m_trades.open();
    m_subtrades.open();
}

// A trade missing from the price database still gets a printable name: with the trade wording,
// number 42 becomes "Unknown Trade (42)".
std::string PriceNames::trade(int trade)
{
    if (m_trades->findKey({trade}))
        return m_trades->fieldByName("name").asString();
    return (m_wording == Wording::Classifications ? "Unknown Classification (" : "Unknown Trade (")
        + std::to_string(trade) + ")";
}

// The key needs both numbers, as a subtrade number is looked up within its trade. The fallback
// text shows the subtrade number alone.
std::string PriceNames::subtrade(int trade, int subtrade)
{
    if (m_subtrades->findKey({trade, subtrade}))
        return m_subtrades->fieldByName("name").asString();
    return (m_wording == Wording::Classifications ? "Unknown Subclassification (" : "Unknown Subtrade (")
        + std::to_string(subtrade) + ")";
}

void PriceNames::close()
{
    m_subtrades.close();
    m_trades.close();
}

// ---- Excluded cells -------------------------------------------------------------------------------

ExcludedCells::ExcludedCells(const std::filesystem::path &claimFolder, std::int32_t estimateId)
    : m_table(claimFolder, "trades.db")
{
    m_table.open();
    db::Dataset &rows = m_table.filter(idFilter("EstimateID", estimateId) + " and (IsExcluded = True)");
    // Gathers every excluded cell, empty ones included, before the walk starts. The walk itself
    // passes over the empty ones.
    for (; !rows.eof(); rows.next())
        m_cells.insert({integerOf(rows, "Trade"), integerOf(rows, "Subtrade")});
    // The loop above leaves the table at its end; without this rewind the walk would have no rows.
    rows.first();
    skipEmptyCells();
}

int ExcludedCells::trade()
{
    return integerOf(*m_table, "Trade");
}

int ExcludedCells::subtrade()
{
    return integerOf(*m_table, "Subtrade");
}

void ExcludedCells::next()
{
    m_table->next();
    skipEmptyCells();
}

// Only an exactly empty cell is passed over.
void ExcludedCells::skipEmptyCells()
{
    // The end test comes first, so no field is read past the last row. The test for zero is exact
    // here, where BreakdownRows uses ZeroTolerance.
    while (!m_table->eof() && CellRCV(trade(), subtrade()) == 0)
        m_table->next();
}

// ---- Adjuster's exclusions ------------------------------------------------------------------------

AdjusterExclusions::AdjusterExclusions(const std::filesystem::path &claimFolder, std::int32_t estimateId)
    : m_items(claimFolder, "repairs.db")
    , m_areas(claimFolder, "areas.db")
{
    m_items.open("TradeOrder");
    // Keeps only this estimate's items that have printgraphspec set. The areas table stays
    // unfiltered because it only serves lookups by key.
    m_items.filter(idFilter("estimate", estimateId) + " and (printgraphspec = true)");
    m_areas.open();
}

// Builds the line for the item the walk stands on. The lookup moves the cursor of the areas table
// but not that of the items.
AdjusterExclusion AdjusterExclusions::current(const ExcludedCells &cells)
{
    db::Dataset &item = *m_items;
    AdjusterExclusion exclusion;
    exclusion.trade = integerOf(item, "trade");
    exclusion.subtrade = integerOf(item, "subtrade");
    exclusion.includedInCell = cells.contains(exclusion.trade, exclusion.subtrade);

    std::string areaName = "Unknown Area";
    if (m_areas->findKey({integerOf(item, "Area")}))
        areaName = m_areas->fieldByName("description").asString();
    // A negative index would turn into a huge unsigned number, so it is raised to 0 before the
    // conversion.
    std::size_t hint = static_cast<std::size_t>(std::max(integerOf(item, "LastTreeIndex"), 0));
    const core::TDBRepair *priced =
        core::FindRepairById(integerOf(item, "Unique"), integerOf(item, "OrigUnique"), hint);
    // An item that FindRepairById does not find falls back to the name stored in its own row.
    const std::string description = priced ? core::GetRepairFullDescription(*priced, integerOf(item, "scope"), hint)
                                           : item.fieldByName("name").asString();
    // Trade 7, subtrade 3, "Paint" in "Kitchen" gives " 7.3   Paint (Kitchen)". The cut takes from
    // the end, so a long description costs the area name first.
    exclusion.text = cut(PaddedTradeNumber(exclusion.trade) + "." + PaddedSubtradeNumber(exclusion.subtrade) + "  "
            + description + " (" + areaName + ")",
        ExclusionTextLength);
    return exclusion;
}

void AdjusterExclusions::close()
{
    m_areas.close();
    m_items.close();
}

// ---- Trade breakdown ------------------------------------------------------------------------------

BreakdownRows::BreakdownRows(const std::filesystem::path &priceFolder, Depth depth)
    : m_table(priceFolder, depth == Depth::Subtrades ? "subtrade.db" : "trades.db")
    , m_depth(depth)
{
    m_table.open();
    m_table->first();
    skipEmptyRows();
}

int BreakdownRows::trade()
{
    return integerOf(*m_table, "Trade");
}

int BreakdownRows::subtrade()
{
    // At trade depth the open table is trades.db, so the subtrade is reported as 0 without reading
    // a field.
    return m_depth == Depth::Subtrades ? integerOf(*m_table, "SubTrade") : 0;
}

// The amount matches the depth of the walk: a single cell for subtrades, the whole trade
// otherwise. skipEmptyRows tests this same figure.
double BreakdownRows::rcv()
{
    return m_depth == Depth::Subtrades ? CellRCV(trade(), subtrade()) : TradeRCV(trade());
}

std::string BreakdownRows::name()
{
    return m_table->fieldByName("name").asString();
}

// Tells whether trade 0, which the walk leaves out, has an amount that needs its own closing row.
bool BreakdownRows::hasUnclassified()
{
    return !IsNearlyZero(TradeRCV(0));
}

void BreakdownRows::next()
{
    m_table->next();
    skipEmptyRows();
}

// A price database may list trade 0 itself; its amounts are the closing UNCLASSIFIED row's, and a
// row of the walk would count them twice.
void BreakdownRows::skipEmptyRows()
{
    while (!m_table->eof() && (trade() == 0 || IsNearlyZero(rcv())))
        m_table->next();
}

// ---- Add-ons and salvage --------------------------------------------------------------------------

db::Dataset &OpenAddons(ScopedTable &addons, std::int32_t estimateId, AddonKind kind)
{
    addons.open();
    // The remprot flag splits the add-ons in two, so one call yields one kind and the other kind
    // needs a second call.
    return addons.filter(idFilter("EstimateID", estimateId)
        + (kind == AddonKind::RemovalProtection ? " and (remprot = true)" : " and (remprot = false)"));
}

db::Dataset &OpenSalvageItems(ScopedTable &repairs, std::int32_t estimateId)
{
    repairs.open("ScreenOrder");
    // Items with a zero or negative salvage amount are left out.
    return repairs.filter(idFilter("Estimate", estimateId) + " and (Salvage > 0.0)");
}

} // namespace estimate
