// Pictures in rich text cost what their box shows and their bytes bring, whatever their headers
// declare, and a picture a page cannot afford is its empty frame: the page keeps every line.
#include "RtfSamples.h"

#include "richtext/RichDocument.h"

#include <EmfWriter.h>
#include <PdfReadBack.h>

#include <report/Canvas.h>
#include <report/PictureBudget.h>
#include <report/Report.h>

#include <QTemporaryDir>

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
// it. The picture, in a one-inch box, is decoded at twice what the box shows at 600 dpi.
TEST(PictureCostTest, ALargeRunLengthPictureInANarrativePrintsScaledWithEveryLine)
{
    const std::string picture = "{\\pict\\dibitmap0\\picw6000\\pich6000\\picwgoal1440\\pichgoal1440 "
        + rtftest::hex(runLengthDib(6000, 6000)) + "}";
    const RichDocument document = RichDocument::fromRtf(captionReport(picture), "REPORTS.DB row 1");
    const Printed page = printed(document);
    expectEveryLine(page.text);
    ASSERT_EQ(page.images.size(), 1U);
    EXPECT_LE(page.images[0].width(), 1200);
    EXPECT_LE(page.images[0].height(), 1200);
    EXPECT_GE(page.images[0].width(), 600);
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

// Twice the box at 600 dots to the inch: 1,200 x 600 pixels at most, whatever the picture holds.
TEST_P(BitmapPictureTest, IsDecodedNoLargerThanItsBoxShowsIt)
{
    const std::string picture = std::string("{\\pict\\") + GetParam().kindWord + "\\picwgoal1440\\pichgoal720 "
        + rtftest::hex(GetParam().bytes()) + "}";
    const Printed page = printed(RichDocument::fromRtf(captionReport(picture), "REPORTS.DB row 4"));
    expectEveryLine(page.text);
    ASSERT_EQ(page.images.size(), 1U);
    EXPECT_LE(page.images[0].width(), 1200);
    EXPECT_LE(page.images[0].height(), 600);
    EXPECT_GE(page.images[0].width(), 1000);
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

} // namespace
