// FindKey and Locate on the primary key grow with log n; a filtered walk touches every row once;
// ranging a named index group by group costs the groups, not a re-sort of the table per range;
// opening an unchanged table again on the same index sorts nothing.
// Run by hand: build/<dir>/platform/db/db_bench
#include "TestTables.h"

#include "db/Dataset.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

using paradox::FieldType;

dbtest::TableLayout benchLayout()
{
    return {"Bench.db",
            {dbtest::typed("UniqueTransaction", FieldType::Long), dbtest::typed("EstimateID", FieldType::Long),
             dbtest::alpha("Description", 30), dbtest::typed("RCV", FieldType::Number)},
            1,
            {}};
}

// One table file per size, written once for the whole run.
const std::filesystem::path &benchTable(int rows)
{
    static dbtest::TempFolder folder;
    static std::map<int, std::filesystem::path> written;
    auto &path = written[rows];
    if (path.empty()) {
        path = folder.path() / ("bench" + std::to_string(rows));
        std::filesystem::create_directories(path);
        std::vector<dbtest::Row> data;
        data.reserve(static_cast<std::size_t>(rows));
        for (int i = 0; i < rows; ++i)
            data.push_back({i * 2 + 1, i % 50, "line item " + std::to_string(i), i * 0.25});
        dbtest::writeParadoxTable(path / "Bench.db", benchLayout(), data);
    }
    return path;
}

// Every probe is a key that exists, spread over the table so no cache favours one end.
int probeKey(int rows, int step)
{
    return ((step * 7919) % rows) * 2 + 1;
}

void FindKeyOnPrimaryKey(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    db::Dataset table = dbtest::openTable(benchTable(rows), "Bench.db", db::OpenMode::ReadOnly);
    int step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(table.findKey({probeKey(rows, ++step)}));
    state.SetComplexityN(rows);
}
BENCHMARK(FindKeyOnPrimaryKey)->Arg(1000)->Arg(100000)->Complexity();

void LocateOnPrimaryKey(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    db::Dataset table = dbtest::openTable(benchTable(rows), "Bench.db", db::OpenMode::ReadOnly);
    int step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(table.locate("UniqueTransaction", {probeKey(rows, ++step)}));
    state.SetComplexityN(rows);
}
BENCHMARK(LocateOnPrimaryKey)->Arg(1000)->Arg(100000)->Complexity();

void FilteredWalk(benchmark::State &state)
{
    db::Dataset table = dbtest::openTable(benchTable(5000), "Bench.db", db::OpenMode::ReadOnly);
    for (auto _ : state) {
        table.setFiltered(false);
        table.setFilter("(EstimateID = 12) and (RCV > 100.0)");
        table.setFiltered(true);
        double sum = 0;
        for (table.first(); !table.eof(); table.next())
            sum += table.fieldByName("RCV").asFloat();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(FilteredWalk);

// A repairs table of 20,000 line items over 200 areas, with the UserOrder index of the totallers.
const std::filesystem::path &repairsTable()
{
    static dbtest::TempFolder folder;
    static const std::filesystem::path path = [] {
        const dbtest::TableLayout layout{"Repairs.db",
                                         {dbtest::typed("UniqueTransaction", FieldType::Long),
                                          dbtest::typed("AreaID", FieldType::Long),
                                          dbtest::typed("LineOrder", FieldType::Short),
                                          dbtest::typed("RCV", FieldType::Number)},
                                         1,
                                         {{"UserOrder", {1, 2}, false, false, true}}};
        std::vector<dbtest::Row> data;
        data.reserve(20000);
        // Areas interleave in primary order, as items added area by area over time do.
        for (int i = 0; i < 20000; ++i)
            data.push_back({i + 1, (i * 37) % 200, i / 200, i * 0.5});
        dbtest::writeParadoxTable(folder.path() / "Repairs.db", layout, data);
        return folder.path();
    }();
    return path;
}

// One pass of a totaller: a range per area on UserOrder and a walk over its items.
void RangePerAreaOnNamedIndex(benchmark::State &state)
{
    db::Dataset repairs = dbtest::openTable(repairsTable(), "Repairs.db", db::OpenMode::ReadOnly);
    repairs.setIndexName("UserOrder");
    for (auto _ : state) {
        double sum = 0;
        for (int area = 0; area < 200; ++area) {
            repairs.setRange({area}, {area});
            for (repairs.first(); !repairs.eof(); repairs.next())
                sum += repairs.fieldByName("RCV").asFloat();
        }
        repairs.cancelRange();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(RangePerAreaOnNamedIndex)->Unit(benchmark::kMillisecond);

// A printout opens the unchanged repairs table on UserOrder again for each part it prints.
void ReopenOnNamedIndex(benchmark::State &state)
{
    for (auto _ : state) {
        db::Dataset repairs;
        repairs.setDatabaseName(repairsTable());
        repairs.setTableName("Repairs.db");
        repairs.setOpenMode(db::OpenMode::ReadOnly);
        repairs.setIndexName("UserOrder");
        repairs.open();
        benchmark::DoNotOptimize(repairs.recordCount());
    }
}
BENCHMARK(ReopenOnNamedIndex)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
