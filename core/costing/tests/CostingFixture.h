// A claims database for the sub-estimate and cost-database tests: the claim fixture of
// ClaimDbTestSupport.h with the price tables registered too and every process-wide cost object
// reset afterwards.
#pragma once

#include "ClaimDbTestSupport.h"
#include "core/CostDatabase.h"
#include "core/KRVDBRegistry.h"

#include <stdexcept>
#include <string>

namespace costingtest {

using namespace claimdbtest;

inline nlohmann::json fixtureDescription(const std::string &name)
{
    return readDescription(fs::path(COSTING_FIXTURE_DIR) / name);
}

inline void removeTable(nlohmann::json &folder, const std::string &file)
{
    nlohmann::json &tables = folder["tables"];
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        if ((*it)["file"] == file) {
            tables.erase(it);
            return;
        }
    }
    throw std::runtime_error("the fixture folder has no table " + file);
}

// Test rows are named by their `name`.
template <typename Row> std::string rowName(const testing::TestParamInfo<Row> &row)
{
    return row.param.name;
}

class CostingFixture : public ClaimDbFixture
{
protected:
    CostingFixture()
        : ClaimDbFixture(COSTING_FIXTURE_DIR)
    {
    }

    void SetUp() override
    {
        ClaimDbFixture::SetUp();
        core::RegisterCostTables();
    }

    void TearDown() override
    {
        core::ClearCostDatabase();
        core::DBRegistry.reset();
        core::ScopeDescriptions = {};
        core::ScopeScreens = {};
        ClaimDbFixture::TearDown();
    }
};

} // namespace costingtest
