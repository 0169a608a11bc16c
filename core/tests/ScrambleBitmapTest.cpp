#include "core/Misc_Funcs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The pixel bytes of every row, filler bytes left out. QImage's own comparison looks pixels up in
// the palette, and a scrambled index usually lies outside it.
std::vector<uchar> pixelBytes(const QImage &image)
{
    std::vector<uchar> bytes;
    const int rowBytes = (image.width() * image.depth() + 7) / 8;
    for (int y = 0; y < image.height(); ++y)
        bytes.insert(bytes.end(), image.constScanLine(y), image.constScanLine(y) + rowBytes);
    return bytes;
}

class ScrambleBitmapTest : public testing::Test
{
protected:
    void TearDown() override { core::setScrambleKey(core::ScrambleKey{}); }

    // Three 8-bit pixels per row are stored in four bytes: rows are padded to whole 32-bit words.
    static QImage paletteImage(int rows)
    {
        QImage image(3, rows, QImage::Format_Indexed8);
        image.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
        image.fill(0);
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < 3; ++x)
                image.setPixel(x, y, static_cast<uint>((x + y) % 3));
        }
        return image;
    }
};

TEST_F(ScrambleBitmapTest, CombinesEveryByteWithTheStreamAcrossRows)
{
    // With state' = state + 0x01000000 from 0, the top byte of the n-th state is n: the stream
    // is 1, 2, 3, ... and runs on into the second row (filler byte included) with 5, 6, 7.
    core::setScrambleKey({0, 1, 0x01000000});
    const QImage source = paletteImage(2);
    const QImage scrambled = core::ScrambleBitmap(source);
    ASSERT_EQ(scrambled.bytesPerLine(), 4);
    const uchar expectedRow0[] = {0x0 ^ 1, 0x1 ^ 2, 0x2 ^ 3};
    const uchar expectedRow1[] = {0x1 ^ 5, 0x2 ^ 6, 0x0 ^ 7};
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(scrambled.constScanLine(0)[x], expectedRow0[x]) << x;
        EXPECT_EQ(scrambled.constScanLine(1)[x], expectedRow1[x]) << x;
    }
    EXPECT_EQ(scrambled.colorTable(), source.colorTable());
    EXPECT_EQ(scrambled.format(), QImage::Format_Indexed8);
}

TEST_F(ScrambleBitmapTest, ScramblingTwiceGivesThePictureBack)
{
    QImage colour(5, 4, QImage::Format_RGB888);
    colour.fill(QColor(10, 200, 30));
    colour.setPixelColor(2, 3, QColor(1, 2, 3));
    for (const QImage &source : {paletteImage(2), paletteImage(1), colour}) {
        const QImage scrambled = core::ScrambleBitmap(source);
        EXPECT_NE(pixelBytes(scrambled), pixelBytes(source));
        const QImage restored = core::ScrambleBitmap(scrambled);
        EXPECT_EQ(pixelBytes(restored), pixelBytes(source));
        EXPECT_EQ(restored.colorTable(), source.colorTable());
        EXPECT_EQ(restored.format(), source.format());
    }
}

TEST_F(ScrambleBitmapTest, ADifferentKeyGivesADifferentPicture)
{
    const QImage source = paletteImage(2);
    const QImage withDefault = core::ScrambleBitmap(source);
    core::setScrambleKey({12345, 1103515245, 12345});
    EXPECT_NE(pixelBytes(core::ScrambleBitmap(source)), pixelBytes(withDefault));
}

} // namespace
