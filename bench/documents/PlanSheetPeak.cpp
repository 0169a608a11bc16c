// plan_sheet_peak [WIDTH HEIGHT]
//
// The peak memory of rendering one attached PDF page of WIDTH x HEIGHT inches (36 x 48, a plan
// sheet, unless given) as the attachment form renders it: at 300 dpi, then reduced to a third.
// Prints the rendered image's size and the process's peak resident memory: run it on its own,
// the peak is the whole process's.
#include <pdf/PdfDocument.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int RenderDpi = 300;
constexpr int RenderReduction = 3;

std::string planSheet(QSizeF inches)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&device);
        writer.setPageSize(QPageSize(inches, QPageSize::Inch));
        writer.setPageMargins(QMarginsF());
        writer.setResolution(72);
        QPainter painter(&writer);
        // Walls every two feet of a 1/4 in = 1 ft plan: lines over the whole sheet.
        painter.setPen(QPen(Qt::black, 2));
        for (double x = 0; x < inches.width() * 72; x += 36)
            painter.drawLine(QPointF(x, 0), QPointF(x, inches.height() * 72));
        for (double y = 0; y < inches.height() * 72; y += 36)
            painter.drawLine(QPointF(0, y), QPointF(inches.width() * 72, y));
    }
    return bytes.toStdString();
}

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    const QSizeF inches = argc >= 3 ? QSizeF(std::atof(argv[1]), std::atof(argv[2])) : QSizeF(36, 48);
    const pdf::PageRenderer renderer(planSheet(inches), "plan.pdf");
    const QImage rendered = renderer.render(1, RenderDpi);
    const QImage reduced = rendered.scaled(rendered.width() / RenderReduction, rendered.height() / RenderReduction,
        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("page                 %.0f x %.0f in\n", inches.width(), inches.height());
    std::printf("rendered             %d x %d pixels at %.0f dpi\n", rendered.width(), rendered.height(),
        rendered.dotsPerMeterX() * 0.0254);
    std::printf("reduced              %d x %d pixels\n", reduced.width(), reduced.height());
    std::printf("peak memory          %8.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
