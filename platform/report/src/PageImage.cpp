#include "PageImage.h"

#include "text/Errors.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <string>

namespace report {

namespace {

// Smaller images (logos, signatures, a fax page at a bit a pixel) cost less to keep than to write
// out: they stay in memory, compressed where that makes them smaller.
constexpr qsizetype SpillThresholdBytes = 256 * 1024;
// zlib's fastest: a scanned page of 8 MB in a few milliseconds, to a few percent of its size.
constexpr int SpillCompressionLevel = 1;
// An image is compressed when this much of it compresses to half or less.
constexpr qsizetype CompressionSampleBytes = 64 * 1024;
// The run writes its own PDF files beside the images, and they must never find the folder full:
// the images take no more than half of the room, and leave at least this much whatever they take.
constexpr std::uint64_t OutputReserveBytes = std::uint64_t{64} << 20;

SpillFolderCalls &folderCalls()
{
    static SpillFolderCalls calls = systemSpillFolderCalls();
    return calls;
}

// One file for the whole process, unnamed in the temporary folder, so nothing is left behind
// whatever way the program ends; it goes when the last image in it goes.
class SpillFile
{
public:
    explicit SpillFile(int fd)
        : m_fd(fd)
    {
    }
    ~SpillFile() { ::close(m_fd); }
    SpillFile(const SpillFile &) = delete;
    SpillFile &operator=(const SpillFile &) = delete;

    // The offset the bytes went to; nothing when the folder lacks room for them or they could not
    // all be written (a full disk).
    std::optional<off_t> append(const uchar *data, qsizetype length)
    {
        if (!leavesRoomAfter(length))
            return std::nullopt;
        const off_t start = m_end;
        for (qsizetype done = 0; done < length;) {
            const ssize_t written =
                folderCalls().write(m_fd, data + done, static_cast<std::size_t>(length - done), start + done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                // What the failed image took is given back at once: the run's output needs it more.
                (void)::ftruncate(m_fd, start);
                return std::nullopt;
            }
            done += written;
        }
        m_end = start + length;
        return start;
    }

