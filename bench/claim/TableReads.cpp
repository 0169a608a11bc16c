// table_reads DATABASE print
// table_reads DATABASE pass URL CA_FILE
//
// What one claim costs in table reads: `print` runs the claim printer on claim 1001 of DATABASE in
// this process, as claim_print does (it reads DBAlias.ini beside this program); `pass` runs the tray
// tool's upload pass once over DATABASE's pending queue rows against the service at URL. Each prints
// its wall time and, for every table file of the database folder it read, the bytes it read and
// how many times the file's size (as it was before the run) that is. bench/claim/table_reads.sh
// runs both on the demo database and on one of an office's size.
#include <documents/DocumentPrintKinds.h>
#include <estimate/EstimatePrintKinds.h>
#include <formsprint/FormsPrintKinds.h>
#include <printing/TCmdLineRQXPrinter.h>
#include <sketch/DiagramRegistry.h>

#include <uploader/Settings.h>
#include <uploader/UploadToVT.h>

#include <core/ClaimCatalogue.h>
#include <core/Misc_Funcs.h>
#include <db/Catalogue.h>
#include <db/Dataset.h>
#include <paradox/Table.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char ClaimId[] = "1001";

// The table files directly in the database folder, by name, with their sizes now.
std::map<std::string, std::uint64_t> tableSizes(const fs::path &database)
{
    std::map<std::string, std::uint64_t> sizes;
    for (const auto &entry : fs::directory_iterator(database)) {
        if (entry.is_regular_file())
            sizes[entry.path().filename().string()] = entry.file_size();
    }
    return sizes;
}

void printReads(const fs::path &database, const std::map<std::string, std::uint64_t> &sizesBefore)
{
    const fs::path folder = fs::canonical(database);
    std::map<std::string, std::uint64_t> readByName;
    std::uint64_t claimFolders = 0;
    for (const auto &[file, bytes] : paradox::bytesReadByFile()) {
        if (file.parent_path() == folder)
            readByName[file.filename().string()] += bytes;
        else
            claimFolders += bytes;
    }
    std::printf("%-22s %14s %14s %8s\n", "table file", "bytes read", "size before", "times");
    for (const auto &[name, bytes] : readByName) {
        const auto size = sizesBefore.find(name);
        const std::uint64_t before = size == sizesBefore.end() ? 0 : size->second;
        std::printf("%-22s %14llu %14llu %8.2f\n", name.c_str(), static_cast<unsigned long long>(bytes),
            static_cast<unsigned long long>(before),
            before == 0 ? 0.0 : static_cast<double>(bytes) / static_cast<double>(before));
    }
    std::printf("%-22s %14llu\n", "(claim folders)", static_cast<unsigned long long>(claimFolders));
}

int print(char *program)
{
    char claimId[sizeof ClaimId];
    std::copy(std::begin(ClaimId), std::end(ClaimId), claimId);
    char *printerArguments[] = {program, claimId, nullptr};
    sketch::RegisterADiagBlocks(sketch::DiagramClasses());
    return printing::RunClaimPrinter(2, printerArguments, [](printing::TPrintFormFactory &factory) {
        documents::RegisterDocumentPrintKinds(factory);
        estimate::RegisterEstimatePrintKinds(factory);
        formsprint::RegisterFormsPrintKinds(factory);
    });
}

int pass(const fs::path &database, const std::string &url, const fs::path &caFile)
{
    core::RegisterClaimTables();
    core::setAliasPath(core::ClaimsDatabaseAlias, database.string());
    db::setJournalFolder(database / "Network");
    uploader::SetupPrivateDir();
    uploader::MachineUID = 1;
    uploader::MachineAccessLevel = 10;
    uploader::ServiceAccess access;
    access.login = {"bench", "bench"};
    access.caFile = caFile;
    uploader::UploadMemory memory;
    const uploader::UploadOutcome outcome = uploader::UploadAllPackets(access, url, memory);
    uploader::ReleasePrivateDir();
    if (outcome.failed) {
        std::cerr << "pass: " << outcome.message << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc > 2 ? argv[2] : "";
    if (!(argc == 3 && mode == "print") && !(argc == 5 && mode == "pass")) {
        std::cerr << "usage: table_reads DATABASE print | table_reads DATABASE pass URL CA_FILE\n";
        return 2;
    }
    const fs::path database = argv[1];
    const std::map<std::string, std::uint64_t> sizesBefore = tableSizes(database);
    const Clock::time_point start = Clock::now();
    const int exit = mode == "print" ? print(argv[0]) : pass(database, argv[3], argv[4]);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%s: exit status %d, wall time %.3f s\n", mode.c_str(), exit, seconds);
    printReads(database, sizesBefore);
    return exit;
}
