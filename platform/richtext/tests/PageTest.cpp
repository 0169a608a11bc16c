// Pages drawn onto the report canvas: placed at 100 % in the caller's rectangle, laid out on the
// report's measuring device, the text kept as text in the PDF; golden images of two documents.
// Set UPDATE_GOLDEN=1 to write new golden images, then look at them before keeping them.
#include "DrawnPages.h"
#include "RtfSamples.h"

#include <testcases/TestCases.h>

#include "richtext/RichDocument.h"

#include <EmfWriter.h>
#include <GoldenPage.h>
#include <PdfReadBack.h>
#include <TakenPictures.h>

#include <report/Canvas.h>
#include <report/Report.h>

#include <QAbstractTextDocumentLayout>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using richtext::RichDocument;
using rtftest::drawnPages;

const std::filesystem::path goldenFolder = std::filesystem::path(TEST_SOURCE_DIR) / "golden";

QRect darkBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

TEST(PagePlacementTest, DrawsAtFullSizeInTheRectangleAndClipsToIt)
{
    QImage black(40, 10, QImage::Format_RGB32);
    black.fill(Qt::black);
    // A page of 2 x 1 inch without margins holding a 2 x 0.5 inch picture at its top left.
    const std::string picture =
        "{\\pict\\pngblip\\picwgoal2880\\pichgoal720 " + rtftest::hex(rtftest::encoded(black, "PNG")) + "}";
    const RichDocument document = RichDocument::fromRtf(
        rtftest::rtf("\\paperw2880\\paperh1440\\margl0\\margr0\\margt0\\margb0 " + picture + "\\par"), "t");
    ASSERT_EQ(document.pageCount(), 1);
    const report::Document pages = drawnPages(document, QRectF(1.0, 2.0, 1.5, 1.0));
    const QImage image = report::renderToImage(pages, 0, 100);
    // At 100 dpi the picture starts at (100, 200) and is 200 x 50 dots; the rectangle ends at
    // x = 250 and cuts it there.
    EXPECT_EQ(darkBounds(image), QRect(100, 200, 150, 50));
}

TEST(PageLayoutTest, MeasuresOnTheReportsDevice)
{
    const RichDocument document = RichDocument::fromRtf(rtftest::rtf("x"), "t");
    EXPECT_EQ(document.body().documentLayout()->paintDevice(), &report::measuringDevice());
    EXPECT_EQ(document.header().documentLayout()->paintDevice(), &report::measuringDevice());
    // Letter with RTF's margins: 6 x 9 inches of body, 600 device units to the inch.
    EXPECT_EQ(document.body().pageSize(), QSizeF(3600, 5400));
}

TEST(PageLayoutTest, ACallersPageOverridesTheDocuments)
{
    RichDocument document = RichDocument::fromRtf(rtftest::rtf("\\paperw5000 One\\page Two"), "t");
    richtext::PageSetup page;
    page.height = 2880;
    page.marginTop = 360;
    page.marginBottom = 360;
    document.setPageSetup(page);
    EXPECT_EQ(document.pageSetup(), page);
    EXPECT_EQ(document.body().pageSize(), QSizeF(3600, 900));
    EXPECT_EQ(document.pageCount(), 2);
}

const std::string reportWithHeaderAndFooter =
    rtftest::rtf("\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\\headery720\\footery720"
                 "{\\header \\pard\\qc\\b\\fs28 Narrative Report\\par}"
                 "{\\footer \\pard\\qr\\fs18 Claim 2026-0042\\par}"
                 "\\pard\\fs24 First page body text.\\par\\page Second page body text.\\par");

