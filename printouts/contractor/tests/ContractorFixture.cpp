#include "ContractorFixture.h"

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

#include <TestApplication.h>

#include <fstream>

namespace contractortest {

namespace {

[[maybe_unused]] const testing::Environment *const qtEnvironment =
    testing::AddGlobalTestEnvironment(new testapp::QtApplicationEnvironment);

// claimdb writes the database once per binary (a few seconds under the sanitizers); each test
// works on its own copy of the files.
const fs::path &builtDatabase()
{
    static QTemporaryDir built;
    static const bool written = [] {
        claimdb::buildFromFile(
            fs::path(CONTRACTOR_FIXTURE_DIR) / "contractor-claims.json", fs::path(built.path().toStdString()));
        return true;
    }();
    static const fs::path folder = written ? fs::path(built.path().toStdString()) : fs::path();
    return folder;
}

} // namespace

void ContractorFixture::SetUp()
{
    ASSERT_TRUE(m_folder.isValid());
    m_boxes = std::make_unique<dialogs::ScriptedMessages>();
    core::RegisterClaimTables();
    core::RegisterEstimateTables();
    fs::copy(builtDatabase(), folder(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(folder()));
    core::CurrentUserName = "MANAGER";
    core::CloseUserPrefs();
    openClaim(HomeClaim);
}

void ContractorFixture::TearDown()
{
    core::CurrentEstimateTotals.reset();
    core::AreaTable.reset();
    core::RepairsTable.reset();
    core::EstimateTable.reset();
    core::ClaimTable.reset();
    core::DBRegistry.reset();
    core::CloseUserPrefs();
    core::clearAliases();
    m_boxes.reset();
}

fs::path ContractorFixture::claimFolder() const
{
    return folder() / "CLAIMS" / ("C" + std::to_string(m_claimId));
}

void ContractorFixture::openClaim(int claimId)
{
    m_claimId = claimId;
    core::ClaimTable = std::make_unique<db::Dataset>();
    core::ClaimTable->setDatabaseName(folder());
    core::ClaimTable->setTableName("claims.db");
    core::ClaimTable->open();
    ASSERT_TRUE(core::ClaimTable->findKey({claimId}));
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

std::string ContractorFixture::userPrefsFile() const
{
    std::ifstream in(folder() / "UserP.ini", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void ContractorFixture::setUserPrefs(const std::string &lines)
{
    std::ofstream(folder() / "UserP.ini", std::ios::binary) << "[MANAGER]\r\n" << lines;
    core::CloseUserPrefs();
}

std::unique_ptr<contractor::TForm_ContEstPrint> ContractorFixture::prepare(
    int kind, int estimateId, bool groupMode, int areaId)
{
    if (groupMode) {
        // Group mode prints with the caller's estimate row and totals, as the estimating
        // application holds them.
        EXPECT_TRUE(core::EstimateTable->findKey({estimateId}));
        core::CurrentEstimateTotals = core::TKRVEstimate::CreateCurrent(*core::EstimateTable);
    }
    printing::TPrintFormFactory factory;
    contractor::RegisterContractorPrintKinds(factory);
    return printrun::createForm<contractor::TForm_ContEstPrint>(
        factory, printing::TSourceIdent{kind, estimateId, groupMode, areaId});
}

report::Document ContractorFixture::print(contractor::TForm_ContEstPrint &form)
{
    return printrun::printForm(form);
}

fs::path ContractorFixture::writePdf(const report::Document &document, const std::string &name)
{
    const fs::path file = folder() / name;
    report::renderToPdf(document, file);
    return file;
}

} // namespace contractortest
