// A sketch of 1,000 objects (400 labelled dimension lines, 300 rectangles, 200 texts, 100
// ellipses, in that mix for every size) drawn whole on a 2,000-pixel image with its grid, and its
// sketch text written and read back. Both should grow with the objects, no faster. The same
// sketch of 1,000 objects drawn onto 100 report pages and written as one PDF: time per page and
// the file's size.
//
// sketch_bench [--benchmark_filter=...]
#include <sketch/SketchSurface.h>
#include <sketch/StretchDrawToReport.h>

#include <report/Document.h>
#include <report/Report.h>

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

constexpr int VirtualSize = 960; // inches
constexpr int ImagePixels = 2000; // the start size: 2,000 pixels for the whole canvas at zoom 100

// Fonts need the GUI side of Qt; no display is needed for drawing into an image.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "sketch_bench";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QGuiApplication(argc, argv);
    }();
    (void)application;
}

// Per 10 objects: 4 dimension lines, 3 rectangles, 2 texts, 1 ellipse, scattered over the canvas
// the same way on every run.
void fillSketch(sketch::SketchSurface &surface, int objects)
{
    surface.LoadSketchText("[Canvas]\r\nVirtualSize=960\r\nUnitsPerDOT=24\r\nShowGrid=1\r\n");
    surface.setStartSize(ImagePixels);
    surface.CurrentPenStyle = sketch::psSolid;
    surface.CurrentFont.Size = 8;
    std::mt19937 generator(20240615);
    std::uniform_real_distribution<double> place(20.0, VirtualSize - 120.0);
    std::uniform_real_distribution<double> extent(12.0, 100.0);
    for (int i = 0; i < objects; ++i) {
        const double x = place(generator);
        const double y = place(generator);
        const double w = extent(generator);
        const double h = extent(generator);
        switch (i % 10) {
        case 0:
        case 1:
            surface.AddDimensionLine(x, y, x + w, y);
            break;
        case 2:
        case 3:
            surface.AddDimensionLine(x, y, x + w, y + h);
            break;
        case 4:
        case 5:
        case 6:
            surface.CurrentBrushStyle = i % 2 ? sketch::bsClear : sketch::bsDiagCross;
            surface.AddRect(x, y, x + w, y + h);
            break;
        case 7:
        case 8:
            surface.AddText("Room " + std::to_string(i), (i * 15) % 360, x, y, x, y);
            break;
        default:
            surface.AddEllipse(x, y, x + w, y + h);
            break;
        }
    }
}

void DrawSketch(benchmark::State &state)
{
    ensureApplication();
    sketch::SketchSurface surface;
    fillSketch(surface, static_cast<int>(state.range(0)));
    QImage image(surface.SurfaceWidth(), surface.SurfaceHeight(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        surface.DrawSketch(painter);
    }
    state.SetComplexityN(state.range(0));
    state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(DrawSketch)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void SketchTextRoundTrip(benchmark::State &state)
{
    ensureApplication();
    sketch::SketchSurface surface;
    fillSketch(surface, static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = surface.SketchText();
        sketch::SketchSurface read;
        read.LoadSketchText(text);
        benchmark::DoNotOptimize(read.Objects().size());
        bytes = text.size();
    }
    state.SetComplexityN(state.range(0));
    state.counters["text_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(SketchTextRoundTrip)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void WriteSketchText(benchmark::State &state)
{
    ensureApplication();
    sketch::SketchSurface surface;
    fillSketch(surface, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(surface.SketchText());
}
BENCHMARK(WriteSketchText)->Arg(1000)->Unit(benchmark::kMillisecond);

void ReadSketchText(benchmark::State &state)
{
    ensureApplication();
    sketch::SketchSurface surface;
    fillSketch(surface, static_cast<int>(state.range(0)));
    const std::string text = surface.SketchText();
    for (auto _ : state) {
        sketch::SketchSurface read;
        read.LoadSketchText(text);
        benchmark::DoNotOptimize(read.Objects().size());
    }
}
BENCHMARK(ReadSketchText)->Arg(1000)->Unit(benchmark::kMillisecond);

void StretchDrawToPdf(benchmark::State &state)
{
    ensureApplication();
    constexpr int Pages = 100;
    sketch::SketchSurface surface;
    fillSketch(surface, static_cast<int>(state.range(0)));
    // Drawing once gives the texts their corners, as a loaded sketch has them.
    QImage image(surface.SurfaceWidth(), surface.SurfaceHeight(), QImage::Format_RGB32);
    {
        QPainter painter(&image);
        surface.DrawSketch(painter);
    }
    const std::filesystem::path pdf = std::filesystem::temp_directory_path() / "sketch_bench.pdf";
    report::ReportEvents events;
    events.print = [&](report::Canvas &canvas) {
        for (int page = 0; page < Pages; ++page) {
            if (page > 0)
                canvas.newPage();
            sketch::StretchDrawToReport(surface, canvas, 0.5, 0.5, 7.5, 7.5);
        }
    };
    for (auto _ : state)
        report::renderToPdf(report::generateReport(events), pdf);
    state.counters["s/page"] = benchmark::Counter(
        static_cast<double>(Pages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["pdf_bytes"] = static_cast<double>(std::filesystem::file_size(pdf));
    std::filesystem::remove(pdf);
}
BENCHMARK(StretchDrawToPdf)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
