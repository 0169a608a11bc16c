// Pictures in rich text cost what their box shows and what their decoder really holds, whatever
// their headers declare; a budget decides how large a picture is decoded, never whether, and a
// picture that cannot be decoded within the bounds is a named empty frame: the page keeps every line.
#include "JpegSamples.h"
#include "PngSamples.h"
#include "RtfSamples.h"

#include <testcases/TestCases.h>

#include "richtext/RichDocument.h"

#include "Pictures.h"
#include "RtfReader.h"

#include <EmfWriter.h>
#include <dialogs/MessageBox.h>
#include <PdfReadBack.h>

#include <report/Canvas.h>
#include <report/PictureBudget.h>
#include <report/Report.h>

#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using richtext::RichDocument;

// The lines of a caption report's first page around its picture; each must print.
const std::vector<std::string> captionLines = {"Caption Report", "Insured: Pat Quill", "Claim number: 1001",
    "Date of loss: 03/14/2026", "Loss location: 12 Harbour Road", "Reference: HQ-77",
    "Loss: water from the upstairs bath came through the kitchen ceiling.", "Prepared by the claims office"};

// A caption report: its title, the picture, then the rest of its lines, one paragraph each.
std::string captionReport(const std::string &picture)
{
    std::string body = "\\pard\\fs24 " + captionLines[0] + "\\par " + picture + "\\par ";
    for (std::size_t line = 1; line < captionLines.size(); ++line)
        body += captionLines[line] + "\\par ";
    return rtftest::rtf(body);
}

// `width` x `height` pixels of 8-bit run-length codes, every pixel painted (the width a multiple of
// 250): bands of 600 rows, red and blue in turn.
std::string runLengthDib(int width, int height)
{
    std::string codes;
    for (int row = 0; row < height; ++row) {
        const char color = static_cast<char>(row / 600 % 2);
        for (int run = 0; run < width / 250; ++run)
            codes += std::string{static_cast<char>(250), color};
        codes += std::string("\0\0", 2);
    }
    codes += std::string("\0\1", 2);
    const emftest::Dib dib = emftest::dib(width, height, 8, 1, {0xFF0000, 0x0000FF}, codes, 2);
    return dib.info + dib.bits;
}

struct Printed
{
    std::string text;
    std::vector<QSize> images; // as pdfimages lists them
};

// The document drawn as page one of a report whose other pictures have already decoded
// `pageSpent` pixels, printed to PDF and read back.
Printed printed(const RichDocument &document, std::int64_t pageSpent = 0)
{
    report::ReportEvents events;
    events.print = [&](report::Canvas &canvas) {
        EXPECT_TRUE(canvas.pagePictures().spend(pageSpent));
        document.drawPage(canvas, 0, QRectF(0, 0, 8.5, 11));
    };
    const report::Document pages = report::generateReport(events);
    QTemporaryDir folder;
    const std::filesystem::path pdf = std::filesystem::path(folder.path().toStdString()) / "report.pdf";
    report::renderToPdf(pages, pdf);
    return {readback::pageText(pdf, 1), readback::imageSizes(pdf)};
}

// What a user's tool (netpbm, libjpeg's cjpeg) writes of `input`.
std::string madeBy(const QString &program, const QStringList &arguments, const std::string &input)
{
    QProcess process;
    process.start(program, arguments);
    process.write(input.data(), static_cast<qint64>(input.size()));
    process.closeWriteChannel();
    const bool finished = process.waitForFinished(-1);
    EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().toStdString();
}

// A Letter page scanned at 600 dpi in grey, as netpbm holds it (PGM): white, with bands of grey
// lines of words.
std::string greyPageScan()
{
    constexpr int Width = 5100, Height = 6600;
    const std::string blank(Width, '\xFF');
    std::string words = blank;
    for (int x = 600; x < 4500; ++x) {
        if (x / 90 % 6 != 5)
            words[static_cast<std::size_t>(x)] = '\x28';
    }
    std::string page = "P5 " + std::to_string(Width) + " " + std::to_string(Height) + " 255\n";
    page.reserve(page.size() + std::size_t{Width} * Height);
    for (int y = 0; y < Height; ++y) {
        const bool textRow = y % 150 >= 60 && y % 150 < 90 && y > 600 && y < 6000;
        page += textRow ? words : blank;
    }
    return page;
}

