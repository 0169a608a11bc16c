// The claim archive's zip step on a claim folder of 200 MB of photos, against `zip -r -1` of the
// same folder. Photos do not shrink, so both mostly read, checksum and write. Beside it, the cost of
// each file apart from its bytes, on folders of many small files.
//   build/<dir>/bench/archive_bench --benchmark_min_time=1
#include <archive/Zip.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t PhotoCount = 100;
constexpr std::size_t PhotoBytes = 2 * 1024 * 1024;

// Writes `count` photos of random bytes, each `bytes` long, under root/CLAIMS/C1001/Photos; photos
// of the right size from an earlier run are kept.
void writePhotos(const fs::path &root, std::size_t count, std::size_t bytes, std::uint64_t seed)
{
    const fs::path claim = root / "CLAIMS" / "C1001" / "Photos";
    fs::create_directories(claim);
    std::mt19937_64 random(seed);
    std::string photo(bytes, '\0');
    for (std::size_t index = 0; index < count; ++index) {
        const fs::path file = claim / ("photo" + std::to_string(index) + ".jpg");
        if (fs::exists(file) && fs::file_size(file) == bytes)
            continue;
        for (std::size_t at = 0; at < photo.size(); at += sizeof(std::uint64_t)) {
            const std::uint64_t value = random();
            std::copy_n(reinterpret_cast<const char *>(&value), sizeof value, photo.data() + at);
        }
        std::ofstream(file, std::ios::binary) << photo;
    }
}

// A claims database folder with CLAIMS/C1001 holding the photos, made once per process.
const fs::path &claimsFolder()
{
    static const fs::path folder = [] {
        const fs::path root = fs::temp_directory_path() / "archive-bench-claims";
        writePhotos(root, PhotoCount, PhotoBytes, 20261213);
        return root;
    }();
    return folder;
}

std::vector<fs::path> claimFiles()
{
    std::vector<fs::path> files;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(claimsFolder() / "CLAIMS"))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

void BM_ClaimArchiveZipWriter(benchmark::State &state)
{
    const std::vector<fs::path> files = claimFiles();
    const fs::path archiveFile = fs::temp_directory_path() / "archive-bench.rqx";
    for (auto _ : state) {
        std::ofstream(archiveFile, std::ios::trunc).close();
        archive::ZipWriter zip(archiveFile, archive::Compression::Fastest);
        for (const fs::path &file : files) {
            if (zip.addFile(file, file.lexically_relative(claimsFolder()).generic_string()))
                state.SkipWithError("a photo could not be added");
        }
        zip.setComment("Varentis Archive");
        if (!zip.close().empty())
            state.SkipWithError("a photo was left out");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PhotoCount * PhotoBytes));
    fs::remove(archiveFile);
}
BENCHMARK(BM_ClaimArchiveZipWriter)->Unit(benchmark::kMillisecond)->UseRealTime();

// A claim folder of many small files (photos of a few KB, notes): what each file costs beside its
// bytes, at N, 4N and 16N files. Made once per count and process.
constexpr std::size_t SmallFileBytes = 4 * 1024;

const fs::path &manyFilesFolder(std::size_t count)
{
    static std::map<std::size_t, fs::path> folders;
    fs::path &root = folders[count];
    if (!root.empty())
        return root;
    root = fs::temp_directory_path() / ("archive-bench-many-" + std::to_string(count));
    writePhotos(root, count, SmallFileBytes, count);
    return root;
}

void BM_ClaimArchiveManyFiles(benchmark::State &state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    const fs::path &root = manyFilesFolder(count);
    std::vector<fs::path> files;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(root / "CLAIMS"))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    const fs::path archiveFile = fs::temp_directory_path() / "archive-bench-many.rqx";
    for (auto _ : state) {
        std::ofstream(archiveFile, std::ios::trunc).close();
        archive::ZipWriter zip(archiveFile, archive::Compression::Fastest);
        for (const fs::path &file : files) {
            if (zip.addFile(file, file.lexically_relative(root).generic_string()))
                state.SkipWithError("a file could not be added");
        }
        if (!zip.close().empty())
            state.SkipWithError("a file was left out");
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
    fs::remove(archiveFile);
}
BENCHMARK(BM_ClaimArchiveManyFiles)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZipCommandFastest(benchmark::State &state)
{
    const fs::path archiveFile = fs::temp_directory_path() / "archive-bench-command.zip";
    const std::string command =
        "cd '" + claimsFolder().string() + "' && zip -r -1 -q '" + archiveFile.string() + "' CLAIMS";
    for (auto _ : state) {
        fs::remove(archiveFile);
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("zip failed (is the zip command installed?)");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PhotoCount * PhotoBytes));
    fs::remove(archiveFile);
}
BENCHMARK(BM_ZipCommandFastest)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
