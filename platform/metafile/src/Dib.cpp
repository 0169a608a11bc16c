#include "metafile/Emf.h"

#include "Bytes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace metafile {

namespace {

constexpr std::uint32_t InfoHeaderSize = 40; // BITMAPINFOHEADER; later versions extend it
constexpr std::uint32_t Uncompressed = 0; // BI_RGB
constexpr std::uint32_t BitFields = 3; // BI_BITFIELDS
constexpr std::uint32_t RunLength8 = 1; // BI_RLE8
constexpr std::uint32_t RunLength4 = 2; // BI_RLE4
// Past this an image costs more memory than any picture of a claim document needs; a file may
// claim any size in its header, and the bits it brings do not bound a 1-bit image's expansion.
constexpr std::uint64_t MaximumPixels = std::uint64_t{1} << 26;
// Run-length codes need no bytes for the pixels they skip (end of line, move, end of bitmap), so
// nothing in the file bounds what a compressed header declares. The scans and pictures of claim
// documents are a few thousand pixels a side; a side past this is damage, not a picture.
constexpr std::int64_t MaximumRunLengthSide = 65535;
// A run code of two bytes paints at most 255 pixels, so a run-length bitmap every pixel of which
// its codes paint has at most 128 pixels for each byte of codes. Past that the rest is pixels no
// code reached, and the image is decoded smaller: detail is what the codes bring, not what the
// header declares. Codes that paint nothing cost next to nothing.
constexpr std::uint64_t RunLengthPixelsPerByte = 128;

// The colours a palette-indexed DIB means when no logical palette is realized: the default
// palette's twenty static colours.
constexpr std::array<QRgb, 20> DefaultPalette = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
    0xFF008080, 0xFFC0C0C0, 0xFFC0DCC0, 0xFFA6CAF0, 0xFFFFFBF0, 0xFFA0A0A4, 0xFF808080, 0xFFFF0000, 0xFF00FF00,
    0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};

struct ChannelMask
{
    std::uint32_t mask = 0;
    int shift = 0;
    int width = 0;

    explicit ChannelMask(std::uint32_t value)
        : mask(value)
        , shift(value == 0 ? 0 : std::countr_zero(value))
        , width(value == 0 ? 0 : std::popcount(value))
    {
    }

    int channel(std::uint32_t pixel) const
    {
        if (width == 0)
            return 0;
        const std::uint32_t value = (pixel & mask) >> shift;
        const std::uint32_t maximum = width >= 32 ? 0xFFFFFFFFU : (std::uint32_t{1} << width) - 1;
        return static_cast<int>(std::uint64_t{value} * 255 / maximum);
    }
};

// The one run-length compression each depth has.
constexpr std::uint32_t runLengthAt(int bitCount)
{
    return bitCount == 8 ? RunLength8 : RunLength4;
}

struct DibLayout
{
    int width = 0;
    int height = 0; // rows
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = 0;
    std::uint64_t stride = 0;

    bool isRunLength() const { return compression == RunLength8 || compression == RunLength4; }
};

