// Every merge-field code from 1 to 638 evaluated once on a claim holding every table the catalogue
// reads (the merge-field tests' claim 1, with a diary): the catalogue's codes and the gaps between
// them. Each evaluation opens and frees its own tables, so this is what a narrative report full
// of merge fields costs to fill.
#include "printing/MergeFields.h"

#include <core/ClaimCatalogue.h>
#include <core/EstimateCatalogue.h>
#include <core/Misc_Funcs.h>

#include <claimdb/ClaimDb.h>
#include <db/Catalogue.h>
#include <files/Paths.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int FirstCode = 1;
constexpr int LastCode = 638;

claimdb::BuildOptions catalogueOptions()
{
    claimdb::BuildOptions options;
    options.catalogue = db::describedDefinition;
    return options;
}

void buildClaims(const fs::path &folder)
{
    const fs::path fixtures(MERGE_FIXTURE_DIR);
    std::ifstream in(fixtures / "merge-claims.json", std::ios::binary);
    json description = json::parse(in);
    description["folders"]["CLAIMS"]["folders"]["C1"]["tables"].push_back({{"file", "MTDiary.DB"},
        {"rows",
            json::array({{{"Completed", false}, {"Due Date", "2000-01-01"}, {"Description", "Overdue"}},
                {{"Completed", false}, {"Due Date", "2999-01-01"}, {"Description", "Next"}}})}});
    claimdb::buildDatabase(description, folder, fixtures, catalogueOptions());
}

// One merge row per code; the kind-2 codes read the claim's room table.
db::Dataset mergeRows()
{
    db::Dataset rows = db::Dataset::inMemory({db::describedTable("RPTFIELD.DB")->fields, 0, {}});
    for (int code = FirstCode; code <= LastCode; ++code) {
        rows.append();
        rows.fieldByName("UniqueIndex").setAsInteger(code);
        rows.fieldByName("FieldKind").setAsInteger(0);
        rows.fieldByName("Table").setAsString("Rm.db");
        rows.fieldByName("DatabaseField").setAsString(code < 600 ? "Owed" : "RoomName");
        rows.post();
    }
    return rows;
}

void BM_EveryMergeCodeOnce(benchmark::State &state)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        throw std::runtime_error("no temporary folder");
    core::RegisterClaimTables();
    core::RegisterEstimateTables();
    const fs::path database(folder.path().toStdString());
    buildClaims(database);
    core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(database));
    db::Dataset claims;
    claims.setDatabaseName(database);
    claims.setTableName("claims.db");
    claims.open();
    if (!claims.findKey({1}))
        throw std::runtime_error("the claim is missing");
    db::Dataset rows = mergeRows();
    for (auto _ : state) {
        std::size_t characters = 0;
        for (rows.first(); !rows.eof(); rows.next())
            characters += printing::GetMergeFieldValue(rows, claims).size();
        benchmark::DoNotOptimize(characters);
    }
    state.SetItemsProcessed(state.iterations() * (LastCode - FirstCode + 1));
    core::clearAliases();
}

BENCHMARK(BM_EveryMergeCodeOnce)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
