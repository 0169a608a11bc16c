#include "Tiff.h"

#include "RowReduction.h"

#include "report/Bitmaps.h"
#include "report/PictureBudget.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace report {

namespace {

// The most libtiff may allocate at once (what one picture may hold): a strip or tile of a damaged
// file can declare gigabytes.
constexpr tmsize_t LargestTiffAllocation = LargestPicturePixels * PictureBytesPerPixel;
// What libtiff's decoders keep for each column (a fax decoder's runs of the row and the one
// above), beside the band it hands over.
constexpr std::int64_t DecoderBytesPerColumn = 16;

// Sizes and work figures come from declared widths, heights and sample counts, which a few bytes of
// header can make as large as they like: past what 64 bits hold they stay at the largest, which
// every bound refuses.
std::int64_t cappedProduct(std::int64_t a, std::int64_t b)
{
    std::int64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<std::int64_t>::max() : product;
}

std::int64_t cappedSum(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<std::int64_t>::max() : sum;
}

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
    std::uint64_t fileSize() const { return m_source.bytes.size(); }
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
    std::uint16_t compression = COMPRESSION_NONE;
    std::uint16_t bitsPerSample = 1;
    std::uint16_t samplesPerPixel = 1;
    int alphaSample = -1; // the sample holding alpha, if any
    bool alphaAssociated = false;
    bool tiled = false;
    bool planes = false; // each sample in a plane of its own
    std::uint32_t rowsPerStrip = 0; // of planes apart
    std::uint32_t tileWidth = 0;
    std::uint32_t tileHeight = 0;
    // Kinds the rows are not read of here (Lab, planes apart, YCbCr not in JPEG, colour of fewer
    // than eight bits): libtiff's RGBA reader decodes the whole frame.
    bool wholeFrame = false;
    int channels = 0;
    std::int64_t bandBytes = 0;
    const std::uint16_t *palette[3] = {nullptr, nullptr, nullptr};
    bool eightBitPalette = false;
    // Rows of one sample of eight bits or fewer (bilevel and grey scans, palettes) are reduced as
    // they are stored, a byte at a time.
    std::optional<PackedPixels> packed;
    // The other rows are first made eight-bit levels, sample by sample: for depths below eight,
    // the levels each stored byte holds (8 / bitsPerSample of them).
    std::vector<unsigned char> byteLevels;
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

// A stored sample of fewer than eight bits as eight bits.
unsigned char eightBits(unsigned value, unsigned bits)
{
    return static_cast<unsigned char>(value * 255 / ((1U << bits) - 1));
}

// The samples, at eight bits each, that each of the 256 values of a stored byte holds at `bits`
// (fewer than eight) a sample.
std::vector<unsigned char> byteLevelsOf(unsigned bits)
{
    const unsigned mask = (1U << bits) - 1;
    const std::size_t perByte = 8 / bits;
    std::vector<unsigned char> levels(256 * perByte);
    unsigned char *level = levels.data();
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (std::size_t i = 1; i <= perByte; ++i)
            *level++ = eightBits((byte >> (8 - bits * i)) & mask, bits);
    }
    return levels;
}

// The pixels each byte of a one-sample row of eight bits or fewer holds.
PackedPixels packedPixelsOf(const Layout &layout)
{
    const unsigned bits = layout.bitsPerSample;
    const auto channels = static_cast<std::size_t>(layout.channels);
    const std::size_t pixelsPerByte = 8 / bits;
    const std::vector<unsigned char> levels = bits == 8 ? std::vector<unsigned char>() : byteLevelsOf(bits);
    std::vector<unsigned char> pixels(256 * pixelsPerByte * channels);
    unsigned char *pixel = pixels.data();
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (std::size_t i = 1; i <= pixelsPerByte; ++i, pixel += channels) {
            const unsigned value = (byte >> (8 - bits * i)) & ((1U << bits) - 1);
            if (layout.photometric == PHOTOMETRIC_PALETTE) {
                for (std::size_t c = 0; c < 3; ++c) {
                    const unsigned entry = layout.palette[c][value];
                    pixel[c] = static_cast<unsigned char>(layout.eightBitPalette ? entry : entry >> 8);
                }
            } else {
                const unsigned char grey =
                    bits == 8 ? static_cast<unsigned char>(value) : levels[byte * pixelsPerByte + i - 1];
                pixel[0] = layout.photometric == PHOTOMETRIC_MINISWHITE ? static_cast<unsigned char>(255 - grey) : grey;
            }
        }
    }
    return PackedPixels(static_cast<int>(bits), layout.channels, std::move(pixels));
}

