// Picture files of stored documents decoded for the box they print in: a Letter page scanned at
// 600 dpi (Group 4 and LZW grey TIFF, 1-bit PNG, JPEG) at 300 pixels an inch of its box, never held
// whole; every frame of a multi-page TIFF; a page's budget shrinks them, down to 150 an inch, and
// past it the refusal says so; damaged data is refused with libtiff's reason.
#include "CameraPhotos.h"
#include "ScannedPages.h"

#include <testcases/TestCases.h>

#include "report/Bitmaps.h"
#include "report/PictureBudget.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using scannedpages::pictureFile;

std::string readFile(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int greyAt(const QImage &image, QPoint at)
{
    return qGray(image.pixel(at));
}

struct ScanCase
{
    const char *name;
    std::string (*bytes)();
    int across; // grey of the bar across
    int background;
};

const ScanCase scanCases[] = {
    {"GroupFourTiff", [] { return pictureFile(scannedpages::GroupFourTiff); }, 0, 255},
    {"LzwGreyTiff", [] { return pictureFile(scannedpages::LzwGreyTiff); }, 102, 240},
    {"OneBitPng", [] { return pictureFile(scannedpages::OneBitPng); }, 0, 255},
    {"Jpeg", scannedpages::letterJpeg, 0, 255},
};

class LetterScanTest : public testcases::TestWithCase<ScanCase>
{
};

// In the box of a whole Letter page: 2550 x 3300, half its pixels across and down. The decoder holds
// a few rows beside it (under 5% of the picture; a JPEG decodes at half its size straight away).
CASE_TEST(LetterScanTest, DecodesAtThreeHundredPixelsAnInchOfItsBox)
{
    const std::string bytes = GetParam().bytes();
    EXPECT_EQ(report::pictureFrameCount(bytes), 1);
    EXPECT_EQ(report::declaredPictureSize(bytes), QSize(5100, 6600));
    report::PixelBudget budget;
    const report::DecodedPicture decoded = report::decodePicture(bytes, QSizeF(8.5, 11), budget);
    ASSERT_EQ(decoded.refusal, "");
    ASSERT_EQ(decoded.image.size(), QSize(2550, 3300));
    EXPECT_LE(budget.spent(), 2550 * 3300 * 105 / 100);
    EXPECT_NEAR(greyAt(decoded.image, {1000, 375}), GetParam().across, 8);
    EXPECT_NEAR(greyAt(decoded.image, {2000, 3200}), GetParam().background, 8);
}

INSTANTIATE_CASES(Scans, LetterScanTest, scanCases,
    [](const testing::TestParamInfo<ScanCase> &row) { return row.param.name; });

TEST(PictureFileTest, EveryFrameOfAMultiPageTiffDecodes)
{
    const std::string bytes = pictureFile(scannedpages::ThreePageTiff);
    ASSERT_EQ(report::pictureFrameCount(bytes), 3);
    for (int frame = 0; frame < 3; ++frame) {
        report::PixelBudget page;
        const report::DecodedPicture decoded = report::decodePicture(bytes, QSizeF(6.5, 8.4), page, frame);
        ASSERT_EQ(decoded.refusal, "") << frame;
        EXPECT_EQ(decoded.image.size(), QSize(1950, 2520));
        EXPECT_EQ(greyAt(decoded.image, {1000, 300}), 0);
    }
}

// Half of what the page at 300 an inch costs is left: it decodes smaller, no smaller than 150 an
// inch (1275 x 1650); with less than that left it is refused, and the refusal says why.
TEST(PictureFileTest, APageBudgetShrinksAPictureThenRefusesItWithTheReason)
{
    const std::string bytes = pictureFile(scannedpages::GroupFourTiff);
    report::PixelBudget half(2550 * 3300 / 2);
    const report::DecodedPicture smaller = report::decodePicture(bytes, QSizeF(8.5, 11), half);
    ASSERT_EQ(smaller.refusal, "");
    EXPECT_LT(smaller.image.width(), 2550);
    EXPECT_GE(smaller.image.width(), 1275);
    EXPECT_LE(half.spent(), half.limit());

    report::PixelBudget tiny(1000 * 1000);
    const report::DecodedPicture refused = report::decodePicture(bytes, QSizeF(8.5, 11), tiny);
    EXPECT_TRUE(refused.image.isNull());
    EXPECT_NE(refused.refusal.find("past what the pictures of one page may decode"), std::string::npos)
        << refused.refusal;
    EXPECT_EQ(tiny.spent(), 0);
}

// Small TIFFs of each kind a scanner, ImageMagick or netpbm writes (the picture fuzz target's seeds,
// made by convert from a gradient with a black bar, by pamtotiff at 1, 2 and 4 bits a sample,
// 101 pixels wide so that a row ends inside a byte, and by libtiff with RGB in planes apart): at
// their own size each is what Qt's TIFF reader makes of it, whether its rows come by strips, by
// tiles, by a strip of each plane, or through libtiff's RGBA reader.
TEST(PictureFileTest, EachKindOfTiffIsWhatQtsReaderMakesOfIt)
{
    const char *const kinds[] = {"group4.tif", "lzw-grey.tif", "tiled-rgb.tif", "palette.tif", "cmyk.tif", "rgba.tif",
        "jpeg.tif", "rgb16.tif", "two-pages.tif", "bilevel-minisblack.tif", "grey2.tif", "grey4.tif", "palette2.tif",
        "palette4.tif", "planar-rgb.tif"};
    for (const char *kind : kinds) {
        SCOPED_TRACE(kind);
        const std::string bytes =
            readFile(std::filesystem::path(PROJECT_SOURCE_DIR) / "fuzz" / "seeds" / "report_picture_file_fuzz" / kind);
        const QImage expected =
            QImage::fromData(QByteArray::fromStdString(bytes), "TIFF").convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(expected.isNull());
        report::PixelBudget budget;
        const report::DecodedPicture decoded = report::decodePicture(bytes, QSizeF(10, 10), budget);
        ASSERT_EQ(decoded.refusal, "");
        const QImage image = decoded.image.convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), expected.size());
        int worst = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb a = image.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                    std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        }
        EXPECT_LE(worst, 2);
    }
}

