#include "PictureShape.h"

#include "RowReduction.h"
#include "report/Bitmaps.h"

#include <QTransform>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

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

constexpr double ResolutionCentimetresPerInch = 2.54;
constexpr double ResolutionMetresPerInch = 0.0254;

// JFIF's density: units (none, inches or centimetres), then pixels a unit across and down; put into
// `layout`.
void readJfifDensity(std::string_view segment, StoredLayout &layout)
{
    constexpr std::size_t UnitsAt = 7;
    constexpr std::size_t DensityAt = 8;
    if (segment.size() < DensityAt + 4 || segment.substr(0, 5) != std::string_view("JFIF\0", 5))
        return;
    const std::uint32_t across = bigEndianAt(segment, DensityAt, 2);
    const std::uint32_t down = bigEndianAt(segment, DensityAt + 2, 2);
    if (across == 0 || down == 0)
        return;
    layout.resolution = QSizeF(across, down);
    const unsigned units = byteAt(segment, UnitsAt);
    layout.unitsPerInch = units == 1 ? 1 : units == 2 ? ResolutionCentimetresPerInch : 0;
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
            readJfifDensity(segment, layout);
        else if (code == ExifSegment && segment.substr(0, exifStart.size()) == exifStart)
            layout.orientation = exifOrientation(segment.substr(exifStart.size()));
        at += 2 + length;
    }
    return layout;
}

StoredLayout pngLayout(std::string_view bytes)
{
    constexpr std::string_view PngFileStart("\x89PNG\r\n\x1A\n", 8);
    constexpr std::size_t PngChunkFrame = 12; // length, type and CRC
    constexpr std::size_t PhysicalDataSize = 9; // across, down, unit (1: the metre)
    const std::string_view exifStart("Exif\0\0", 6);
    StoredLayout layout;
    if (bytes.substr(0, PngFileStart.size()) != PngFileStart)
        return layout;
    // Both come before the image data: a camera writes its EXIF block there.
    for (std::size_t at = PngFileStart.size(); at + PngChunkFrame <= bytes.size();) {
        const std::size_t length = bigEndianAt(bytes, at, 4);
        const std::string_view type = bytes.substr(at + 4, 4);
        if (type == "IDAT" || length > bytes.size() - at - PngChunkFrame)
            break;
        const std::string_view data = bytes.substr(at + 8, length);
        if (type == "pHYs" && length == PhysicalDataSize && !layout.resolution) {
            const std::uint32_t across = bigEndianAt(data, 0, 4);
            const std::uint32_t down = bigEndianAt(data, 4, 4);
            if (across != 0 && down != 0) {
                layout.resolution = QSizeF(across, down);
                layout.unitsPerInch = byteAt(data, 8) == 1 ? ResolutionMetresPerInch : 0;
            }
        } else if (type == "eXIf" && layout.orientation == 1) {
            std::string_view exif = data;
            // Some tools keep the "Exif" start a JPEG's segment has.
            if (exif.substr(0, exifStart.size()) == exifStart)
                exif.remove_prefix(exifStart.size());
            layout.orientation = exifOrientation(exif);
        }
        at += PngChunkFrame + length;
    }
    return layout;
}

StoredLayout bmpLayout(std::string_view bytes)
{
    // The file header (14 bytes), then the bitmap's: its size, and from its 40-byte form on the
    // pixels a metre across (at 24 from its start) and down (28), signed.
    constexpr std::size_t InfoAt = 14;
    constexpr std::size_t InfoHeaderSize = 40;
    StoredLayout layout;
    if (bytes.size() < InfoAt + InfoHeaderSize || bytes.substr(0, 2) != "BM"
        || littleEndianAt(bytes, InfoAt, 4) < InfoHeaderSize)
        return layout;
    const auto across = static_cast<std::int32_t>(littleEndianAt(bytes, InfoAt + 24, 4));
    const auto down = static_cast<std::int32_t>(littleEndianAt(bytes, InfoAt + 28, 4));
    if (across > 0 && down > 0) {
        layout.resolution = QSizeF(across, down);
        layout.unitsPerInch = ResolutionMetresPerInch;
    }
    return layout;
}

namespace {

// A pair a scanner, fax or camera writes for `stored` pixels: both sides finite and positive,
// neither more than ten times the other, and, where it has a unit, making a page no longer than a
// thousand inches. A standard fax's pixels are twice as high as they are wide, no scanner or camera
// writes pixels ten times as long as they are wide, and no paper it takes is 25 m long: a pair
// beyond these was written by a fault, and a picture stretched by it is drawn off the page, in
// numbers the PDF cannot hold. It counts as no resolution, as 0/0 does.
bool isPlausibleResolution(QSize stored, const StoredLayout &layout)
{
    constexpr double LargestResolutionRatio = 10;
    constexpr double LongestPaperInches = 1000;
    if (!layout.resolution)
        return false;
    const double across = layout.resolution->width();
    const double down = layout.resolution->height();
    if (!std::isfinite(across) || !std::isfinite(down) || across <= 0 || down <= 0)
        return false;
    if (layout.unitsPerInch > 0
        && (stored.width() / (across * layout.unitsPerInch) > LongestPaperInches
            || stored.height() / (down * layout.unitsPerInch) > LongestPaperInches))
        return false;
    return std::max(across, down) <= LargestResolutionRatio * std::min(across, down);
}

} // namespace

