// A long document of scanned pages, as the attached and scanned documents print them: each page a
// 600-dpi Letter scan (Group 4 or a 1-bit PNG, kept at a bit a pixel; 8-bit grey LZW, decoded for
// its box), or a standard-resolution fax page, recorded, then the whole written to PDF. Counters: what the temporary file of the pages' images took a
// page, the PDF's bytes a page, and the process's peak memory, which must grow with what each
// page prints, not with its decoded pixels: run one case at a time for its own peak (50 pages, then
// 200, for how it grows).
//
// scanned_pages_bench [--benchmark_filter=letter_600dpi_group4/200]
#include "PageImage.h"

#include <report/Bitmaps.h>
#include <report/Document.h>
#include <report/PictureBudget.h>
#include <report/Report.h>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in kilobytes on Linux
}

std::string pictureFile(const char *name)
{
    std::ifstream in(std::filesystem::path(PROJECT_SOURCE_DIR) / "platform" / "report" / "tests" / "pictures" / name,
        std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts what the pages' images write to the temporary file.
std::atomic<std::int64_t> spilledBytes{0};

void countSpilledBytes()
{
    const report::SpillFolderCalls system = report::systemSpillFolderCalls();
    report::setSpillFolderCalls({[write = system.write](int fd, const uchar *data, std::size_t length, off_t offset) {
                                     const ssize_t written = write(fd, data, length, offset);
                                     if (written > 0)
                                         spilledBytes += written;
                                     return written;
                                 },
        system.freeBytes});
}

void scannedPages(benchmark::State &state, const char *file)
{
    countSpilledBytes();
    const std::string bytes = pictureFile(file);
    const int pages = static_cast<int>(state.range(0));
    const std::filesystem::path pdf = std::filesystem::temp_directory_path() / "scanned_pages_bench.pdf";
    for (auto _ : state) {
        spilledBytes = 0;
        report::ReportEvents events;
        events.print = [&bytes, pages](report::Canvas &canvas) {
            for (int page = 0; page < pages; ++page) {
                if (page > 0)
                    canvas.newPage();
                // Each page decodes its own scan, as each page of a long attachment does.
                const report::DecodedPicture picture =
                    report::decodePicture(bytes, QSizeF(7.5, 10), canvas.pagePictures(), 0, report::Bilevel::AsStored);
                canvas.printImageFitted(picture.image, QRectF(0.5, 0.5, 7.5, 10));
            }
        };
        const report::Document document = report::generateReport(events);
        report::renderToPdf(document, pdf);
    }
    state.counters["spilled_KB_a_page"] = static_cast<double>(spilledBytes.load()) / 1024.0 / pages;
    state.counters["pdf_KB_a_page"] = static_cast<double>(std::filesystem::file_size(pdf)) / 1024.0 / pages;
    state.counters["stored_KB_a_page"] = static_cast<double>(bytes.size()) / 1024.0;
    state.counters["peak_MB"] = peakMegabytes();
    std::filesystem::remove(pdf);
}

BENCHMARK_CAPTURE(scannedPages, letter_600dpi_group4, "letter-g4.tif")
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(scannedPages, letter_600dpi_png_1bit, "letter-1bit.png")
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(scannedPages, letter_600dpi_lzw_grey, "letter-lzw-grey.tif")
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(scannedPages, fax_standard, "fax-standard-204x98.tif")
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace
