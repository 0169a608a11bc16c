// Pictures in rich text cost what their box shows and what their decoder really holds, whatever
// their headers declare; a budget decides how large a picture is decoded, never whether, and a
// picture that cannot be decoded within the bounds is a named empty frame: the page keeps every line.
#include "PngSamples.h"
#include "RtfSamples.h"

#include "richtext/RichDocument.h"

#include "Pictures.h"
#include "RtfReader.h"

#include <EmfWriter.h>
#include <PdfReadBack.h>

#include <report/Canvas.h>
#include <report/PictureBudget.h>
#include <report/Report.h>

#include <QPainter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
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
    Printed result{readback::pageText(pdf, 1), {}};
    std::istringstream list(readback::commandOutput(
        QStringLiteral("pdfimages"), {QStringLiteral("-list"), QString::fromStdString(pdf.string())}));
    std::string line;
    for (int header = 0; header < 2 && std::getline(list, line); ++header) {}
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        int page = 0, number = 0, width = 0, height = 0;
        std::string type;
        if (fields >> page >> number >> type >> width >> height && type == "image")
            result.images.emplace_back(width, height);
    }
    return result;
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

class BitmapPictureTest : public testing::TestWithParam<BitmapPictureCase>
{
};

// The box at 300 pixels to the inch: 300 x 150 pixels, whatever the picture holds.
TEST_P(BitmapPictureTest, IsDecodedNoLargerThanItsBoxShowsIt)
{
    const std::string picture = std::string("{\\pict\\") + GetParam().kindWord + "\\picwgoal1440\\pichgoal720 "
        + rtftest::hex(GetParam().bytes()) + "}";
    const Printed page = printed(RichDocument::fromRtf(captionReport(picture), "REPORTS.DB row 4"));
    expectEveryLine(page.text);
    ASSERT_EQ(page.images.size(), 1U);
    EXPECT_EQ(page.images[0], QSize(300, 150));
}

