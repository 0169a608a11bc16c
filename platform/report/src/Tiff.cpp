#include "Tiff.h"

#include "RowReduction.h"

#include "report/PictureBudget.h"

#include <tiffio.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace report {

namespace {

// The most libtiff may allocate at once (what one picture may hold): a strip or tile of a damaged
// file can declare gigabytes.
constexpr tmsize_t LargestTiffAllocation = LargestPicturePixels * PictureBytesPerPixel;
// What libtiff's decoders keep for each column (a fax decoder's runs of the row and the one
// above), beside the band it hands over.
constexpr std::int64_t DecoderBytesPerColumn = 16;

// The bytes libtiff reads from, and the first error it reports about them.
struct TiffSource
{
    std::string_view bytes;
    toff_t at = 0;
    std::string reason;
};

tmsize_t readTiffBytes(thandle_t handle, void *out, tmsize_t count)
{
    auto *source = static_cast<TiffSource *>(handle);
    const toff_t left = source->at < source->bytes.size() ? source->bytes.size() - source->at : 0;
    const auto taken = static_cast<toff_t>(std::max<tmsize_t>(count, 0)) < left ? static_cast<toff_t>(count) : left;
    std::memcpy(out, source->bytes.data() + source->at, taken);
    source->at += taken;
    return static_cast<tmsize_t>(taken);
}

tmsize_t writeNothing(thandle_t, void *, tmsize_t)
{
    return 0;
}

toff_t seekTo(thandle_t handle, toff_t offset, int whence)
{
    auto *source = static_cast<TiffSource *>(handle);
    if (whence == SEEK_CUR)
        offset += source->at;
    else if (whence == SEEK_END)
        offset += source->bytes.size();
    source->at = offset;
    return offset;
}

int closeNothing(thandle_t)
{
    return 0;
}

toff_t sizeOf(thandle_t handle)
{
    return static_cast<TiffSource *>(handle)->bytes.size();
}

// The bytes are in memory already: libtiff reads strips and tiles from them where they lie.
int mapBytes(thandle_t handle, void **base, toff_t *size)
{
    auto *source = static_cast<TiffSource *>(handle);
    *base = const_cast<char *>(source->bytes.data());
    *size = source->bytes.size();
    return 1;
}

void unmapNothing(thandle_t, void *, toff_t) {}

int recordError(TIFF *, void *userData, const char *, const char *format, va_list arguments)
{
    auto *source = static_cast<TiffSource *>(userData);
    if (source->reason.empty()) {
        char text[512];
        // libtiff's own format with its arguments, as its default handler prints them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        std::vsnprintf(text, sizeof text, format, arguments);
#pragma GCC diagnostic pop
        source->reason = text;
    }
    return 1;
}

// Warnings (unknown tags, a fax row a few pixels short) change nothing that is drawn.
int ignoreWarning(TIFF *, void *, const char *, const char *, va_list)
{
    return 1;
}

// libtiff opened on bytes in memory; its errors are kept as the reason a frame cannot be read.
class OpenTiff
{
public:
    explicit OpenTiff(std::string_view bytes)
        : m_source{bytes, 0, {}}
    {
        if (!isTiff(bytes))
            return;
        const std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> options(
            TIFFOpenOptionsAlloc(), TIFFOpenOptionsFree);
        TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), LargestTiffAllocation);
        TIFFOpenOptionsSetErrorHandlerExtR(options.get(), recordError, &m_source);
        TIFFOpenOptionsSetWarningHandlerExtR(options.get(), ignoreWarning, nullptr);
        m_tiff = TIFFClientOpenExt("picture", "r", &m_source, readTiffBytes, writeNothing, seekTo, closeNothing, sizeOf,
            mapBytes, unmapNothing, options.get());
    }
    ~OpenTiff()
    {
        if (m_tiff != nullptr)
            TIFFClose(m_tiff);
    }
    OpenTiff(const OpenTiff &) = delete;
    OpenTiff &operator=(const OpenTiff &) = delete;

    TIFF *get() const { return m_tiff; }
    // Positions on frame `frame`; false with the reason when it cannot.
    bool setFrame(int frame)
    {
        if (m_tiff == nullptr)
            return false;
        return frame == 0 || TIFFSetDirectory(m_tiff, static_cast<tdir_t>(frame)) == 1;
    }
    std::string reason(std::string_view fallback) const
    {
        return m_source.reason.empty() ? std::string(fallback) : "libtiff: " + m_source.reason;
    }

