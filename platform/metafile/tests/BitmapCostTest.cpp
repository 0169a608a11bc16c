// Bitmaps whose headers declare more than their bytes and their destination justify: run-length
// codes skip pixels for free, so what is decoded follows the codes and the page, and a declared
// side past any picture's is refused. Large sound pictures are still drawn.
#include "CanvasPainter.h"
#include "EmfWriter.h"
#include "Player.h"

#include <testcases/TestCases.h>

#include "metafile/Emf.h"
#include "metafile/Playback.h"

#include <PdfReadBack.h>

#include <dialogs/MessageBox.h>
#include <report/PageOperations.h>
#include <report/Report.h>
#include <text/Errors.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

// Named apart: the module's tests compile in one batch.
namespace bitmapcosttest {
namespace {

using emftest::EmfWriter;
using emftest::Fields;
using Kind = report::PageOperation::Kind;

constexpr std::uint32_t RunLength8 = 1;
const QRgb RedPixel = qRgb(255, 0, 0), GreenPixel = qRgb(0, 255, 0), BluePixel = qRgb(0, 0, 255);
const QRgb BlackPixel = qRgb(0, 0, 0);
// The palette of the run-length bitmaps below: 0 red, 1 green, 2 blue.
const std::vector<std::uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF};

// `count` pixels of one colour, in runs of at most 250.
Fields &paint(Fields &codes, int count, std::uint8_t color)
{
    for (; count > 0; count -= 250)
        codes.u8(static_cast<std::uint8_t>(std::min(count, 250))).u8(color);
    return codes;
}

Fields &endOfLine(Fields &codes)
{
    return codes.u8(0).u8(0);
}

Fields &endOfBitmap(Fields &codes)
{
    return codes.u8(0).u8(1);
}

emftest::Dib runs8(std::int32_t width, std::int32_t height, const Fields &codes)
{
    return emftest::dib(width, height, 8, RunLength8, palette, codes.str(), 3);
}

struct Played
{
    std::vector<report::PageOperation> images;
    std::vector<dialogs::Message> messages;
};

Played playOnPage(const std::string &bytes)
{
    const metafile::EmfFile file = metafile::EmfFile::fromBytes(bytes, "test.emf");
    dialogs::ScriptedMessages messages;
    report::ReportEvents events;
    events.print = [&](report::Canvas &canvas) {
        metafile::PlayMetafileToReport(canvas, file, {}, 600, 600, 600.0, 600.0);
    };
    const report::Document document = report::generateReport(events);
    Played played{{}, messages.messages()};
    for (report::PageOperation &operation : report::pageOperations(document, 0)) {
        if (operation.kind == Kind::Image)
            played.images.push_back(std::move(operation));
    }
    return played;
}

std::string fileBytes(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Inputs the fuzz targets found: a few hundred bytes that declared millions of pixels and cost
// seconds and hundreds of megabytes each. Each is refused at its first bitmap.
TEST(BitmapCostTest, FuzzFindingsAreRefusedAtTheirBitmap)
{
    for (const char *name : {"metafile-rle8-wide", "metafile-rle4-wide", "metafile-rle8-slow"}) {
        SCOPED_TRACE(name);
        const std::string bytes = fileBytes(std::filesystem::path(METAFILE_SEEDS_DIR) / name);
        ASSERT_FALSE(bytes.empty());
        const Played played = playOnPage(bytes);
        EXPECT_TRUE(played.images.empty());
        ASSERT_EQ(played.messages.size(), 1U);
        EXPECT_NE(played.messages[0].text.find("cannot be created"), std::string::npos) << played.messages[0].text;
    }
}

TEST(BitmapCostTest, ARunLengthSidePastAnyPicturesIsRefused)
{
    Fields codes;
    endOfBitmap(codes);
    for (const QSize size : {QSize(65536, 1), QSize(1, 65536)}) {
        const emftest::Dib source = runs8(size.width(), size.height(), codes);
        try {
            (void)metafile::decodeDib(source.info, source.bits, metafile::ColorUsage::RgbColors);
            ADD_FAILURE() << "decoded a bitmap of " << size.width() << " x " << size.height();
        } catch (const platform::DamagedInputError &error) {
            EXPECT_NE(std::string(error.what()).find("cannot be created: a run-length bitmap is at most 65535"),
                std::string::npos)
                << error.what();
        }
    }
    Fields wholeRow;
    const emftest::Dib atTheBound = runs8(65535, 1, endOfBitmap(paint(wholeRow, 65535, 0)));
    EXPECT_EQ(
        metafile::decodeDib(atTheBound.info, atTheBound.bits, metafile::ColorUsage::RgbColors).size(), QSize(65535, 1));
}

// 60,000 x 1,000 pixels declared, the bottom 100 rows' first 250 painted: the codes fill at most
// 128 pixels a byte, so the image is decoded at about a megapixel, its sides' ratio kept, the
// painted corner where it was.
TEST(BitmapCostTest, PixelsNoCodeReachesAreDecodedAtWhatTheCodesCanFill)
{
    Fields codes;
    for (int row = 0; row < 100; ++row)
        endOfLine(paint(codes, 250, 0));
    endOfBitmap(codes);
    const emftest::Dib source = runs8(60000, 1000, codes);
    const QImage image = metafile::decodeDib(source.info, source.bits, metafile::ColorUsage::RgbColors);
    EXPECT_LE(std::int64_t{image.width()} * image.height(), std::int64_t{1} << 20);
    EXPECT_NEAR(static_cast<double>(image.width()) / image.height(), 60.0, 1.0);
    EXPECT_EQ(image.pixel(0, image.height() - 1), RedPixel);
    EXPECT_EQ(image.pixel(0, 0), BlackPixel);
    EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), BlackPixel);
}

