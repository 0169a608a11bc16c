// claim_print DATABASE [--pdfs FOLDER] [--archive FILE] [--operations FILE]
//
// The whole unattended run of the claim printer on claim 1001 of DATABASE (written by large_claim),
// in this process: the real start-up (RunClaimPrinter) with every printout module registered and
// no display. Prints wall time, CPU time, peak resident memory, the pages and PDFs the run put in
// the print queue and the time of each stage of the run. With --pdfs the queue's PDFs are written
// into FOLDER afterwards, with --archive the claim archive into FILE (the floor's zip stores what it
// stores). With --operations every page operation the run's PDFs are drawn from is recorded into
// FILE as it is drawn (bench/claim/PageOperations.h), for the drawing floor to replay; the run is
// then slower than it is and its times are no measurement.
//
// The claim printer reads DBAlias.ini beside its program: run a copy of this program from the
// folder large_claim made for it (claim_print.sh does).
#include "PageOperations.h"

#include <DisplayList.h>

#include <documents/DocumentPrintKinds.h>
#include <estimate/EstimatePrintKinds.h>
#include <formsprint/FormsPrintKinds.h>
#include <printing/ReportOutput.h>
#include <printing/RunStages.h>
#include <printing/TCmdLineRQXPrinter.h>
#include <sketch/DiagramRegistry.h>

#include <db/Dataset.h>
#include <pdf/PdfDocument.h>

#include <QDataStream>
#include <QFile>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char ClaimId[] = "1001";

double seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