bool turnsSides(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

QSizeF storedBox(QSizeF shownBox, int orientation)
{
    return turnsSides(orientation) ? shownBox.transposed() : shownBox;
}

namespace {

// Which way a picture of a bit a pixel is turned across its diagonal: its rows become the turned
// one's columns, the last row first where the turn also mirrors it left to right, and the turned
// lines come last first where it mirrors it top to bottom.
struct DiagonalTurn
{
    bool lastRowFirst = false;
    bool lastLineFirst = false;
};

// A block of eight rows by eight columns: its 64 bits transposed in one word (Hacker's Delight's
// transpose8), the first row in the highest byte and the first column in each byte's highest bit.
PIXEL_LOOP std::uint64_t transposed8(std::uint64_t bits)
{
    std::uint64_t t = (bits ^ (bits >> 7)) & 0x00AA00AA00AA00AAULL;
    bits ^= t ^ (t << 7);
    t = (bits ^ (bits >> 14)) & 0x0000CCCC0000CCCCULL;
    bits ^= t ^ (t << 14);
    t = (bits ^ (bits >> 28)) & 0x00000000F0F0F0F0ULL;
    bits ^= t ^ (t << 28);
    return bits;
}

// Bands of eight rows taken at a time: each turned line is written eight bytes at a time rather than
// a byte, and the stored rows are read eight bytes at a time, the first in the lowest byte.
constexpr int BandsAtATime = 8;
constexpr int RowsAtATime = 8 * BandsAtATime;

// Eight rows by eight columns at a time, sixty-four rows across before the next sixty-four. Each
// turned line's bytes are all written, the bits past the stored height clear.
PIXEL_LOOP void transposeBits(
    const uchar *from, qsizetype fromLine, QSize size, uchar *to, qsizetype toLine, DiagonalTurn turn)
{
    static_assert(std::endian::native == std::endian::little, "a stored row's bytes are taken from the lowest");
    const int width = size.width();
    const int height = size.height();
    const int bytesAcross = (width + 7) / 8;
    const int bands = (height + 7) / 8; // the bytes of a turned line
    for (int firstBand = 0; firstBand < bands; firstBand += BandsAtATime) {
        const int bandCount = std::min(BandsAtATime, bands - firstBand);
        const int rows = std::min(RowsAtATime, height - 8 * firstBand);
        const uchar *rowAt[RowsAtATime] = {};
        for (int row = 0; row < rows; ++row) {
            const int stored = 8 * firstBand + row;
            rowAt[row] = from + (turn.lastRowFirst ? height - 1 - stored : stored) * fromLine;
        }
        for (int columns = 0; columns < bytesAcross; columns += 8) {
            // Past the row's last byte, nothing.
            std::uint64_t words[RowsAtATime] = {};
            const int count = std::min(8, bytesAcross - columns);
            for (int row = 0; row < rows; ++row) {
                if (count == 8)
                    std::memcpy(&words[row], rowAt[row] + columns, 8);
                else
                    std::memcpy(&words[row], rowAt[row] + columns, static_cast<std::size_t>(count));
            }
            for (int column = columns; column < columns + count; ++column) {
                const int shift = 8 * (column - columns);
                std::uint64_t blocks[BandsAtATime] = {};
                for (int band = 0; band < bandCount; ++band) {
                    std::uint64_t bits = 0;
                    for (int row = 8 * band; row < 8 * band + 8; ++row)
                        bits = (bits << 8) | ((words[row] >> shift) & 0xFFU);
                    blocks[band] = transposed8(bits);
                }
                const int outRows = std::min(8, width - column * 8);
                for (int row = 0; row < outRows; ++row) {
                    uchar bytes[BandsAtATime];
                    for (int band = 0; band < BandsAtATime; ++band)
                        bytes[band] = static_cast<uchar>(blocks[band] >> (56 - 8 * row));
                    const int line = column * 8 + row;
                    uchar *out = to + (turn.lastLineFirst ? width - 1 - line : line) * toLine + firstBand;
                    if (bandCount == BandsAtATime)
                        std::memcpy(out, bytes, BandsAtATime);
                    else
                        std::memcpy(out, bytes, static_cast<std::size_t>(bandCount));
                }
            }
        }
    }
}

// A bilevelImage turned as `orientation` (5 to 8) says, in one pass and one copy: Qt turns a
// picture of a bit a pixel a pixel at a time (seconds for a page at 1200 dpi), and a transposed
// copy mirrored afterwards would hold a page three times over.
QImage turnedBilevel(const QImage &image, int orientation)
{
    // 5 mirrors across the diagonal from the top left; 6 turns a quarter right (the last row shows
    // first); 7 mirrors across the other diagonal; 8 turns a quarter left (the last column on top).
    const DiagonalTurn turn{orientation == 6 || orientation == 7, orientation == 7 || orientation == 8};
    QImage turned = bilevelImage(image.size().transposed());
    if (turned.isNull())
        return {};
    turned.setDotsPerMeterX(image.dotsPerMeterY());
    turned.setDotsPerMeterY(image.dotsPerMeterX());
    transposeBits(image.constBits(), image.bytesPerLine(), image.size(), turned.bits(), turned.bytesPerLine(), turn);
    return turned;
}

} // namespace

QImage shownImage(QImage stored, int orientation)
{
    if (stored.format() == QImage::Format_Mono && turnsSides(orientation))
        return turnedBilevel(stored, orientation);
    // Mirrors are made in the stored picture itself, which nothing else holds.
    const auto quarterTurned = [](const QImage &image, int quarters) {
        return image.transformed(QTransform().rotate(QuarterTurn * quarters));
    };
    switch (orientation) {
    case 2:
        return std::move(stored).mirrored(true, false);
    case 3:
        return std::move(stored).mirrored(true, true);
    case 4:
        return std::move(stored).mirrored(false, true);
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
    if (isPlausibleResolution(stored, layout)) {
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
