// The form values' claim (values-claim.json) built in a fresh temporary folder and opened as a
// fill-in finds it: claim 1 current in claims.db, its estimate table open. One per benchmark.
#pragma once

#include <core/ClaimCatalogue.h>
#include <core/ClaimTables.h>
#include <core/EstimateCatalogue.h>
#include <core/Misc_Funcs.h>

#include <claimdb/ClaimDb.h>
#include <db/Catalogue.h>
#include <db/Dataset.h>
#include <files/Paths.h>

#include <nlohmann/json.hpp>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>

class ValuesClaim
{
public:
    // `edit` may change the claim's description (add tables) before the claim is built.
    explicit ValuesClaim(const std::function<void(nlohmann::json &)> &edit = {})
    {
        if (!m_folder.isValid())
            throw std::runtime_error("no temporary folder");
        const std::filesystem::path folder(m_folder.path().toStdString());
        std::ifstream file(std::filesystem::path(VALUES_FIXTURE_DIR) / "values-claim.json");
        nlohmann::json description = nlohmann::json::parse(file);
        if (edit)
            edit(description);
        core::RegisterClaimTables();
        core::RegisterEstimateTables();
        claimdb::buildDatabase(description, folder, VALUES_FIXTURE_DIR, claimdb::BuildOptions{db::describedDefinition});
        core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(folder));
        core::ApplicationFolder = folder;
        core::CurrentUserName = "MANAGER";
        core::ClaimTable = std::make_unique<db::Dataset>();
        core::ClaimTable->setDatabaseName(folder);
        core::ClaimTable->setTableName("claims.db");
        core::ClaimTable->open();
        core::ClaimTable->findKey({1});
        core::EstimateTable = std::make_unique<db::Dataset>();
        core::EstimateTable->setDatabaseName(files::toPath(core::GetClaimFolder()));
        core::EstimateTable->setTableName("estimate.db");
        core::EstimateTable->open();
    }
    ~ValuesClaim()
    {
        core::EstimateTable.reset();
        core::ClaimTable.reset();
        core::clearAliases();
    }
    ValuesClaim(const ValuesClaim &) = delete;
    ValuesClaim &operator=(const ValuesClaim &) = delete;

    std::filesystem::path folder() const { return m_folder.path().toStdString(); }

private:
    QTemporaryDir m_folder;
};
