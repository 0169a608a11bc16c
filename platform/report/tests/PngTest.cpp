// PNG pictures read a row at a time: at their own size they are what Qt's reader makes of them, in
// every colour type and depth; smaller, each pixel is the average of those it covers; what the
// decoder holds is known before it starts; damaged data is a null picture, never a crash.
#include "PngSamples.h"

#include <testcases/TestCases.h>

#include "Png.h"

#include "report/Bitmaps.h"
#include "report/PictureBudget.h"

#include <QImage>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace {

using pngtest::Format;
using pngtest::Interlace;

// 37 x 23 pixels (odd sides, so that interlacing leaves passes short): each pixel its own mix of
// levels, its alpha running across.
void mixedRow(int y, std::vector<QRgb> &row)
{
    for (std::size_t x = 0; x < row.size(); ++x) {
        const auto column = static_cast<int>(x);
        row[x] = qRgba((column * 7 + y * 11) % 256, (column * 13) % 256, (y * 17 + 40) % 256, (column * 255) / 36);
    }
}

const std::vector<QRgb> fourColours = {
    qRgba(255, 255, 255, 255), qRgba(200, 30, 30, 255), qRgba(30, 30, 200, 128), qRgba(0, 0, 0, 0)};

// Row y of four colours in turn, shifted by the row.
void paletteRow(int y, std::vector<QRgb> &row)
{
    for (std::size_t x = 0; x < row.size(); ++x)
        row[x] = fourColours[(x + static_cast<std::size_t>(y)) % fourColours.size()];
}

struct KindCase
{
    const char *name;
    Format format;
    pngtest::RowFill fill;
};

const KindCase kindCases[] = {
    {"OneBitGrey", {PNG_COLOR_TYPE_GRAY, 1}, mixedRow},
    {"TwoBitGrey", {PNG_COLOR_TYPE_GRAY, 2}, mixedRow},
    {"Grey", {PNG_COLOR_TYPE_GRAY, 8}, mixedRow},
    {"SixteenBitGrey", {PNG_COLOR_TYPE_GRAY, 16}, mixedRow},
    {"GreyWithTransparentLevel", {PNG_COLOR_TYPE_GRAY, 8, Interlace::None, {}, qRgb(40, 40, 40)}, mixedRow},
    {"GreyAlpha", {PNG_COLOR_TYPE_GRAY_ALPHA, 8}, mixedRow},
    {"Rgb", {PNG_COLOR_TYPE_RGB, 8}, mixedRow},
    {"SixteenBitRgb", {PNG_COLOR_TYPE_RGB, 16}, mixedRow},
    {"RgbWithTransparentColour", {PNG_COLOR_TYPE_RGB, 8, Interlace::None, {}, qRgb(40, 0, 40)}, mixedRow},
    {"Rgba", {PNG_COLOR_TYPE_RGB_ALPHA, 8}, mixedRow},
    {"SixteenBitRgba", {PNG_COLOR_TYPE_RGB_ALPHA, 16}, mixedRow},
    {"TwoBitPaletteWithAlpha", {PNG_COLOR_TYPE_PALETTE, 2, Interlace::None, fourColours}, paletteRow},
    {"InterlacedGrey", {PNG_COLOR_TYPE_GRAY, 8, Interlace::Adam7}, mixedRow},
    {"InterlacedRgba", {PNG_COLOR_TYPE_RGB_ALPHA, 8, Interlace::Adam7}, mixedRow},
    {"InterlacedPalette", {PNG_COLOR_TYPE_PALETTE, 2, Interlace::Adam7, fourColours}, paletteRow},
};

class PngKindTest : public testcases::TestWithCase<KindCase>
{
};

