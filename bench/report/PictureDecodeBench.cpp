// Stored pictures decoded for a Letter box as the printouts decode them: a frame of each kind of
// row a scanner, a fax or a camera writes, at the largest size its work bound lets through, so that
// the bound's "about a second" is measured, not promised. Each picture is written once with libtiff
// or libpng before it is timed; the counter `megapixels` is the picture's own.
//
// picture_bench [--benchmark_filter=...]
#include <report/Bitmaps.h>
#include <report/PictureBudget.h>

#include <benchmark/benchmark.h>

#include <png.h>
#include <tiffio.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct TiffKind
{
    int width;
    int height;
    std::uint16_t bits;
    std::uint16_t samples;
    std::uint16_t photometric;
    std::uint16_t compression;
    bool alpha;
};

// A page of bars on white: a black bar across every 600th row band, and a black stroke down it
// that moves a byte a row, so that no row repeats the one before it (a repeated row costs next to
// nothing).
std::vector<unsigned char> tiffRow(const TiffKind &kind, int y)
{
    const std::size_t bytes = (static_cast<std::size_t>(kind.width) * kind.samples * kind.bits + 7) / 8;
    const bool bar = y % 600 < 60;
    const bool whiteIsZero = kind.photometric == PHOTOMETRIC_MINISWHITE || kind.photometric == PHOTOMETRIC_SEPARATED;
    const auto ink = static_cast<unsigned char>(whiteIsZero ? 0xFF : 0x00);
    std::vector<unsigned char> row(bytes, static_cast<unsigned char>(whiteIsZero != bar ? 0x00 : 0xFF));
    row[static_cast<std::size_t>(y) % bytes] = ink;
    if (kind.alpha) {
        // Opaque: the alpha sample's bytes at full.
        const std::size_t sampleBytes = kind.bits / 8;
        for (std::size_t x = 0; x < static_cast<std::size_t>(kind.width); ++x) {
            for (std::size_t b = 0; b < sampleBytes; ++b)
                row[(x * kind.samples + kind.samples - 1) * sampleBytes + b] = 0xFF;
        }
    }
    return row;
}

std::string tiffFile(const TiffKind &kind)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "picture_bench.tif";
    TIFF *tiff = TIFFOpen(file.c_str(), "w8");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kind.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kind.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, kind.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, kind.samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, kind.photometric);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, kind.compression);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    if (kind.alpha) {
        const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    if (kind.compression == COMPRESSION_JPEG)
        TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 75);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kind.compression == COMPRESSION_CCITTFAX4 ? kind.height : 64);
    for (int y = 0; y < kind.height; ++y) {
        std::vector<unsigned char> row = tiffRow(kind, y);
        TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0);
    }
    TIFFClose(tiff);
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(file);
    return bytes;
}

// An interlaced 1-bit palette PNG with a transparent entry, as the rich-text finding holds one.
std::string interlacedPalettePng(int width, int height)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "picture_bench.png";
    std::FILE *out = std::fopen(file.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 1,
        PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[] = {{0, 0, 0}, {255, 255, 255}};
    png_set_PLTE(png, info, palette, 2);
    png_byte alphas[] = {0, 255};
    png_set_tRNS(png, info, alphas, 2, nullptr);
    png_write_info(png, info);
    std::vector<unsigned char> row((static_cast<std::size_t>(width) + 7) / 8, 0xF0);
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            // A stroke that moves a byte a row: no row repeats the one before it.
            row[static_cast<std::size_t>(y) % row.size()] ^= 0xFF;
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(file);
    return bytes;
}

void decodeForLetterBox(benchmark::State &state, const std::string &bytes)
{
    const QSize declared = report::declaredPictureSize(bytes);
    for (auto _ : state) {
        report::PixelBudget budget;
        const report::DecodedPicture picture = report::decodePicture(bytes, QSizeF(8.5, 11), budget);
        if (picture.image.isNull()) {
            state.SkipWithError(picture.refusal.c_str());
            return;
        }
        benchmark::DoNotOptimize(picture.image.constBits());
    }
    state.counters["megapixels"] = static_cast<double>(declared.width()) * declared.height() / 1e6;
}

void tiffKind(benchmark::State &state, const TiffKind &kind)
{
    decodeForLetterBox(state, tiffFile(kind));
}

// A ledger page at 1200 dpi, the largest frame: bilevel Group 4 and grey LZW.
BENCHMARK_CAPTURE(
    tiffKind, ledger_1200dpi_group4, TiffKind{20400, 13200, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    tiffKind, ledger_1200dpi_grey_lzw, TiffKind{20400, 13200, 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, false})
    ->Unit(benchmark::kMillisecond);
// The heavier kinds at about the largest size their rows' work lets through.
BENCHMARK_CAPTURE(tiffKind, rgb_lzw_at_bound, TiffKind{10200, 6600, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    tiffKind, rgba16_deflate_at_bound, TiffKind{5100, 5650, 16, 4, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    tiffKind, cmyk_lzw_at_bound, TiffKind{10200, 5650, 8, 4, PHOTOMETRIC_SEPARATED, COMPRESSION_LZW, false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(tiffKind, jpeg_rgb_at_bound, TiffKind{10200, 6600, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_JPEG, false})
    ->Unit(benchmark::kMillisecond);

void interlacedPng(benchmark::State &state)
{
    decodeForLetterBox(state, interlacedPalettePng(13000, 13000));
}
BENCHMARK(interlacedPng)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
