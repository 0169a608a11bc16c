#include "Png.h"
#include "RowReduction.h"

#include "report/PictureBudget.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace report {

namespace {

constexpr std::string_view PngSignature("\x89PNG\r\n\x1A\n", 8);
constexpr std::size_t ChunkFrame = 12; // length, type and CRC around a chunk's data
constexpr std::size_t HeaderDataSize = 13;

std::uint32_t bigEndian32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The bit depths PNG allows for each colour type (grey, colour, palette, grey with alpha, colour
// with alpha).
bool isValidDepth(unsigned colorType, unsigned bitDepth)
{
    switch (colorType) {
    case 0:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case 3:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    case 2:
    case 4:
    case 6:
        return bitDepth == 8 || bitDepth == 16;
    default:
        return false;
    }
}

// Whether a tRNS chunk comes before the image data: it adds an alpha channel to what is decoded.
bool hasTransparencyChunk(std::string_view bytes, std::size_t at)
{
    while (at + ChunkFrame <= bytes.size()) {
        const std::uint32_t length = bigEndian32(bytes, at);
        const std::string_view type = bytes.substr(at + 4, 4);
        if (type == "tRNS")
            return true;
        if (type == "IDAT" || length > bytes.size() - at - ChunkFrame)
            return false;
        at += ChunkFrame + length;
    }
    return false;
}

// Whether a palette of one bit a pixel is black and white: none when it is anything else, else
// whether white comes first. Read from the PLTE chunk before the image data. One bit indexes the
// first two entries only: those a tool writes after them never show (libpng drops them).
std::optional<bool> bilevelPaletteWhiteFirst(std::string_view bytes, std::size_t at)
{
    constexpr std::string_view Black("\0\0\0", 3);
    constexpr std::string_view White("\xFF\xFF\xFF", 3);
    while (at + ChunkFrame <= bytes.size()) {
        const std::uint32_t length = bigEndian32(bytes, at);
        const std::string_view type = bytes.substr(at + 4, 4);
        if (type == "IDAT" || length > bytes.size() - at - ChunkFrame)
            return std::nullopt;
        if (type == "PLTE") {
            if (length < 6 || length % 3 != 0)
                return std::nullopt;
            const std::string_view first = bytes.substr(at + 8, 3);
            const std::string_view second = bytes.substr(at + 11, 3);
            if (first == Black && second == White)
                return false;
            if (first == White && second == Black)
                return true;
            return std::nullopt;
        }
        at += ChunkFrame + length;
    }
    return std::nullopt;
}

// libpng's two rows (the one being unfiltered and the one before) of up to eight bytes a pixel and
// the row handed over of up to four.
constexpr std::int64_t BytesPerDeclaredColumn = 2 * 8 + 4;
constexpr std::int64_t BytesPerDeclaredRow = sizeof(Share);
// The reduction's rows, three of four floats a decoded pixel across, and its column spans.
constexpr std::int64_t BytesPerDecodedColumn =
    3 * 4 * static_cast<std::int64_t>(sizeof(float)) + static_cast<std::int64_t>(sizeof(ColumnSpan));

// A picture's samples as the file stores them (packed at their own depth, a palette's an index
// each), and what makes them the eight-bit pixels the reduction takes: one (grey), three (colour)
// or four (with alpha) bytes, as libpng's own expansion makes them.
struct StoredFormat
{
    int colorType = 0;
    int bitDepth = 8;
    int channels = 1; // as expanded
    std::array<std::array<unsigned char, 4>, 256> palette{}; // with each entry's alpha
    bool hasTransparentColour = false;
    png_color_16 transparent{}; // at the file's depth
    // For one sample a pixel of 8 bits or fewer (grey, palette): rows reduced as they are stored.
    std::optional<PackedPixels> packed;
};

StoredFormat storedFormatOf(png_structp png, png_infop info, int channels)
{
    StoredFormat format;
    format.colorType = png_get_color_type(png, info);
    format.bitDepth = png_get_bit_depth(png, info);
    format.channels = channels;
    for (std::array<unsigned char, 4> &entry : format.palette)
        entry = {0, 0, 0, 255};
    png_colorp colours = nullptr;
    int colourCount = 0;
    if (png_get_PLTE(png, info, &colours, &colourCount) != 0) {
        for (int i = 0; i < std::min(colourCount, 256); ++i)
            format.palette[static_cast<std::size_t>(i)] = {colours[i].red, colours[i].green, colours[i].blue, 255};
    }
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_color_16p transparent = nullptr;
    if (png_get_tRNS(png, info, &alphas, &alphaCount, &transparent) != 0) {
        if (format.colorType == PNG_COLOR_TYPE_PALETTE && alphas != nullptr) {
            for (int i = 0; i < std::min(alphaCount, 256); ++i)
                format.palette[static_cast<std::size_t>(i)][3] = alphas[i];
        } else if (transparent != nullptr) {
            format.hasTransparentColour = true;
            format.transparent = *transparent;
        }
    }
    return format;
}

// A stored sample of one-sample pixels (grey or palette, 8 bits or fewer) as its expanded pixel.
std::array<unsigned char, 4> expandedSample(const StoredFormat &format, unsigned sample)
{
    if (format.colorType == PNG_COLOR_TYPE_PALETTE)
        return format.palette[sample & 0xFFU];
    const auto level = static_cast<unsigned char>(sample * 255U / ((1U << static_cast<unsigned>(format.bitDepth)) - 1U));
    const bool transparent = format.hasTransparentColour && sample == format.transparent.gray;
    return {level, level, level, static_cast<unsigned char>(transparent ? 0 : 255)};
}

bool isOneSample(int colorType, int bitDepth)
{
    return (colorType == PNG_COLOR_TYPE_PALETTE || colorType == PNG_COLOR_TYPE_GRAY) && bitDepth <= 8;
}

// A scan's rows are most of what is decoded: one-sample pixels are reduced a stored byte at a time.
void tabulateBytes(StoredFormat &format)
{
    if (!isOneSample(format.colorType, format.bitDepth))
        return;
    const auto depth = static_cast<unsigned>(format.bitDepth);
    const auto channels = static_cast<std::size_t>(format.channels);
    const std::size_t span = 8 / depth * channels;
    std::vector<unsigned char> table(256 * span);
    for (unsigned byte = 0; byte < 256; ++byte) {
        unsigned char *pixel = table.data() + byte * span;
        for (unsigned k = 0; k < 8 / depth; ++k, pixel += channels) {
            const unsigned sample = (byte >> (8 - depth * (k + 1))) & ((1U << depth) - 1U);
            const std::array<unsigned char, 4> expanded = expandedSample(format, sample);
            std::copy_n(expanded.begin(), channels, pixel);
        }
    }
    format.packed.emplace(format.bitDepth, format.channels, std::move(table));
}

// Sample `index` of a row of samples of `depth` bits, most significant first.
unsigned sampleAt(const unsigned char *row, std::size_t index, int depth)
{
    if (depth == 16)
        return (unsigned{row[2 * index]} << 8) | row[2 * index + 1];
    if (depth == 8)
        return row[index];
    const std::size_t bit = index * static_cast<std::size_t>(depth);
    const unsigned shift = 8U - static_cast<unsigned>(depth) - static_cast<unsigned>(bit % 8);
    return (row[bit / 8] >> shift) & ((1U << static_cast<unsigned>(depth)) - 1U);
}

// A sample at its depth as eight bits: low depths by repeating their bits, sixteen rounded.
unsigned char eightBitsOf(unsigned sample, int depth)
{
    if (depth == 16)
        return static_cast<unsigned char>((sample * 255U + 32895U) >> 16);
    return static_cast<unsigned char>(sample * 255U / ((1U << static_cast<unsigned>(depth)) - 1U));
}

// One stored row of more than one sample a pixel, or of sixteen bits, expanded to eight-bit pixels
// of `format.channels` bytes.
PIXEL_LOOP void expandStoredRow(const StoredFormat &format, const unsigned char *stored, unsigned char *out, int width)
{
    const int depth = format.bitDepth;
    const std::size_t samples = format.colorType == PNG_COLOR_TYPE_RGB ? 3
        : format.colorType == PNG_COLOR_TYPE_RGB_ALPHA                 ? 4
        : format.colorType == PNG_COLOR_TYPE_GRAY_ALPHA                ? 2
                                                                       : 1;
    const auto channels = static_cast<std::size_t>(format.channels);
    for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x, out += channels) {
        if (format.colorType == PNG_COLOR_TYPE_PALETTE) {
            const std::array<unsigned char, 4> &entry = format.palette[sampleAt(stored, x, depth) & 0xFFU];
            std::copy_n(entry.begin(), channels, out);
            continue;
        }
        unsigned raw[4] = {};
        unsigned char level[4] = {};
        for (std::size_t s = 0; s < samples; ++s) {
            raw[s] = sampleAt(stored, x * samples + s, depth);
            level[s] = eightBitsOf(raw[s], depth);
        }
        const bool grey = samples <= 2;
        unsigned char alpha = 255;
        if (samples == 2 || samples == 4)
            alpha = level[samples - 1];
        else if (format.hasTransparentColour) {
            const png_color_16 &key = format.transparent;
            const bool isKey = grey ? raw[0] == key.gray
                                    : raw[0] == key.red && raw[1] == key.green && raw[2] == key.blue;
            alpha = isKey ? 0 : 255;
        }
        const unsigned char red = level[0];
        out[0] = red;
        if (channels == 1)
            continue;
        out[1] = grey ? red : level[1];
        out[2] = grey ? red : level[2];
        if (channels == 4)
            out[3] = alpha;
    }
}

// How the rows are read: into the picture itself (at its own size), held whole as stored and then
// reduced (interlaced, decoded smaller), or a row at a time, reduced as they come.
enum class RowPath { Whole, Held, ByRow };

// One decoding: libpng's state, the bytes it reads from and what it decodes into. libpng reports
// an error by a long jump, which skips destructors: everything that owns memory lives here, in
// the frame the jump does not leave.
struct PngRead
{
    std::string_view bytes;
    std::size_t at = 0;
    QSize size;
    png_structp png = nullptr;
    png_infop info = nullptr;
    QImage image;
    RowPath path = RowPath::Whole;
    QSize declared;
    StoredFormat stored;
    std::vector<unsigned char> whole; // an interlaced picture decoded smaller than it is, as stored
    std::vector<png_bytep> rows;
    std::vector<unsigned char> row;
    std::unique_ptr<RowReduction> reduction;
    int rowsAdded = 0;
    // The rows libpng unfilters, and those it has: once it has the last, the image data is read to
    // its end, and whatever compressed data follows is never inflated.
    std::int64_t dataRows = 0;
    std::int64_t rowsUnfiltered = 0;
    std::string fault; // libpng's message
    bool bilevel = false; // read as stored, a bit a pixel, into a bilevelImage