// Sixteen-bit levels become eight with rounding that may differ by one from Qt's.
CASE_TEST(PngKindTest, AtItsOwnSizeIsWhatQtsReaderMakesOfIt)
{
    const std::string bytes = pngtest::written(37, 23, GetParam().format, GetParam().fill);
    const QImage expected = QImage::fromData(reinterpret_cast<const uchar *>(bytes.data()),
        static_cast<int>(bytes.size()), "PNG")
                                .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(expected.size(), QSize(37, 23));
    const QImage decoded = report::decodePng(bytes, QSize(37, 23)).image.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(decoded.size(), QSize(37, 23));
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 37; ++x) {
            const QRgb want = expected.pixel(x, y);
            const QRgb got = decoded.pixel(x, y);
            ASSERT_LE(std::abs(qAlpha(got) - qAlpha(want)), 1) << x << ", " << y;
            if (qAlpha(want) == 0)
                continue;
            ASSERT_LE(std::abs(qRed(got) - qRed(want)), 1) << x << ", " << y;
            ASSERT_LE(std::abs(qGreen(got) - qGreen(want)), 1) << x << ", " << y;
            ASSERT_LE(std::abs(qBlue(got) - qBlue(want)), 1) << x << ", " << y;
        }
    }
}

// Decoded smaller, an interlaced picture is held as it is stored and expanded by this reader, one
// that is not by libpng: the same rows make the same picture, to a level (sixteen bits rounded).
CASE_TEST(PngKindTest, SmallerInterlacedIsWhatTheSameRowsMakeNotInterlaced)
{
    Format plain = GetParam().format;
    Format interlaced = plain;
    plain.interlace = Interlace::None;
    interlaced.interlace = Interlace::Adam7;
    const QImage expected = report::decodePng(pngtest::written(37, 23, plain, GetParam().fill), QSize(20, 11))
                                .image.convertToFormat(QImage::Format_ARGB32);
    const QImage decoded = report::decodePng(pngtest::written(37, 23, interlaced, GetParam().fill), QSize(20, 11))
                               .image.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(expected.size(), QSize(20, 11));
    ASSERT_EQ(decoded.size(), QSize(20, 11));
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 20; ++x) {
            const QRgb want = expected.pixel(x, y), got = decoded.pixel(x, y);
            ASSERT_LE(std::abs(qAlpha(got) - qAlpha(want)), 1) << x << ", " << y;
            ASSERT_LE(std::abs(qRed(got) - qRed(want)), 1) << x << ", " << y;
            ASSERT_LE(std::abs(qGreen(got) - qGreen(want)), 1) << x << ", " << y;
            ASSERT_LE(std::abs(qBlue(got) - qBlue(want)), 1) << x << ", " << y;
        }
    }
}

INSTANTIATE_CASES(Kinds, PngKindTest, kindCases,
    [](const testing::TestParamInfo<KindCase> &row) { return std::string(row.param.name); });

struct ReductionCase
{
    const char *name;
    Format format;
    QSize source;
    QSize decoded;
    pngtest::RowFill fill;
    QRgb everywhere; // every decoded pixel, as ARGB32
};

// Columns black and white in turn: halved, each pixel covers one of each.
void stripes(int, std::vector<QRgb> &row)
{
    for (std::size_t x = 0; x < row.size(); ++x)
        row[x] = x % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
}

// Columns of opaque blue and of transparent red in turn: a transparent pixel's colour counts for
// nothing, so halved they are half-transparent blue.
void blueAndNothing(int, std::vector<QRgb> &row)
{
    for (std::size_t x = 0; x < row.size(); ++x)
        row[x] = x % 2 == 0 ? qRgba(0, 0, 255, 255) : qRgba(255, 0, 0, 0);
}

// One level all over, reduced by a ratio that is no whole number: the averages add up to it again.
void evenGrey(int, std::vector<QRgb> &row)
{
    std::fill(row.begin(), row.end(), qRgb(77, 77, 77));
}