void expectEveryLine(const std::string &text)
{
    for (const std::string &line : captionLines)
        EXPECT_NE(text.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << text;
}

// Qt refuses to read back an image of more than 128 MB: a page holding one lost every line after
// it. The picture, in a one-inch box, is decoded at 300 pixels an inch.
TEST(PictureCostTest, ALargeRunLengthPictureInANarrativePrintsScaledWithEveryLine)
{
    const std::string picture = "{\\pict\\dibitmap0\\picw6000\\pich6000\\picwgoal1440\\pichgoal1440 "
        + rtftest::hex(runLengthDib(6000, 6000)) + "}";
    const RichDocument document = RichDocument::fromRtf(captionReport(picture), "REPORTS.DB row 1");
    const Printed page = printed(document);
    expectEveryLine(page.text);
    ASSERT_EQ(page.images.size(), 1U);
    EXPECT_EQ(page.images[0], QSize(300, 300));
}

struct BitmapPictureCase
{
    const char *name;
    const char *kindWord;
    std::string (*bytes)();
};

// 2,500 x 1,250 pixels of each kind, for a box of one inch by half an inch.
const BitmapPictureCase bitmapPictureCases[] = {
    {"Png", "pngblip", [] { return rtftest::encoded(rtftest::twoColourImage(2500, 1250), "PNG"); }},
    {"Jpeg", "jpegblip", [] { return rtftest::encoded(rtftest::twoColourImage(2500, 1250), "JPEG"); }},
    {"RunLengthDib", "dibitmap0", [] { return runLengthDib(2500, 1250); }},
};

class BitmapPictureTest : public testcases::TestWithCase<BitmapPictureCase>
{
};

// The box at 300 pixels to the inch: 300 x 150 pixels, whatever the picture holds.
CASE_TEST(BitmapPictureTest, IsDecodedNoLargerThanItsBoxShowsIt)
{
    const std::string picture = std::string("{\\pict\\") + GetParam().kindWord + "\\picwgoal1440\\pichgoal720 "
        + rtftest::hex(GetParam().bytes()) + "}";
    const Printed page = printed(RichDocument::fromRtf(captionReport(picture), "REPORTS.DB row 4"));
    expectEveryLine(page.text);
    ASSERT_EQ(page.images.size(), 1U);
    EXPECT_EQ(page.images[0], QSize(300, 150));
}

INSTANTIATE_CASES(Kinds, BitmapPictureTest, bitmapPictureCases,
    [](const testing::TestParamInfo<BitmapPictureCase> &row) { return std::string(row.param.name); });

// A metafile whose frame says 100 inches holds a 4,000 x 4,000 bitmap over all of it; shown in a
// one-inch box, the bitmap is decoded for the box (twice 600 dots a side), not for the frame.
TEST(PictureCostTest, AMetafilePictureIsDecodedForItsBoxNotItsFrame)
{
    std::string codes;
    for (int row = 0; row < 4000; ++row) {
        for (int run = 0; run < 16; ++run)
            codes += std::string{static_cast<char>(250), '\0'};
        codes += std::string("\0\0", 2);
    }
    codes += std::string("\0\1", 2);
    const emftest::Dib bitmap = emftest::dib(4000, 4000, 8, 1, {0xFF0000}, codes, 1);
    // The writer's header: 5,100 x 6,600 device units on 216 x 279 mm, 600 units to the inch.
    std::string emf = emftest::EmfWriter().bitBlt(0, 0, 60000, 60000, &bitmap).bytes();
    emftest::putU32(emf, 16, 60000); // bounds: right and bottom
    emftest::putU32(emf, 20, 60000);
    emftest::putU32(emf, 32, 254000); // frame, 1/100 mm
    emftest::putU32(emf, 36, 254000);
    const std::string picture =
        "{\\pict\\emfblip\\picw254000\\pich254000\\picwgoal1440\\pichgoal1440 " + rtftest::hex(emf) + "}";
    const RichDocument document = RichDocument::fromRtf(captionReport(picture), "REPORTS.DB row 3");
    std::int64_t decoded = 0;
    report::ReportEvents events;
    events.print = [&](report::Canvas &canvas) {
        document.drawPage(canvas, 0, QRectF(0, 0, 8.5, 11));
        decoded = canvas.pagePictures().spent();
    };
    (void)report::generateReport(events);
    EXPECT_GT(decoded, 0);
    EXPECT_LE(decoded, 1200 * 1200);
}

// Two pictures on a page whose other pictures took all but 1,000 pixels: both are empty frames,
// one line on stderr names the document and the first of them, and every line of text prints.
TEST(PictureCostTest, PicturesPastThePagesBudgetAreEmptyFramesNamedOnce)
{
    const std::string png = rtftest::hex(rtftest::encoded(rtftest::twoColourImage(64, 64), "PNG"));
    const std::string pictures = "{\\pict\\pngblip\\picwgoal1440\\pichgoal1440 " + png + "}"
        + "{\\pict\\pngblip\\picwgoal1440\\pichgoal1440 " + png + "}";
    const RichDocument document = RichDocument::fromRtf(captionReport(pictures), "REPORTS.DB row 2");
    testing::internal::CaptureStderr();
    const Printed page = printed(document, report::PagePicturePixels - 1000);
    const std::string messages = testing::internal::GetCapturedStderr();
    expectEveryLine(page.text);
    EXPECT_TRUE(page.images.empty());
    const std::string named = "REPORTS.DB row 2: picture 1 (64 x 64 pixels) is past what the pictures of one page";
    ASSERT_NE(messages.find(named), std::string::npos) << messages;
    EXPECT_EQ(messages.find(named, messages.find(named) + 1), std::string::npos) << messages;
    EXPECT_EQ(messages.find("picture 2"), std::string::npos) << messages;
}

// A camera's photo: 4,032 x 3,024 pixels of one colour a photo, so that no two are alike.
std::string cameraPhoto(QRgb colour)
{
    QImage image(4032, 3024, QImage::Format_RGB32);
    image.fill(colour);
    return rtftest::encoded(image, "JPEG");
}

std::string pictureGroup(const char *kindWord, const std::string &bytes, int widthTwips, int heightTwips)
{
    return std::string("{\\pict\\") + kindWord + "\\picwgoal" + std::to_string(widthTwips) + "\\pichgoal"
        + std::to_string(heightTwips) + " " + rtftest::hex(bytes) + "}";
}

struct PhotoPageCase
{
    const char *name;
    int photos;
    int widthTwips;
    int heightTwips;
    QSize printedAt; // 300 pixels an inch of the box
};

// Four photos of 3 x 2.25 inches, or six of 2.5 x 1.875, cover a Letter page: each prints.
const PhotoPageCase photoPageCases[] = {
    {"FourOf3By2", 4, 4320, 3240, QSize(900, 675)},
    {"SixOf2By1", 6, 3600, 2700, QSize(750, 563)},
};

class PhotoPageTest : public testcases::TestWithCase<PhotoPageCase>
{
};

CASE_TEST(PhotoPageTest, EveryPhotoOfAPagePrints)
{
    const QRgb colours[] = {0xC04020, 0x2080C0, 0x40A040, 0xA0A020, 0x8040A0, 0x606060};
    std::string photos;
    for (int photo = 0; photo < GetParam().photos; ++photo)
        photos += pictureGroup("jpegblip", cameraPhoto(colours[photo]), GetParam().widthTwips, GetParam().heightTwips);
    testing::internal::CaptureStderr();
    const RichDocument document = RichDocument::fromRtf(rtftest::rtf("\\pard " + photos + "\\par "), "photos");
    const Printed page = printed(document);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(page.images.size(), static_cast<std::size_t>(GetParam().photos));
    for (const QSize &image : page.images)
        EXPECT_EQ(image, GetParam().printedAt);
}

INSTANTIATE_CASES(Pages, PhotoPageTest, photoPageCases,
    [](const testing::TestParamInfo<PhotoPageCase> &row) { return std::string(row.param.name); });

// Line drawings of 2,550 x 3,300 pixels compress to a few kilobytes: what their bytes are does not
// decide whether they print. In their 2 x 2.5 in goal box they keep their shape, as high as the box:
// 2.5 in, 750 pixels at 300 an inch, and 750 x 2550 / 3300 = 579.5 pixels across, rounded up.
TEST(PictureCostTest, LineDrawingsPrintHoweverWellTheyCompress)
{
    std::string drawings;
    for (int drawing = 0; drawing < 3; ++drawing) {
        QImage image(2550, 3300, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 6));
        for (int line = 0; line < 12; ++line)
            painter.drawLine(100 + line * 200, 100, 2450 - line * 150, 3200 - drawing * 300);
        painter.end();
        drawings += pictureGroup("pngblip", rtftest::encoded(image, "PNG"), 2880, 3600);
    }
    testing::internal::CaptureStderr();
    const RichDocument document = RichDocument::fromRtf(captionReport(drawings), "REPORTS.DB row 5");
    const Printed page = printed(document);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    expectEveryLine(page.text);
    ASSERT_EQ(page.images.size(), 3U);
    for (const QSize &image : page.images)
        EXPECT_EQ(image, QSize(580, 750));
}

