#include "ClaimDatabaseFixture.h"

#include <ClaimStartUp.h>

#include <claimdb/ClaimDb.h>
#include <core/ClaimCatalogue.h>
#include <core/ClaimTables.h>
#include <core/EstimateCatalogue.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>
#include <db/Catalogue.h>
#include <files/Paths.h>
#include <report/Report.h>

#include <map>

namespace contractortest {

namespace fs = std::filesystem;

namespace {

// claimdb writes each database once per binary (a few seconds under the sanitizers); each test
// works on its own copy of the files.
fs::path builtDatabase(const std::string &fixture)
{
    static std::map<std::string, std::unique_ptr<QTemporaryDir>> built;
    std::unique_ptr<QTemporaryDir> &folder = built[fixture];
    if (!folder) {
        auto written = std::make_unique<QTemporaryDir>();
        claimdb::buildFromFile(fs::path(CONTRACTOR_FIXTURE_DIR) / fixture, fs::path(written->path().toStdString()),
            claimdb::BuildOptions{db::describedDefinition});
        folder = std::move(written);
    }
    return fs::path(folder->path().toStdString());
}

} // namespace

ClaimDatabaseFixture::ClaimDatabaseFixture(std::string fixture, int claimId)
    : m_fixture(std::move(fixture))
    , m_firstClaimId(claimId)
{
}

void ClaimDatabaseFixture::SetUp()
{
    ASSERT_TRUE(m_folder.isValid());
    m_boxes = std::make_unique<dialogs::ScriptedMessages>();
    core::RegisterClaimTables();
    core::RegisterEstimateTables();
    fs::copy(builtDatabase(m_fixture), folder(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(folder()));
    core::CurrentUserName = "MANAGER";
    core::CloseUserPrefs();
    openClaim(m_firstClaimId);
}

void ClaimDatabaseFixture::TearDown()
{
    if (m_templates.isActive()) {
        m_templates.cancel();
        m_templates.close();
    }
    claimstartup::closeClaimTables();
    core::CloseUserPrefs();
    core::clearAliases();
    m_boxes.reset();
}

fs::path ClaimDatabaseFixture::claimFolder() const
{
    return folder() / "CLAIMS" / ("C" + std::to_string(m_claimId));
}

void ClaimDatabaseFixture::openClaim(int claimId)
{
    m_claimId = claimId;
    claimstartup::openClaimTables(folder(), claimFolder(), claimId);
}

void ClaimDatabaseFixture::holdEstimate(int estimateId)
{
    EXPECT_TRUE(core::EstimateTable->findKey({estimateId}));
    core::CurrentEstimateTotals = core::TKRVEstimate::CreateCurrent(*core::EstimateTable);
}

db::Field ClaimDatabaseFixture::templateBlob()
{
    if (!m_templates.isActive()) {
        m_templates.setDatabaseName(folder());
        m_templates.setTableName("Queue.db");
        m_templates.open();
        m_templates.append();
    }
    return m_templates.fieldByName("MTFile");
}

fs::path ClaimDatabaseFixture::writePdf(const report::Document &document, const std::string &name)
{
    const fs::path file = folder() / name;
    report::renderToPdf(document, file);
    return file;
}

std::vector<std::string> ClaimDatabaseFixture::printedPages(const report::Document &document, const std::string &name)
{
    const fs::path file = writePdf(document, name);
    std::vector<std::string> pages;
    const int count = readback::pdfPageCount(file);
    for (int page = 1; page <= count; ++page)
        pages.push_back(readback::layoutText(file, page));
    return pages;
}

} // namespace contractortest
