// A page of black and white only (a fax, a bilevel scan) goes into the PDF as it is: one bit a
// pixel, losslessly, not as the RGB JPEG the PDF writer makes of every other picture. Read back
// with pdfimages.
#include "CameraPhotos.h"
#include "PictureShape.h"
#include "PngSamples.h"
#include "QpdfTools.h"
#include "ReportTestSupport.h"

#include <testcases/TestCases.h>

#include "report/Bitmaps.h"
#include "report/PictureBudget.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRandomGenerator>

#include <tiffio.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace report {
namespace {

using namespace testing_support;

std::string pictureFile(const char *name)
{
    std::ifstream in(std::filesystem::path(PROJECT_SOURCE_DIR) / "platform" / "report" / "tests" / "pictures" / name,
        std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// pdfimages' list, a row of words for each picture.
std::vector<std::vector<std::string>> listedImages(const std::filesystem::path &pdf)
{
    std::istringstream list(commandOutput("pdfimages -list '" + pdf.string() + "'"));
    std::vector<std::vector<std::string>> images;
    std::string line;
    for (int header = 0; header < 2 && std::getline(list, line); ++header) {}
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        images.push_back(words);
    }
    return images;
}

// A standard-resolution fax page (Group 3, 1728 x 1078, 11,482 bytes) fills a Letter page's box: at
// 300 pixels an inch of it the page decodes at its own size, black and white. Twenty such pages
// take 230 KB as stored; each goes into the PDF as a grey picture of one bit a pixel, Flate
// compressed (pdfimages' "image"), and the PDF stays within four times what the fax takes.
TEST(BilevelPdfTest, AFaxPageStaysOneBitAPixelAndLossless)
{
    const std::string fax = pictureFile("fax-standard-204x98.tif");
    PixelBudget budget;
    const DecodedPicture decoded = decodePicture(fax, QSizeF(7.5, 10), budget);
    ASSERT_EQ(decoded.refusal, "");
    ASSERT_EQ(decoded.image.size(), QSize(1728, 1078));
    constexpr int Pages = 20;
    ReportEvents events;
    events.print = [&decoded](Canvas &canvas) {
        for (int page = 0; page < Pages; ++page) {
            if (page > 0)
                canvas.newPage();
            canvas.printImageFitted(decoded.image, QRectF(0.5, 0.5, 7.5, 10));
        }
    };
    TemporaryFolder folder;
    const std::filesystem::path pdf = folder.path() / "fax.pdf";
    renderToPdf(generateReport(events), pdf);

    const std::vector<std::vector<std::string>> images = listedImages(pdf);
    ASSERT_EQ(images.size(), static_cast<std::size_t>(Pages));
    // page num type width height color comp bpc enc ...
    for (const std::vector<std::string> &image : images) {
        ASSERT_GE(image.size(), 9U);
        EXPECT_EQ(image[3], "1728");
        EXPECT_EQ(image[4], "1078");
        EXPECT_EQ(image[5], "gray");
        EXPECT_EQ(image[6], "1");
        EXPECT_EQ(image[7], "1");
        EXPECT_EQ(image[8], "image");
    }
    EXPECT_LE(std::filesystem::file_size(pdf), 4 * Pages * fax.size());

    // Lossless: the page's picture read back is the decoded page, pixel for pixel.
    commandOutput("pdfimages -png -f 1 -l 1 '" + pdf.string() + "' '" + (folder.path() / "page").string() + "'");
    const QImage readBack = QImage(QString::fromStdString((folder.path() / "page-000.png").string()))
                                .convertToFormat(QImage::Format_Grayscale8);
    EXPECT_EQ(readBack, decoded.image.convertToFormat(QImage::Format_Grayscale8));
}

// A page of black and white 13 pixels wide, its rows ending three bits into their second byte, black
// where (x + y) % 3 is 0: rows 0110 1101 1011 0, 1101 1011 0110 1 and 1011 0110 1101 1 (white a set
// bit). Decoded and printed twice, each PDF's image holds those rows and nothing else, the three
// bits after each clear, whatever the memory it was decoded into held before.
TEST(BilevelPdfTest, APageOfABitAPixelPrintsTheSameBytesEachTime)
{
    const std::string png = pngtest::written(13, 3, {PNG_COLOR_TYPE_GRAY, 1}, [](int y, std::vector<QRgb> &row) {
        for (int x = 0; x < 13; ++x)
            row[static_cast<std::size_t>(x)] = (x + y) % 3 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    });
    const std::string expected("\x6D\xB0\xDB\x68\xB6\xD8", 6);
    TemporaryFolder folder;
    std::vector<std::vector<std::string>> printed;
    for (const char *name : {"first.pdf", "second.pdf"}) {
        PixelBudget budget;
        const DecodedPicture decoded = decodePicture(png, QSizeF(1.3, 0.3), budget, 0, Bilevel::AsStored);
        ASSERT_EQ(decoded.refusal, "");
        ASSERT_EQ(decoded.image.format(), QImage::Format_Mono);
        ReportEvents events;
        events.print = [&decoded](
                           Canvas &canvas) { canvas.printImageFitted(decoded.image, QRectF(0.5, 0.5, 1.3, 0.3)); };
        renderToPdf(generateReport(events), folder.path() / name);
        printed.push_back(qpdftools::imageData(folder.path() / name));
    }
    EXPECT_EQ(printed[0], std::vector<std::string>{expected});
    EXPECT_EQ(printed[1], printed[0]);
}

// A bilevel page of an odd width (its rows end inside a byte) with lines a pixel thin, which any
// reduction would turn grey or lose: lines down every 37 columns, across every 53 rows, and a
// patch of single pixels in a checkerboard.
constexpr int PageWidth = 2551;
constexpr int PageHeight = 3301;

bool inkAt(int x, int y)
{
    if (x >= 1000 && x < 1200 && y >= 1000 && y < 1200)
        return (x + y) % 2 == 0;
    return x % 37 == 5 || y % 53 == 7;
}

QImage expectedPage()
{
    QImage page(PageWidth, PageHeight, QImage::Format_Grayscale8);
    for (int y = 0; y < PageHeight; ++y) {
        uchar *line = page.scanLine(y);
        for (int x = 0; x < PageWidth; ++x)
            line[x] = inkAt(x, y) ? 0 : 255;
    }
    return page;
}

struct TiffLayout
{
    std::uint16_t photometric;
    std::uint16_t compression;
    std::uint32_t tileSide; // 0: strips
    std::uint16_t fillOrder;
};

// The page as libtiff writes it.
std::string bilevelTiff(const TiffLayout &layout)
{
    const std::filesystem::path file =
        std::filesystem::path(testing::TempDir()) / ("bilevel-page-" + std::to_string(getpid()) + ".tif");
    TIFF *tiff = TIFFOpen(file.c_str(), "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, PageWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, PageHeight);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.photometric);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, layout.compression);
    TIFFSetField(tiff, TIFFTAG_FILLORDER, layout.fillOrder);
    const bool whiteIsZero = layout.photometric == PHOTOMETRIC_MINISWHITE;
    const auto packed = [whiteIsZero](int y, int from, int count, unsigned char *out) {
        std::fill_n(out, (count + 7) / 8, static_cast<unsigned char>(0));
        for (int i = 0; i < count && from + i < PageWidth; ++i) {
            const bool bit = inkAt(from + i, y) == whiteIsZero;
            if (bit)
                out[i / 8] = static_cast<unsigned char>(out[i / 8] | (0x80U >> (i % 8)));
        }
    };
    if (layout.tileSide == 0) {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 64);
        std::vector<unsigned char> row((PageWidth + 7) / 8);
        for (int y = 0; y < PageHeight; ++y) {
            packed(y, 0, PageWidth, row.data());
            TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0);
        }
    } else {
        const auto side = static_cast<int>(layout.tileSide);
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, layout.tileSide);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, layout.tileSide);
        std::vector<unsigned char> tile(static_cast<std::size_t>(TIFFTileSize(tiff)));
        const std::size_t rowBytes = static_cast<std::size_t>(side) / 8;
        for (int top = 0; top < PageHeight; top += side) {
            for (int left = 0; left < PageWidth; left += side) {
                for (int y = 0; y < side; ++y)
                    packed(std::min(top + y, PageHeight - 1), left, side, tile.data() + static_cast<std::size_t>(y) * rowBytes);
                TIFFWriteTile(tiff, tile.data(), static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(top), 0, 0);
            }
        }
    }
    TIFFClose(tiff);
    std::string bytes = commandOutput("cat '" + file.string() + "'");
    std::filesystem::remove(file);
    return bytes;
}