struct PageScanCase
{
    const char *name;
    pngtest::Format format;
};

// A Letter page scanned at 600 dpi, as scanners store it.
const PageScanCase pageScanCases[] = {
    {"OneBit", {PNG_COLOR_TYPE_GRAY, 1}},
    {"Grey", {PNG_COLOR_TYPE_GRAY, 8}},
    {"Rgb", {PNG_COLOR_TYPE_RGB, 8}},
    {"Rgba", {PNG_COLOR_TYPE_RGB_ALPHA, 8}},
    {"InterlacedGrey", {PNG_COLOR_TYPE_GRAY, 8, pngtest::Interlace::Adam7}},
};

class PageScanTest : public testcases::TestWithCase<PageScanCase>
{
};

// The lines of the caption report that share its first page with a picture of 8.4 inches.
void expectLinesBeforeAndAfterTheScan(const std::string &text)
{
    for (const std::string &line : {captionLines[0], captionLines[1]})
        EXPECT_NE(text.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << text;
}

// 5,100 x 6,600 pixels in a 6.5 x 8.4 inch box keep their shape, as high as the box, and print at
// 300 pixels an inch of it: 2,520 high and 2520 x 5100 / 6600 = 1,947.3 across, rounded up to 1,948,
// however many bits a pixel the scan has.
CASE_TEST(PageScanTest, PrintsAtThreeHundredPixelsAnInchOfItsBox)
{
    const std::string scan = pngtest::written(5100, 6600, GetParam().format, pngtest::letterScan());
    testing::internal::CaptureStderr();
    const RichDocument document =
        RichDocument::fromRtf(captionReport(pictureGroup("pngblip", scan, 9360, 12096)), "REPORTS.DB row 8");
    const Printed page = printed(document);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    expectLinesBeforeAndAfterTheScan(page.text);
    ASSERT_EQ(page.images.size(), 1U);
    EXPECT_EQ(page.images[0], QSize(1948, 2520));
}

INSTANTIATE_CASES(Scans, PageScanTest, pageScanCases,
    [](const testing::TestParamInfo<PageScanCase> &row) { return std::string(row.param.name); });

// An interlaced colour scan brings its rows in passes over the whole page: held whole it would take
// 134.6 MB, more than one picture may. It is refused with that reason, and the page prints.
TEST(PictureCostTest, AnInterlacedScanTooLargeToHoldWholeIsRefusedWithItsReason)
{
    const std::string scan = pngtest::written(
        5100, 6600, {PNG_COLOR_TYPE_RGB_ALPHA, 8, pngtest::Interlace::Adam7}, pngtest::letterScan());
    testing::internal::CaptureStderr();
    const RichDocument document =
        RichDocument::fromRtf(captionReport(pictureGroup("pngblip", scan, 9360, 12096)), "REPORTS.DB row 9");
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("REPORTS.DB row 9: picture 1 is drawn as an empty frame: an interlaced PNG of 5100 x "
                            "6600 pixels is held whole"),
        std::string::npos)
        << messages;
    EXPECT_EQ(messages.find("cannot be decoded"), std::string::npos) << messages;
    const Printed page = printed(document);
    expectLinesBeforeAndAfterTheScan(page.text);
    EXPECT_TRUE(page.images.empty());
}

