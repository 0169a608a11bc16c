// A 20-page narrative report in RTF with 200 merge fields and 20 pictures (a JPEG photo on each
// page): loaded, merged and drawn into a PDF, per document and per page. Each step apart as well,
// so that a slow one shows; drawing never lays the document out again.
//
// A table of 100, 400 and 4,000 rows through each path that reads or lays out a stored document
// (read, page count, merge, page drawing, message text, the editor's copy and back): each grows
// about in proportion to the rows (Qt's table layout finds each cell by a search, a little more),
// as the fitted O(N) and its RMS show, against paragraphs as the control.
//
// richtext_bench [--benchmark_filter=...]
#include "RtfSamples.h"

#include <richtext/DrawRtf.h>
#include <richtext/RichDocument.h>

#include <report/Document.h>
#include <report/Report.h>

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <filesystem>
#include <memory>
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

// The first cell of a row: text, a merge field, or text in an indented paragraph.
const std::string TextCell = "A";
const std::string FieldCell = "{\\field{\\*\\fldinst MERGEFIELD Row}{\\fldrslt A}}";
const std::string IndentedCell = "\\li360 A";

// Table rows of two cells as a word processor stores them.
std::string tableOfRows(int rows, const std::string &cell = TextCell)
{
    std::string body;
    for (int row = 0; row < rows; ++row)
        body += "\\trowd\\cellx2000\\cellx4000\\pard\\intbl " + cell + "\\cell B\\cell\\row\n";
    return rtftest::rtf(body + "\\pard\\par");
}

std::string paragraphs(int count)
{
    std::string body;
    for (int paragraph = 0; paragraph < count; ++paragraph)
        body += "\\pard A B\\par\n";
    return rtftest::rtf(body);
}

void ReadTable(benchmark::State &state)
{
    const std::string rtf = tableOfRows(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(richtext::RichDocument::fromRtf(rtf, "bench").body().characterCount());
    state.SetComplexityN(state.range(0));
}

void ReadParagraphs(benchmark::State &state)
{
    const std::string rtf = paragraphs(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(richtext::RichDocument::fromRtf(rtf, "bench").body().characterCount());
    state.SetComplexityN(state.range(0));
}

// What the printer does first with a stored document: read it and count its pages.
void ReadTableAndCountPages(benchmark::State &state)
{
    const std::string rtf = tableOfRows(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(richtext::RichDocument::fromRtf(rtf, "bench").pageCount());
    state.SetComplexityN(state.range(0));
}

// A merge field in every row, each filled: the edits of merging into a laid-out table.
void MergeTable(benchmark::State &state)
{
    const richtext::RichDocument document =
        richtext::RichDocument::fromRtf(tableOfRows(static_cast<int>(state.range(0)), FieldCell), "bench");
    benchmark::DoNotOptimize(document.pageCount());
    for (auto _ : state)
        benchmark::DoNotOptimize(merge(document).pageCount());
    state.SetComplexityN(state.range(0));
}

void DrawTablePages(benchmark::State &state)
{
    const richtext::RichDocument document =
        richtext::RichDocument::fromRtf(tableOfRows(static_cast<int>(state.range(0))), "bench");
    benchmark::DoNotOptimize(document.pageCount());
    for (auto _ : state)
        benchmark::DoNotOptimize(drawAll(document).pageCount());
    state.SetComplexityN(state.range(0));
}

// Rich text drawn as a message's words: read, laid out on the painter's device and drawn.
void DrawRtfTable(benchmark::State &state)
{
    const std::string rtf = tableOfRows(static_cast<int>(state.range(0)));
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    for (auto _ : state)
        benchmark::DoNotOptimize(richtext::DrawRtf(painter, image.rect(), rtf, 100, richtext::DrawFlag::WordWrap));
    state.SetComplexityN(state.range(0));
}

// The editor's copy of the body laid out for the screen, and taken back as the body: each
// indented paragraph is scaled to the device.
void EditTable(benchmark::State &state)
{
    richtext::RichDocument document =
        richtext::RichDocument::fromRtf(tableOfRows(static_cast<int>(state.range(0)), IndentedCell), "bench");
    for (auto _ : state) {
        const std::unique_ptr<QTextDocument> copy = document.editableBody(100);
        benchmark::DoNotOptimize(copy->pageCount());
        document.setBody(*copy);
        benchmark::DoNotOptimize(document.pageCount());
    }
    state.SetComplexityN(state.range(0));
}

void tableSizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(100)->Arg(400)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

BENCHMARK(ReadTable)->Apply(tableSizes);
BENCHMARK(ReadParagraphs)->Apply(tableSizes);
BENCHMARK(ReadTableAndCountPages)->Apply(tableSizes);
BENCHMARK(MergeTable)->Apply(tableSizes);
BENCHMARK(DrawTablePages)->Apply(tableSizes);
BENCHMARK(DrawRtfTable)->Apply(tableSizes);
BENCHMARK(EditTable)->Apply(tableSizes);

BENCHMARK(LoadMergeDrawToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(Load)->Unit(benchmark::kMillisecond);
BENCHMARK(Merge)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawPages)->Unit(benchmark::kMillisecond);

} // namespace