// The page as libpng writes it.
std::string bilevelPng(const pngtest::Format &format)
{
    return pngtest::written(PageWidth, PageHeight, format, [](int y, std::vector<QRgb> &row) {
        for (int x = 0; x < PageWidth; ++x)
            row[static_cast<std::size_t>(x)] = inkAt(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    });
}

// `png` with `entry` added to its palette, as some tools write a 1-bit picture's: libpng writes no
// more entries than its bits can index.
std::string withThirdPaletteEntry(const std::string &png, QRgb entry)
{
    const std::size_t at = png.find("PLTE") - 4;
    const std::string entries = png.substr(at + 8, 6)
        + std::string{
            static_cast<char>(qRed(entry)), static_cast<char>(qGreen(entry)), static_cast<char>(qBlue(entry))};
    return png.substr(0, at) + cameraphotos::pngChunk("PLTE", entries) + png.substr(at + 8 + 6 + 4);
}

struct BilevelCase
{
    const char *name;
    std::string (*bytes)();
};

void PrintTo(const BilevelCase &row, std::ostream *out)
{
    *out << row.name;
}

const BilevelCase bilevelCases[] = {
    {"GroupFourWhiteIsZero",
        [] { return bilevelTiff({PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 0, FILLORDER_MSB2LSB}); }},
    {"LzwBlackIsZeroLeastBitFirst",
        [] { return bilevelTiff({PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, 0, FILLORDER_LSB2MSB}); }},
    {"UncompressedTiles", [] { return bilevelTiff({PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE, 256, FILLORDER_MSB2LSB}); }},
    {"GreyPng", [] { return bilevelPng({PNG_COLOR_TYPE_GRAY, 1}); }},
    {"InterlacedGreyPng", [] { return bilevelPng({PNG_COLOR_TYPE_GRAY, 1, pngtest::Interlace::Adam7}); }},
    {"WhiteFirstPalettePng",
        [] {
            return bilevelPng({PNG_COLOR_TYPE_PALETTE, 1, pngtest::Interlace::None,
                {qRgb(255, 255, 255), qRgb(0, 0, 0)}, {}, false});
        }},
    // Its third entry, red, is one no pixel of one bit can show.
    {"PalettePngOfThreeEntries",
        [] {
            return withThirdPaletteEntry(bilevelPng({PNG_COLOR_TYPE_PALETTE, 1, pngtest::Interlace::None,
                                             {qRgb(0, 0, 0), qRgb(255, 255, 255)}, {}, false}),
                qRgb(255, 0, 0));
        }},
};

class BilevelPageTest : public testcases::TestWithCase<BilevelCase>
{
};

// Decoded for a page of a scanned or attached document, a bilevel picture is its own pixels at a
// bit each whatever its box (2 x 2.6 in would take it down to 600 x 780 pixels of grey); decoded
// as any other picture, it is reduced to its box as before.
CASE_TEST(BilevelPageTest, ADocumentsPageOfBlackAndWhiteIsDecodedAsStored)
{
    const std::string bytes = GetParam().bytes();
    PixelBudget budget;
    const DecodedPicture asStored = decodePicture(bytes, QSizeF(2, 2.6), budget, 0, Bilevel::AsStored);
    ASSERT_EQ(asStored.refusal, "");
    EXPECT_EQ(asStored.image.format(), QImage::Format_Mono);
    EXPECT_EQ(asStored.image.convertToFormat(QImage::Format_Grayscale8), expectedPage());

    const DecodedPicture reduced = decodePicture(bytes, QSizeF(2, 2.6), budget);
    ASSERT_EQ(reduced.refusal, "");
    EXPECT_EQ(reduced.image.size(), QSize(600, 780));
}

// In the PDF each page is a grey picture of a bit a pixel, Flate compressed, pixel for pixel the
// page.
CASE_TEST(BilevelPageTest, ItGoesIntoThePdfLosslesslyAtABitAPixel)
{
    const std::string bytes = GetParam().bytes();
    ReportEvents events;
    events.print = [&bytes](Canvas &canvas) {
        const DecodedPicture page = decodePicture(bytes, QSizeF(7.5, 9.7), canvas.pagePictures(), 0, Bilevel::AsStored);
        canvas.printImageFitted(page.image, QRectF(0.5, 0.5, 7.5, 9.7));
    };
    TemporaryFolder folder;
    const std::filesystem::path pdf = folder.path() / "page.pdf";
    renderToPdf(generateReport(events), pdf);

    const std::vector<std::vector<std::string>> images = listedImages(pdf);
    ASSERT_EQ(images.size(), 1U);
    ASSERT_GE(images[0].size(), 9U);
    EXPECT_EQ(images[0][3], std::to_string(PageWidth));
    EXPECT_EQ(images[0][4], std::to_string(PageHeight));
    EXPECT_EQ(images[0][5], "gray");
    EXPECT_EQ(images[0][7], "1");
    EXPECT_EQ(images[0][8], "image");
    commandOutput("pdfimages -png '" + pdf.string() + "' '" + (folder.path() / "page").string() + "'");
    const QImage readBack = QImage(QString::fromStdString((folder.path() / "page-000.png").string()))
                                .convertToFormat(QImage::Format_Grayscale8);
    EXPECT_EQ(readBack, expectedPage());
}

INSTANTIATE_CASES(Kinds, BilevelPageTest, bilevelCases,
    [](const testing::TestParamInfo<BilevelCase> &row) { return std::string(row.param.name); });

// A Letter page scanned at 600 dpi in Group 4 (9.2 KB) took 182 KB of PDF a page as a JPEG of its
// reduction; as stored, at a bit a pixel, some 37 KB.
TEST(BilevelPdfTest, AScannedLetterPageTakesAFewTimesWhatItIsStoredIn)
{
    const std::string scan = pictureFile("letter-g4.tif");
    constexpr int Pages = 10;
    ReportEvents events;
    events.print = [&scan](Canvas &canvas) {
        for (int page = 0; page < Pages; ++page) {
            if (page > 0)
                canvas.newPage();
            const DecodedPicture picture =
                decodePicture(scan, QSizeF(7.5, 10), canvas.pagePictures(), 0, Bilevel::AsStored);
            canvas.printImageFitted(picture.image, QRectF(0.5, 0.5, 7.5, 10));
        }
    };
    TemporaryFolder folder;
    const std::filesystem::path pdf = folder.path() / "scans.pdf";
    renderToPdf(generateReport(events), pdf);
    EXPECT_EQ(listedImages(pdf).size(), static_cast<std::size_t>(Pages));
    EXPECT_LE(std::filesystem::file_size(pdf), 6 * Pages * scan.size());
}

// A page the budget cannot hold as stored (an A4 page at 1200 dpi takes 17.4 MB at a bit a pixel)
// is decoded reduced, as any picture is, rather than not at all.
TEST(BilevelPdfTest, APageTheBudgetCannotHoldAsStoredIsReduced)
{
    const std::string scan = pictureFile("g4-a4-1200dpi.tif");
    PixelBudget roomy;
    const DecodedPicture asStored = decodePicture(scan, QSizeF(7.5, 10), roomy, 0, Bilevel::AsStored);
    ASSERT_EQ(asStored.refusal, "");
    EXPECT_EQ(asStored.image.format(), QImage::Format_Mono);
    EXPECT_EQ(asStored.image.size(), QSize(9921, 14031));

    PixelBudget short_(3'000'000);
    const DecodedPicture reduced = decodePicture(scan, QSizeF(7.5, 10), short_, 0, Bilevel::AsStored);
    ASSERT_EQ(reduced.refusal, "");
    EXPECT_EQ(reduced.image.format(), QImage::Format_Grayscale8);
    EXPECT_LT(pixelCount(reduced.image.size()), 3'000'000);
}

// A few hundred bytes declaring a huge page of black and white, decoded as a document's page: the
// bounds of every decoding hold first, and a page they let through that holds less data than it
// declares is refused with libpng's or libtiff's reason, never an empty page said to print.
struct DeclaringCase
{
    const char *name;
    std::string (*bytes)();
    const char *refusal; // a part of it
};

void PrintTo(const DeclaringCase &row, std::ostream *out)
{
    *out << row.name;
}

std::string oneRowDeclaring(const pngtest::Format &format, int width, std::uint32_t height)
{
    return pngtest::withHeight(pngtest::written(width, 1, format, [](int, std::vector<QRgb> &row) {
        std::fill(row.begin(), row.end(), qRgb(255, 255, 255));
    }), height);
}

const DeclaringCase declaringCases[] = {
    // 2^28 pixels, within every bound: held at a bit a pixel (34 MB), refused where its data ends.
    {"GreyPngOf2To28PixelsInOneRow", [] { return oneRowDeclaring({PNG_COLOR_TYPE_GRAY, 1}, 16384, 16384); },
        "libpng: Not enough image data"},
    {"PalettePngOf2To28PixelsInOneRow",
        [] {
            return oneRowDeclaring({PNG_COLOR_TYPE_PALETTE, 1, pngtest::Interlace::None,
                                       {qRgb(0, 0, 0), qRgb(255, 255, 255)}, {}, false},
                16384, 16384);
        },
        "libpng: Not enough image data"},
    {"InterlacedGreyPngOf2To28Pixels",
        [] { return oneRowDeclaring({PNG_COLOR_TYPE_GRAY, 1, pngtest::Interlace::Adam7}, 16384, 16384); },
        "libpng and the reduction go through"},
    {"GreyPngPastThePixelBound", [] { return oneRowDeclaring({PNG_COLOR_TYPE_GRAY, 1}, 16385, 16384); },
        "more than one picture may"},
    // Two Group 4 ledger pages at 1200 dpi in 40 bytes: a fax row takes a bit at the least.
    {"GroupFourLedgerPagesInFortyBytes",
        [] {
            std::ifstream in(std::filesystem::path(PROJECT_SOURCE_DIR) / "fuzz" / "seeds" / "report_picture_file_fuzz"
                    / "g4-blank-1200dpi-two-pages.tif",
                std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        },
        "strips share their data or were cut short"},
};

class DeclaringTest : public testcases::TestWithCase<DeclaringCase>
{
};

CASE_TEST(DeclaringTest, IsRefusedWithItsCause)
{
    const std::string bytes = GetParam().bytes();
    ASSERT_LT(bytes.size(), 1000U);
    PixelBudget budget;
    const DecodedPicture picture = decodePicture(bytes, QSizeF(7.5, 10), budget, 0, Bilevel::AsStored);
    EXPECT_TRUE(picture.image.isNull());
    EXPECT_NE(picture.refusal.find(GetParam().refusal), std::string::npos) << picture.refusal;
}

INSTANTIATE_CASES(Pages, DeclaringTest, declaringCases,
    [](const testing::TestParamInfo<DeclaringCase> &row) { return std::string(row.param.name); });

// A Letter page at 600 dpi stored standing and tagged 6 (5100 x 6600), kept at a bit a pixel, is
// turned once its rows are decoded, the stored page held until the turned one is made: lines of 160
// words (640 bytes) 6,600 times, 4,224,000 bytes, and of 207 words (828 bytes) 5,100 times,
// 4,222,800 bytes; both in the budget, 1,056,000 + 1,055,700 pixels of four bytes (the decoder's row
// of 638 bytes, gone by then, is less). Its block, at the stored top left, shows at the top right.
TEST(BilevelPdfTest, ATurnedPageCountsTheCopyItIsTurnedInto)
{
    PixelBudget budget;
    const DecodedPicture decoded =
        decodePicture(pictureFile("g4-letter-orientation6.tif"), QSizeF(11, 8.5), budget, 0, Bilevel::AsStored);
    ASSERT_EQ(decoded.refusal, "");
    ASSERT_EQ(decoded.image.format(), QImage::Format_Mono);
    ASSERT_EQ(decoded.image.size(), QSize(6600, 5100));
    EXPECT_EQ(budget.spent(), 1056000 + 1055700);
    EXPECT_EQ(decoded.image.pixelIndex(6000, 800), 0); // black
    EXPECT_EQ(decoded.image.pixelIndex(600, 800), 1);
}

// A page kept at a bit a pixel turns as its file says, as a picture of greys does (Qt turns it a
// pixel at a time, seconds for a page at 1200 dpi): every orientation, sides that end inside a byte
// and inside a block of eight rows.
TEST(BilevelPdfTest, APageOfABitAPixelTurnsAsAPictureOfGreysDoes)
{
    for (const QSize size : {QSize(37, 21), QSize(64, 16), QSize(9, 130)}) {
        QImage bilevel = bilevelImage(size);
        QRandomGenerator random(static_cast<quint32>(size.width() * 1000 + size.height()));
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x)
                bilevel.setPixel(x, y, random.bounded(2));
        }
        const QImage grey = bilevel.convertToFormat(QImage::Format_Grayscale8);
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()) + ", orientation "
                + std::to_string(orientation));
            const QImage turned = shownImage(bilevel, orientation);
            EXPECT_EQ(turned.format(), QImage::Format_Mono);
            EXPECT_EQ(turned.convertToFormat(QImage::Format_Grayscale8), shownImage(grey, orientation));
        }
    }
}

} // namespace
} // namespace report