// netpbm writes a grey page of few levels as an interlaced palette PNG (`pnmtopng -interlace`): held
// as it is stored, an index a pixel packed at 1 bit, it is 4 MB, not the 101 MB of its colours.
TEST(PictureCostTest, AnInterlacedPalettePageFromPnmtopngPrints)
{
    const std::string scan =
        madeBy(QStringLiteral("pnmtopng"), {QStringLiteral("-interlace")}, greyPageScan());
    ASSERT_GT(scan.size(), std::size_t{29});
    ASSERT_EQ(scan[25], '\3'); // colour type: palette
    ASSERT_EQ(scan[28], '\1'); // interlaced
    testing::internal::CaptureStderr();
    const RichDocument document =
        RichDocument::fromRtf(captionReport(pictureGroup("pngblip", scan, 9360, 12096)), "REPORTS.DB row 12");
    const Printed page = printed(document);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    expectLinesBeforeAndAfterTheScan(page.text);
    ASSERT_EQ(page.images.size(), 1U);
    EXPECT_EQ(page.images[0], QSize(1948, 2520));
}

// A PNG cut short is its empty frame, named with libpng's reason; the page prints.
TEST(PictureCostTest, ADamagedPngIsNamedWithLibpngsReason)
{
    const std::string photo = rtftest::encoded(rtftest::twoColourImage(600, 400), "PNG");
    testing::internal::CaptureStderr();
    const RichDocument document = RichDocument::fromRtf(
        captionReport(pictureGroup("pngblip", photo.substr(0, photo.size() / 2), 1440, 960)), "REPORTS.DB row 13");
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("REPORTS.DB row 13: picture 1 cannot be decoded and is drawn as an empty frame: "
                            "libpng: the data ends early"),
        std::string::npos)
        << messages;
    expectEveryLine(printed(document).text);
}

// A page whose other pictures left less than a picture wants draws it smaller, not below 150
// pixels an inch of its box.
TEST(PictureCostTest, APictureAPageCannotAffordWholePrintsSmaller)
{
    const std::string picture =
        pictureGroup("pngblip", rtftest::encoded(rtftest::twoColourImage(1200, 1200), "PNG"), 2880, 2880);
    testing::internal::CaptureStderr();
    const RichDocument document = RichDocument::fromRtf(captionReport(picture), "REPORTS.DB row 6");
    const Printed page = printed(document, report::PagePicturePixels - 200000);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    expectEveryLine(page.text);
    ASSERT_EQ(page.images.size(), 1U);
    EXPECT_LE(std::int64_t{page.images[0].width()} * page.images[0].height(), 200000);
    EXPECT_GE(page.images[0].width(), 300);
    EXPECT_GE(page.images[0].height(), 300);
}

// Twenty-five pictures of 8 x 8 inches would hold 144 million pixels at 300 an inch, more than a
// document's pictures may: all are decoded alike at the highest resolution at which they fit.
TEST(PictureCostTest, ADocumentPastItsPicturesBudgetDecodesThemAllAlikeSmaller)
{
    const std::string bitmap = runLengthDib(2500, 2500);
    std::string pictures;
    constexpr int Pictures = 25;
    for (int picture = 0; picture < Pictures; ++picture)
        pictures += pictureGroup("dibitmap0", bitmap, 11520, 11520) + "\\par ";
    QTextDocument body, header, footer;
    richtext::PictureList list;
    testing::internal::CaptureStderr();
    (void)richtext::readRtf(rtftest::rtf(pictures), "many pictures", {body, header, footer, list});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(list.size(), std::size_t{Pictures});
    const QSize size = list.front().image.size();
    std::int64_t held = 0;
    for (const richtext::Picture &picture : list) {
        EXPECT_EQ(picture.image.size(), size);
        held += std::int64_t{picture.image.width()} * picture.image.height();
    }
    EXPECT_LT(size.width(), 2400);
    EXPECT_GE(size.width(), 1200);
    EXPECT_LE(held, std::int64_t{1} << 27);
}