// `a * b / 255` for every pair of eight-bit values, `a` the high byte of the index.
const std::vector<unsigned char> &productTable()
{
    static const std::vector<unsigned char> table = [] {
        std::vector<unsigned char> products(256 * 256);
        for (unsigned a = 0; a < 256; ++a) {
            for (unsigned b = 0; b < 256; ++b)
                products[a * 256 + b] = static_cast<unsigned char>(a * b / 255);
        }
        return products;
    }();
    return table;
}

// A colour premultiplied by `alpha` made whole again, for every pair, `alpha` the high byte of the
// index.
const std::vector<unsigned char> &unpremultipliedTable()
{
    static const std::vector<unsigned char> table = [] {
        std::vector<unsigned char> colours(256 * 256);
        for (unsigned alpha = 1; alpha < 256; ++alpha) {
            for (unsigned colour = 0; colour < 256; ++colour)
                colours[alpha * 256 + colour] = static_cast<unsigned char>(std::min(255U, colour * 255 / alpha));
        }
        return colours;
    }();
    return table;
}

unsigned char unpremultiplied(unsigned char colour, unsigned char alpha)
{
    return unpremultipliedTable()[std::size_t{alpha} * 256 + colour];
}

bool isCmyk(TIFF *tiff, std::uint16_t photometric)
{
    return photometric == PHOTOMETRIC_SEPARATED
        && tagValue<std::uint16_t>(tiff, TIFFTAG_INKSET, INKSET_CMYK) == INKSET_CMYK;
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
    layout.compression = tagValue<std::uint16_t>(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    if (layout.photometric == PHOTOMETRIC_YCBCR && layout.compression == COMPRESSION_JPEG) {
        // libjpeg turns the samples into RGB itself, subsampling and all.
        TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        layout.photometric = PHOTOMETRIC_RGB;
    }
    std::uint16_t extraCount = 0;
    std::uint16_t *extra = nullptr;
    const bool grey = layout.photometric == PHOTOMETRIC_MINISWHITE || layout.photometric == PHOTOMETRIC_MINISBLACK;
    const bool cmyk = isCmyk(tiff, layout.photometric);
    const int baseSamples = layout.photometric == PHOTOMETRIC_RGB ? 3 : cmyk ? 4 : 1;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) == 1 && extraCount > 0
        && (extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA)
        && layout.samplesPerPixel > baseSamples) {
        layout.alphaSample = baseSamples;
        layout.alphaAssociated = extra[0] == EXTRASAMPLE_ASSOCALPHA;
    }
    // Planes apart are read a strip of each at a time, samples of eight or sixteen bits put side by
    // side; tiles of planes apart only through the RGBA reader.
    layout.planes = planar == PLANARCONFIG_SEPARATE && layout.samplesPerPixel > 1;
    const bool tiled = TIFFIsTiled(tiff) != 0;
    const bool rowsRead = (!layout.planes || (!tiled && layout.bitsPerSample >= 8)) && isRowDepth(layout.bitsPerSample)
        && ((grey && layout.samplesPerPixel >= 1)
            || (layout.photometric == PHOTOMETRIC_RGB && layout.samplesPerPixel >= 3 && layout.bitsPerSample >= 8)
            || (cmyk && layout.samplesPerPixel >= 4 && layout.bitsPerSample >= 8)
            || (layout.photometric == PHOTOMETRIC_PALETTE && layout.samplesPerPixel == 1 && layout.bitsPerSample <= 8));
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
    layout.tiled = tiled;
    if (layout.wholeFrame) {
        layout.channels = 4;
        layout.bandBytes = cappedProduct(pixelCount(layout.declared), 4);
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
            layout.bandBytes = cappedProduct(static_cast<std::int64_t>(TIFFTileSize64(tiff)), across);
        } else if (layout.planes) {
            layout.rowsPerStrip = std::min(tagValue<std::uint32_t>(tiff, TIFFTAG_ROWSPERSTRIP, height), height);
            // A strip of each plane, and a row of them side by side.
            layout.bandBytes = cappedProduct(
                cappedProduct(static_cast<std::int64_t>(TIFFScanlineSize64(tiff)), layout.samplesPerPixel),
                std::int64_t{layout.rowsPerStrip} + 1);
        } else {
            layout.bandBytes = static_cast<std::int64_t>(TIFFScanlineSize64(tiff));
        }
        if (layout.bandBytes <= 0 || (layout.planes && layout.rowsPerStrip == 0))
            return std::nullopt;
        if (layout.samplesPerPixel == 1 && layout.bitsPerSample <= 8)
            layout.packed = packedPixelsOf(layout);
        else if (layout.bitsPerSample < 8)
            layout.byteLevels = byteLevelsOf(layout.bitsPerSample);
    }
    return layout;
}

