// DIBs into images: every bit depth and both uncompressed layouts and bit fields, bottom-up and
// top-down, and run-length compressed at 8 and 4 bits; DIBs whose sizes lie are refused, and so are
// run-length codes that lead out of their bitmap.
#include "EmfWriter.h"

#include <testcases/TestCases.h>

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

class DibTest : public testcases::TestWithCase<DibCase>
{
};

CASE_TEST(DibTest, DecodesEveryPixel)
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

INSTANTIATE_CASES(Depths, DibTest, dibCases,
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
    // Run-length compression belongs to one depth each: 8 bits to the first, 4 to the second.
    {"RunLength8AtFourBits", dib(3, 2, 4, 1, {0}, std::string(16, '\0'), 1), "compression 1 at 4 bits"},
    {"RunLength4AtEightBits", dib(3, 2, 8, 2, {0}, std::string(16, '\0'), 1), "compression 2 at 8 bits"},
    {"BitFieldsAt24Bits", dib(3, 2, 24, BitFields, {1, 2, 4}, std::string(24, '\0')), "compression 3"},
    {"ColourTableMissing", dib(3, 2, 8, Rgb, {}, std::string(8, '\0')), "colour table"},
    {"MoreColoursThanBits", dib(3, 2, 1, Rgb, {0, 0, 0}, std::string(8, '\0'), 3), "3 colours"},
    {"MasksMissing", dib(3, 2, 16, BitFields, {0xF800}, std::string(16, '\0')), "mask"},
    {"InfoHeaderTooShort", {std::string("\x0c\0\0\0\3\0\2\0\1\0\x18\0", 12), std::string(16, '\0')}, "12 bytes"},
};

class LyingDibTest : public testcases::TestWithCase<LyingDibCase>
{
};

CASE_TEST(LyingDibTest, IsRefused)
{
    try {
        (void)metafile::decodeDib(GetParam().source.info, GetParam().source.bits, metafile::ColorUsage::RgbColors);
        FAIL() << "a lying DIB was decoded";
    } catch (const platform::DamagedInputError &error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().named), std::string::npos) << error.what();
    }
}

INSTANTIATE_CASES(Sizes, LyingDibTest, lyingDibCases,
    [](const testing::TestParamInfo<LyingDibCase> &row) { return std::string(row.param.name); });

// Run-length codes, worked out by hand. The palette: 0 white, 1 red, 2 green, 3 blue; a pixel no
// code reaches stays black.
const std::vector<std::uint32_t> runPalette = {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF};
constexpr std::uint32_t RunLength8 = 1, RunLength4 = 2;
constexpr QRgb NotReached = BlackPixel;

Dib runs8(std::int32_t width, std::int32_t height, std::initializer_list<int> codes)
{
    return dib(width, height, 8, RunLength8, runPalette, row(codes), 4);
}

Dib runs4(std::int32_t width, std::int32_t height, std::initializer_list<int> codes)
{
    return dib(width, height, 4, RunLength4, runPalette, row(codes), 4);
}

struct RunLengthCase
{
    const char *name;
    Dib source;
    QSize size;
    std::vector<QRgb> pixels; // top row first, left to right
};

