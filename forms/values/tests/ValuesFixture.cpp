/*
 * Gives each test its own claims database on disk and points the program's global state at it.
 * SetUp builds the files first, then sets the alias, folder and user, and opens the tables last;
 * TearDown undoes the globals while the temporary folder still exists.
 */
#include "ValuesFixture.h"

#include <claimdb/ClaimDb.h>
#include <core/ClaimCatalogue.h>
#include <core/ClaimTables.h>
#include <core/EstimateCatalogue.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>
#include <db/Catalogue.h>
#include <db/Dataset.h>
#include <files/Paths.h>

#include <fstream>

namespace valuestest {

void ValuesFixture::SetUp()
{
    // A failed ASSERT leaves SetUp at once and skips the test body, but TearDown still runs, so it
    // must cope with tables never created.
    ASSERT_TRUE(m_folder.isValid());
    core::RegisterClaimTables();
    core::RegisterEstimateTables();
    claimdb::buildFromFile(
        fs::path(VALUES_FIXTURE_DIR) / fixtureName(), folder(), claimdb::BuildOptions{db::describedDefinition});
    core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(folder()));
    core::ApplicationFolder = folder();
    core::CurrentUserName = "MANAGER";
    core::CurrentUserID = 0;
    core::CloseUserPrefs();
    core::ClaimTable = std::make_unique<db::Dataset>();
    core::ClaimTable->setDatabaseName(folder());
    core::ClaimTable->setTableName("claims.db");
    core::ClaimTable->open();
    ASSERT_TRUE(core::ClaimTable->findKey({1}));
    core::EstimateTable = std::make_unique<db::Dataset>();
    // Asked for only once ClaimTable stands on claim 1.
    core::EstimateTable->setDatabaseName(files::toPath(core::GetClaimFolder()));
    core::EstimateTable->setTableName("estimate.db");
    core::EstimateTable->open();
}

void ValuesFixture::TearDown()
{
    // Tables go before the folder, which QTemporaryDir deletes when the fixture is destroyed.
    core::EstimateTable.reset();
    core::ClaimTable.reset();
    core::CloseUserPrefs();
    core::ApplicationFolder.clear();
    core::clearAliases();
}

Answer ValuesFixture::ask(const std::string &prompt, const std::string &form)
{
    values::FormFieldValues given;
    values::GetFormFieldValue(prompt, form, 0, given);
    return {given.Text, given.PText, given.Found};
}

void ValuesFixture::setOrganisationKind(const std::string &kind) const
{
    // Replaces the whole file; binary mode keeps "\r\n" from becoming "\r\r\n" on Windows, and the
    // temporary stream closes, flushed, at the statement's end.
    std::ofstream(folder() / "DBAlias.ini", std::ios::binary) << "[Organisation]\r\nOrganisationKind=" << kind << "\r\n";
}

} // namespace valuestest
