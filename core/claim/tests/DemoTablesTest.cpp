// The demo claims database against the claim core's catalogue: every table of the demo that the
// catalogue describes carries the catalogue's fields (name, type and size, in the catalogue's
// order), its primary key and its named indexes. The demo stands for a database the product
// made, so it may hold fields and indexes the claim core does not read, but never a catalogued
// field under another name or type: the claim code would fail on it the moment it reads it.
#include "ClaimDatabaseFixture.h"

#include "core/CostDatabase.h"
#include "core/EstimateCatalogue.h"

#include <db/Catalogue.h>
#include <paradox/Table.h>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace claimtest;

std::string fieldText(const paradox::Field &field)
{
    return field.name + " " + paradox::typeLetter(field.type) + std::to_string(field.size);
}

std::vector<std::string> fieldTexts(const std::vector<paradox::Field> &fields)
{
    std::vector<std::string> texts;
    for (const paradox::Field &field : fields)
        texts.push_back(fieldText(field));
    return texts;
}

std::string indexText(
    const std::string &name, const std::vector<std::string> &fields, bool caseInsensitive, bool descending)
{
    std::string text = name + "(";
    for (const std::string &field : fields)
        text += (text.back() == '(' ? "" : ",") + field;
    text += ")";
    if (caseInsensitive)
        text += " case-insensitive";
    if (descending)
        text += " descending";
    return text;
}

std::vector<std::string> catalogueIndexTexts(const db::TableDescription &description)
{
    std::vector<std::string> texts;
    for (const db::IndexDescription &index : description.indexes)
        texts.push_back(indexText(index.name, index.fields, index.caseInsensitive, index.descending));
    return texts;
}

std::vector<std::string> storedIndexTexts(const paradox::Schema &schema)
{
    std::vector<std::string> texts;
    for (const paradox::IndexDefinition &index : schema.secondaryIndexes) {
        std::vector<std::string> fields;
        for (const int position : index.fields)
            fields.push_back(schema.fields.at(static_cast<std::size_t>(position)).name);
        texts.push_back(indexText(index.name, fields, index.caseInsensitive, index.descending));
    }
    return texts;
}

// The tables a folder description names, its sub-folders' included, relative to the database.
void collectTables(const nlohmann::json &folderDescription, const fs::path &at, std::vector<fs::path> &tables)
{
    const nlohmann::json folderTables = folderDescription.value("tables", nlohmann::json::array());
    for (const nlohmann::json &table : folderTables)
        tables.push_back(at / table.at("file").get<std::string>());
    const nlohmann::json subFolders = folderDescription.value("folders", nlohmann::json::object());
    for (const auto &[name, subFolder] : subFolders.items())
        collectTables(subFolder, at / name, tables);
}

class DemoTablesTest : public ClaimDatabaseFixture
{
protected:
    void SetUp() override
    {
        ClaimDatabaseFixture::SetUp();
        core::RegisterEstimateTables();
        core::RegisterCostTables();
        // A demo table given by its rows alone takes the catalogue's definition, as the demo
        // script's claimdb gives it.
        claimdb::buildFromFile(DEMO_DESCRIPTION, folder(), claimdb::BuildOptions{db::describedDefinition});
    }

    // The demo's tables, as paths relative to the database folder.
    static std::vector<fs::path> demoTables()
    {
        std::ifstream in(DEMO_DESCRIPTION, std::ios::binary);
        std::vector<fs::path> tables;
        collectTables(nlohmann::json::parse(in), {}, tables);
        return tables;
    }
};

TEST_F(DemoTablesTest, EveryCataloguedTableCarriesTheCataloguesFieldsKeyAndIndexes)
{
    int compared = 0;
    for (const fs::path &table : demoTables()) {
        const auto description = db::describedTable(table.filename().string());
        // A price database's trade names share their file name with the claim's trades.db, which
        // is the one the catalogue describes.
        const bool priceDatabaseTrades =
            table.parent_path().filename().string().starts_with("db.") && table.filename() == "trades.db";
        if (!description || priceDatabaseTrades)
            continue;
        ++compared;
        SCOPED_TRACE(table.string());
        paradox::OpenOptions readOnly;
        readOnly.mode = paradox::OpenMode::ReadOnly;
        const paradox::Table stored = paradox::Table::open(folder() / table, readOnly);
        const paradox::Schema &schema = stored.schema();

        // The stored fields that the catalogue names, in the stored order.
        std::vector<paradox::Field> catalogued;
        for (const paradox::Field &field : schema.fields) {
            const bool named = std::any_of(description->fields.begin(), description->fields.end(),
                [&](const paradox::Field &known) { return known.name == field.name; });
            if (named)
                catalogued.push_back(field);
        }
        EXPECT_EQ(fieldTexts(catalogued), fieldTexts(description->fields));

        EXPECT_EQ(schema.keyFieldCount, description->keyFieldCount);
        const auto keyCount = static_cast<std::size_t>(std::max(description->keyFieldCount, 0));
        ASSERT_GE(schema.fields.size(), keyCount);
        EXPECT_EQ(fieldTexts({schema.fields.begin(), schema.fields.begin() + static_cast<std::ptrdiff_t>(keyCount)}),
            fieldTexts(
                {description->fields.begin(), description->fields.begin() + static_cast<std::ptrdiff_t>(keyCount)}));

        EXPECT_THAT(storedIndexTexts(schema), testing::IsSupersetOf(catalogueIndexTexts(*description)));
    }
    // Seven tables at the top (claims.db, the merge fields RPTFIELD.DB, the print queue
    // VTPrintQueue.DB, the tray tool's CONTROL.DB and ClaimMilestones.DB, Header.db, RFGROUPS.DB);
    // the seventeen tables of the cost-data folder 2024Z2E; seven templates in EMPTY; the help
    // topics; four tables of each of the two price databases (building and contents: id.db,
    // subtrade.db, Scopes.db and the price-list set's gmt.2024/id.db); thirty-five tables of
    // claim 1001 (its estimates, photos, A.L.E., statement of loss, reports, phone book,
    // valuation, notebook, time sheet, invoice, claim forms and upload logs) and ten of 1002.
    EXPECT_EQ(compared, 85);
}

// A table the demo gains is either described by the catalogue, and so compared above, or one
// the claim core never opens: this list is where a newcomer decides which.
TEST_F(DemoTablesTest, TheTablesTheCatalogueDoesNotDescribeAreKnown)
{
    std::vector<std::string> undescribed;
    for (const fs::path &table : demoTables()) {
        if (!db::describedTable(table.filename().string()))
            undescribed.push_back(table.generic_string());
    }
    // The report queue belongs to the report system's own catalogue, the print-group templates to
    // the print screen's.
    EXPECT_THAT(undescribed, testing::UnorderedElementsAre("Queue.db", "PGT.db", "PGTI.db"));
}

} // namespace