private:
    TiffSource m_source;
    TIFF *m_tiff = nullptr;
};

// How a frame's samples are laid out, as far as they are read here.
struct Layout
{
    QSize declared;
    std::uint16_t photometric = 0;
    std::uint16_t bitsPerSample = 1;
    std::uint16_t samplesPerPixel = 1;
    int alphaSample = -1; // the sample holding alpha, if any
    bool alphaAssociated = false;
    bool tiled = false;
    std::uint32_t tileWidth = 0;
    std::uint32_t tileHeight = 0;
    // Kinds the rows are not read of here (CMYK, Lab, planes apart, YCbCr not in JPEG): libtiff's
    // RGBA reader decodes the whole frame.
    bool wholeFrame = false;
    int channels = 0;
    std::int64_t bandBytes = 0;
    const std::uint16_t *palette[3] = {nullptr, nullptr, nullptr};
    bool eightBitPalette = false;
    // For rows of one sample of eight bits or fewer (bilevel and grey scans, palettes): the pixels
    // each stored byte holds (8 / bitsPerSample of `channels` bytes), so that a row is converted a
    // byte at a time by looking it up.
    std::vector<unsigned char> bytePixels;
};

template <typename T>
T tagValue(TIFF *tiff, ttag_t tag, T fallback)
{
    T value = fallback;
    return TIFFGetFieldDefaulted(tiff, tag, &value) == 1 ? value : fallback;
}

bool isRowDepth(std::uint16_t bits)
{
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16;
}

// Some writers store palettes of eight-bit values in the sixteen bits TIFF asks for.
bool isEightBitPalette(const std::uint16_t *const palette[3], std::size_t entries)
{
    for (std::size_t channel = 0; channel < 3; ++channel) {
        for (std::size_t entry = 0; entry < entries; ++entry) {
            if (palette[channel][entry] > 255)
                return false;
        }
    }
    return true;
}

// A stored sample as eight bits.
unsigned char eightBits(unsigned value, unsigned bits)
{
    if (bits == 8)
        return static_cast<unsigned char>(value);
    if (bits == 16)
        return static_cast<unsigned char>(value >> 8);
    return static_cast<unsigned char>(value * 255 / ((1U << bits) - 1));
}

// The pixels each byte of a one-sample row of eight bits or fewer holds.
std::vector<unsigned char> bytePixelsOf(const Layout &layout)
{
    const unsigned bits = layout.bitsPerSample;
    const unsigned mask = (1U << bits) - 1;
    const auto channels = static_cast<std::size_t>(layout.channels);
    const std::size_t pixelsPerByte = 8 / bits;
    std::vector<unsigned char> pixels(256 * pixelsPerByte * channels);
    unsigned char *pixel = pixels.data();
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (std::size_t i = 1; i <= pixelsPerByte; ++i, pixel += channels) {
            const unsigned value = (byte >> (8 - bits * i)) & mask;
            if (layout.photometric == PHOTOMETRIC_PALETTE) {
                for (std::size_t c = 0; c < 3; ++c) {
                    const unsigned entry = layout.palette[c][value];
                    pixel[c] = static_cast<unsigned char>(layout.eightBitPalette ? entry : entry >> 8);
                }
            } else {
                const unsigned char grey = eightBits(value, bits);
                pixel[0] = layout.photometric == PHOTOMETRIC_MINISWHITE ? static_cast<unsigned char>(255 - grey) : grey;
            }
        }
    }
    return pixels;
}

