// Photos decoded for the photo sheets: a large photo that is downsampled next decodes at a fraction
// of its size that still covers the downsampled size, and prints as the full decoding would.
#include "TForm_PhotosPrint.h"

#include <testcases/TestCases.h>

#include <CameraPhotos.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using documents::PhotoDecoding;

// A photo with detail everywhere: light across the frame and fine stripes, which a careless
// reduction would turn into moiré.
QImage detailedPhoto(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int stripe = ((x / 3 + y / 5) % 2) * 40;
            line[x] = qRgb(60 + x * 150 / size.width() + stripe, 80 + y * 120 / size.height(), 120 + stripe);
        }
    }
    return image;
}

using cameraphotos::encoded;
using cameraphotos::withOrientationTag;

// The mean difference of the colour channels of two pictures of one size, 0 to 255.
double meanDifference(const QImage &a, const QImage &b)
{
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return total / (3.0 * a.width() * a.height());
}

struct DecodingCase
{
    const char *name;
    std::string (*bytes)();
    QSize decoded; // with PhotoDecoding::ForDownsampling
    QSize printed; // after DownsampleImage
};

const DecodingCase decodingCases[] = {
    // 4000 / 8 = 500 is less than 640: a quarter, 1000 x 750.
    {"TwelveMegapixels",
        [] {
            return encoded(detailedPhoto({4000, 3000}), "JPEG");
        },
        {1000, 750}, {640, 480}},
    // 2600 x 1950 fits 640 x 480 at 640 x 480; a quarter is 650 x 487, still larger.
    {"AQuarterJustCovers",
        [] {
            return encoded(detailedPhoto({2600, 1950}), "JPEG");
        },
        {650, 487}, {640, 480}},
    // Half of 1024 x 768 would be smaller than 640 x 480: decoded whole.
    {"TooSmallToHalve",
        [] {
            return encoded(detailedPhoto({1024, 768}), "JPEG");
        },
        {1024, 768}, {640, 480}},
    // Standing and 16:9: fits within 480 x 640 at 360 x 640; 2160 / 4 = 540 covers it, an eighth does not.
    {"StandingSixteenByNine",
        [] {
            return encoded(detailedPhoto({2160, 3840}), "JPEG");
        },
        {540, 960}, {360, 640}},
    {"NotLarge",
        [] {
            return encoded(detailedPhoto({700, 400}), "JPEG");
        },
        {700, 400}, {700, 400}},
    // PNG is reduced to the same step as its rows are read: half of 1920 x 1080 covers 640 x 360.
    {"Png",
        [] {
            return encoded(detailedPhoto({1920, 1080}), "PNG");
        },
        {960, 540}, {640, 360}},
    // A phone's portrait photo, stored lying and tagged 6: it stands, 750 x 1000 decoded (the same
    // quarter of 3000 x 4000) and 480 x 640 printed.
    {"OrientationTagged",
        [] {
            return withOrientationTag(encoded(detailedPhoto({4000, 3000}), "JPEG"), 6);
        },
        {750, 1000}, {480, 640}},
};

class PhotoDecodingTest : public testcases::TestWithCase<DecodingCase>
{
};

CASE_TEST(PhotoDecodingTest, ADownsampledPhotoDecodesSmallerAndPrintsAsTheFullDecoding)
{
    const std::string bytes = GetParam().bytes();
    // A box of 20 inches holds each of these photos whole at 300 pixels an inch.
    report::PixelBudget wholePage;
    const QImage full = documents::DecodePhoto(bytes, PhotoDecoding::FullSize, QSizeF(20, 20), wholePage).image;
    report::PixelBudget page;
    const QImage reduced = documents::DecodePhoto(bytes, PhotoDecoding::ForDownsampling, QSizeF(6, 4), page).image;
    ASSERT_FALSE(full.isNull());
    EXPECT_EQ(reduced.size(), GetParam().decoded);

    const QImage printedBefore = documents::DownsampleImage(full);
    const QImage printed = documents::DownsampleImage(reduced);
    EXPECT_EQ(printed.size(), GetParam().printed);
    ASSERT_EQ(printed.size(), printedBefore.size());
    EXPECT_LT(meanDifference(
                  printed.convertToFormat(QImage::Format_RGB32), printedBefore.convertToFormat(QImage::Format_RGB32)),
        4.0)
        << "the same photo to the eye";
}

INSTANTIATE_CASES(Photos, PhotoDecodingTest, decodingCases,
    [](const testing::TestParamInfo<DecodingCase> &row) { return std::string(row.param.name); });

// The header of a 1-bit PNG of 214,748,365 x 1 pixels whose pHYs makes each pixel ten times as
// wide as high: 2,147,483,650 pixels wide as it shows, past what a size in pixels holds. Its data
// is missing: it cannot print, and says why.
TEST(PhotoDecoding, APhotoStretchedPastAnySizeInPixelsIsRefused)
{
    const auto bigEndian = [](std::uint32_t value) {
        return std::string{static_cast<char>(value >> 24), static_cast<char>((value >> 16) & 0xFF),
            static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
    };
    const std::string png = std::string("\x89PNG\r\n\x1A\n", 8)
        + cameraphotos::pngChunk("IHDR", bigEndian(214'748'365) + bigEndian(1) + std::string("\x01\0\0\0\0", 5))
        + cameraphotos::pngChunk("pHYs", bigEndian(1) + bigEndian(10) + std::string(1, '\0'))
        + cameraphotos::pngChunk("IEND", "");
    report::PixelBudget page;
    const report::DecodedPicture decoded =
        documents::DecodePhoto(png, PhotoDecoding::ForDownsampling, QSizeF(6, 4), page);
    EXPECT_TRUE(decoded.image.isNull());
    EXPECT_FALSE(decoded.refusal.empty());
}

TEST(PhotoDecoding, BytesThatAreNoPictureGiveANullImageAndTheReason)
{
    report::PixelBudget page;
    const report::DecodedPicture notAPicture =
        documents::DecodePhoto("not a picture", PhotoDecoding::ForDownsampling, QSizeF(6, 4), page);
    EXPECT_TRUE(notAPicture.image.isNull());
    EXPECT_NE(notAPicture.refusal.find("no picture"), std::string::npos) << notAPicture.refusal;
    EXPECT_TRUE(documents::DecodePhoto("", PhotoDecoding::FullSize, QSizeF(6, 4), page).image.isNull());
}

} // namespace
