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

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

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

// The file a PDF is written to. Qt's PDF writer never looks at what its writes return: this device
// does, and keeps the first failure, so that a cut file is never taken for a whole one. It writes
// through the descriptor itself: a write the volume takes only part of fails on its retry with the
// system's reason (no space, file too large), which a file class that stops at the short write
// leaves unsaid.
class PdfFileDevice : public QIODevice
{
public:
    explicit PdfFileDevice(const std::filesystem::path &file)
        : m_path(file)
    {
        do
            m_descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        while (m_descriptor < 0 && errno == EINTR);
        if (m_descriptor < 0)
            throw failure(std::strerror(errno));
        m_buffer.reserve(BufferSize);
        open(QIODevice::WriteOnly);
    }
    ~PdfFileDevice() override
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        // A run that stopped while the pages were drawn (no memory, an image that cannot be read
        // back) leaves no PDF to be taken for whole, nor an empty one.
        if (m_failure || !m_finished)
            removeCutFile();
    }
    PdfFileDevice(const PdfFileDevice &) = delete;
    PdfFileDevice &operator=(const PdfFileDevice &) = delete;

    // Flushes and closes the file. Raises platform::FileError naming the file, its folder and the
    // first failure, and takes the cut file away.
    void finish()
    {
        m_finished = true;
        if (!m_failure)
            writeBuffer();
        const int descriptor = std::exchange(m_descriptor, -1);
        if (::close(descriptor) != 0 && !m_failure && errno != EINTR)
            m_failure = std::strerror(errno);
        close();
        if (m_failure)
            throw failure(*m_failure);
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        if (m_failure)
            return -1;
        const auto size = static_cast<std::size_t>(length);
        if (m_buffer.size() + size > BufferSize && !writeBuffer())
            return -1;
        if (size >= BufferSize) {
            if (!writeAll(data, size))
                return -1;
        } else {
            m_buffer.insert(m_buffer.end(), data, data + size);
        }
        return length;
    }

private:
    static constexpr std::size_t BufferSize = 64 * 1024;

    bool writeBuffer()
    {
        const bool written = writeAll(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
        return written;
    }
    // Writes every byte or keeps the system's reason for the write that failed.
    bool writeAll(const char *data, std::size_t size)
    {
        while (size > 0) {
            const ssize_t written = ::write(m_descriptor, data, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0) {
                m_failure = std::strerror(errno);
                return false;
            }
            if (written == 0) {
                m_failure = "the volume took no more bytes";
                return false;
            }
            data += written;
            size -= static_cast<std::size_t>(written);
        }
        return true;
    }
    platform::FileError failure(const std::string &cause) const
    {
        return platform::FileError("Cannot write the PDF file \"" + m_path.filename().string() + "\" in the folder \""
            + m_path.parent_path().string() + "\": " + cause);
    }
    void removeCutFile() const
    {
        // Only a file of our own: the name may be a link to, or be, a device.
        std::error_code ignored;
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(m_path, ignored)))
            std::filesystem::remove(m_path, ignored);
    }

    const std::filesystem::path m_path;
    int m_descriptor = -1;
    std::vector<char> m_buffer;
    std::optional<std::string> m_failure;
    bool m_finished = false;
};

void paintPdfPages(
    const Document &document, QPdfWriter &writer, const std::filesystem::path &file, const RenderProgress &progress)
{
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

} // namespace

void renderToPdf(const Document &document, const std::filesystem::path &file, const PdfOptions &options,
    const RenderProgress &progress)
{
    {
        PdfFileDevice output(file);
        {
            QPdfWriter writer(&output);
            writer.setResolution(static_cast<int>(DeviceDpi));
            writer.setPageLayout(
                QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
            writer.setTitle(text::toQString(options.title));
            writer.setCreator(QStringLiteral("Report engine"));
            paintPdfPages(document, writer, file, progress);
        }
        output.finish();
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