// What an encoder makes, and the damage done to it.
std::string cameraJpeg()
{
    return jpegtest::encoded(jpegtest::plainImage(4032, 3024));
}

// A picture of one colour, arithmetic-coded: its blocks take next to nothing of its coded data, so a
// small one declaring `width` x `height` is what a large one of one colour is.
std::string arithmeticJpeg(int width, int height, jpegtest::Sampling sampling, jpegtest::Scans scans)
{
    return jpegtest::withDeclaredSize(
        jpegtest::encoded(jpegtest::plainImage(64, 64), {sampling, scans, jpegtest::Coding::Arithmetic}), width,
        height);
}

// A photo of 64 x 64 pixels whose frame was patched to declare `width` x `height`: cut short of
// all but a few hundred bytes of what that size needs.
std::string cutShortJpeg(int width, int height, jpegtest::Scans scans)
{
    return jpegtest::withDeclaredSize(
        jpegtest::encoded(jpegtest::plainImage(64, 64), {jpegtest::Sampling::Yuv420, scans}), width, height);
}

struct JpegCostCase
{
    const char *name;
    std::string (*jpeg)();
    QSizeF box; // inches
    QSize size; // as decoded; invalid when refused
    std::int64_t cost;
    const char *refusal; // a part of the reason given
};

using jpegtest::Sampling;
using jpegtest::Scans;

// libjpeg keeps 128 bytes of coefficients for each block of a JPEG of several scans, counted at 4
// bytes a pixel; its components' blocks are counted in whole MCUs.
const JpegCostCase jpegCostCases[] = {
    // 4,032 / 900 = 4.48: libjpeg's 2/8 is the least that covers 900 x 675, 1,008 x 756.
    {"CameraPhoto", cameraJpeg, {3, 2.25}, {900, 675}, 1008 * 756 + 900 * 675, ""},
    // 6 million blocks (4,000,000 of Y, 1,000,000 each of Cb and Cr); an eighth of 16,000 is 2,000.
    {"LargeInASmallBox", [] { return arithmeticJpeg(16000, 16000, Sampling::Yuv420, Scans::Sequential); }, {1, 1},
        {300, 300}, 2000 * 2000 + 300 * 300, ""},
    // 504 x 378 blocks of Y and 252 x 189 each of Cb and Cr: 285,768 blocks.
    {"ProgressivePhoto",
        [] {
            return jpegtest::encoded(jpegtest::plainImage(4032, 3024), {Sampling::Yuv420, Scans::Progressive});
        },
        {3, 2.25}, {900, 675}, std::int64_t{285768} * 32 + 1008 * 756 + 900 * 675, ""},
    // 1,126 x 1,000 blocks of Y and 563 x 500 each of Cb and Cr: 1,689,000 blocks, 216 MB; its ten
    // scans go through 9,004,000 blocks. An eighth of it, 1,125 x 1,000, covers 675 x 600.
    {"LargeProgressivePhoto", [] { return arithmeticJpeg(9000, 8000, Sampling::Yuv420, Scans::Progressive); },
        {2.25, 2}, {675, 600}, std::int64_t{1689000} * 32 + 1125 * 1000 + 675 * 600, ""},
    // 3 x 1,000 x 1,000 blocks: 384 MB.
    {"ProgressiveFullColour", [] { return arithmeticJpeg(8000, 8000, Sampling::Yuv444, Scans::Progressive); }, {1, 1},
        {}, 0, "384 MB, more than one picture may (250 MB)"},
    // 4,000 x 4,000 blocks of Y and 2,000 x 2,000 each of Cb and Cr: 24 million, however few bytes.
    {"ArithmeticGigapixel", [] { return arithmeticJpeg(32000, 32000, Sampling::Yuv420, Scans::Sequential); }, {1, 1},
        {}, 0, "24000000 blocks"},
    // 47 million blocks cannot be coded in a few hundred bytes, nor the 3.75 million of the first scan
    // of a progressive one.
    {"CutShort", [] { return cutShortJpeg(45000, 45000, Scans::Sequential); }, {1, 1}, {}, 0, "cut short"},
    {"ProgressiveCutShort", [] { return cutShortJpeg(20000, 20000, Scans::Progressive); }, {1, 1}, {}, 0, "cut short"},
    // Its first scan codes the DC of all three components: 1,000 x 1,000 blocks of Y and 500 x 500
    // each of Cb and Cr take 187,500 bytes at least, more than the 150,000 left of the photo.
    {"ProgressiveCutInItsFirstScan",
        [] {
            const std::string photo =
                jpegtest::encoded(jpegtest::grainyImage(3000, 3000), {Sampling::Yuv420, Scans::Progressive});
            return jpegtest::withDeclaredSize(photo, 8000, 8000).substr(0, 150000);
        },
        {1, 1}, {}, 0, "cut short"},
};