// 40,000 x 2 pixels, every one painted: the bottom row red then green, the top row blue.
emftest::Dib wideSoundPicture()
{
    Fields codes;
    paint(codes, 20000, 0);
    paint(codes, 20000, 1);
    endOfLine(codes);
    paint(codes, 40000, 2);
    endOfBitmap(codes);
    return runs8(40000, 2, codes);
}

TEST(BitmapCostTest, ALargeSoundPictureIsDrawnAtWhatItsDestinationShows)
{
    // One inch wide at 600 dots per inch: decoded 1200 pixels across, twice what the device shows.
    const emftest::Dib source = wideSoundPicture();
    const Played played = playOnPage(EmfWriter().bitBlt(600, 600, 600, 300, &source).bytes());
    EXPECT_TRUE(played.messages.empty());
    ASSERT_EQ(played.images.size(), 1U);
    const QImage &image = played.images[0].image;
    ASSERT_EQ(image.size(), QSize(1200, 2));
    EXPECT_EQ(image.pixel(0, 1), RedPixel);
    EXPECT_EQ(image.pixel(599, 1), RedPixel);
    EXPECT_EQ(image.pixel(600, 1), GreenPixel);
    EXPECT_EQ(image.pixel(1199, 1), GreenPixel);
    EXPECT_EQ(image.pixel(0, 0), BluePixel);
    EXPECT_EQ(played.images[0].rect, QRectF(1, 1, 1, 0.5));
}

TEST(BitmapCostTest, StretchDiBitsDecodesOnlyItsSourceRectangle)
{
    // The right half of the bottom row (counted from the bottom): all green, at 1024 x 1.
    const emftest::Dib source = wideSoundPicture();
    const Played played =
        playOnPage(EmfWriter().stretchDiBits({0, 0, 1200, 60}, 20000, 1, source, 0x00CC0020, 20000, 0).bytes());
    EXPECT_TRUE(played.messages.empty());
    ASSERT_EQ(played.images.size(), 1U);
    const QImage &image = played.images[0].image;
    ASSERT_EQ(image.size(), QSize(1024, 1));
    for (const int x : {16, 512, 1000})
        EXPECT_EQ(image.pixel(x, 0), GreenPixel) << x;
}

// Records every brush the player hands the canvas.
class BrushSpy : public metafile::CanvasPainter
{
public:
    using CanvasPainter::CanvasPainter;
    void setBrush(const report::Brush &brush) override
    {
        brushes.push_back(brush);
        CanvasPainter::setBrush(brush);
    }
    std::vector<report::Brush> brushes;
};