TEST(PdfPageTest, KeepsTextAsTextWithHeaderAndFooterOnEveryPage)
{
    const RichDocument document = RichDocument::fromRtf(reportWithHeaderAndFooter, "REPORT.DB row 3");
    ASSERT_EQ(document.pageCount(), 2);
    const report::Document pages = drawnPages(document, QRectF(0, 0, 8.5, 11));
    QTemporaryDir folder;
    const std::filesystem::path pdf = std::filesystem::path(folder.path().toStdString()) / "report.pdf";
    report::renderToPdf(pages, pdf);
    ASSERT_EQ(readback::pdfPageCount(pdf), 2);
    const std::string first = readback::pageText(pdf, 1);
    const std::string second = readback::pageText(pdf, 2);
    // Reading order follows the page: header, body, footer.
    EXPECT_LT(first.find("Narrative Report"), first.find("First page body text."));
    EXPECT_LT(first.find("First page body text."), first.find("Claim 2026-0042"));
    EXPECT_NE(first.find("Claim 2026-0042"), std::string::npos);
    EXPECT_EQ(first.find("Second page"), std::string::npos);
    EXPECT_LT(second.find("Narrative Report"), second.find("Second page body text."));
    EXPECT_NE(second.find("Claim 2026-0042"), std::string::npos);
}

// A phone's portrait photo (stored lying, tagged 6) with the goal size of its stored shape, 6 x 4.5
// in, as a word processor that knows nothing of EXIF writes it: it stands in its own shape inside
// that box, as high as the box, 4.5 in, and three quarters of that wide.
TEST(PdfPageTest, ATurnedPhotoStandsInItsOwnShapeInsideItsGoalBox)
{
    const takenpictures::TakenPicture &photo = takenpictures::takenPictures[3];
    ASSERT_EQ(std::string(photo.name), "PortraitPhotoExif6");
    const RichDocument document = RichDocument::fromRtf(
        "{\\rtf1 {\\pict\\jpegblip\\picwgoal8640\\pichgoal6480 " + rtftest::hex(photo.bytes()) + "}\\par}",
        "REPORT.DB row 4");
    QTemporaryDir folder;
    const std::filesystem::path pdf = std::filesystem::path(folder.path().toStdString()) / "photo.pdf";
    report::renderToPdf(drawnPages(document, QRectF(0, 0, 8.5, 11)), pdf);
    const std::vector<readback::ListedImage> listed = readback::listedImages(pdf);
    const std::vector<QImage> images =
        readback::extractedImages(pdf, std::filesystem::path(folder.path().toStdString()) / "images");
    ASSERT_EQ(listed.size(), 1U);
    ASSERT_EQ(images.size(), 1U);
    takenpictures::expectShownAsTaken(photo, images[0], listed[0].inches);
    EXPECT_NEAR(listed[0].inches.height(), 4.5, 0.02);
}

TEST(GoldenRichTextTest, ReportPageWithHeaderAndFooter)
{
    const RichDocument document = RichDocument::fromRtf(reportWithHeaderAndFooter, "REPORT.DB row 3");
    report::ReportEvents events;
    events.print = [&](report::Canvas &canvas) { document.drawPage(canvas, 1, QRectF(0, 0, 8.5, 11)); };
    golden::expectGoldenPage(report::generateReport(events), goldenFolder / "report-page-2.png");
}

// The box of the pixels of one pure colour (the anti-aliased edges of a glyph mix in white).
QRect colourBounds(const QImage &image, QColor colour)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) < 60 && std::abs(pixel.green() - colour.green()) < 60
                && std::abs(pixel.blue() - colour.blue()) < 60)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// Margins of half an inch, header and footer at the paper's edges: eight lines of 14-point header
// (red) and six of footer (green) reach far into the page, and sixty lines of body (blue) run over
// several pages between them.
std::string reportWithATallHeaderAndFooter()
{
    std::string header;
    for (int line = 1; line <= 8; ++line)
        header += "Header line " + std::to_string(line) + "\\par ";
    std::string footer;
    for (int line = 1; line <= 6; ++line)
        footer += "Footer line " + std::to_string(line) + "\\par ";
    std::string body;
    for (int line = 1; line <= 60; ++line)
        body += "Body line " + std::to_string(line) + "\\par ";
    return rtftest::rtf("\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt720\\margb720\\headery0\\footery0"
                        "{\\header \\pard\\cf1\\fs28 "
        + header + "}{\\footer \\pard\\cf2\\fs28 " + footer + "}\\pard\\cf3\\fs24 " + body);
}

