/*
 * Builds contractor estimate print forms over a claims database made for each test, and turns them
 * into report documents or page text. The usual path is a form from prepare or bodyOnly, then
 * print, with pageTexts and bodyText each starting a new print run. The two static printers skip
 * that run: they wire the form's own header and part methods into report events, so a test can see
 * one part alone. The helpers that rewrite the phone book or add repair rows change table files in
 * the claim folder, so they belong before the print that reads them.
 */
#include "ContractorFixture.h"

#include "ContEstLayout.h"
#include "InProcessPrint.h"
#include "PageText.h"
#include "RowEdits.h"
#include "contractor/ContractorPrintKinds.h"

#include <printing/PrintFactory.h>

#include <claimdb/ClaimDb.h>
#include <core/ClaimTables.h>
#include <core/UserPrefs.h>
#include <report/Canvas.h>
#include <report/Report.h>

#include <TestApplication.h>

namespace contractortest {

namespace {

// Registered during static initialisation, so the Qt application is set up before the first test
// makes a widget. GoogleTest owns the environment and deletes it; the pointer exists only to force
// the call.
[[maybe_unused]] const testing::Environment *const qtEnvironment =
    testing::AddGlobalTestEnvironment(new testapp::QtApplicationEnvironment);

} // namespace

ContractorFixture::ContractorFixture()
    : ClaimDatabaseFixture("contractor-claims.json", HomeClaim)
{
}

std::unique_ptr<contractor::TForm_ContEstPrint> ContractorFixture::prepare(
    int kind, int estimateId, bool groupMode, int areaId)
{
    if (groupMode)
        holdEstimate(estimateId);
    printing::TPrintFormFactory factory;
    contractor::RegisterContractorPrintKinds(factory);
    return printrun::createForm<contractor::TForm_ContEstPrint>(
        factory, printing::TSourceIdent{kind, estimateId, groupMode, areaId});
}

report::Document ContractorFixture::print(contractor::TForm_ContEstPrint &form)
{
    return printrun::printForm(form);
}

std::unique_ptr<contractor::TForm_ContEstPrint> ContractorFixture::bodyOnly(
    int kind, int estimateId, contractor::ContEstFormat format)
{
    auto form = prepare(kind, estimateId);
    // The Formal format checks Cover Page and Formal Total Page: the format first.
    form->RGFormat->setItemIndex(static_cast<int>(format));
    // Also clears the boxes that the format choice has just checked; only the two set below stay
    // on.
    for (QCheckBox *box : form->findChildren<QCheckBox *>())
        box->setChecked(false);
    form->CBEst->setChecked(true);
    form->Cop_Cost->setChecked(true);
    return form;
}

std::vector<std::string> ContractorFixture::pageTexts(contractor::TForm_ContEstPrint &form, const std::string &name)
{
    return printedPages(print(form), name);
}

std::string ContractorFixture::bodyText(contractor::TForm_ContEstPrint &form, const std::string &name)
{
    return joined(pageTexts(form, name));
}

void ContractorFixture::writeLetterheadPhoneBook(const nlohmann::json &contractorEntry)
{
    using Json = nlohmann::json;
    // The index goes with its table, since it describes the rows being replaced.
    for (const char *file : {"LOCALPB.DB", "LOCALPB.PX"})
        fs::remove(claimFolder() / file);
    Json fields = Json::array();
    for (const char *name : {"Company", "First Name", "MI", "Last Name", "Address 2", "City 2", "State 2", "Zip 2",
             "Phone 1", "Phone 3", "Ext 1", "Email", "FTID", "license"})
        fields.push_back({{"name", name}, {"type", "A"}, {"size", 40}});
    for (const char *role : {"Carrier", "AdjCompany", "Adjuster", "Contractor", "MT Bool"})
        fields.push_back({{"name", role}, {"type", "L"}});
    Json rows = Json::array();
    rows.push_back(
        {{"Company", "Meridian Mutual"}, {"Address 2", "400 Market Street"}, {"Carrier", true}, {"Contractor", false}});
    if (!contractorEntry.is_null()) {
        // A copy, because the caller's object is const. The flag is set last, so it wins over a
        // "Contractor" value in the given entry.
        Json entry = contractorEntry;
        entry["Contractor"] = true;
        rows.push_back(entry);
    }
    const Json table = {{"file", "LOCALPB.DB"}, {"fields", fields}, {"rows", rows}};
    claimdb::buildDatabase(Json{{"tables", Json::array({table})}}, claimFolder(), claimFolder());
}

void ContractorFixture::addKitchenFillers(int count)
{
    std::vector<FieldValues> rows;
    for (int i = 0; i < count; ++i) {
        // With count 3 the keys run 1000 to 1002, the names "Filler 1" to "Filler 3" and the
        // screen orders 10 to 12. The keys must stay clear of those already in the table.
        rows.push_back({{"Unique", 1000 + i}, {"area", KitchenArea}, {"estimate", Dwelling},
            {"name", "Filler " + std::to_string(i + 1)}, {"ScreenOrder", 10 + i}, {"UOM", "EA"}});
    }
    appendRows(claimFolder(), "repairs.db", rows);
}

void ContractorFixture::saveLayout(contractor::TForm_ContEstPrint &form, report::Canvas &report)
{
    // The choice is made from the width between the margins: 8.5 - (0.5 + 0.5) = 7.5 in on Letter
    // with half-inch margins.
    contractor::LayoutChoice choice =
        form.layoutChoice(report.pageWidth() - (report.marginLeft() + report.marginRight()));
    choice.left = report.marginLeft();
    contractor::SaveContEstLayout(report, choice);
}

report::Document ContractorFixture::printBlockAlone(contractor::TForm_ContEstPrint &form)
{
    report::ReportEvents events;
    events.pageHeader = [&form](report::Canvas &report) { form.PrintPageHeader(report); };
    events.print = [&form](report::Canvas &report) {
        // Margins and page width come from the canvas, so the layout can be saved only once the
        // report runs, and it must precede the block that prints with it.
        saveLayout(form, report);
        form.MasterShell1GroupAfterLast(report);
    };
    return report::generateReport(events);
}

report::Document ContractorFixture::printWithEstimateRow(
    contractor::TForm_ContEstPrint &form, const RowChange &change, const std::function<void(report::Canvas &)> &part)
{
    form.OpenTables();
    db::Dataset &row = *core::EstimateTable;
    if (!row.isEditing())
        row.edit();
    // Comes after OpenTables, whose rebuilt totals would otherwise overwrite the change. An empty
    // function is skipped, as calling one throws. The row is left in edit, with no post here.
    if (change)
        change(row);
    report::ReportEvents events;
    events.pageHeader = [&form](report::Canvas &report) { form.PrintPageHeader(report); };
    events.pageFooter = [&form](report::Canvas &report) { form.PrintPageFooter(report); };
    events.print = part;
    report::Document document = report::generateReport(events);
    // The tables close only after the report is generated, because the header, footer and part
    // callbacks run inside generateReport.
    form.CloseTables();
    return document;
}

} // namespace contractortest
