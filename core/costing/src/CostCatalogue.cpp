#include "core/CostDatabase.h"

#include "CatalogueFields.h"

#include <db/Catalogue.h>

namespace core {
namespace {

using namespace catalogue;

db::TableDescription repsTable()
{
    // The loader reads Reps.db by field position, so only the order and the types matter here,
    // and the name of RepHint, which it asks for by name. The scope set and the description flags
    // are 16-bit masks; the 10th field is not read.
    return {"Reps.db",
        {number("OrderValue"), integer("ItemID"), integer("Level"), integer("Value4"), alpha("Name", 50),
            shortInteger("Flag"), shortInteger("Scopes"), integer("Value8"), shortInteger("DescFlags"),
            integer("Value10"), integer("Value11"), alpha("ShortName", 30), {"RepHint", FieldType::Memo, 30}},
        0, {}};
}

db::TableDescription itemsTable()
{
    return {"Items.db",
        {integer("ItemID"), integer("Scope"), amount("material"), amount("equipment"), number("UMH"), alpha("Crew", 10),
            flag("FixMaterial"), flag("FixEquipment"), flag("Fixlabor"), integer("trade"), integer("subtrade")},
        2, {}};
}

db::TableDescription crewsTable()
{
    return {"Crews.db", {alpha("Crew", 10), amount("CostPerManHour"), amount("BaseCost")}, 1, {}};
}

db::TableDescription searchTable()
{
    // Filled by field position; the longest full description (a scope title, an item name and two
    // ancestor names) stays well inside 255.
    return {"DBSearch.db",
        {alpha("Description", 255), integer("ItemID"), integer("Position"), integer("Level"), integer("Value11"),
            integer("SectionID")},
        0, {}};
}

db::TableDescription tradeAdjustTable()
{
    return {
        "TradeAdjust.DB", {integer("EstimateID"), integer("trade"), integer("subtrade"), number("Adjustment")}, 3, {}};
}

db::TableDescription floodGypsumTable()
{
    // The price database's gypsum items, each a price-list item (its Unique) in one scope, once:
    // the flood audit joins the line items with them.
    return {"FloodGypsum.db", {integer("RUnique"), integer("Rscope")}, 2, {}};
}

} // namespace

void RegisterCostTables()
{
    db::registerTable(repsTable());
    db::registerTable(itemsTable());
    db::registerTable(crewsTable());
    db::registerTable(searchTable());
    db::registerTable(tradeAdjustTable());
    db::registerTable(floodGypsumTable());
}

} // namespace core