// A stored byte decoded weighs as two bytes converted or summed: libtiff's decoders (LZW, Deflate,
// fax, JPEG) take a few nanoseconds a byte where the conversion takes one.
constexpr std::int64_t DecodedByteWork = 2;
// The most a byte of compressed data can become: LZW's codes of twelve bits each stand for at most
// the 5,120 bytes libtiff's table may hold; Deflate's longest match of 258 bytes takes two bits at
// the least; PackBits repeats a byte 128 times in two.
constexpr std::int64_t LzwBytesPerByte = 5120 * 8 / 12 + 1;
constexpr std::int64_t DeflateBytesPerByte = 1032;
constexpr std::int64_t PackBitsBytesPerByte = 64;
// A fax coder takes a bit a row at the least (a row like the one above), modified Huffman a byte.
constexpr std::int64_t FaxRowsPerByte = 8;
// A JPEG's Huffman codes take a bit a block of 8 x 8 samples at the least (a difference of nothing).
constexpr std::int64_t JpegBlocksPerByte = 8;
constexpr std::int64_t JpegSamplesPerBlock = 64;

// The bytes the strips or tiles of the frame `tiff` is on hold inside the file, those two of them
// share counted once. A directory may declare far more strips than its file holds entries for
// (libtiff gives the missing ones no data): only strips with data inside the file are sorted, and
// a writer's strips, in file order already, are not.
std::int64_t dataBytesOf(TIFF *tiff, bool tiled, std::uint64_t fileSize)
{
    const std::uint32_t count = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
    bool inFileOrder = true;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t begin = std::min<std::uint64_t>(TIFFGetStrileOffset(tiff, i), fileSize);
        const std::uint64_t length = std::min(TIFFGetStrileByteCount(tiff, i), fileSize - begin);
        if (length == 0)
            continue;
        inFileOrder = inFileOrder && (ranges.empty() || ranges.back().first <= begin);
        ranges.emplace_back(begin, begin + length);
    }
    if (!inFileOrder)
        std::sort(ranges.begin(), ranges.end());
    std::uint64_t bytes = 0;
    std::uint64_t covered = 0;
    for (const auto &[begin, end] : ranges) {
        const std::uint64_t from = std::max(begin, covered);
        if (end > from)
            bytes += end - from;
        covered = std::max(covered, end);
    }
    return static_cast<std::int64_t>(bytes);
}

// The least data the frame's rows take as they are compressed; nothing for the kinds that can say
// no less about it than libtiff finds as it decodes them.
std::int64_t leastDataBytesOf(const Layout &layout, std::int64_t rows, std::int64_t storedBytes)
{
    switch (layout.compression) {
    case COMPRESSION_LZW:
        return storedBytes / LzwBytesPerByte;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return storedBytes / DeflateBytesPerByte;
    case COMPRESSION_PACKBITS:
        return storedBytes / PackBitsBytesPerByte;
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
        return rows / FaxRowsPerByte;
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
        return rows;
    case COMPRESSION_OJPEG:
    case COMPRESSION_JPEG:
        return cappedProduct(pixelCount(layout.declared), layout.samplesPerPixel) / JpegSamplesPerBlock
            / JpegBlocksPerByte;
    default:
        return 0;
    }
}

// What libtiff and the conversion go through for the frame's rows, whatever size it prints at:
// each stored byte as it is decoded, then the eight-bit levels of the samples the rows hold (but
// for eight bits, taken as they are), the pixels they make and those the reduction sums; rows of
// one sample as stored, a byte at a time.
std::int64_t workOf(const Layout &layout, std::int64_t rows, std::int64_t storedRowBytes)
{
    const std::int64_t width = layout.declared.width();
    const bool compressed = layout.compression != COMPRESSION_NONE;
    std::int64_t perRow = cappedProduct(storedRowBytes, compressed ? DecodedByteWork : 1);
    if (layout.wholeFrame)
        perRow = cappedSum(perRow, 3 * 4 * width); // the RGBA raster, its pixels made whole again, and reduced
    else if (layout.packed)
        perRow = cappedSum(perRow, cappedProduct(storedRowBytes, layout.channels));
    else
        perRow = cappedSum(perRow,
            width
                * ((layout.bitsPerSample == 8 ? 0 : layout.samplesPerPixel)
                    + (layout.planes ? layout.samplesPerPixel : 0) + 2 * layout.channels));
    return cappedProduct(rows, perRow);
}

