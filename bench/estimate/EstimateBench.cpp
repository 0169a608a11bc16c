// What an estimate printout's preparation costs: building the estimate's totals (which writes
// them) and recalculating its adjustments and the claim totals. The estimate has 25 line items
// per area, every tenth excluded by itself from overhead and profit, and a few excluded trade
// cells; the cost should grow with the number of line items, no faster.
#include "core/ClaimCatalogue.h"
#include "core/ClaimTables.h"
#include "core/EstimateCatalogue.h"
#include "core/EstimateRecalc.h"
#include "core/EstimateTotals.h"
#include "core/Misc_Funcs.h"

#include <claimdb/ClaimDb.h>
#include <db/Catalogue.h>
#include <dialogs/MessageBox.h>
#include <files/Paths.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int LineItemsPerArea = 25;
constexpr int EstimateId = 1;

json table(const char *file, json rows)
{
    return {{"file", file}, {"rows", std::move(rows)}};
}

// Areas in groups of ten: a group followed by nine rooms beneath it. The line items, 25 per area,
// are dealt out over the rooms.
json claimDescription(int areaCount)
{
    json areas = json::array();
    std::vector<int> rooms;
    int groupPosition = 0;
    for (int area = 1; area <= areaCount; ++area) {
        const bool isGroup = area % 10 == 1;
        if (isGroup)
            groupPosition = area;
        else
            rooms.push_back(area);
        areas.push_back(
            {{"UniqueTransaction", area}, {"EstimateID", EstimateId}, {"ParentID", isGroup ? 0 : groupPosition},
                {"description", "Area " + std::to_string(area)}, {"IsGroup", isGroup}});
    }
    json lineItems = json::array();
    for (int unique = 0; unique < areaCount * LineItemsPerArea; ++unique) {
        const int area = rooms[static_cast<std::size_t>(unique) % rooms.size()];
        const double material = 10.0 + unique % 40;
        const double labour = 5.25 + area % 7;
        lineItems.push_back({{"Unique", unique}, {"ScreenOrder", unique}, {"area", area}, {"estimate", EstimateId},
            {"name", "Item " + std::to_string(unique)}, {"trade", unique % 25}, {"subtrade", unique % 5},
            {"MAT_RCV", material}, {"LAB_RCV", labour}, {"MAT_DEP", 1.0}, {"Recoverable", unique % 2 == 0},
            {"printgraphspec", unique % 10 == 0}, {"RCV", material + labour}, {"Depreciation", 1.0},
            {"ACV", material + labour - 1.0}});
    }
    const json trades = json::array({{{"EstimateID", EstimateId}, {"trade", 3}, {"subtrade", 1}, {"IsExcluded", true}},
        {{"EstimateID", EstimateId}, {"trade", 7}, {"subtrade", 2}, {"IsExcluded", true}},
        {{"EstimateID", EstimateId}, {"trade", 11}, {"subtrade", 0}, {"IsExcluded", true}}});
    const json addons = json::array({{{"UniqueTransaction", 1}, {"EstimateID", EstimateId}, {"remprot", false},
                                         {"IsVariableCost", true}, {"Percentage", 2.5}, {"ApplyTo", 3}},
        {{"UniqueTransaction", 2}, {"EstimateID", EstimateId}, {"remprot", true}, {"RCV", 300.0}}});
    const json estimate = json::array({{{"UniqueTransaction", EstimateId}, {"Description", "Dwelling"},
        {"EstimateType", 2}, {"OrigEstType", 2}, {"IsOPVariable", true}, {"OPBasis", 2}, {"O_Percent", 10},
        {"P_Percent", 10}, {"APT_Percent", 2}, {"APT_Basis", 100}, {"UseRate", true}, {"IncMat", true},
        {"SalesTaxRate", 8.25}, {"UseOnForms", true}, {"ApplyCoverage", true}, {"coverage", 1}}});
    const json coverages = json::array({{{"UniqueTransaction", 1}, {"parent", 0}, {"LimitAmount", 250000.0},
        {"DeductibleType", 1}, {"DeductibleAmount", 1000.0}}});
    return {{"tables",
                json::array({table(
                    "claims.db", json::array({{{"ClaimId", 1}, {"ClaimDir", "CLAIMS"}, {"ClaimSubDir", "CL0001"}}}))})},
        {"folders",
            {{"CLAIMS",
                {{"folders",
                    {{"CL0001",
                        {{"tables",
                            json::array({table("estimate.db", estimate), table("areas.db", areas),
                                table("repairs.db", lineItems), table("Trades.db", trades), table("Addons.db", addons),
                                table("coverage.db", coverages)})}}}}}}}}}};
}

std::unique_ptr<db::Dataset> openTable(const fs::path &folder, const char *name)
{
    auto dataset = std::make_unique<db::Dataset>();
    dataset->setDatabaseName(folder);
    dataset->setTableName(name);
    dataset->open();
    return dataset;
}

void BM_PrepareEstimate(benchmark::State &state)
{
    const int areaCount = static_cast<int>(state.range(0));
    QTemporaryDir folder;
    if (!folder.isValid())
        throw std::runtime_error("no temporary folder");
    const fs::path root(folder.path().toStdString());
    core::RegisterClaimTables();
    core::RegisterEstimateTables();
    claimdb::BuildOptions options;
    // A bulk load: the tables are written without their secondary index files, whose upkeep on
    // every insert would dwarf what is measured; the datasets take the indexes from the catalogue.
    options.catalogue = [](const std::string &fileName) -> std::optional<paradox::TableDefinition> {
        auto known = db::describedTable(fileName);
        if (!known)
            return std::nullopt;
        paradox::TableDefinition definition = known->definition();
        definition.secondaryIndexes.clear();
        return definition;
    };
    claimdb::buildDatabase(claimDescription(areaCount), root, root, options);
    core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(root));
    const dialogs::ScriptedMessages boxes;
    core::ClaimTable = openTable(root, "claims.db");
    core::ClaimTable->findKey({1});
    core::EstimateTable = openTable(root / "CLAIMS" / "CL0001", "estimate.db");
    core::EstimateTable->findKey({EstimateId});

    for (auto _ : state) {
        core::CurrentEstimateTotals = core::TKRVEstimate::CreateCurrent(*core::EstimateTable);
        core::RecalculateEstimate();
    }
    state.counters["line items"] = static_cast<double>(areaCount * LineItemsPerArea);

    core::CurrentEstimateTotals.reset();
    core::EstimateTable.reset();
    core::ClaimTable.reset();
    core::clearAliases();
}

// 200 areas with 5000 line items, and 4 x that.
BENCHMARK(BM_PrepareEstimate)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
