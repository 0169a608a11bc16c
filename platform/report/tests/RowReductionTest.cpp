// Rows of one sample a pixel reduced as they are stored, a byte at a time, make the picture their
// pixels make expanded one by one: at each depth, with and without alpha, to sizes whose columns cut
// through bytes and pixels, rows ending inside a byte, and rows repeating.
#include "RowReduction.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <vector>

namespace {

struct PackedCase
{
    int bits;
    int channels;
    QSize source;
    QSize target;
};

const PackedCase packedCases[] = {
    {1, 1, {101, 40}, {37, 13}},
    {1, 4, {101, 40}, {37, 13}},
    {2, 3, {99, 30}, {10, 7}},
    {4, 1, {64, 20}, {64, 20}},
    {4, 4, {77, 31}, {3, 2}},
    {8, 1, {50, 9}, {17, 4}},
    {8, 4, {50, 9}, {1, 1}},
};

class PackedReductionTest : public testcases::TestWithCase<PackedCase>
{
};

CASE_TEST(PackedReductionTest, IsWhatTheExpandedPixelsMake)
{
    const PackedCase &row = GetParam();
    const auto channels = static_cast<std::size_t>(row.channels);
    const auto perByte = static_cast<std::size_t>(8 / row.bits);
    // Each stored value's pixel: a level, and with alpha an opacity of its own.
    std::vector<unsigned char> expanded(256 * perByte * channels);
    for (std::size_t byte = 0; byte < 256; ++byte) {
        for (std::size_t k = 0; k < perByte; ++k) {
            const std::size_t value =
                (byte >> (8 - static_cast<std::size_t>(row.bits) * (k + 1))) & ((1U << row.bits) - 1);
            unsigned char *pixel = expanded.data() + (byte * perByte + k) * channels;
            for (std::size_t c = 0; c < channels; ++c)
                pixel[c] = static_cast<unsigned char>((value * 97 + c * 61) % 256);
        }
    }
    const report::PackedPixels packed(row.bits, row.channels, expanded);
    const auto width = static_cast<std::size_t>(row.source.width());
    const std::size_t storedBytes = (width + perByte - 1) / perByte;
    QImage fromPacked(row.target, report::formatOf(row.channels, true));
    QImage fromPixels(row.target, report::formatOf(row.channels, true));
    report::RowReduction packedRows(row.source, fromPacked, row.channels);
    report::RowReduction pixelRows(row.source, fromPixels, row.channels);
    std::uint32_t seed = 12345;
    std::vector<unsigned char> stored(storedBytes);
    std::vector<unsigned char> pixels(width * channels);
    for (int y = 0; y < row.source.height(); ++y) {
        // Every third row repeats the one before it.
        if (y % 3 != 2) {
            for (unsigned char &byte : stored) {
                seed = seed * 1103515245U + 12345U;
                byte = static_cast<unsigned char>(seed >> 16);
            }
        }
        for (std::size_t x = 0; x < width; ++x) {
            const unsigned char *pixel = packed.pixels(stored[x / perByte]) + (x % perByte) * channels;
            std::copy_n(pixel, channels, pixels.begin() + static_cast<std::ptrdiff_t>(x * channels));
        }
        packedRows.addPacked(stored.data(), packed);
        pixelRows.add(pixels.data());
    }
    EXPECT_EQ(fromPacked, fromPixels);
}

INSTANTIATE_CASES(
    Depths, PackedReductionTest, packedCases, [](const testing::TestParamInfo<PackedCase> &row) {
        return std::to_string(row.param.bits) + "Bits" + std::to_string(row.param.channels) + "Channels"
            + std::to_string(row.index);
    });

} // namespace