// A pattern repeats at the device's pixels: selected, it holds no more than the largest picture's
// side of its bitmap (4,096 pixels); the one never selected is never decoded.
TEST(BitmapCostTest, APatternBrushIsDecodedWhenSelectedAtWhatAPageShows)
{
    Fields codes;
    endOfBitmap(paint(codes, 30000, 0));
    const emftest::Dib source = runs8(60000, 4, codes);
    const metafile::EmfFile file = metafile::EmfFile::fromBytes(EmfWriter()
                                                                    .createPatternBrush(1, source)
                                                                    .createPatternBrush(2, source)
                                                                    .value(emftest::SELECTOBJECT, 1)
                                                                    .box(emftest::RECTANGLE, 0, 0, 600, 600)
                                                                    .bytes(),
        "pattern.emf");
    std::vector<report::Brush> brushes;
    dialogs::ScriptedMessages messages;
    report::ReportEvents events;
    events.print = [&](report::Canvas &canvas) {
        BrushSpy spy(canvas);
        metafile::playback(spy, file, 600, 600, {});
        brushes = spy.brushes;
    };
    (void)report::generateReport(events);
    EXPECT_TRUE(messages.messages().empty());
    const auto pattern = std::find_if(brushes.begin(), brushes.end(),
        [](const report::Brush &brush) { return brush.style == report::BrushStyle::Pattern; });
    ASSERT_NE(pattern, brushes.end());
    EXPECT_EQ(pattern->pattern.size(), QSize(4096, 4));
    EXPECT_EQ(pattern->pattern.pixel(0, 3), RedPixel);
    EXPECT_EQ(pattern->pattern.pixel(4095, 3), RedPixel);
    EXPECT_EQ(pattern->pattern.pixel(4095, 0), BlackPixel);
}

struct PlayedWithCount
{
    std::int64_t decodedPixels = 0;
    std::vector<report::PageOperation> operations;
    std::vector<dialogs::Message> messages;
};

// Plays on a page whose pictures have already decoded `pageSpent` pixels.
PlayedWithCount playCounting(const std::string &bytes, std::int64_t pageSpent = 0)
{
    const metafile::EmfFile file = metafile::EmfFile::fromBytes(bytes, "test.emf");
    dialogs::ScriptedMessages messages;
    PlayedWithCount played;
    report::ReportEvents events;
    events.print = [&](report::Canvas &canvas) {
        EXPECT_TRUE(canvas.pagePictures().spend(pageSpent));
        metafile::CanvasPainter painter(canvas);
        played.decodedPixels = metafile::playback(painter, file, 600, 600, {});
    };
    const report::Document document = report::generateReport(events);
    played.operations = report::pageOperations(document, 0);
    played.messages = messages.messages();
    return played;
}

std::size_t countOf(const std::vector<report::PageOperation> &operations, Kind kind)
{
    return static_cast<std::size_t>(std::count_if(operations.begin(), operations.end(),
        [kind](const report::PageOperation &operation) { return operation.kind == kind; }));
}

// An uncompressed bitmap of 4,096 x 4,096 whose record brings two bytes of bits cannot be drawn: it
// is refused at its record before its pixels are counted, not after they were taken from the page.
TEST(BitmapCostTest, ABitmapWhoseBitsCannotHoldItsRowsCostsNothing)
{
    const emftest::Dib shortBits = emftest::dib(4096, 4096, 4, 0, palette, std::string(2, '\0'), 3);
    for (const std::string &bytes : {EmfWriter().bitBlt(0, 0, 600, 600, &shortBits).bytes(),
             EmfWriter().stretchDiBits({0, 0, 600, 600}, 4096, 4096, shortBits).bytes()}) {
        const PlayedWithCount played = playCounting(bytes);
        EXPECT_EQ(played.decodedPixels, 0);
        EXPECT_EQ(countOf(played.operations, Kind::Image), 0U);
        ASSERT_EQ(played.messages.size(), 1U);
        EXPECT_NE(played.messages[0].text.find("pixel rows"), std::string::npos)
            << played.messages[0].text;
    }
}

constexpr int HostileRecords = 50;

// Two code bytes (end of bitmap) declaring 4,096 x 4,096, fifty times, each into a one-inch box:
// the codes paint nothing, so each costs what its two bytes can fill (256 pixels), not a megapixel.
TEST(BitmapCostTest, BitmapsWhoseCodesPaintNothingCostNothing)
{
    Fields codes;
    const emftest::Dib empty = runs8(4096, 4096, endOfBitmap(codes));
    EmfWriter writer;
    for (int record = 0; record < HostileRecords; ++record)
        writer.bitBlt(0, record * 10, 600, 600, &empty);
    const PlayedWithCount played = playCounting(writer.bytes());
    EXPECT_TRUE(played.messages.empty());
    EXPECT_EQ(countOf(played.operations, Kind::Image), std::size_t{HostileRecords});
    EXPECT_LE(played.decodedPixels, HostileRecords * 256);
}

