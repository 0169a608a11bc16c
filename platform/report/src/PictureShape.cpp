#include "PictureShape.h"

#include "RowReduction.h"
#include "report/Bitmaps.h"

#include <QTransform>

#include <algorithm>
#include <cstdint>

namespace report {

namespace {

constexpr unsigned char SegmentMarker = 0xFF;
constexpr unsigned char FirstScan = 0xDA;
constexpr unsigned char ImageEnd = 0xD9;
constexpr unsigned char JfifSegment = 0xE0;
constexpr unsigned char ExifSegment = 0xE1;
constexpr std::uint16_t OrientationTag = 0x0112;
constexpr std::uint16_t ShortType = 3;
constexpr std::size_t IfdEntrySize = 12;
constexpr int QuarterTurn = 90; // degrees

unsigned byteAt(std::string_view bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}

std::uint32_t bigEndianAt(std::string_view bytes, std::size_t at, std::size_t size)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value = (value << 8) | byteAt(bytes, at + i);
    return value;
}

std::uint32_t littleEndianAt(std::string_view bytes, std::size_t at, std::size_t size)
{
    std::uint32_t value = 0;
    for (std::size_t i = size; i > 0; --i)
        value = (value << 8) | byteAt(bytes, at + i - 1);
    return value;
}

// The orientation tag of the first directory of an EXIF block (a TIFF header and its directories);
// 1 when it has none that can be read.
int exifOrientation(std::string_view tiff)
{
    if (tiff.size() < 8)
        return 1;
    const bool bigEndian = tiff.substr(0, 2) == "MM";
    if (!bigEndian && tiff.substr(0, 2) != "II")
        return 1;
    const auto number = [&](std::size_t at, std::size_t size) {
        return bigEndian ? bigEndianAt(tiff, at, size) : littleEndianAt(tiff, at, size);
    };
    const std::size_t directory = number(4, 4);
    if (directory > tiff.size() - 2)
        return 1;
    const std::size_t entries = number(directory, 2);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + i * IfdEntrySize;
        if (entry + IfdEntrySize > tiff.size())
            return 1;
        if (number(entry, 2) == OrientationTag && number(entry + 2, 2) == ShortType && number(entry + 4, 4) == 1)
            return static_cast<int>(number(entry + 8, 2));
    }
    return 1;
}

// JFIF's density: units (none, inches or centimetres), then pixels a unit across and down.
std::optional<QSizeF> jfifDensity(std::string_view segment)
{
    constexpr std::size_t DensityAt = 8;
    if (segment.size() < DensityAt + 4 || segment.substr(0, 5) != std::string_view("JFIF\0", 5))
        return std::nullopt;
    const std::uint32_t across = bigEndianAt(segment, DensityAt, 2);
    const std::uint32_t down = bigEndianAt(segment, DensityAt + 2, 2);
    if (across == 0 || down == 0)
        return std::nullopt;
    return QSizeF(across, down);
}

} // namespace

StoredLayout jpegLayout(std::string_view bytes)
{
    StoredLayout layout;
    const std::string_view exifStart("Exif\0\0", 6);
    // Both come in segments before the first scan, one right after another.
    for (std::size_t at = 2; at + 4 <= bytes.size() && byteAt(bytes, at) == SegmentMarker;) {
        const unsigned code = byteAt(bytes, at + 1);
        if (code == FirstScan || code == ImageEnd)
            break;
        const std::size_t length = bigEndianAt(bytes, at + 2, 2);
        if (length < 2 || at + 2 + length > bytes.size())
            break;
        const std::string_view segment = bytes.substr(at + 4, length - 2);
        if (code == JfifSegment && !layout.resolution)
            layout.resolution = jfifDensity(segment);
        else if (code == ExifSegment && segment.substr(0, exifStart.size()) == exifStart)
            layout.orientation = exifOrientation(segment.substr(exifStart.size()));
        at += 2 + length;
    }
    return layout;
}