TEST(PageLayoutTest, TheBodyKeepsClearOfAHeaderAndFooterTallerThanTheirMargins)
{
    const RichDocument document = RichDocument::fromRtf(reportWithATallHeaderAndFooter(), "REPORT.DB row 4");
    const double headerHeight = document.header().size().height();
    const double footerHeight = document.footer().size().height();
    ASSERT_GT(headerHeight, 0.5 * 600);
    ASSERT_GT(footerHeight, 0.5 * 600);
    // The page holds as much body as the header and footer leave of it.
    EXPECT_NEAR(document.body().pageSize().height(), 11 * 600 - headerHeight - footerHeight, 0.5);
    ASSERT_GE(document.pageCount(), 2);

    const report::Document pages = drawnPages(document, QRectF(0, 0, 8.5, 11));
    std::string allText;
    for (int page = 0; page < pages.pageCount(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        const QImage image = report::renderToImage(pages, page, 100);
        const QRect header = colourBounds(image, QColor(255, 0, 0));
        const QRect body = colourBounds(image, QColor(0, 0, 255));
        const QRect footer = colourBounds(image, QColor(0, 128, 0));
        ASSERT_FALSE(header.isEmpty());
        ASSERT_FALSE(body.isEmpty());
        ASSERT_FALSE(footer.isEmpty());
        EXPECT_LT(header.bottom(), body.top());
        EXPECT_LT(body.bottom(), footer.top());
    }
    // Every line prints once: the pages are cut where the drawing cuts them.
    QTemporaryDir folder;
    const std::filesystem::path pdf = std::filesystem::path(folder.path().toStdString()) / "tall.pdf";
    report::renderToPdf(pages, pdf);
    for (int page = 1; page <= pages.pageCount(); ++page)
        allText += readback::pageText(pdf, page) + "\n";
    for (int line = 1; line <= 60; ++line) {
        const std::string text = "Body line " + std::to_string(line) + "\n";
        const std::size_t first = allText.find(text);
        EXPECT_NE(first, std::string::npos) << text;
        EXPECT_EQ(allText.find(text, first + 1), std::string::npos) << text;
    }
}

// A header or footer taller than the page (sixty lines, or a picture 10.5 inches high) is cut to
// its share of the page, half the height between the margins for both: the body prints whole on a
// few pages below and above them, and one message names the document.
struct TallAreaCase
{
    const char *name;
    std::string header;
    std::string footer;
};

std::string sixtyLines(const char *name)
{
    std::string lines;
    for (int line = 1; line <= 60; ++line)
        lines += std::string(name) + " line " + std::to_string(line) + "\\par ";
    return lines;
}

// A red picture an inch wide and `heightTwips` high, in its own shape: 20 pixels across, 20 for each
// inch of its height.
std::string redPicture(int heightTwips)
{
    QImage red(20, 20 * heightTwips / 1440, QImage::Format_RGB32);
    red.fill(Qt::red);
    return "{\\pict\\pngblip\\picwgoal1440\\pichgoal" + std::to_string(heightTwips) + " "
        + rtftest::hex(rtftest::encoded(red, "PNG")) + "}\\par ";
}

const TallAreaCase tallAreaCases[] = {
    {"SixtyLineHeader", sixtyLines("Header"), ""},
    {"SixtyLineFooter", "", sixtyLines("Footer")},
    {"SixtyLinesEach", sixtyLines("Header"), sixtyLines("Footer")},
    {"HeaderPicture", redPicture(15120), ""},
};

class TallAreaTest : public testcases::TestWithCase<TallAreaCase>
{
};

CASE_TEST(TallAreaTest, TakesAtMostItsShareAndTheBodyPrintsWhole)
{
    const TallAreaCase &row = GetParam();
    std::string rtf = "\\fs22 ";
    if (!row.header.empty())
        rtf += "{\\header \\pard\\cf1 " + row.header + "}";
    if (!row.footer.empty())
        rtf += "{\\footer \\pard\\cf2 " + row.footer + "}";
    rtf += "\\pard\\cf3 ";
    for (int line = 1; line <= 30; ++line)
        rtf += "Body line " + std::to_string(line) + "\\par ";
    const RichDocument document = RichDocument::fromRtf(rtftest::rtf(rtf), "REPORT.DB row 7");
    // Thirty lines of 11 points need about five inches; the body keeps at least 4.5 of the nine
    // between the margins.
    ASSERT_LE(document.pageCount(), 2);
    ASSERT_GE(document.body().pageSize().height(), 4.5 * 600 - 0.5);

    testing::internal::CaptureStderr();
    const report::Document pages = drawnPages(document, QRectF(0, 0, 8.5, 11));
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages.find("REPORT.DB row 7: "), 0U) << messages;
    EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 1) << messages;

    for (int page = 0; page < pages.pageCount(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        const QImage image = report::renderToImage(pages, page, 100);
        const QRect body = colourBounds(image, QColor(0, 0, 255));
        ASSERT_FALSE(body.isEmpty());
        if (!row.header.empty()) {
            const QRect header = colourBounds(image, QColor(255, 0, 0));
            ASSERT_FALSE(header.isEmpty());
            EXPECT_LT(header.bottom(), body.top());
        }
        if (!row.footer.empty()) {
            const QRect footer = colourBounds(image, QColor(0, 128, 0));
            ASSERT_FALSE(footer.isEmpty());
            EXPECT_LT(body.bottom(), footer.top());
        }
    }
    QTemporaryDir folder;
    const std::filesystem::path pdf = std::filesystem::path(folder.path().toStdString()) / "tall.pdf";
    report::renderToPdf(pages, pdf);
    std::string allText;
    for (int page = 1; page <= pages.pageCount(); ++page)
        allText += readback::pageText(pdf, page) + "\n";
    for (int line = 1; line <= 30; ++line) {
        const std::string text = "Body line " + std::to_string(line) + "\n";
        const std::size_t first = allText.find(text);
        EXPECT_NE(first, std::string::npos) << text;
        EXPECT_EQ(allText.find(text, first + 1), std::string::npos) << text;
    }
}

