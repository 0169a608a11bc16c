// claim_print_floor OPERATIONS OUTPUT [--threads N]
//
// The drawing floor of the whole-run benchmark: what writing the run's PDFs costs with nothing but
// QPdfWriter, no table access and no layout logic. It replays the page operations the run's
// reports were drawn from (recorded by claim_print --operations, bench/claim/PageOperations.h),
// each report into its own PDF at the run's 600 dpi on Letter pages, on N threads each taking the
// next report (by default as many as the run uses: the generation and its PDF writers, no more than
// the CPUs the process may use). The recording is read before the clock starts. Prints what it drew
// by kind, its wall and CPU time and peak memory. Its process is set up as the claim printer's is
// (the allocator keeps what it frees), so that the ratio of the run to the floor measures the run's
// own work.
#include "PageOperations.h"

#include <printing/BackgroundPdfWriter.h>
#include <printing/ProcessMemory.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPicture>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace {

using pageoperations::Counted;
using pageoperations::Kind;

constexpr int Resolution = 600; // dots per inch, as the report engine's PDF output

// Turns the whole seconds and microseconds that getrusage reports into one figure: 2 s and 500000
// us give 2.5.
double seconds(const timeval &time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// One recorded operation, as read: its kind and the values it carries.
struct Operation
{
    Kind kind = Kind::EndPage;
    QPen pen;
    QBrush brush;
    QFont font;
    QColor color;
    QRectF rect;
    QPointF point;
    QString text;
    QLineF line;
    QPolygonF points;
    // For Text, first is the angle in degrees. For RoundRect, first and second are the full width
    // and height of the corner ellipse, which drawOne halves into radii.
    double first = 0;
    double second = 0;
    // Arc angles in the unit QPainter takes them, sixteenths of a degree: a span of 1440 is a
    // quarter turn.
    qint32 start = 0;
    qint32 span = 0;
    // 0 is an open arc, 1 a chord, and any other value a pie.
    quint8 arcKind = 0;
    // For SetClip only: true when a clip rectangle follows in the recording, false when clipping
    // is turned off.
    bool flag = false;
    QImage image;
    // Null for every kind but Picture.
    std::shared_ptr<QPicture> picture;
};

// One PDF to write: its file name inside the output folder, and its operations page by page. The
// page's closing EndPage is not kept in the list, so a blank page is an empty vector.
struct Report
{
    QString fileName;
    std::vector<std::vector<Operation>> pages;
};

// Reads the whole recording into memory. After the magic number, each report is preceded by a true
// flag and holds its file name, its page count and the pages, each a run of operations closed by
// EndPage; a false flag ends the recording. Throws when the file cannot be opened, does not start
// with the magic number, or holds an unknown kind or a cut-off operation.
std::vector<Report> readOperations(const QString &file)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + file.toStdString());
    QDataStream in(&input);
    // The byte layout of pens, fonts, images and other Qt types depends on the stream version, so
    // it is fixed before the first read and has to match the one the recording was written with.
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    in >> magic;
    if (magic != pageoperations::Magic)
        throw std::runtime_error(file.toStdString() + " holds no page operations");
    // Kept across all reports: an image's pixels stand in the recording only where its key is
    // marked new, and later uses, even in another report, give the key alone. QImage shares its
    // pixels between copies, so repeats cost little memory.
    std::map<qint64, QImage> images;
    std::vector<Report> reports;
    // The comma reads the flag first and then tests it, so the body runs only when another report
    // follows.
    for (bool more = false; in >> more, more;) {
        Report report;
        qint32 pages = 0;
        in >> report.fileName >> pages;
        for (qint32 page = 0; page < pages; ++page) {
            std::vector<Operation> &operations = report.pages.emplace_back();
            for (;;) {
                quint8 kindValue = 0;
                in >> kindValue;
                Operation operation;
                operation.kind = static_cast<Kind>(kindValue);
                switch (operation.kind) {
                case Kind::SetPen: in >> operation.pen; break;
                case Kind::SetBrush: in >> operation.brush; break;
                case Kind::SetFont: in >> operation.font >> operation.color; break;
                case Kind::SetClip:
                    in >> operation.flag;
                    if (operation.flag)
                        in >> operation.rect;
                    break;
                case Kind::Text: in >> operation.point >> operation.text >> operation.first; break;
                case Kind::Line: in >> operation.line; break;
                case Kind::Rect:
                case Kind::Ellipse: in >> operation.rect; break;
                case Kind::FillRect: in >> operation.rect >> operation.brush; break;
                case Kind::FillPolygon: in >> operation.points >> operation.brush; break;
                case Kind::RoundRect: in >> operation.rect >> operation.first >> operation.second; break;
                case Kind::Arc: in >> operation.arcKind >> operation.rect >> operation.start >> operation.span; break;
                case Kind::Polyline:
                case Kind::Polygon: in >> operation.points; break;
                case Kind::Image: {
                    qint64 key = 0;
                    bool isNew = false;
                    in >> operation.rect >> key >> isNew;
                    if (isNew)
                        in >> images[key];
                    // A key that no earlier operation brought in makes at() throw, rather than
                    // quietly drawing an empty image.
                    operation.image = images.at(key);
                    break;
                }
                case Kind::Picture:
                    operation.picture = std::make_shared<QPicture>();
                    in >> *operation.picture;
                    break;
                case Kind::BeginReplay: in >> operation.point; break;
                case Kind::EndReplay: break;
                case Kind::EndPage: break;
                default: throw std::runtime_error("unknown operation kind " + std::to_string(kindValue));
                }
                // One check after the switch covers every read of the operation, the kind
                // included, so a partly read operation is never stored.
                if (in.status() != QDataStream::Ok)
                    throw std::runtime_error(file.toStdString() + " ends inside an operation");
                if (operation.kind == Kind::EndPage)
                    break;
                operations.push_back(std::move(operation));
            }
        }
        reports.push_back(std::move(report));
    }
    return reports;
}