const ReductionCase reductionCases[] = {
    {"OneBitStripesHalved", {PNG_COLOR_TYPE_GRAY, 1}, {400, 300}, {200, 150}, stripes, qRgb(128, 128, 128)},
    {"InterlacedStripesHalved", {PNG_COLOR_TYPE_RGB, 8, Interlace::Adam7}, {400, 300}, {200, 150}, stripes,
        qRgb(128, 128, 128)},
    {"TransparencyHalved", {PNG_COLOR_TYPE_RGB_ALPHA, 8}, {400, 300}, {200, 150}, blueAndNothing,
        qRgba(0, 0, 255, 128)},
    // Interlaced and decoded smaller, a picture is held as it is stored and expanded a row at a time:
    // a palette's indexes, a transparent level (white here), sixteen-bit grey with alpha.
    {"InterlacedOneBitPaletteHalved",
        {PNG_COLOR_TYPE_PALETTE, 1, Interlace::Adam7, {qRgb(0, 0, 0), qRgb(255, 255, 255)}}, {400, 300},
        {200, 150}, stripes, qRgb(128, 128, 128)},
    {"InterlacedTransparentGreyLevelHalved", {PNG_COLOR_TYPE_GRAY, 2, Interlace::Adam7, {}, qRgb(255, 255, 255)},
        {400, 300}, {200, 150}, stripes, qRgba(0, 0, 0, 128)},
    {"InterlacedSixteenBitGreyAlphaHalved", {PNG_COLOR_TYPE_GRAY_ALPHA, 16, Interlace::Adam7}, {400, 300},
        {200, 150}, blueAndNothing, qRgba(0, 0, 0, 128)},
    {"GreyByAnOddRatio", {PNG_COLOR_TYPE_GRAY, 8}, {5100, 40}, {1950, 17}, evenGrey, qRgb(77, 77, 77)},
};

class PngReductionTest : public testcases::TestWithCase<ReductionCase>
{
};

CASE_TEST(PngReductionTest, EachPixelIsTheAverageOfThoseItCovers)
{
    const ReductionCase &row = GetParam();
    const std::string bytes = pngtest::written(row.source.width(), row.source.height(), row.format, row.fill);
    const QImage decoded = report::decodePng(bytes, row.decoded).image.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(decoded.size(), row.decoded);
    for (int y = 0; y < decoded.height(); ++y) {
        for (int x = 0; x < decoded.width(); ++x) {
            const QRgb got = decoded.pixel(x, y);
            ASSERT_LE(std::abs(qAlpha(got) - qAlpha(row.everywhere)), 1) << x << ", " << y;
            ASSERT_LE(std::abs(qRed(got) - qRed(row.everywhere)), 1) << x << ", " << y;
            ASSERT_LE(std::abs(qGreen(got) - qGreen(row.everywhere)), 1) << x << ", " << y;
            ASSERT_LE(std::abs(qBlue(got) - qBlue(row.everywhere)), 1) << x << ", " << y;
        }
    }
}

INSTANTIATE_CASES(Reductions, PngReductionTest, reductionCases,
    [](const testing::TestParamInfo<ReductionCase> &row) { return std::string(row.param.name); });

