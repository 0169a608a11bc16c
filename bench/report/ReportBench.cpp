// A report of tabbed rows, as an estimate prints them, generated and rendered to PDF: pages per
// second, and peak memory, which may grow with the pages' display lists but not with rendering.
//
// report_bench [--benchmark_filter=...]; the PDF is written to the system's temporary folder.
#include <report/Canvas.h>
#include <report/MemoBuffer.h>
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

// A memo printed a page at a time as the notebook prints one: the lines that fit, then the page
// turned, until the text is done. Paragraphs of a page and a half each, so that pages break inside
// them (a page of 10-point Courier holds about a paragraph). Its cost should grow with the pages,
// not with their square.
report::Document memoPageByPage(int pages)
{
    constexpr int WordsPerParagraph = 800;
    std::string text;
    for (int paragraph = 0; paragraph < pages; ++paragraph) {
        for (int word = 0; word < WordsPerParagraph; ++word)
            text += "word" + std::to_string(word % 97) + " ";
        text += "\r\n";
    }
    report::ReportEvents events;
    events.print = [&text](report::Canvas &canvas) {
        canvas.setMargins(0.5, 0.5, 0.5, 0.75);
        canvas.home();
        canvas.setFont("Courier New", 10);
        report::MemoBuffer memo(text);
        memo.setPrintStart(canvas.marginLeft());
        memo.setPrintEnd(canvas.pageWidth() - canvas.marginRight());
        const auto remaining = [&] { return canvas.memoLines(memo) - memo.linesPrinted(); };
        while (remaining() > canvas.linesLeft()) {
            if (canvas.linesLeft() > 0)
                canvas.printMemo(memo, canvas.linesLeft(), report::MemoTabs::Without);
            canvas.newPage();
        }
        if (remaining() > 0)
            canvas.printMemo(memo, 0, report::MemoTabs::Without);
    };
    return report::generateReport(events);
}

// CPU time at 20 and at 200 pages: ten times the pages should cost about ten times as much.
void MemoPageByPage(benchmark::State &state)
{
    int generated = 0;
    for (auto _ : state)
        generated = report::Document(memoPageByPage(static_cast<int>(state.range(0)))).pageCount();
    state.counters["pages"] = generated;
}

// Peak memory is per process: run one size alone (--benchmark_filter=.../500) to read its peak.
BENCHMARK(GenerateAndRenderToPdf)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(GenerateOnly)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(MemoPageByPage)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
