// DIBs into images: every bit depth and both uncompressed layouts and bit fields, bottom-up and
// top-down; DIBs whose sizes lie are refused.
#include "EmfWriter.h"

#include "metafile/Emf.h"

#include <text/Errors.h>

#include <gtest/gtest.h>

namespace {

using emftest::dib;
using emftest::Dib;

constexpr std::uint32_t Rgb = 0, BitFields = 3;
constexpr QRgb RedPixel = 0xFFFF0000, GreenPixel = 0xFF00FF00, BluePixel = 0xFF0000FF, WhitePixel = 0xFFFFFFFF,
               BlackPixel = 0xFF000000;

std::string row(std::initializer_list<int> bytes)
{
    std::string result;
    for (int byte : bytes)
        result += static_cast<char>(byte);
    return result;
}

struct DibCase
{
    const char *name;
    Dib source;
    // Top row first, left to right: every DIB below is 3 x 2 pixels.
    std::vector<QRgb> pixels;
};

// Palettes as RGBQUADs (blue, green, red, reserved) little-endian: 0x00RRGGBB.
const DibCase dibCases[] = {
    // Rows are stored bottom-up: the second row given is the image's top row. 1 bit: 101 / 010.
    {"OneBit", dib(3, 2, 1, Rgb, {0x000000, 0xFFFFFF}, row({0x40, 0, 0, 0, 0xA0, 0, 0, 0})),
        {WhitePixel, BlackPixel, WhitePixel, BlackPixel, WhitePixel, BlackPixel}},
    // 4 bits: indexes 0 1 2 / 2 1 0 with red, green, blue.
    {"FourBits", dib(3, 2, 4, Rgb, {0xFF0000, 0x00FF00, 0x0000FF}, row({0x21, 0x00, 0, 0, 0x01, 0x20, 0, 0}), 3),
        {RedPixel, GreenPixel, BluePixel, BluePixel, GreenPixel, RedPixel}},
    {"EightBits", dib(3, 2, 8, Rgb, {0xFF0000, 0x00FF00, 0x0000FF}, row({2, 2, 2, 0, 0, 1, 2, 0}), 3),
        {RedPixel, GreenPixel, BluePixel, BluePixel, BluePixel, BluePixel}},
    // Top-down: the first row stored is the top row. 16 bits 5-5-5: red 0x7C00, green 0x03E0, blue 0x001F.
    {"SixteenBits",
        dib(3, -2, 16, Rgb, {}, row({0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0, 0, 0xFF, 0x7F, 0, 0, 0, 0, 0, 0})),
        {RedPixel, GreenPixel, BluePixel, WhitePixel, BlackPixel, BlackPixel}},
    // 5-6-5 by bit fields: green 0x07E0.
    {"SixteenBitFields",
        dib(3, -2, 16, BitFields, {0xF800, 0x07E0, 0x001F},
            row({0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0})),
        {RedPixel, GreenPixel, BluePixel, WhitePixel, BlackPixel, BlackPixel}},
    {"TwentyFourBits",
        dib(3, -2, 24, Rgb, {},
            row({0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0})),
        {RedPixel, GreenPixel, BluePixel, WhitePixel, BlackPixel, WhitePixel}},
    // BGRX: the fourth byte is not alpha and is ignored.
    {"ThirtyTwoBits",
        dib(3, -2, 32, Rgb, {},
            row({0, 0, 255, 9, 0, 255, 0, 9, 255, 0, 0, 9, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 255, 0})),
        {RedPixel, GreenPixel, BluePixel, WhitePixel, BlackPixel, RedPixel}},
    // Bit fields with the channels in other places: red in the low byte.
    {"ThirtyTwoBitFields",
        dib(3, -2, 32, BitFields, {0x000000FF, 0x0000FF00, 0x00FF0000},
            row({255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 255, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0})),
        {RedPixel, GreenPixel, BluePixel, WhitePixel, BlackPixel, RedPixel}},
};

class DibTest : public testing::TestWithParam<DibCase>
{
};

TEST_P(DibTest, DecodesEveryPixel)
{
    const QImage image =
        metafile::decodeDib(GetParam().source.info, GetParam().source.bits, metafile::ColorUsage::RgbColors);
    ASSERT_EQ(image.size(), QSize(3, 2));
    std::vector<QRgb> pixels;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            pixels.push_back(image.pixel(x, y));
    }
    EXPECT_EQ(pixels, GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(Depths, DibTest, testing::ValuesIn(dibCases),
    [](const testing::TestParamInfo<DibCase> &row) { return std::string(row.param.name); });

struct LyingDibCase
{
    const char *name;
    Dib source;
    const char *named;
};

const LyingDibCase lyingDibCases[] = {
    // 3 x 2 at 24 bits needs two rows of 12 bytes.
    {"BitsShorterThanTheRows", dib(3, 2, 24, Rgb, {}, std::string(23, '\0')), "pixel rows"},
    {"HeightBeyondTheBits", dib(3, 0x40000000, 8, Rgb, {0, 0}, std::string(8, '\0'), 2), "larger than a picture"},
    {"RowsOverflowing", dib(0x7FFFFFFF, 2, 32, Rgb, {}, std::string(64, '\0')), "larger than a picture"},
    {"ZeroWidth", dib(0, 2, 24, Rgb, {}, std::string(16, '\0')), "0 x 2"},
    {"NegativeWidth", dib(-3, 2, 24, Rgb, {}, std::string(16, '\0')), "-3 x 2"},
    {"LowestHeight", dib(3, std::numeric_limits<std::int32_t>::min(), 24, Rgb, {}, std::string(16, '\0')), "3 x"},
    {"SevenBits", dib(3, 2, 7, Rgb, {}, std::string(16, '\0')), "7 bits per pixel"},
    {"RunLengthCompressed", dib(3, 2, 8, 1, {0}, std::string(16, '\0'), 1), "compression 1"},
    {"BitFieldsAt24Bits", dib(3, 2, 24, BitFields, {1, 2, 4}, std::string(24, '\0')), "compression 3"},
    {"ColourTableMissing", dib(3, 2, 8, Rgb, {}, std::string(8, '\0')), "colour table"},
    {"MoreColoursThanBits", dib(3, 2, 1, Rgb, {0, 0, 0}, std::string(8, '\0'), 3), "3 colours"},
    {"MasksMissing", dib(3, 2, 16, BitFields, {0xF800}, std::string(16, '\0')), "mask"},
    {"InfoHeaderTooShort", {std::string("\x0c\0\0\0\3\0\2\0\1\0\x18\0", 12), std::string(16, '\0')}, "12 bytes"},
};

class LyingDibTest : public testing::TestWithParam<LyingDibCase>
{
};

TEST_P(LyingDibTest, IsRefused)
{
    try {
        (void)metafile::decodeDib(GetParam().source.info, GetParam().source.bits, metafile::ColorUsage::RgbColors);
        FAIL() << "a lying DIB was decoded";
    } catch (const platform::DamagedInputError &error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().named), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LyingDibTest, testing::ValuesIn(lyingDibCases),
    [](const testing::TestParamInfo<LyingDibCase> &row) { return std::string(row.param.name); });

TEST(DibTest, PaletteIndexesReadTheDefaultPalette)
{
    // 1 bit, its two table entries palette indexes 0 (black) and 13 (red), two bytes each.
    const Dib source{emftest::Fields()
                         .u32(40)
                         .i32(1)
                         .i32(1)
                         .u16(1)
                         .u16(1)
                         .u32(0)
                         .u32(0)
                         .i32(0)
                         .i32(0)
                         .u32(2)
                         .u32(0)
                         .u16(0)
                         .u16(13)
                         .str(),
        row({0x80, 0, 0, 0})};
    const QImage image = metafile::decodeDib(source.info, source.bits, metafile::ColorUsage::PaletteIndexes);
    EXPECT_EQ(image.pixel(0, 0), RedPixel);
}

} // namespace
