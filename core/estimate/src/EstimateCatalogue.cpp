#include "core/EstimateCatalogue.h"

#include "CatalogueFields.h"

#include <db/Catalogue.h>

namespace core {
namespace {

using namespace catalogue;

db::TableDescription areasTable()
{
    // UserOrder: the areas of an estimate in the order the user arranged them; the row id keeps
    // the order of areas entered one after another. Descriptions are one-line room names (60).
    db::TableDescription table{"areas.db",
        {integer("UniqueTransaction"), integer("EstimateID"), integer("ParentID"), integer("Level"),
            alpha("description", 60)},
        1, {{"UserOrder", {"EstimateID", "UniqueTransaction"}}}};
    auto &fields = table.fields;
    add(fields, FieldType::Logical, {"IsGroup", "IsRoof", "IsElevation", "ImportedEstimate"});
    // The area's notes, the page prefix of its pictures (a short label), whether its drawing
    // prints, its two pictures (Image.db rows) and the measures the area headers print.
    fields.push_back({"notes", FieldType::Memo, 50});
    fields.push_back(alpha("PagePrefix", 10));
    fields.push_back(flag("drawme"));
    add(fields, FieldType::Long, {"pic1", "pic2"});
    add(fields, FieldType::Number,
        {"RoofingSquares", "RoofingWaste", "WallSQFT", "FloorSQFT", "CeilingSQFT", "LowerPerimeter", "UpperPerimeter"});
    return table;
}

db::TableDescription repairsTable()
{
    // A line item is the line at its place in its area of its estimate: `Unique` is the price-list
    // item it was priced from, which two lines of one estimate may share (and work orders and
    // material listings merge them by it), so it cannot name a row. ScreenOrder is the line's
    // place among its area's lines, the order the screen shows them in.
    // Every line-item index starts with the area, so a range on one area id gives its line items.
    // The printouts name UserOrder, ScreenOrder and TradeOrder but not their fields: they are ours,
    // as they were before lines were keyed on their place, so that tables written then keep every
    // index. Lines equal in what an index orders keep the key's order, their place in the area.
    // Line-item names are one-line catalogue texts (60).
    db::TableDescription table{"repairs.db", {integer("estimate"), integer("area"), integer("ScreenOrder")}, 3,
        {{"UserOrder", {"area", "Unique"}}, {"ScreenOrder", {"area", "ScreenOrder"}},
            {"TradeOrder", {"area", "trade", "subtrade", "Unique"}}}};
    auto &fields = table.fields;
    // The price-list item, the item it was first priced from, its place in the price list's tree
    // and its scope (1 to 9 name a scope of the price database).
    add(fields, FieldType::Long, {"Unique", "OrigUnique", "LastTreeIndex", "Scope"});
    fields.push_back(alpha("name", 60));
    add(fields, FieldType::Long, {"trade", "subtrade"});
    add(fields, FieldType::Logical, {"Recoverable", "isDTI", "printgraphspec"});
    add(fields, FieldType::Number, {"Quantity", "MQuantity", "Hours", "DBQuantity"});
    fields.push_back(alpha("UOM", 4));
    fields.push_back(integer("UOMCode"));
    // Unit costs; the DB* figures are the price database's, kept beside the user's to show where
    // they differ. UCTax is the unit sales tax of a contents item.
    add(fields, FieldType::Currency,
        {"UCTotal", "UCMaterial", "UCLabor", "UCEquipment", "UCTax", "DBUCMaterial", "DBUCLabor", "DBUCEquipment",
            "MSRP"});
    add(fields, FieldType::Currency,
        {"MAT_RCV", "LAB_RCV", "Equip_RCV", "MAT_DEP", "LAB_DEP", "Equip_DEP", "Mat_ACV", "Lab_ACV", "Equip_ACV",
            "Payment", "Salvage", "STAmount", "STRDep", "STNRDep", "STACV", "RCV", "Depreciation", "ACV"});
    add(fields, FieldType::Currency,
        {"mMAT_RCV", "mLAB_RCV", "mEquip_RCV", "mMAT_DEP", "mLAB_DEP", "mEquip_DEP", "MMat_ACV", "MLab_ACV",
            "MEquip_ACV", "mSTAmount", "mSTRDep", "mSTNRDep", "mSTACV", "MRCV", "MDepreciation", "MACV"});
    // Depreciation in whole percent, the item's age and material life in years, waste, wall share
    // and sales tax in percent, the wall height.
    fields.push_back(integer("DepreciationPercent"));
    add(fields, FieldType::Number, {"Age", "Waste", "Walls", "Height", "STPercent"});
    fields.push_back(integer("LifeExpectancy"));
    add(fields, FieldType::Logical, {"PrintNotes", "PrintSpec", "PrintLifeExpectancy", "PrintFeatures"});
    for (const char *memo : {"notes", "SpecDesc", "Features"})
        fields.push_back({memo, FieldType::Memo, 50});
    // A contents item: what it is, where it came from and what replaces it; RepUniqueID is its
    // tracking number.
    for (const char *text : {"Make", "Model", "Serial", "Source"})
        fields.push_back(alpha(text, 30));
    fields.push_back(alpha("Year", 10));
    fields.push_back(alpha("OrigModel", 30));
    fields.push_back(alpha("OrigYear", 10));
    fields.push_back(alpha("RepUniqueID", 20));
    return table;
}

db::TableDescription roofsTable()
{
    // The sections of each area (room parts, openings, roof and elevation faces). ByOrder is named
    // by the printouts without its fields: the area's sections in their drawing sequence.
    db::TableDescription table{"roofs.db",
        {integer("UniqueTransaction"), integer("Area"), integer("SectionType"), integer("quadrant"), integer("level"),
            integer("sequence")},
        1, {{"ByOrder", {"Area", "sequence"}}}};
    add(table.fields, FieldType::Number, {"offset", "M1", "M2", "M3", "M4", "M5", "m6"});
    add(table.fields, FieldType::Long, {"hinged", "swings", "DoorType"});
    table.fields.push_back(alpha("Description", 60));
    table.fields.push_back(flag("IsVaulted"));
    add(table.fields, FieldType::Number, {"WallSQFT", "RoofingSquares"});
    return table;
}

db::TableDescription tradesTable()
{
    return {"Trades.db",
        {integer("EstimateID"), integer("trade"), integer("subtrade"), {"IsExcluded", FieldType::Logical, 1}}, 3, {}};
}

db::TableDescription addonsTable()
{
    // Add-on descriptions are one-line texts (60).
    db::TableDescription table{"Addons.db",
        {integer("UniqueTransaction"), integer("EstimateID"), alpha("Description", 60), integer("ApplyTo")}, 1, {}};
    add(table.fields, FieldType::Logical, {"remprot", "IsVariableCost", "IsTaxable", "IsRecoverable", "IsInMold"});
    add(table.fields, FieldType::Number, {"Percentage"});
    add(table.fields, FieldType::Currency, {"RCV", "Depreciation"});
    // Whether the add-on's notes print under it in the additional items, and the notes.
    table.fields.push_back(flag("IncludeNotes"));
    table.fields.push_back({"notes", FieldType::Memo, 50});
    return table;
}

db::TableDescription subEstimatesTable()
{
    // One row per kind of sub-estimate of an estimate; Description as the estimate row's (60).
    db::TableDescription table{
        "subest.db", {integer("EstimateID"), integer("SubEstimateType"), alpha("Description", 60)}, 2, {}};
    add(table.fields, FieldType::Currency,
        {"RCV", "Recoverable", "NonRecoverable", "ACV", "Mat_RCV", "Mat_REC", "Mat_NON", "Mat_ACV", "Lab_RCV",
            "Lab_REC", "Lab_NON", "Lab_ACV", "Equip_RCV", "Equip_REC", "Equip_NON", "Equip_ACV", "MCA_RCV", "MCA_REC",
            "MCA_NON", "MCA_ACV", "O_RCV", "O_REC", "O_NON", "O_ACV", "P_RCV", "P_REC", "P_NON", "P_ACV", "ADD_RCV",
            "ADD_REC", "ADD_NON", "ADD_ACV", "ADDT_RCV", "ADDT_REC", "ADDT_NON", "ADDT_ACV", "ADDN_RCV", "ADDN_REC",
            "ADDN_NON", "ADDN_ACV", "ST_RCV", "ST_REC", "ST_NON", "ST_ACV", "APT_RCV", "APT_REC", "APT_NON", "APT_ACV",
            "STAmount", "STRDep", "STNRDep", "STACV"});
    return table;
}

db::TableDescription coverageTable()
{
    db::TableDescription table{"coverage.db",
        {integer("UniqueTransaction"), integer("parent"), integer("limitparent"), integer("deductibleparent"),
            integer("LimitType"), integer("DeductibleType")},
        1, {}};
    add(table.fields, FieldType::Currency, {"LimitAmount"});
    add(table.fields, FieldType::Number, {"LimitPercent"});
    add(table.fields, FieldType::Currency, {"DeductibleAmount"});
    add(table.fields, FieldType::Number, {"DeductiblePercent"});
    add(table.fields, FieldType::Currency,
        {"ReserveAmount", "ActualLimit", "ActualDeductible", "ApplicableLimit", "ApplicableDeductible"});
    // The statement of loss names a coverage by its title and description; the A.L.E. worksheet
    // marks its coverage not in use while it is open.
    table.fields.push_back(alpha("Description", 40));
    table.fields.push_back(alpha("title", 40));
    table.fields.push_back(flag("InUse"));
    return table;
}

} // namespace

void RegisterEstimateTables()
{
    db::registerTable(areasTable());
    db::registerTable(repairsTable());
    db::registerTable(roofsTable());
    db::registerTable(tradesTable());
    db::registerTable(addonsTable());
    db::registerTable(subEstimatesTable());
    db::registerTable(coverageTable());
}

} // namespace core
