// The scanned documents print form: its two lists and buttons, the stored print order, and every
// frame of each chosen document on its own page with the page label counting on across documents.
#include "DocumentsFixture.h"

#include <testcases/TestCases.h>

#include <ScannedPages.h>
#include <TakenPictures.h>
#include <UntrustedResolutions.h>

#include "TForm_ScanDocPrint.h"

#include <core/ProgInfo.h>
#include <db/Dataset.h>
#include <dialogs/MessageBox.h>

#include <QTest>

#include <QpdfTools.h>

#include <utility>

namespace {

using namespace documentstest;

// SCNDOC.DB: row -1 "Template" (never listed), 1 "Roof", 2 "Kitchen", 3 "Roof", 4 "Garage".
class ScanDocPrintTest : public DocumentsFixture
{
protected:
    static std::vector<std::string> texts(const QListWidget *list)
    {
        std::vector<std::string> result;
        for (int row = 0; row < list->count(); ++row)
            result.push_back(list->item(row)->text().toStdString());
        return result;
    }

    static void select(QListWidget *list, std::initializer_list<int> rows)
    {
        list->clearSelection();
        for (const int row : rows)
            list->item(row)->setSelected(true);
    }

    void setImage(int id, const std::string &bytes)
    {
        db::Dataset table;
        table.setDatabaseName(folder() / "CLAIMS" / "C3001");
        table.setTableName("SCNDOC.DB");
        table.open();
        ASSERT_TRUE(table.findKey({id}));
        table.edit();
        table.fieldByName("ImageData").setBytes(bytes);
        table.post();
    }

