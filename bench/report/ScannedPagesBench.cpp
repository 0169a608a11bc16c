// A long document of scanned pages, as the attached and scanned documents print them: each page a
// 600-dpi Letter scan (Group 4 or a 1-bit PNG, kept at a bit a pixel; 8-bit grey LZW, decoded for
// its box), or a standard-resolution fax page, recorded, then the whole written to PDF. Counters: what the temporary file of the pages' images took a
// page, the PDF's bytes a page, and the process's peak memory, which must grow with what each
// page prints, not with its decoded pixels: run one case at a time for its own peak (50 pages, then
// 200, for how it grows).
//
// Beside them a photo sheet of 120 flat photos (a camera's JPEG of a wall or a ceiling, smooth
// colour that compresses well), two to a page: its time is drawing and writing, and waiting pages'
// photos must not add to it (compare its CPU time with another commit's, run alternately).
//
// scanned_pages_bench [--benchmark_filter=letter_600dpi_group4/200]
#include "PageImage.h"

#include <report/Bitmaps.h>
#include <report/Document.h>
#include <report/PictureBudget.h>
#include <report/Report.h>

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// A flat photo as a camera stores it: 1600 x 1200, colour changing slowly across it, JPEG.
std::string flatPhoto(int index)
{
    QImage photo(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            line[x] = qRgb(180 + x / 40, 170 + y / 30, (150 + index * 7) % 256);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPEG", 90);
    return bytes.toStdString();
}

void photoSheet(benchmark::State &state)
{
    countSpilledBytes();
    const int photos = static_cast<int>(state.range(0));
    std::vector<std::string> files;
    for (int index = 0; index < 8; ++index)
        files.push_back(flatPhoto(index));
    const std::filesystem::path pdf = std::filesystem::temp_directory_path() / "photo_sheet_bench.pdf";
    for (auto _ : state) {
        spilledBytes = 0;
        report::ReportEvents events;
        events.print = [&files, photos](report::Canvas &canvas) {
            for (int photo = 0; photo < photos; ++photo) {
                if (photo > 0 && photo % 2 == 0)
                    canvas.newPage();
                // Each photo decoded for its box, as the photo sheet decodes each.
                const QRectF box(1.0, photo % 2 == 0 ? 0.75 : 5.75, 6.5, 4.5);
                const report::DecodedPicture picture = report::decodePicture(
                    files[static_cast<std::size_t>(photo) % files.size()], box.size(), canvas.pagePictures());
                canvas.printImageFitted(picture.image, box);
            }
        };
        const report::Document document = report::generateReport(events);
        report::renderToPdf(document, pdf);
    }
    state.counters["spilled_KB_a_photo"] = static_cast<double>(spilledBytes.load()) / 1024.0 / photos;
    state.counters["pdf_KB_a_photo"] = static_cast<double>(std::filesystem::file_size(pdf)) / 1024.0 / photos;
    state.counters["peak_MB"] = peakMegabytes();
    std::filesystem::remove(pdf);
}

BENCHMARK(photoSheet)->Arg(120)->Unit(benchmark::kSecond)->Iterations(1);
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
