// A TIFF frame's work weighed before any of it is decoded: what its rows cost (stored bytes decoded
// at two a byte, then levels, pixels and sums, or for one-sample rows their stored bytes once more
// a channel) against LargestTiffWork, a 1200-dpi ledger page in eight-bit grey; and the data its
// strips hold against the least its rows take compressed. Frames are written with libtiff.
#include "Tiff.h"

#include <testcases/TestCases.h>

#include "report/Bitmaps.h"
#include "report/PictureBudget.h"

#include <tiffio.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string readTiffFile(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Frame
{
    std::uint32_t width;
    std::uint32_t height;
    std::uint16_t bits;
    std::uint16_t samples;
    std::uint16_t photometric;
    std::uint16_t compression;
    std::uint32_t rowsPerStrip;
    std::uint16_t planar = PLANARCONFIG_CONTIG;
};

// A white page with a black bar across its top tenth, as libtiff writes it; alpha (the fourth of
// four samples of colour) opaque. Planes apart hold the bar in red, green and blue of 0, 128, 255.
std::string written(const Frame &frame)
{
    // The test binary's slices run at once: each process writes a file of its own.
    const std::filesystem::path file =
        std::filesystem::path(testing::TempDir()) / ("tiff-work-frame-" + std::to_string(getpid()) + ".tif");
    TIFF *tiff = TIFFOpen(file.c_str(), "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, frame.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, frame.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, frame.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, frame.samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, frame.photometric);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, frame.compression);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, frame.planar);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, frame.rowsPerStrip);
    const bool alpha = frame.photometric == PHOTOMETRIC_RGB && frame.samples == 4;
    if (alpha) {
        const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    if (frame.planar == PLANARCONFIG_SEPARATE) {
        std::vector<unsigned char> white(frame.width, 0xFF);
        for (std::uint16_t sample = 0; sample < frame.samples; ++sample) {
            std::vector<unsigned char> bar(frame.width, static_cast<unsigned char>(std::min(255, sample * 128)));
            for (std::uint32_t y = 0; y < frame.height; ++y)
                TIFFWriteScanline(tiff, (y < frame.height / 10 ? bar : white).data(), y, sample);
        }
        TIFFClose(tiff);
        std::string bytes = readTiffFile(file);
        std::filesystem::remove(file);
        return bytes;
    }
    const std::size_t rowBytes = (std::size_t{frame.width} * frame.samples * frame.bits + 7) / 8;
    const bool whiteIsZero = frame.photometric == PHOTOMETRIC_MINISWHITE || frame.photometric == PHOTOMETRIC_SEPARATED;
    std::vector<unsigned char> rows[2]; // white, black
    for (const bool black : {false, true}) {
        std::vector<unsigned char> &row = rows[black ? 1 : 0];
        row.assign(rowBytes, whiteIsZero != black ? 0x00 : 0xFF);
        if (alpha) {
            const std::size_t sampleBytes = frame.bits / 8U;
            for (std::size_t at = 3 * sampleBytes; at < rowBytes; at += 4 * sampleBytes)
                std::fill_n(row.begin() + static_cast<std::ptrdiff_t>(at), sampleBytes, 0xFF);
        }
    }
    for (std::uint32_t y = 0; y < frame.height; ++y)
        TIFFWriteScanline(tiff, rows[y < frame.height / 10 ? 1 : 0].data(), y, 0);
    TIFFClose(tiff);
    std::string bytes = readTiffFile(file);
    std::filesystem::remove(file);
    return bytes;
}

struct TiffWorkCase
{
    const char *name;
    Frame frame;
    std::int64_t work; // worked out by hand from the rows' bytes
    bool wholeFrame;
    const char *refusal; // none when it decodes
    QRgb bar = qRgb(0, 0, 0);
};

// A ledger page at 1200 dpi is 13,200 x 20,400 (269,280,000 pixels; LargestTiffWork three times
// that, 807,840,000). Bilevel: 1,650 stored bytes a row, decoded (x2) and summed as stored (x1),
// 20,400 x 4,950 = 100,980,000. Eight-bit grey: 13,200 x 3 a row, 807,840,000, the bound itself.
// 16-bit RGBA at 600 dpi Letter (5,100 x 6,600): 40,800 stored bytes (x2), 4 levels, 4 pixel bytes
// made and 4 summed a pixel (12 x 5,100): 6,600 x 142,800 = 942,480,000, past the bound. CMYK at
// 600 dpi Letter: 20,400 stored (x2), 6 a pixel for the colour made and summed: 6,600 x 71,400 =
// 471,240,000, read by rows, no longer held whole. RGB in planes apart at 600 dpi Letter: 15,300
// stored (x2), 3 a pixel to put the planes' samples side by side and 6 for the colour made and
// summed: 6,600 x 76,500 = 504,900,000, read a strip of each plane at a time.
const TiffWorkCase tiffWorkCases[] = {
    {"BilevelLedger1200Dpi", {13200, 20400, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 20400}, 100980000,
        false, nullptr},
    {"GreyLedger1200Dpi", {13200, 20400, 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, 64}, 807840000, false, nullptr},
    {"Rgba16Letter600Dpi", {5100, 6600, 16, 4, PHOTOMETRIC_RGB, COMPRESSION_PACKBITS, 64}, 942480000, false,
        "libtiff and the conversion go through 942 MB for its 5100 x 6600 pixels whatever size it prints at, more "
        "than one picture may (808 MB)"},
    {"CmykLetter600Dpi", {5100, 6600, 8, 4, PHOTOMETRIC_SEPARATED, COMPRESSION_LZW, 64}, 471240000, false, nullptr},
    {"PlanarRgbLetter600Dpi", {5100, 6600, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, 64, PLANARCONFIG_SEPARATE},
        504900000, false, nullptr, qRgb(0, 128, 255)},
};

class TiffWorkTest : public testcases::TestWithCase<TiffWorkCase>
{
};

CASE_TEST(TiffWorkTest, IsWeighedFromItsRowsBeforeDecoding)
{
    const TiffWorkCase &row = GetParam();
    const std::string bytes = written(row.frame);
    const std::optional<report::TiffHeader> header = report::tiffHeader(bytes, 0);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->work.work, row.work);
    EXPECT_EQ(header->wholeFrame, row.wholeFrame);
    EXPECT_GE(header->work.dataBytes, header->work.leastDataBytes);
    report::PixelBudget budget;
    const report::DecodedPicture decoded = report::decodePicture(bytes, QSizeF(8.5, 11), budget);
    if (row.refusal != nullptr) {
        EXPECT_EQ(decoded.refusal, row.refusal);
        EXPECT_EQ(budget.spent(), 0);
        return;
    }
    ASSERT_EQ(decoded.refusal, "");
    // The bar across the top tenth, the rest white.
    const QImage image = decoded.image.convertToFormat(QImage::Format_RGB32);
    const QRgb bar = image.pixel(image.width() / 2, image.height() / 20);
    EXPECT_NEAR(qRed(bar), qRed(row.bar), 1);
    EXPECT_NEAR(qGreen(bar), qGreen(row.bar), 1);
    EXPECT_NEAR(qBlue(bar), qBlue(row.bar), 1);
    EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), qRgb(255, 255, 255));
}