// A Letter page scanned at 600 dpi in a 6.5 x 8.4 inch box is decoded at 1,950 x 2,520: beside
// that, a row reader holds a few rows and a share of each column and row (under 150,000 pixels of
// four bytes, 3% of what it prints at). An interlaced one also holds all of its rows as they are
// stored, counted in pixels of four bytes: a grey page its 33.66 million bytes (8,415,000 pixels), a
// grey one with a transparent level the same, a 1-bit palette page 638 bytes a row (4,210,800 bytes,
// 1,052,700 pixels); a grey one with alpha 67.32 million bytes and an RGBA one 134.64 million,
// more than one picture may hold (2^24 pixels, 67.1 million bytes): refused before it is decoded.
TEST(PngTest, WhatTheDecoderHoldsIsKnownBeforeItStarts)
{
    struct Row
    {
        Format format;
        std::int64_t heldAtLeast;
        std::int64_t heldAtMost;
        const char *refusal;
    };
    const std::vector<QRgb> blackAndWhite = {qRgb(255, 255, 255), qRgb(0, 0, 0)};
    const Row rows[] = {
        {{PNG_COLOR_TYPE_GRAY, 1}, 0, 150000, ""},
        {{PNG_COLOR_TYPE_RGB_ALPHA, 8}, 0, 150000, ""},
        {{PNG_COLOR_TYPE_GRAY, 8, Interlace::Adam7}, 8415000, 8415000 + 150000, ""},
        {{PNG_COLOR_TYPE_GRAY, 8, Interlace::Adam7, {}, qRgb(255, 255, 255)}, 8415000, 8415000 + 150000, ""},
        {{PNG_COLOR_TYPE_PALETTE, 1, Interlace::Adam7, blackAndWhite}, 1052700, 1052700 + 150000, ""},
        {{PNG_COLOR_TYPE_GRAY_ALPHA, 8, Interlace::Adam7}, 0, 0,
            "an interlaced PNG of 5100 x 6600 pixels is held whole (67 MB)"},
        {{PNG_COLOR_TYPE_RGB_ALPHA, 8, Interlace::Adam7}, 0, 0,
            "an interlaced PNG of 5100 x 6600 pixels is held whole (134 MB)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.format.colorType * 100 + row.format.bitDepth);
        // Only the header is read: a picture of one row declares the page's size.
        const std::string bytes = pngtest::withHeight(pngtest::written(5100, 1, row.format, pngtest::letterScan()), 6600);
        const report::BitmapDecoding decoding =
            report::bitmapDecoding(report::BitmapKind::Png, bytes, QSizeF(6.5, 8.4));
        if (*row.refusal != '\0') {
            EXPECT_FALSE(decoding.size.isValid());
            EXPECT_NE(decoding.refusal.find(row.refusal), std::string::npos) << decoding.refusal;
            continue;
        }
        EXPECT_EQ(decoding.refusal, "");
        EXPECT_EQ(decoding.size, QSize(1950, 2520));
        const std::int64_t held = decoding.cost - std::int64_t{1950} * 2520;
        EXPECT_GE(held, row.heldAtLeast);
        EXPECT_LE(held, row.heldAtMost);
    }
}

struct WorkCase
{
    const char *name;
    int width;
    std::uint32_t height;
    const char *refusal; // none when it is decoded
};

// libpng and the reduction go through every pixel whatever the box: one picture may take 2^28
// (268,435,456), so that a page scanned at 1,200 dpi (Letter 10,200 x 13,200, Legal 10,200 x
// 16,800) is decoded, and a white page of 80,000 x 80,000 (6.4 billion pixels, half a minute of
// decoding) or one of 20,000 x 20,000 is refused with its reason.
const WorkCase workCases[] = {
    {"Letter1200Dpi", 10200, 13200, nullptr},
    {"Legal1200Dpi", 10200, 16800, nullptr},
    {"Square20000", 20000, 20000, "every one of its 400000000 pixels"},
    {"Square80000", 80000, 80000, "every one of its 6400000000 pixels (80000 x 80000 pixels"},
};

class PngWorkTest : public testcases::TestWithCase<WorkCase>
{
};

CASE_TEST(PngWorkTest, EveryPixelOfEveryRowIsCountedBeforeDecoding)
{
    const WorkCase &row = GetParam();
    const std::string bytes = pngtest::withHeight(
        pngtest::written(row.width, 1, {PNG_COLOR_TYPE_GRAY, 1}, [](int, std::vector<QRgb> &pixels) {
            std::fill(pixels.begin(), pixels.end(), qRgb(255, 255, 255));
        }),
        row.height);
    const report::BitmapDecoding decoding = report::bitmapDecoding(report::BitmapKind::Png, bytes, QSizeF(1, 1));
    if (row.refusal == nullptr) {
        EXPECT_EQ(decoding.refusal, "");
        EXPECT_TRUE(decoding.size.isValid());
        return;
    }
    EXPECT_FALSE(decoding.size.isValid());
    EXPECT_NE(decoding.refusal.find(row.refusal), std::string::npos) << decoding.refusal;
    EXPECT_NE(decoding.refusal.find("more than one picture may (268435456)"), std::string::npos) << decoding.refusal;
}

INSTANTIATE_CASES(Pictures, PngWorkTest, workCases,
    [](const testing::TestParamInfo<WorkCase> &row) { return std::string(row.param.name); });

struct ChannelWorkCase
{
    const char *name;
    Format format;
    int width;
    std::uint32_t height;
    std::int64_t work; // worked out by hand from the stored rows
    const char *refusal; // none when it is decoded
};

const std::vector<QRgb> blackAndTransparent = {qRgba(0, 0, 0, 0), qRgb(0, 0, 0)};

// What a picture costs is weighed by its channels and its interlacing, not its pixels alone, against
// three times 2^28 (805,306,368): each stored byte inflated and unfiltered counts two, each pixel
// expanded and summed a byte a channel each, one-sample rows summed as stored (a byte a channel), an
// interlaced row's passes spread over it four a pixel.
// - 1-bit palette with transparency, interlaced, 8,000 x 3,600 (the rich-text finding): 1,000 bytes a
//   row; 3,600 x (2,000 + 32,000 + 4,000) = 136,800,000.
// - The same at 16,384 x 16,384 (2^28 pixels, within the pixel bound): 16,384 x (4,096 + 65,536 +
//   8,192) = 1,275,068,416: refused.
// - RGBA at 1200 dpi Letter (10,200 x 13,200): 40,800 bytes a row; 13,200 x (81,600 + 81,600) =
//   2,154,240,000: refused. RGB at 600 dpi Letter: 6,600 x (30,600 + 30,600) = 403,920,000.
const ChannelWorkCase channelWorkCases[] = {
    {"InterlacedPaletteFinding", {PNG_COLOR_TYPE_PALETTE, 1, Interlace::Adam7, blackAndTransparent}, 8000, 3600,
        136800000, nullptr},
    {"InterlacedPalette2To28", {PNG_COLOR_TYPE_PALETTE, 1, Interlace::Adam7, blackAndTransparent}, 16384, 16384,
        1275068416,
        "libpng and the reduction go through 1275 MB for its 16384 x 16384 pixels, interlaced (whatever size it is "
        "shown at), more than one picture may (805 MB)"},
    {"RgbaLetter1200Dpi", {PNG_COLOR_TYPE_RGB_ALPHA, 8}, 10200, 13200, 2154240000,
        "libpng and the reduction go through 2154 MB for its 10200 x 13200 pixels (whatever size it is shown at), "
        "more than one picture may (805 MB)"},
    {"RgbLetter600Dpi", {PNG_COLOR_TYPE_RGB, 8}, 5100, 6600, 403920000, nullptr},
};

class PngChannelWorkTest : public testcases::TestWithCase<ChannelWorkCase>
{
};

CASE_TEST(PngChannelWorkTest, ChannelsAndInterlacingAreCountedBeforeDecoding)
{
    const ChannelWorkCase &row = GetParam();
    // Only the header and the chunks before the data are read: a picture of one row declares the size.
    const std::string bytes = pngtest::withHeight(pngtest::written(row.width, 1, row.format, mixedRow), row.height);
    const std::optional<report::PngHeader> header = report::pngHeader(bytes);
    ASSERT_TRUE(header);
    EXPECT_EQ(report::pngWork(*header), row.work);
    const report::BitmapDecoding decoding = report::bitmapDecoding(report::BitmapKind::Png, bytes, QSizeF(1, 1));
    if (row.refusal == nullptr) {
        EXPECT_EQ(decoding.refusal, "");
        EXPECT_TRUE(decoding.size.isValid());
        return;
    }
    EXPECT_FALSE(decoding.size.isValid());
    EXPECT_EQ(decoding.refusal, row.refusal);
}

INSTANTIATE_CASES(Pictures, PngChannelWorkTest, channelWorkCases,
    [](const testing::TestParamInfo<ChannelWorkCase> &row) { return std::string(row.param.name); });

// The checksum of the IDAT chunk at `type` made bad.
std::string withDataChunkDamaged(std::string bytes, std::size_t type)
{
    const std::size_t chunk = type - 4;
    const std::size_t length = (std::size_t{static_cast<unsigned char>(bytes[chunk])} << 24)
        | (std::size_t{static_cast<unsigned char>(bytes[chunk + 1])} << 16)
        | (std::size_t{static_cast<unsigned char>(bytes[chunk + 2])} << 8) | static_cast<unsigned char>(bytes[chunk + 3]);
    bytes[chunk + 8 + length] ^= 0x5A;
    return bytes;
}

struct DamageCase
{
    const char *name;
    std::string (*damaged)(const std::string &sound);
    const char *reason; // libpng's own words, after "libpng: "
};

// Damage as LevelDB's tests do it: a PNG cut short, one whose first chunk of image data no longer
// matches its checksum, one whose header declares far more rows than its data brings: each decodes
// to a null picture, with libpng's reason.
const DamageCase damageCases[] = {
    {"CutShort", [](const std::string &sound) { return sound.substr(0, sound.size() / 2); }, "the data ends early"},
    {"ChangedChecksum", [](const std::string &sound) { return withDataChunkDamaged(sound, sound.find("IDAT")); },
        "IDAT: CRC error"},
    {"DeclaresMoreRows", [](const std::string &sound) { return pngtest::withHeight(sound, 20000); }, "Not enough image data"},
};

class PngDamageTest : public testcases::TestWithCase<DamageCase>
{
};

CASE_TEST(PngDamageTest, IsANullPictureWithLibpngsReason)
{
    // libpng writes its data in chunks of 8 KB: the first chunk's checksum is read before the last row.
    const std::string sound = pngtest::written(300, 2000, {PNG_COLOR_TYPE_RGB, 8}, mixedRow);
    ASSERT_NE(sound.find("IDAT"), sound.rfind("IDAT"));
    ASSERT_FALSE(report::decodePng(sound, QSize(150, 100)).image.isNull());
    const std::string bytes = GetParam().damaged(sound);
    const std::optional<report::PngHeader> header = report::pngHeader(bytes);
    ASSERT_TRUE(header);
    const report::DecodedPicture decoded = report::decodePng(bytes, header->declared.boundedTo(QSize(150, 100)));
    EXPECT_TRUE(decoded.image.isNull());
    EXPECT_EQ(decoded.refusal, std::string("libpng: ") + GetParam().reason);
}

INSTANTIATE_CASES(Damage, PngDamageTest, damageCases,
    [](const testing::TestParamInfo<DamageCase> &row) { return std::string(row.param.name); });

// Reading ends with the last row the header declares: the compressed data after it is never
// inflated nor its checksum read, so a picture that declares fewer rows than its data holds prints
// them, even when the data past them is damaged.
TEST(PngTest, DataAfterTheLastRowIsNotRead)
{
    const std::string sound = pngtest::written(300, 2000, {PNG_COLOR_TYPE_RGB, 8}, mixedRow);
    // libpng writes the data in chunks of 8 KB: the first holds the first 100 rows.
    ASSERT_NE(sound.find("IDAT"), sound.rfind("IDAT"));
    const std::string declaresFewer = withDataChunkDamaged(pngtest::withHeight(sound, 100), sound.rfind("IDAT"));
    for (const QSize size : {QSize(300, 100), QSize(150, 50)}) {
        const report::DecodedPicture decoded = report::decodePng(declaresFewer, size);
        EXPECT_EQ(decoded.refusal, "");
        ASSERT_EQ(decoded.image.size(), size);
    }
    const QImage whole = report::decodePng(declaresFewer, QSize(300, 100)).image.convertToFormat(QImage::Format_RGB32);
    for (const int y : {0, 50, 99}) {
        std::vector<QRgb> expected(300);
        mixedRow(y, expected);
        EXPECT_EQ(whole.pixel(7, y), qRgb(qRed(expected[7]), qGreen(expected[7]), qBlue(expected[7]))) << y;
    }
}

// Bytes whose tail lies in memory that cannot be read (a page mapped with no access): a reader
// that touches it ends the test with a fault.
class UnreadableTail
{
public:
    UnreadableTail(std::string_view readable, std::size_t unreadable)
        : m_page(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)))
        , m_head((readable.size() + m_page - 1) / m_page * m_page)
        , m_tail((unreadable + m_page - 1) / m_page * m_page)
    {
        void *mapped = mmap(nullptr, m_head + m_tail, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::runtime_error("no memory to map");
        m_base = static_cast<char *>(mapped);
        // The readable bytes end where the unreadable page begins.
        m_begin = m_base + m_head - readable.size();
        std::memcpy(m_begin, readable.data(), readable.size());
        mprotect(m_base + m_head, m_tail, PROT_NONE);
        m_bytes = std::string_view(m_begin, readable.size() + unreadable);
    }
    ~UnreadableTail() { munmap(m_base, m_head + m_tail); }
    UnreadableTail(const UnreadableTail &) = delete;
    UnreadableTail &operator=(const UnreadableTail &) = delete;

    std::string_view bytes() const { return m_bytes; }

private:
    std::size_t m_page;
    std::size_t m_head;
    std::size_t m_tail;
    char *m_base = nullptr;
    char *m_begin = nullptr;
    std::string_view m_bytes;
};

