#include "core/ClaimCatalogue.h"

#include "CatalogueFields.h"

#include <db/Catalogue.h>

namespace core {
namespace {

using namespace catalogue;

// ---- Claim folder ------------------------------------------------------------------------------

db::TableDescription valuationTable()
{
    // One row per square-foot valuation of the claim. DataYear names the cost-data folder (four
    // digits and a kind such as "Z2E"); the descriptions are the cost data's one-line names.
    db::TableDescription table{"Value.DB",
        {integer("UniqueTransaction"), alpha("DataYear", 20), integer("Category"), integer("Type"), integer("Class"),
            number("QualityIndex"), alpha("QualityDescription", 40), alpha("CategoryDescription", 60),
            alpha("TypeDescription", 60), alpha("ClassDescription", 60)},
        1, {}};
    auto &fields = table.fields;
    add(fields, FieldType::Number, {"Building Area"});
    add(fields, FieldType::Long, {"Building Units", "Building Stories"});
    add(fields, FieldType::Number, {"Building Story Height"});
    add(fields, FieldType::Long, {"Building Economic Age", "Building Year Built"});
    add(fields, FieldType::Number, {"Building Depreciation"});
    fields.push_back(alpha("BuildingNearestCity", 40));
    add(fields, FieldType::Logical,
        {"Building Outside Metro", "Building is Repetitive", "Subtract Basement Cost", "Building Slab Size is Pct"});
    add(fields, FieldType::Number, {"Building Slab Size", "Building CPSF", "Building TC", "Building Dep"});
    // The property and its owner, as the report heading prints them.
    fields.push_back(alpha("Owner First Name", 30));
    fields.push_back(alpha("Owner Middle Initial", 1));
    fields.push_back(alpha("Owner Last Name", 30));
    fields.push_back({"Property Street", FieldType::Memo, 50});
    fields.push_back(alpha("Property City", 30));
    fields.push_back(alpha("Property State", 2));
    fields.push_back(alpha("Property Zip", 10));
    fields.push_back({"Date Of Appraisal", FieldType::Date, 4});
    fields.push_back(alpha("User Defined 1", 30));
    fields.push_back(alpha("User Defined 2", 30));
    // The valuation's name in the print list.
    fields.push_back(alpha("Description", 60));
    return table;
}

db::TableDescription structureValueTable()
{
    // The component name holds the cost data's component names (63, as the report's work table).
    return {"STRUVALU.DB",
        {integer("UniqueTransaction"), integer("ComponentIndex"), alpha("ComponentName", 63),
            {"ComponentText", FieldType::Memo, 50}, number("ComponentQuality"), number("ComponentFraction"),
            integer("ComponentQualityIndex"), amount("ComponentCost"), amount("OverrideCost"), flag("UseOverride"),
            number("BaseAdjustment")},
        2, {}};
}

db::TableDescription addonTable()
{
    // Unkeyed: a valuation's add-ons and built-ins are numbered in the order they are stored, and
    // the same catalogue item may be added twice.
    return {"STADDON.DB",
        {integer("DBKey"), integer("AddonBuiltinType"), integer("GroupIndex"), integer("ItemIndex"),
            alpha("Description", 80), integer("Quantity"), number("UnitCost"), number("TotalCost"), flag("Override"),
            number("Dim1"), number("Dim2")},
        0, {}};
}

db::TableDescription floorTable()
{
    // Keyed by valuation and then FloorNumber: the floor weighting walks a valuation's floors in
    // key order, so the first floor comes first whatever order they were entered in.
    return {"SFLOOR.DB", {integer("UniqueIdentifier"), integer("FloorNumber"), number("FloorArea")}, 2, {}};
}

db::TableDescription componentReportTable()
{
    // The valuation report's work table of component lines; the cost is the printed money text.
    return {"STRPTTMP.DB",
        {alpha("ComponentName", 63), {"ComponentText", FieldType::Memo, 50}, alpha("ComponentCost", 30)}, 0, {}};
}

db::TableDescription itemReportTable()
{
    // The valuation report's work table of one group's add-ons or built-ins, in the order filled.
    return {"RPTXXX01.DB", {{"Description", FieldType::Memo, 50}, amount("Cost")}, 0, {}};
}

// ---- Cost-data folder --------------------------------------------------------------------------

std::vector<paradox::Field> classification()
{
    return {integer("Category"), integer("Type"), integer("Class")};
}

db::TableDescription strategyTable()
{
    // The quality index of a strategy row is the integer field Quality, the fourth key field.
    auto fields = classification();
    fields.push_back(integer("Quality"));
    add(fields, FieldType::Logical, {"AreaIsPerUnit", "UseUpperFloorTable", "UseWallHgtTable"});
    add(fields, FieldType::Number,
        {"SecondFloorIncPct", "ThirdFloorIncPct", "AdditionalFloorIncPercent", "SmallIsLessThan_SqFt", "BaseWallHeight",
            "BaseWallHeightSmall", "WallHeightAdjForUpperFl", "QualityIncPercent", "OutOfMetroDecPct",
            "RepetitiveDecPct", "AreaOnSlabDecPct"});
    return {"STCOSTR1.DB", fields, 4, {}};
}

db::TableDescription costTable(std::string fileName)
{
    auto fields = classification();
    add(fields, FieldType::Number, {"Area", "QualityValue", "Cost"});
    return {std::move(fileName), fields, 5, {}};
}

db::TableDescription wallHeightTable()
{
    return {"STWALHGT.DB", {integer("Category"), integer("Type"), number("Area"), number("Cost")}, 3, {}};
}

db::TableDescription cityFactorTable()
{
    // Keyed by state and city: the location factor of the city nearest the building.
    return {"SCITYMOD.DB", {alpha("State", 2), alpha("City", 40), number("Area Modification Factor")}, 2, {}};
}

db::TableDescription zipFactorTable()
{
    // Keyed by zip code; the location lookup goes through the state and city index.
    return {"szipmod.db", {alpha("Zip", 10), alpha("State", 2), alpha("City", 40), number("Area Modification Factor")},
        1, {{"StateCity", {"State", "City"}}}};
}

db::TableDescription tradeIndexTable()
{
    auto fields = classification();
    fields.push_back(integer("TradeIndex"));
    return {"TradeIdx.db", fields, 3, {}};
}

db::TableDescription tradeDataTable()
{
    return {"TradeDat.db",
        {integer("TradeIndex"), integer("TradeNumber"), alpha("TradeDescription", 60), number("TradeSpecifier"),
            number("Fraction")},
        2, {}};
}

db::TableDescription itemCatalogueTable()
{
    // Strategy names the item's cost method ("% of Main", "Each", ...).
    return {"STABITM.DB",
        {integer("GroupIndex"), integer("ItemIndex"), alpha("Description", 60), alpha("Strategy", 20),
            alpha("FactorText", 20)},
        2, {}};
}

// Tables the engine opens with the cost data and never reads.
db::TableDescription componentTable()
{
    auto fields = classification();
    fields.push_back(integer("ComponentIndex"));
    fields.push_back(alpha("ComponentName", 63));
    return {"STRUCOMP.DB", fields, 4, {}};
}

db::TableDescription costRatioTable()
{
    auto fields = classification();
    fields.push_back(integer("ComponentIndex"));
    fields.push_back(number("Ratio"));
    return {"STCMPRAT.DB", fields, 4, {}};
}

db::TableDescription qualityTable()
{
    auto fields = classification();
    fields.push_back(integer("Quality"));
    fields.push_back(alpha("Description", 40));
    return {"STRUQUAL.DB", fields, 4, {}};
}

db::TableDescription depreciationTable()
{
    return {"DEPTABLE.DB", {integer("Age"), number("Percent")}, 1, {}};
}

db::TableDescription lifeExpectancyTable()
{
    auto fields = classification();
    fields.push_back(integer("UpToNUnits"));
    fields.push_back(integer("Years"));
    return {"LIFEXP1.DB", fields, 4, {}};
}

db::TableDescription componentHeaderTable()
{
    return {"STCOMPHD.DB", {integer("ComponentIndex"), alpha("Heading", 63)}, 1, {}};
}

db::TableDescription itemGroupTable()
{
    return {"STABGRP.DB", {integer("GroupIndex"), alpha("Description", 60)}, 1, {}};
}

db::TableDescription itemCostTable()
{
    // Keyed on the fields of the index the engine names ("GroupIndex;ItemIndex;Dim1;Dim2").
    return {"STABCOST.DB",
        {integer("GroupIndex"), integer("ItemIndex"), number("Dim1"), number("Dim2"), number("Cost")}, 4, {}};
}

} // namespace

void RegisterValuationTables()
{
    for (db::TableDescription table :
        {valuationTable(), structureValueTable(), addonTable(), floorTable(), componentReportTable(), itemReportTable(),
            strategyTable(), costTable("STRUCOST.DB"), costTable("STRUCOS2.DB"), costTable("STWALHT2.DB"),
            wallHeightTable(), cityFactorTable(), zipFactorTable(), tradeIndexTable(), tradeDataTable(),
            itemCatalogueTable(), componentTable(), costRatioTable(), qualityTable(), depreciationTable(),
            lifeExpectancyTable(), componentHeaderTable(), itemGroupTable(), itemCostTable()})
        db::registerTable(std::move(table));
}

} // namespace core
