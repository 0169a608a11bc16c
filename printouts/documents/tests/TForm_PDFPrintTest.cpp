// The attached-documents print form: PDFs as native placeholder pages replaced after the run or as
// rendered pictures, picture files frame by frame, and its options.
#include "DocumentsFixture.h"

#include <testcases/TestCases.h>

#include <ScannedPages.h>
#include <TakenPictures.h>
#include <UntrustedResolutions.h>

#include "TForm_PDFPrint.h"

#include <GoldenPage.h>

#include <printing/APdf.h>
#include <printing/PdfOutput.h>

#include <core/ProgInfo.h>
#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <pdf/PdfDocument.h>

#include <QpdfTools.h>

#include <fstream>

namespace {

using namespace documentstest;

constexpr int PdfAttachment = 1;
constexpr int TiffAttachment = 2;
constexpr int TallPicture = 3;
constexpr int WidePicture = 4;
constexpr int EmptyAttachment = 5;

class PDFPrintTest : public DocumentsFixture
{
protected:
    void SetUp() override
    {
        DocumentsFixture::SetUp();
        printing::ClearNativePdfs();
        printing::setNativePdfOverride(printing::NativePdfOptions{true, true});
    }
    void TearDown() override
    {
        printing::setReportOutputFile(std::nullopt);
        printing::setNativePdfOverride(std::nullopt);
        printing::ClearNativePdfs();
        DocumentsFixture::TearDown();
    }

    fs::path writePdf(const report::Document &document, const std::string &name) const
    {
        const fs::path file = folder() / name;
        report::renderToPdf(document, file);
        return file;
    }

    dialogs::ScriptedMessages m_boxes;
    documents::TForm_PDFPrint m_form;
};

TEST_F(PDFPrintTest, NativeModeLeavesPlaceholdersThatTheAttachmentsPagesReplace)
{
    setAttachment(PdfAttachment, makePdf("Attachment", 3));
    const fs::path rendered = folder() / "HQ-3001_Plovex__261214120000001.PDF";
    printing::setReportOutputFile(rendered);

    const report::Document document = printForm(m_form, PdfAttachment, 4);

    // Pages 5, 6 and 7 are the placeholders, registered from page 5.
    EXPECT_EQ(document.pageCount(), 7);
    ASSERT_EQ(printing::NativePdfList().size(), 1u);
    EXPECT_EQ(printing::NativePdfList()[0].FirstPage, 5);
    EXPECT_EQ(printing::NativePdfList()[0].PageCount, 3);

    writePdf(document, rendered.filename().string());
    const printing::MergeResult merged = printing::MergeNativePdfPages(rendered);
    ASSERT_EQ(merged.result, 1);
    EXPECT_EQ(pdfPageCount(merged.newFile), 7);
    EXPECT_EQ(pageText(merged.newFile, 4), "Report page 4");
    EXPECT_EQ(pageText(merged.newFile, 5), "Attachment page 1 of 3");
    EXPECT_EQ(pageText(merged.newFile, 7), "Attachment page 3 of 3");
    EXPECT_TRUE(m_boxes.messages().empty());
}

TEST_F(PDFPrintTest, APdfNeedingAPasswordWarnsAndPrintsAndRegistersNothing)
{
    // Encrypted with a user password by qpdf itself.
    const std::string plainFile = (folder() / "plain.pdf").string();
    const std::string lockedFile = (folder() / "locked.pdf").string();
    {
        std::ofstream(plainFile, std::ios::binary) << makePdf("Secret", 2);
        qpdftools::encryptWithPasswords(plainFile, lockedFile, "user", "owner");
    }
    setAttachment(PdfAttachment, fileBytes(lockedFile));

    for (const bool native : {true, false}) {
        SCOPED_TRACE(native ? "native" : "rendered");
        printing::setReportOutputFile(native ? std::optional<fs::path>(folder() / "out.PDF") : std::nullopt);
        const std::size_t boxesBefore = m_boxes.messages().size();
        const report::Document document = printForm(m_form, PdfAttachment, 1);

        EXPECT_EQ(document.pageCount(), 2);
        EXPECT_TRUE(printing::NativePdfList().empty());
        ASSERT_EQ(m_boxes.messages().size(), boxesBefore + 1);
        EXPECT_EQ(m_boxes.messages().back().style, dialogs::Style::Warning);
        EXPECT_EQ(
            m_boxes.messages().back().text, "PDF Document cannot be printed, \r\nmay be encrypted or have a password.");
    }
}

TEST_F(PDFPrintTest, RenderedPagesKeepTheirProportionsOnTheLetterPage)
{
    // An A4 page (8.27 x 11.69 in), grey to its edges: fitted into 8.5 x 11 in at the top left it is
    // 11 in high and 11 x 8.27 / 11.69 = 7.78 in wide.
    setAttachment(PdfAttachment, makePdf("A4", 2, QPageSize(QPageSize::A4), PageFill::Grey));
    const report::Document document = printForm(m_form, PdfAttachment);

    ASSERT_EQ(document.pageCount(), 2);
    EXPECT_TRUE(printing::NativePdfList().empty());
    const QRect grey = colourBox(report::renderToImage(document, 1, MeasureDpi), QColor(128, 128, 128));
    EXPECT_NEAR(grey.left(), 0, 1);
    EXPECT_NEAR(grey.top(), 0, 1);
    EXPECT_NEAR(grey.width(), 7.78 * MeasureDpi, 2);
    EXPECT_NEAR(grey.height(), 11.0 * MeasureDpi, 2);
}

TEST_F(PDFPrintTest, ARenderedPageMatchesItsGoldenImage)
{
    setAttachment(PdfAttachment, makePdf("Golden", 1));
    golden::expectGoldenPage(printForm(m_form, PdfAttachment), fs::path(TEST_SOURCE_DIR) / "golden/rendered-page.png");
}

TEST_F(PDFPrintTest, EveryFrameOfAPicturePrintsOnItsOwnPageWithItsFooter)
{
    setAttachment(TiffAttachment, makeTiff(3, 200, 100));
    const fs::path pdf = writePdf(printForm(m_form, TiffAttachment), "frames.pdf");

    ASSERT_EQ(pdfPageCount(pdf), 3);
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const std::string text = pageText(pdf, page);
        EXPECT_NE(text.find("POLICY NUMBER:"), std::string::npos) << text;
        EXPECT_NE(text.find("HO-778"), std::string::npos) << text;
        EXPECT_NE(text.find("Scans\\Roof.TIF"), std::string::npos) << text;
        EXPECT_NE(text.find("page " + std::to_string(page)), std::string::npos) << text;
        EXPECT_NE(text.find("Attach-1/" + core::GetVersionText()), std::string::npos) << text;
    }
}

