#include "core/ClaimCatalogue.h"

#include "CatalogueFields.h"

#include <db/Catalogue.h>

namespace core {
namespace {

using namespace catalogue;

// The claim as the printouts, merge fields and claim forms name it: numbers and kinds are short
// texts (30), company names 40, dates date fields (a policy period too: the forms print it as the
// date's text).
void addClaimDescription(std::vector<paradox::Field> &fields)
{
    for (const char *text :
        {"ClaimNumber", "UsersClaimName", "PolicyNumber", "TypeOfPolicy", "TypeOfLoss", "UD_LossType", "Forms"})
        fields.push_back(alpha(text, 30));
    fields.push_back(alpha("CatNumber", 20));
    for (const char *company : {"Carrier", "Agency", "ADJCompany", "Contractor"})
        fields.push_back(alpha(company, 40));
    fields.push_back(alpha("CarrierPhone", 20));
    fields.push_back(alpha("AdjCompanyPhone", 20));
    fields.push_back(alpha("ADJFirstName", 30));
    fields.push_back(alpha("ADJInitial", 1));
    fields.push_back(alpha("ADJLastName", 30));
    for (const char *date : {"DateOfLoss", "DReceived", "DContacted", "DAssigned", "DInspected", "DClosed", "DInvoiced",
             "policyfrom", "policyto"})
        fields.push_back({date, FieldType::Date, 4});
    fields.push_back({"TimeOfLoss", FieldType::Time, 4});
    fields.push_back(flag("PM"));
    // The loss address: the street a memo of lines.
    fields.push_back({"LStreet", FieldType::Memo, 30});
    fields.push_back(alpha("LCity", 30));
    fields.push_back(alpha("LState", 2));
    fields.push_back(alpha("LZip", 10));
    // Mortgagees and the loss payee as one-line names with their addresses.
    for (const char *payee : {"Mortgagee1", "Mortgagee2"})
        fields.push_back(alpha(payee, 120));
    fields.push_back(alpha("LossPayee", 60));
    fields.push_back(amount("BuildingReserve"));
    fields.push_back({"ClaimNotes", FieldType::Memo, 20});
}

// The insured parties and the claimant: names, address (the street a memo), phones and e-mail. The
// insureds' columns are named with blanks, the claimant's with underscores.
void addClaimParties(std::vector<paradox::Field> &fields)
{
    for (const std::string party : {"Primary Ins", "Secondary Ins", "Other Ins"}) {
        fields.push_back(alpha(party + " First Name", 30));
        fields.push_back(alpha(party + " Initial", 1));
        fields.push_back(alpha(party + " Last Name", 30));
        fields.push_back({party + " Street", FieldType::Memo, 30});
        fields.push_back(alpha(party + " City", 30));
        fields.push_back(alpha(party + " State", 2));
        fields.push_back(alpha(party + " Zip", 10));
        for (const char *phone : {" Home Phone", " Work Phone", " Fax", " Cell"})
            fields.push_back(alpha(party + phone, 20));
        fields.push_back(alpha(party + " Work Ext", 6));
    }
    for (const char *email : {"Primary_Ins_Email", "Secondary_Ins_Email", "Other_Ins_Email"})
        fields.push_back(alpha(email, 60));
    fields.push_back(alpha("Claimant_First_Name", 30));
    fields.push_back(alpha("Claimant_Initial", 1));
    fields.push_back(alpha("Claimant_Last_Name", 30));
    fields.push_back({"Claimant_Street", FieldType::Memo, 30});
    fields.push_back(alpha("Claimant_City", 30));
    fields.push_back(alpha("Claimant_State", 2));
    fields.push_back(alpha("Claimant_Zip", 10));
    for (const char *phone : {"Claimant_Home_Phone", "Claimant_Work_Phone", "Claimant_Fax", "Claimant_Cell"})
        fields.push_back(alpha(phone, 20));
    fields.push_back(alpha("Claimant_Email", 60));
}

db::TableDescription claimsTable()
{
    // The claim folder names are at most a folder path of the product's own making; 60 holds
    // "CLAIMS\2024" style values with room to spare.
    db::TableDescription table{
        "claims.db", {integer("ClaimId"), alpha("ClaimDir", 60), alpha("ClaimSubDir", 60)}, 1, {}};
    add(table.fields, FieldType::Currency,
        {"Building_RCV", "Building_Claim", "APS_RCV", "APS_Claim", "Contents_RCV", "Contents_Claim", "MBuilding_RCV",
            "MBuilding_Claim", "MAPS_RCV", "MAPS_Claim", "MContents_RCV", "MContents_Claim"});
    // When the claim's last document reached the claim exchange service (the tray tool stamps it).
    table.fields.push_back({"DDocUploaded", FieldType::Timestamp, 8});
    addClaimDescription(table.fields);
    addClaimParties(table.fields);
    return table;
}

db::TableDescription estimateTable()
{
    // Description is a one-line title (60); the price database and set names match the names in
    // the price databases' id.db (40).
    db::TableDescription table{"estimate.db",
        {integer("UniqueTransaction"), alpha("Description", 60), integer("EstimateType"), integer("OrigEstType"),
            alpha("DatabaseName", 40), alpha("GMTName", 40)},
        1, {}};
    auto &fields = table.fields;
    add(fields, FieldType::Currency,
        {"RCV", "Mat_RCV", "Lab_RCV", "Equip_RCV", "Recoverable", "Mat_REC", "Lab_REC", "Equip_REC", "NonRecoverable",
            "Mat_NON", "Lab_NON", "Equip_NON", "ACV", "Mat_ACV", "Lab_ACV", "Equip_ACV"});
    add(fields, FieldType::Currency,
        {"Payment", "Salvage", "Hours", "STAmount", "STRDep", "STNRDep", "STACV", "DTIDiff"});
    fields.push_back(flag("ORSalvage"));
    fields.push_back(amount("UserSalvage"));
    add(fields, FieldType::Currency, {"MCA_RCV", "MCA_REC", "MCA_NON", "MCA_ACV"});
    add(fields, FieldType::Currency, {"O_RCV", "O_REC", "O_NON", "O_ACV", "P_RCV", "P_REC", "P_NON", "P_ACV"});
    add(fields, FieldType::Logical, {"IsOPVariable", "IsOPCumulative", "ExclOPNRDep"});
    add(fields, FieldType::Number, {"O_Percent", "P_Percent"});
    fields.push_back(integer("OPBasis"));
    add(fields, FieldType::Currency, {"APT_RCV", "APT_REC", "APT_NON", "APT_ACV"});
    add(fields, FieldType::Number, {"APT_Percent", "APT_Basis"});
    fields.push_back(flag("APT_OR"));
    fields.push_back(amount("APT_ORAmount"));
    fields.push_back(integer("APT_Status"));
    add(fields, FieldType::Currency,
        {"ADD_RCV", "ADD_REC", "ADD_NON", "ADD_ACV", "ADDT_RCV", "ADDT_REC", "ADDT_NON", "ADDT_ACV", "ADDN_RCV",
            "ADDN_REC", "ADDN_NON", "ADDN_ACV"});
    fields.push_back(amount("RemovalProtection"));
    add(fields, FieldType::Currency, {"ST_RCV", "ST_REC", "ST_NON", "ST_ACV"});
    add(fields, FieldType::Logical,
        {"UseRate", "IncMat", "IncLab", "IncEquip", "IncO", "IncP", "IncAddon", "ExclSTNRDep", "ORST"});
    fields.push_back(number("SalesTaxRate"));
    add(fields, FieldType::Currency, {"UserRCV_ST", "UserACV_ST"});
    fields.push_back(integer("coverage"));
    add(fields, FieldType::Logical, {"ApplyCoverage", "UseOnForms", "RccApplies", "ForceRCC", "ORDeductible"});
    fields.push_back(number("coinsurance"));
    add(fields, FieldType::Currency, {"UserDeductible"});
    // The valuation on each of the estimate's three valuation lines (Value.DB UniqueTransaction).
    add(fields, FieldType::Long, {"VID1", "VID2", "VID3"});
    add(fields, FieldType::Logical, {"VUser1", "VUser2", "VUser3"});
    add(fields, FieldType::Number, {"VSQFT1", "VSQFT2", "VSQFT3"});
    add(fields, FieldType::Currency,
        {"VCost1", "VCost2", "VCost3", "VTotal1", "VTotal2", "VTotal3", "VDep1", "VDep2", "VDep3", "VRCV", "VDEP",
            "VACV"});
    add(fields, FieldType::Number, {"Age", "EconomicAge", "LFLabor", "LFMaterial", "LFEquipment"});
    fields.push_back(flag("IncludeBurden"));
    // Read by the estimate printout: the sales-tax method, the estimate's date, and whether it
    // tracks a break-out (mold) share under the name in ClmBrkOut (a short label, 20).
    fields.push_back(integer("NewSTMethod"));
    fields.push_back({"DateOfEstimate", FieldType::Date, 4});
    fields.push_back(flag("TrackMold"));
    fields.push_back(alpha("ClmBrkOut", 20));
    // Read by the claim forms' answers: the building's occupancy and foundation as short texts, and
    // the personal property figures of a contents estimate.
    fields.push_back(alpha("TypeOfRisk", 30));
    fields.push_back(alpha("Foundation", 30));
    add(fields, FieldType::Currency, {"EstUPPRCV", "EstUPPACV"});
    // The building as the cover page describes it: short texts and counts.
    for (const char *text : {"ExteriorWall", "Roof", "InteriorWall"})
        fields.push_back(alpha(text, 30));
    for (const char *text : {"RoofAge", "Basement", "Elevated"})
        fields.push_back(alpha(text, 20));
    add(fields, FieldType::Number, {"Stories", "Rooms", "Baths"});
    // The names of the three valuation lines, the basis of the location factors and the
    // depreciation table (its name as the price database gives it, 60), which may depreciate
    // materials only.
    for (const char *text : {"VDescription1", "VDescription2", "VDescription3"})
        fields.push_back(alpha(text, 40));
    fields.push_back(alpha("LFBasis", 30));
    fields.push_back(alpha("DepTableName", 60));
    fields.push_back(flag("DepMatOnly"));
    // The estimate's comments, the total page's notes, and why the user overrode the deductible
    // and the salvage.
    for (const char *memo : {"Notes", "TNotes", "WhyORDeductible", "WhyORSalvage"})
        fields.push_back({memo, FieldType::Memo, 50});
    // The A.L.E. worksheet's household and fair rental value: amounts and one-line texts.
    fields.push_back(amount("InsuredIncome"));
    fields.push_back(alpha("Residents", 40));
    fields.push_back(amount("costofrepairs"));
    fields.push_back(alpha("timetorepair", 40));
    fields.push_back(alpha("timeagreedwith", 40));
    fields.push_back(amount("monthlyfrv"));
    fields.push_back(alpha("frvbasis", 40));
    fields.push_back(alpha("frvsource", 40));
    return table;
}

db::TableDescription phoneBookTable()
{
    // The claim's parties, unkeyed: a role's entry is the first row of the role in table order.
    // Flags mark the roles a row plays; MTIndex tells the first mortgagee (-7) from the second
    // (-8). Addresses are memos of several lines; each address has its city line, each phone
    // number its extension.
    db::TableDescription table{"LOCALPB.DB", {integer("MTIndex"), alpha("Company", 40), alpha("Branch", 30)}, 0, {}};
    auto &fields = table.fields;
    add(fields, FieldType::Logical,
        {"Agent", "Carrier", "Adjuster", "AdjCompany", "Contractor", "MT Bool", "Mortgagee", "Other"});
    fields.push_back(alpha("First Name", 30));
    fields.push_back(alpha("MI", 1));
    fields.push_back(alpha("Last Name", 30));
    for (const char *address : {"2", "3"}) {
        fields.push_back({std::string("Address ") + address, FieldType::Memo, 50});
        fields.push_back(alpha(std::string("City ") + address, 30));
        fields.push_back(alpha(std::string("State ") + address, 2));
        fields.push_back(alpha(std::string("Zip ") + address, 10));
    }
    for (const char *phone : {"1", "3", "5", "6", "7", "8", "9"}) {
        fields.push_back(alpha(std::string("Phone ") + phone, 20));
        fields.push_back(alpha(std::string("Ext ") + phone, 6));
    }
    fields.push_back(alpha("Email", 60));
    // Tax id, social security number, licence and the state that gave it, and the NFIP number.
    fields.push_back(alpha("FTID", 20));
    fields.push_back(alpha("Ssn", 11));
    fields.push_back(alpha("License", 20));
    fields.push_back(alpha("State Licensed", 2));
    fields.push_back(alpha("NFIP", 20));
    return table;
}

db::TableDescription historyTable()
{
    // Unkeyed: the rows stay in the order they were written, which is the order the history prints.
    // The description holds the longest action text (28) with room to spare (60); the memo keeps a
    // 40-byte leader in the record.
    return {"history.db",
        {{"HStamp", FieldType::Timestamp, 8}, {"HDate", FieldType::Date, 4}, {"HTime", FieldType::Time, 4},
            integer("HAction"), alpha("HDescription", 60), integer("MajorVer"), integer("MinorVer"), integer("SP"),
            integer("HType"), integer("UID"), {"AddDescription", FieldType::Memo, 50}},
        0, {}};
}

db::TableDescription iniDataTable()
{
    // Groups and items are short names ("RoofType2" and a diagram id); Data holds any setting text.
    return {"INIData.db", {alpha("Group", 40), alpha("Item", 40), alpha("Data", 255)}, 2, {}};
}

db::TableDescription priceIdTable()
{
    // One file name serves two tables: a price database's id.db has all five fields, a price
    // set's id.db leaves Type empty. Types and owners are short codes ("MOBILE HOME", "PLOVEX").
    return {"id.db", {alpha("Type", 20), alpha("Owner", 20), alpha("Name", 40), flag("ReadOnly"), number("Version")}, 0,
        {}};
}

db::TableDescription helpTopicsTable()
{
    // The help topic of each screen, by the screen's name (a form's name, 40).
    return {"krvhelp.db", {alpha("screen", 40), integer("HelpTopic")}, 0, {}};
}

db::TableDescription subtradeTable()
{
    return {"subtrade.db", {integer("trade"), integer("subtrade"), alpha("name", 40)}, 2, {}};
}

db::TableDescription scopesTable()
{
    // Unkeyed, as a later row may repeat a scope index. Both texts are cut to 20 when loaded;
    // the description may be longer in the table (40).
    return {"Scopes.db", {integer("scopeindex"), alpha("description", 40), alpha("screen", 20)}, 0, {}};
}

db::TableDescription controlTable()
{
    // The claims database's users, unkeyed: the user picker lists them in the order they are stored.
    // A user name is a short login name (30).
    return {"CONTROL.DB", {alpha("UserName", 30), integer("UserID"), integer("AccessLevel")}, 0, {}};
}

db::TableDescription attachedDocumentsTable()
{
    // Description is the file name the attachment had when it was attached, extension included;
    // the file itself is the blob (a 10-byte leader, as the product's other blobs).
    return {"AttachDoc.DB",
        {integer("UniqueTransaction"), alpha("Description", 255), {"DataFile", FieldType::Blob, 20}}, 1, {}};
}

db::TableDescription scannedDocumentsTable()
{
    // The description is the one-line title shown in the lists and on the printed page (60).
    return {"SCNDOC.DB", {integer("UniqueTransaction"), alpha("Description", 60), {"ImageData", FieldType::Blob, 20}},
        1, {}};
}

db::TableDescription diagramsTable()
{
    // One row per diagram of the claim, shared with the estimating application. The name is one
    // line (60); the orientation holds the longest compass heading ("No Clue"), the rounding codes
    // one digit and the font name a family name (40). The blobs and memos keep the product's
    // 10-byte and 40-byte leaders.
    return {"DIAGS.DB",
        {{"UniqueTransaction", FieldType::AutoIncrement, 4}, alpha("Description", 60), number("Scale"),
            {"DiagramBlob", FieldType::Blob, 20}, number("PicX"), number("PicY"), number("Zoom"),
            alpha("Orientation", 10), {"Comment", FieldType::Memo, 50}, alpha("FontSize", 5), alpha("FontColor", 5),
            {"Calc", FieldType::Memo, 50}, number("Waste"), flag("Fl/Sq"), {"ImageData", FieldType::Blob, 20},
            shortInteger("VersionID"), alpha("ItemCount", 10), alpha("FontName", 40), flag("UOM"), flag("SToG"),
            {"NewDiagramBlob", FieldType::Blob, 20}},
        1, {}};
}

// The diagram library in the claims database folder: categories, and the diagrams filed in them.
// Names are one line (60). Rows with a VersionID of 1 or less are purged when the library opens.
db::TableDescription diagramLibraryCategoriesTable()
{
    return {"DiagLibCat.db",
        {{"Unique", FieldType::AutoIncrement, 4}, alpha("Name", 60), shortInteger("SystemCategory"), integer("UserID"),
            integer("OrderNo"), shortInteger("VersionID")},
        1, {}};
}

db::TableDescription diagramLibraryTable()
{
    return {"DiagLib.db",
        {{"Unique", FieldType::AutoIncrement, 4}, alpha("Name", 60), integer("Category"), shortInteger("SystemDiagram"),
            {"DiagramBlob", FieldType::Blob, 20}, {"Calc", FieldType::Memo, 50}, {"ImageData", FieldType::Blob, 20},
            shortInteger("VersionID")},
        1, {}};
}

db::TableDescription imagesTable()
{
    // One row per photo of the claim, shared with the estimating application. The description is
    // also the photo's file name (80); the taker is a person's name (40). The blobs and the memo
    // keep the product's 10-byte and 40-byte leaders.
    return {"Image.db",
        {integer("UniqueTransaction"), alpha("Description", 80), {"ImageData", FieldType::Blob, 20},
            {"Annotation", FieldType::Blob, 20}, flag("Print_Anno"), flag("ScalePicture"), {"Date", FieldType::Date, 4},
            alpha("TakenBy", 40), {"Comment", FieldType::Memo, 50}},
        1, {}};
}

db::TableDescription printQueueTable()
{
    // The claim printer appends the rows, the tray tool sends and marks them: both programs and the
    // other writers of the product share this one description. The file's name (80) and the
    // descriptions (60) are the product's widths; LongDescription keeps a 50-byte leader.
    return {"VTPrintQueue.DB",
        {{"AttachmentID", FieldType::AutoIncrement, 4}, {"PrintDate", FieldType::Timestamp, 8}, integer("UserID"),
            integer("ClaimID"), alpha("ClaimNumber", 30), alpha("Policy_Number", 30), alpha("Insured_Name", 60),
            alpha("TaskID", 20), flag("Uploaded"), integer("CompanyID"), alpha("AttachmentType", 10),
            alpha("AttachmentName", 80), alpha("ShortDescription", 60), {"LongDescription", FieldType::Memo, 60},
            {"INIData", FieldType::Blob, 10}, {"AttachmentData", FieldType::Blob, 10}, flag("VTProcessed"),
            integer("VTPacketUID"), {"UploadedDate", FieldType::Timestamp, 8}},
        1, {}};
}

db::TableDescription claimMilestonesTable()
{
    // Unkeyed: milestones and comments go out in the order they were written. A title is one line
    // (80); the indicator and the type are one-letter codes.
    return {"ClaimMilestones.DB",
        {integer("VTTaskID"), {"CommentDate", FieldType::Timestamp, 8}, alpha("Title", 80),
            {"Comment", FieldType::Memo, 60}, alpha("Indicator", 1), flag("Uploaded"),
            {"DateUploaded", FieldType::Timestamp, 8}, alpha("MileStoneType", 1)},
        0, {}};
}

db::TableDescription reportFieldTable()
{
    // The merge fields, unkeyed: the selection dialog lists them in the order they are stored.
    return {"RPTFIELD.DB",
        {alpha("FieldName", 30), integer("UniqueIndex"), alpha("Database", 32), alpha("Table", 12),
            alpha("DatabaseField", 32), alpha("FieldCode", 16), shortInteger("FieldKind"),
            alpha("DatabaseFieldType", 12), shortInteger("DatabaseFieldSize"), shortInteger("MemoFieldLine"),
            number("DisplayWidth"), shortInteger("Justify"), shortInteger("Record"), integer("FJPGroup"),
            integer("FJPOrder"), flag("InKRV")},
        0, {}};
}

db::TableDescription headerTemplateTable()
{
    // One page-header template per user, keyed by the user's id; Contents is the template's RTF.
    return {"Header.db", {integer("UserID"), {"Contents", FieldType::Blob, 20}}, 1, {}};
}

db::TableDescription reportFieldGroupTable()
{
    return {"RFGROUPS.DB", {alpha("GroupName", 50), integer("FJPGroup"), flag("InKRV")}, 0, {}};
}

db::TableDescription statementOfLossTable()
{
    // Unkeyed: a merge field reads the first row of its estimate type in table order. Replacement
    // holds the replacement-cost status ("Not Applicable" and the like).
    db::TableDescription table{"Sol.db", {integer("EstimateType")}, 0, {}};
    auto &fields = table.fields;
    add(fields, FieldType::Number, {"CoverageAmount", "CoverageDeductible"});
    fields.push_back(alpha("Replacement", 20));
    add(fields, FieldType::Number,
        {"VRCV", "VDEP", "VACV", "RCV", "DEP", "REC", "NON", "ACV", "Salvage", "RemProt", "Payable", "Excess",
            "Advance1"});
    fields.push_back({"AdvanceD1", FieldType::Date, 4});
    fields.push_back(number("Advance2"));
    fields.push_back({"AdvanceD2", FieldType::Date, 4});
    fields.push_back(number("PayableNow"));
    // The statement of loss prints a row per estimate (EstimateID its UniqueTransaction), the
    // prior payments with their dates as the estimating application wrote them, and comments.
    fields.push_back(integer("EstimateID"));
    add(fields, FieldType::Number, {"PriorPayment1", "PriorPayment2"});
    fields.push_back(alpha("PriorDate1", 20));
    fields.push_back(alpha("PriorDate2", 20));
    for (const char *memo : {"cnotes", "vnotes", "enotes"})
        fields.push_back({memo, FieldType::Memo, 40});
    return table;
}

db::TableDescription billingTable()
{
    // Unkeyed: the billing merge fields count rows in table order.
    return {"MTBill.db",
        {amount("Invoiced"), amount("Owed"), amount("Paid"), {"Owed Date", FieldType::Date, 4},
            {"Paid Date", FieldType::Date, 4}},
        0, {}};
}

db::TableDescription diaryTable()
{
    // Unkeyed: the diary is walked in table order.
    return {"MTDiary.DB", {flag("Completed"), {"Due Date", FieldType::Date, 4}, {"Description", FieldType::Memo, 50}},
        0, {}};
}

db::TableDescription notebooksTable()
{
    // One notebook per row: a one-line title and its free text.
    return {
        "Books.DB", {integer("UniqueTransaction"), alpha("description", 80), {"bookdata", FieldType::Memo, 50}}, 1, {}};
}

db::TableDescription timeSheetTable()
{
    // Keyed by the row's own number so that the date index can be maintained; "MtDate" orders the
    // activity log by date alone, rows of one day in their key order.
    db::TableDescription table{"MTTS.DB",
        {integer("MTIndex"), {"Date", FieldType::Date, 4}, {"Description", FieldType::Memo, 50}, flag("Billable"),
            alpha("Activity by", 15)},
        1, {{"MtDate", {"Date"}}}};
    auto &fields = table.fields;
    add(fields, FieldType::Number, {"Hours", "Miles", "Photos"});
    add(fields, FieldType::Currency, {"Phone", "Tolls", "Parking", "Official Reports", "Other", "Total cost"});
    fields.push_back(flag("Paid"));
    fields.push_back({"Comments", FieldType::Memo, 50});
    fields.push_back(flag("Print in Notes"));
    fields.push_back(number("SecIndex"));
    return table;
}

db::TableDescription invoiceTable()
{
    // Unkeyed, one row: the claim's invoice settings and totals. The share percents are spelled as
    // the product spells them ("Commision"); descriptions, names and party choices are one line.
    db::TableDescription table{"MTINV.DB", {}, 0, {}};
    auto &fields = table.fields;
    add(fields, FieldType::Currency, {"Hourly", "Mileage", "Photo"});
    fields.push_back(flag("TandE Boolean"));
    add(fields, FieldType::Number, {"Commision", "Expense", "Total Hours", "Total Photos", "Total Miles"});
    add(fields, FieldType::Currency,
        {"Total Reports", "Total Tolls", "Total Phone Bill", "Total Parking", "Total Other", "Total Misc"});
    fields.push_back(alpha("Schedule Name", 40));
    fields.push_back(amount("Schedule Sub Total"));
    for (int charge = 1; charge <= 5; ++charge) {
        fields.push_back(alpha("Misc Desc" + std::to_string(charge), 40));
        fields.push_back(amount("Misc" + std::to_string(charge)));
    }
    add(fields, FieldType::Currency, {"Time and Expense cost", "Schedule cost"});
    fields.push_back(alpha("InvNumber", 20));
    fields.push_back(alpha("From", 20));
    fields.push_back(alpha("To", 20));
    fields.push_back(amount("Claim Amount"));
    fields.push_back(flag("Include in Notes"));
    fields.push_back({"comment", FieldType::Memo, 50});
    return table;
}

db::TableDescription formTable()
{
    // One row per form instance. The title is one line (80); TemplateId, HasWizard and Version are
    // the product's other programs' columns, kept so that the rows they write stay whole.
    return {"FORM.DB",
        {integer("UniqueTransaction"), alpha("Description", 80), integer("TemplateId"), flag("LockForm"),
            flag("HasWizard"), integer("Version")},
        1, {}};
}

db::TableDescription formItemTable()
{
    // One row per item of a form instance, keyed by the instance and the item's own number, which
    // the table gives. An item name is a field name of the templates (60), a font a family name
    // (40), the description one line (80). The memos keep the product's 50-byte leader; an image
    // is the base64 text of a whole bitmap file. The call-code columns hold four calls of four bits
    // each, more than a short integer takes.
    db::TableDescription table{"FORMITEM.DB",
        {integer("Index"), {"ItemIndex", FieldType::AutoIncrement, 4}, alpha("ItemName", 60), integer("ParentIndex"),
            shortInteger("ItemType")},
        2, {}};
    auto &fields = table.fields;
    add(fields, FieldType::Number, {"X1", "Y1", "X2", "Y2"});
    fields.push_back(integer("Color"));
    fields.push_back(alpha("Font", 40));
    fields.push_back(number("FontSize"));
    add(fields, FieldType::Logical, {"Bold", "Italic", "Underline", "Strikeout"});
    fields.push_back(shortInteger("Justify"));
    fields.push_back(shortInteger("PenStyle"));
    fields.push_back(shortInteger("PenWidth"));
    fields.push_back(flag("PenWidthInInches"));
    fields.push_back(integer("Angle"));
    fields.push_back({"Prompt", FieldType::Memo, 60});
    fields.push_back({"Text", FieldType::Memo, 60});
    fields.push_back({"ImageData", FieldType::Memo, 60});
    add(fields, FieldType::Logical, {"Invisible", "Logical1", "Logical2", "Logical3"});
    add(fields, FieldType::Long, {"Integer1", "Integer2", "Integer3"});
    add(fields, FieldType::Number, {"Real1", "Real2", "Real3"});
    add(fields, FieldType::Long, {"Subfield00_07", "Subfield08_15", "Subfield16_23", "Subfield24_31"});
    fields.push_back(alpha("Description", 80));
    fields.push_back(flag("Required"));
    return table;
}

db::TableDescription formEditTable()
{
    // The one-field editor's scratch rows, unkeyed: one per input call, in call order. A prompt and
    // an answer are one line each, at most the longest alpha column (255).
    return {"FORMEDIT.DB",
        {alpha("ExternalDataName", 255), alpha("ExternalDataText", 255), alpha("ExternalDataTextOriginal", 255)}, 0,
        {}};
}

db::TableDescription aleCategoriesTable()
{
    // The A.L.E. expense categories in the order the worksheet lists them.
    return {"ALECATS.DB", {integer("catid"), alpha("category", 40)}, 0, {}};
}

db::TableDescription aleItemsTable()
{
    // The expense items of every A.L.E. estimate of the claim, each under one category.
    db::TableDescription table{"ALEITEMS.DB", {integer("catid"), integer("Estid"), alpha("Title", 60)}, 0, {}};
    add(table.fields, FieldType::Currency, {"normal", "actual"});
    return table;
}

db::TableDescription aleAdvancesTable()
{
    // Keyed by its own counter: two advances of one estimate on one day never collide.
    return {"ALEAdvances.db",
        {{"UniqueTransaction", FieldType::AutoIncrement, 4}, integer("EstID"), {"AdvDate", FieldType::Date, 4},
            alpha("Description", 40), amount("Amount")},
        1, {}};
}

db::TableDescription narrativeReportsTable()
{
    // One narrative report per row: the editable document and its frozen copy (RTF), the page
    // layout in inches and whether the standard claim header opens it.
    db::TableDescription table{"Report.DB",
        {integer("UniqueTransaction"), alpha("Description", 60), flag("Locked"), {"report", FieldType::Blob, 20},
            {"lockedreport", FieldType::Blob, 20}},
        1, {}};
    add(table.fields, FieldType::Number, {"tm", "bm", "lm", "rm", "pw", "ph"});
    table.fields.push_back(flag("PLOVEX Standard Header"));
    return table;
}

db::TableDescription uploadsTable()
{
    // One row per upload prepared for the claim: the kinds of document it sends, and when it went
    // out (empty until then). The last row is the upload in hand.
    db::TableDescription table{
        "BL_Uploads.DB", {{"UID", FieldType::AutoIncrement, 4}, {"Date_Uploaded", FieldType::Timestamp, 8}}, 1, {}};
    add(table.fields, FieldType::Logical,
        {"Proc_Bldg", "Proc_APS", "Proc_UPP", "Proc_ALE", "Proc_SFVal", "Proc_Reports", "Proc_Diagrams",
            "Proc_Photos"});
    return table;
}

db::TableDescription uploadReportsTable()
{
    // The narrative reports an upload sends: Report_ID is the report's UniqueTransaction in Report.DB.
    return {"BL_Reports.DB", {integer("UID"), integer("Report_ID")}, 2, {}};
}

} // namespace

void RegisterClaimTables()
{
    db::registerTable(claimsTable());
    db::registerTable(estimateTable());
    db::registerTable(phoneBookTable());
    db::registerTable(historyTable());
    db::registerTable(iniDataTable());
    db::registerTable(priceIdTable());
    db::registerTable(subtradeTable());
    db::registerTable(helpTopicsTable());
    db::registerTable(scopesTable());
    db::registerTable(controlTable());
    db::registerTable(attachedDocumentsTable());
    db::registerTable(scannedDocumentsTable());
    db::registerTable(diagramsTable());
    db::registerTable(diagramLibraryCategoriesTable());
    db::registerTable(diagramLibraryTable());
    db::registerTable(imagesTable());
    db::registerTable(reportFieldTable());
    db::registerTable(reportFieldGroupTable());
    db::registerTable(headerTemplateTable());
    db::registerTable(statementOfLossTable());
    db::registerTable(aleCategoriesTable());
    db::registerTable(aleItemsTable());
    db::registerTable(aleAdvancesTable());
    db::registerTable(narrativeReportsTable());
    db::registerTable(uploadsTable());
    db::registerTable(uploadReportsTable());
    db::registerTable(billingTable());
    db::registerTable(diaryTable());
    db::registerTable(notebooksTable());
    db::registerTable(timeSheetTable());
    db::registerTable(invoiceTable());
    db::registerTable(printQueueTable());
    db::registerTable(claimMilestonesTable());
    db::registerTable(formTable());
    db::registerTable(formItemTable());
    db::registerTable(formEditTable());
    RegisterValuationTables();
}

} // namespace core
