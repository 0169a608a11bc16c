// JPEGs as an encoder writes them (libjpeg's own, as photo tools and cameras use it), and the
// damage a file can take on the way: a size patched, a byte or two put between segments.
#pragma once

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdio> // jpeglib.h needs FILE
#include <cstdlib>
#include <jpeglib.h>

#include <string>

namespace jpegtest {

enum class Sampling { Yuv420, Yuv444 };
enum class Scans { Sequential, Progressive };
enum class Coding { Huffman, Arithmetic };

struct Encoding
{
    Sampling sampling = Sampling::Yuv420;
    Scans scans = Scans::Sequential;
    Coding coding = Coding::Huffman;
};

// The image as libjpeg encodes it at quality 85, progressive with its standard ten scans.
inline std::string encoded(const QImage &image, Encoding encoding = {})
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width());
    info.image_height = static_cast<JDIMENSION>(image.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    if (encoding.sampling == Sampling::Yuv444) {
        info.comp_info[0].h_samp_factor = 1;
        info.comp_info[0].v_samp_factor = 1;
    }
    info.arith_code = encoding.coding == Coding::Arithmetic ? TRUE : FALSE;
    if (encoding.scans == Scans::Progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char *>(buffer), size);
    std::free(buffer);
    return bytes;
}

// A picture of no two neighbouring pixels alike, as a photo's grain is: its coded data is large.
inline QImage grainyImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525U + 1013904223U;
            line[x] = 0xFF000000U | (seed >> 8);
        }
    }
    return image;
}

inline QImage plainImage(int width, int height, QRgb colour = 0xC04020)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Where the segment of marker `code` starts (its 0xFF) among an encoder's JPEG's headers; npos
// when none comes before the first scan.
inline std::size_t segmentAt(const std::string &jpeg, unsigned char code)
{
    constexpr unsigned char StartOfScan = 0xDA;
    std::size_t at = 2;
    while (at + 4 <= jpeg.size()) {
        const auto found = static_cast<unsigned char>(jpeg[at + 1]);
        if (found == code)
            return at;
        if (found == StartOfScan)
            break;
        at += 2 + (static_cast<std::size_t>(static_cast<unsigned char>(jpeg[at + 2])) << 8)
            + static_cast<unsigned char>(jpeg[at + 3]);
    }
    return std::string::npos;
}

// The JPEG with its frame declaring `width` x `height`, its coded data as it was.
inline std::string withDeclaredSize(std::string jpeg, int width, int height)
{
    std::size_t frame = std::string::npos;
    for (const unsigned char code : {0xC0, 0xC2, 0xC9, 0xCA})
        frame = std::min(frame, segmentAt(jpeg, code));
    jpeg[frame + 5] = static_cast<char>(height >> 8);
    jpeg[frame + 6] = static_cast<char>(height & 0xFF);
    jpeg[frame + 7] = static_cast<char>(width >> 8);
    jpeg[frame + 8] = static_cast<char>(width & 0xFF);
    return jpeg;
}

// The JPEG with `bytes` put before the segment of marker `code`.
inline std::string withBytesBefore(std::string jpeg, unsigned char code, const std::string &bytes)
{
    return jpeg.insert(segmentAt(jpeg, code), bytes);
}

} // namespace jpegtest
