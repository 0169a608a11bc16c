// The activity log of a claim with 2,500 and 5,000 time-sheet rows, each with comments marked for
// printing, generated and rendered to PDF as the print driver runs a form: pages per second, and
// peak memory, which should grow in step with the rows (the pages' display lists), no faster.
//
// activity_log_bench [--benchmark_filter=...]
#include "TForm_ActLogPrint.h"

#include <claimdb/ClaimDb.h>
#include <core/ClaimCatalogue.h>
#include <core/ClaimTables.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>
#include <db/Catalogue.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <report/Report.h>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in kilobytes on Linux
}

json timeSheetRows(int count)
{
    json rows = json::array();
    for (int row = 1; row <= count; ++row) {
        char date[48];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", 2020 + row / 336, 1 + (row / 28) % 12, 1 + row % 28);
        rows.push_back({{"MTIndex", row}, {"Date", date},
            {"Description",
                "Inspected the dwelling and the detached garage with the insured, row " + std::to_string(row)},
            {"Billable", row % 4 != 0}, {"Hours", 1.5}, {"Miles", 12.0}, {"Photos", 8.0}, {"Phone", 2.5},
            {"Comments", "Insured will send the contractor's estimate by Friday."}, {"Print in Notes", row % 3 == 0}});
    }
    return rows;
}

// The fixture claim of the module's tests, its time sheet replaced by `rows` generated rows.
void buildDatabase(const fs::path &folder, int rows)
{
    json description = json::parse(std::ifstream(fs::path(DOCUMENTS_FIXTURE_DIR) / "claim-documents.json"));
    for (json &table : description["folders"]["CLAIMS"]["folders"]["C3001"]["tables"]) {
        if (table["file"] == "MTTS.DB")
            table["rows"] = timeSheetRows(rows);
    }
    claimdb::BuildOptions options;
    options.catalogue = db::describedDefinition;
    claimdb::buildDatabase(description, folder, folder, options);
}

void BM_ActivityLog(benchmark::State &state)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        throw std::runtime_error("no temporary folder");
    const fs::path database(folder.path().toStdString());
    core::RegisterClaimTables();
    buildDatabase(database, static_cast<int>(state.range(0)));
    core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(database));
    core::CurrentUserName = "MANAGER";
    core::CloseUserPrefs();
    core::ClaimTable = std::make_unique<db::Dataset>();
    core::ClaimTable->setDatabaseName(database);
    core::ClaimTable->setTableName("claims.db");
    core::ClaimTable->open();
    if (!core::ClaimTable->findKey({3001}))
        throw std::runtime_error("no claim 3001");

    int pages = 0;
    for (auto _ : state) {
        documents::TForm_ActLogPrint form;
        form.OpenTables();
        form.PageNumber = 1;
        report::ReportEvents events;
        events.print = [&](report::Canvas &report) { form.PrintBody(report); };
        const report::Document document = report::generateReport(events);
        form.CloseTables();
        report::renderToPdf(document, database / "activity-log.pdf");
        pages = document.pageCount();
    }
    state.SetItemsProcessed(state.iterations() * pages);
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = peakMegabytes();
    state.SetLabel("items are pages");
    core::ClaimTable.reset();
    core::clearAliases();
}
BENCHMARK(BM_ActivityLog)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
