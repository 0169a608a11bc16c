/*
 * Rules for a single line item: what its cost cell shows, how its price compares with the price
 * list, and which unit codes count as wall percent or height units.
 */
#include "estimate/LineItemRules.h"

#include <core/CostDatabase.h>
#include <core/Misc_Funcs.h>

#include <algorithm>
#include <array>

namespace estimate {

namespace {

constexpr double PriceTolerance = 0.001;
const char *const WriteOnLine = "______________";

} // namespace

std::string CostCellText(int option, const std::string &shown)
{
    if (option == CostShown)
        return shown;
    // An option that is neither CostShown nor CostLine leaves the cell empty.
    return option == CostLine ? WriteOnLine : "";
}

std::string PriceListMarker(db::Dataset &row, std::size_t &hint)
{
    // The hint is passed by reference, so the caller keeps it from one row to the next.
    const core::TDBRepair *item =
        core::FindRepairById(row.fieldByName("Unique").asInteger(), row.fieldByName("OrigUnique").asInteger(), hint);
    if (!item)
        return {};
    const double unitCost = row.fieldByName("UCTotal").asFloat();
    const double listed = core::GetRepairUnitCost(*item, row.fieldByName("Scope").asInteger());
    if (core::NearlyEqual(PriceTolerance, unitCost, listed))
        return {};
    // A row at 12.50 against a listed 10.00 gives "+", and one at 8.00 gives "-".
    return listed > unitCost ? "-" : "+";
}

bool IsWallPercentUOM(int code)
{
    static constexpr std::array codes{0, 1, 2, 3, 4, 10, 11, 21, 24, 46, 47, 50, 52, 54, 56, 58};
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool IsHeightUOM(int code)
{
    // All four codes are also in the IsWallPercentUOM list.
    static constexpr std::array codes{3, 10, 24, 58};
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

} // namespace estimate