struct AttachmentPictureCase
{
    const char *name;
    int id;
    int width;
    int height;
    // The fitted picture in inches: the box is the body below the header, from (0.3, 0.65) to the
    // far corner (7.5, 10), 7.2 x 9.35 in.
    double expectedWidth;
    double expectedHeight;
};

const AttachmentPictureCase attachmentPictureCases[] = {
    // The height limits: 9.35 high, 4.675 wide.
    {"Tall", TallPicture, 1000, 2000, 4.675, 9.35},
    // The width limits: 7.2 wide, 3.6 high.
    {"Wide", WidePicture, 2000, 1000, 7.2, 3.6},
    // Panoramas as wide as the body: 7.2 x 1.8, and 7.2 x 7.2 / 14 = 0.514 (their box was once
    // 7.5 / 14 - 0.65 in high, less than nothing, and drawn over the header).
    {"FourToOne", WidePicture, 4000, 1000, 7.2, 1.8},
    {"FourteenToOne", WidePicture, 7000, 500, 7.2, 7.2 / 14},
};

class PictureAspectTest : public PDFPrintTest, public testcases::WithCase<AttachmentPictureCase>
{
};

CASE_TEST(PictureAspectTest, ThePictureKeepsItsAspectInsideItsBox)
{
    const AttachmentPictureCase &row = GetParam();
    setAttachment(row.id, makePng(row.width, row.height, QColor(255, 0, 0)));
    const report::Document document = printForm(m_form, row.id);

    ASSERT_EQ(document.pageCount(), 1);
    const QRect red = colourBox(report::renderToImage(document, 0, MeasureDpi), QColor(255, 0, 0));
    EXPECT_NEAR(red.left(), 0.3 * MeasureDpi, 1.5);
    EXPECT_NEAR(red.top(), 0.65 * MeasureDpi, 1.5);
    EXPECT_NEAR(red.width(), row.expectedWidth * MeasureDpi, 2);
    EXPECT_NEAR(red.height(), row.expectedHeight * MeasureDpi, 2);
}

