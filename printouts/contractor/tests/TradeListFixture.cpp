/*
 * Sets up the claim data that the trade-list tests run on and makes the forms they print. One
 * fixture writes its tables into a temporary folder of its own and reads repair lists from the
 * repairs.db there; the other builds on the claim database fixture and gets its forms from the
 * print factory. Both reset the global scope descriptions on tear-down, so that one test's text
 * does not reach the next.
 */
#include "TradeListFixture.h"

#include "InProcessPrint.h"
#include "contractor/ContractorPrintKinds.h"

#include <printing/PrintFactory.h>

#include <claimdb/ClaimDb.h>
#include <core/ClaimCatalogue.h>
#include <core/ClaimTables.h>
#include <core/EstimateCatalogue.h>
#include <core/EstimateTotals.h>
#include <core/KRVDBRegistry.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>
#include <db/Dataset.h>
#include <files/Paths.h>
#include <report/Report.h>

namespace contractortest {

void TradeListFixture::SetUp()
{
    // Without a valid folder the set-up ends here, before the tables are written.
    ASSERT_TRUE(m_folder.isValid());
    claimdb::buildFromFile(std::filesystem::path(CONTRACTOR_FIXTURE_DIR) / "trade-lists.json", folder());
    core::ScopeDescriptions = {};
    core::ScopeDescriptions[2] = "Replace";
}

void TradeListFixture::TearDown()
{
    core::ScopeDescriptions = {};
}

contractor::RepairLists TradeListFixture::buildLists(contractor::RepairListKind kind)
{
    db::Dataset repItems;
    repItems.setDatabaseName(folder());
    repItems.setTableName("repairs.db");
    repItems.open();
    return contractor::BuildRepairList(repItems, kind);
}

} // namespace contractortest

namespace contractortest {

PrintedListFixture::PrintedListFixture()
    : ClaimDatabaseFixture("work-orders.json", 5001)
{
}

void PrintedListFixture::TearDown()
{
    ClaimDatabaseFixture::TearDown();
    core::ScopeDescriptions = {};
}

std::unique_ptr<printing::TForm_PLVPrint> PrintedListFixture::make(int kind, int estimateId, bool groupMode, int areaId)
{
    if (groupMode) {
        // Group mode also prints with the caller's price database.
        holdEstimate(estimateId);
        core::DBRegistry->Select("Residential", "Std 2024");
    }
    // A new factory for every call, so a form depends on no registration made by an earlier test.
    printing::TPrintFormFactory factory;
    contractor::RegisterContractorPrintKinds(factory);
    const printing::TSourceIdent entry{kind, estimateId, groupMode, areaId};
    return factory.CreatePrintForm(&entry);
}

report::Document PrintedListFixture::print(const std::vector<printing::TForm_PLVPrint *> &forms)
{
    return printrun::printForms(forms);
}

std::filesystem::path PrintedListFixture::goldenFile(const std::string &name) const
{
    // The golden folder is a sibling of the fixture folder. parent_path drops the last component,
    // so CONTRACTOR_FIXTURE_DIR must not end in a slash.
    return std::filesystem::path(CONTRACTOR_FIXTURE_DIR).parent_path() / "golden" / name;
}

} // namespace contractortest