DibLayout readLayout(const Bytes &info)
{
    const std::uint32_t headerSize = info.u32(0, "info header size");
    if (headerSize < InfoHeaderSize)
        info.fail("an info header of " + std::to_string(headerSize) + " bytes is not read here");
    (void)info.span(0, headerSize, "info header");
    DibLayout layout;
    const std::int32_t width = info.i32(4, "width");
    const std::int32_t height = info.i32(8, "height");
    layout.bitCount = info.u16(14, "bit count");
    layout.compression = info.u32(16, "compression");
    if (width <= 0 || height == 0 || height == std::numeric_limits<std::int32_t>::min())
        info.fail("a bitmap of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
    layout.width = width;
    layout.height = std::abs(height);
    layout.topDown = height < 0;
    switch (layout.bitCount) {
    case 1:
    case 24:
        if (layout.compression != Uncompressed)
            info.fail("compression " + std::to_string(layout.compression) + " is not read here");
        break;
    case 4:
    case 8:
        if (layout.compression != Uncompressed && layout.compression != runLengthAt(layout.bitCount))
            info.fail("compression " + std::to_string(layout.compression) + " at " + std::to_string(layout.bitCount)
                + " bits per pixel is not read here");
        // Runs are laid out from the bottom row up; a top-down bitmap cannot be compressed.
        if (layout.compression != Uncompressed && layout.topDown)
            info.fail("a top-down bitmap with run-length compression " + std::to_string(layout.compression));
        break;
    case 16:
    case 32:
        if (layout.compression != Uncompressed && layout.compression != BitFields)
            info.fail("compression " + std::to_string(layout.compression) + " is not read here");
        break;
    default:
        info.fail(std::to_string(layout.bitCount) + " bits per pixel");
    }
    if (std::uint64_t{static_cast<std::uint32_t>(layout.width)} * static_cast<std::uint32_t>(layout.height)
        > MaximumPixels)
        info.fail("a bitmap of " + std::to_string(layout.width) + " x " + std::to_string(layout.height)
            + " pixels is larger than a picture is allowed to be");
    if (layout.isRunLength() && std::max<std::int64_t>(layout.width, layout.height) > MaximumRunLengthSide)
        info.fail("a bitmap of " + std::to_string(layout.width) + " x " + std::to_string(layout.height)
            + " pixels cannot be created: a run-length bitmap is at most " + std::to_string(MaximumRunLengthSide)
            + " pixels wide and high");
    layout.stride =
        (std::uint64_t{static_cast<std::uint32_t>(layout.width)} * static_cast<std::uint32_t>(layout.bitCount) + 31)
        / 32 * 4;
    return layout;
}

std::vector<QRgb> readColorTable(const Bytes &info, const DibLayout &layout, ColorUsage usage)
{
    const std::uint32_t headerSize = info.u32(0, "info header size");
    const std::uint32_t used = info.u32(32, "used colours");
    const std::uint32_t full = std::uint32_t{1} << layout.bitCount;
    if (used > full)
        info.fail(std::to_string(used) + " colours for " + std::to_string(layout.bitCount) + " bits per pixel");
    const std::uint32_t count = used == 0 ? full : used;
    std::vector<QRgb> colors(full, qRgb(0, 0, 0));
    const std::uint32_t entrySize = usage == ColorUsage::RgbColors ? 4 : 2;
    (void)info.span(headerSize, std::uint64_t{count} * entrySize, "colour table");
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t at = headerSize + std::uint64_t{i} * entrySize;
        if (usage == ColorUsage::RgbColors) {
            colors[i] = qRgb(info.u8(at + 2, "colour"), info.u8(at + 1, "colour"), info.u8(at, "colour"));
        } else {
            const std::uint16_t index = info.u16(at, "palette index");
            colors[i] = index < DefaultPalette.size() ? DefaultPalette.at(index) : qRgb(0, 0, 0);
        }
    }
    return colors;
}

std::array<ChannelMask, 3> readMasks(const Bytes &info, const DibLayout &layout)
{
    if (layout.compression == BitFields) {
        // A 40-byte header is followed by the three masks; the later headers hold them at the same place.
        return {ChannelMask(info.u32(40, "red mask")), ChannelMask(info.u32(44, "green mask")),
            ChannelMask(info.u32(48, "blue mask"))};
    }
    if (layout.bitCount == 16)
        return {ChannelMask(0x7C00), ChannelMask(0x03E0), ChannelMask(0x001F)};
    return {ChannelMask(0xFF0000), ChannelMask(0x00FF00), ChannelMask(0x0000FF)};
}

std::string_view pixelRows(const Bytes &bits, const DibLayout &layout)
{
    return bits.span(0, layout.stride * static_cast<std::uint32_t>(layout.height), "pixel rows");
}

// Which pixel of the bitmap each pixel of the decoded image shows: the part a record draws, taken
// at every (part / image)th pixel across and down. The image is never larger than the part.
class Sampling
{
public:
    Sampling(QRect part, QSize size)
        : m_part(part)
        , m_size(size)
    {
    }

    QSize size() const { return m_size; }

