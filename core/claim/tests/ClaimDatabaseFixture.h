// A claims database written by claimdb from a JSON description in fixtures/ into a fresh temporary
// folder, with the claim tables registered, the alias pointing at it, message boxes scripted and
// the process-wide claim objects reset afterwards.
#pragma once

#include "ClaimDbTestSupport.h"
#include "core/ClaimCatalogue.h"
#include "core/ClaimTables.h"
#include "core/History.h"
#include "core/KRVDBRegistry.h"
#include "core/Misc_Funcs.h"

#include <claimdb/ClaimDb.h>
#include <dialogs/MessageBox.h>
#include <files/Paths.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace claimtest {

namespace fs = std::filesystem;

inline fs::path fixtureFile(const std::string &name)
{
    return fs::path(CLAIM_FIXTURE_DIR) / name;
}

// Binary mode keeps line ends as they are on disk. A file that cannot be opened gives an empty
// string, just as an empty file does.
inline std::string fileBytes(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const fs::path &file, const std::string &bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Upper-cased, sorted names of the folder's files.
inline std::vector<std::string> upperFileNames(const fs::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder)) {
        // Subfolders are left out and not descended into.
        if (!entry.is_directory()) {
            std::string name = entry.path().filename().string();
            // The character passes through unsigned char because toupper is undefined for negative
            // values, which a plain char above 127 can have.
            std::transform(name.begin(), name.end(), name.begin(),
                [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            names.push_back(name);
        }
    }
    // Directory iteration has no specified order, so the sort is what lets a test compare against
    // a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// SetUp leaves an empty database folder with the alias set; a test or a derived SetUp then calls
// build to fill it and openClaim to choose the current claim. A derived SetUp has to call this one
// first, because build relies on the folder and the registered tables.
class ClaimDatabaseFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        core::RegisterClaimTables();
        core::setAliasPath(core::ClaimsDatabaseAlias, folderText());
        resetClaimObjects();
    }

    void TearDown() override
    {
        // Runs while the temporary folder still exists: m_folder is destroyed only with the
        // fixture, after TearDown, so the tables are let go before their files are removed.
        resetClaimObjects();
        core::clearAliases();
    }

    // Called from both SetUp and TearDown, so a test neither inherits these globals nor passes
    // them on. A new process-wide claim object that tests touch belongs in this list.
    static void resetClaimObjects()
    {
        core::HistoryTableHolder.reset();
        core::AreaTable.reset();
        core::ClaimTable.reset();
        core::EstimateTable.reset();
        core::RepairsTable.reset();
        core::ValueTable.reset();
        core::CompanyLogo.reset();
        core::GraphicsFolder.clear();
        core::DBRegistry.reset();
        core::ScopeDescriptions = {};
        core::ScopeScreens = {};
    }

    // Takes the name of a file in the fixture directory, not the JSON text itself.
    void build(const std::string &description)
    {
        claimdb::buildFromFile(fixtureFile(description), folder(), claimdbtest::catalogueOptions());
    }

    fs::path folder() const { return fs::path(m_folder.path().toStdString()); }
    std::string folderText() const { return files::fromPath(folder()); }
    // Joins with a forward slash, so "CLAIMS/C1" becomes the folder text followed by "/CLAIMS/C1";
    // the argument should not start with a separator.
    std::string pathText(const std::string &relative) const { return folderText() + "/" + relative; }

    // Opens the claim's row of claims.db as ClaimTable.
    void openClaim(int claimId)
    {
        // A fresh dataset replaces the previous one, so a test may call this repeatedly to move
        // from claim to claim.
        core::ClaimTable = std::make_unique<db::Dataset>();
        core::ClaimTable->setDatabaseName(folder());
        core::ClaimTable->setTableName("claims.db");
        core::ClaimTable->open();
        // Leaves the table positioned on the claim's row. A failed ASSERT returns from this helper
        // only; the calling test is marked failed but carries on.
        ASSERT_TRUE(core::ClaimTable->findKey({claimId})) << "claim " << claimId;
    }

    // The dataset belongs to the caller and leaves the claim globals alone; a test that needs one
    // as a global moves it there itself.
    db::Dataset openTable(const fs::path &tableFolder, const std::string &tableName)
    {
        db::Dataset table;
        table.setDatabaseName(tableFolder);
        table.setTableName(tableName);
        table.open();
        return table;
    }

    // Constructed before SetUp and destroyed after TearDown, so it covers the whole test;
    // messages() shows what was raised.
    dialogs::ScriptedMessages m_boxes;

private:
    QTemporaryDir m_folder;
};

} // namespace claimtest