class JpegCostTest : public testcases::TestWithCase<JpegCostCase>
{
};

CASE_TEST(JpegCostTest, CountsWhatTheDecoderHoldsAndDoes)
{
    const JpegCostCase &row = GetParam();
    const richtext::BitmapDecoding decoding = richtext::bitmapDecoding(richtext::BitmapKind::Jpeg, row.jpeg(), row.box);
    EXPECT_EQ(decoding.size, row.size);
    EXPECT_EQ(decoding.cost, row.cost);
    if (*row.refusal == '\0')
        EXPECT_EQ(decoding.refusal, "");
    else
        EXPECT_NE(decoding.refusal.find(row.refusal), std::string::npos) << decoding.refusal;
}

INSTANTIATE_CASES(Jpegs, JpegCostTest, jpegCostCases,
    [](const testing::TestParamInfo<JpegCostCase> &row) { return std::string(row.param.name); });

// A baseline JPEG wanted larger than one picture may decode is decoded at a smaller eighth.
TEST(PictureCostTest, ALargeBaselineJpegIsDecodedAtASmallerEighth)
{
    const std::string bytes = jpegtest::encoded(jpegtest::plainImage(6000, 4000));
    const richtext::BitmapDecoding decoding =
        richtext::bitmapDecoding(richtext::BitmapKind::Jpeg, bytes, QSizeF(16, 10.667));
    EXPECT_EQ(decoding.refusal, "");
    EXPECT_LT(decoding.size.width(), 4800);
    EXPECT_GE(decoding.size.width(), 2400);
    EXPECT_LE(
        decoding.cost - std::int64_t{decoding.size.width()} * decoding.size.height(), report::LargestPicturePixels);
}

// In a narrative report such JPEGs are their empty frames, each named with its reason, and the page
// keeps every line.
TEST(PictureCostTest, AJpegThatCannotBeDecodedWithinTheBoundsIsANamedEmptyFrame)
{
    const std::string pictures = pictureGroup("jpegblip", cutShortJpeg(45000, 45000, Scans::Sequential), 1440, 1440)
        + pictureGroup("jpegblip", cutShortJpeg(20000, 20000, Scans::Progressive), 1440, 1440)
        + pictureGroup("jpegblip", arithmeticJpeg(32000, 32000, Sampling::Yuv420, Scans::Sequential), 1440, 1440)
        + pictureGroup("jpegblip", arithmeticJpeg(8000, 8000, Sampling::Yuv444, Scans::Progressive), 1440, 1440);
    testing::internal::CaptureStderr();
    const RichDocument document = RichDocument::fromRtf(captionReport(pictures), "REPORTS.DB row 7");
    const Printed page = printed(document);
    const std::string messages = testing::internal::GetCapturedStderr();
    expectEveryLine(page.text);
    EXPECT_TRUE(page.images.empty());
    for (const char *refused : {"REPORTS.DB row 7: picture 1 is drawn as an empty frame: its coded data",
             "REPORTS.DB row 7: picture 2 is drawn as an empty frame: its coded data",
             "REPORTS.DB row 7: picture 3 is drawn as an empty frame: libjpeg goes through 24000000 blocks",
             "REPORTS.DB row 7: picture 4 is drawn as an empty frame: libjpeg keeps the coefficients"})
        EXPECT_NE(messages.find(refused), std::string::npos) << messages;
}

// Four arithmetic-coded JPEGs of one colour and 16,000 x 16,000 pixels, 6,000,000 blocks each in a
// few hundred bytes, in a document of 8,000 bytes: its JPEGs may go through 4,194,304 blocks their
// data does not hold and 2,048 for each of its bytes, 20,578,304: three print, the fourth is a
// named empty frame.
TEST(PictureCostTest, JpegsWhoseWorkTheirBytesDoNotBoundShareOneBoundADocument)
{
    const std::string jpeg = arithmeticJpeg(16000, 16000, Sampling::Yuv420, Scans::Sequential);
    std::string pictures;
    for (int picture = 0; picture < 4; ++picture)
        pictures += pictureGroup("jpegblip", jpeg, 1440, 1440);
    std::string rtf = captionReport(pictures);
    constexpr std::size_t DocumentBytes = 8000;
    ASSERT_LT(rtf.size(), DocumentBytes);
    rtf.insert(rtf.rfind('}'), std::string(DocumentBytes - rtf.size(), ' '));
    ASSERT_EQ(rtf.size(), DocumentBytes);
    testing::internal::CaptureStderr();
    const RichDocument document = RichDocument::fromRtf(rtf, "REPORTS.DB row 9");
    const Printed page = printed(document);
    const std::string messages = testing::internal::GetCapturedStderr();
    expectEveryLine(page.text);
    EXPECT_EQ(page.images, std::vector<QSize>(3, QSize(300, 300)));
    EXPECT_EQ(messages.find("picture 3 "), std::string::npos) << messages;
    // Its dozen bytes of coded data hold 96 of its blocks.
    EXPECT_NE(messages.find("REPORTS.DB row 9: picture 4 is drawn as an empty frame: libjpeg would go through "
                            "5999904 blocks of 8 x 8 samples more than its coded data holds at a bit a block, past "
                            "what the JPEGs of a document of 8000 bytes may (20578304)"),
        std::string::npos)
        << messages;
}