    // The bitmap's column (row, top row first) that the image's column x (row y) shows.
    std::int64_t column(int x) const { return m_part.left() + along(x, m_part.width(), m_size.width()); }
    std::int64_t row(int y) const { return m_part.top() + along(y, m_part.height(), m_size.height()); }

    // The first of the image's columns that shows the bitmap's `column` or one right of it.
    int firstColumnFrom(std::int64_t column) const
    {
        return firstFrom(column - m_part.left(), m_part.width(), m_size.width());
    }

    // The image's row that shows the bitmap's `row` (top row first), or -1 where none does.
    int rowShowing(std::int64_t row) const
    {
        const int y = firstFrom(row - m_part.top(), m_part.height(), m_size.height());
        return y < m_size.height() && this->row(y) == row ? y : -1;
    }

private:
    static std::int64_t along(int at, int partLength, int imageLength)
    {
        return std::int64_t{at} * partLength / imageLength;
    }

    static int firstFrom(std::int64_t offset, int partLength, int imageLength)
    {
        if (offset <= 0)
            return 0;
        const std::int64_t first = (offset * imageLength + partLength - 1) / partLength;
        return static_cast<int>(std::min<std::int64_t>(first, imageLength));
    }

    QRect m_part;
    QSize m_size;
};

void unpackRows(std::string_view rows, const DibLayout &layout, const std::vector<QRgb> &colors,
    const std::array<ChannelMask, 3> &masks, const Sampling &sampling, QImage &image)
{
    const auto *data = reinterpret_cast<const std::uint8_t *>(rows.data());
    for (int y = 0; y < sampling.size().height(); ++y) {
        const std::int64_t row = sampling.row(y);
        const std::int64_t stored = layout.topDown ? row : layout.height - 1 - row;
        const std::uint8_t *source = data + layout.stride * static_cast<std::uint64_t>(stored);
        auto *target = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int column = 0; column < sampling.size().width(); ++column) {
            const auto x = static_cast<std::size_t>(sampling.column(column));
            switch (layout.bitCount) {
            case 1:
                target[column] = colors[(source[x / 8] >> (7 - x % 8)) & 1U];
                break;
            case 4:
                target[column] = colors[(source[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xFU];
                break;
            case 8:
                target[column] = colors[source[x]];
                break;
            case 24:
                target[column] = qRgb(source[3 * x + 2], source[3 * x + 1], source[3 * x]);
                break;
            case 16: {
                const std::uint32_t pixel = source[2 * x] | std::uint32_t{source[2 * x + 1]} << 8;
                target[column] = qRgb(masks[0].channel(pixel), masks[1].channel(pixel), masks[2].channel(pixel));
                break;
            }
            default: {
                const std::uint32_t pixel = source[4 * x] | std::uint32_t{source[4 * x + 1]} << 8
                    | std::uint32_t{source[4 * x + 2]} << 16 | std::uint32_t{source[4 * x + 3]} << 24;
                target[column] = qRgb(masks[0].channel(pixel), masks[1].channel(pixel), masks[2].channel(pixel));
                break;
            }
            }
        }
    }
}

// The codes of a run-length bitmap, two bytes each: a count and the colour (at 4 bits, two colours
// taken in turn), or a zero count and an escape: end of line, end of bitmap, a move (two bytes
// follow: right and up), or a run of that many colours given one by one (absolute mode, padded to
// a whole number of 16-bit words).
class RunExpander
{
public:
    RunExpander(const Bytes &bits, const DibLayout &layout, const std::vector<QRgb> &colors, const Sampling &sampling,
        QImage &image)
        : m_bits(bits)
        , m_layout(layout)
        , m_colors(colors)
        , m_sampling(sampling)
        , m_image(image)
    {
    }

    void expand()
    {
        // Codes may stop before the end-of-bitmap escape; what they did not reach stays as it is.
        while (m_at < m_bits.size()) {
            const std::uint8_t count = m_bits.u8(m_at, "run length");
            const std::uint8_t code = m_bits.u8(m_at + 1, "run code");
            m_at += 2;
            if (count > 0) {
                putRun(count, code);
                continue;
            }
            switch (code) {
            case EndOfLine:
                m_x = 0;
                ++m_row;
                break;
            case EndOfBitmap:
                return;
            case Move: {
                const std::uint8_t right = m_bits.u8(m_at, "move right");
                const std::uint8_t up = m_bits.u8(m_at + 1, "move up");
                m_at += 2;
                moveBy(right, up);
                break;
            }
            default:
                putAbsolute(code);
                break;
            }
        }
    }

private:
    static constexpr std::uint8_t EndOfLine = 0;
    static constexpr std::uint8_t EndOfBitmap = 1;
    static constexpr std::uint8_t Move = 2;

    bool isFourBits() const { return m_layout.bitCount == 4; }

    void putRun(std::uint32_t count, std::uint8_t code)
    {
        checkRoom(count);
        putPixels(count,
            [this, code](std::uint64_t i) { return isFourBits() ? (i % 2 == 0 ? code >> 4 : code & 0xFU) : code; });
    }

    void putAbsolute(std::uint32_t count)
    {
        const std::uint64_t length = isFourBits() ? (count + 1) / 2 : count;
        const std::string_view codes = m_bits.span(m_at, length, "absolute run");
        checkRoom(count);
        putPixels(count, [this, codes](std::uint64_t i) {
            const auto byte = static_cast<std::uint8_t>(codes[isFourBits() ? i / 2 : i]);
            return isFourBits() ? (i % 2 == 0 ? byte >> 4 : byte & 0xFU) : byte;
        });
        m_at += length + length % 2;
    }

    // Only the pixels the image shows are written, so a run costs what the image holds of it,
    // never the count the code declares.
    template <class IndexAt> void putPixels(std::uint32_t count, IndexAt indexAt)
    {
        const auto first = static_cast<std::int64_t>(m_x);
        const auto end = first + count;
        m_x += count;
        const int y = m_sampling.rowShowing(static_cast<std::int64_t>(height() - 1 - m_row));
        if (y < 0)
            return;
        auto *target = reinterpret_cast<QRgb *>(m_image.scanLine(y));
        for (int x = m_sampling.firstColumnFrom(first); x < m_image.width(); ++x) {
            const std::int64_t column = m_sampling.column(x);
            if (column >= end)
                break;
            target[x] = m_colors[indexAt(static_cast<std::uint64_t>(column - first))];
        }
    }

    void moveBy(std::uint32_t right, std::uint32_t up)
    {
        m_x += right;
        m_row += up;
        if (m_x > width() || m_row > height())
            m_bits.fail("a move to column " + std::to_string(m_x) + ", row " + std::to_string(m_row)
                + " lies past the bitmap's " + size());
    }

    // Each run stays on its own row: it may neither wrap nor lie above the top row.
    void checkRoom(std::uint32_t count) const
    {
        if (m_row >= height() || m_x + count > width())
            m_bits.fail("a run of " + std::to_string(count) + " pixels at column " + std::to_string(m_x) + ", row "
                + std::to_string(m_row) + " lies past the bitmap's " + size());
    }

    std::uint64_t width() const { return static_cast<std::uint32_t>(m_layout.width); }
    std::uint64_t height() const { return static_cast<std::uint32_t>(m_layout.height); }
    std::string size() const
    {
        return std::to_string(m_layout.width) + " x " + std::to_string(m_layout.height) + " pixels";
    }

    const Bytes &m_bits;
    const DibLayout &m_layout;
    const std::vector<QRgb> &m_colors;
    const Sampling &m_sampling;
    QImage &m_image;
    std::uint64_t m_at = 0;
    std::uint64_t m_x = 0;
    std::uint64_t m_row = 0; // from the bottom
};

// The wanted rectangle within the bitmap; the whole bitmap when none is wanted.
QRect partOf(const DibLayout &layout, const DibPart &wanted)
{
    if (!wanted.source)
        return {0, 0, layout.width, layout.height};
    const DibPart::Rect &source = *wanted.source;
    const std::int64_t left = std::clamp<std::int64_t>(source.left, 0, layout.width);
    const std::int64_t top = std::clamp<std::int64_t>(source.top, 0, layout.height);
    const std::int64_t right =
        std::clamp<std::int64_t>(source.left + std::max<std::int64_t>(source.width, 0), 0, layout.width);
    const std::int64_t bottom =
        std::clamp<std::int64_t>(source.top + std::max<std::int64_t>(source.height, 0), 0, layout.height);
    if (right <= left || bottom <= top)
        return {};
    return {
        static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left), static_cast<int>(bottom - top)};
}