FrameWork frameWorkOf(TIFF *tiff, const Layout &layout, std::uint64_t fileSize)
{
    const std::int64_t height = layout.declared.height();
    std::int64_t rows = height;
    std::int64_t storedRowBytes = static_cast<std::int64_t>(TIFFScanlineSize64(tiff));
    if (layout.tiled && !layout.wholeFrame) {
        rows = (height + layout.tileHeight - 1) / layout.tileHeight * layout.tileHeight;
        storedRowBytes = layout.bandBytes / layout.tileHeight;
    } else if (tagValue<std::uint16_t>(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == PLANARCONFIG_SEPARATE) {
        storedRowBytes = cappedProduct(storedRowBytes, layout.samplesPerPixel);
    }
    FrameWork work;
    work.work = workOf(layout, rows, storedRowBytes);
    // The strips are weighed one by one: a frame its pixels refuse is not (its directory may declare
    // hundreds of thousands of them in a few bytes).
    if (pixelCount(layout.declared) <= LargestTiffPixels)
        work.dataBytes = dataBytesOf(tiff, layout.tiled, fileSize);
    work.leastDataBytes = leastDataBytesOf(layout, rows, cappedProduct(rows, storedRowBytes));
    return work;
}

// A row's samples as eight-bit levels: eight bits as they are, sixteen by their high byte, fewer
// looked up a stored byte at a time.
PIXEL_LOOP const unsigned char *levelsOf(
    const Layout &layout, const unsigned char *row, std::vector<unsigned char> &levels)
{
    const std::size_t count = levels.size();
    if (layout.bitsPerSample == 8)
        return row;
    if (layout.bitsPerSample == 16) {
        for (std::size_t i = 0; i < count; ++i) {
            std::uint16_t value = 0;
            std::memcpy(&value, row + 2 * i, 2);
            levels[i] = static_cast<unsigned char>(value >> 8);
        }
        return levels.data();
    }
    const std::size_t perByte = 8 / layout.bitsPerSample;
    const unsigned char *table = layout.byteLevels.data();
    for (std::size_t byte = 0; byte < count / perByte; ++byte)
        std::memcpy(levels.data() + byte * perByte, table + std::size_t{row[byte]} * perByte, perByte);
    if (const std::size_t rest = count % perByte)
        std::memcpy(levels.data() + count - rest, table + std::size_t{row[count / perByte]} * perByte, rest);
    return levels.data();
}

// One stored row as `layout.channels` eight-bit samples a pixel, alpha not premultiplied.
PIXEL_LOOP void convertRow(
    const Layout &layout, const unsigned char *row, std::vector<unsigned char> &levels, std::vector<unsigned char> &out)
{
    // Eight-bit colour, with unassociated alpha or none, is stored as it is decoded.
    if (layout.bitsPerSample == 8 && layout.photometric == PHOTOMETRIC_RGB && layout.samplesPerPixel == layout.channels
        && !layout.alphaAssociated) {
        std::memcpy(out.data(), row, out.size());
        return;
    }
    const unsigned char *sample = levelsOf(layout, row, levels);
    const std::size_t samples = layout.samplesPerPixel;
    const auto channels = static_cast<std::size_t>(layout.channels);
    const auto width = static_cast<std::size_t>(layout.declared.width());
    const unsigned char *products = productTable().data();
    const unsigned char *whole = unpremultipliedTable().data();
    const bool cmyk = layout.photometric == PHOTOMETRIC_SEPARATED;
    const bool inverted = layout.photometric == PHOTOMETRIC_MINISWHITE;
    const auto alphaAt = static_cast<std::size_t>(std::max(layout.alphaSample, 0));
    unsigned char *pixel = out.data();
    for (std::size_t x = 0; x < width; ++x, pixel += channels, sample += samples) {
        if (layout.photometric == PHOTOMETRIC_RGB) {
            pixel[0] = sample[0];
            pixel[1] = sample[1];
            pixel[2] = sample[2];
        } else if (cmyk) {
            // As libtiff's RGBA reader mixes the inks: each colour what its ink and black leave.
            const std::size_t left = std::size_t{255} - sample[3];
            pixel[0] = products[left * 256 + 255 - sample[0]];
            pixel[1] = products[left * 256 + 255 - sample[1]];
            pixel[2] = products[left * 256 + 255 - sample[2]];
        } else {
            pixel[0] = inverted ? static_cast<unsigned char>(255 - sample[0]) : sample[0];
            if (channels == 4)
                pixel[1] = pixel[2] = pixel[0];
        }
        if (channels != 4)
            continue;
        const std::size_t alpha = sample[alphaAt];
        pixel[3] = static_cast<unsigned char>(alpha);
        if (layout.alphaAssociated) {
            for (std::size_t c = 0; c < 3; ++c)
                pixel[c] = whole[alpha * 256 + pixel[c]];
        }
    }
}

// The rows of a frame libtiff cannot hand over a row at a time, through its RGBA reader: the whole
// frame at once, premultiplied, which the reduction takes apart.
PIXEL_LOOP bool readWholeFrame(TIFF *tiff, const Layout &layout, RowReduction &reduction)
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

// What `RowConversion` holds for a row beside the stored one and the converted one.
std::int64_t conversionBytesOf(const Layout &layout)
{
    if (layout.wholeFrame || layout.packed)
        return 0;
    // A level for every sample: a row of few pixels may declare thousands of samples each.
    return std::int64_t{layout.declared.width()} * layout.samplesPerPixel;
}

// Where the row readers hand each stored row, top to bottom.
class StoredRows
{
public:
    StoredRows() = default;
    StoredRows(const StoredRows &) = delete;
    StoredRows &operator=(const StoredRows &) = delete;
    virtual ~StoredRows() = default;
    virtual void add(const unsigned char *stored) = 0;
};

// Stored rows handed to the reduction: packed as they are, the others converted first.
class RowConversion final : public StoredRows
{
public:
    RowConversion(const Layout &layout, RowReduction &reduction)
        : m_layout(layout)
        , m_reduction(reduction)
    {
        if (layout.packed)
            return;
        const auto width = static_cast<std::size_t>(layout.declared.width());
        m_levels.resize(width * layout.samplesPerPixel);
        m_row.resize(width * static_cast<std::size_t>(layout.channels));
    }

    PIXEL_LOOP void add(const unsigned char *stored) override
    {
        if (m_layout.packed) {
            m_reduction.addPacked(stored, *m_layout.packed);
            return;
        }
        convertRow(m_layout, stored, m_levels, m_row);
        m_reduction.add(m_row.data());
    }

private:
    const Layout &m_layout;
    RowReduction &m_reduction;
    std::vector<unsigned char> m_levels;
    std::vector<unsigned char> m_row;
};

// Whether the frame's rows are of black and white only, one bit a pixel: a fax's or a bilevel
// scanner's page.
bool isBilevel(const Layout &layout)
{
    return !layout.wholeFrame && layout.samplesPerPixel == 1 && layout.bitsPerSample == 1 && layout.channels == 1
        && (layout.photometric == PHOTOMETRIC_MINISWHITE || layout.photometric == PHOTOMETRIC_MINISBLACK);
}

// Stored rows of one bit a pixel copied into a picture of one bit a pixel, black a clear bit.
class BilevelRows final : public StoredRows
{
public:
    BilevelRows(const Layout &layout, QImage &image)
        : m_image(image)
        , m_bytes(static_cast<std::size_t>(layout.declared.width() + 7) / 8)
        , m_invert(layout.photometric == PHOTOMETRIC_MINISWHITE)
    {
    }

    PIXEL_LOOP void add(const unsigned char *stored) override
    {
        if (m_row >= m_image.height())
            return;
        unsigned char *line = m_image.scanLine(m_row++);
        std::memcpy(line, stored, m_bytes);
        if (m_invert)
            invert(line);
    }

private:
    // Eight bytes at a time: a page at 1200 dpi is tens of megabytes.
    PIXEL_LOOP void invert(unsigned char *line) const
    {
        std::size_t at = 0;
        for (; at + 8 <= m_bytes; at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, line + at, 8);
            word = ~word;
            std::memcpy(line + at, &word, 8);
        }
        for (; at < m_bytes; ++at)
            line[at] = static_cast<unsigned char>(~line[at]);
    }

    QImage &m_image;
    std::size_t m_bytes;
    bool m_invert;
    int m_row = 0;
};