// The kinds Qt reads (BMP, GIF) are decoded whole: a 600-dpi Letter page is refused before it is
// decoded, and the refusal says why rather than that the file cannot be read.
TEST(PictureFileTest, APictureQtWouldDecodeWholePastWhatOnePictureMayHoldIsRefusedWithTheReason)
{
    QImage page(5100, 6600, QImage::Format_Mono);
    page.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    page.fill(1);
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    ASSERT_TRUE(page.save(&device, "BMP"));
    EXPECT_EQ(report::pictureFrameCount(bytes.toStdString()), 1);
    report::PixelBudget budget;
    const report::DecodedPicture decoded = report::decodePicture(bytes.toStdString(), QSizeF(8.5, 11), budget);
    EXPECT_TRUE(decoded.image.isNull());
    EXPECT_EQ(decoded.refusal,
        "Qt's reader decodes it whole, 5100 x 6600 pixels (135 MB), more than one picture may hold");
    EXPECT_EQ(budget.spent(), 0);
}

TEST(PictureFileTest, DamagedTiffDataIsRefusedWithLibtiffsReason)
{
    const std::string sound = pictureFile(scannedpages::LzwGreyTiff);
    std::string cut = sound;
    // The strips' data lies before the directory ImageMagick writes last: the middle of it gone.
    cut.replace(sound.size() / 4, sound.size() / 4, sound.size() / 4, '\xFF');
    report::PixelBudget budget;
    const report::DecodedPicture decoded = report::decodePicture(cut, QSizeF(8.5, 11), budget);
    EXPECT_TRUE(decoded.image.isNull());
    EXPECT_EQ(decoded.refusal.rfind("libtiff: ", 0), 0U) << decoded.refusal;
}

// A picture shows as its file says beside its pixels: its resolution across and down (a fax's
// standard page is 1728 x 1078 pixels at 204 x 98 dpi, 8.47 x 11 in: 1078 x 204 / 98 = 2244 pixels
// high at its width's resolution) and its stored orientation (EXIF, TIFF). Its proportions are
// those it shows at; it is decoded turned, its pixels as many as its box asks of it.
struct ShownCase
{
    const char *name;
    std::string (*bytes)();
    QSizeF proportions;
    QSize decoded; // for a box of 10 x 10 in, or the one below
    QPoint dark; // where the photo's dark corner, or the page's bar, shows
    QPoint light;
    QSizeF box = QSizeF(10, 10);
};

std::string markedJpeg()
{
    return cameraphotos::encoded(cameraphotos::markedPhoto({400, 300}), "JPEG");
}

