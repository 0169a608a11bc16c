// claim_print DATABASE [--pdfs FOLDER]
//
// The whole unattended run of the claim printer on claim 1001 of DATABASE (written by large_claim),
// in this process: the real start-up (RunClaimPrinter) with every printout module registered and
// no display. Prints wall time, CPU time, peak resident memory, the pages and PDFs the run put in
// the print queue and the time of each stage of the run. With --pdfs the queue's PDFs are written
// into FOLDER afterwards, for the drawing floor to match their text.
//
// The claim printer reads DBAlias.ini beside its program: run a copy of this program from the
// folder large_claim made for it (claim_print.sh does).
#include <documents/DocumentPrintKinds.h>
#include <estimate/EstimatePrintKinds.h>
#include <formsprint/FormsPrintKinds.h>
#include <printing/RunStages.h>
#include <printing/TCmdLineRQXPrinter.h>
#include <sketch/DiagramRegistry.h>

#include <db/Dataset.h>
#include <pdf/PdfDocument.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char ClaimId[] = "1001";

double seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

double seconds(const timeval &time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

struct QueueSummary
{
    int pdfs = 0;
    int pages = 0;
    long long pdfBytes = 0;
    long long archiveBytes = 0;
};

// The rows the run added (the database is fresh): PDFs counted page by page, the archive by size.
QueueSummary readQueue(const fs::path &database, const fs::path &pdfFolder)
{
    QueueSummary summary;
    db::Dataset queue;
    queue.setDatabaseName(database);
    queue.setTableName("VTPrintQueue.DB");
    queue.setOpenMode(db::OpenMode::ReadOnly);
    queue.open();
    for (queue.first(); !queue.eof(); queue.next()) {
        const std::string name = queue.fieldByName("AttachmentName").asString();
        std::string bytes = queue.fieldByName("AttachmentData").asBytes();
        if (queue.fieldByName("AttachmentType").asString() == "RQX") {
            summary.archiveBytes += static_cast<long long>(bytes.size());
            continue;
        }
        ++summary.pdfs;
        summary.pdfBytes += static_cast<long long>(bytes.size());
        if (!pdfFolder.empty())
            std::ofstream(pdfFolder / name, std::ios::binary)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        summary.pages += pdf::Document::fromBytes(std::move(bytes), name).pageCount();
    }
    return summary;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--pdfs")) {
        std::cerr << "usage: claim_print DATABASE [--pdfs FOLDER]\n";
        return 2;
    }
    const fs::path database = argv[1];
    const fs::path pdfFolder = argc == 4 ? fs::path(argv[3]) : fs::path();
    char claimId[sizeof ClaimId];
    std::copy(std::begin(ClaimId), std::end(ClaimId), claimId);
    char *printerArguments[] = {argv[0], claimId, nullptr};

    const Clock::time_point start = Clock::now();
    sketch::RegisterADiagBlocks(sketch::DiagramClasses());
    const int exit = printing::RunClaimPrinter(2, printerArguments, [](printing::TPrintFormFactory &factory) {
        documents::RegisterDocumentPrintKinds(factory);
        estimate::RegisterEstimatePrintKinds(factory);
        formsprint::RegisterFormsPrintKinds(factory);
    });
    const Clock::duration wall = Clock::now() - start;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);

    if (!pdfFolder.empty())
        fs::create_directories(pdfFolder);
    const QueueSummary queue = readQueue(database, pdfFolder);
    const printing::StageTimes &stages = printing::runStageTimes();
    const auto stage = [&stages](printing::RunStage which) { return seconds(stages[static_cast<std::size_t>(which)]); };
    // The PDF writer's thread draws and merges beside the run: its stages are not part of the run's own.
    const double accounted = stage(printing::RunStage::Preparation) + stage(printing::RunStage::Report)
        + stage(printing::RunStage::WaitForPdf) + stage(printing::RunStage::QueueRows)
        + stage(printing::RunStage::Archive);

    std::printf("exit status          %d\n", exit);
    std::printf("wall time            %8.2f s\n", seconds(wall));
    std::printf("CPU time             %8.2f s (user %.2f, system %.2f)\n",
        seconds(usage.ru_utime) + seconds(usage.ru_stime), seconds(usage.ru_utime), seconds(usage.ru_stime));
    std::printf("peak resident memory %8.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    std::printf("PDFs written         %8d (%.1f MB)\n", queue.pdfs, static_cast<double>(queue.pdfBytes) / 1048576.0);
    std::printf("pages written        %8d\n", queue.pages);
    std::printf("archive              %8.1f MB\n", static_cast<double>(queue.archiveBytes) / 1048576.0);
    std::printf("stage: tables read and recalculated (print forms prepared) %8.2f s\n",
        stage(printing::RunStage::Preparation));
    std::printf("stage: page generation                                     %8.2f s\n",
        stage(printing::RunStage::Report));
    std::printf("stage: waiting for the PDF writer                          %8.2f s\n",
        stage(printing::RunStage::WaitForPdf));
    std::printf("  beside: PDF rendering on the writer's thread              %8.2f s\n",
        stage(printing::RunStage::PdfRendering));
    std::printf("  beside: attached PDF pages put in on the writer's thread  %8.2f s\n",
        stage(printing::RunStage::NativePdfPages));
    std::printf("stage: queue rows                                          %8.2f s\n",
        stage(printing::RunStage::QueueRows));
    std::printf("stage: archive                                             %8.2f s\n",
        stage(printing::RunStage::Archive));
    std::printf("stage: the rest (start-up, enclosure scan, options)        %8.2f s\n", seconds(wall) - accounted);
    return exit;
}