INSTANTIATE_CASES(Areas, TallAreaTest, tallAreaCases,
    [](const testing::TestParamInfo<TallAreaCase> &row) { return std::string(row.param.name); });

RichDocument letterWithATableAndPictures()
{
    const std::string picture = "{\\pict\\pngblip\\picwgoal1440\\pichgoal720 "
        + rtftest::hex(rtftest::encoded(rtftest::twoColourImage(40, 20), "PNG")) + "}";
    // A metafile of a Letter page at 600 units per inch holding an ellipse, drawn with a pen a
    // tenth of an inch wide, over nearly the whole page; shown 0.85 x 1.1 inch.
    const std::string metafile = "{\\pict\\emfblip\\picwgoal1224\\pichgoal1584 "
        + rtftest::hex(emftest::EmfWriter()
                           .createPen(1, 0, 60, 0x000000)
                           .value(emftest::SELECTOBJECT, 1)
                           .box(emftest::ELLIPSE, 60, 60, 5040, 6540)
                           .bytes())
        + "}";
    return RichDocument::fromRtf(
        rtftest::rtf(
            "\\paperw12240\\paperh15840\\margl1080\\margr1080\\margt1080\\margb1080"
            "\\pard\\brdrb\\brdrs\\brdrw30\\qc{\\b\\fs32 Quillstead Adjusting}\\par"
            "\\pard\\fs20\\tx1440\\tqr\\tx10080 Date:\\tab 12/14/2026\\tab Claim 42\\par"
            "\\pard\\sb240 Dear \\i Ms. Carter\\i0 ,\\par"
            "\\pard\\qj\\fi360 We have inspected the property and list the figures below. "
            "\\cf1 Amounts in red\\cf0  are still disputed.\\par"
            "\\trowd\\trgaph60\\clbrdrt\\brdrs\\cellx3600\\cellx7200 \\pard\\intbl\\b Item\\b0\\cell\\qr\\b "
            "Amount\\b0\\cell\\row"
            "\\trowd\\trgaph60\\clbrdrt\\brdrs\\cellx3600\\cellx7200 \\pard\\intbl Roof\\cell\\qr 1,234.56\\cell\\row"
            "\\pard\\sb240 "
            + picture + " Photo of the roof " + metafile
            + " Sketch\\par"
              "\\pard\\sb240\\f1\\fs20 Sincerely,\\par"),
        "Letter.db row 1");
}

