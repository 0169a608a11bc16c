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
    add(table.fields, FieldType::Logical, {"IsGroup", "IsRoof", "IsElevation", "ImportedEstimate"});
    return table;
}

db::TableDescription repairsTable()
{
    // Every line-item index starts with the area, so a range on one area id gives its line items.
    // Line-item names are one-line catalogue texts (60). The printouts name ScreenOrder and TradeOrder
    // but not their fields: the order on screen and the trade order within an area are ours, each
    // ending with the row id so that equal places keep the order of entry.
    db::TableDescription table{"repairs.db",
        {integer("Unique"), integer("area"), integer("estimate"), alpha("name", 60), integer("trade"),
            integer("subtrade")},
        1,
        {{"UserOrder", {"area", "Unique"}}, {"ScreenOrder", {"area", "ScreenOrder"}},
            {"TradeOrder", {"area", "trade", "subtrade", "Unique"}}}};
    auto &fields = table.fields;
    add(fields, FieldType::Logical, {"Recoverable", "isDTI", "printgraphspec"});
    add(fields, FieldType::Number, {"Quantity", "Hours", "DBQuantity"});
    // The DB* figures are the price database's, kept beside the user's to show where they differ.
    add(fields, FieldType::Currency, {"UCLabor", "UCEquipment", "DBUCMaterial", "DBUCLabor", "DBUCEquipment"});
    add(fields, FieldType::Currency,
        {"MSRP", "UCMaterial", "MAT_RCV", "LAB_RCV", "Equip_RCV", "MAT_DEP", "LAB_DEP", "Equip_DEP", "Payment",
            "Salvage", "STAmount", "STRDep", "STNRDep", "STACV", "RCV", "Depreciation", "ACV"});
    add(fields, FieldType::Currency,
        {"mMAT_RCV", "mLAB_RCV", "mEquip_RCV", "mMAT_DEP", "mLAB_DEP", "mEquip_DEP", "mSTAmount", "mSTRDep", "mSTNRDep",
            "mSTACV", "MRCV", "MDepreciation", "MACV"});
    fields.push_back(integer("ScreenOrder"));
    fields.push_back(alpha("UOM", 4));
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