INSTANTIATE_CASES(Shapes, PictureAspectTest, attachmentPictureCases,
    [](const testing::TestParamInfo<AttachmentPictureCase> &row) { return std::string(row.param.name); });

class AttachedScanTest : public PDFPrintTest, public testcases::WithCase<scannedpages::ScanKind>
{
};

// A Letter page scanned at 600 dpi fits its 7.2 x 9.318 in (as a scanned document's): a page of
// greys or colour at 300 pixels an inch of it, 2160 x 2796; a page of black and white only as it is
// stored, 5100 x 6600 at a bit a pixel, losslessly (reduced, it took greys and went in as a JPEG).
CASE_TEST(AttachedScanTest, APageScannedAtSixHundredDpiPrintsAtThreeHundredPixelsAnInchOrBilevelAsStored)
{
    setAttachment(TiffAttachment, GetParam().bytes());
    testing::internal::CaptureStderr();
    const fs::path pdf = writePdf(printForm(m_form, TiffAttachment), "scan.pdf");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(errors, "cannot print"), 0) << errors;
    const std::vector<readback::ListedImage> listed = readback::listedImages(pdf);
    ASSERT_EQ(listed.size(), 1U);
    EXPECT_EQ(listed[0].pixels, GetParam().bilevel ? QSize(5100, 6600) : QSize(2160, 2796));
    if (GetParam().bilevel) {
        EXPECT_EQ(listed[0].colour, "gray");
        EXPECT_EQ(listed[0].bits, 1);
        EXPECT_EQ(listed[0].encoding, "image");
    }
    EXPECT_NE(pageText(pdf, 1).find("POLICY NUMBER:"), std::string::npos);
}

INSTANTIATE_CASES(Scans, AttachedScanTest, scannedpages::scanKinds,
    [](const testing::TestParamInfo<scannedpages::ScanKind> &row) { return std::string(row.param.name); });

class TakenAttachmentTest : public PDFPrintTest, public testcases::WithCase<takenpictures::TakenPicture>
{
};

// A fax prints at its own resolution's proportions, a page or a photo turned as its file says.
CASE_TEST(TakenAttachmentTest, AnAttachedPicturePrintsAsItWasTaken)
{
    const takenpictures::TakenPicture &picture = GetParam();
    setAttachment(TiffAttachment, picture.bytes());
    const fs::path pdf = writePdf(printForm(m_form, TiffAttachment), "taken.pdf");
    const std::vector<readback::ListedImage> listed = readback::listedImages(pdf);
    const std::vector<QImage> images = readback::extractedImages(pdf, folder() / "images");
    ASSERT_EQ(listed.size(), 1U);
    ASSERT_EQ(images.size(), 1U);
    takenpictures::expectShownAsTaken(picture, images[0], listed[0].inches);
}

INSTANTIATE_CASES(Taken, TakenAttachmentTest, takenpictures::takenPictures,
    [](const testing::TestParamInfo<takenpictures::TakenPicture> &row) { return std::string(row.param.name); });

// The body below the header a picture is fitted into: from (0.3, 0.65) to (7.5, 10) in.
constexpr QSizeF PictureBody(7.2, 9.35);

class UntrustedResolutionAttachmentTest : public PDFPrintTest,
                                          public testcases::WithCase<untrustedresolutions::UntrustedResolution>
{
};

// A picture whose resolution pair no scanner, fax or camera writes prints in the shape of its
// pixels inside the body, on a page qpdf finds sound, its header and footer read back.
CASE_TEST(UntrustedResolutionAttachmentTest, PrintsInTheShapeOfItsPixelsOnASoundPage)
{
    setAttachment(TiffAttachment, GetParam().bytes());
    testing::internal::CaptureStderr();
    const fs::path pdf = writePdf(printForm(m_form, TiffAttachment), "untrusted.pdf");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(errors, "cannot print"), 0) << errors;
    EXPECT_EQ(qpdftools::checkProblems(pdf), std::vector<std::string>());
    const std::string text = pageText(pdf, 1);
    EXPECT_NE(text.find("POLICY NUMBER:"), std::string::npos) << text;
    EXPECT_NE(text.find("Attach-1/" + core::GetVersionText()), std::string::npos) << text;
    const std::vector<readback::ListedImage> listed = readback::listedImages(pdf);
    ASSERT_EQ(listed.size(), 1U);
    untrustedresolutions::expectPixelsShape(GetParam(), listed[0], PictureBody);
}

