// An enhanced metafile of 100,000 records (lines, shapes and text) plus one 4,000 x 3,000 bitmap,
// replayed onto a report page: records per second, and peak memory, which the bitmap's reduction
// to 1,024 x 768 keeps near the size of the file itself.
//
// metafile_bench [--benchmark_filter=...]
#include "EmfWriter.h"

#include <metafile/Emf.h>
#include <metafile/Playback.h>

#include <dialogs/MessageBox.h>
#include <report/Report.h>

#include <benchmark/benchmark.h>


#include <sys/resource.h>

#include <string>

namespace {

// The loop that builds the metafile checks this bound before each shape, so the shape that reaches
// it is still written whole, and the bitmap comes on top of it.
constexpr int RecordCount = 100000;

// The kernel keeps this as a high-water mark for the whole process: it never falls, so it includes
// building the metafile as well as replaying it.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in kilobytes on Linux
}

std::string largeMetafile()
{
    using emftest::EmfWriter;
    EmfWriter writer;
    writer.createPen(1, 0, 6, 0x000000).createBrush(2, 0, 0xE0E0E0).createFont(3, -200, 400, u"Arial");
    writer.value(emftest::SELECTOBJECT, 1).value(emftest::SELECTOBJECT, 2).value(emftest::SELECTOBJECT, 3);
    // i counts shapes, not what the bound measures, since a line takes two writer calls.
    for (int i = 0; writer.size() < RecordCount; ++i) {
        // 100 rows 60 apart run from 300 to 6240 and then repeat, so with the 50-high shapes
        // everything stays above the bitmap's top at 6600.
        const int y = 300 + (i % 100) * 60;
        switch (i % 4) {
        case 0:
            writer.moveTo(300, y).lineTo(4800, y);
            break;
        case 1:
            writer.box(emftest::RECTANGLE, 300, y, 900, y + 50);
            break;
        case 2:
            writer.box(emftest::ELLIPSE, 1000, y, 1300, y + 50);
            break;
        default:
            writer.textOut(emftest::EXTTEXTOUTW, 1400, y + 40, u"Remove and replace drywall, 1,234.56");
            break;
        }
    }
    const int width = 4000, height = 3000;
    // At 24 bits a row is 4000 * 3 = 12,000 bytes, already a multiple of four, so the pixel string
    // needs no row padding; another width might.
    const emftest::Dib photo =
        emftest::dib(width, height, 24, 0, {}, std::string(static_cast<std::size_t>(width * 3 * height), '\x7f'));
    // Read as corners, the target is 4500 by 3375, the bitmap's own 4:3 shape.
    writer.stretchDiBits({300, 6600, 4800, 9975}, width, height, photo);
    return writer.bytes();
}

void ReplayOntoReportPage(benchmark::State &state)
{
    // Built and parsed before the loop, so the timing covers only the replay and the report around
    // it.
    const metafile::EmfFile file = metafile::EmfFile::fromBytes(largeMetafile(), "bench.emf");
    const dialogs::ScriptedMessages messages;
    std::size_t played = 0;
    for (auto _ : state) {
        report::ReportEvents events;
        events.print = [&file](report::Canvas &canvas) {
            metafile::PlayMetafileToReport(canvas, file, {}, 600, 600, 600.0, 600.0);
        };
        const report::Document document = report::generateReport(events);
        benchmark::DoNotOptimize(document.pageCount());
        // Adds the file's full record count per pass; the rate counter then divides the sum by the
        // measured time.
        played += file.records().size();
    }
    state.counters["records/s"] = benchmark::Counter(static_cast<double>(played), benchmark::Counter::kIsRate);
    state.counters["peak MB"] = peakMegabytes();
}

BENCHMARK(ReplayOntoReportPage)->Unit(benchmark::kMillisecond);

} // namespace