// A 1 x 1 DIB whose record declares a source of 1,024 x 768 into a one-inch box, fifty times: the
// bitmap holds only the one pixel the DIB brings; the rest of the box is filled with the bitmap's
// black, as a bitmap of the declared size would show it.
TEST(BitmapCostTest, StretchDiBitsMakesNoBitmapOfWhatTheDibDoesNotHold)
{
    const emftest::Dib pixel = emftest::dib(1, 1, 24, 0, {}, std::string("\x00\x00\xFF\x00", 4));
    EmfWriter writer;
    for (int record = 0; record < HostileRecords; ++record)
        writer.stretchDiBits({0, 0, 600, 600}, 1024, 768, pixel);
    const PlayedWithCount played = playCounting(writer.bytes());
    EXPECT_TRUE(played.messages.empty());
    ASSERT_EQ(countOf(played.operations, Kind::Image), std::size_t{HostileRecords});
    // Each record: a 1 x 1 bitmap and the DIB's part decoded for it (at most 2 x 2).
    EXPECT_LE(played.decodedPixels, HostileRecords * 5);
    for (const report::PageOperation &operation : played.operations) {
        if (operation.kind != Kind::Image)
            continue;
        EXPECT_EQ(operation.image.size(), QSize(1, 1));
        EXPECT_EQ(operation.image.pixel(0, 0), RedPixel);
        // The DIB's one pixel is the source's bottom-left corner, 1/1024 x 1/768 of it.
        EXPECT_NEAR(operation.rect.width(), 1.0 / 1024, 1e-9);
        EXPECT_NEAR(operation.rect.height(), 1.0 / 768, 1e-9);
        break;
    }
}

// Two code bytes declaring 4,096 x 4,096 stretched whole into a one-inch box, fifty times: the
// bitmap each record makes has no more pixels than the codes can fill, not 1,024 x 768.
TEST(BitmapCostTest, StretchDiBitsMakesNoBitmapLargerThanItsCodesFill)
{
    Fields codes;
    const emftest::Dib empty = runs8(4096, 4096, endOfBitmap(codes));
    EmfWriter writer;
    for (int record = 0; record < HostileRecords; ++record)
        writer.stretchDiBits({0, 0, 600, 600}, 4096, 4096, empty);
    const PlayedWithCount played = playCounting(writer.bytes());
    EXPECT_TRUE(played.messages.empty());
    EXPECT_EQ(countOf(played.operations, Kind::Image), std::size_t{HostileRecords});
    // Each record: its bitmap and the DIB decoded for it, 256 pixels each at most.
    EXPECT_LE(played.decodedPixels, HostileRecords * 2 * 256);
}

// A picture past what the page's pictures may still decode is its empty frame; what the metafile
// draws after it is drawn, and one message names the picture and its document.
TEST(BitmapCostTest, APicturePastThePagesBudgetIsAnEmptyFrameNamedOnce)
{
    Fields codes;
    for (int row = 0; row < 64; ++row)
        endOfLine(paint(codes, 64, 1));
    const emftest::Dib square = runs8(64, 64, endOfBitmap(codes));
    const std::string bytes = EmfWriter()
                                  .bitBlt(0, 0, 600, 600, &square)
                                  .bitBlt(600, 0, 600, 600, &square)
                                  .textOut(emftest::EXTTEXTOUTW, 0, 700, u"Loss")
                                  .bytes();
    const PlayedWithCount played = playCounting(bytes, report::PagePicturePixels - 1000);
    EXPECT_EQ(countOf(played.operations, Kind::Image), 0U);
    EXPECT_EQ(played.decodedPixels, 0);
    EXPECT_EQ(countOf(played.operations, Kind::Rectangle), 2U);
    EXPECT_EQ(countOf(played.operations, Kind::Text), 1U);
    ASSERT_EQ(played.messages.size(), 1U);
    EXPECT_NE(played.messages[0].text.find("BITBLT (record 1) of test.emf"), std::string::npos)
        << played.messages[0].text;
    EXPECT_NE(played.messages[0].text.find("empty frame"), std::string::npos) << played.messages[0].text;
}

struct ShortBudgetCase
{
    const char *name;
    std::string (*bytes)(const emftest::Dib &bitmap);
};

// A painted 1,000 x 1,000 bitmap into a one-inch box, as a whole bitmap and stretched from its
// source rectangle.
const ShortBudgetCase shortBudgetCases[] = {
    {"BitBlt", [](const emftest::Dib &bitmap) { return EmfWriter().bitBlt(0, 0, 600, 600, &bitmap).bytes(); }},
    {"StretchDiBits",
        [](const emftest::Dib &bitmap) {
            return EmfWriter().stretchDiBits({0, 0, 600, 600}, 1000, 1000, bitmap).bytes();
        }},
};

class ShortBudgetTest : public testcases::TestWithCase<ShortBudgetCase>
{
};