bool readStripRows(TIFF *tiff, const Layout &layout, StoredRows &out)
{
    std::vector<unsigned char> stored(static_cast<std::size_t>(layout.bandBytes));
    for (int y = 0; y < layout.declared.height(); ++y) {
        if (TIFFReadScanline(tiff, stored.data(), static_cast<std::uint32_t>(y), 0) < 0)
            return false;
        out.add(stored.data());
    }
    return true;
}

// Planes apart, a strip of each at a time: each row's samples put side by side, then handed on.
PIXEL_LOOP bool readPlaneRows(TIFF *tiff, const Layout &layout, StoredRows &out)
{
    const auto planeRowBytes = static_cast<std::size_t>(TIFFScanlineSize64(tiff));
    const std::size_t samples = layout.samplesPerPixel;
    const std::size_t sampleBytes = layout.bitsPerSample / 8U;
    const auto width = static_cast<std::size_t>(layout.declared.width());
    const auto height = static_cast<std::uint32_t>(layout.declared.height());
    const std::uint32_t stripsPerPlane = (height + layout.rowsPerStrip - 1) / layout.rowsPerStrip;
    const std::size_t planeBytes = planeRowBytes * layout.rowsPerStrip;
    std::vector<unsigned char> planes(planeBytes * samples);
    std::vector<unsigned char> row(width * samples * sampleBytes);
    for (std::uint32_t strip = 0; strip < stripsPerPlane; ++strip) {
        const std::uint32_t rows = std::min(layout.rowsPerStrip, height - strip * layout.rowsPerStrip);
        for (std::size_t sample = 0; sample < samples; ++sample) {
            const auto index = static_cast<std::uint32_t>(sample * stripsPerPlane + strip);
            if (TIFFReadEncodedStrip(
                    tiff, index, planes.data() + sample * planeBytes, static_cast<tmsize_t>(planeRowBytes * rows))
                < 0)
                return false;
        }
        for (std::size_t y = 0; y < rows; ++y) {
            for (std::size_t sample = 0; sample < samples; ++sample) {
                const unsigned char *from = planes.data() + sample * planeBytes + y * planeRowBytes;
                unsigned char *to = row.data() + sample * sampleBytes;
                for (std::size_t x = 0; x < width; ++x, from += sampleBytes, to += samples * sampleBytes)
                    std::memcpy(to, from, sampleBytes);
            }
            out.add(row.data());
        }
    }
    return true;
}

