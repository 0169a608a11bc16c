/*
 * Turns a JSON fixture into database files, gives the test's folder a copy and opens one claim
 * there. SetUp opens the claim only when the base set-up raised no fatal failure. The template
 * dataset opens on first demand and is let go in TearDown before the base class cleans up.
 */
#include "ClaimDatabaseFixture.h"

#include <claimdb/ClaimDb.h>
#include <core/ClaimTables.h>
#include <core/EstimateTotals.h>
#include <db/Catalogue.h>

#include <QTemporaryDir>

#include <map>
#include <memory>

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
        // Stored in the map only once the build has returned, so a build that throws leaves the
        // slot empty and the next call tries again.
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
    ClaimFolderFixture::SetUp();
    if (HasFatalFailure())
        return;
    openClaim(m_firstClaimId);
}

void ClaimDatabaseFixture::writeDatabase(const fs::path &folder)
{
    fs::copy(builtDatabase(m_fixture), folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void ClaimDatabaseFixture::TearDown()
{
    // The appended row is never posted here; cancel drops it before the table closes.
    if (m_templates.isActive()) {
        m_templates.cancel();
        m_templates.close();
    }
    ClaimFolderFixture::TearDown();
}

void ClaimDatabaseFixture::holdEstimate(int estimateId)
{
    // The totals are created from the table, so it must stand on the estimate's row first.
    EXPECT_TRUE(core::EstimateTable->findKey({estimateId}));
    core::CurrentEstimateTotals = core::TKRVEstimate::CreateCurrent(*core::EstimateTable);
}

db::Field ClaimDatabaseFixture::templateBlob()
{
    // Later calls in a test reuse the row appended by the first.
    if (!m_templates.isActive()) {
        m_templates.setDatabaseName(folder());
        m_templates.setTableName("Queue.db");
        m_templates.open();
        m_templates.append();
    }
    return m_templates.fieldByName("MTFile");
}

} // namespace contractortest