bool turnsSides(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

QSizeF storedBox(QSizeF shownBox, int orientation)
{
    return turnsSides(orientation) ? shownBox.transposed() : shownBox;
}

namespace {

// Eight rows by eight columns at a time: their 64 bits transposed in one word (Hacker's Delight's
// transpose8), the first row in the highest byte and the first column in each byte's highest bit.
PIXEL_LOOP void transposeBits(
    const uchar *from, qsizetype fromLine, QSize size, uchar *to, qsizetype toLine)
{
    const int width = size.width();
    const int height = size.height();
    const int bytesAcross = (width + 7) / 8;
    for (int top = 0; top < height; top += 8) {
        const int rows = std::min(8, height - top);
        const uchar *band = from + top * fromLine;
        uchar *out = to + top / 8;
        for (int column = 0; column < bytesAcross; ++column) {
            std::uint64_t bits = 0;
            for (int row = 0; row < 8; ++row)
                bits = (bits << 8) | (row < rows ? band[row * fromLine + column] : 0U);
            std::uint64_t t = (bits ^ (bits >> 7)) & 0x00AA00AA00AA00AAULL;
            bits ^= t ^ (t << 7);
            t = (bits ^ (bits >> 14)) & 0x0000CCCC0000CCCCULL;
            bits ^= t ^ (t << 14);
            t = (bits ^ (bits >> 28)) & 0x00000000F0F0F0F0ULL;
            bits ^= t ^ (t << 28);
            const int outRows = std::min(8, width - column * 8);
            for (int row = 0; row < outRows; ++row)
                out[(column * 8 + row) * toLine] = static_cast<uchar>(bits >> (56 - 8 * row));
        }
    }
}

} // namespace

QImage transposedBilevel(const QImage &image)
{
    const int width = image.width();
    const int height = image.height();
    QImage transposed = bilevelImage(QSize(height, width));
    if (transposed.isNull() || image.format() != QImage::Format_Mono)
        return {};
    transposed.setDotsPerMeterX(image.dotsPerMeterY());
    transposed.setDotsPerMeterY(image.dotsPerMeterX());
    transposeBits(image.constBits(), image.bytesPerLine(), image.size(), transposed.bits(), transposed.bytesPerLine());
    return transposed;
}

QImage shownImage(QImage stored, int orientation)
{
    const auto quarterTurned = [](const QImage &image, int quarters) {
        // Qt turns a picture of a bit a pixel a pixel at a time: seconds for a page at 1200 dpi.
        if (image.format() == QImage::Format_Mono) {
            const QImage transposed = transposedBilevel(image);
            return quarters == 1 ? transposed.mirrored(true, false) : transposed.mirrored(false, true);
        }
        return image.transformed(QTransform().rotate(QuarterTurn * quarters));
    };
    switch (orientation) {
    case 2:
        return stored.mirrored(true, false);
    case 3:
        return stored.mirrored(true, true);
    case 4:
        return stored.mirrored(false, true);
    case 5:
        return quarterTurned(stored, 1).mirrored(true, false);
    case 6:
        return quarterTurned(stored, 1);
    case 7:
        return quarterTurned(stored, 1).mirrored(false, true);
    case 8:
        return quarterTurned(stored, 3);
    default:
        return stored;
    }
}

QSizeF shownProportions(QSize stored, const StoredLayout &layout)
{
    if (stored.isEmpty())
        return {};
    QSizeF size(stored);
    if (layout.resolution) {
        const double across = layout.resolution->width();
        const double down = layout.resolution->height();
        if (across > down)
            size.setHeight(size.height() * across / down);
        else if (down > across)
            size.setWidth(size.width() * down / across);
    }
    return turnsSides(layout.orientation) ? size.transposed() : size;
}

QSizeF fittedPictureSize(QSizeF proportions, QSizeF box)
{
    if (proportions.isEmpty())
        return {0, 0};
    // The side that limits is the box's own, to the last bit: the pixels it is decoded at are
    // rounded up from it.
    if (box.width() / proportions.width() <= box.height() / proportions.height())
        return {box.width(), proportions.height() * box.width() / proportions.width()};
    return {proportions.width() * box.height() / proportions.height(), box.height()};
}

} // namespace report