    PngRead(std::string_view source, QSize decodedSize)
        : bytes(source)
        , size(decodedSize)
    {
    }
    PngRead(const PngRead &) = delete;
    PngRead &operator=(const PngRead &) = delete;
    ~PngRead() { png_destroy_read_struct(&png, &info, nullptr); }

    bool hasAllRows() const { return dataRows > 0 && rowsUnfiltered >= dataRows; }
};

void readBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto *read = static_cast<PngRead *>(png_get_io_ptr(png));
    // After the last row libpng inflates whatever compressed data is left to its end: a picture's
    // bytes may hold far more than its rows, which nothing shows.
    if (read->hasAllRows())
        png_longjmp(png, 1);
    if (count > read->bytes.size() - read->at)
        png_error(png, "the data ends early");
    std::memcpy(out, read->bytes.data() + read->at, count);
    read->at += count;
}

// Called by libpng for each row it has unfiltered, before it hands it over.
void countRow(png_structp png, png_row_infop, png_bytep)
{
    ++static_cast<PngRead *>(png_get_io_ptr(png))->rowsUnfiltered;
}

[[noreturn]] void stop(png_structp png, png_const_charp message)
{
    static_cast<PngRead *>(png_get_error_ptr(png))->fault = message;
    png_longjmp(png, 1);
}

