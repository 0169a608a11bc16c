// PNG files as libpng writes them, in each of its colour types and depths, interlaced or not, a
// row at a time from a function: a page scan of 5,100 x 6,600 pixels is never held whole.
#pragma once

#include <png.h>

#include <QColor>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pngtest {

enum class Interlace { None, Adam7 };

struct Format
{
    int colorType; // PNG_COLOR_TYPE_GRAY, _RGB, _PALETTE, _GRAY_ALPHA or _RGB_ALPHA
    int bitDepth;
    Interlace interlace = Interlace::None;
    std::vector<QRgb> palette = {}; // a palette's colours, their alpha written as tRNS
    std::optional<QRgb> transparent = {}; // a grey or colour picture's tRNS: this colour is transparent
    bool paletteAlpha = true; // false: a palette with no tRNS chunk, opaque as most editors write it
};

// Fills row `y` of the picture, one QRgb a pixel; grey types take the red channel as their level.
using RowFill = std::function<void(int y, std::vector<QRgb> &row)>;

namespace detail {

struct Writing
{
    int width;
    int height;
    const Format &format;
    const RowFill &fill;
    std::string bytes;
    std::vector<QRgb> pixels;
    std::vector<QRgb> packed; // the pixels `row` holds
    std::vector<png_byte> row;
    std::vector<png_color> colors;
    std::vector<png_byte> alphas;
    png_color_16 key{};
    png_structp png = nullptr;
    png_infop info = nullptr;
};

inline void append(png_structp png, png_bytep data, png_size_t size)
{
    static_cast<Writing *>(png_get_io_ptr(png))->bytes.append(reinterpret_cast<const char *>(data), size);
}

inline void flush(png_structp) {}

// A level of eight bits at `depth` bits.
inline unsigned sampleAt(int level, int depth)
{
    if (depth == 16)
        return static_cast<unsigned>(level) * 257U;
    return static_cast<unsigned>(level) >> (8 - depth);
}

inline void put(Writing &writing, std::size_t &bit, unsigned sample)
{
    const int depth = writing.format.bitDepth;
    if (depth == 16) {
        writing.row[bit / 8] = static_cast<png_byte>(sample >> 8);
        writing.row[bit / 8 + 1] = static_cast<png_byte>(sample & 0xFF);
    } else {
        const std::size_t shift = 8 - static_cast<std::size_t>(depth) - bit % 8;
        writing.row[bit / 8] = static_cast<png_byte>(writing.row[bit / 8] | (sample << shift));
    }
    bit += static_cast<std::size_t>(depth);
}

inline void packRow(Writing &writing)
{
    std::fill(writing.row.begin(), writing.row.end(), png_byte{0});
    const int depth = writing.format.bitDepth;
    std::size_t bit = 0;
    for (const QRgb pixel : writing.pixels) {
        switch (writing.format.colorType) {
        case PNG_COLOR_TYPE_GRAY:
            put(writing, bit, sampleAt(qRed(pixel), depth));
            break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            put(writing, bit, sampleAt(qRed(pixel), depth));
            put(writing, bit, sampleAt(qAlpha(pixel), depth));
            break;
        case PNG_COLOR_TYPE_PALETTE: {
            const auto &palette = writing.format.palette;
            const auto found = std::find(palette.begin(), palette.end(), pixel);
            put(writing, bit, static_cast<unsigned>(found == palette.end() ? 0 : found - palette.begin()));
            break;
        }
        default:
            put(writing, bit, sampleAt(qRed(pixel), depth));
            put(writing, bit, sampleAt(qGreen(pixel), depth));
            put(writing, bit, sampleAt(qBlue(pixel), depth));
            if (writing.format.colorType == PNG_COLOR_TYPE_RGB_ALPHA)
                put(writing, bit, sampleAt(qAlpha(pixel), depth));
            break;
        }
    }
}

inline void writeRows(Writing &writing)
{
    const Format &format = writing.format;
    png_set_write_fn(writing.png, &writing, append, flush);
    png_set_IHDR(writing.png, writing.info, static_cast<png_uint_32>(writing.width),
        static_cast<png_uint_32>(writing.height), format.bitDepth, format.colorType,
        format.interlace == Interlace::Adam7 ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    if (!format.palette.empty()) {
        for (const QRgb color : format.palette) {
            writing.colors.push_back({static_cast<png_byte>(qRed(color)), static_cast<png_byte>(qGreen(color)),
                static_cast<png_byte>(qBlue(color))});
            writing.alphas.push_back(static_cast<png_byte>(qAlpha(color)));
        }
        png_set_PLTE(writing.png, writing.info, writing.colors.data(), static_cast<int>(writing.colors.size()));
        if (format.paletteAlpha)
            png_set_tRNS(
                writing.png, writing.info, writing.alphas.data(), static_cast<int>(writing.alphas.size()), nullptr);
    }
    if (format.transparent) {
        const QRgb color = *format.transparent;
        writing.key.gray = static_cast<png_uint_16>(sampleAt(qRed(color), format.bitDepth));
        writing.key.red = static_cast<png_uint_16>(sampleAt(qRed(color), format.bitDepth));
        writing.key.green = static_cast<png_uint_16>(sampleAt(qGreen(color), format.bitDepth));
        writing.key.blue = static_cast<png_uint_16>(sampleAt(qBlue(color), format.bitDepth));
        png_set_tRNS(writing.png, writing.info, nullptr, 0, &writing.key);
    }
    png_write_info(writing.png, writing.info);
    const int passes = png_set_interlace_handling(writing.png);
    writing.pixels.resize(static_cast<std::size_t>(writing.width));
    writing.row.resize(png_get_rowbytes(writing.png, writing.info));
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < writing.height; ++y) {
            writing.fill(y, writing.pixels);
            // A scan's rows repeat: each is packed only when it differs from the one before.
            if (y == 0 || writing.pixels != writing.packed) {
                packRow(writing);
                writing.packed = writing.pixels;
            }
            png_write_row(writing.png, writing.row.data());
        }
    }
    png_write_end(writing.png, writing.info);
}