// The part's size, no larger than the limit, and for run-length codes no larger than they can fill.
QSize decodedSize(const DibLayout &layout, QSize part, QSize limit, std::uint64_t codeBytes)
{
    QSize size = part;
    if (limit.isValid())
        size = size.boundedTo(limit.expandedTo(QSize(1, 1)));
    if (!layout.isRunLength())
        return size;
    const std::uint64_t budget = std::max<std::uint64_t>(1, codeBytes * RunLengthPixelsPerByte);
    const std::uint64_t pixels =
        std::uint64_t{static_cast<std::uint32_t>(size.width())} * static_cast<std::uint32_t>(size.height());
    if (pixels <= budget)
        return size;
    const double scale = std::sqrt(static_cast<double>(budget) / static_cast<double>(pixels));
    QSize scaled(
        std::max(1, static_cast<int>(size.width() * scale)), std::max(1, static_cast<int>(size.height() * scale)));
    // A sliver one pixel thin takes along its length what the scale could not take across it.
    const int along = static_cast<int>(std::min<std::uint64_t>(budget, std::numeric_limits<int>::max()));
    if (scaled.height() == 1)
        scaled.setWidth(std::min(size.width(), along));
    if (scaled.width() == 1)
        scaled.setHeight(std::min(size.height(), along));
    return scaled;
}

} // namespace