    void read(off_t offset, uchar *data, qsizetype length) const
    {
        for (qsizetype done = 0; done < length;) {
            const ssize_t got = ::pread(m_fd, data + done, static_cast<std::size_t>(length - done), offset + done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                throw platform::FileError("The temporary file of a report's images cannot be read back: "
                    + std::string(got < 0 ? std::strerror(errno) : "it is shorter than written"));
            done += got;
        }
    }

private:
    // After the write the file may hold no more than the folder has left, and the folder keeps the
    // output's reserve.
    bool leavesRoomAfter(qsizetype length) const
    {
        const std::optional<std::uint64_t> free = folderCalls().freeBytes(m_fd);
        if (!free)
            return false;
        const auto bytes = static_cast<std::uint64_t>(length);
        const std::uint64_t fileAfter = static_cast<std::uint64_t>(m_end) + bytes;
        return *free >= bytes && *free - bytes >= std::max(fileAfter, OutputReserveBytes);
    }

    int m_fd;
    off_t m_end = 0;
};

int openUnnamedFile()
{
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    const int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    // File systems without unnamed files: a named one, removed at once.
    std::string name = folder.toStdString() + "/report-images-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0)
        ::unlink(name.c_str());
    return named;
}

std::shared_ptr<SpillFile> spillFile()
{
    static std::weak_ptr<SpillFile> current;
    if (std::shared_ptr<SpillFile> file = current.lock())
        return file;
    const int fd = openUnnamedFile();
    if (fd < 0)
        return nullptr;
    auto file = std::make_shared<SpillFile>(fd);
    current = file;
    return file;
}

QMap<QString, QString> texts(const QImage &image)
{
    QMap<QString, QString> found;
    for (const QString &key : image.textKeys())
        found.insert(key, image.text(key));
    return found;
}

} // namespace

SpillFolderCalls systemSpillFolderCalls()
{
    return {
        [](int fd, const uchar *data, std::size_t length, off_t offset) { return ::pwrite(fd, data, length, offset); },
        [](int fd) -> std::optional<std::uint64_t> {
            struct statvfs folder
            {
            };
            if (::fstatvfs(fd, &folder) != 0)
                return std::nullopt;
            return std::uint64_t{folder.f_bavail} * folder.f_frsize;
        }};
}

void setSpillFolderCalls(SpillFolderCalls calls)
{
    folderCalls() = std::move(calls);
}

// What it takes to make the image again exactly as it was: its bytes in the temporary file, or,
// where the file has no room, compressed in memory.
struct SpilledPixels
{
    std::shared_ptr<SpillFile> file;
    off_t offset = 0;
    QByteArray held; // compressed, when the file took nothing
    qsizetype storedBytes = 0;
    bool compressed = false;
    QSize size;
    QImage::Format format = QImage::Format_Invalid;
    qsizetype bytesPerLine = 0;
    QList<QRgb> colorTable;
    int dotsPerMeterX = 0;
    int dotsPerMeterY = 0;
    QPoint origin;
    qreal devicePixelRatio = 1;
    QColorSpace colorSpace;
    QMap<QString, QString> texts;
};

struct PageImage::Pixels
{
    QImage image;
    std::shared_ptr<const SpilledPixels> spilled;
};

PageImage::PageImage(QImage image)
    : m_pixels(std::make_shared<Pixels>(Pixels{std::move(image), nullptr}))
{
}

QSize PageImage::size() const
{
    if (!m_pixels)
        return {};
    return m_pixels->spilled ? m_pixels->spilled->size : m_pixels->image.size();
}

bool PageImage::isOnDisk() const
{
    return m_pixels && m_pixels->spilled && m_pixels->spilled->file;
}

namespace {

// A page of black and white or grey is a scan, mostly white: compressed, it takes what it prints,
// not its pixels (a fax page of 233 KB a few KB, a 300-dpi grey page of 8 MB under a fiftieth), which
// a long document of scans would otherwise hold or write out for each of its pages. A photo or a
// diagram in colour is written out as it is: compressing it cost a photo sheet 40 % more time on the
// drawing path and saved nothing.
bool isScan(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        return true;
    default:
        return false;
    }
}

// The image compressed, where that makes it no more than half as large as it is: what its first
// bytes compress to tells, and only then is all of it compressed. Empty where it does not pay.
QByteArray compressedIfWorth(const QImage &image)
{
    const qsizetype sample = std::min(image.sizeInBytes(), CompressionSampleBytes);
    if (qCompress(image.constBits(), sample, SpillCompressionLevel).size() * 2 > sample)
        return {};
    QByteArray packed = qCompress(image.constBits(), image.sizeInBytes(), SpillCompressionLevel);
    if (packed.size() >= image.sizeInBytes())
        return {};
    return packed;
}

} // namespace

void PageImage::moveToDisk()
{
    if (!m_pixels)
        return;
    QImage &image = m_pixels->image;
    // A shared image stays where it is: writing it out would free nothing, and an image drawn
    // more than once must stay one image for the PDF writer to store it once. One smaller than a
    // compression sample (an icon, a logo) is not worth the trouble.
    if (m_pixels->spilled || image.isNull() || image.sizeInBytes() < CompressionSampleBytes || !image.isDetached())
        return;
    const bool small = image.sizeInBytes() < SpillThresholdBytes;
    const bool scan = isScan(image);
    if (small && !scan)
        return;
    QByteArray packed = scan ? compressedIfWorth(image) : QByteArray();
    SpilledPixels spilled{nullptr, 0, {}, 0, false, image.size(), image.format(), image.bytesPerLine(),
        image.colorTable(), image.dotsPerMeterX(), image.dotsPerMeterY(), image.offset(), image.devicePixelRatio(),
        image.colorSpace(), texts(image)};
    const std::shared_ptr<SpillFile> file = small ? nullptr : spillFile();
    if (file) {
        const bool compressed = !packed.isEmpty();
        const uchar *bytes = compressed ? reinterpret_cast<const uchar *>(packed.constData()) : image.constBits();
        const qsizetype length = compressed ? packed.size() : image.sizeInBytes();
        if (const std::optional<off_t> offset = file->append(bytes, length)) {
            spilled.file = file;
            spilled.offset = *offset;
            spilled.storedBytes = length;
            spilled.compressed = compressed;
        }
    }
    if (!spilled.file) {
        // Small, or no room in the temporary folder: the page keeps its image, compressed where that
        // pays, photos too, as the memory is all they can take. qCompress leaves room for the image
        // uncompressed behind what it wrote: that is given back.
        if (packed.isEmpty() && !scan)
            packed = compressedIfWorth(image);
        if (packed.isEmpty())
            return;
        packed.squeeze();
        spilled.storedBytes = packed.size();
        spilled.compressed = true;
        spilled.held = std::move(packed);
    }
    m_pixels->spilled = std::make_shared<const SpilledPixels>(std::move(spilled));
    image = QImage();
}

QImage PageImage::image() const
{
    if (!m_pixels)
        return {};
    if (!m_pixels->spilled)
        return m_pixels->image;
    const SpilledPixels &stored = *m_pixels->spilled;
    QImage image(stored.size, stored.format);
    if (image.isNull())
        throw std::bad_alloc();
    const qsizetype pixelBytes = stored.bytesPerLine * stored.size.height();
    if (!stored.compressed && image.bytesPerLine() == stored.bytesPerLine) {
        stored.file->read(stored.offset, image.bits(), image.sizeInBytes());
    } else {
        QByteArray lines = stored.held;
        if (stored.file) {
            lines = QByteArray(stored.storedBytes, Qt::Uninitialized);
            stored.file->read(stored.offset, reinterpret_cast<uchar *>(lines.data()), lines.size());
        }
        if (stored.compressed)
            lines = qUncompress(lines);
        if (lines.size() != pixelBytes)
            throw platform::FileError("The temporary file of a report's images gave back an image it cannot unpack");
        const qsizetype lineBytes = std::min(stored.bytesPerLine, image.bytesPerLine());
        for (int y = 0; y < stored.size.height(); ++y)
            std::memcpy(
                image.scanLine(y), lines.constData() + y * stored.bytesPerLine, static_cast<std::size_t>(lineBytes));
    }
    image.setColorTable(stored.colorTable);
    image.setDotsPerMeterX(stored.dotsPerMeterX);
    image.setDotsPerMeterY(stored.dotsPerMeterY);
    image.setOffset(stored.origin);
    image.setDevicePixelRatio(stored.devicePixelRatio);
    image.setColorSpace(stored.colorSpace);
    for (auto text = stored.texts.begin(); text != stored.texts.end(); ++text)
        image.setText(text.key(), text.value());
    return image;
}

} // namespace report