// Draws the operations as QPainter calls, nothing between.
class Replayer
{
public:
    explicit Replayer(QPainter &painter)
        : m_painter(painter)
    {
    }

    // Can be called once for each page of a report: the counts go on adding up over the calls.
    void draw(const std::vector<Operation> &page)
    {
        for (const Operation &operation : page)
            drawOne(operation);
    }
    const pageoperations::Counts &counts() const { return m_counts; }

private:
    void count(Counted what, unsigned long long number = 1) { m_counts[static_cast<std::size_t>(what)] += number; }

    void drawOne(const Operation &operation)
    {
        switch (operation.kind) {
        case Kind::SetPen: m_painter.setPen(operation.pen); break;
        case Kind::SetBrush: m_painter.setBrush(operation.brush); break;
        case Kind::SetFont:
            m_painter.setFont(operation.font);
            // QPainter draws text with the pen, so the text colour is held here until a Text
            // operation needs it, and the shapes' pen stays as it was.
            m_textColor = operation.color;
            break;
        case Kind::SetClip:
            if (operation.flag)
                m_painter.setClipRect(operation.rect);
            else
                m_painter.setClipping(false);
            break;
        case Kind::Text: {
            // Text takes its own colour; shapes keep their pen.
            const QPen shapePen = m_painter.pen();
            m_painter.setPen(m_textColor);
            // Unrotated text needs no transform. Otherwise the origin moves to the text's own
            // point, so that it turns about that point. QPainter turns clockwise for positive
            // angles, hence the minus sign: a recorded 90 makes the text run up the page.
            if (operation.first == 0.0) {
                m_painter.drawText(operation.point, operation.text);
            } else {
                m_painter.save();
                m_painter.translate(operation.point);
                m_painter.rotate(-operation.first);
                m_painter.drawText(QPointF(0, 0), operation.text);
                m_painter.restore();
            }
            // Needed after the rotated branch too: its save came after the text colour was set, so
            // its restore brings back the text pen, not the shape pen.
            m_painter.setPen(shapePen);
            count(Counted::TextRuns);
            break;
        }
        case Kind::Line:
            m_painter.drawLine(operation.line);
            count(Counted::LineSegments);
            break;
        case Kind::Rect:
            m_painter.drawRect(operation.rect);
            count(Counted::Rectangles);
            break;
        case Kind::FillRect:
            m_painter.fillRect(operation.rect, operation.brush);
            count(Counted::Rectangles);
            break;
        case Kind::FillPolygon: {
            QPainterPath shape;
            shape.addPolygon(operation.points);
            // fillPath paints the inside only, without an outline, so the current pen does not
            // matter here.
            shape.closeSubpath();
            m_painter.fillPath(shape, operation.brush);
            count(Counted::OtherShapes);
            break;
        }
        case Kind::RoundRect:
            // drawRoundedRect takes radii: a recorded corner of 40 by 20 is drawn with 20 and 10.
            m_painter.drawRoundedRect(operation.rect, operation.first / 2, operation.second / 2);
            count(Counted::OtherShapes);
            break;
        case Kind::Ellipse:
            m_painter.drawEllipse(operation.rect);
            count(Counted::OtherShapes);
            break;
        case Kind::Arc:
            if (operation.arcKind == 0)
                m_painter.drawArc(operation.rect, operation.start, operation.span);
            else if (operation.arcKind == 1)
                m_painter.drawChord(operation.rect, operation.start, operation.span);
            else
                m_painter.drawPie(operation.rect, operation.start, operation.span);
            count(Counted::OtherShapes);
            break;
        case Kind::Polyline:
            m_painter.drawPolyline(operation.points);
            // A line through 5 points counts as 4 segments. The test also keeps an empty polyline
            // from adding -1, which would wrap to a huge unsigned number.
            if (operation.points.size() > 1)
                count(Counted::LineSegments, static_cast<unsigned long long>(operation.points.size() - 1));
            break;
        case Kind::Polygon:
            m_painter.drawPolygon(operation.points);
            count(Counted::OtherShapes);
            break;
        case Kind::Image:
            m_painter.drawImage(operation.rect, operation.image);
            count(Counted::Images);
            break;
        case Kind::Picture: {
            // Recorded in device units: Qt's scaling from the recording's resolution is undone.
            const QPaintDevice *device = m_painter.device();
            m_painter.save();
            // drawPicture scales by the device's resolution over the picture's. For a picture at
            // 96 dpi on the 600 dpi writer that is 6.25, and the 0.16 set here brings it back to
            // 1. The casts keep the division from being done in integers, where 96 / 600 would be
            // 0.
            m_painter.scale(static_cast<double>(operation.picture->logicalDpiX()) / device->logicalDpiX(),
                static_cast<double>(operation.picture->logicalDpiY()) / device->logicalDpiY());
            m_painter.drawPicture(QPointF(0, 0), *operation.picture);
            m_painter.restore();
            // A picture counts once, however many drawing commands it holds.
            count(Counted::OtherShapes);
            break;
        }
        case Kind::BeginReplay:
            // The painter's save does not cover m_textColor, so it goes on a stack of its own.
            // Replays can nest, each offset adding to the one around it, and every EndReplay must
            // have its BeginReplay before it.
            m_replayColors.push_back(m_textColor);
            m_painter.save();
            m_painter.translate(operation.point);
            break;
        case Kind::EndReplay:
            m_painter.restore();
            m_textColor = m_replayColors.back();
            m_replayColors.pop_back();
            break;
        case Kind::EndPage: break;
        }
    }

