#include "metafile/Emf.h"

#include "Bytes.h"

#include <array>
#include <bit>
#include <cstdlib>
#include <limits>

namespace metafile {

namespace {

constexpr std::uint32_t InfoHeaderSize = 40; // BITMAPINFOHEADER; later versions extend it
constexpr std::uint32_t Uncompressed = 0; // BI_RGB
constexpr std::uint32_t BitFields = 3; // BI_BITFIELDS
// Past this an image costs more memory than any picture of a claim document needs; a file may
// claim any size in its header, and the bits it brings do not bound a 1-bit image's expansion.
constexpr std::uint64_t MaximumPixels = std::uint64_t{1} << 26;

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

struct DibLayout
{
    int width = 0;
    int height = 0; // rows
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = 0;
    std::uint64_t stride = 0;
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
    case 4:
    case 8:
    case 24:
        if (layout.compression != Uncompressed)
            info.fail("compression " + std::to_string(layout.compression) + " is not read here");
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

} // namespace

QImage decodeDib(std::string_view infoBytes, std::string_view bitsBytes, ColorUsage usage)
{
    const Bytes info(infoBytes, "the bitmap's info header");
    const Bytes bits(bitsBytes, "the bitmap's bits");
    const DibLayout layout = readLayout(info);
    (void)bits.span(0, layout.stride * static_cast<std::uint32_t>(layout.height), "pixel rows");

    std::vector<QRgb> colors;
    std::array<ChannelMask, 3> masks{ChannelMask(0), ChannelMask(0), ChannelMask(0)};
    if (layout.bitCount <= 8)
        colors = readColorTable(info, layout, usage);
    else
        masks = readMasks(info, layout);

    QImage image(layout.width, layout.height, QImage::Format_RGB32);
    if (image.isNull())
        info.fail("no memory for a bitmap of " + std::to_string(layout.width) + " x " + std::to_string(layout.height));
    const auto *data = reinterpret_cast<const std::uint8_t *>(bitsBytes.data());
    for (int row = 0; row < layout.height; ++row) {
        const std::uint8_t *source = data + layout.stride * static_cast<std::uint32_t>(row);
        auto *target = reinterpret_cast<QRgb *>(image.scanLine(layout.topDown ? row : layout.height - 1 - row));
        for (int column = 0; column < layout.width; ++column) {
            const auto x = static_cast<std::size_t>(column);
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
    return image;
}

} // namespace metafile