INSTANTIATE_CASES(Pairs, UntrustedResolutionAttachmentTest,
    untrustedresolutions::untrustedResolutions, untrustedresolutions::rowName);

struct PanoramaCase
{
    const char *name;
    const char *file;
    double ratio; // width over height
};

const PanoramaCase panoramaCases[] = {
    {"FourToOne", "panorama-4-to-1.jpg", 4},
    {"FourteenToOne", "panorama-14-to-1.jpg", 14},
};

class AttachedPanoramaTest : public PDFPrintTest, public testcases::WithCase<PanoramaCase>
{
};

// A panorama takes the body's width, 7.2 in, and its own height, 7.2 in / its ratio, under the header.
CASE_TEST(AttachedPanoramaTest, APanoramaTakesTheBodysWidth)
{
    setAttachment(TiffAttachment, scannedpages::pictureFile(GetParam().file));
    testing::internal::CaptureStderr();
    const fs::path pdf = writePdf(printForm(m_form, TiffAttachment), "panorama.pdf");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(errors, "cannot print"), 0) << errors;
    EXPECT_NE(pageText(pdf, 1).find("POLICY NUMBER:"), std::string::npos);
    const std::vector<readback::ListedImage> listed = readback::listedImages(pdf);
    ASSERT_EQ(listed.size(), 1U);
    EXPECT_NEAR(listed[0].inches.width(), 7.2, 0.02);
    EXPECT_NEAR(listed[0].inches.height(), 7.2 / GetParam().ratio, 0.02);
}

INSTANTIATE_CASES(Panoramas, AttachedPanoramaTest, panoramaCases,
    [](const testing::TestParamInfo<PanoramaCase> &row) { return std::string(row.param.name); });

// A 30-page Group 4 file cut short after its 12th page prints those twelve, each with its footer,
// and one line names the document and the page where it ends.
TEST_F(PDFPrintTest, AMultiPageTiffCutShortPrintsItsPagesAndSaysWhereTheyEnd)
{
    setAttachment(TiffAttachment, scannedpages::pictureFile("g4-30-pages-cut.tif"));
    testing::internal::CaptureStderr();
    const fs::path pdf = writePdf(printForm(m_form, TiffAttachment), "cut.pdf");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(pdfPageCount(pdf), 12);
    EXPECT_EQ(readback::imageSizes(pdf).size(), 12U);
    EXPECT_NE(pageText(pdf, 12).find("page 12"), std::string::npos);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(errors.rfind("Attached document 2 in ", 0), 0U) << errors;
    EXPECT_NE(errors.find(": page 13 cannot be read (libtiff: Can not read TIFF directory count); the 12 pages before "
                          "it print.\n"),
        std::string::npos)
        << errors;
}

TEST_F(PDFPrintTest, AnEmptyBlobOrAMissingRowPrintsNothing)
{
    for (const int id : {EmptyAttachment, 99}) {
        SCOPED_TRACE(id);
        const fs::path pdf = writePdf(printForm(m_form, id), "empty.pdf");
        EXPECT_EQ(pdfPageCount(pdf), 1);
        EXPECT_EQ(pageText(pdf, 1), "");
    }
}

TEST_F(PDFPrintTest, SavesTheAttachmentsIdentifier)
{
    db::Dataset templates;
    templates.setDatabaseName(folder() / "CLAIMS" / "C3001");
    templates.setTableName("AttachDoc.DB");
    templates.open();
    ASSERT_TRUE(templates.findKey({EmptyAttachment}));
    templates.edit();
    m_form.SourceID = 17;
    m_form.SaveOptions(templates.fieldByName("DataFile"));
    templates.post();
    EXPECT_EQ(templates.fieldByName("DataFile").asBytes(), "[AttachPrint]\r\nUID=17\r\n");
}

} // namespace