// A scanner's blank page at 600 dpi, arithmetic-coded by cjpeg, goes through 790,418 blocks its 211
// bytes do not hold; its picture in the RTF brings some 450 bytes to the document, so every one of
// ten such pages prints, the sixth and the tenth as the first.
TEST(PictureCostTest, BlankPagesScannedAsArithmeticJpegsAllPrint)
{
    const std::string white = "P6 5100 6600 255\n" + std::string(std::size_t{5100} * 6600 * 3, '\xFF');
    const std::string page = madeBy(QStringLiteral("cjpeg"), {QStringLiteral("-arithmetic")}, white);
    ASSERT_LT(page.size(), std::size_t{400});
    std::string pictures;
    for (int scan = 0; scan < 10; ++scan)
        pictures += pictureGroup("jpegblip", page, 1020, 1320);
    testing::internal::CaptureStderr();
    const RichDocument document = RichDocument::fromRtf(captionReport(pictures), "REPORTS.DB row 14");
    const Printed printedPage = printed(document);
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages.find("empty frame"), std::string::npos) << messages;
    expectEveryLine(printedPage.text);
    EXPECT_EQ(printedPage.images, std::vector<QSize>(10, QSize(213, 275)));
}

// Bytes between two segments are skipped to the next marker, as libjpeg skips them with its warning:
// the photo prints.
TEST(PictureCostTest, AJpegWithBytesBetweenItsSegmentsPrints)
{
    const std::string photo =
        jpegtest::withBytesBefore(jpegtest::encoded(jpegtest::plainImage(1200, 900)), 0xDA, std::string(2, '\0'));
    testing::internal::CaptureStderr();
    const RichDocument document =
        RichDocument::fromRtf(captionReport(pictureGroup("jpegblip", photo, 2880, 2160)), "REPORTS.DB row 8");
    const Printed page = printed(document);
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages.find("cannot be decoded"), std::string::npos) << messages;
    EXPECT_NE(messages.find("2 extraneous bytes"), std::string::npos) << messages;
    expectEveryLine(page.text);
    ASSERT_EQ(page.images.size(), 1U);
    EXPECT_EQ(page.images[0], QSize(600, 450));
}

} // namespace

namespace {

// A scanner's progressive JPEG of a blank page passes over most of its blocks in end-of-band runs
// of a few bits: Huffman-coded, that costs libjpeg a step a block, which the bound of blocks for one
// picture already keeps within a second. Pages the scanner found blank are sound input, as many to
// a report as were scanned.
TEST(PictureCostTest, ProgressiveScansOfBlankPagesAllPrint)
{
    const std::string page = jpegtest::encoded(jpegtest::plainImage(5100, 6600, 0xFFFFFF),
        {jpegtest::Sampling::Yuv420, jpegtest::Scans::Progressive, jpegtest::Coding::Huffman});
    std::string pictures;
    for (int scan = 0; scan < 3; ++scan)
        pictures += pictureGroup("jpegblip", page, 1440 * 2, 1440 * 2);
    testing::internal::CaptureStderr();
    const RichDocument document = RichDocument::fromRtf(captionReport(pictures), "REPORTS.DB row 10");
    const Printed printedPage = printed(document);
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages.find("empty frame"), std::string::npos) << messages;
    expectEveryLine(printedPage.text);
    EXPECT_EQ(printedPage.images.size(), 3U);
}

} // namespace