INSTANTIATE_TEST_SUITE_P(Kinds, BitmapPictureTest, testing::ValuesIn(bitmapPictureCases),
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

class PhotoPageTest : public testing::TestWithParam<PhotoPageCase>
{
};

TEST_P(PhotoPageTest, EveryPhotoOfAPagePrints)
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

INSTANTIATE_TEST_SUITE_P(Pages, PhotoPageTest, testing::ValuesIn(photoPageCases),
    [](const testing::TestParamInfo<PhotoPageCase> &row) { return std::string(row.param.name); });

// Line drawings of 2,550 x 3,300 pixels compress to a few kilobytes: what their bytes are does not
// decide whether they print.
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
        EXPECT_EQ(image, QSize(600, 750));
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

class PageScanTest : public testing::TestWithParam<PageScanCase>
{
};

// The lines of the caption report that share its first page with a picture of 8.4 inches.
void expectLinesBeforeAndAfterTheScan(const std::string &text)
{
    for (const std::string &line : {captionLines[0], captionLines[1]})
        EXPECT_NE(text.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << text;
}

// 5,100 x 6,600 pixels in a 6.5 x 8.4 inch box print at 300 pixels an inch of the box, 1,950 x
// 2,520, however many bits a pixel the scan has.
TEST_P(PageScanTest, PrintsAtThreeHundredPixelsAnInchOfItsBox)
{
    const std::string scan = pngtest::written(5100, 6600, GetParam().format, pngtest::letterScan());
    testing::internal::CaptureStderr();
    const RichDocument document =
        RichDocument::fromRtf(captionReport(pictureGroup("pngblip", scan, 9360, 12096)), "REPORTS.DB row 8");
    const Printed page = printed(document);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    expectLinesBeforeAndAfterTheScan(page.text);
    ASSERT_EQ(page.images.size(), 1U);
    EXPECT_EQ(page.images[0], QSize(1950, 2520));
}

INSTANTIATE_TEST_SUITE_P(Scans, PageScanTest, testing::ValuesIn(pageScanCases),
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

// A JPEG's headers: SOI, a frame of three components and a scan header, then `scanBytes` of scan
// data: enough to know what decoding it would cost.
std::string jpegHeaders(int width, int height, bool progressive, std::size_t scanBytes)
{
    const auto u16 = [](int value) {
        return std::string{static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
    };
    std::string bytes = "\xFF\xD8";
    bytes += progressive ? "\xFF\xC2" : "\xFF\xC0";
    bytes += u16(17) + "\x08" + u16(height) + u16(width) + "\x03";
    bytes += std::string("\x01\x22\x00\x02\x11\x01\x03\x11\x01", 9);
    bytes += "\xFF\xDA" + u16(12) + "\x03" + std::string("\x01\x00\x02\x11\x03\x11\x00\x3F\x00", 9);
    return bytes + std::string(scanBytes, '\x55');
}

struct JpegCostCase
{
    const char *name;
    int width;
    int height;
    bool progressive;
    std::size_t scanBytes;
    QSizeF box; // inches
    QSize size; // as decoded; invalid when refused
    std::int64_t cost;
    const char *refusal; // a part of the reason given
};

const JpegCostCase jpegCostCases[] = {
    // 4,032 / 900 = 4.48: libjpeg's 2/8 is the least that covers 900 x 675, 1,008 x 756.
    {"CameraPhoto", 4032, 3024, false, 3000000, {3, 2.25}, {900, 675}, 1008 * 756 + 900 * 675, ""},
    // An eighth of 16,000 is 2,000 a side, well within one picture.
    {"LargeInASmallBox", 16000, 16000, false, 600000, {1, 1}, {300, 300}, 2000 * 2000 + 300 * 300, ""},
    // A progressive JPEG keeps the coefficients of all of it.
    {"ProgressivePhoto", 4032, 3024, true, 3000000, {3, 2.25}, {900, 675}, 4032 * 3024 + 900 * 675, ""},
    // An eighth of 45,000 is 5,625 a side, 31.6 million pixels.
    {"EighthPastOnePicture", 45000, 45000, false, 32000000, {1, 1}, {}, 0, "even an eighth"},
    {"ProgressivePastOnePicture", 9000, 9000, true, 200000, {1, 1}, {}, 0, "progressive"},
    // 316 million blocks cannot be coded in 290 bytes, nor 6 million in 526.
    {"CutShort", 45000, 45000, false, 250, {1, 1}, {}, 0, "cut short"},
    {"ProgressiveCutShort", 20000, 20000, true, 480, {1, 1}, {}, 0, "cut short"},
};

class JpegCostTest : public testing::TestWithParam<JpegCostCase>
{
};

TEST_P(JpegCostTest, CountsWhatTheDecoderHolds)
{
    const JpegCostCase &row = GetParam();
    const std::string bytes = jpegHeaders(row.width, row.height, row.progressive, row.scanBytes);
    const richtext::BitmapDecoding decoding = richtext::bitmapDecoding(richtext::BitmapKind::Jpeg, bytes, row.box);
    EXPECT_EQ(decoding.size, row.size);
    EXPECT_EQ(decoding.cost, row.cost);
    if (*row.refusal == '\0')
        EXPECT_EQ(decoding.refusal, "");
    else
        EXPECT_NE(decoding.refusal.find(row.refusal), std::string::npos) << decoding.refusal;
}

INSTANTIATE_TEST_SUITE_P(Jpegs, JpegCostTest, testing::ValuesIn(jpegCostCases),
    [](const testing::TestParamInfo<JpegCostCase> &row) { return std::string(row.param.name); });

// A baseline JPEG wanted larger than one picture may decode is decoded at a smaller eighth.
TEST(PictureCostTest, ALargeBaselineJpegIsDecodedAtASmallerEighth)
{
    const std::string bytes = jpegHeaders(6000, 4000, false, 8000000);
    const richtext::BitmapDecoding decoding =
        richtext::bitmapDecoding(richtext::BitmapKind::Jpeg, bytes, QSizeF(16, 10.667));
    EXPECT_EQ(decoding.refusal, "");
    EXPECT_LT(decoding.size.width(), 4800);
    EXPECT_GE(decoding.size.width(), 2400);
    EXPECT_LE(
        decoding.cost - std::int64_t{decoding.size.width()} * decoding.size.height(), report::LargestPicturePixels);
}

// In a narrative report such a JPEG is its empty frame, named with the reason, and the page keeps
// every line.
TEST(PictureCostTest, AJpegThatCannotBeDecodedWithinTheBoundsIsANamedEmptyFrame)
{
    const std::string pictures = pictureGroup("jpegblip", jpegHeaders(45000, 45000, false, 250), 1440, 1440)
        + pictureGroup("jpegblip", jpegHeaders(20000, 20000, true, 480), 1440, 1440);
    testing::internal::CaptureStderr();
    const RichDocument document = RichDocument::fromRtf(captionReport(pictures), "REPORTS.DB row 7");
    const Printed page = printed(document);
    const std::string messages = testing::internal::GetCapturedStderr();
    expectEveryLine(page.text);
    EXPECT_TRUE(page.images.empty());
    EXPECT_NE(messages.find("REPORTS.DB row 7: picture 1 is drawn as an empty frame: "), std::string::npos) << messages;
    EXPECT_NE(messages.find("REPORTS.DB row 7: picture 2 is drawn as an empty frame: "), std::string::npos) << messages;
}

} // namespace