inline bool wrote(Writing &writing)
{
    if (setjmp(png_jmpbuf(writing.png)) != 0)
        return false;
    writeRows(writing);
    return true;
}

} // namespace detail

inline std::string written(int width, int height, const Format &format, const RowFill &fill)
{
    detail::Writing writing{width, height, format, fill, {}, {}, {}, {}, {}, {}, {}, nullptr, nullptr};
    writing.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    writing.info = png_create_info_struct(writing.png);
    const bool ok = detail::wrote(writing);
    png_destroy_write_struct(&writing.png, &writing.info);
    if (!ok)
        throw std::runtime_error("libpng could not write the picture");
    return writing.bytes;
}

// The PNG's header declaring `height` rows, its checksum made good again.
inline std::string withHeight(std::string bytes, std::uint32_t height)
{
    constexpr std::size_t HeaderType = 12, HeightAt = 20, CrcAt = 29;
    for (std::size_t i = 0; i < 4; ++i)
        bytes[HeightAt + i] = static_cast<char>(height >> (24 - 8 * i));
    std::uint32_t crc = 0xFFFFFFFFU;
    for (std::size_t at = HeaderType; at < CrcAt; ++at) {
        crc ^= static_cast<unsigned char>(bytes[at]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1U) != 0 ? 0xEDB88320U : 0U);
    }
    crc ^= 0xFFFFFFFFU;
    for (std::size_t i = 0; i < 4; ++i)
        bytes[CrcAt + i] = static_cast<char>(crc >> (24 - 8 * i));
    return bytes;
}

// A Letter page scanned at 600 dpi: white, with lines of black words across it and a red heading
// on a half-transparent band (grey pictures show the band's level, opaque ones a solid band).
inline RowFill letterScan()
{
    constexpr int Width = 5100;
    const auto rowOf = [](QRgb ink, bool words) {
        std::vector<QRgb> row(Width, qRgba(255, 255, 255, 255));
        for (int x = 600; x < 4500; ++x) {
            if (!words || x / 90 % 6 != 5)
                row[static_cast<std::size_t>(x)] = ink;
        }
        return row;
    };
    const auto blank = std::make_shared<const std::vector<QRgb>>(rowOf(qRgba(255, 255, 255, 255), false));
    const auto words = std::make_shared<const std::vector<QRgb>>(rowOf(qRgba(0, 0, 0, 255), true));
    const auto heading = std::make_shared<const std::vector<QRgb>>(rowOf(qRgba(200, 40, 40, 128), false));
    return [blank, words, heading](int y, std::vector<QRgb> &row) {
        const bool textRow = y % 150 >= 60 && y % 150 < 90 && y > 600 && y < 6000;
        const std::vector<QRgb> &source = y >= 300 && y < 420 ? *heading : textRow ? *words : *blank;
        std::copy_n(source.begin(), std::min(row.size(), source.size()), row.begin());
    };
}

} // namespace pngtest