namespace {

struct MetafilePageCase
{
    const char *name;
    int across;
    int down;
    int smallestSide; // of each bitmap as printed
    int largestSide;
};

// Bitmaps of 2,000 x 2,000 in boxes of 2 inches (2,400 pixels at twice the device's): twelve would
// hold 48 million pixels at their size, nine 36 million, more than a page's pictures may (33.5
// million, 2^25): all print alike at 1,672 x 1,672 (twelve) or 1,930 x 1,930 (nine) at most.
const MetafilePageCase metafilePageCases[] = {
    {"TwelveIn6By8", 3, 4, 1660, 1672},
    {"NineIn6By6", 3, 3, 1920, 1930},
};

class MetafilePageTest : public testcases::TestWithCase<MetafilePageCase>
{
};

constexpr int MetafileBitmapBox = 1200; // 2 inches of the writer's 600 units

// A metafile of `across` x `down` bitmaps of 2,000 x 2,000 in boxes of 2 inches, its frame (bounds)
// ending at `right` and `bottom` (the writer's units).
std::string metafileOfBitmaps(int across, int down, int right, int bottom)
{
    std::string codes;
    for (int line = 0; line < 2000; ++line) {
        for (int run = 0; run < 8; ++run)
            codes += std::string{static_cast<char>(250), static_cast<char>(line / 100 % 2)};
        codes += std::string("\0\0", 2);
    }
    codes += std::string("\0\1", 2);
    const emftest::Dib bitmap = emftest::dib(2000, 2000, 8, 1, {0xFF0000, 0x0000FF}, codes, 2);
    emftest::EmfWriter writer;
    for (int row = 0; row < down; ++row) {
        for (int column = 0; column < across; ++column)
            writer.bitBlt(column * MetafileBitmapBox, row * MetafileBitmapBox, MetafileBitmapBox, MetafileBitmapBox,
                &bitmap);
    }
    std::string emf = writer.bytes();
    emftest::putU32(emf, 16, static_cast<std::uint32_t>(right));
    emftest::putU32(emf, 20, static_cast<std::uint32_t>(bottom));
    return emf;
}

// A narrative report holding one metafile covered with bitmaps: drawn from rich text, they shrink
// alike as they do when the metafile is played onto a report page, and none is an empty frame.
CASE_TEST(MetafilePageTest, BitmapsThatCannotAllHaveTheirSizeShrinkAlike)
{
    const MetafilePageCase &row = GetParam();
    const std::string emf = metafileOfBitmaps(
        row.across, row.down, row.across * MetafileBitmapBox, row.down * MetafileBitmapBox);
    const std::string picture = "{\\pict\\emfblip\\picwgoal" + std::to_string(row.across * 2880) + "\\pichgoal"
        + std::to_string(row.down * 2880) + " " + rtftest::hex(emf) + "}";
    dialogs::ScriptedMessages messages;
    const RichDocument document = RichDocument::fromRtf(rtftest::rtf("\\pard " + picture + "\\par "), "REPORTS.DB row 11");
    const Printed page = printed(document);
    EXPECT_TRUE(messages.messages().empty()) << messages.messages().front().text;
    ASSERT_EQ(page.images.size(), static_cast<std::size_t>(row.across * row.down));
    for (const QSize &image : page.images) {
        EXPECT_EQ(image, page.images.front());
        EXPECT_GE(image.width(), row.smallestSide);
        EXPECT_LE(image.width(), row.largestSide);
    }
}

INSTANTIATE_CASES(Pages, MetafilePageTest, metafilePageCases,
    [](const testing::TestParamInfo<MetafilePageCase> &row) { return std::string(row.param.name); });

} // namespace

namespace {

// Twelve bitmaps of 2,000 x 2,000 in boxes of 2 x 2 in of a metafile, scaled up into its picture in
// each way rich text scales one: a frame smaller than the picture's goal size, or \picscalex and
// \picscaley. At their size they would hold 48 million pixels, more than a page's pictures may
// (33.5 million, 2^25): they shrink alike, as in the metafile drawn at its own size, each to at most
// 2^25 / 12 = 2,796,202 pixels, and none much further.
struct ScaledMetafileCase
{
    const char *name;
    int right; // the metafile's frame, in its 600 units an inch
    int bottom;
    const char *picture; // the picture's size and scale words
};

const ScaledMetafileCase scaledMetafileCases[] = {
    // 6 x 8 in from a frame of an inch: the bitmaps stretch to 12 x 16 in, which they hold at 167 and
    // 125 pixels an inch, under the 150 a picture shrinks to.
    {"FrameOfAnInch", 600, 600, "\\picwgoal8640\\pichgoal11520"},
    // The same from the frame's own size (0.75 x 1 in) scaled eight times.
    {"PicScale", 450, 600, "\\picwgoal1080\\pichgoal1440\\picscalex800\\picscaley800"},
    // Stretched across only, eight times: its height keeps the metafile's own size.
    {"AcrossOnly", 450, 4800, "\\picwgoal8640\\pichgoal11520"},
};

class ScaledMetafileTest : public testcases::TestWithCase<ScaledMetafileCase>
{
};

CASE_TEST(ScaledMetafileTest, ItsBitmapsShrinkAlikeAsAtItsOwnSize)
{
    const ScaledMetafileCase &row = GetParam();
    const std::string emf = metafileOfBitmaps(3, 4, row.right, row.bottom);
    const std::string picture =
        std::string("{\\pict\\emfblip") + row.picture + " " + rtftest::hex(emf) + "}";
    dialogs::ScriptedMessages messages;
    const RichDocument document = RichDocument::fromRtf(rtftest::rtf("\\pard " + picture + "\\par "), "REPORTS.DB row 12");
    const Printed page = printed(document);
    EXPECT_TRUE(messages.messages().empty()) << messages.messages().front().text;
    ASSERT_EQ(page.images.size(), 12U);
    constexpr std::int64_t Share = (std::int64_t{1} << 25) / 12;
    for (const QSize &image : page.images) {
        EXPECT_EQ(image, page.images.front());
        const std::int64_t pixels = std::int64_t{image.width()} * image.height();
        EXPECT_LE(pixels, Share);
        EXPECT_GE(pixels, Share * 95 / 100);
    }
}

INSTANTIATE_CASES(Ways, ScaledMetafileTest, scaledMetafileCases,
    [](const testing::TestParamInfo<ScaledMetafileCase> &row) { return std::string(row.param.name); });

} // namespace