const ShownCase shownCases[] = {
    {"Untagged", [] { return markedJpeg(); }, {400, 300}, {400, 300}, {20, 20}, {380, 20}},
    // 6: turned a quarter to the right, the stored top left at the top right.
    {"ExifSix", [] { return cameraphotos::withOrientationTag(markedJpeg(), 6); }, {300, 400}, {300, 400}, {280, 20},
        {20, 20}},
    // 3: half a turn, the top left at the bottom right.
    {"ExifThree", [] { return cameraphotos::withOrientationTag(markedJpeg(), 3); }, {400, 300}, {400, 300}, {380, 280},
        {20, 20}},
    // 8: a quarter to the left, the top left at the bottom left.
    {"ExifEight", [] { return cameraphotos::withOrientationTag(markedJpeg(), 8); }, {300, 400}, {300, 400}, {20, 380},
        {20, 20}},
    // 200 x 100 dpi: each pixel twice as high as wide.
    {"JpegDensity",
        [] {
            return cameraphotos::withResolution(cameraphotos::markedPhoto({400, 300}), "JPEG", 200, 100);
        },
        {400, 600}, {400, 300}, {20, 20}, {380, 20}},
    // 100 x 300 dpi: each pixel three times as wide as high.
    {"PngPhys",
        [] {
            return cameraphotos::withResolution(cameraphotos::markedPhoto({400, 300}), "PNG", 100, 300);
        },
        {1200, 300}, {400, 300}, {20, 20}, {380, 20}},
    // 100 x 200 dpi in a BMP's pixels a metre (3937 x 7874): each pixel twice as wide as high.
    {"BmpPixelsPerMetre",
        [] {
            return cameraphotos::withResolution(cameraphotos::markedPhoto({400, 300}), "BMP", 100, 200);
        },
        {800, 300}, {400, 300}, {20, 20}, {380, 20}},
    // A PNG's eXIf chunk saying 6: it stands as the JPEG of the same tag does.
    {"PngExifSix",
        [] {
            return cameraphotos::withPngOrientationChunk(
                cameraphotos::encoded(cameraphotos::markedPhoto({400, 300}), "PNG"), 6);
        },
        {300, 400}, {300, 400}, {280, 20}, {20, 20}},
    // Its block stands at the top left, 104..505 across and 52..142 down of its stored pixels.
    {"StandardFax", [] { return pictureFile("fax-standard-204x98.tif"); }, {1728, 2244}, {1728, 1078}, {300, 100},
        {1500, 100}},
    // A Letter page at 600 dpi, 5100 x 6600 as stored with its block at the top left, tagged 6: it
    // shows turned a quarter to the right, the block at the top right. In a box of 11 x 8.5 in it
    // decodes at 3300 x 2550.
    {"TiffOrientationSix", [] { return pictureFile("g4-letter-orientation6.tif"); }, {6600, 5100}, {3300, 2550},
        {3000, 400}, {300, 400}, {11, 8.5}},
};

class ShownTest : public testcases::TestWithCase<ShownCase>
{
};

CASE_TEST(ShownTest, APictureShowsAsItsResolutionAndOrientationSay)
{
    const ShownCase &row = GetParam();
    const std::string bytes = row.bytes();
    EXPECT_EQ(report::pictureProportions(bytes), row.proportions);
    report::PixelBudget budget;
    const report::DecodedPicture decoded = report::decodePicture(bytes, row.box, budget);
    ASSERT_EQ(decoded.refusal, "");
    EXPECT_EQ(decoded.proportions, row.proportions);
    ASSERT_EQ(decoded.image.size(), row.decoded);
    EXPECT_LT(greyAt(decoded.image, row.dark), 80);
    EXPECT_GT(greyAt(decoded.image, row.light), 180);
}

INSTANTIATE_CASES(Pictures, ShownTest, shownCases,
    [](const testing::TestParamInfo<ShownCase> &row) { return std::string(row.param.name); });

// A resolution pair further apart than ten to one, or of sides not finite, or making a page longer
// than a thousand inches, is none any scanner, fax or camera writes: the picture shows in the shape
// of its pixels, as with no resolution at all. Ten to one itself still counts.
struct ResolutionCase
{
    const char *name;
    std::string (*bytes)();
    QSizeF proportions;
};