INSTANTIATE_CASES(Frames, TiffWorkTest, tiffWorkCases,
    [](const testing::TestParamInfo<TiffWorkCase> &row) { return std::string(row.param.name); });

std::string seed(const char *name)
{
    return readTiffFile(std::filesystem::path(PROJECT_SOURCE_DIR) / "fuzz" / "seeds" / "report_picture_file_fuzz" / name);
}

struct ShortDataCase
{
    const char *file;
    int frame;
    const char *refusal;
};

// Frames that decode pages of rows from a few bytes: strips that all point at one piece of Deflate
// data (1-bit grey with alpha; 16-bit RGBA: 517 and 2,869 bytes where 32,616 and 1,043,720 are the
// least at 1,032 bytes a byte), a JPEG's scan cut short (344 bytes for 2,103,750 blocks of 8 x 8 at
// a bit a block, 262,968), a fax page of 13,200 rows in 174 bytes (a bit a row: 1,650) and the
// picture fuzz target's old seed, two fax pages sharing 40 bytes. Each is refused before decoding.
const ShortDataCase shortDataCases[] = {
    {"picture-tiff-alpha-shared-strips.tif", 1,
        "its data (517 bytes) cannot hold its 10200 x 13200 pixels, which take 32616 bytes at the least as they "
        "are compressed: its strips share their data or were cut short"},
    {"picture-tiff-rgba16-shared-strips.tif", 0,
        "its data (2869 bytes) cannot hold its 10200 x 13200 pixels, which take 1043720 bytes at the least as they "
        "are compressed: its strips share their data or were cut short"},
    {"picture-tiff-jpeg-cut.tif", 0,
        "its data (344 bytes) cannot hold its 10200 x 13200 pixels, which take 262968 bytes at the least as they "
        "are compressed: its strips share their data or were cut short"},
    {"picture-tiff-slow-found.tif", 0,
        "its data (174 bytes) cannot hold its 10200 x 13200 pixels, which take 1650 bytes at the least as they "
        "are compressed: its strips share their data or were cut short"},
    {"g4-blank-1200dpi-two-pages.tif", 1,
        "its data (40 bytes) cannot hold its 10200 x 13200 pixels, which take 1650 bytes at the least as they are "
        "compressed: its strips share their data or were cut short"},
};