QSize decodedDibSize(std::string_view infoBytes, std::string_view bitsBytes, const DibPart &wanted)
{
    const Bytes info(infoBytes, "the bitmap's info header");
    const DibLayout layout = readLayout(info);
    // Bits too short for the rows are refused before their pixels are counted, as decoding refuses them.
    if (!layout.isRunLength())
        (void)pixelRows(Bytes(bitsBytes, "the bitmap's bits"), layout);
    const QRect part = partOf(layout, wanted);
    if (part.isEmpty())
        return {};
    return decodedSize(layout, part.size(), wanted.limit, bitsBytes.size());
}

DecodedDib decodeDibPart(
    std::string_view infoBytes, std::string_view bitsBytes, ColorUsage usage, const DibPart &wanted)
{
    const Bytes info(infoBytes, "the bitmap's info header");
    const Bytes bits(bitsBytes, "the bitmap's bits");
    const DibLayout layout = readLayout(info);
    const std::string_view rows = layout.isRunLength() ? std::string_view() : pixelRows(bits, layout);

    std::vector<QRgb> colors;
    std::array<ChannelMask, 3> masks{ChannelMask(0), ChannelMask(0), ChannelMask(0)};
    if (layout.bitCount <= 8)
        colors = readColorTable(info, layout, usage);
    else
        masks = readMasks(info, layout);

    const QRect part = partOf(layout, wanted);
    if (part.isEmpty())
        return {QImage(), part};
    const QSize size = decodedSize(layout, part.size(), wanted.limit, bits.size());
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        info.fail("no memory for a bitmap of " + std::to_string(size.width()) + " x " + std::to_string(size.height()));
    const Sampling sampling(part, size);
    if (layout.isRunLength()) {
        // A new device bitmap is black; the codes may skip pixels, which keep that.
        image.fill(Qt::black);
        RunExpander(bits, layout, colors, sampling, image).expand();
    } else {
        unpackRows(rows, layout, colors, masks, sampling, image);
    }
    return {std::move(image), part};
}

QImage decodeDib(std::string_view info, std::string_view bits, ColorUsage usage)
{
    return decodeDibPart(info, bits, usage, {}).image;
}

} // namespace metafile
