// Reading a large claim table, and appending print-queue rows whose blobs make the .MB grow to a
// gigabyte: an append must cost the same at the end as at the start. Key searches in a table whose
// sort order collates its alpha keys otherwise than their bytes. The open that replays a memo
// write killed after its last flush, paired with the open of the same write committed.
//
// paradox_bench [--benchmark_filter=...]; the tables are written to the system's temporary folder.
#include "Journal.h"

#include <claimdb/ClaimDb.h>
#include <claimdb/TempFolder.h>
#include <paradox/Table.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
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

// The process's resident memory (VmRSS) or its peak since the last reset (VmHWM), in MB.
double residentMegabytes(std::string_view field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) != 0)
            continue;
        const std::size_t digits = line.find_first_of("0123456789");
        long kilobytes = 0;
        std::from_chars(line.data() + digits, line.data() + line.size(), kilobytes);
        return static_cast<double>(kilobytes) / 1024;
    }
    return 0;
}

void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

class WriteKilledAfterItsLastFlush : public std::runtime_error
{
public:
    WriteKilledAfterItsLastFlush()
        : std::runtime_error("killed")
    {
    }
};

// A table of two memos whose first is rewritten as a value of the given megabytes: the write grows
// the .MB by as much. With range(1) 1 the write stops after its last flush, its journal hot, as a
// kill leaves it, and the open timed replays it; with 0 it commits, and the open finds no journal.
// The replay reads nothing of what the change grew the file by while no name moves, so it costs
// about what the open of the committed table costs, at every size; so does its peak memory above
// what the process held before the open.
void OpenAfterAGrownMemoWrite(benchmark::State &state)
{
    const auto bytes = static_cast<std::size_t>(state.range(0)) * 1024 * 1024;
    const bool killed = state.range(1) != 0;
    double peakMegabytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TempFolder database;
        TempFolder journals;
        claimdb::buildDatabase(
            {{"tables",
                {{{"file", "Notes.DB"}, {"key", 1},
                    {"fields", {{{"name", "ID"}, {"type", "I"}}, {{"name", "Memo"}, {"type", "M"}, {"size", 20}}}},
                    {"rows", {{{"ID", 1}, {"Memo", std::string(5000, 'c')}}, {{"ID", 2}, {"Memo", "short"}}}}}}}},
            database.path(), database.path());
        paradox::OpenOptions options;
        options.journalFolder = journals.path();
        const std::filesystem::path table = database.path() / "Notes.DB";
        {
            paradox::Table notes = paradox::Table::open(table, options);
            if (killed) {
                paradox::setBetweenStepsHook([](std::size_t written, std::size_t steps) {
                    if (written == steps)
                        throw WriteKilledAfterItsLastFlush();
                });
            }
            try {
                notes.update(0, {std::int32_t{1}, std::string(bytes, 'k')});
            } catch (const WriteKilledAfterItsLastFlush &) {
            }
            paradox::setBetweenStepsHook({});
        }
        const double before = residentMegabytes("VmRSS:");
        resetPeakMemory();
        state.ResumeTiming();

        const paradox::Table notes = paradox::Table::open(table, options);
        benchmark::DoNotOptimize(notes.recordCount());

        state.PauseTiming();
        peakMegabytes = std::max(peakMegabytes, residentMegabytes("VmHWM:") - before);
        if ((std::filesystem::file_size(database.path() / "Notes.MB") > bytes) == killed)
            throw std::logic_error(killed ? "the write was not put back" : "the write was not committed");
        state.ResumeTiming();
    }
    state.counters["peak_MB_above_before"] = peakMegabytes;
    state.SetLabel(killed ? "replays the killed write" : "the write committed");
}

} // namespace

BENCHMARK(OpenAfterAGrownMemoWrite)
    ->ArgsProduct({{12, 50, 200}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(ReadWholeTable)->Unit(benchmark::kMillisecond);
BENCHMARK(AppendMegabyteBlobs)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(SearchANameKey)->ArgsProduct({{1'000, 10'000, 100'000}, {0, 1}})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
