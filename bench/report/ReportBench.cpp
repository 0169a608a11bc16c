// A report of tabbed rows, as an estimate prints them, generated and rendered to PDF: pages per
// second, and peak memory, which may grow with the pages' display lists but not with rendering.
//
// report_bench [--benchmark_filter=...]; the PDF is written to the system's temporary folder.
#include <report/Report.h>

#include <benchmark/benchmark.h>


#include <sys/resource.h>

#include <filesystem>
#include <string>

namespace {

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in kilobytes on Linux
}

report::Document tabbedRows(int pages)
{
    report::ReportEvents events;
    events.pageHeader = [](report::Canvas &canvas) {
        canvas.setMargins(0.5, 0.5, 0.5, 0.75);
        canvas.home();
        canvas.setFont("Arial", 12);
        canvas.setBold(true);
        canvas.printCenter("ESTIMATE DETAIL", 4.25);
        canvas.setBold(false);
        canvas.setFont("Arial", 9);
        canvas.newLine();
    };
    events.pageFooter = [](report::Canvas &canvas) {
        canvas.printXY(0.5, 10.6, "Page " + std::to_string(canvas.pageNumber()));
    };
    events.print = [pages](report::Canvas &canvas) {
        const double width = canvas.sectionWidth();
        const report::TabSet columns = report::TabSet()
                                           .add(0.4, report::Justify::Center, report::BoxLine::Left, 2)
                                           .add(width - 3.4, report::Justify::Left, report::BoxLine::Left, 2)
                                           .add(1.0, report::Justify::Right, report::BoxLine::Left, 2, 15)
                                           .add(1.0, report::Justify::Right, report::BoxLine::Left, 2)
                                           .add(1.0, report::Justify::Right, report::BoxLine::All, 2);
        int row = 0;
        for (;;) {
            if (canvas.linesLeft() < 1) {
                if (canvas.pageNumber() == pages)
                    return;
                canvas.newPage();
            }
            canvas.setTabs(columns);
            canvas.printTab(std::to_string(++row));
            canvas.printTab("Remove and replace drywall, hang, tape, float and finish, ready for paint");
            canvas.printTab("1,234.56\t12.5%\t1,080.24");
            canvas.newLine();
        }
    };
    return report::generateReport(events);
}

void GenerateAndRenderToPdf(benchmark::State &state)
{
    const int pages = static_cast<int>(state.range(0));
    const std::filesystem::path pdf = std::filesystem::temp_directory_path() / "report-bench.pdf";
    int rendered = 0;
    for (auto _ : state) {
        const report::Document document = tabbedRows(pages);
        report::renderToPdf(document, pdf);
        rendered += document.pageCount();
    }
    std::filesystem::remove(pdf);
    state.counters["pages/s"] = benchmark::Counter(rendered, benchmark::Counter::kIsRate);
    state.counters["peak MB"] = peakMegabytes();
}

void GenerateOnly(benchmark::State &state)
{
    const int pages = static_cast<int>(state.range(0));
    int generated = 0;
    for (auto _ : state) {
        const report::Document document = tabbedRows(pages);
        generated += document.pageCount();
    }
    state.counters["pages/s"] = benchmark::Counter(generated, benchmark::Counter::kIsRate);
}

// Peak memory is per process: run one size alone (--benchmark_filter=.../500) to read its peak.
BENCHMARK(GenerateAndRenderToPdf)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(GenerateOnly)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace
