/*
 * Builds the demo database afresh for each test and runs claim core functions on the result, so a
 * change to the demo description that breaks them shows up here. The tests follow what a printout
 * depends on: claim folders, price database selection, template copies, phone book roles, queue
 * tables, history and logo. Most go through process-wide objects, which the fixture empties around
 * each test, so each test has to set up the ones it uses before calling the core.
 */
#include "ClaimDatabaseFixture.h"

#include "core/CostDatabase.h"
#include "core/EmptyTemplates.h"
#include "core/EstimateCatalogue.h"
#include "core/IniData.h"

#include <db/Catalogue.h>
#include <files/IniFile.h>

#include <gmock/gmock.h>

namespace {

using namespace claimtest;

// The demo claims database that the README's demo command prints from: every printout of the
// claim printer needs Queue.db, the EMPTY templates and the claim's LOCALPB.DB, so they must stay
// usable through the claim core.
class DemoDatabaseTest : public ClaimDatabaseFixture
{
protected:
    void SetUp() override
    {
        ClaimDatabaseFixture::SetUp();
        // Both registrations come before the build, because describedDefinition looks the tables
        // up in the catalogue while the database is being written. The base SetUp has registered
        // only the claim tables.
        core::RegisterEstimateTables();
        core::RegisterCostTables();
        // The demo's claim tables are given by their rows: the catalogue defines them.
        claimdb::buildFromFile(DEMO_DESCRIPTION, folder(), claimdb::BuildOptions{db::describedDefinition});
    }
};

TEST_F(DemoDatabaseTest, BothClaimsHaveTheirFolderInsideTheDatabase)
{
    for (const auto &[claimId, expected] : {std::pair{1001, "CLAIMS/C1001"}, std::pair{1002, "CLAIMS/C1002"}}) {
        openClaim(claimId);
        EXPECT_EQ(core::GetClaimFolder(), pathText(expected));
        EXPECT_TRUE(fs::exists(files::resolvePath(folder(), std::string(expected) + "/LOCALPB.DB"))) << claimId;
    }
}

TEST_F(DemoDatabaseTest, TheEstimatesPriceDatabaseAndSetAreSelectable)
{
    // The registry has to exist before the loop, since SetUp reset it to null.
    core::DBRegistry = std::make_unique<core::TKRVDBRegistry>(folderText(), "PLOVEX", "PLOVEX", "PLOVEX", "PLOVEX");
    db::Dataset estimates = openTable(folder() / "CLAIMS" / "C1001", "estimate.db");
    for (estimates.first(); !estimates.eof(); estimates.next()) {
        EXPECT_TRUE(core::DBRegistry->Select(
            estimates.fieldByName("DatabaseName").asString(), estimates.fieldByName("GMTName").asString()));
    }
    // SetUp emptied ScopeScreens, so this text can only come from the registry work in this test.
    EXPECT_EQ(core::ScopeScreens[3], "R&R");
    EXPECT_TRUE(m_boxes.messages().empty());
}

TEST_F(DemoDatabaseTest, TheTemplatesServeEveryTableTheClaimCoreCopies)
{
    const std::string claim = pathText("CLAIMS/C1002");
    EXPECT_TRUE(core::IniDataWriteInteger(claim, "RoofType2", "1", 2));
    // The second argument names the template and the third the copy: "roofs" yields the mtroofs.db
    // opened below. The copies are opened as well, since a true result alone would not show that a
    // usable table was written.
    EXPECT_TRUE(core::MakeTempEmptyCopy(claim, "roofs", "mtroofs"));
    EXPECT_TRUE(core::MakeTempEmptyCopy(claim, "Claims", "Arcs1"));
    EXPECT_TRUE(core::MakeTempEmptyCopy(pathText("db.Residential"), "dbsearch", "dbsearch"));
    for (const char *table : {"mtroofs.db", "Arcs1.db"})
        EXPECT_NO_THROW(openTable(folder() / "CLAIMS" / "C1002", table)) << table;
    EXPECT_NO_THROW(openTable(folder() / "db.Residential", "dbsearch.db"));
    EXPECT_TRUE(m_boxes.messages().empty());
}

TEST_F(DemoDatabaseTest, ThePhoneBookHasEveryRoleOnceWithEveryFieldTheHeadersRead)
{
    for (const char *claim : {"C1001", "C1002"}) {
        db::Dataset phoneBook = openTable(folder() / "CLAIMS" / claim, "LOCALPB.DB");
        for (const char *field :
            {"Company", "First Name", "MI", "Last Name", "Address 2", "City 2", "State 2", "Zip 2", "Phone 1", "Ext 1"})
            EXPECT_TRUE(phoneBook.findField(field).has_value()) << claim << ": " << field;
        // The adjusting company is the adjuster's own row, as the product marks it.
        for (const char *role : {"Carrier", "AdjCompany", "Adjuster", "Contractor", "MT Bool"}) {
            // The role goes into the expression unquoted, so the last one reads "MT Bool = TRUE".
            // Expecting exactly one row catches a missing role as well as a duplicate; one row may
            // still answer for several roles.
            phoneBook.setFilter(std::string(role) + " = TRUE");
            phoneBook.setFiltered(true);
            EXPECT_EQ(phoneBook.recordCount(), 1u) << claim << ": " << role;
        }
    }
}

TEST_F(DemoDatabaseTest, TheQueueTablesAndTheHistoryAreReadyAndTheLogoLoads)
{
    EXPECT_TRUE(openTable(folder(), "Queue.db").isEmpty());
    EXPECT_TRUE(openTable(folder(), "VTPrintQueue.DB").isEmpty());
    openClaim(1001);
    core::OpenHistoryTable();
    EXPECT_EQ(core::HistoryTableHolder->recordCount(), 2u);
    // The reset in SetUp cleared this folder, so it must be set before the logo is loaded.
    core::GraphicsFolder = pathText("Graphics");
    core::LoadCompanyLogo();
    // Fatal because the next line dereferences the optional.
    ASSERT_TRUE(core::CompanyLogo.has_value());
    EXPECT_EQ(core::CompanyLogo->size(), QSize(300, 300));
}

} // namespace