double seconds(const timeval &time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

using pageoperations::Counted;
using pageoperations::Kind;

// Records the pages of every report the run writes, as the run's PDF export draws them, and counts
// what they draw. Stands in for the PDF export at the head of the renderers for the run's length.
class OperationRecorder
{
public:
    explicit OperationRecorder(const fs::path &file)
        : m_file(QString::fromStdString(file.string()))
        , m_renderer{"Adobe PDF Files", "*.pdf", true,
              [this](const report::Document &document, const fs::path &pdf) {
                  record(document, pdf);
                  report::renderToPdf(document, pdf);
              }}
    {
        if (!m_file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write " + file.string());
        m_out.setDevice(&m_file);
        m_out.setVersion(QDataStream::Qt_6_0);
        m_out << pageoperations::Magic;
        printing::UnregisterRenderer(printing::PdfRenderer());
        printing::RegisterRenderer(m_renderer);
    }
    ~OperationRecorder()
    {
        m_out << false;
        printing::UnregisterRenderer(m_renderer);
        printing::RegisterRenderer(printing::PdfRenderer());
    }
    OperationRecorder(const OperationRecorder &) = delete;
    OperationRecorder &operator=(const OperationRecorder &) = delete;

    const pageoperations::Counts &counts() const { return m_counts; }

    // What a generated page holds in memory until its PDF is written: the heap blocks it alone owns
    // (its operations and their texts and points, and the recordings it replays), as the allocator
    // sized them. Pens, brushes, fonts and images are shared between pages and not counted.
    struct PageMemory
    {
        unsigned long long pages = 0;
        unsigned long long bytes = 0;
        unsigned long long largest = 0;
        unsigned long long operations = 0;
    };
    const PageMemory &pageMemory() const { return m_pageMemory; }

private:
    void count(Counted what, unsigned long long number = 1) { m_counts[static_cast<std::size_t>(what)] += number; }
    void put(Kind kind) { m_out << static_cast<quint8>(kind); }

    // The writers draw on threads of their own: one report is recorded at a time, whole.
    void record(const report::Document &document, const fs::path &pdf)
    {
        const std::lock_guard lock(m_mutex);
        m_out << true << QString::fromStdString(pdf.filename().string()) << static_cast<qint32>(document.pageCount());
        // A block that pages of one report share (a replayed recording) counts on the first.
        std::set<const void *> blocks;
        for (int page = 0; page < document.pageCount(); ++page) {
            recordList(document.page(page));
            put(Kind::EndPage);
            unsigned long long operations = 0;
            const unsigned long long bytes = heldBytes(document.page(page), blocks, operations);
            m_pageMemory.pages += 1;
            m_pageMemory.bytes += bytes;
            m_pageMemory.operations += operations;
            m_pageMemory.largest = std::max(m_pageMemory.largest, bytes);
        }
    }
    // A block counts once however many operations share it; the allocator's own header word is
    // part of what it costs.
    static unsigned long long blockBytes(const void *block, std::set<const void *> &blocks)
    {
        if (block == nullptr || !blocks.insert(block).second)
            return 0;
        return malloc_usable_size(const_cast<void *>(block)) + sizeof(std::size_t);
    }
    static unsigned long long textBytes(const QString &text, std::set<const void *> &blocks)
    {
        // Reading the block's address neither detaches nor changes the text.
        return blockBytes(const_cast<QString &>(text).data_ptr().d_ptr(), blocks);
    }
    // A list of points does not show its block: its header and elements as allocated, without
    // the allocator's rounding.
    static unsigned long long pointBytes(const QPolygonF &points)
    {
        if (points.capacity() == 0)
            return 0;
        return 16 + sizeof(std::size_t) + static_cast<unsigned long long>(points.capacity()) * sizeof(QPointF);
    }
    static unsigned long long heldBytes(
        const report::DisplayList &list, std::set<const void *> &blocks, unsigned long long &operations)
    {
        operations += list.operations().size();
        unsigned long long bytes = blockBytes(list.operations().data(), blocks);
        for (const report::Operation &operation : list.operations()) {
            if (const auto *text = std::get_if<report::op::Text>(&operation))
                bytes += textBytes(text->text, blocks);
            else if (const auto *polyline = std::get_if<report::op::Polyline>(&operation))
                bytes += pointBytes(polyline->points);
            else if (const auto *polygon = std::get_if<report::op::Polygon>(&operation))
                bytes += pointBytes(polygon->points);
            else if (const auto *fill = std::get_if<report::op::FillPolygon>(&operation))
                bytes += pointBytes(fill->points);
            else if (const auto *replay = std::get_if<report::op::Replay>(&operation))
                bytes += heldBytes(*replay->list, blocks, operations);
        }
        return bytes;
    }
    void recordList(const report::DisplayList &list)
    {
        for (const report::Operation &operation : list.operations())
            std::visit([this](const auto &item) { recordOne(item); }, operation);
    }
    void recordOne(const report::op::SetPen &item)
    {
        put(Kind::SetPen);
        m_out << item.pen;
    }
    void recordOne(const report::op::SetBrush &item)
    {
        put(Kind::SetBrush);
        m_out << item.brush;
    }
    void recordOne(const report::op::SetFont &item)
    {
        put(Kind::SetFont);
        m_out << item.font << item.color;
    }
    void recordOne(const report::op::SetClip &item)
    {
        put(Kind::SetClip);
        m_out << item.rect.has_value();
        if (item.rect)
            m_out << *item.rect;
    }
    void recordOne(const report::op::Text &item)
    {
        put(Kind::Text);
        m_out << item.baseline << item.text << item.rotation;
        count(Counted::TextRuns);
    }
    void recordOne(const report::op::Line &item)
    {
        put(Kind::Line);
        m_out << item.line;
        count(Counted::LineSegments);
    }
    void recordOne(const report::op::Rect &item)
    {
        put(Kind::Rect);
        m_out << item.rect;
        count(Counted::Rectangles);
    }
    void recordOne(const report::op::FillRect &item)
    {
        put(Kind::FillRect);
        m_out << item.rect << item.brush;
        count(Counted::Rectangles);
    }
    void recordOne(const report::op::FillPolygon &item)
    {
        put(Kind::FillPolygon);
        m_out << item.points << item.brush;
        count(Counted::OtherShapes);
    }
    void recordOne(const report::op::RoundRect &item)
    {
        put(Kind::RoundRect);
        m_out << item.rect << item.cornerWidth << item.cornerHeight;
        count(Counted::OtherShapes);
    }
    void recordOne(const report::op::Ellipse &item)
    {
        put(Kind::Ellipse);
        m_out << item.rect;
        count(Counted::OtherShapes);
    }
    void recordOne(const report::op::Arc &item)
    {
        put(Kind::Arc);
        m_out << static_cast<quint8>(item.kind) << item.rect << static_cast<qint32>(item.startAngle16)
              << static_cast<qint32>(item.spanAngle16);
        count(Counted::OtherShapes);
    }
    void recordOne(const report::op::Polyline &item)
    {
        put(Kind::Polyline);
        m_out << item.points;
        if (item.points.size() > 1)
            count(Counted::LineSegments, static_cast<unsigned long long>(item.points.size() - 1));
    }
    void recordOne(const report::op::Polygon &item)
    {
        put(Kind::Polygon);
        m_out << item.points;
        count(Counted::OtherShapes);
    }
    void recordOne(const report::op::Image &item)
    {
        // The image as the run's export gets it: an image waiting on disk is read back anew.
        const QImage image = item.image.image();
        put(Kind::Image);
        const bool isNew = m_images.insert(image.cacheKey()).second;
        m_out << item.target << image.cacheKey() << isNew;
        if (isNew)
            m_out << image;
        count(Counted::Images);
    }
    void recordOne(const report::op::Picture &item)
    {
        put(Kind::Picture);
        m_out << *item.picture;
        count(Counted::OtherShapes);
    }
    void recordOne(const report::op::Replay &item)
    {
        put(Kind::BeginReplay);
        m_out << item.offset;
        recordList(*item.list);
        put(Kind::EndReplay);
    }

    std::mutex m_mutex;
    QFile m_file;
    QDataStream m_out;
    std::set<qint64> m_images;
    pageoperations::Counts m_counts{};
    PageMemory m_pageMemory;
    const printing::ReportRenderer m_renderer;
};

struct QueueSummary
{
    int pdfs = 0;
    int pages = 0;
    long long pdfBytes = 0;
    long long archiveBytes = 0;
};

// The rows the run added (the database is fresh): PDFs counted page by page, the archive by size.
QueueSummary readQueue(const fs::path &database, const fs::path &pdfFolder, const fs::path &archiveFile)
{
    QueueSummary summary;
    db::Dataset queue;
    queue.setDatabaseName(database);
    queue.setTableName("VTPrintQueue.DB");
    queue.setOpenMode(db::OpenMode::ReadOnly);
    queue.open();
    for (queue.first(); !queue.eof(); queue.next()) {
        const std::string name = queue.fieldByName("AttachmentName").asString();
        std::string bytes = queue.fieldByName("AttachmentData").asBytes();
        if (queue.fieldByName("AttachmentType").asString() == "RQX") {
            summary.archiveBytes += static_cast<long long>(bytes.size());
            if (!archiveFile.empty())
                std::ofstream(archiveFile, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            continue;
        }
        ++summary.pdfs;
        summary.pdfBytes += static_cast<long long>(bytes.size());
        if (!pdfFolder.empty())
            std::ofstream(pdfFolder / name, std::ios::binary)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        summary.pages += pdf::Document::fromBytes(std::move(bytes), name).pageCount();
    }
    return summary;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc % 2 != 0) {
        std::cerr << "usage: claim_print DATABASE [--pdfs FOLDER] [--archive FILE] [--operations FILE]\n";
        return 2;
    }
    const fs::path database = argv[1];
    fs::path pdfFolder;
    fs::path archiveFile;
    fs::path operationsFile;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--pdfs")
            pdfFolder = argv[i + 1];
        else if (option == "--archive")
            archiveFile = argv[i + 1];
        else if (option == "--operations")
            operationsFile = argv[i + 1];
        else {
            std::cerr << "unknown option " << option << '\n';
            return 2;
        }
    }
    char claimId[sizeof ClaimId];
    std::copy(std::begin(ClaimId), std::end(ClaimId), claimId);
    char *printerArguments[] = {argv[0], claimId, nullptr};
    std::optional<OperationRecorder> recorder;
    if (!operationsFile.empty())
        recorder.emplace(operationsFile);

    const Clock::time_point start = Clock::now();
    sketch::RegisterADiagBlocks(sketch::DiagramClasses());
    const int exit = printing::RunClaimPrinter(2, printerArguments, [](printing::TPrintFormFactory &factory) {
        documents::RegisterDocumentPrintKinds(factory);
        estimate::RegisterEstimatePrintKinds(factory);
        formsprint::RegisterFormsPrintKinds(factory);
    });
    const Clock::duration wall = Clock::now() - start;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);

    if (!pdfFolder.empty())
        fs::create_directories(pdfFolder);
    std::optional<pageoperations::Counts> recorded;
    std::optional<OperationRecorder::PageMemory> pageMemory;
    if (recorder) {
        recorded = recorder->counts();
        pageMemory = recorder->pageMemory();
        recorder.reset();
    }
    const QueueSummary queue = readQueue(database, pdfFolder, archiveFile);
    const printing::StageTimes &stages = printing::runStageTimes();
    const auto stage = [&stages](printing::RunStage which) { return seconds(stages[static_cast<std::size_t>(which)]); };
    // The PDF writer's thread draws and merges beside the run: its stages are not part of the run's own.
    const double accounted = stage(printing::RunStage::Preparation) + stage(printing::RunStage::Report)
        + stage(printing::RunStage::WaitForPdf) + stage(printing::RunStage::QueueRows)
        + stage(printing::RunStage::Archive);

    std::printf("exit status          %d\n", exit);
    std::printf("wall time            %8.2f s\n", seconds(wall));
    std::printf("CPU time             %8.2f s (user %.2f, system %.2f)\n",
        seconds(usage.ru_utime) + seconds(usage.ru_stime), seconds(usage.ru_utime), seconds(usage.ru_stime));
    std::printf("peak resident memory %8.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    std::printf("PDFs written         %8d (%.1f MB)\n", queue.pdfs, static_cast<double>(queue.pdfBytes) / 1048576.0);
    std::printf("pages written        %8d\n", queue.pages);
    std::printf("archive              %8.1f MB\n", static_cast<double>(queue.archiveBytes) / 1048576.0);
    std::printf("stage: tables read and recalculated (print forms prepared) %8.2f s\n",
        stage(printing::RunStage::Preparation));
    std::printf("stage: page generation                                     %8.2f s\n",
        stage(printing::RunStage::Report));
    std::printf("stage: waiting for the PDF writer                          %8.2f s\n",
        stage(printing::RunStage::WaitForPdf));
    std::printf("  beside: PDF rendering on the writer's thread              %8.2f s\n",
        stage(printing::RunStage::PdfRendering));
    std::printf("  beside: attached PDF pages put in on the writer's thread  %8.2f s\n",
        stage(printing::RunStage::NativePdfPages));
    std::printf("stage: queue rows                                          %8.2f s\n",
        stage(printing::RunStage::QueueRows));
    std::printf("stage: archive                                             %8.2f s\n",
        stage(printing::RunStage::Archive));
    std::printf("stage: the rest (start-up, enclosure scan, options)        %8.2f s\n", seconds(wall) - accounted);
    if (recorded) {
        for (std::size_t kind = 0; kind < recorded->size(); ++kind)
            std::printf("run draws            %12llu %s\n", (*recorded)[kind], pageoperations::CountedNames[kind]);
    }
    if (pageMemory && pageMemory->pages > 0) {
        const auto pages = static_cast<double>(pageMemory->pages);
        std::printf("page holds           %8.1f KB on average, %.1f KB at most (%.0f operations a page)\n",
            static_cast<double>(pageMemory->bytes) / pages / 1024.0,
            static_cast<double>(pageMemory->largest) / 1024.0, static_cast<double>(pageMemory->operations) / pages);
    }
    return exit;
}