// libpng reads what follows the last row to the end of the compressed data unless it is stopped:
// the chunks after the one holding the rows the header declares lie in memory that cannot be read,
// and the picture decodes, a row at a time and held whole, without touching them.
TEST(PngTest, TheChunksAfterTheLastRowAreNeverTouched)
{
    const std::string sound = pngtest::written(300, 2000, {PNG_COLOR_TYPE_RGB, 8}, mixedRow);
    // libpng writes the data in chunks of 8 KB: the first holds the first 100 rows.
    const std::size_t second = sound.find("IDAT", sound.find("IDAT") + 4) - 4;
    ASSERT_NE(second, std::string::npos);
    const std::string declaresFewer = pngtest::withHeight(sound, 100);
    const UnreadableTail bytes(std::string_view(declaresFewer).substr(0, second), declaresFewer.size() - second);
    for (const QSize size : {QSize(300, 100), QSize(150, 50)}) {
        const report::DecodedPicture decoded = report::decodePng(bytes.bytes(), size);
        EXPECT_EQ(decoded.refusal, "");
        EXPECT_EQ(decoded.image.size(), size);
    }
}

// A decoded picture's lines are of whole 32-bit words: grey 101 pixels wide takes 104 bytes a line,
// colour 101 x 3 = 303 takes 304, and a page of a bit a pixel 101 wide 16 (its pixels 13 bytes, the
// last holding 5 of them). The bytes after each row's pixels are cleared, whether the rows are read
// into the picture at its own size, reduced into it or kept as stored, and so are those a waiting
// page's copy takes: none is what the memory held before.
TEST(PngTest, EveryByteOfADecodedPictureIsWritten)
{
    const auto row = [](int y, std::vector<QRgb> &pixels) {
        for (std::size_t x = 0; x < pixels.size(); ++x)
            pixels[x] = qRgb(static_cast<int>(x % 256), y % 256, 200);
    };
    for (const int colorType : {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_RGB}) {
        const std::string bytes = pngtest::written(101, 40, {colorType, 8}, row);
        for (const QSize size : {QSize(101, 40), QSize(101, 13)}) {
            SCOPED_TRACE(std::to_string(colorType) + " at " + std::to_string(size.height()) + " rows");
            const report::DecodedPicture decoded = report::decodePng(bytes, size);
            ASSERT_EQ(decoded.refusal, "");
            const int pixelBytes = 101 * (colorType == PNG_COLOR_TYPE_GRAY ? 1 : 3);
            ASSERT_GT(decoded.image.bytesPerLine(), pixelBytes);
            for (int y = 0; y < decoded.image.height(); ++y) {
                const uchar *line = decoded.image.constScanLine(y);
                for (qsizetype at = pixelBytes; at < decoded.image.bytesPerLine(); ++at)
                    ASSERT_EQ(line[at], 0) << "line " << y << ", byte " << at;
            }
        }
    }
    const report::DecodedPicture page =
        report::decodeBilevelPng(pngtest::written(101, 40, {PNG_COLOR_TYPE_GRAY, 1}, row));
    ASSERT_EQ(page.refusal, "");
    ASSERT_EQ(page.image.bytesPerLine(), 16);
    for (int y = 0; y < page.image.height(); ++y) {
        const uchar *line = page.image.constScanLine(y);
        ASSERT_EQ(line[12] & 0x07, 0) << "line " << y;
        for (int at = 13; at < 16; ++at)
            ASSERT_EQ(line[at], 0) << "line " << y << ", byte " << at;
    }
}

} // namespace