TEST(TiffWorkTest, DataTooShortForItsRowsIsRefusedBeforeDecoding)
{
    for (const ShortDataCase &row : shortDataCases) {
        SCOPED_TRACE(row.file);
        report::PixelBudget budget;
        const report::DecodedPicture decoded = report::decodePicture(seed(row.file), QSizeF(2, 2), budget, row.frame);
        EXPECT_TRUE(decoded.image.isNull());
        EXPECT_EQ(decoded.refusal, row.refusal);
        EXPECT_EQ(budget.spent(), 0);
    }
}

// A blank A4 page at 1200 dpi (9,921 x 14,031, Group 4 in 2,339 strips of six rows, as pnmtotiff
// writes it) is within a 1200-dpi ledger page: it prints, white, as the same page as a 1-bit PNG does.
TEST(TiffWorkTest, AnA4PageAt1200DpiPrints)
{
    const std::string bytes = readTiffFile(
        std::filesystem::path(PROJECT_SOURCE_DIR) / "platform" / "report" / "tests" / "pictures" / "g4-a4-1200dpi.tif");
    ASSERT_EQ(report::declaredPictureSize(bytes), QSize(9921, 14031));
    report::PixelBudget budget;
    const report::DecodedPicture decoded = report::decodePicture(bytes, QSizeF(8.5, 11), budget);
    ASSERT_EQ(decoded.refusal, "");
    const QImage image = decoded.image.convertToFormat(QImage::Format_Grayscale8);
    ASSERT_EQ(image.size(), QSize(2550, 3300));
    for (const QPoint at : {QPoint(0, 0), QPoint(1275, 1650), QPoint(2549, 3299)})
        EXPECT_EQ(qGray(image.pixel(at)), 255);
}

// A row of 10,200 pixels of one bit and 44,204 samples each (found by fuzzing, 363 bytes): its
// stored row is 56 MB, and the conversion holds an eight-bit level for each of its 450,880,800
// samples beside it. That is weighed with the pieces libtiff hands over, and refused before any of
// it is held.
TEST(TiffWorkTest, ThousandsOfSamplesAPixelAreRefusedBeforeTheirLevelsAreHeld)
{
    const std::string bytes = seed("picture-tiff-many-samples-one-row.tif");
    const std::optional<report::TiffHeader> header = report::tiffHeader(bytes, 0);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->conversionBytes, std::int64_t{10200} * 44204);
    report::PixelBudget budget;
    const report::DecodedPicture decoded = report::decodePicture(bytes, QSizeF(2, 2), budget);
    EXPECT_TRUE(decoded.image.isNull());
    EXPECT_EQ(decoded.refusal.rfind("libtiff hands its 10200 x 1 pixels over in pieces of ", 0), 0U) << decoded.refusal;
    EXPECT_EQ(budget.spent(), 0);
}

// Frames whose declared sizes (found by fuzzing, 300 bytes: 1,006,632,960 x 16,790,416 pixels) make
// their work more than 64 bits hold: the figures stay at the largest, and the frames are refused by
// their pixels, the header read without a multiplication wrapping on the way.
TEST(TiffWorkTest, WorkPastWhatSixtyFourBitsHoldIsRefused)
{
    const std::string bytes = seed("picture-tiff-work-past-int64.tif");
    for (int frame = 0; frame < report::pictureFrameCount(bytes); ++frame) {
        SCOPED_TRACE(frame);
        report::PixelBudget budget;
        const report::DecodedPicture decoded = report::decodePicture(bytes, QSizeF(2, 2), budget, frame);
        EXPECT_TRUE(decoded.image.isNull());
        EXPECT_NE(decoded.refusal.find("more than one picture may"), std::string::npos) << decoded.refusal;
        EXPECT_EQ(budget.spent(), 0);
    }
}

} // namespace
