// Reading a large claim table, and appending print-queue rows whose blobs make the .MB grow to a
// gigabyte: an append must cost the same at the end as at the start. Key searches in a table whose
// sort order collates its alpha keys otherwise than their bytes.
//
// paradox_bench [--benchmark_filter=...]; the tables are written to the system's temporary folder.
#include <claimdb/ClaimDb.h>
#include <claimdb/TempFolder.h>
#include <paradox/Table.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int ReadTableRows = 100'000;
constexpr int AppendedRows = 1'000;
constexpr std::size_t BlobBytes = 1024 * 1024;
constexpr std::size_t MedianWindow = 100;

using claimdb::TempFolder;

// A claims table as the claim code keeps them: a key, folder and names, a date, an amount, a flag.
nlohmann::json claimsDescription(int rows)
{
    nlohmann::json table = {
        {"file", "claims.db"},
        {"key", 1},
        {"fields",
            {{{"name", "ClaimId"}, {"type", "I"}}, {{"name", "ClaimDir"}, {"type", "A"}, {"size", 40}},
                {{"name", "Name"}, {"type", "A"}, {"size", 40}}, {{"name", "Opened"}, {"type", "D"}},
                {{"name", "Estimate"}, {"type", "$"}}, {{"name", "Closed"}, {"type", "L"}}}},
    };
    nlohmann::json rowList = nlohmann::json::array();
    for (int id = 1; id <= rows; ++id) {
        rowList.push_back({{"ClaimId", id}, {"ClaimDir", "CL" + std::to_string(id)},
            {"Name", "Claimant " + std::to_string(id * 7919 % 100'000)},
            {"Opened", "2024-0" + std::to_string(1 + id % 9) + "-1" + std::to_string(id % 10)},
            {"Estimate", id * 12.25}, {"Closed", id % 3 == 0}});
    }
    table["rows"] = std::move(rowList);
    return {{"tables", {table}}};
}

// Written once, on first use, and removed when the program ends.
const std::filesystem::path &readTableFile()
{
    static const TempFolder folder;
    static const std::filesystem::path file = [] {
        claimdb::buildDatabase(claimsDescription(ReadTableRows), folder.path(), folder.path());
        return folder.path() / "claims.db";
    }();
    return file;
}

void ReadWholeTable(benchmark::State &state)
{
    const std::filesystem::path &file = readTableFile();
    paradox::OpenOptions options;
    options.mode = paradox::OpenMode::ReadOnly;
    for (auto _ : state) {
        const paradox::Table table = paradox::Table::open(file, options);
        for (std::size_t position = 0; position < table.recordCount(); ++position)
            benchmark::DoNotOptimize(table.record(position));
    }
    state.SetItemsProcessed(state.iterations() * ReadTableRows);
}

double medianMilliseconds(std::vector<double> window)
{
    std::nth_element(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(window.size() / 2), window.end());
    return window[window.size() / 2];
}

// Rows as the claim printer queues its PDFs: each row carries one document of 1 MB.
void AppendMegabyteBlobs(benchmark::State &state)
{
    for (auto _ : state) {
        TempFolder folder;
        paradox::TableDefinition queue;
        queue.fields = {{"QueueId", paradox::FieldType::Long, 4}, {"Document", paradox::FieldType::Alpha, 60},
            {"Data", paradox::FieldType::Blob, 10}};
        queue.keyFieldCount = 1;
        paradox::Table table = paradox::Table::create(folder.path() / "VTPrintQueue.DB", queue);

        std::vector<double> appendMilliseconds;
        for (std::int32_t id = 1; id <= AppendedRows; ++id) {
            // Every blob differs, so that nothing can be shared between rows.
            std::string blob(BlobBytes, static_cast<char>('A' + id % 26));
            blob.replace(0, 4, std::to_string(id % 10'000));
            const paradox::Record record = {id, std::string("Claim document ") + std::to_string(id), blob};
            const auto start = std::chrono::steady_clock::now();
            table.insert(record);
            const auto stop = std::chrono::steady_clock::now();
            appendMilliseconds.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
        }
        const double first =
            medianMilliseconds({appendMilliseconds.begin(), appendMilliseconds.begin() + MedianWindow});
        const double last = medianMilliseconds({appendMilliseconds.end() - MedianWindow, appendMilliseconds.end()});
        state.counters["first_100_median_ms"] = first;
        state.counters["last_100_median_ms"] = last;
        state.counters["last_to_first"] = last / first;
    }
}

// Key searches in a table keyed on a name, under "intl850", whose collation ignores case. Written
// here its records are in the order of their bytes and the binary search finds every key; as other
// programs keep it, a name in lower case among capitalised ones ("name 0000001" first, where its
// bytes would put it last), a key the binary search misses is looked for in every record. Every
// insert searches so for a duplicate of its new key.
void SearchANameKey(benchmark::State &state)
{
    const auto rows = static_cast<std::int32_t>(state.range(0));
    const bool collated = state.range(1) != 0;
    TempFolder folder;
    paradox::TableDefinition names;
    names.fields = {{"Name", paradox::FieldType::Alpha, 30}, {"Id", paradox::FieldType::Long, 4}};
    names.keyFieldCount = 1;
    names.codePage = 850;
    std::vector<paradox::Record> records;
    const auto name = [](std::int32_t id) {
        const std::string digits = std::to_string(id);
        return "Name " + std::string(7 - digits.size(), '0') + digits;
    };
    for (std::int32_t id = 1; id <= rows; ++id)
        records.push_back({name(id), id});
    const std::filesystem::path file = folder.path() / "names.db";
    paradox::Table::create(file, names).insertMany(records);
    if (collated) {
        std::fstream bytes(file, std::ios::binary | std::ios::in | std::ios::out);
        std::string content((std::istreambuf_iterator<char>(bytes)), std::istreambuf_iterator<char>());
        bytes.seekp(static_cast<std::streamoff>(content.find(name(1))));
        bytes.put('n');
    }
    const paradox::Table table = paradox::Table::open(file);
    const paradox::Record missing = {std::string("Name missing")};
    const paradox::Record last = {name(rows)};
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.lowerBound(missing));
        benchmark::DoNotOptimize(table.lowerBound(last));
    }
    state.SetLabel(collated ? "collated order: the walk" : "byte order: binary search");
}

} // namespace

BENCHMARK(ReadWholeTable)->Unit(benchmark::kMillisecond);
BENCHMARK(AppendMegabyteBlobs)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(SearchANameKey)->ArgsProduct({{1'000, 10'000, 100'000}, {0, 1}})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
