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

namespace {

// claimdb writes the database once per binary; each test works on its own copy of the files.
const std::filesystem::path &builtPrintedListDatabase()
{
    static QTemporaryDir built;
    static const bool written = [] {
        claimdb::buildFromFile(std::filesystem::path(CONTRACTOR_FIXTURE_DIR) / "work-orders.json",
            std::filesystem::path(built.path().toStdString()));
        return true;
    }();
    static const std::filesystem::path folder =
        written ? std::filesystem::path(built.path().toStdString()) : std::filesystem::path();
    return folder;
}

} // namespace

void PrintedListFixture::SetUp()
{
    ASSERT_TRUE(m_folder.isValid());
    m_boxes = std::make_unique<dialogs::ScriptedMessages>();
    core::RegisterClaimTables();
    core::RegisterEstimateTables();
    std::filesystem::copy(builtPrintedListDatabase(), folder(),
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(folder()));
    core::CurrentUserName = "MANAGER";
    core::CloseUserPrefs();
    core::ClaimTable = std::make_unique<db::Dataset>();
    core::ClaimTable->setDatabaseName(folder());
    core::ClaimTable->setTableName("claims.db");
    core::ClaimTable->open();
    ASSERT_TRUE(core::ClaimTable->findKey({5001}));
    core::EstimateTable = std::make_unique<db::Dataset>();
    core::EstimateTable->setDatabaseName(claimFolder());
    core::EstimateTable->setTableName("estimate.db");
    core::EstimateTable->open();
    core::RepairsTable = std::make_unique<db::Dataset>();
    core::RepairsTable->setDatabaseName(claimFolder());
    core::RepairsTable->setTableName("repairs.db");
    core::DBRegistry =
        std::make_unique<core::TKRVDBRegistry>(files::fromPath(folder()), "PLOVEX", "PLOVEX", "PLOVEX", "PLOVEX");
}

void PrintedListFixture::TearDown()
{
    if (m_templates.isActive()) {
        m_templates.cancel();
        m_templates.close();
    }
    core::CurrentEstimateTotals.reset();
    core::AreaTable.reset();
    core::RepairsTable.reset();
    core::EstimateTable.reset();
    core::ClaimTable.reset();
    core::DBRegistry.reset();
    core::CloseUserPrefs();
    core::clearAliases();
    core::ScopeDescriptions = {};
    m_boxes.reset();
}

std::unique_ptr<printing::TForm_PLVPrint> PrintedListFixture::make(int kind, int estimateId, bool groupMode, int areaId)
{
    if (groupMode) {
        // Group mode prints with the caller's estimate row, totals and price database.
        EXPECT_TRUE(core::EstimateTable->findKey({estimateId}));
        core::CurrentEstimateTotals = core::TKRVEstimate::CreateCurrent(*core::EstimateTable);
        core::DBRegistry->Select("Residential", "Std 2024");
    }
    printing::TPrintFormFactory factory;
    contractor::RegisterContractorPrintKinds(factory);
    const printing::TSourceIdent entry{kind, estimateId, groupMode, areaId};
    return factory.CreatePrintForm(&entry);
}

report::Document PrintedListFixture::print(const std::vector<printing::TForm_PLVPrint *> &forms)
{
    return printrun::printForms(forms);
}

std::vector<std::string> PrintedListFixture::printedPages(const report::Document &document, const std::string &name)
{
    const std::filesystem::path file = folder() / name;
    report::renderToPdf(document, file);
    std::vector<std::string> pages;
    const int count = readback::pdfPageCount(file);
    for (int page = 1; page <= count; ++page)
        pages.push_back(readback::layoutText(file, page));
    return pages;
}

std::filesystem::path PrintedListFixture::goldenFile(const std::string &name) const
{
    return std::filesystem::path(CONTRACTOR_FIXTURE_DIR).parent_path() / "golden" / name;
}

db::Field PrintedListFixture::templateBlob()
{
    if (!m_templates.isActive()) {
        m_templates.setDatabaseName(folder());
        m_templates.setTableName("Queue.db");
        m_templates.open();
        m_templates.append();
    }
    return m_templates.fieldByName("MTFile");
}

} // namespace contractortest