// Tiles a tile high across the frame put side by side, then handed on a row at a time.
bool readTileRows(TIFF *tiff, const Layout &layout, StoredRows &out)
{
    const auto tileBytes = static_cast<std::size_t>(TIFFTileSize64(tiff));
    const auto tileRowBytes = static_cast<std::size_t>(TIFFTileRowSize64(tiff));
    const auto width = static_cast<std::uint32_t>(layout.declared.width());
    const auto height = static_cast<std::uint32_t>(layout.declared.height());
    const std::size_t across = (width + layout.tileWidth - 1) / layout.tileWidth;
    const std::size_t bandRowBytes = across * tileRowBytes;
    std::vector<unsigned char> tile(tileBytes);
    std::vector<unsigned char> band(bandRowBytes * layout.tileHeight);
    for (std::uint32_t top = 0; top < height; top += layout.tileHeight) {
        for (std::size_t column = 0; column < across; ++column) {
            if (TIFFReadTile(tiff, tile.data(), static_cast<std::uint32_t>(column * layout.tileWidth), top, 0, 0) < 0)
                return false;
            for (std::size_t y = 0; y < layout.tileHeight; ++y)
                std::memcpy(band.data() + y * bandRowBytes + column * tileRowBytes, tile.data() + y * tileRowBytes,
                    tileRowBytes);
        }
        const std::uint32_t rows = std::min(layout.tileHeight, height - top);
        for (std::size_t y = 0; y < rows; ++y)
            out.add(band.data() + y * bandRowBytes);
    }
    return true;
}

