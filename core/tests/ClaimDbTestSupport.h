// Claims databases for the core tests: claimdb writes a JSON description (optionally changed by
// the test row) into a fresh temporary folder, the tables it lacks a definition for taken from the
// registered catalogue. ClaimDbFixture registers the claim and estimate tables, points the alias at
// the folder, scripts message boxes and resets the process-wide claim objects afterwards.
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
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace claimdbtest {

namespace fs = std::filesystem;

// Stored amounts are sums of doubles: right to the cent means far closer than a cent.
constexpr double CentTolerance = 1e-6;

inline nlohmann::json readDescription(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return nlohmann::json::parse(in);
}

// Tables the description gives no fields for get the registered catalogue's definition.
inline claimdb::BuildOptions catalogueOptions()
{
    claimdb::BuildOptions options;
    options.catalogue = db::describedDefinition;
    return options;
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

// The claim folder CLAIMS/CL0001 of a description.
inline nlohmann::json &claimFolderOf(nlohmann::json &description)
{
    return description["folders"]["CLAIMS"]["folders"]["CL0001"];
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

class ClaimDbFixture : public testing::Test
{
protected:
    // `fixtureDir` holds the files the descriptions name.
    explicit ClaimDbFixture(fs::path fixtureDir)
        : m_fixtureDir(std::move(fixtureDir))
    {
    }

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
        claimdb::buildDatabase(description, root(), m_fixtureDir, catalogueOptions());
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
    const fs::path m_fixtureDir;
    QTemporaryDir m_folder;
};

} // namespace claimdbtest
