// The claim as the claim printer's start-up leaves it for the estimate printouts, on a claims
// database a test has written: core::ClaimTable on the claim's row, its estimate.db open, its
// repairs.db named, and the price database registry over the database folder; and the release of
// those globals, and of what the forms leave in them, when the test ends.
#pragma once

#include <core/ClaimTables.h>
#include <core/EstimateTotals.h>
#include <core/KRVDBRegistry.h>
#include <db/Dataset.h>
#include <files/Paths.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace claimstartup {

inline void openClaimTables(
    const std::filesystem::path &database, const std::filesystem::path &claimFolder, int claimId)
{
    core::ClaimTable = std::make_unique<db::Dataset>();
    core::ClaimTable->setDatabaseName(database);
    core::ClaimTable->setTableName("claims.db");
    core::ClaimTable->open();
    ASSERT_TRUE(core::ClaimTable->findKey({claimId}));
    core::EstimateTable = std::make_unique<db::Dataset>();
    core::EstimateTable->setDatabaseName(claimFolder);
    core::EstimateTable->setTableName("estimate.db");
    core::EstimateTable->open();
    core::RepairsTable = std::make_unique<db::Dataset>();
    core::RepairsTable->setDatabaseName(claimFolder);
    core::RepairsTable->setTableName("repairs.db");
    core::DBRegistry =
        std::make_unique<core::TKRVDBRegistry>(files::fromPath(database), "PLOVEX", "PLOVEX", "PLOVEX", "PLOVEX");
}

inline void closeClaimTables()
{
    core::CurrentEstimateTotals.reset();
    core::AreaTable.reset();
    core::RepairsTable.reset();
    core::EstimateTable.reset();
    core::ClaimTable.reset();
    core::DBRegistry.reset();
}

} // namespace claimstartup
