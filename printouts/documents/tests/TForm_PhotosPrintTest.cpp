// The photo sheets print form on fixtures/photo-claims.json: the stored print order, pages of 2 to
// 16 photos with their page footers, the comment rules, blank sheets, the downsampling of large
// pictures, and Image.db left as it was.
//
// Image.db of claim 3001: -1 "Template" (never listed); 1 "kitchen-west.jpg" (1 Dec 2026, Ana
// Reyes, no comment); 2 "hall.jpg" with a two-line comment; 3 "Untitled Image", no comment; 4
// "porch.jpg" whose comment holds a NUL; 5 "roof.png"; 6 to 9 "deck.jpg", "shed.jpg",
// "fence.jpg", "drive.jpg". The pictures are set by each test.
#include "DocumentsFixture.h"

#include <testcases/TestCases.h>

#include <ScannedPages.h>
#include <TakenPictures.h>
#include <UntrustedResolutions.h>

#include "TForm_PhotosPrint.h"

#include <EndToEnd.h>

#include <claimdb/ClaimDb.h>
#include <core/ProgInfo.h>
#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <report/PageOperations.h>
#include <report/Report.h>

namespace {

using namespace documentstest;

std::vector<std::string> texts(const QListWidget *list)
{
    std::vector<std::string> result;
    for (int row = 0; row < list->count(); ++row)
        result.push_back(list->item(row)->text().toStdString());
    return result;
}

class PhotosPrintTest : public DocumentsFixture
{
protected:
    std::string fixtureName() const override { return "photo-claims.json"; }

    fs::path claimFolder() const { return folder() / "CLAIMS" / "C3001"; }

    void setPicture(int id, const std::string &bytes)
    {
        db::Dataset table;
        table.setDatabaseName(claimFolder());
        table.setTableName("Image.db");
        table.open();
        ASSERT_TRUE(table.findKey({db::Value(id)}));
        table.edit();
        table.fieldByName("ImageData").setBytes(bytes);
        table.post();
    }

    // The form with the photos in the order given, `perPage` to a page.
    std::unique_ptr<documents::TForm_PhotosPrint> form(std::initializer_list<int> rows, const char *perPage = "2")
    {
        auto photos = std::make_unique<documents::TForm_PhotosPrint>();
        for (const int row : rows) {
            for (int index = 0; index < photos->SrcList->count(); ++index) {
                if (photos->SrcList->item(index)->data(Qt::UserRole).value<documents::TExtraData>().UniqueTransaction
                    == row)
                    photos->SrcList->item(index)->setSelected(true);
            }
            photos->IncludeBtnClick();
        }
        photos->ComboBox1->setCurrentText(QLatin1String(perPage));
        return photos;
    }

    fs::path printPdf(documents::TForm_PhotosPrint &photos, const std::string &name)
    {
        const fs::path pdf = folder() / name;
        report::renderToPdf(printForm(photos, -1), pdf);
        return pdf;
    }

