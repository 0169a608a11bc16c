// A claims database for the sub-estimate and cost-database tests: claimdb writes a JSON
// description of fixtures/ (optionally changed by the test row) into a fresh temporary folder; the
// claim, estimate and price tables are registered, the alias points at the folder, message boxes
// are scripted and every process-wide claim and cost object is reset afterwards.
#pragma once

#include "core/ClaimCatalogue.h"
#include "core/ClaimTables.h"
#include "core/CostDatabase.h"
#include "core/EstimateCatalogue.h"
#include "core/EstimateTotals.h"
#include "core/KRVDBRegistry.h"
#include "core/Misc_Funcs.h"

#include <claimdb/ClaimDb.h>
#include <db/Catalogue.h>
#include <dialogs/MessageBox.h>
#include <files/Paths.h>

#include <nlohmann/json.hpp>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace costingtest {

namespace fs = std::filesystem;

// Stored amounts are sums of doubles: right to the cent means far closer than a cent.
constexpr double CentTolerance = 1e-6;

inline nlohmann::json fixtureDescription(const std::string &name)
{
    std::ifstream in(fs::path(COSTING_FIXTURE_DIR) / name, std::ios::binary);
    return nlohmann::json::parse(in);
}

// The description of `file` among the tables of a folder description.
inline nlohmann::json &tableIn(nlohmann::json &folder, const std::string &file)
{
    for (nlohmann::json &table : folder["tables"]) {
        if (table["file"] == file)
            return table;
    }
    throw std::runtime_error("the fixture folder has no table " + file);
}

inline nlohmann::json &claimFolderOf(nlohmann::json &description)
{
    return description["folders"]["CLAIMS"]["folders"]["CL0001"];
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

inline std::unique_ptr<db::Dataset> openTable(const fs::path &folder, const std::string &name)
{
    auto table = std::make_unique<db::Dataset>();
    table->setDatabaseName(folder);
    table->setTableName(name);
    table->open();
    return table;
}

// What a fresh reader finds in the row of `table` whose key is `key`.
inline double stored(
    const fs::path &folder, const std::string &table, const std::vector<db::Value> &key, const std::string &field)
{
    const std::unique_ptr<db::Dataset> reader = openTable(folder, table);
    if (!reader->findKey(key))
        throw std::runtime_error(table + " has no row with that key");
    return reader->fieldByName(field).asFloat();
}

// Test rows are named by their `name`.
template <typename Row> std::string rowName(const testing::TestParamInfo<Row> &row)
{
    return row.param.name;
}

class CostingFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        core::RegisterClaimTables();
        core::RegisterEstimateTables();
        core::RegisterCostTables();
        core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(root()));
    }

    void TearDown() override
    {
        core::ClearCostDatabase();
        core::DBRegistry.reset();
        core::ScopeDescriptions = {};
        core::ScopeScreens = {};
        core::CurrentEstimateTotals.reset();
        core::EstimateTable.reset();
        core::ClaimTable.reset();
        core::clearAliases();
    }

    void build(const nlohmann::json &description)
    {
        claimdb::BuildOptions options;
        options.catalogue = [](const std::string &fileName) -> std::optional<paradox::TableDefinition> {
            if (auto known = db::describedTable(fileName))
                return known->definition();
            return std::nullopt;
        };
        claimdb::buildDatabase(description, root(), fs::path(COSTING_FIXTURE_DIR), options);
    }

    // ClaimTable on claim 1 and EstimateTable on the estimate.
    void openClaimAndEstimate(int estimateId)
    {
        core::ClaimTable = openTable(root(), "claims.db");
        ASSERT_TRUE(core::ClaimTable->findKey({1}));
        core::EstimateTable = openTable(claimFolder(), "estimate.db");
        ASSERT_TRUE(core::EstimateTable->findKey({estimateId}));
    }

    fs::path root() const { return fs::path(m_folder.path().toStdString()); }
    fs::path claimFolder() const { return root() / "CLAIMS" / "CL0001"; }

    dialogs::ScriptedMessages m_boxes;

private:
    QTemporaryDir m_folder;
};

} // namespace costingtest