const RunLengthCase runLengthCases[] = {
    // Bottom row first: four red, end of line; then two green and two blue, end of bitmap.
    {"EncodedRuns8", runs8(4, 2, {4, 1, 0, 0, 2, 2, 2, 3, 0, 1}), {4, 2},
        {GreenPixel, GreenPixel, BluePixel, BluePixel, RedPixel, RedPixel, RedPixel, RedPixel}},
    // Three colours given one by one, padded to an even count, then a run of two reds.
    {"AbsoluteRunPadded8", runs8(5, 1, {0, 3, 1, 2, 3, 0, 2, 1, 0, 1}), {5, 1},
        {RedPixel, GreenPixel, BluePixel, RedPixel, RedPixel}},
    {"AbsoluteRunOfEvenLength8", runs8(4, 1, {0, 4, 3, 2, 1, 0, 0, 1}), {4, 1},
        {BluePixel, GreenPixel, RedPixel, WhitePixel}},
    // A red at the bottom left; a move two right and one up; a green there. The top row is never reached.
    {"MoveSkipsPixels8", runs8(4, 3, {1, 1, 0, 2, 2, 1, 1, 2, 0, 1}), {4, 3},
        {NotReached, NotReached, NotReached, NotReached, NotReached, NotReached, NotReached, GreenPixel, RedPixel,
            NotReached, NotReached, NotReached}},
    {"EndOfLineLeavesTheRowsRest8", runs8(3, 2, {1, 3, 0, 0, 3, 2, 0, 1}), {3, 2},
        {GreenPixel, GreenPixel, GreenPixel, BluePixel, NotReached, NotReached}},
    // Codes may end without their end-of-bitmap escape.
    {"CodesWithoutEndOfBitmap", runs8(3, 1, {2, 1}), {3, 1}, {RedPixel, RedPixel, NotReached}},
    // Index 0 is a colour of its own, not the black of pixels no code reaches.
    {"IndexZeroIsWhite", runs8(2, 1, {2, 0, 0, 1}), {2, 1}, {WhitePixel, WhitePixel}},
    // At 4 bits a run takes the byte's two colours in turn, high nibble first.
    {"EncodedRuns4", runs4(5, 1, {5, 0x12, 0, 1}), {5, 1}, {RedPixel, GreenPixel, RedPixel, GreenPixel, RedPixel}},
    // Five colours in three bytes, padded to four.
    {"AbsoluteRunPadded4", runs4(6, 1, {0, 5, 0x12, 0x30, 0x10, 0, 1, 0x22, 0, 1}), {6, 1},
        {RedPixel, GreenPixel, BluePixel, WhitePixel, RedPixel, GreenPixel}},
    // Three colours in two bytes: no padding.
    {"AbsoluteRunOfEvenBytes4", runs4(5, 1, {0, 3, 0x12, 0x30, 2, 0x11, 0, 1}), {5, 1},
        {RedPixel, GreenPixel, BluePixel, RedPixel, RedPixel}},
    {"TwoRowsWithAMove4", runs4(3, 2, {2, 0x31, 0, 2, 0, 1, 1, 0x20, 0, 1}), {3, 2},
        {NotReached, NotReached, GreenPixel, BluePixel, RedPixel, NotReached}},
};

class RunLengthDibTest : public testcases::TestWithCase<RunLengthCase>
{
};

CASE_TEST(RunLengthDibTest, DecodesEveryPixel)
{
    const QImage image =
        metafile::decodeDib(GetParam().source.info, GetParam().source.bits, metafile::ColorUsage::RgbColors);
    ASSERT_EQ(image.size(), GetParam().size);
    std::vector<QRgb> pixels;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            pixels.push_back(image.pixel(x, y));
    }
    EXPECT_EQ(pixels, GetParam().pixels);
}

INSTANTIATE_CASES(Codes, RunLengthDibTest, runLengthCases,
    [](const testing::TestParamInfo<RunLengthCase> &row) { return std::string(row.param.name); });

const LyingDibCase damagedRunCases[] = {
    // Runs go bottom-up only.
    {"TopDown8", runs8(2, -1, {2, 1, 0, 1}), "top-down"},
    {"TopDown4", runs4(2, -1, {2, 0x11, 0, 1}), "top-down"},
    {"RunPastTheRowsEnd8", runs8(2, 1, {3, 1, 0, 1}), "a run of 3 pixels at column 0, row 0"},
    {"RunPastTheRowsEnd4", runs4(3, 2, {2, 0x11, 2, 0x11}), "a run of 2 pixels at column 2, row 0"},
    {"RunAboveTheTopRow", runs8(2, 1, {2, 1, 0, 0, 1, 1}), "a run of 1 pixels at column 0, row 1"},
    {"AbsoluteRunPastTheRowsEnd", runs4(2, 1, {0, 3, 0x12, 0x30, 0, 1}), "a run of 3 pixels"},
    {"AbsoluteRunCutShort", runs8(8, 1, {0, 5, 1, 2}), "absolute run"},
    {"MovePastTheRowsEnd", runs8(2, 2, {0, 2, 3, 0, 0, 1}), "a move to column 3, row 0"},
    {"MovePastTheTopRow", runs8(2, 2, {0, 2, 0, 3, 0, 1}), "a move to column 0, row 3"},
    {"MoveCutShort", runs8(2, 2, {0, 2, 1}), "move up"},
    {"CodeCutInHalf", runs8(2, 2, {2, 1, 0}), "run code"},
    // Pictures inside a DIB are not decoded here: JPEG (4) and PNG (5) say no bit count.
    {"Jpeg", dib(3, 2, 0, 4, {}, std::string("\xFF\xD8\xFF\xE0", 4)), "0 bits per pixel"},
    {"Png", dib(3, 2, 0, 5, {}, std::string("\x89PNG", 4)), "0 bits per pixel"},
};

INSTANTIATE_CASES(RunLength, LyingDibTest, damagedRunCases,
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
