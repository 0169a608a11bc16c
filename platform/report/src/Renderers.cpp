#include "report/Document.h"

#include "DisplayList.h"
#include "ViewerPreferences.h"
#include "report/Values.h"

#include "text/Encoding.h"
#include "text/Errors.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <cmath>

namespace report {

namespace {

constexpr double MetresPerInch = 0.0254;

QString toQPath(const std::filesystem::path &path)
{
    return QString::fromStdString(path.string());
}

int dotsPerMetre(double dotsPerInch)
{
    return static_cast<int>(std::lround(dotsPerInch / MetresPerInch));
}

void reportProgress(const RenderProgress &progress, int pageIndex, int pageCount)
{
    if (progress)
        progress(pageIndex + 1, pageCount);
}

} // namespace

void renderToPdf(const Document &document, const std::filesystem::path &file, const PdfOptions &options,
    const RenderProgress &progress)
{
    {
        QPdfWriter writer(toQPath(file));
        writer.setResolution(static_cast<int>(DeviceDpi));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setTitle(text::toQString(options.title));
        writer.setCreator(QStringLiteral("Report engine"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw platform::FileError("Cannot write the PDF file " + file.string());
        for (int index = 0; index < document.pageCount(); ++index) {
            reportProgress(progress, index, document.pageCount());
            if (index > 0)
                writer.newPage();
            painter.save();
            preparePainter(painter, DeviceDpi);
            document.page(index).play(painter, DeviceDpi, RasterOps::Unsupported);
            painter.restore();
        }
        if (!painter.end())
            throw platform::FileError("Cannot write the PDF file " + file.string());
    }
    if (options.hideWindowUi)
        setHideWindowUi(file);
}

QImage renderToImage(const Document &document, int pageIndex, double dotsPerInch)
{
    const QSize size(static_cast<int>(std::lround(LetterWidth * dotsPerInch)),
        static_cast<int>(std::lround(LetterHeight * dotsPerInch)));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Fonts are sized for the engine's 600 dpi; the painter's scale brings them to the image.
    image.setDotsPerMeterX(dotsPerMetre(DeviceDpi));
    image.setDotsPerMeterY(dotsPerMetre(DeviceDpi));
    {
        QPainter painter(&image);
        preparePainter(painter, dotsPerInch);
        document.page(pageIndex).play(painter, DeviceDpi, RasterOps::Supported);
    }
    image.setDotsPerMeterX(dotsPerMetre(dotsPerInch));
    image.setDotsPerMeterY(dotsPerMetre(dotsPerInch));
    return image;
}

std::vector<std::filesystem::path> renderToPngFiles(
    const Document &document, const std::filesystem::path &folder, double dotsPerInch)
{
    std::vector<std::filesystem::path> files;
    for (int index = 0; index < document.pageCount(); ++index) {
        const std::filesystem::path file = folder / ("page-" + std::to_string(index + 1) + ".png");
        if (!renderToImage(document, index, dotsPerInch).save(toQPath(file), "PNG"))
            throw platform::FileError("Cannot write the image file " + file.string());
        files.push_back(file);
    }
    return files;
}

void renderToPrinter(const Document &document, QPrinter &printer, const RenderProgress &progress)
{
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        throw platform::FileError("Cannot start printing on " + printer.printerName().toStdString());
    const double dotsPerInch = printer.logicalDpiY();
    for (int index = 0; index < document.pageCount(); ++index) {
        reportProgress(progress, index, document.pageCount());
        if (index > 0)
            printer.newPage();
        painter.save();
        preparePainter(painter, dotsPerInch);
        document.page(index).play(painter, dotsPerInch, RasterOps::Unsupported);
        painter.restore();
    }
    painter.end();
}

} // namespace report