    QPainter &m_painter;
    QColor m_textColor = Qt::black;
    std::vector<QColor> m_replayColors;
    pageoperations::Counts m_counts{};
};

// Draws one report from first page to last and returns its counts. Writer, painter and replayer
// are all local, so several threads can each write a different report. The painter is declared
// after the writer and so is destroyed first, which ends the painting while the writer still
// exists.
pageoperations::Counts writeReport(const Report &report, const QString &output)
{
    QPdfWriter writer(output + QLatin1Char('/') + report.fileName);
    // Resolution and layout are set before the painter begins, since that starts the first page.
    // Letter at 600 dpi is 5100 by 6600 units, and with no margins the origin is the corner of the
    // paper.
    writer.setResolution(Resolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&writer);
    Replayer replayer(painter);
    // Beginning the painter has already opened page one, so newPage is called only from the second
    // page on.
    for (std::size_t page = 0; page < report.pages.size(); ++page) {
        if (page > 0)
            writer.newPage();
        // The save and restore around each page keep its clip, font, pen and transform from
        // reaching the next one, and each page starts from the same hints, black pen and empty
        // brush.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setPen(QPen(Qt::black));
        painter.setBrush(Qt::NoBrush);
        replayer.draw(report.pages[page]);
        painter.restore();
    }
    return replayer.counts();
}