TEST(GoldenRichTextTest, LetterWithATableAndPictures)
{
    const RichDocument document = letterWithATableAndPictures();
    ASSERT_EQ(document.pageCount(), 1);
    golden::expectGoldenPage(drawnPages(document, QRectF(0, 0, 8.5, 11)), goldenFolder / "letter.png");
}

TEST(MergedCopyTest, DrawsExactlyAsTheDocumentItCopies)
{
    // Tables, bordered runs, pictures and formats all survive the copy a merge is made on.
    const RichDocument document = letterWithATableAndPictures();
    const RichDocument copy =
        document.merged([](const std::string &, const std::string &text) { return text; }, Qt::black);
    const QImage original = report::renderToImage(drawnPages(document, QRectF(0, 0, 8.5, 11)), 0, 75);
    const QImage copied = report::renderToImage(drawnPages(copy, QRectF(0, 0, 8.5, 11)), 0, 75);
    EXPECT_EQ(copied, original);
}

TEST(PdfPageTest, LetterKeepsItsTextInReadingOrder)
{
    QTemporaryDir folder;
    const std::filesystem::path pdf = std::filesystem::path(folder.path().toStdString()) / "letter.pdf";
    report::renderToPdf(drawnPages(letterWithATableAndPictures(), QRectF(0, 0, 8.5, 11)), pdf);
    const std::string text = readback::pageText(pdf, 1);
    std::size_t at = 0;
    for (const char *expected : {"Quillstead Adjusting", "12/14/2026", "Claim 42", "Dear Ms. Carter,", "Amounts in red",
             "Item", "Amount", "Roof", "1,234.56", "Photo of the roof", "Sincerely,"}) {
        const std::size_t found = text.find(expected, at);
        ASSERT_NE(found, std::string::npos) << expected << " in\n" << text;
        at = found;
    }
    // Beside the tall metafile, on its baseline: pdftotext takes it for a column of its own.
    EXPECT_NE(text.find("Sketch"), std::string::npos);
}

} // namespace