// The layout of the frame `tiff` is on; none when its header cannot be read.
std::optional<Layout> layoutOf(TIFF *tiff)
{
    Layout layout;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) != 1 || TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) != 1
        || width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return std::nullopt;
    layout.declared = QSize(static_cast<int>(width), static_cast<int>(height));
    layout.photometric = tagValue<std::uint16_t>(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    layout.bitsPerSample = tagValue<std::uint16_t>(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    layout.samplesPerPixel = tagValue<std::uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    const auto planar = tagValue<std::uint16_t>(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    const auto compression = tagValue<std::uint16_t>(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    if (layout.photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG) {
        // libjpeg turns the samples into RGB itself, subsampling and all.
        TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        layout.photometric = PHOTOMETRIC_RGB;
    }
    std::uint16_t extraCount = 0;
    std::uint16_t *extra = nullptr;
    const bool grey = layout.photometric == PHOTOMETRIC_MINISWHITE || layout.photometric == PHOTOMETRIC_MINISBLACK;
    const int baseSamples = layout.photometric == PHOTOMETRIC_RGB ? 3 : 1;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) == 1 && extraCount > 0
        && (extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA)
        && layout.samplesPerPixel > baseSamples) {
        layout.alphaSample = baseSamples;
        layout.alphaAssociated = extra[0] == EXTRASAMPLE_ASSOCALPHA;
    }
    const bool rowsRead = (planar == PLANARCONFIG_CONTIG || layout.samplesPerPixel == 1)
        && isRowDepth(layout.bitsPerSample)
        && ((grey && layout.samplesPerPixel >= 1)
            || (layout.photometric == PHOTOMETRIC_RGB && layout.samplesPerPixel >= 3 && layout.bitsPerSample >= 8)
            || (layout.photometric == PHOTOMETRIC_PALETTE && layout.samplesPerPixel == 1
                && layout.bitsPerSample <= 8));
    if (layout.photometric == PHOTOMETRIC_PALETTE && rowsRead) {
        std::uint16_t *red = nullptr;
        std::uint16_t *green = nullptr;
        std::uint16_t *blue = nullptr;
        if (TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue) != 1)
            return std::nullopt;
        layout.palette[0] = red;
        layout.palette[1] = green;
        layout.palette[2] = blue;
        layout.eightBitPalette = isEightBitPalette(layout.palette, std::size_t{1} << layout.bitsPerSample);
    }
    layout.wholeFrame = !rowsRead;
    layout.tiled = TIFFIsTiled(tiff) != 0;
    if (layout.wholeFrame) {
        layout.channels = 4;
        layout.bandBytes = pixelCount(layout.declared) * 4;
    } else {
        layout.channels = layout.alphaSample >= 0 ? 4 : layout.photometric == PHOTOMETRIC_MINISWHITE
                || layout.photometric == PHOTOMETRIC_MINISBLACK
            ? 1
            : 3;
        if (layout.tiled) {
            TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &layout.tileWidth);
            TIFFGetField(tiff, TIFFTAG_TILELENGTH, &layout.tileHeight);
            if (layout.tileWidth == 0 || layout.tileHeight == 0)
                return std::nullopt;
            const std::int64_t across = (std::int64_t{width} + layout.tileWidth - 1) / layout.tileWidth;
            layout.bandBytes = static_cast<std::int64_t>(TIFFTileSize64(tiff)) * across;
        } else {
            layout.bandBytes = static_cast<std::int64_t>(TIFFScanlineSize64(tiff));
        }
        if (layout.bandBytes <= 0)
            return std::nullopt;
        if (layout.samplesPerPixel == 1 && layout.bitsPerSample <= 8)
            layout.bytePixels = bytePixelsOf(layout);
    }
    return layout;
}

// Sample `index` of a row of samples of `bits` each, as stored.
unsigned storedSample(const unsigned char *row, std::size_t index, unsigned bits)
{
    if (bits == 8)
        return row[index];
    if (bits == 16) {
        std::uint16_t value = 0;
        std::memcpy(&value, row + 2 * index, 2);
        return value;
    }
    const std::size_t bit = index * bits;
    const unsigned mask = (1U << bits) - 1;
    return (row[bit / 8] >> (8 - bits - bit % 8)) & mask;
}

