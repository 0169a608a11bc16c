// A claims database for the estimate calculation: the claim fixture of ClaimDbTestSupport.h, its
// descriptions taken from fixtures/.
#pragma once

#include "ClaimDbTestSupport.h"

#include <stdexcept>
#include <string>

namespace estimatetest {

using namespace claimdbtest;

inline nlohmann::json fixtureDescription(const std::string &name)
{
    return readDescription(fs::path(ESTIMATE_FIXTURE_DIR) / name);
}

// The table description `file` inside the claim folder CLAIMS/CL0001 of a description.
inline nlohmann::json &claimFolderTable(nlohmann::json &description, const std::string &file)
{
    return tableIn(claimFolderOf(description), file);
}

// Merges `changes` into the row whose `keyField` is `key`.
inline void patchRow(nlohmann::json &table, const std::string &keyField, int key, const nlohmann::json &changes)
{
    for (nlohmann::json &row : table["rows"]) {
        if (row[keyField] == key) {
            row.update(changes);
            return;
        }
    }
    throw std::runtime_error("the fixture table has no row " + std::to_string(key));
}

class EstimateFixture : public ClaimDbFixture
{
protected:
    EstimateFixture()
        : ClaimDbFixture(ESTIMATE_FIXTURE_DIR)
    {
    }

    // Builds the description and opens ClaimTable on claim 1 and EstimateTable on the estimate.
    void buildAndOpen(const nlohmann::json &description, int estimateId)
    {
        build(description);
        openClaimAndEstimate(estimateId);
    }

    double storedEstimate(int estimateId, const std::string &field)
    {
        return stored(claimFolder(), "estimate.db", {estimateId}, field);
    }
};

} // namespace estimatetest
