#include "estimate/LineItemRules.h"

#include <core/CostDatabase.h>
#include <core/Misc_Funcs.h>

namespace estimate {

namespace {

constexpr double PriceTolerance = 0.001;

} // namespace

std::string PriceListMarker(db::Dataset &row, std::size_t &hint)
{
    const core::TDBRepair *item =
        core::FindRepairById(row.fieldByName("Unique").asInteger(), row.fieldByName("OrigUnique").asInteger(), hint);
    if (!item)
        return {};
    const double unitCost = row.fieldByName("UCTotal").asFloat();
    const double listed = core::GetRepairUnitCost(*item, row.fieldByName("Scope").asInteger());
    if (core::NearlyEqual(PriceTolerance, unitCost, listed))
        return {};
    return listed > unitCost ? "-" : "+";
}

} // namespace estimate
