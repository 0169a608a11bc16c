// A claims database for the estimate calculation: claimdb writes a JSON description of
// fixtures/ (optionally patched by the test row) into a fresh temporary folder; the claim and
// estimate tables are registered, the alias points at the folder, message boxes are scripted and
// the process-wide claim objects are reset afterwards.
#pragma once

#include "core/ClaimCatalogue.h"
#include "core/ClaimTables.h"
#include "core/EstimateCatalogue.h"
#include "core/EstimateTotals.h"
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
#include <functional>
#include <string>
#include <vector>

namespace estimatetest {

namespace fs = std::filesystem;

// Stored amounts are sums of doubles: right to the cent means far closer than a cent.
constexpr double CentTolerance = 1e-6;

inline nlohmann::json fixtureDescription(const std::string &name)
{
    std::ifstream in(fs::path(ESTIMATE_FIXTURE_DIR) / name, std::ios::binary);
    return nlohmann::json::parse(in);
}

// The table description `file` inside the claim folder CLAIMS/CL0001 of a description.
inline nlohmann::json &claimFolderTable(nlohmann::json &description, const std::string &file)
{
    for (nlohmann::json &table : description["folders"]["CLAIMS"]["folders"]["CL0001"]["tables"]) {
        if (table["file"] == file)
            return table;
    }
    throw std::runtime_error("the fixture has no table " + file);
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

class EstimateFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        core::RegisterClaimTables();
        core::RegisterEstimateTables();
        core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(root()));
    }

    void TearDown() override
    {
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
        claimdb::buildDatabase(description, root(), fs::path(ESTIMATE_FIXTURE_DIR), options);
    }

    // Builds the description and opens ClaimTable on claim 1 and EstimateTable on the estimate.
    void buildAndOpen(const nlohmann::json &description, int estimateId)
    {
        build(description);
        core::ClaimTable = openTable(root(), "claims.db");
        ASSERT_TRUE(core::ClaimTable->findKey({1}));
        core::EstimateTable = openTable(claimFolder(), "estimate.db");
        ASSERT_TRUE(core::EstimateTable->findKey({estimateId}));
    }

    static std::unique_ptr<db::Dataset> openTable(const fs::path &folder, const std::string &name)
    {
        auto table = std::make_unique<db::Dataset>();
        table->setDatabaseName(folder);
        table->setTableName(name);
        table->open();
        return table;
    }

    // What a fresh reader finds in the row of `table` whose key is `key`.
    double stored(
        const fs::path &folder, const std::string &table, const std::vector<db::Value> &key, const std::string &field)
    {
        const std::unique_ptr<db::Dataset> reader = openTable(folder, table);
        if (!reader->findKey(key))
            throw std::runtime_error(table + " has no row with that key");
        return reader->fieldByName(field).asFloat();
    }
    double storedEstimate(int estimateId, const std::string &field)
    {
        return stored(claimFolder(), "estimate.db", {estimateId}, field);
    }

    fs::path root() const { return fs::path(m_folder.path().toStdString()); }
    fs::path claimFolder() const { return root() / "CLAIMS" / "CL0001"; }

    dialogs::ScriptedMessages m_boxes;

private:
    QTemporaryDir m_folder;
};

} // namespace estimatetest