namespace {

// A length far past any page (a fuzzer's, or damage) is read as the largest page: a border space of
// 999,999,999 twips made the layout loop for ever, and a line height as large took the paragraphs
// before it away. The text around the paragraph prints, on a bounded number of pages.
struct HostileLengthCase
{
    const char *name;
    const char *words;
};

const HostileLengthCase hostileLengthCases[] = {
    {"BorderSpace", "\\box\\brsp999999999"},
    {"LineSpacing", "\\sl999999999"},
    {"ExactLineSpacing", "\\sl-999999999"},
    {"SpaceBefore", "\\sb999999999"},
    {"SpaceAfter", "\\sa999999999"},
    {"CellGap", "\\trowd\\trgaph999999999\\cellx2000\\intbl"},
    {"PaperHeight", "\\paperh999999999"},
};

class HostileLengthTest : public testcases::TestWithCase<HostileLengthCase>
{
};

CASE_TEST(HostileLengthTest, TheTextAroundItPrints)
{
    const RichDocument document = RichDocument::fromRtf(
        rtftest::rtf(std::string("\\pard\\qc\\b Narrative Title\\b0\\par\\pard Insured: Jane Carter\\par\\pard")
            + GetParam().words + " Boxed\\tab text\\par\\pard Closing words\\par"),
        "REPORT.DB row 9");
    // At most a hundred inches on each side of the text, on pages of nine.
    ASSERT_GE(document.pageCount(), 1);
    ASSERT_LE(document.pageCount(), 40);
    QTemporaryDir folder;
    const std::filesystem::path pdf = std::filesystem::path(folder.path().toStdString()) / "lengths.pdf";
    report::renderToPdf(drawnPages(document, QRectF(0, 0, 8.5, 11)), pdf);
    const std::string text = readback::layoutText(pdf);
    for (const char *expected : {"Narrative Title", "Insured: Jane Carter", "Closing words"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
}

INSTANTIATE_CASES(Lengths, HostileLengthTest, hostileLengthCases,
    [](const testing::TestParamInfo<HostileLengthCase> &row) { return std::string(row.param.name); });

} // namespace

namespace {

// A header starting below the top margin (a one-inch header template without margins, its header
// half an inch down as RTF's default distance puts it) has its share counted from where it starts:
// its one line prints whole, without a message. A footer alike.
struct AreaBelowMarginCase
{
    const char *name;
    const char *area;
};

const AreaBelowMarginCase areaBelowMarginCases[] = {{"Header", "header"}, {"Footer", "footer"}};

class AreaBelowMarginTest : public testcases::TestWithCase<AreaBelowMarginCase>
{
};

CASE_TEST(AreaBelowMarginTest, ItsLinePrintsWhole)
{
    const RichDocument document = RichDocument::fromRtf(
        rtftest::rtf(std::string("\\paperw10440\\paperh1440\\margl0\\margr0\\margt0\\margb0{\\") + GetParam().area
            + " \\pard\\fs20 One area line\\par}"),
        "Header.db UserID 7");
    testing::internal::CaptureStderr();
    const report::Document pages = drawnPages(document, QRectF(0, 0, 7.25, 1));
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages, "");
    QTemporaryDir folder;
    const std::filesystem::path pdf = std::filesystem::path(folder.path().toStdString()) / "area.pdf";
    report::renderToPdf(pages, pdf);
    EXPECT_NE(readback::pageText(pdf, 1).find("One area line"), std::string::npos);
}

INSTANTIATE_CASES(Areas, AreaBelowMarginTest, areaBelowMarginCases,
    [](const testing::TestParamInfo<AreaBelowMarginCase> &row) { return std::string(row.param.name); });

} // namespace

namespace {

// A document's own page whose margins leave its body no room, or of no size, is laid out as a
// narrative report's stored page is: its margins cut to half the page, no size read as Letter. Its
// text prints once, on one page, where it laid out to a page a line (115 pages for two words, and
// 360,260 with a border space: the fuzz target ran out of memory drawing the first).
struct OwnPageCase
{
    const char *name;
    std::string rtf;
};

const OwnPageCase ownPageCases[] = {
    {"BottomMarginPastThePage", "{\\rtf1\\ansi\\margb70000 Own page text\\par}"},
    {"TopMarginPastThePage", "{\\rtf1\\ansi\\margt70000 Own page text\\par}"},
    {"MarginsFillingTheWidth", "{\\rtf1\\ansi\\margl7000\\margr7000 Own page text\\par}"},
    {"NoHeight", "{\\rtf1\\ansi\\paperh0 Own page text\\par}"},
    {"NoWidth", "{\\rtf1\\ansi\\paperw0 Own page text\\par}"},
    // The fuzz target's finding, its last paragraph given words to find.
    {"BorderSpaceInAOneUnitBody", "{\\rtf{\\brdrw3\\box\\brsp555520\\margb70000;}\\box\\brsp555555\\par Own page text}"},
};

class OwnPageTest : public testcases::TestWithCase<OwnPageCase>
{
};

CASE_TEST(OwnPageTest, ItsTextPrintsOnOnePage)
{
    const RichDocument document = RichDocument::fromRtf(GetParam().rtf, "REPORT.DB row 9");
    ASSERT_EQ(document.pageCount(), 1);
    QTemporaryDir folder;
    const std::filesystem::path pdf = std::filesystem::path(folder.path().toStdString()) / "own-page.pdf";
    report::renderToPdf(drawnPages(document, QRectF(0, 0, 8.5, 11)), pdf);
    const std::string text = readback::layoutText(pdf);
    EXPECT_EQ(text.find("Own page text"), text.rfind("Own page text")) << text;
    EXPECT_NE(text.find("Own page text"), std::string::npos) << text;
}

INSTANTIATE_CASES(Pages, OwnPageTest, ownPageCases,
    [](const testing::TestParamInfo<OwnPageCase> &row) { return std::string(row.param.name); });

// A line spacing far past the page before many paragraphs, each of which takes it: each line takes
// at most a page, so that 350 paragraphs print on at most 350 pages (4,324 when a line took as much
// of the hundred inches it was kept within as Qt's pages hold).
TEST(VerticalLengthTest, AParagraphTakesAtMostAPage)
{
    std::string paragraphs = "\\sl999999999 ";
    for (int paragraph = 1; paragraph <= 350; ++paragraph)
        paragraphs += "Paragraph " + std::to_string(paragraph) + "\\par ";
    const RichDocument document = RichDocument::fromRtf(rtftest::rtf(paragraphs), "REPORT.DB row 9");
    EXPECT_GE(document.pageCount(), 1);
    EXPECT_LE(document.pageCount(), 350);
}

} // namespace

namespace {

// An exact line spacing less than its text's height (Qt raises such a line above its place by
// the difference): the line at each page's foot is drawn on its own page only, whole, and once.
struct ExactSpacingCase
{
    const char *name;
    const char *words;
    double capAboveItsPlace; // points the capitals of a line reach above its place, at a page's head
};

// Arial's capitals are 0.716 of its size high; Qt puts a line of exact spacing with its top less
// its leading (0.033 of the size) four fifths of the spacing above the baseline.
const ExactSpacingCase exactSpacingCases[] = {
    // 8 - 0.46 = 7.54 pt to the baseline, capitals of 10.02 pt: 2.49 pt above.
    {"FourteenPointsOnTen", "\\fs28\\sl-200 ", 2.49},
    {"TwelvePointsOnTwelve", "\\fs24\\sl-240 ", 0},
};

class ExactSpacingTest : public testcases::TestWithCase<ExactSpacingCase>
{
};

CASE_TEST(ExactSpacingTest, EachLinePrintsOnce)
{
    std::string paragraphs = GetParam().words;
    for (int paragraph = 1; paragraph <= 350; ++paragraph)
        paragraphs += "Line" + std::to_string(paragraph) + "\\par ";
    const RichDocument document = RichDocument::fromRtf(rtftest::rtf(paragraphs), "REPORT.DB row 9");
    ASSERT_GE(document.pageCount(), 2);
    QTemporaryDir folder;
    const std::filesystem::path pdf = std::filesystem::path(folder.path().toStdString()) / "exact.pdf";
    report::renderToPdf(drawnPages(document, QRectF(0, 0, 8.5, 11)), pdf);
    const std::string text = readback::layoutText(pdf) + "\n";
    for (int paragraph = 1; paragraph <= 350; ++paragraph) {
        const std::string line = "Line" + std::to_string(paragraph) + "\n";
        std::size_t count = 0;
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            count += at == 0 || text[at - 1] == '\n' || text[at - 1] == ' ' || text[at - 1] == '\f';
        EXPECT_EQ(count, 1U) << line;
    }
    if (GetParam().capAboveItsPlace == 0)
        return;
    // Whole at the head of the next pages: the body starts 1 in down.
    constexpr double Dpi = 300;
    const report::Document drawn = drawnPages(document, QRectF(0, 0, 8.5, 11));
    for (int page = 1; page < std::min(document.pageCount(), 4); ++page) {
        const double inkTop = darkBounds(report::renderToImage(drawn, page, Dpi)).top() / Dpi * 72;
        EXPECT_NEAR(inkTop, 72 - GetParam().capAboveItsPlace, 0.5) << "page " << page + 1;
    }
}

INSTANTIATE_CASES(Spacings, ExactSpacingTest, exactSpacingCases,
    [](const testing::TestParamInfo<ExactSpacingCase> &row) { return std::string(row.param.name); });

} // namespace