// The reports in their order, each taken by the next free thread.
pageoperations::Counts writeFloor(const std::vector<Report> &reports, const QString &output, std::size_t threads)
{
    QDir().mkpath(output);
    // Each fetch-and-add hands out an index once, so no report is drawn twice. A thread stops when
    // its index is past the end.
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    pageoperations::Counts total{};
    // An exception leaving a std::thread would end the program, so it is kept here and thrown
    // again on the calling thread after the joins. If several threads fail, the last one stored is
    // reported.
    std::exception_ptr failure;
    const auto work = [&] {
        try {
            for (std::size_t index = next++; index < reports.size(); index = next++) {
                const pageoperations::Counts drawn = writeReport(reports[index], output);
                // Drawing happens before the lock is taken, so threads wait for each other only
                // while adding up.
                const std::lock_guard lock(mutex);
                for (std::size_t kind = 0; kind < total.size(); ++kind)
                    total[kind] += drawn[kind];
            }
        } catch (...) {
            const std::lock_guard lock(mutex);
            // Only the failing thread stops; the others go on with the remaining reports.
            failure = std::current_exception();
        }
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works as well: 4 threads are 3 in the pool and this
    // one.
    for (std::size_t thread = 1; thread < threads; ++thread)
        pool.emplace_back(work);
    work();
    for (std::thread &thread : pool)
        thread.join();
    // Read without the lock, as all pool threads have been joined.
    if (failure)
        std::rethrow_exception(failure);
    return total;
}

} // namespace

// Returns 2 for wrong arguments, 1 when reading or drawing throws, and 0 otherwise.
int main(int argc, char **argv)
{
    if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--threads")) {
        std::cerr << "usage: claim_print_floor OPERATIONS OUTPUT [--threads N]\n";
        return 2;
    }
    printing::keepFreedMemory();
    // The last argument 0 leaves a platform already chosen in the environment alone. This has to
    // come before QGuiApplication, which loads the platform plugin when constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    const std::size_t cpus = printing::UsableCpuCount();
    // atoi gives 0 for text that is not a number, and the max raises that and negative values to
    // one thread. A given number is not capped at the CPUs; the default is.
    const std::size_t threads = argc == 5 ? static_cast<std::size_t>(std::max(1, std::atoi(argv[4])))
                                          : std::min(cpus, 1 + printing::PdfWriterThreadsFor(cpus));
    try {
        const std::vector<Report> reports = readOperations(QString::fromLocal8Bit(argv[1]));
        std::size_t pages = 0;
        for (const Report &report : reports)
            pages += report.pages.size();
        const auto start = std::chrono::steady_clock::now();
        // CPU time is counted from the start of the process, so this reading is subtracted below
        // to leave out start-up and the reading of the recording.
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        const pageoperations::Counts drawn = writeFloor(reports, QString::fromLocal8Bit(argv[2]), threads);
        // writeFloor returns only after its threads are joined, so this covers every finished PDF.
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("floor PDFs           %8zu (%zu pages) on %zu threads, %zu CPUs usable\n", reports.size(), pages,
            threads, cpus);
        for (std::size_t kind = 0; kind < drawn.size(); ++kind)
            std::printf("floor draws          %12llu %s\n", drawn[kind], pageoperations::CountedNames[kind]);
        std::printf("floor wall time      %8.2f s\n", wall);
        // Sums user and system time over all threads of the process, so it can exceed the wall
        // time.
        std::printf("floor CPU time       %8.2f s\n", seconds(usage.ru_utime) + seconds(usage.ru_stime)
                - seconds(before.ru_utime) - seconds(before.ru_stime));
        // ru_maxrss is in kilobytes on Linux, hence the 1024. It is the highest value since the
        // process began, so unlike CPU time the part before the clock cannot be subtracted.
        std::printf("floor peak memory    %8.1f MB (the recording read in included)\n",
            static_cast<double>(usage.ru_maxrss) / 1024.0);
    } catch (const std::exception &error) {
        std::cerr << "claim_print_floor: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