// The layout of frame `frame`, `tiff` left on it; none, and libtiff's reason, when it cannot be read.
std::optional<Layout> frameLayout(OpenTiff &tiff, int frame, std::string &reason)
{
    if (!tiff.setFrame(frame)) {
        reason = tiff.reason("it is no TIFF libtiff reads");
        return std::nullopt;
    }
    std::optional<Layout> layout = layoutOf(tiff.get());
    if (!layout)
        reason = tiff.reason("its TIFF header cannot be read");
    return layout;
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

PictureFrames tiffFrames(std::string_view bytes)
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
    TiffHeader header{layout->declared, layout->channels, layout->bandBytes, layout->wholeFrame,
        conversionBytesOf(*layout), frameWorkOf(tiff.get(), *layout, tiff.fileSize()), {}, 1, isBilevel(*layout)};
    float across = 0;
    float down = 0;
    if (TIFFGetField(tiff.get(), TIFFTAG_XRESOLUTION, &across) == 1
        && TIFFGetField(tiff.get(), TIFFTAG_YRESOLUTION, &down) == 1 && std::isfinite(across) && std::isfinite(down)
        && across > 0 && down > 0)
        header.resolution = QSizeF(across, down);
    header.orientation = tagValue<std::uint16_t>(tiff.get(), TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    constexpr double CentimetresInAnInch = 2.54;
    const auto unit = tagValue<std::uint16_t>(tiff.get(), TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    header.resolutionUnitsPerInch = unit == RESUNIT_INCH ? 1 : unit == RESUNIT_CENTIMETER ? CentimetresInAnInch : 0;
    return header;
}

std::int64_t tiffDecoderPixels(const TiffHeader &header, QSize size)
{
    constexpr std::int64_t TiffBytesPerDecodedColumn =
        3 * 4 * static_cast<std::int64_t>(sizeof(float)) + static_cast<std::int64_t>(sizeof(ColumnSpan));
    const std::int64_t width = header.declared.width();
    const std::int64_t height = header.declared.height();
    const std::int64_t bytes = cappedSum(cappedSum(header.bandBytes, header.conversionBytes),
        (header.channels + DecoderBytesPerColumn) * width + static_cast<std::int64_t>(sizeof(Share)) * (width + height)
            + TiffBytesPerDecodedColumn * size.width());
    return bytes / PictureBytesPerPixel + (bytes % PictureBytesPerPixel != 0 ? 1 : 0);
}

DecodedPicture decodeTiff(std::string_view bytes, int frame, QSize size)
{
    OpenTiff tiff(bytes);
    std::string reason;
    const std::optional<Layout> layout = frameLayout(tiff, frame, reason);
    if (!layout)
        return {{}, std::move(reason), {}};
    if (size.isEmpty() || size.width() > layout->declared.width() || size.height() > layout->declared.height())
        return {
            {}, "it cannot be decoded at " + std::to_string(size.width()) + " x " + std::to_string(size.height()), {}};
    QImage image = decodedImage(size, layout->channels, true);
    if (image.isNull())
        return {{}, "no memory for the picture", {}};
    RowReduction reduction(layout->declared, image, layout->channels);
    bool read = false;
    if (layout->wholeFrame) {
        read = readWholeFrame(tiff.get(), *layout, reduction);
    } else {
        RowConversion conversion(*layout, reduction);
        read = layout->tiled ? readTileRows(tiff.get(), *layout, conversion)
            : layout->planes ? readPlaneRows(tiff.get(), *layout, conversion)
                             : readStripRows(tiff.get(), *layout, conversion);
    }
    if (!read)
        return {{}, tiff.reason("its TIFF data cannot be decoded"), {}};
    return {std::move(image), {}, {}};
}

DecodedPicture decodeBilevelTiff(std::string_view bytes, int frame)
{
    OpenTiff tiff(bytes);
    std::string reason;
    const std::optional<Layout> layout = frameLayout(tiff, frame, reason);
    if (!layout)
        return {{}, std::move(reason), {}};
    if (!isBilevel(*layout))
        return {{}, "it is not of black and white only", {}};
    QImage image = bilevelImage(layout->declared);
    if (image.isNull())
        return {{}, "no memory for the picture", {}};
    BilevelRows rows(*layout, image);
    const bool read =
        layout->tiled ? readTileRows(tiff.get(), *layout, rows) : readStripRows(tiff.get(), *layout, rows);
    if (!read)
        return {{}, tiff.reason("its TIFF data cannot be decoded"), {}};
    return {std::move(image), {}, {}};
}

} // namespace report