// The marked photo of 400 x 300 pixels as a PNG whose pHYs chunk says `across` and `down` pixels a
// unit, the metre (`unit` 1) or none (0).
std::string pngWithPhysicalChunk(std::uint32_t across, std::uint32_t down, char unit)
{
    std::string png = cameraphotos::encoded(cameraphotos::markedPhoto({400, 300}), "PNG");
    // Qt's own pHYs (the screen's 96 dpi) gives way.
    constexpr std::size_t PhysicalChunkSize = 4 + 4 + 9 + 4;
    if (const std::size_t qts = png.find("pHYs"); qts != std::string::npos)
        png.erase(qts - 4, PhysicalChunkSize);
    const auto bigEndian = [](std::uint32_t value) {
        return std::string{static_cast<char>(value >> 24), static_cast<char>((value >> 16) & 0xFF),
            static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
    };
    constexpr std::size_t AfterHeaderChunk = 8 + 12 + 13;
    return png.substr(0, AfterHeaderChunk)
        + cameraphotos::pngChunk("pHYs", bigEndian(across) + bigEndian(down) + std::string(1, unit))
        + png.substr(AfterHeaderChunk);
}

const ResolutionCase resolutionCases[] = {
    // 100 x 1000 dpi: each pixel ten times as wide as high, 400 x 10 = 4000 across.
    {"TenToOneCounts",
        [] {
            return cameraphotos::withResolution(cameraphotos::markedPhoto({400, 300}), "PNG", 100, 1000);
        },
        {4000, 300}},
    {"ElevenToOneIsNone",
        [] {
            return cameraphotos::withResolution(cameraphotos::markedPhoto({400, 300}), "PNG", 100, 1100);
        },
        {400, 300}},
    {"JpegOfElevenToOneIsNone",
        [] {
            return cameraphotos::withResolution(cameraphotos::markedPhoto({400, 300}), "JPEG", 1100, 100);
        },
        {400, 300}},
    // 1 x 2 pixels a metre: 400 m across. Without a unit the pair is a ratio alone, and counts.
    {"PngOfAPageFourHundredMetresLongIsNone", [] { return pngWithPhysicalChunk(1, 2, 1); }, {400, 300}},
    {"PngOfOneToTwoWithoutAUnitCounts", [] { return pngWithPhysicalChunk(1, 2, 0); }, {800, 300}},
    {"TiffOfMaxByMin", [] { return pictureFile("fax-resolution-max-by-min.tif"); }, {1728, 2200}},
    {"TiffOfTinyByHuge", [] { return pictureFile("fax-resolution-tiny-by-huge.tif"); }, {1728, 2200}},
    {"PngPhysOfTwoToTheThirtyFirst", [] { return pictureFile("png-phys-2e31-to-1.png"); }, {640, 480}},
    {"JpegDensityOneBy65535", [] { return pictureFile("jpeg-density-1-by-65535.jpg"); }, {96, 64}},
};

class ResolutionTest : public testcases::TestWithCase<ResolutionCase>
{
};

CASE_TEST(ResolutionTest, APairNoScannerWritesCountsAsNone)
{
    EXPECT_EQ(report::pictureProportions(GetParam().bytes()), GetParam().proportions);
}

INSTANTIATE_CASES(Pairs, ResolutionTest, resolutionCases,
    [](const testing::TestParamInfo<ResolutionCase> &row) { return std::string(row.param.name); });

// Pictures fitted to a box keep the proportions they show at: as large as the box holds.
TEST(PictureFileTest, APictureIsFittedToItsBoxAtItsProportions)
{
    // The fax in the 7.5 x 10 in a scanned page may take: 7.5 wide limits, 7.5 x 2244 / 1728 high.
    EXPECT_EQ(report::fittedPictureSize({1728, 2244}, {7.5, 10}), QSizeF(7.5, 7.5 * 2244 / 1728));
    // A standing photo in a lying box: the height limits.
    EXPECT_EQ(report::fittedPictureSize({300, 400}, {6, 4}), QSizeF(3, 4));
    EXPECT_EQ(report::fittedPictureSize({}, {6, 4}), QSizeF(0, 0));
}

// A 30-page Group 4 file cut short after its 12th page: twelve frames, and libtiff's reason for the
// thirteenth, whose directory lies past the file's end (at 114922 of its 106275 bytes).
TEST(PictureFileTest, AMultiPageTiffCutShortSaysWhereItsPagesEnd)
{
    const std::string bytes = pictureFile("g4-30-pages-cut.tif");
    const report::PictureFrames frames = report::pictureFrames(bytes);
    EXPECT_EQ(frames.count, 12);
    EXPECT_EQ(report::pictureFrameCount(bytes), 12);
    EXPECT_EQ(frames.unreadableNext, "libtiff: Can not read TIFF directory count");
    EXPECT_EQ(report::pictureFrames(pictureFile(scannedpages::ThreePageTiff)).unreadableNext, "");
    report::PixelBudget budget;
    EXPECT_EQ(report::decodePicture(bytes, QSizeF(8.5, 11), budget, 11).refusal, "");
}

} // namespace