// A page with 300,000 pixels left, less than the bitmap wants: it is drawn smaller, within them,
// never below 150 pixels an inch of its box, and without a message.
CASE_TEST(ShortBudgetTest, APictureAPageCannotAffordWholeIsDrawnSmaller)
{
    Fields codes;
    for (int row = 0; row < 1000; ++row)
        endOfLine(paint(codes, 1000, 2));
    const emftest::Dib bitmap = runs8(1000, 1000, endOfBitmap(codes));
    constexpr std::int64_t Left = 300000;
    const PlayedWithCount played = playCounting(GetParam().bytes(bitmap), report::PagePicturePixels - Left);
    EXPECT_TRUE(played.messages.empty());
    ASSERT_EQ(countOf(played.operations, Kind::Image), 1U);
    EXPECT_GT(played.decodedPixels, 0);
    EXPECT_LE(played.decodedPixels, Left);
    const auto image = std::find_if(played.operations.begin(), played.operations.end(),
        [](const report::PageOperation &operation) { return operation.kind == Kind::Image; });
    const QSize size = image->imageSize;
    EXPECT_LT(size.width(), 1000);
    EXPECT_GE(size.width(), 150);
    EXPECT_GE(size.height(), 150);
}

INSTANTIATE_CASES(Records, ShortBudgetTest, shortBudgetCases,
    [](const testing::TestParamInfo<ShortBudgetCase> &row) { return std::string(row.param.name); });

// The sizes poppler lists for the images of a printed PDF.
std::vector<QSize> printedImages(const report::Document &document)
{
    QTemporaryDir folder;
    const std::filesystem::path pdf = std::filesystem::path(folder.path().toStdString()) / "page.pdf";
    report::renderToPdf(document, pdf);
    return readback::imageSizes(pdf);
}

struct CoveredPageCase
{
    const char *name;
    std::int64_t pageSpent; // by the page's other pictures
    int smallestSide; // of each bitmap as printed
    int largestSide;
};

// Twelve bitmaps of 2,000 x 2,000 in boxes of 2.5 inches would hold 48 million pixels at their
// size; a page's pictures may hold 33.5 million (2^25): twelve of 1,672 x 1,672 at most. With 16
// million of them taken by the page's other pictures, twelve of 1,182 at most.
const CoveredPageCase coveredPageCases[] = {
    {"OnAnEmptyPage", 0, 1660, 1672},
    {"BesideOtherPictures", std::int64_t{1} << 24, 1170, 1182},
};

class CoveredPageTest : public testcases::TestWithCase<CoveredPageCase>
{
};

// A Letter-sized metafile covered with bitmaps that cannot all have their size: all of them print,
// alike, at the highest resolution at which they fit, without a message.
CASE_TEST(CoveredPageTest, BitmapsThatCannotAllHaveTheirSizeShrinkAlike)
{
    Fields codes;
    for (int row = 0; row < 2000; ++row)
        endOfLine(paint(codes, 2000, static_cast<std::uint8_t>(row / 100 % 3)));
    const emftest::Dib bitmap = runs8(2000, 2000, endOfBitmap(codes));
    EmfWriter writer;
    constexpr int Box = 1500; // 2.5 inches of the writer's 600 units
    for (int down = 0; down < 4; ++down) {
        for (int across = 0; across < 3; ++across)
            writer.bitBlt(across * Box, down * Box, Box, Box, &bitmap);
    }
    const metafile::EmfFile file = metafile::EmfFile::fromBytes(writer.bytes(), "covered.emf");
    dialogs::ScriptedMessages messages;
    report::ReportEvents events;
    events.print = [&](report::Canvas &canvas) {
        EXPECT_TRUE(canvas.pagePictures().spend(GetParam().pageSpent));
        metafile::PlayMetafileToReport(canvas, file, {}, 600, 600, 600.0, 600.0);
    };
    const std::vector<QSize> images = printedImages(report::generateReport(events));
    EXPECT_TRUE(messages.messages().empty());
    ASSERT_EQ(images.size(), 12U);
    for (const QSize &image : images) {
        EXPECT_EQ(image, images.front());
        EXPECT_EQ(image.width(), image.height());
        EXPECT_GE(image.width(), GetParam().smallestSide);
        EXPECT_LE(image.width(), GetParam().largestSide);
    }
}

INSTANTIATE_CASES(Pages, CoveredPageTest, coveredPageCases,
    [](const testing::TestParamInfo<CoveredPageCase> &row) { return std::string(row.param.name); });

} // namespace
} // namespace bitmapcosttest
