/*
 * Shared claim tables live here as globals, and the functions answer questions from the current
 * row of ClaimTable or EstimateTable. The pointers start null, so a table must be created and
 * opened before its answers reflect real data. Until then each function returns a fixed fallback.
 */
#include "core/ClaimTables.h"

#include "core/Misc_Funcs.h"

#include <files/Paths.h>
#include <text/Errors.h>

namespace core {

std::string GraphicsFolder;
std::unique_ptr<db::Dataset> ClaimTable;
std::unique_ptr<db::Dataset> EstimateTable;
std::unique_ptr<db::Dataset> RepairsTable;
std::unique_ptr<db::Dataset> ValueTable;
EstimateTotalsOwner CurrentEstimateTotals{nullptr, nullptr};
std::optional<QImage> CompanyLogo;
std::unique_ptr<TAreaTable> AreaTable;

namespace {

constexpr int ContentsEstimateType = 9;
constexpr int APSEstimateType = 8;

// The null test comes first because isActive() needs an existing dataset.
bool isOpen(const std::unique_ptr<db::Dataset> &table)
{
    return table && table->isActive();
}

} // namespace

TAreaTable::TAreaTable()
    : m_innerTable(std::make_unique<db::Dataset>())
{
}

std::string GetClaimFolder()
{
    // An empty result means no open claim; a rejected folder throws DatabaseError instead, so
    // callers must handle both.
    if (!isOpen(ClaimTable))
        return {};
    const std::string claimDir = ClaimTable->fieldByName("ClaimDir").asString();
    const std::string claimSubDir = ClaimTable->fieldByName("ClaimSubDir").asString();
    try {
        const std::filesystem::path databaseFolder = files::toPath(GetAliasPath(ClaimsDatabaseAlias));
        return files::fromPath(files::claimFolderPath(databaseFolder, claimDir, claimSubDir));
    } catch (const platform::DamagedInputError &error) {
        // The folder is written to: a claim row must not send the printer anywhere else.
        throw platform::DatabaseError("Claim " + ClaimTable->fieldByName("ClaimId").asString()
            + " has a rejected claim folder (ClaimDir \"" + claimDir + "\", ClaimSubDir \"" + claimSubDir
            + "\"): " + error.what());
    }
}

bool IsNonContentsEstimate()
{
    // Without an open estimate this is true but IsAPSEstimate is false. Type 8 makes both true;
    // type 9 makes both false.
    if (!isOpen(EstimateTable))
        return true;
    return EstimateTable->fieldByName("OrigEstType").asInteger() != ContentsEstimateType;
}

bool IsAPSEstimate()
{
    if (!isOpen(EstimateTable))
        return false;
    return EstimateTable->fieldByName("OrigEstType").asInteger() == APSEstimateType;
}

} // namespace core