// The reader's callers say themselves that a picture cannot be decoded; libpng's warnings about
// ancillary chunks change nothing that is drawn.
void ignore(png_structp, png_const_charp) {}

// The rows libpng unfilters: each row of each of the seven passes that holds a pixel when the
// picture is interlaced.
std::int64_t dataRowsOf(QSize declared, bool interlaced)
{
    if (!interlaced)
        return declared.height();
    const auto width = static_cast<png_uint_32>(declared.width());
    const auto height = static_cast<png_uint_32>(declared.height());
    std::int64_t rows = 0;
    for (int pass = 0; pass < 7; ++pass) {
        if (PNG_PASS_COLS(width, pass) != 0)
            rows += PNG_PASS_ROWS(height, pass);
    }
    return rows;
}

// Eight-bit samples, palettes and low depths expanded, transparency as an alpha channel: one,
// three or four bytes a pixel. An interlaced picture decoded smaller is held as it is stored and
// expanded a row at a time as it is reduced.
void setExpansion(PngRead &read)
{
    png_set_expand(read.png);
    png_set_scale_16(read.png);
    const int colorType = png_get_color_type(read.png, read.info);
    const bool grey = (colorType & PNG_COLOR_MASK_COLOR) == 0;
    if (grey && ((colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(read.png, read.info, PNG_INFO_tRNS) != 0))
        png_set_gray_to_rgb(read.png);
}

// The channels libpng's expansion makes of the picture.
int expandedChannels(png_structp png, png_infop info)
{
    const int colorType = png_get_color_type(png, info);
    if ((colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0)
        return 4;
    return (colorType & PNG_COLOR_MASK_COLOR) != 0 ? 3 : 1;
}

// A row to the reduction: as stored when it is packed, else as libpng or the held path expands it.
PIXEL_LOOP void addRow(PngRead &read, const unsigned char *row)
{
    if (read.stored.packed)
        read.reduction->addPacked(row, *read.stored.packed);
    else
        read.reduction->add(row);
}

// A picture of one bit a pixel read as it is stored into the picture itself: the bits are the
// bilevel image's, a clear one black (a grey picture's, or a palette's of black first).
void readBilevelRows(PngRead &read, bool interlaced)
{
    (void)png_set_interlace_handling(read.png);
    png_read_update_info(read.png, read.info);
    read.dataRows = dataRowsOf(read.declared, interlaced);
    const std::size_t rowBytes = png_get_rowbytes(read.png, read.info);
    if (png_get_bit_depth(read.png, read.info) != 1 || png_get_channels(read.png, read.info) != 1
        || rowBytes != (static_cast<std::size_t>(read.declared.width()) + 7) / 8 || read.size != read.declared)
        png_error(read.png, "not the picture its header declares");
    read.image = bilevelImage(read.declared);
    if (read.image.isNull())
        png_error(read.png, "no memory for the picture");
    read.path = RowPath::Whole;
    read.rows.resize(static_cast<std::size_t>(read.declared.height()));
    for (std::size_t y = 0; y < read.rows.size(); ++y)
        read.rows[y] = read.image.scanLine(static_cast<int>(y));
    png_read_image(read.png, read.rows.data());
}

// Everything that may end in libpng's long jump.
void readRows(PngRead &read)
{
    png_set_read_fn(read.png, &read, readBytes);
    png_set_read_user_transform_fn(read.png, countRow);
    png_read_info(read.png, read.info);
    read.declared = QSize(static_cast<int>(png_get_image_width(read.png, read.info)),
        static_cast<int>(png_get_image_height(read.png, read.info)));
    const bool interlaced = png_get_interlace_type(read.png, read.info) != PNG_INTERLACE_NONE;
    if (read.bilevel) {
        readBilevelRows(read, interlaced);
        return;
    }
    const bool reduced = read.size != read.declared;
    read.path = !reduced ? RowPath::Whole : interlaced ? RowPath::Held : RowPath::ByRow;
    const int channels = expandedChannels(read.png, read.info);
    const bool packed =
        reduced && isOneSample(png_get_color_type(read.png, read.info), png_get_bit_depth(read.png, read.info));
    if (read.path == RowPath::Held || packed) {
        read.stored = storedFormatOf(read.png, read.info, channels);
        tabulateBytes(read.stored);
    } else {
        setExpansion(read);
    }
    (void)png_set_interlace_handling(read.png);
    png_read_update_info(read.png, read.info);
    read.dataRows = dataRowsOf(read.declared, interlaced);

    const std::size_t rowBytes = png_get_rowbytes(read.png, read.info);
    const auto width = static_cast<std::size_t>(read.declared.width());
    const bool expanded = read.path == RowPath::Held || packed
        || (png_get_bit_depth(read.png, read.info) == 8 && png_get_channels(read.png, read.info) == channels
            && rowBytes == width * static_cast<std::size_t>(channels));
    if (!expanded || read.size.width() > read.declared.width() || read.size.height() > read.declared.height())
        png_error(read.png, "not the picture its header declares");
    read.image = decodedImage(read.size, channels, reduced);
    if (read.image.isNull())
        png_error(read.png, "no memory for the picture");

    const auto height = static_cast<std::size_t>(read.declared.height());
    if (read.path == RowPath::Whole) {
        read.rows.resize(height);
        for (std::size_t y = 0; y < height; ++y)
            read.rows[y] = read.image.scanLine(static_cast<int>(y));
        png_read_image(read.png, read.rows.data());
        return;
    }
    read.reduction = std::make_unique<RowReduction>(read.declared, read.image, channels);
    if (read.path == RowPath::Held) {
        read.whole.resize(height * rowBytes);
        read.rows.resize(height);
        for (std::size_t y = 0; y < height; ++y)
            read.rows[y] = read.whole.data() + y * rowBytes;
        read.row.resize(width * static_cast<std::size_t>(channels));
        png_read_image(read.png, read.rows.data());
        return;
    }
    read.row.resize(rowBytes);
    for (std::size_t y = 0; y < height; ++y) {
        png_read_row(read.png, read.row.data(), nullptr);
        addRow(read, read.row.data());
        ++read.rowsAdded;
    }
}

// What is left once every row is read: the rows held whole are reduced, and the last row, when
// reading the data after it was cut short, is added.
void finishRows(PngRead &read)
{
    const int height = read.declared.height();
    if (read.path == RowPath::Held) {
        for (int y = 0; y < height; ++y) {
            const unsigned char *stored = read.rows[static_cast<std::size_t>(y)];
            if (read.stored.packed) {
                addRow(read, stored);
                continue;
            }
            expandStoredRow(read.stored, stored, read.row.data(), read.declared.width());
            addRow(read, read.row.data());
        }
    } else if (read.path == RowPath::ByRow && read.rowsAdded < height) {
        addRow(read, read.row.data());
    }
}

bool readPicture(PngRead &read)
{
    if (setjmp(png_jmpbuf(read.png)) != 0) {
        if (!read.hasAllRows())
            return false;
        finishRows(read);
        return true;
    }
    readRows(read);
    finishRows(read);
    return true;
}

} // namespace

std::optional<PngHeader> pngHeader(std::string_view bytes)
{
    constexpr std::size_t HeaderAt = PngSignature.size();
    constexpr std::size_t DataAt = HeaderAt + 8;
    if (bytes.size() < DataAt + HeaderDataSize + 4 || bytes.substr(0, PngSignature.size()) != PngSignature
        || bigEndian32(bytes, HeaderAt) != HeaderDataSize || bytes.substr(HeaderAt + 4, 4) != "IHDR")
        return std::nullopt;
    const std::uint32_t width = bigEndian32(bytes, DataAt);
    const std::uint32_t height = bigEndian32(bytes, DataAt + 4);
    const auto bitDepth = static_cast<unsigned char>(bytes[DataAt + 8]);
    const auto colorType = static_cast<unsigned char>(bytes[DataAt + 9]);
    const auto interlace = static_cast<unsigned char>(bytes[DataAt + 12]);
    constexpr std::uint32_t LargestSide = 0x7FFFFFFF;
    if (width == 0 || height == 0 || width > LargestSide || height > LargestSide
        || !isValidDepth(colorType, bitDepth) || interlace > 1)
        return std::nullopt;
    PngHeader header;
    header.declared = QSize(static_cast<int>(width), static_cast<int>(height));
    header.interlaced = interlace == 1;
    const bool alpha = (colorType & 4U) != 0 || hasTransparencyChunk(bytes, DataAt + HeaderDataSize + 4);
    header.channels = alpha ? 4 : (colorType & 2U) != 0 ? 3 : 1;
    const std::int64_t samples = colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
    header.storedRowBytes = (std::int64_t{width} * samples * bitDepth + 7) / 8;
    header.packed = samples == 1 && bitDepth <= 8;
    if (bitDepth == 1 && !alpha) {
        if (colorType == 0)
            header.bilevel = PngHeader::BlackAndWhite::BlackFirst;
        else if (const std::optional<bool> whiteFirst = bilevelPaletteWhiteFirst(bytes, DataAt + HeaderDataSize + 4))
            header.bilevel = *whiteFirst ? PngHeader::BlackAndWhite::WhiteFirst : PngHeader::BlackAndWhite::BlackFirst;
    }
    return header;
}

std::int64_t pngDecoderPixels(const PngHeader &header, QSize size)
{
    const std::int64_t width = header.declared.width();
    const std::int64_t height = header.declared.height();
    std::int64_t bytes =
        BytesPerDeclaredColumn * width + BytesPerDeclaredRow * height + BytesPerDecodedColumn * size.width();
    if (header.interlaced && size != header.declared)
        bytes += height * header.storedRowBytes;
    return (bytes + report::PictureBytesPerPixel - 1) / report::PictureBytesPerPixel;
}

std::int64_t pngWork(const PngHeader &header)
{
    // libpng takes a few nanoseconds a stored byte to inflate and unfilter it, and spreads each
    // row of each of an interlaced picture's passes over a whole row, a pixel at a time: in all
    // about four times the row's pixels.
    constexpr std::int64_t InflatedByteWork = 2;
    constexpr std::int64_t InterlacedPixelWork = 4;
    const std::int64_t width = header.declared.width();
    const std::int64_t stored = header.storedRowBytes;
    std::int64_t perRow = stored * InflatedByteWork + (header.interlaced ? InterlacedPixelWork * width : 0);
    perRow += header.packed ? stored * header.channels : 2 * width * header.channels;
    return header.declared.height() * perRow;
}

namespace {

// libpng, set up to read `read`; false when it cannot start.
bool startReading(PngRead &read)
{
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, stop, ignore);
    if (read.png == nullptr)
        return false;
    read.info = png_create_info_struct(read.png);
    if (read.info == nullptr)
        return false;
    // libpng allocates most chunks it knows (text, a colour profile, a scale, a calibration) at the
    // length the chunk declares, before it finds that the file holds far less. What prints comes from
    // the header, the palette, its transparency and the image data alone: every other chunk, known to
    // libpng or not, is stepped over as an unknown one is, read in small pieces and dropped.
    static constexpr png_byte ReadChunks[] = "tRNS";
    png_set_keep_unknown_chunks(read.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_keep_unknown_chunks(read.png, PNG_HANDLE_CHUNK_AS_DEFAULT, ReadChunks, sizeof ReadChunks / 5);
    return true;
}

} // namespace

DecodedPicture decodePng(std::string_view bytes, QSize size)
{
    if (size.isEmpty())
        return {{}, "it is decoded at no size", {}};
    PngRead read(bytes, size);
    if (!startReading(read))
        return {{}, "libpng cannot start", {}};
    if (!readPicture(read))
        return {{}, "libpng: " + read.fault, {}};
    return {std::move(read.image), {}, {}};
}

DecodedPicture decodeBilevelPng(std::string_view bytes)
{
    const std::optional<PngHeader> header = pngHeader(bytes);
    if (!header || header->bilevel == PngHeader::BlackAndWhite::No)
        return {{}, "it is not of black and white only", {}};
    PngRead read(bytes, header->declared);
    read.bilevel = true;
    if (!startReading(read))
        return {{}, "libpng cannot start", {}};
    if (!readPicture(read))
        return {{}, "libpng: " + read.fault, {}};
    if (header->bilevel == PngHeader::BlackAndWhite::WhiteFirst)
        read.image.invertPixels();
    return {std::move(read.image), {}, {}};
}

} // namespace report
