// A 20-page narrative report in RTF with 200 merge fields and 20 pictures (a JPEG photo on each
// page): loaded, merged and drawn into a PDF, per document and per page. Each step apart as well,
// so that a slow one shows; drawing never lays the document out again.
//
// richtext_bench [--benchmark_filter=...]
#include "RtfSamples.h"

#include <richtext/RichDocument.h>

#include <report/Document.h>
#include <report/Report.h>

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <filesystem>
#include <string>

namespace {

constexpr int PageCount = 20;
constexpr int FieldsPerPage = 10;

std::string narrativeReport()
{
    const std::string photo = "{\\pict\\jpegblip\\picwgoal4320\\pichgoal3240 "
        + rtftest::hex(rtftest::encoded(rtftest::twoColourImage(640, 480), "JPEG")) + "}";
    std::string body = "{\\header \\pard\\qc\\b Narrative Report\\par}{\\footer \\pard\\qr Claim 2026-0042\\par}";
    for (int page = 0; page < PageCount; ++page) {
        if (page > 0)
            body += "\\page ";
        for (int field = 0; field < FieldsPerPage; ++field) {
            body += "\\pard\\sa120 Paragraph " + std::to_string(field) + " of page " + std::to_string(page)
                + " names {\\field{\\*\\fldinst MERGEFIELD Field" + std::to_string(field)
                + "}{\\fldrslt [[Field]]}} among ordinary words that fill the line and wrap onto the next "
                  "one as a narrative report does.\\par";
        }
        body += "\\pard " + photo + "\\par";
    }
    return rtftest::rtf(body);
}

richtext::RichDocument merge(const richtext::RichDocument &document)
{
    return document.merged([](const std::string &name, const std::string &) { return name + " value"; }, Qt::black);
}

report::Document drawAll(const richtext::RichDocument &document)
{
    report::ReportEvents events;
    events.print = [&document](report::Canvas &canvas) {
        for (int page = 0; page < document.pageCount(); ++page) {
            if (page > 0)
                canvas.newPage();
            document.drawPage(canvas, page, QRectF(0, 0, 8.5, 11));
        }
    };
    return report::generateReport(events);
}

void LoadMergeDrawToPdf(benchmark::State &state)
{
    const std::string rtf = narrativeReport();
    QTemporaryDir folder;
    const std::filesystem::path pdf = std::filesystem::path(folder.path().toStdString()) / "report.pdf";
    int pages = 0;
    for (auto _ : state) {
        const richtext::RichDocument merged = merge(richtext::RichDocument::fromRtf(rtf, "bench"));
        report::renderToPdf(drawAll(merged), pdf);
        pages += merged.pageCount();
    }
    state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
    state.counters["s/page"] = benchmark::Counter(pages, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Load(benchmark::State &state)
{
    const std::string rtf = narrativeReport();
    for (auto _ : state)
        benchmark::DoNotOptimize(richtext::RichDocument::fromRtf(rtf, "bench").pageCount());
}

void Merge(benchmark::State &state)
{
    const richtext::RichDocument document = richtext::RichDocument::fromRtf(narrativeReport(), "bench");
    for (auto _ : state)
        benchmark::DoNotOptimize(merge(document).pageCount());
}

// The document is laid out once before the loop: this is the cost of drawing alone.
void DrawPages(benchmark::State &state)
{
    const richtext::RichDocument document = richtext::RichDocument::fromRtf(narrativeReport(), "bench");
    benchmark::DoNotOptimize(document.pageCount());
    int pages = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(drawAll(document).pageCount());
        pages += document.pageCount();
    }
    state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
}

BENCHMARK(LoadMergeDrawToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(Load)->Unit(benchmark::kMillisecond);
BENCHMARK(Merge)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawPages)->Unit(benchmark::kMillisecond);

} // namespace