unsigned char unpremultiplied(unsigned char colour, unsigned char alpha)
{
    return alpha == 0 ? 0 : static_cast<unsigned char>(std::min(255, colour * 255 / alpha));
}

// Whole stored bytes of a one-sample row looked up, `Bytes` pixel bytes each: a scan at 1200 dpi
// holds 134 million samples, which the general conversion below takes many times as long over.
template <std::size_t Bytes>
unsigned char *convertWholeBytes(
    const unsigned char *bytePixels, const unsigned char *row, std::size_t count, unsigned char *pixel)
{
    for (std::size_t i = 0; i < count; ++i, pixel += Bytes)
        std::memcpy(pixel, bytePixels + std::size_t{row[i]} * Bytes, Bytes);
    return pixel;
}

void convertByteRow(const Layout &layout, const unsigned char *row, unsigned char *pixel)
{
    const std::size_t pixelsPerByte = 8 / layout.bitsPerSample;
    const auto channels = static_cast<std::size_t>(layout.channels);
    const auto width = static_cast<std::size_t>(layout.declared.width());
    const std::size_t whole = width / pixelsPerByte;
    const unsigned char *table = layout.bytePixels.data();
    switch (pixelsPerByte * channels) {
    case 1:
        pixel = convertWholeBytes<1>(table, row, whole, pixel);
        break;
    case 2:
        pixel = convertWholeBytes<2>(table, row, whole, pixel);
        break;
    case 3:
        pixel = convertWholeBytes<3>(table, row, whole, pixel);
        break;
    case 4:
        pixel = convertWholeBytes<4>(table, row, whole, pixel);
        break;
    case 6:
        pixel = convertWholeBytes<6>(table, row, whole, pixel);
        break;
    case 8:
        pixel = convertWholeBytes<8>(table, row, whole, pixel);
        break;
    case 12:
        pixel = convertWholeBytes<12>(table, row, whole, pixel);
        break;
    default:
        pixel = convertWholeBytes<24>(table, row, whole, pixel);
        break;
    }
    if (const std::size_t rest = width % pixelsPerByte)
        std::memcpy(pixel, table + std::size_t{row[whole]} * pixelsPerByte * channels, rest * channels);
}

// One stored row as `layout.channels` eight-bit samples a pixel, alpha not premultiplied.
void convertRow(const Layout &layout, const unsigned char *row, std::vector<unsigned char> &out)
{
    if (!layout.bytePixels.empty()) {
        convertByteRow(layout, row, out.data());
        return;
    }
    // Eight-bit colour, with unassociated alpha or none, is stored as it is decoded.
    if (layout.bitsPerSample == 8 && layout.samplesPerPixel == layout.channels && !layout.alphaAssociated) {
        std::memcpy(out.data(), row, out.size());
        return;
    }
    const unsigned bits = layout.bitsPerSample;
    const std::size_t samples = layout.samplesPerPixel;
    const auto channels = static_cast<std::size_t>(layout.channels);
    const auto width = static_cast<std::size_t>(layout.declared.width());
    const bool colour = layout.photometric == PHOTOMETRIC_RGB;
    for (std::size_t x = 0; x < width; ++x) {
        unsigned char *pixel = out.data() + x * channels;
        const std::size_t first = x * samples;
        unsigned char grey = 0;
        if (colour) {
            for (std::size_t c = 0; c < 3; ++c)
                pixel[c] = eightBits(storedSample(row, first + c, bits), bits);
        } else {
            grey = eightBits(storedSample(row, first, bits), bits);
            if (layout.photometric == PHOTOMETRIC_MINISWHITE)
                grey = static_cast<unsigned char>(255 - grey);
            pixel[0] = grey;
        }
        if (layout.alphaSample < 0)
            continue;
        const unsigned char alpha =
            eightBits(storedSample(row, first + static_cast<std::size_t>(layout.alphaSample), bits), bits);
        if (!colour)
            pixel[1] = pixel[2] = grey;
        pixel[3] = alpha;
        if (layout.alphaAssociated) {
            for (std::size_t c = 0; c < 3; ++c)
                pixel[c] = unpremultiplied(pixel[c], alpha);
        }
    }
}

