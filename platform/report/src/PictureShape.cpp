#include "PictureShape.h"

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

QImage shownImage(QImage stored, int orientation)
{
    const auto quarterTurned = [](const QImage &image, int quarters) {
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
