// A 20-page narrative report in RTF with 200 merge fields and 20 pictures (a JPEG photo on each
// page): loaded, merged and drawn into a PDF, per document and per page. Each step apart as well,
// so that a slow one shows; drawing never lays the document out again.
//
// A table of 100, 400 and 4,000 rows through each path that reads or lays out a stored document
// (read, page count, merge, page drawing, message text, the editor's copy and back): each grows
// about in proportion to the rows (Qt's table layout finds each cell by a search, a little more),
// as the fitted O(N) and its RMS show, against paragraphs as the control.
//
// One paragraph of many runs (bold toggled, merge fields, a font of its own for each run) and many
// tables of one row each, read, merged and drawn: each at 10 times the runs or tables should cost
// about 10 times as much, and one paragraph of runs not much more than the same runs spread over
// paragraphs of a hundred runs each.
//
// One paragraph of 1,500, 6,000 and 24,000 rows ended by line breaks, read and edited: each grows in
// proportion to the rows.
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

// N runs of two characters: bold toggled, merge fields, or a font of the document's own for each
// run; in one paragraph, or a paragraph for every hundred runs.
enum class RunKind { Bold, Field, Font };

std::string runs(int count, RunKind kind, int runsPerParagraph)
{
    std::string fonts;
    std::string body;
    for (int run = 0; run < count; ++run) {
        const std::string number = std::to_string(run);
        switch (kind) {
        case RunKind::Bold:
            body += run % 2 == 0 ? "\\b x \\b0 " : "y ";
            break;
        case RunKind::Field:
            body += "{\\field{\\*\\fldinst MERGEFIELD F" + number + "}{\\fldrslt x}} ";
            break;
        case RunKind::Font:
            fonts += "{\\f" + number + " Face" + number + ";}";
            body += "\\f" + number + " x ";
            break;
        }
        if ((run + 1) % runsPerParagraph == 0)
            body += "\\par\n";
    }
    return "{\\rtf1\\ansi\\deff0{\\fonttbl" + fonts + "}\\pard " + body + "\\par}";
}

constexpr int OneParagraph = 1 << 30;
constexpr int RunsPerParagraph = 100;

template <RunKind kind, int runsPerParagraph> void ReadRuns(benchmark::State &state)
{
    const std::string rtf = runs(static_cast<int>(state.range(0)), kind, runsPerParagraph);
    for (auto _ : state)
        benchmark::DoNotOptimize(richtext::RichDocument::fromRtf(rtf, "bench").body().characterCount());
    state.SetComplexityN(state.range(0));
}

// What the printer does with a stored document: read, merge, count and draw its pages.
template <RunKind kind, int runsPerParagraph> void PrintRuns(benchmark::State &state)
{
    const std::string rtf = runs(static_cast<int>(state.range(0)), kind, runsPerParagraph);
    for (auto _ : state) {
        const richtext::RichDocument merged = merge(richtext::RichDocument::fromRtf(rtf, "bench"));
        benchmark::DoNotOptimize(drawAll(merged).pageCount());
    }
    state.SetComplexityN(state.range(0));
}

// Tables of one row each: rows whose cells differ are tables of their own.
std::string separateTables(int count)
{
    std::string body;
    for (int table = 0; table < count; ++table)
        body += "\\trowd\\cellx2000\\cellx4000\\pard\\intbl A\\cell B\\cell\\row\\pard\\par\n";
    return rtftest::rtf(body);
}