// The rows of a frame libtiff cannot hand over a row at a time, through its RGBA reader: the whole
// frame at once, premultiplied, which the reduction takes apart.
bool readWholeFrame(TIFF *tiff, const Layout &layout, RowReduction &reduction)
{
    const auto width = static_cast<std::size_t>(layout.declared.width());
    const auto height = static_cast<std::size_t>(layout.declared.height());
    std::vector<std::uint32_t> raster(width * height);
    if (TIFFReadRGBAImageOriented(tiff, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
            raster.data(), ORIENTATION_TOPLEFT, 0)
        != 1)
        return false;
    std::vector<unsigned char> row(width * 4);
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint32_t *source = raster.data() + y * width;
        for (std::size_t x = 0; x < width; ++x) {
            const auto alpha = static_cast<unsigned char>(TIFFGetA(source[x]));
            row[4 * x] = unpremultiplied(static_cast<unsigned char>(TIFFGetR(source[x])), alpha);
            row[4 * x + 1] = unpremultiplied(static_cast<unsigned char>(TIFFGetG(source[x])), alpha);
            row[4 * x + 2] = unpremultiplied(static_cast<unsigned char>(TIFFGetB(source[x])), alpha);
            row[4 * x + 3] = alpha;
        }
        reduction.add(row.data());
    }
    return true;
}

bool readStripRows(TIFF *tiff, const Layout &layout, RowReduction &reduction)
{
    std::vector<unsigned char> stored(static_cast<std::size_t>(layout.bandBytes));
    std::vector<unsigned char> row(static_cast<std::size_t>(layout.declared.width()) * layout.channels);
    for (int y = 0; y < layout.declared.height(); ++y) {
        if (TIFFReadScanline(tiff, stored.data(), static_cast<std::uint32_t>(y), 0) < 0)
            return false;
        convertRow(layout, stored.data(), row);
        reduction.add(row.data());
    }
    return true;
}

// Tiles a tile high across the frame put side by side, then handed on a row at a time.
bool readTileRows(TIFF *tiff, const Layout &layout, RowReduction &reduction)
{
    const auto tileBytes = static_cast<std::size_t>(TIFFTileSize64(tiff));
    const auto tileRowBytes = static_cast<std::size_t>(TIFFTileRowSize64(tiff));
    const auto width = static_cast<std::uint32_t>(layout.declared.width());
    const auto height = static_cast<std::uint32_t>(layout.declared.height());
    const std::size_t across = (width + layout.tileWidth - 1) / layout.tileWidth;
    const std::size_t bandRowBytes = across * tileRowBytes;
    std::vector<unsigned char> tile(tileBytes);
    std::vector<unsigned char> band(bandRowBytes * layout.tileHeight);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * layout.channels);
    for (std::uint32_t top = 0; top < height; top += layout.tileHeight) {
        for (std::size_t column = 0; column < across; ++column) {
            if (TIFFReadTile(tiff, tile.data(), static_cast<std::uint32_t>(column * layout.tileWidth), top, 0, 0) < 0)
                return false;
            for (std::size_t y = 0; y < layout.tileHeight; ++y)
                std::memcpy(band.data() + y * bandRowBytes + column * tileRowBytes, tile.data() + y * tileRowBytes,
                    tileRowBytes);
        }
        const std::uint32_t rows = std::min(layout.tileHeight, height - top);
        for (std::size_t y = 0; y < rows; ++y) {
            convertRow(layout, band.data() + y * bandRowBytes, row);
            reduction.add(row.data());
        }
    }
    return true;
}

} // namespace