    dialogs::ScriptedMessages m_boxes;
};

TEST_F(PhotosPrintTest, TheStoredOrderMovesEachNameOnceAndStopsAtTheFirstMissingKey)
{
    documents::TForm_PhotosPrint photos;
    EXPECT_EQ(photos.SrcList->count(), 9);
    EXPECT_FALSE(photos.ExcludeBtn->isEnabled());
    db::Dataset table;
    table.setDatabaseName(claimFolder());
    table.setTableName("Image.db");
    table.open();
    ASSERT_TRUE(table.findKey({db::Value(2)}));
    table.edit();
    db::Field options = table.fieldByName("Comment");
    // "hall.jpg" twice (one item moves), "gone.jpg" no longer listed, Name4 after the gap unread.
    options.setBytes("[PhotoPrint]\r\nName0=roof.png\r\nName1=hall.jpg\r\nName2=gone.jpg\r\nName3=hall.jpg\r\n"
                     "Name5=deck.jpg\r\nNBlank=2\r\nDSample=0\r\n");
    photos.LoadOptions(options);
    EXPECT_EQ(texts(photos.DstList), (std::vector<std::string>{"roof.png", "hall.jpg"}));
    EXPECT_EQ(photos.SE_BlkPhtoSht->value(), 2);
    EXPECT_FALSE(photos.CheckBox1->isChecked());
    EXPECT_TRUE(photos.ExcludeBtn->isEnabled());

    photos.SaveOptions(options);
    EXPECT_EQ(options.asBytes(), "[PhotoPrint]\r\nName0=roof.png\r\nName1=hall.jpg\r\nNBlank=2\r\nDSample=0\r\n");
    table.cancel();

    ASSERT_TRUE(QMetaObject::invokeMethod(&photos, "IncAllBtnClick"));
    EXPECT_EQ(photos.DstList->count(), 9);
    EXPECT_EQ(photos.DstList->currentRow(), 0);
    EXPECT_FALSE(photos.IncAllBtn->isEnabled());
}

struct PagingCase
{
    const char *name;
    int photos;
    const char *perPage;
    int blankSheets;
    int pages;
    std::vector<std::string> lastPage;
};

// The footer counts the photo pages; a blank sheet takes the next number but prints "Page ___ of
// ___". With no photo the first blank sheet shares the page of the closing footer.
const PagingCase pagingCases[] = {
    {"NineAtFourAPage", 9, "4", 0, 3, {"page 3", "Photo #", ": 9"}},
    {"ExactlyFour", 4, "4", 0, 1, {"page 1", ": 4"}},
    {"ExactlyTwo", 2, "2", 0, 1, {"page 1", ": 2"}},
    {"SixteenAPage", 9, "16", 0, 1, {"page 1", "Photo # : 9"}},
    {"TwoBlankSheetsAfterThreePhotos", 3, "2", 2, 4, {"Page ___ of ___"}},
    {"ABlankSheetAlone", 0, "2", 1, 1, {"Page ___ of ___", "page 1"}},
};

class PhotoPagingTest : public PhotosPrintTest, public testcases::WithCase<PagingCase>
{
};

CASE_TEST(PhotoPagingTest, PhotosFillTheirPagesAndTheFooterCountsThem)
{
    std::vector<int> rows = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    rows.resize(static_cast<std::size_t>(GetParam().photos));
    documents::TForm_PhotosPrint photos;
    for (const int row : rows) {
        for (int index = 0; index < photos.SrcList->count(); ++index) {
            if (photos.SrcList->item(index)->data(Qt::UserRole).value<documents::TExtraData>().UniqueTransaction == row)
                photos.SrcList->item(index)->setSelected(true);
        }
    }
    photos.IncludeBtnClick();
    photos.ComboBox1->setCurrentText(QLatin1String(GetParam().perPage));
    photos.SE_BlkPhtoSht->setValue(GetParam().blankSheets);
    const fs::path pdf = printPdf(photos, "photos.pdf");
    ASSERT_EQ(pdfPageCount(pdf), GetParam().pages);
    // pdftotext places blanks by distance: the texts compare without any.
    const std::string last = squeezedText(pdf, GetParam().pages);
    for (std::string text : GetParam().lastPage) {
        std::erase(text, ' ');
        EXPECT_TRUE(holds(last, text)) << text << " missing in\n" << last;
    }
    for (int page = 1; page <= GetParam().pages; ++page)
        EXPECT_TRUE(holds(pageText(pdf, page), "PHOTO-1/" + core::GetVersionText())) << page;
}

INSTANTIATE_CASES(Pages, PhotoPagingTest, pagingCases,
    [](const testing::TestParamInfo<PagingCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(PhotosPrintTest, CommentsAreCutAtANulAndEmptyOnesFollowTheFileNameRule)
{
    const auto photos = form({1, 2, 3, 4});
    const fs::path pdf = printPdf(*photos, "comments.pdf");
    ASSERT_EQ(pdfPageCount(pdf), 2);
    const std::string first = pageText(pdf, 1);
    const std::string second = pageText(pdf, 2);
    // The empty comment under a file name prints the name without its extension.
    EXPECT_EQ(occurrences(first, "kitchen-west"), 2) << first;
    EXPECT_TRUE(holds(first, "kitchen-west.jpg")) << first;
    EXPECT_TRUE(holds(first, "12/1/26")) << first;
    EXPECT_TRUE(holds(first, "near the vent")) << first;
    // An untitled image gets lines to write on, not its name.
    EXPECT_EQ(occurrences(second, "Untitled Image"), 1) << second;
    EXPECT_TRUE(holds(second, "Before")) << second;
    EXPECT_FALSE(holds(second, "After")) << second;
    EXPECT_TRUE(holds(layoutText(pdf, 1), "(Note: Images have been downsampled to 640 x 480.)"));
}

TEST_F(PhotosPrintTest, WithoutFileNamesEmptyCommentsGetWritingLines)
{
    const auto photos = form({1});
    photos->CheckBox2->setChecked(false);
    photos->CheckBox1->setChecked(false);
    const fs::path pdf = printPdf(*photos, "lines.pdf");
    EXPECT_EQ(occurrences(pageText(pdf, 1), "kitchen-west"), 1);
    EXPECT_FALSE(holds(layoutText(pdf, 1), "downsampled"));
}

struct SizeCase
{
    int width, height;
    int expectedWidth, expectedHeight;
};

// Larger than 640 x 480 lying or 480 x 640 standing: fitted within that size at the picture's own
// proportions (1920 x 1080 is 16:9: 640 x 360).
const SizeCase sizeCases[] = {
    {1024, 768, 640, 480},
    {700, 400, 700, 400},
    {1920, 1080, 640, 360},
    {768, 1024, 480, 640},
    {1080, 1920, 360, 640},
    {641, 480, 641, 480},
    {640, 481, 640, 481},
};

class DownsampleTest : public testcases::TestWithCase<SizeCase>
{
};

CASE_TEST(DownsampleTest, LargePicturesFitWithinTheTransferSize)
{
    QImage picture(GetParam().width, GetParam().height, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QImage reduced = documents::DownsampleImage(picture);
    EXPECT_EQ(reduced.size(), QSize(GetParam().expectedWidth, GetParam().expectedHeight));
}

INSTANTIATE_CASES(Sizes, DownsampleTest, sizeCases);

TEST_F(PhotosPrintTest, ThePdfHoldsTheDownsampledPicturesAndImageDbIsUnchanged)
{
    setPicture(1, makeJpeg(1024, 768, Qt::red));
    setPicture(2, makeJpeg(700, 400, Qt::blue));
    setPicture(5, makePng(1920, 1080, Qt::green));
    const std::string before = claimdb::dumpTable(claimFolder() / "Image.db");
    const auto photos = form({1, 2, 5});
    const fs::path pdf = printPdf(*photos, "sizes.pdf");
    EXPECT_EQ(endtoend::pdfImageSizes(fileBytes(pdf), folder() / "scratch"),
        (std::vector<std::string>{"640x480", "700x400", "640x360"}));
    EXPECT_EQ(claimdb::dumpTable(claimFolder() / "Image.db"), before);
}

class PhotoScanTest : public PhotosPrintTest, public testcases::WithCase<scannedpages::ScanKind>
{
};

// A Letter page scanned at 600 dpi as a photo: downsampled, as the sheet's option says, to fit
// 480 x 640 standing: 480 x 6600 x 480 / 5100 = 480 x 621.
CASE_TEST(PhotoScanTest, APageScannedAtSixHundredDpiPrintsDownsampled)
{
    setPicture(1, GetParam().bytes());
    const auto photos = form({1});
    testing::internal::CaptureStderr();
    const fs::path pdf = printPdf(*photos, "scan.pdf");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(errors, "cannot print"), 0) << errors;
    EXPECT_EQ(readback::imageSizes(pdf), std::vector<QSize>{QSize(480, 621)});
}

INSTANTIATE_CASES(Scans, PhotoScanTest, scannedpages::scanKinds,
    [](const testing::TestParamInfo<scannedpages::ScanKind> &row) { return std::string(row.param.name); });

class TakenPhotoTest : public PhotosPrintTest, public testcases::WithCase<takenpictures::TakenPicture>
{
};

// A phone's portrait photo stands on the sheet, a fax keeps its resolution's proportions, a page
// turns as its file says.
CASE_TEST(TakenPhotoTest, APhotoPrintsAsItWasTaken)
{
    const takenpictures::TakenPicture &picture = GetParam();
    setPicture(1, picture.bytes());
    const auto photos = form({1});
    const fs::path pdf = printPdf(*photos, "taken.pdf");
    const std::vector<readback::ListedImage> listed = readback::listedImages(pdf);
    const std::vector<QImage> images = readback::extractedImages(pdf, folder() / "images");
    ASSERT_EQ(listed.size(), 1U);
    ASSERT_EQ(images.size(), 1U);
    takenpictures::expectShownAsTaken(picture, images[0], listed[0].inches);
}

INSTANTIATE_CASES(Taken, TakenPhotoTest, takenpictures::takenPictures,
    [](const testing::TestParamInfo<takenpictures::TakenPicture> &row) { return std::string(row.param.name); });

class UntrustedResolutionPhotoTest : public PhotosPrintTest,
                                     public testcases::WithCase<untrustedresolutions::UntrustedResolution>
{
};

// A photo whose resolution pair no camera writes prints in the shape of its pixels on the sheet,
// as any photo does (once it was drawn a millionth as high as wide, unseen).
CASE_TEST(UntrustedResolutionPhotoTest, PrintsInTheShapeOfItsPixels)
{
    setPicture(1, GetParam().bytes());
    const auto photos = form({1});
    const fs::path pdf = printPdf(*photos, "untrusted.pdf");
    const std::vector<readback::ListedImage> listed = readback::listedImages(pdf);
    ASSERT_EQ(listed.size(), 1U);
    untrustedresolutions::expectPixelsShape(GetParam(), listed[0], QSizeF(8.5, 11));
}

INSTANTIATE_CASES(Pairs, UntrustedResolutionPhotoTest,
    untrustedresolutions::untrustedResolutions, untrustedresolutions::rowName);

struct PlaceCase
{
    const char *perPage;
    // The first photo's picture, a square, in inches: left, top and side; then the second's left.
    double left, top, side, secondLeft;
};

// The photo places start 1.84 in down, the picture 0.05 in below; the second photo of the half
// width layouts starts at the page's middle, 0.5 + 7.5 / 2 = 4.25 in.
const PlaceCase placeCases[] = {
    {"2", 0.5, 1.89, 4.0, 0.5},
    {"4", 0.5, 1.89, 2.71875, 4.25},
    {"16", 0.5, 0, 0, 0.5 + 7.5 / 4},
};

class PhotoPlaceTest : public PhotosPrintTest, public testcases::WithCase<PlaceCase>
{
};

CASE_TEST(PhotoPlaceTest, PicturesKeepTheirProportionsAtTheirPlaces)
{
    setPicture(1, makePng(500, 500, Qt::red));
    setPicture(2, makePng(500, 500, Qt::blue));
    const auto photos = form({1, 2}, GetParam().perPage);
    const QImage page = report::renderToImage(printForm(*photos, -1), 0, MeasureDpi);
    const QRect red = colourBox(page, QColor(255, 0, 0));
    const QRect blue = colourBox(page, QColor(0, 0, 255));
    ASSERT_FALSE(red.isEmpty());
    ASSERT_FALSE(blue.isEmpty());
    EXPECT_NEAR(red.left() / MeasureDpi, GetParam().left, 0.05);
    EXPECT_NEAR(blue.left() / MeasureDpi, GetParam().secondLeft, 0.05);
    EXPECT_NEAR(red.width(), red.height(), 1);
    if (GetParam().side > 0) {
        EXPECT_NEAR(red.top() / MeasureDpi, GetParam().top, 0.05);
        EXPECT_NEAR(red.width() / MeasureDpi, GetParam().side, 0.05);
    } else {
        // Sixteen a page: the picture fits its column, 1.875 in, below two caption lines.
        EXPECT_LE(red.width() / MeasureDpi, 1.875 + 0.05);
        EXPECT_GT(red.top() / MeasureDpi, 1.84);
        EXPECT_LE(red.bottom() / MeasureDpi, 1.84 + 2.0 + 0.05);
    }
}

INSTANTIATE_CASES(Layouts, PhotoPlaceTest, placeCases);

struct UnprintedPictureCase
{
    const char *name;
    std::string bytes; // photo 1's ImageData
    const char *line;
};

// No bytes at all is stored as a blank blob, as a row whose picture was never taken in.
const UnprintedPictureCase unprintedPictureCases[] = {
    {"ZeroBytes", "", "its picture is empty; its place stays empty."},
    {"Undecodable", "not a picture", "its picture cannot print: it is no picture this program reads"},
};

class UnprintedPictureTest : public PhotosPrintTest, public testcases::WithCase<UnprintedPictureCase>
{
};

CASE_TEST(UnprintedPictureTest, IsNamedAndTheOtherPhotosStillPrint)
{
    setPicture(1, GetParam().bytes);
    setPicture(2, makePng(500, 500, Qt::blue));
    const auto photos = form({1, 2});
    testing::internal::CaptureStderr();
    const QImage page = report::renderToImage(printForm(*photos, -1), 0, MeasureDpi);
    const std::string errors = testing::internal::GetCapturedStderr();
    const std::string named = "Photo 1 in ";
    ASSERT_TRUE(holds(errors, named)) << errors;
    const std::string line = errors.substr(errors.find(named));
    EXPECT_TRUE(holds(line.substr(0, line.find('\n')), "C3001: " + std::string(GetParam().line))) << errors;
    EXPECT_EQ(occurrences(errors, "Photo "), 1) << "photo 2 prints: " << errors;
    EXPECT_FALSE(colourBox(page, QColor(0, 0, 255)).isEmpty());
}

INSTANTIATE_CASES(Pictures, UnprintedPictureTest, unprintedPictureCases,
    [](const testing::TestParamInfo<UnprintedPictureCase> &row) { return std::string(row.param.name); });

// The first `count` photos of the table, in its order, `perPage` to a page; each photo's picture a
// plain colour of its own, lying (4:3) or standing (3:4).
class PhotoSheetTest : public PhotosPrintTest
{
protected:
    std::unique_ptr<documents::TForm_PhotosPrint> sheet(int count, const char *perPage, bool standing)
    {
        static const QColor colours[] = {QColor(200, 40, 40), QColor(40, 140, 40), QColor(40, 40, 200),
            QColor(200, 160, 0), QColor(140, 40, 160), QColor(0, 150, 150), QColor(120, 80, 40), QColor(90, 90, 90),
            QColor(230, 110, 20)};
        for (int id = 1; id <= 9; ++id) {
            const QColor &colour = colours[id - 1];
            setPicture(id, standing ? makePng(300, 400, colour) : makePng(400, 300, colour));
        }
        auto photos = std::make_unique<documents::TForm_PhotosPrint>();
        for (int index = 0; index < count; ++index)
            photos->SrcList->item(index)->setSelected(true);
        photos->IncludeBtnClick();
        photos->ComboBox1->setCurrentText(QLatin1String(perPage));
        return photos;
    }
};

struct CaptionCase
{
    const char *perPage;
    int photos;
    bool standing;
};

// Pictures as tall as their places let them be: lying ones in the wide places of eight a page,
// standing ones in the narrow places of sixteen. The rows of places are 2.125, 2.085 and 2.125 in
// apart: nine photos at sixteen a page reach the third row.
const CaptionCase captionCases[] = {{"8", 8, false}, {"16", 9, true}};

class PhotoCaptionTest : public PhotoSheetTest, public testcases::WithCase<CaptionCase>
{
};

CASE_TEST(PhotoCaptionTest, NoCaptionTouchesAPicture)
{
    const auto photos = sheet(GetParam().photos, GetParam().perPage, GetParam().standing);
    const report::Document document = printForm(*photos, -1);
    const fs::path pdf = folder() / "captions.pdf";
    report::renderToPdf(document, pdf);
    const std::vector<Word> found = pdfWords(pdf);

    int pictures = 0;
    for (const report::PageOperation &operation : report::pageOperations(document, 0)) {
        if (operation.kind != report::PageOperation::Kind::Image)
            continue;
        ++pictures;
        const QRectF &picture = operation.rect;
        for (const Word &word : found) {
            // The captions of the picture's column, above and below it, keep clear of it.
            if (word.page != 1 || word.left < picture.left() - 0.01 || word.left >= picture.right())
                continue;
            EXPECT_TRUE(word.bottom <= picture.top() || word.top >= picture.bottom())
                << "\"" << word.text << "\" at " << word.top << " - " << word.bottom << " against the picture at "
                << picture.top() << " - " << picture.bottom();
        }
    }
    EXPECT_EQ(pictures, GetParam().photos);
}

INSTANTIATE_CASES(Layouts, PhotoCaptionTest, captionCases,
    [](const testing::TestParamInfo<CaptionCase> &row) { return "PerPage" + std::string(row.param.perPage); });

struct GoldenSheetCase
{
    const char *perPage;
    int photos;
    const char *golden;
};

// Two a page: a comment from the file name and a comment of two lines. Four: the untitled image's
// writing lines and the comment cut at its NUL. Eight and sixteen: captions over the pictures.
const GoldenSheetCase goldenSheetCases[] = {
    {"2", 2, "photo-sheet-2.png"},
    {"4", 4, "photo-sheet-4.png"},
    {"8", 8, "photo-sheet-8.png"},
    {"16", 9, "photo-sheet-16.png"},
};

class PhotoGoldenTest : public PhotoSheetTest, public testcases::WithCase<GoldenSheetCase>
{
};

CASE_TEST(PhotoGoldenTest, TheFirstPageMatchesItsGoldenImage)
{
    const auto photos = sheet(GetParam().photos, GetParam().perPage, false);
    report::Document document = printForm(*photos, -1, 0, ClaimHeaderDateArea);
    expectTodayInside(document, 1, ClaimHeaderDateArea);
    expectGoldenFirstPage(std::move(document), GetParam().golden);
}

INSTANTIATE_CASES(Layouts, PhotoGoldenTest, goldenSheetCases,
    [](const testing::TestParamInfo<GoldenSheetCase> &row) { return "PerPage" + std::string(row.param.perPage); });

} // namespace