void ReadSeparateTables(benchmark::State &state)
{
    const std::string rtf = separateTables(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(richtext::RichDocument::fromRtf(rtf, "bench").body().characterCount());
    state.SetComplexityN(state.range(0));
}

void PrintSeparateTables(benchmark::State &state)
{
    const std::string rtf = separateTables(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const richtext::RichDocument merged = merge(richtext::RichDocument::fromRtf(rtf, "bench"));
        benchmark::DoNotOptimize(drawAll(merged).pageCount());
    }
    state.SetComplexityN(state.range(0));
}

// One paragraph of rows of four tabs at its stops, each ended by a line break: read (each row laid
// out as a paragraph of its own), and taken to the editor and back (the rows joined again).
std::string paragraphOfRows(int rows)
{
    std::string body = "\\pard\\tx2000\\tx4000\\tx6000\\tqr\\tx8000 ";
    for (int row = 0; row < rows; ++row)
        body += std::string(row > 0 ? "\\line " : "") + "Aa\\tab Bb\\tab Cc\\tab Dd\\tab Ee";
    return rtftest::rtf(body + "\\par");
}

void ReadRows(benchmark::State &state)
{
    const std::string rtf = paragraphOfRows(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(richtext::RichDocument::fromRtf(rtf, "bench").body().blockCount());
    state.SetComplexityN(state.range(0));
}

void EditableRows(benchmark::State &state)
{
    richtext::RichDocument document =
        richtext::RichDocument::fromRtf(paragraphOfRows(static_cast<int>(state.range(0))), "bench");
    for (auto _ : state)
        benchmark::DoNotOptimize(document.editableBody(100)->blockCount());
    state.SetComplexityN(state.range(0));
}

void EditRows(benchmark::State &state)
{
    richtext::RichDocument document =
        richtext::RichDocument::fromRtf(paragraphOfRows(static_cast<int>(state.range(0))), "bench");
    for (auto _ : state)
        document.setBody(*document.editableBody(100));
    state.SetComplexityN(state.range(0));
}

void rowSizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(1500)->Arg(6000)->Arg(24000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

void runSizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

void fieldAndFontSizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

void separateTableSizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(800)->Arg(8000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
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

BENCHMARK(ReadRuns<RunKind::Bold, OneParagraph>)->Name("ReadBoldRunsInOneParagraph")->Apply(runSizes);
BENCHMARK(ReadRuns<RunKind::Bold, RunsPerParagraph>)->Name("ReadBoldRunsInParagraphs")->Apply(runSizes);
BENCHMARK(PrintRuns<RunKind::Bold, OneParagraph>)->Name("PrintBoldRunsInOneParagraph")->Apply(runSizes);
BENCHMARK(PrintRuns<RunKind::Bold, RunsPerParagraph>)->Name("PrintBoldRunsInParagraphs")->Apply(runSizes);
BENCHMARK(ReadRuns<RunKind::Field, OneParagraph>)->Name("ReadFieldsInOneParagraph")->Apply(fieldAndFontSizes);
BENCHMARK(PrintRuns<RunKind::Field, OneParagraph>)->Name("PrintFieldsInOneParagraph")->Apply(fieldAndFontSizes);
BENCHMARK(PrintRuns<RunKind::Field, RunsPerParagraph>)->Name("PrintFieldsInParagraphs")->Apply(fieldAndFontSizes);
BENCHMARK(ReadRuns<RunKind::Font, OneParagraph>)->Name("ReadFontsInOneParagraph")->Apply(fieldAndFontSizes);
BENCHMARK(PrintRuns<RunKind::Font, OneParagraph>)->Name("PrintFontsInOneParagraph")->Apply(fieldAndFontSizes);
BENCHMARK(PrintRuns<RunKind::Font, RunsPerParagraph>)->Name("PrintFontsInParagraphs")->Apply(fieldAndFontSizes);
BENCHMARK(ReadSeparateTables)->Apply(separateTableSizes);
BENCHMARK(PrintSeparateTables)->Apply(separateTableSizes);
BENCHMARK(ReadRows)->Apply(rowSizes);
BENCHMARK(EditRows)->Apply(rowSizes);
BENCHMARK(EditableRows)->Apply(rowSizes);

BENCHMARK(LoadMergeDrawToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(Load)->Unit(benchmark::kMillisecond);
BENCHMARK(Merge)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawPages)->Unit(benchmark::kMillisecond);

} // namespace