bool isTiff(std::string_view bytes)
{
    const std::string_view start = bytes.substr(0, 4);
    return start == std::string_view("II*\0", 4) || start == std::string_view("MM\0*", 4)
        || start == std::string_view("II+\0", 4) || start == std::string_view("MM\0+", 4);
}

int tiffFrameCount(std::string_view bytes)
{
    const OpenTiff tiff(bytes);
    return tiff.get() == nullptr ? 0 : static_cast<int>(TIFFNumberOfDirectories(tiff.get()));
}

TiffFrames tiffFrames(std::string_view bytes)
{
    const int count = tiffFrameCount(bytes);
    // The last frame that can be read says whether another follows it; reading that one gives
    // libtiff's reason it cannot be (counting says only that it stopped).
    OpenTiff last(bytes);
    if (count == 0 || !last.setFrame(count - 1) || TIFFLastDirectory(last.get()) != 0)
        return {count, {}};
    (void)TIFFReadDirectory(last.get());
    return {count, last.reason("libtiff cannot read it")};
}

std::optional<TiffHeader> tiffHeader(std::string_view bytes, int frame, std::string *reason)
{
    OpenTiff tiff(bytes);
    std::optional<Layout> layout;
    if (tiff.setFrame(frame))
        layout = layoutOf(tiff.get());
    if (!layout) {
        if (reason != nullptr)
            *reason = tiff.reason("its TIFF header cannot be read");
        return std::nullopt;
    }
    TiffHeader header{layout->declared, layout->channels, layout->bandBytes, layout->wholeFrame, {}, 1};
    float across = 0;
    float down = 0;
    if (TIFFGetField(tiff.get(), TIFFTAG_XRESOLUTION, &across) == 1
        && TIFFGetField(tiff.get(), TIFFTAG_YRESOLUTION, &down) == 1 && std::isfinite(across) && std::isfinite(down)
        && across > 0 && down > 0)
        header.resolution = QSizeF(across, down);
    header.orientation = tagValue<std::uint16_t>(tiff.get(), TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    return header;
}

std::int64_t tiffDecoderPixels(const TiffHeader &header, QSize size)
{
    constexpr std::int64_t BytesPerDecodedColumn =
        3 * 4 * static_cast<std::int64_t>(sizeof(float)) + static_cast<std::int64_t>(sizeof(ColumnSpan));
    const std::int64_t width = header.declared.width();
    const std::int64_t height = header.declared.height();
    const std::int64_t bytes = header.bandBytes + (header.channels + DecoderBytesPerColumn) * width
        + static_cast<std::int64_t>(sizeof(Share)) * (width + height) + BytesPerDecodedColumn * size.width();
    return (bytes + PictureBytesPerPixel - 1) / PictureBytesPerPixel;
}

DecodedTiff decodeTiff(std::string_view bytes, int frame, QSize size)
{
    OpenTiff tiff(bytes);
    if (!tiff.setFrame(frame))
        return {{}, tiff.reason("it is no TIFF libtiff reads")};
    const std::optional<Layout> layout = layoutOf(tiff.get());
    if (!layout)
        return {{}, tiff.reason("its TIFF header cannot be read")};
    if (size.isEmpty() || size.width() > layout->declared.width() || size.height() > layout->declared.height())
        return {{}, "it cannot be decoded at " + std::to_string(size.width()) + " x " + std::to_string(size.height())};
    QImage image(size, formatOf(layout->channels, true));
    if (image.isNull())
        return {{}, "no memory for the picture"};
    RowReduction reduction(layout->declared, image, layout->channels);
    const bool read = layout->wholeFrame ? readWholeFrame(tiff.get(), *layout, reduction)
        : layout->tiled                  ? readTileRows(tiff.get(), *layout, reduction)
                                         : readStripRows(tiff.get(), *layout, reduction);
    if (!read)
        return {{}, tiff.reason("its TIFF data cannot be decoded")};
    return {std::move(image), {}};
}

} // namespace report