    dialogs::ScriptedMessages m_boxes;
};

TEST_F(ScanDocPrintTest, ListsAndButtonsFollowTheMoves)
{
    documents::TForm_ScanDocPrint form;
    EXPECT_EQ(texts(form.SrcList), (std::vector<std::string>{"Roof", "Kitchen", "Roof", "Garage"}));
    EXPECT_TRUE(form.IncludeBtn->isEnabled());
    EXPECT_FALSE(form.ExcludeBtn->isEnabled());

    select(form.SrcList, {1, 3});
    QTest::mouseClick(form.IncludeBtn, Qt::LeftButton);
    EXPECT_EQ(texts(form.DstList), (std::vector<std::string>{"Kitchen", "Garage"}));
    EXPECT_EQ(texts(form.SrcList), (std::vector<std::string>{"Roof", "Roof"}));
    // The source list selects the item now where the first moved one was.
    EXPECT_EQ(form.GetFirstSelection(form.SrcList), 1);
    EXPECT_TRUE(form.ExcludeBtn->isEnabled());

    form.DstList->setCurrentRow(1);
    QTest::mouseClick(form.MoveUp, Qt::LeftButton);
    EXPECT_EQ(texts(form.DstList), (std::vector<std::string>{"Garage", "Kitchen"}));
    QTest::mouseClick(form.MoveUp, Qt::LeftButton); // first already: nothing moves
    EXPECT_EQ(texts(form.DstList), (std::vector<std::string>{"Garage", "Kitchen"}));
    form.DstList->setCurrentRow(1);
    QTest::mouseClick(form.MoveDown, Qt::LeftButton); // last already
    EXPECT_EQ(texts(form.DstList), (std::vector<std::string>{"Garage", "Kitchen"}));

    ASSERT_TRUE(QMetaObject::invokeMethod(&form, "IncAllBtnClick"));
    EXPECT_EQ(texts(form.DstList), (std::vector<std::string>{"Garage", "Kitchen", "Roof", "Roof"}));
    EXPECT_FALSE(form.IncludeBtn->isEnabled());
    EXPECT_FALSE(form.IncAllBtn->isEnabled());

    QTest::mouseClick(form.ExAllBtn, Qt::LeftButton);
    EXPECT_EQ(texts(form.SrcList), (std::vector<std::string>{"Garage", "Kitchen", "Roof", "Roof"}));
    EXPECT_FALSE(form.ExAllBtn->isEnabled());
}

TEST_F(ScanDocPrintTest, EachListTakesDropsFromTheOtherOnly)
{
    documents::TForm_ScanDocPrint form;
    EXPECT_TRUE(form.DstListDragOver(form.SrcList));
    EXPECT_FALSE(form.DstListDragOver(form.DstList));
    EXPECT_FALSE(form.SrcListDragOver(form.SrcList));

    select(form.SrcList, {0, 2});
    form.SrcListDragDrop(form.SrcList); // dropped on itself: nothing moves
    EXPECT_EQ(form.DstList->count(), 0);
    form.DstListDragDrop(form.SrcList);
    EXPECT_EQ(texts(form.DstList), (std::vector<std::string>{"Roof", "Roof"}));

    select(form.DstList, {1});
    form.SrcListDragDrop(form.DstList);
    EXPECT_EQ(texts(form.SrcList), (std::vector<std::string>{"Kitchen", "Garage", "Roof"}));
    EXPECT_EQ(texts(form.DstList), (std::vector<std::string>{"Roof"}));
}

TEST_F(ScanDocPrintTest, LoadOptionsMovesTheNamesStillThereInStoredOrder)
{
    documents::TForm_ScanDocPrint form;
    db::Dataset table;
    table.setDatabaseName(folder() / "CLAIMS" / "C3001");
    table.setTableName("AttachDoc.DB");
    table.open();
    ASSERT_TRUE(table.findKey({5}));
    table.edit();
    // "Shed" is gone from the table; "Roof" is listed twice and stored once: its first item moves.
    table.fieldByName("DataFile").setBytes("[ScanDocPrint]\r\nName0=Garage\r\nName1=Shed\r\nName2=Roof\r\n");
    form.LoadOptions(table.fieldByName("DataFile"));

    EXPECT_EQ(texts(form.DstList), (std::vector<std::string>{"Garage", "Roof"}));
    EXPECT_EQ(texts(form.SrcList), (std::vector<std::string>{"Kitchen", "Roof"}));
    EXPECT_TRUE(form.ExcludeBtn->isEnabled());

    form.SaveOptions(table.fieldByName("DataFile"));
    EXPECT_EQ(table.fieldByName("DataFile").asBytes(), "[ScanDocPrint]\r\nName0=Garage\r\nName1=Roof\r\n");
}

TEST_F(ScanDocPrintTest, TwoThreeFrameDocumentsPrintSixPagesCountedOneToSix)
{
    setImage(2, makeTiff(3, 200, 100));
    setImage(4, makeTiff(3, 100, 200));
    documents::TForm_ScanDocPrint form;
    select(form.SrcList, {1, 3});
    form.IncludeBtnClick();

    const fs::path pdf = folder() / "scans.pdf";
    report::renderToPdf(printForm(form, -1), pdf);
    ASSERT_EQ(pdfPageCount(pdf), 6);
    for (int page = 1; page <= 6; ++page) {
        SCOPED_TRACE(page);
        const std::string text = pageText(pdf, page);
        EXPECT_NE(text.find(page <= 3 ? "Kitchen" : "Garage"), std::string::npos) << text;
        EXPECT_NE(text.find("page " + std::to_string(page)), std::string::npos) << text;
        EXPECT_NE(text.find("ScanDoc-1/" + core::GetVersionText()), std::string::npos) << text;
    }
}

// A Letter page scanned at 600 dpi (5100 x 6600) fits the body below the header, from (0.3, 0.65)
// to (7.5, 10): 7.2 x 9.35 in, the width limits: 7.2 x 6600 x 7.2 / 5100 = 9.318 in, at 300 pixels
// an inch 2160 x 2796 (rounded up). A page of black and white only prints as it is stored, a bit a
// pixel: reduced, it took greys and went in as a JPEG.
const QSize LetterScanPrinted(2160, 2796);
const QSize LetterScanStored(5100, 6600);

// The Kitchen document holding `bytes`, printed; what cannot print is no part of these tests.
class ScanPrintTest : public ScanDocPrintTest
{
protected:
    fs::path printKitchen(const std::string &bytes)
    {
        setImage(2, bytes);
        documents::TForm_ScanDocPrint form;
        select(form.SrcList, {1});
        form.IncludeBtnClick();
        const fs::path pdf = folder() / "scan.pdf";
        testing::internal::CaptureStderr();
        report::renderToPdf(printForm(form, -1), pdf);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(occurrences(errors, "cannot print"), 0) << errors;
        return pdf;
    }
};

class ScanKindTest : public ScanPrintTest, public testcases::WithCase<scannedpages::ScanKind>
{
};

CASE_TEST(ScanKindTest, APageScannedAtSixHundredDpiPrintsAtThreeHundredPixelsAnInchOrBilevelAsStored)
{
    const std::vector<readback::ListedImage> listed = readback::listedImages(printKitchen(GetParam().bytes()));
    ASSERT_EQ(listed.size(), 1U);
    EXPECT_EQ(listed[0].pixels, GetParam().bilevel ? LetterScanStored : LetterScanPrinted);
    if (GetParam().bilevel) {
        EXPECT_EQ(listed[0].colour, "gray");
        EXPECT_EQ(listed[0].bits, 1);
        EXPECT_EQ(listed[0].encoding, "image");
    }
}

INSTANTIATE_CASES(Scans, ScanKindTest, scannedpages::scanKinds,
    [](const testing::TestParamInfo<scannedpages::ScanKind> &row) { return std::string(row.param.name); });

TEST_F(ScanKindTest, EveryPageOfAMultiPageGroupFourScanPrints)
{
    const fs::path pdf = printKitchen(scannedpages::pictureFile(scannedpages::ThreePageTiff));
    EXPECT_EQ(pdfPageCount(pdf), 3);
    EXPECT_EQ(readback::imageSizes(pdf), std::vector<QSize>(3, LetterScanStored));
}

class TakenScanTest : public ScanPrintTest, public testcases::WithCase<takenpictures::TakenPicture>
{
};

// A fax prints at its own resolution's proportions, a page or a photo turned as its file says.
CASE_TEST(TakenScanTest, AScanPrintsAsItWasTaken)
{
    const takenpictures::TakenPicture &picture = GetParam();
    const fs::path pdf = printKitchen(picture.bytes());
    const std::vector<readback::ListedImage> listed = readback::listedImages(pdf);
    const std::vector<QImage> images = readback::extractedImages(pdf, folder() / "images");
    ASSERT_EQ(listed.size(), 1U);
    ASSERT_EQ(images.size(), 1U);
    takenpictures::expectShownAsTaken(picture, images[0], listed[0].inches);
}

INSTANTIATE_CASES(Taken, TakenScanTest, takenpictures::takenPictures,
    [](const testing::TestParamInfo<takenpictures::TakenPicture> &row) { return std::string(row.param.name); });

class UntrustedResolutionScanTest : public ScanPrintTest,
                                    public testcases::WithCase<untrustedresolutions::UntrustedResolution>
{
};

// A scan whose resolution pair no scanner writes prints in the shape of its pixels inside the body
// below the header, from (0.3, 0.65) to (7.5, 10) in, on a page qpdf finds sound.
CASE_TEST(UntrustedResolutionScanTest, PrintsInTheShapeOfItsPixelsOnASoundPage)
{
    const fs::path pdf = printKitchen(GetParam().bytes());
    EXPECT_EQ(qpdftools::checkProblems(pdf), std::vector<std::string>());
    EXPECT_NE(pageText(pdf, 1).find("ScanDoc-1/" + core::GetVersionText()), std::string::npos);
    const std::vector<readback::ListedImage> listed = readback::listedImages(pdf);
    ASSERT_EQ(listed.size(), 1U);
    untrustedresolutions::expectPixelsShape(GetParam(), listed[0], QSizeF(7.2, 9.35));
}

INSTANTIATE_CASES(Pairs, UntrustedResolutionScanTest,
    untrustedresolutions::untrustedResolutions, untrustedresolutions::rowName);

// Panoramas of 4:1 and 14:1 take the body's width, 7.2 in, and their own height below the header.
TEST_F(ScanPrintTest, APanoramaTakesTheBodysWidth)
{
    for (const auto &[file, ratio] : {std::pair{"panorama-4-to-1.jpg", 4.0}, std::pair{"panorama-14-to-1.jpg", 14.0}}) {
        SCOPED_TRACE(file);
        const std::vector<readback::ListedImage> listed =
            readback::listedImages(printKitchen(scannedpages::pictureFile(file)));
        ASSERT_EQ(listed.size(), 1U);
        EXPECT_NEAR(listed[0].inches.width(), 7.2, 0.02);
        EXPECT_NEAR(listed[0].inches.height(), 7.2 / ratio, 0.02);
    }
}

// Bytes that are no picture leave the page under its header empty, and say so, naming the document.
TEST_F(ScanDocPrintTest, AScanThatCannotPrintIsNamedWithTheReason)
{
    setImage(2, "not a picture");
    documents::TForm_ScanDocPrint form;
    select(form.SrcList, {1});
    form.IncludeBtnClick();
    testing::internal::CaptureStderr();
    const report::Document document = printForm(form, -1);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(document.pageCount(), 1);
    EXPECT_TRUE(holds(errors, "Scanned document 2 in ")) << errors;
    EXPECT_TRUE(holds(errors, ": its picture cannot print: it is no picture this program reads")) << errors;
}

TEST_F(ScanDocPrintTest, NoListedDocumentDisablesEverything)
{
    {
        db::Dataset table;
        table.setDatabaseName(folder() / "CLAIMS" / "C3001");
        table.setTableName("SCNDOC.DB");
        table.open();
        for (const int id : {1, 2, 3, 4}) {
            ASSERT_TRUE(table.findKey({id}));
            table.deleteRecord();
        }
    }
    documents::TForm_ScanDocPrint form;
    EXPECT_EQ(form.SrcList->count(), 0);
    EXPECT_FALSE(form.noneLabel->isHidden());
    EXPECT_TRUE(form.SrcLabel->isHidden());
    for (const QPushButton *button :
        {form.IncludeBtn, form.IncAllBtn, form.ExcludeBtn, form.ExAllBtn, form.MoveUp, form.MoveDown})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
}

} // namespace
