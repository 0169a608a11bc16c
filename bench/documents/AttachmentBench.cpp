// Attached PDFs: pages through the rendered path (rendered at 300 dpi, reduced to a third, as the
// attachment form draws them) and the native replacement of 20 ten-page attachments in a 300-page
// report PDF.
#include <printing/APdf.h>

#include <pdf/PdfDocument.h>

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>

namespace {

// Builds the PDF in memory, so callers can hand the bytes to a renderer or write them to a file
// themselves.
std::string makePdf(const QString &label, int pages)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter, then the writer, before `bytes` is read; the PDF's
        // closing structures are written only when painting ends.
        QPdfWriter writer(&device);
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("Liberation Sans"), 14));
        for (int page = 1; page <= pages; ++page) {
            // The writer starts on a first page of its own, so a call for page 1 would leave a
            // blank one in front.
            if (page > 1)
                writer.newPage();
            for (int line = 0; line < 40; ++line) {
                painter.drawText(QPointF(300, 300 + line * 300),
                    QStringLiteral("%1 page %2 line %3").arg(label).arg(page).arg(line));
            }
        }
    }
    return bytes.toStdString();
}

void renderedPath(benchmark::State &state)
{
    constexpr int Pages = 50;
    // Built outside the timed loop, so only rendering and scaling are measured.
    const pdf::PageRenderer renderer(makePdf(QStringLiteral("Attachment"), Pages), "attachment");
    for (auto _ : state) {
        for (int page = 1; page <= Pages; ++page) {
            const QImage image = renderer.render(page, 300);
            // Whole-number division sets both sides, 2550 x 3300 pixels becoming 850 x 1100; the
            // aspect ratio is ignored so the result has exactly that size.
            const QImage reduced =
                image.scaled(image.width() / 3, image.height() / 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            benchmark::DoNotOptimize(reduced.constBits());
        }
    }
    state.SetItemsProcessed(state.iterations() * Pages);
    state.SetLabel("items are pages");
}
BENCHMARK(renderedPath)->Unit(benchmark::kMillisecond);

void nativeReplacement(benchmark::State &state)
{
    constexpr int ReportPages = 300;
    constexpr int Attachments = 20;
    constexpr int AttachmentPages = 10;
    constexpr int Spacing = ReportPages / Attachments;
    QTemporaryDir folder;
    const std::filesystem::path rendered = folder.filePath(QStringLiteral("report.pdf")).toStdString();
    const std::filesystem::path merged = folder.filePath(QStringLiteral("report_new.pdf")).toStdString();
    // The temporary stream closes at the end of this statement, so the report is complete on disk
    // before the loop reads it.
    std::ofstream(rendered, std::ios::binary) << makePdf(QStringLiteral("Report"), ReportPages);
    const std::string attachment = makePdf(QStringLiteral("Attachment"), AttachmentPages);
    for (auto _ : state) {
        for (int index = 0; index < Attachments; ++index) {
            // Starts run 1, 16, 31 up to 286; ten pages from each neither overlap nor pass page
            // 300.
            if (!printing::RegisterNativePdf(1 + index * Spacing, attachment))
                state.SkipWithError("attachment not registered");
        }
        if (printing::ReplaceNativePdfPages(rendered, merged) != 1)
            state.SkipWithError("pages not replaced");
    }
    // Counts the 200 pages replaced per pass, not the report's 300.
    state.SetItemsProcessed(state.iterations() * Attachments * AttachmentPages);
    state.SetLabel("items are replaced pages");
}
BENCHMARK(nativeReplacement)->Unit(benchmark::kMillisecond);

} // namespace
