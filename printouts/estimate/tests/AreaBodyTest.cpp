// The estimate body printed to PDF and read back with poppler's layout text: area headers with
// their group path, notes, section dimension lines and measure totals; the line items with their
// extras, notes and markers; the area totals row and its check against the estimate totaller.
// Claim 5004 of the fixture: "Home" (building), "Barn" (a line item whose RCV is 1.00 more than its
// parts), "Home Contents".
#include "EstimateFixture.h"

#include <testcases/TestCases.h>

#include <GoldenPage.h>
#include <PdfReadBack.h>
#include <RuledLines.h>
#include <ScannedPages.h>
#include <TakenPictures.h>
#include <UntrustedResolutions.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace estimatetest {

namespace {

using estimate::TForm_EstimatePrint;
using readback::layoutText;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

constexpr int HomeContents = 3;
constexpr int Studio = 5; // "Den" and "Bath" with page prefix 3, "Porch" with 4, one item each
constexpr int StudioDen = 140;
constexpr int Cellar = 6; // one item with 120 lines of notes
constexpr int Tower = 7; // groups at levels 1 and 0, then an area at level 17

// Line-item option codes of the form's list.
enum LineItemCode : int {
    UserNotes = 0,
    Overrides = 1,
    CustomItems = 2,
    WallPercent = 3, // contents: Mark Non-taxable Items
    DepreciationPercent = 4,
    Numbers = 5,
    ContentsFeatures = 6,
};

// The text line holding `part`; empty when none does.
std::string lineWith(const std::string &text, const std::string &part)
{
    const std::size_t at = text.find(part);
    if (at == std::string::npos)
        return {};
    const std::size_t start = text.rfind('\n', at);
    const std::size_t end = text.find('\n', at);
    return text.substr(start == std::string::npos ? 0 : start + 1, end == std::string::npos ? end : end - start - 1);
}

class AreaBodyTest : public EstimateFixture
{
protected:
    void SetUp() override
    {
        EstimateFixture::SetUp();
        openClaim(BodyClaim);
    }

    using EstimateFixture::prepareBody;
    // The estimate body alone, in the given format, with these header and line-item options.
    std::unique_ptr<TForm_EstimatePrint> prepareBody(int kind, int estimateId, int format,
        std::initializer_list<QCheckBox * TForm_EstimatePrint::*> header, std::initializer_list<int> lineItems)
    {
        auto form = prepareBody(kind, estimateId, format);
        for (QCheckBox *TForm_EstimatePrint::*box : header)
            ((*form).*box)->setChecked(true);
        for (int code : lineItems)
            form->setLineItemOption(code, true);
        return form;
    }
};

const std::initializer_list<QCheckBox * TForm_EstimatePrint::*> fullHeader{&TForm_EstimatePrint::CBMain,
    &TForm_EstimatePrint::CBUOMs, &TForm_EstimatePrint::CBNotes, &TForm_EstimatePrint::CBGnotes};

TEST_F(AreaBodyTest, CondensedHeadersShowTheGroupPathNotesSectionsAndMeasures)
{
    auto form = prepareBody(BuildingKind, Home, 0, fullHeader, {});
    const std::string text = printedText(*form, "headers.pdf");

    EXPECT_THAT(text, ContainsRegex("Main Grouping: +Main Level"));
    EXPECT_THAT(text, HasSubstr("Ground floor of the home."));
    // The 49-character group name is cut to 48.
    EXPECT_THAT(text, ContainsRegex("Sub-group #1: +West wing of the house, added in 1998 with a den\n"));
    EXPECT_THAT(text, ContainsRegex("Estimate Section: +Kitchen"));
    EXPECT_THAT(text, HasSubstr("Water came through the ceiling."));

    // The main room line is labelled with the area, the others with their own names, indented.
    EXPECT_THAT(text, ContainsRegex("\nKitchen \\.{20,} +12' x 10' x 8'"));
    EXPECT_THAT(text, HasSubstr("(10' High at 8' )"));
    EXPECT_THAT(text, ContainsRegex("\n +Pantry \\.{20,} +3' x 2' x 8'"));
    EXPECT_THAT(text, HasSubstr("Opening: 2' 6.0\" x 6' 6.0\""));
    EXPECT_THAT(text, ContainsRegex("Window \\.{20,} +2 @ 3' x 4' \\(Sill @ 3'\\)"));
    EXPECT_THAT(text, ContainsRegex("Soffit \\.{20,} +0.0 FSF, 0.0 WSF, 0.0 CSF"));
    EXPECT_THAT(text, HasSubstr("0.0 LLF, 12.5 ULF"));
    // Floor SY is the floor's 120 square feet over 9.
    EXPECT_THAT(text, ContainsRegex("Lower Perimeter: +44.00 +LF +Floor SF: +120.00 +SF +Wall SF: +352.00 +SF"));
    EXPECT_THAT(text, ContainsRegex("Upper Perimeter: +44.00 +LF +Floor SY: +13.33 +SY +Ceiling SF: +120.00 +SF"));

    EXPECT_THAT(text, ContainsRegex("Front Slope: +0.36 +SQ +\\(Trapezoid: 10' and 8' Bases,4' High\\)"));
    EXPECT_THAT(text, ContainsRegex("Skylight \\(DEDUCT\\): +-0.04 +SQ +\\(Rectangle: 2' x 2' \\)"));
    // 20 squares and 10 % waste: 22.00.
    EXPECT_THAT(text, ContainsRegex("Total Squares: +22.00 +SQ +\\(20.00 with 10.00% waste\\)"));
    EXPECT_THAT(text, ContainsRegex("Wall: +240.00 +SF +\\(Rectangle: 30' x 8' \\)"));
    EXPECT_THAT(text, ContainsRegex("Total Wall SQFT: +240.00 +SF"));
    EXPECT_THAT(text, HasSubstr("Form CEST-1/"));
    EXPECT_TRUE(m_boxes->messages().empty());
}

TEST_F(AreaBodyTest, WithoutTheHeaderOptionsOnlyThePathLinesPrint)
{
    auto form = prepareBody(BuildingKind, Home, 0, {}, {});
    const std::string text = printedText(*form, "bare.pdf");
    EXPECT_THAT(text, ContainsRegex("Estimate Section: +Kitchen"));
    EXPECT_THAT(text, Not(HasSubstr("Ground floor of the home.")));
    EXPECT_THAT(text, Not(HasSubstr("Water came through the ceiling.")));
    EXPECT_THAT(text, Not(HasSubstr("12' x 10' x 8'")));
    EXPECT_THAT(text, Not(HasSubstr("Total Squares:")));
}

struct FormatCase
{
    const char *name;
    int format;
    const char *formIdentifier;
};

class LineItemFormatTest : public AreaBodyTest, public testcases::WithCase<FormatCase>
{
};

// Condensed and Formal print line items and area totals alike; only the page frame differs.
CASE_TEST(LineItemFormatTest, BuildingItemsPrintTheirAmountsExtrasNotesAndAreaTotals)
{
    auto form = prepareBody(BuildingKind, Home, GetParam().format, {}, {UserNotes, CustomItems, WallPercent});
    const std::string text = printedText(*form, "items.pdf");

    EXPECT_THAT(text, ContainsRegex("Quantity +Description +Unit Cost +\\* +RCV +DEP +ACV"));
    EXPECT_THAT(text, ContainsRegex("10.0 LF +Base cabinets +\\$120.00 +\\$1,200.00 +\\$100.00 +\\$1,100.00"));
    EXPECT_THAT(text, HasSubstr("Oak, to match the uppers."));
    // The detail text follows the notes with its lines run together, then the material life.
    EXPECT_THAT(text, HasSubstr("3/4 inch plywood box.Soft-close hinges."));
    EXPECT_THAT(text, HasSubstr("Average Material Life: 20 Years"));
    // A custom item (150001) is marked "C"; no depreciation prints an empty DEP cell. Wall share and
    // height, as the unit (code 3) has both and the area is a room.
    EXPECT_THAT(text, ContainsRegex("352.0 SF +Paint walls \\(100.0% / 8.0'\\) +\\$2.00 +C +\\$704.00 +\\$704.00\n"));
    // 1,200.00 + 704.00; 100.00; 1,100.00 + 704.00.
    EXPECT_THAT(text, ContainsRegex("Totals For Kitchen +\\$1,904.00 +\\$100.00 +\\$1,804.00"));
    EXPECT_THAT(text, ContainsRegex("Totals For Roof +\\$5,500.00 +\\$1,100.00 +\\$4,400.00"));
    // The same unit in an elevation shows the wall share only.
    EXPECT_THAT(text, ContainsRegex("240.0 SF +Vinyl siding \\(100.0%\\) +\\$5.75 +\\$1,380.00 +\\$1,380.00"));
    EXPECT_THAT(text, ContainsRegex("Totals For South Elevation +\\$1,380.00 +\\$0.00 +\\$1,380.00"));
    EXPECT_THAT(text, HasSubstr(GetParam().formIdentifier));
    EXPECT_TRUE(m_boxes->messages().empty());
}

const FormatCase formatCases[] = {
    {"Condensed", 0, "Form CEST-1/"},
    {"Formal", 1, "Form EST-1/"},
};

INSTANTIATE_CASES(Formats, LineItemFormatTest, formatCases,
    [](const testing::TestParamInfo<FormatCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(AreaBodyTest, WithoutUserNotesNeitherNotesNorDetailTextPrint)
{
    auto form = prepareBody(BuildingKind, Home, 0, {}, {});
    const std::string text = printedText(*form, "plain.pdf");
    EXPECT_THAT(text, ContainsRegex("Base cabinets +\\$120.00"));
    EXPECT_THAT(text, Not(HasSubstr("Oak, to match the uppers.")));
    EXPECT_THAT(text, Not(HasSubstr("plywood")));
    EXPECT_THAT(text, Not(HasSubstr("(100.0%")));
    EXPECT_THAT(text, ContainsRegex("Quantity +Description +Unit Cost +RCV +DEP +ACV"));
}

TEST_F(AreaBodyTest, UnitCostOptionLineDrawsBlanksAndTheTotalsRowCarriesNoFigures)
{
    auto form = prepareBody(BuildingKind, Home, 0, {}, {DepreciationPercent});
    form->RGCosts->setItemIndex(2);
    const std::string text = printedText(*form, "line.pdf");
    // The blanks are cut to their cells' widths; the % column's eight fit whole.
    EXPECT_THAT(text, ContainsRegex("Base cabinets +_{9,} +_{9,} +_{9,} +________ +_{9,}\n"));
    EXPECT_THAT(text, Not(HasSubstr("Totals For")));
    EXPECT_THAT(text, Not(HasSubstr("$1,904.00")));
}

TEST_F(AreaBodyTest, DepreciationPercentColumnShowsTheShareOfRcv)
{
    auto form = prepareBody(BuildingKind, Home, 0, {}, {DepreciationPercent});
    const std::string text = printedText(*form, "percent.pdf");
    // 100 / 1,200 = 8.33 %; the area: 100 / 1,904 = 5.25 %.
    EXPECT_THAT(text, ContainsRegex("\\$1,200.00 +\\$100.00 +8.3% +\\$1,100.00"));
    EXPECT_THAT(text, ContainsRegex("Totals For Kitchen +\\$1,904.00 +\\$100.00 +5.3% +\\$1,804.00"));
}

TEST_F(AreaBodyTest, AnAreaWhosePrintedSumsDifferFromTheTotallerShowsTheErrorAndPrintingGoesOn)
{
    auto form = prepareBody(BuildingKind, Barn, 0, {}, {});
    const std::string text = printedText(*form, "barn.pdf");
    ASSERT_EQ(m_boxes->messages().size(), 1U);
    const dialogs::Message &box = m_boxes->messages()[0];
    EXPECT_EQ(box.text,
        "An error has been encountered with this Estimate.\n\rPlease check the Quantity and Unit Cost for all line "
        "items in area : Loft\r\nCheck the area totals, and reprint the estimate.");
    EXPECT_EQ(box.buttons, dialogs::Buttons::Ok);
    // The row's own RCV is what prints and sums.
    EXPECT_THAT(text, ContainsRegex("Totals For Loft +\\$101.00 +\\$0.00 +\\$101.00"));
}

TEST_F(AreaBodyTest, ContentsItemsPrintTheirNumbersDetailsNotesAndFeatures)
{
    auto form = prepareBody(ContentsKind, HomeContents, 0, {}, {UserNotes, WallPercent, Numbers, ContentsFeatures});
    const std::string text = printedText(*form, "contents.pdf");
    EXPECT_THAT(text, ContainsRegex("# +T ?# +Description +Age +Quantity +Unit Cost +RCV +DEP +ACV"));
    // Row 1, tracking number T-7; no sales tax: the non-taxable mark.
    EXPECT_THAT(
        text, ContainsRegex("1 +T-7 +Television +\\* +3.0 +1.0 EA +\\$800.00 +\\$800.00 +\\$240.00 +\\$560.00"));
    for (const char *detail :
        {"MAKE : Vistara", "MODEL # :VT-55", "SERIAL # : SN123", "YEAR : 2021", "SOURCE : Store",
            "REPLACES :", "MODEL # : VT-50", "YEAR : 2018", "NOTES :", "Wall mounted.", "FEATURES :", "55 inch screen"})
        EXPECT_THAT(text, HasSubstr(detail)) << detail;
    EXPECT_THAT(text, ContainsRegex("Totals For Bedroom +\\$800.00 +\\$240.00 +\\$560.00"));
    EXPECT_TRUE(m_boxes->messages().empty());
}

TEST_F(AreaBodyTest, AnItemThatDoesNotFitMovesToTheNextPageUnderTheContinuationHeader)
{
    auto form = prepareBody(BuildingKind, Annex, 0, {}, {});
    const fs::path pdf = writePdf(print(*form), "hall.pdf");
    ASSERT_GE(pdfPageCount(pdf), 2);
    const std::string first = layoutText(pdf, 1);
    const std::string second = layoutText(pdf, 2);
    EXPECT_THAT(first, Not(HasSubstr("Continued")));
    // The continuation names the whole path, the groups included.
    EXPECT_THAT(second, ContainsRegex("Estimate Section: +Upper Floor : North Wing : Hall - Continued..."));
    EXPECT_THAT(second, ContainsRegex("Hall - Continued...\n(.*\n)? *Quantity +Description +Unit Cost +RCV +DEP +ACV"));
    // Every item prints once, and the second page goes on where the first stopped.
    const std::string all = first + second;
    int lastOnFirst = 0;
    const auto itemName = [](int item) { return (item < 10 ? "Hall item 0" : "Hall item ") + std::to_string(item); };
    for (int item = 1; item <= 60; ++item) {
        const std::string name = itemName(item);
        EXPECT_EQ(occurrences(all, name), 1) << name;
        if (first.find(name) != std::string::npos)
            lastOnFirst = item;
    }
    ASSERT_GT(lastOnFirst, 0);
    ASSERT_LT(lastOnFirst, 60);
    EXPECT_THAT(second, HasSubstr(itemName(lastOnFirst + 1)));
    EXPECT_THAT(second, ContainsRegex("Totals For Hall +\\$600.00 +\\$0.00 +\\$600.00"));
}

TEST_F(AreaBodyTest, AHeaderLargerThanAPagePrintsCondensedAfterItsWarning)
{
    auto form = prepareBody(BuildingKind, Annex, 0, {&TForm_EstimatePrint::CBNotes}, {});
    const fs::path pdf = writePdf(print(*form), "attic.pdf");
    const std::string text = layoutText(pdf);
    // Items printed on the hall's last page, and the header needs more lines than are left: it
    // starts a new page before it gives up and prints condensed.
    const int pages = pdfPageCount(pdf);
    ASSERT_GE(pages, 3);
    EXPECT_THAT(layoutText(pdf, pages - 1), HasSubstr("Totals For Hall"));
    EXPECT_THAT(layoutText(pdf, pages - 1), Not(HasSubstr("Attic")));
    EXPECT_THAT(layoutText(pdf, pages), ContainsRegex("Estimate Section: +Attic"));
    ASSERT_EQ(m_boxes->messages().size(), 1U);
    EXPECT_EQ(m_boxes->messages()[0].text,
        "Header Larger Than Printable Area, Printing Condensed Header.\nEstimate Section: Attic");
    EXPECT_EQ(m_boxes->messages()[0].buttons, dialogs::Buttons::Ok);
    EXPECT_THAT(text, ContainsRegex("Estimate Section: +Attic"));
    EXPECT_THAT(text, Not(HasSubstr("Attic note 1.")));
    // Printing goes on with the area's item and totals.
    EXPECT_THAT(text, ContainsRegex("Totals For Attic +\\$50.00"));
}

TEST_F(AreaBodyTest, PageBreakAreasNumbersPagesWithinEachPagePrefix)
{
    auto form = prepareBody(BuildingKind, Studio, 0, {&TForm_EstimatePrint::CBBreak}, {});
    const fs::path pdf = writePdf(print(*form), "studio.pdf");
    ASSERT_EQ(pdfPageCount(pdf), 3);
    const struct
    {
        const char *area;
        const char *label;
    } pages[] = {{"Den", "Page: 3.1"}, {"Bath", "Page: 3.2"}, {"Porch", "Page: 4.1"}};
    for (int page = 1; page <= 3; ++page) {
        const std::string text = layoutText(pdf, page);
        EXPECT_THAT(text, ContainsRegex(std::string("Estimate Section: +") + pages[page - 1].area)) << page;
        EXPECT_THAT(text, HasSubstr(pages[page - 1].label)) << page;
    }
}

TEST_F(AreaBodyTest, AreaPicturePrintsItsImageTitleAndACommentCutToTheBand)
{
    auto form = prepareBody(BuildingKind, Home, 0, {&TForm_EstimatePrint::CBAreaPics}, {});
    const fs::path pdf = writePdf(print(*form), "picture.pdf");
    const std::string text = layoutText(pdf);
    EXPECT_THAT(text, HasSubstr("Ceiling stain"));
    EXPECT_THAT(text, HasSubstr("Comment line 1 runs on."));
    // Seven-point lines in 1.45 inches: about a dozen, far fewer than the comment's 39 sentences.
    EXPECT_THAT(text, Not(HasSubstr("Comment line 39 runs on.")));
    const std::string images = readback::commandOutput(
        QStringLiteral("pdfimages"), {QStringLiteral("-list"), QString::fromStdString(pdf.string())});
    // Two heading lines, then one line per image.
    EXPECT_GE(occurrences(images, "\n"), 3) << images;
    EXPECT_TRUE(m_boxes->messages().empty());
}

// The kitchen's picture (Image.db's row 7) replaced by `bytes`.
void storeKitchenPicture(const fs::path &claimFolder, const std::string &bytes)
{
    db::Dataset pictures;
    pictures.setDatabaseName(claimFolder);
    pictures.setTableName("Image.db");
    pictures.open();
    ASSERT_TRUE(pictures.locate("UniqueTransaction", {db::Value(7)}));
    pictures.edit();
    pictures.fieldByName("ImageData").setBytes(bytes);
    pictures.post();
}

class AreaScanTest : public AreaBodyTest, public testcases::WithCase<scannedpages::ScanKind>
{
};

// A Letter page scanned at 600 dpi as the kitchen's picture, in its place: a third of the 7.5 in
// between the margins less 0.05 in each side, 2.4 in, and 1.65 - 0.2 = 1.45 in high. The page keeps
// its shape, as high as the place: 1.45 in, 435 pixels at 300 an inch, and 435 x 5100 / 6600 =
// 336.1 pixels across, rounded up to 337; never the whole 5100 x 6600.
CASE_TEST(AreaScanTest, APageScannedAtSixHundredDpiPrintsAtThreeHundredPixelsAnInchOfItsPlace)
{
    storeKitchenPicture(claimFolder(), GetParam().bytes());
    auto form = prepareBody(BuildingKind, Home, 0, {&TForm_EstimatePrint::CBAreaPics}, {});
    testing::internal::CaptureStderr();
    const fs::path pdf = writePdf(print(*form), "scan.pdf");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(errors, "cannot print"), 0) << errors;
    const std::vector<QSize> images = readback::imageSizes(pdf);
    const std::string listed = readback::commandOutput(
        QStringLiteral("pdfimages"), {QStringLiteral("-list"), QString::fromStdString(pdf.string())});
    EXPECT_EQ(std::count(images.begin(), images.end(), QSize(337, 435)), 1) << listed;
    EXPECT_EQ(std::count(images.begin(), images.end(), QSize(5100, 6600)), 0) << listed;
}

INSTANTIATE_CASES(Scans, AreaScanTest, scannedpages::scanKinds,
    [](const testing::TestParamInfo<scannedpages::ScanKind> &row) { return std::string(row.param.name); });

class TakenAreaPictureTest : public AreaBodyTest, public testcases::WithCase<takenpictures::TakenPicture>
{
};

// The kitchen's picture in its place of 2.4 x 1.45 in, turned as it was taken and in its own shape:
// a phone's portrait photo, a page tagged to lie, a fax. Each is narrower than the place (its width
// over its height at most 1.3, the place's 1.66), so each is as high as the place.
CASE_TEST(TakenAreaPictureTest, AnAreasPicturePrintsAsItWasTakenAsHighAsItsPlace)
{
    storeKitchenPicture(claimFolder(), GetParam().bytes());
    auto form = prepareBody(BuildingKind, Home, 0, {&TForm_EstimatePrint::CBAreaPics}, {});
    const fs::path pdf = writePdf(print(*form), "taken.pdf");
    const std::vector<readback::ListedImage> listed = readback::listedImages(pdf);
    const std::vector<QImage> images = readback::extractedImages(pdf, folder() / "images");
    ASSERT_EQ(listed.size(), 1U);
    ASSERT_EQ(images.size(), 1U);
    takenpictures::expectShownAsTaken(GetParam(), images[0], listed[0].inches);
    EXPECT_NEAR(listed[0].inches.height(), 1.45, 0.01);
}

INSTANTIATE_CASES(Taken, TakenAreaPictureTest, takenpictures::takenPictures,
    [](const testing::TestParamInfo<takenpictures::TakenPicture> &row) { return std::string(row.param.name); });

class UntrustedResolutionAreaTest : public AreaBodyTest,
                                    public testcases::WithCase<untrustedresolutions::UntrustedResolution>
{
};

// A picture whose resolution pair no scanner, fax or camera writes prints in the shape of its
// pixels inside its place of 2.4 x 1.45 in.
CASE_TEST(UntrustedResolutionAreaTest, PrintsInTheShapeOfItsPixelsInItsPlace)
{
    storeKitchenPicture(claimFolder(), GetParam().bytes());
    auto form = prepareBody(BuildingKind, Home, 0, {&TForm_EstimatePrint::CBAreaPics}, {});
    const fs::path pdf = writePdf(print(*form), "untrusted.pdf");
    const std::vector<readback::ListedImage> listed = readback::listedImages(pdf);
    ASSERT_EQ(listed.size(), 1U);
    untrustedresolutions::expectPixelsShape(GetParam(), listed[0], QSizeF(2.4, 1.45));
}

INSTANTIATE_CASES(Pairs, UntrustedResolutionAreaTest,
    untrustedresolutions::untrustedResolutions, untrustedresolutions::rowName);

TEST_F(AreaBodyTest, APagesFirstItemPrintsWithItsNotesCutToTheLinesLeft)
{
    auto form = prepareBody(BuildingKind, Cellar, 0, {}, {UserNotes});
    const fs::path pdf = writePdf(print(*form), "cellar.pdf");
    const std::string first = layoutText(pdf, 1);
    EXPECT_THAT(first, ContainsRegex("1.0 EA +Sump pump +\\$400.00"));
    EXPECT_THAT(first, HasSubstr("Pump note 1.\n"));
    const std::string all = layoutText(pdf);
    EXPECT_THAT(all, Not(HasSubstr("Pump note 120.")));
    EXPECT_EQ(occurrences(all, "Sump pump"), 1);
    EXPECT_THAT(all, ContainsRegex("Totals For Cellar +\\$400.00"));
}

// An area whose items run over several pages: items of one, two and three description lines in
// turn, so that some page is filled to its last line by an item and closed right under it. The
// rule closing such a page keeps clear of the last row's descenders ("p" of "replace"), as the
// rule under a heading does.
TEST_F(AreaBodyTest, TheRuleClosingAPageKeepsClearOfItsLastRow)
{
    constexpr int ItemCount = 120;
    const std::string longer = " with the piping, the supports and the trim of the opening";
    {
        db::Dataset items = openTable("repairs.db");
        for (int item = 1; item <= ItemCount; ++item) {
            std::string name = "Remove and replace pipe " + std::to_string(item);
            for (int extra = 0; extra < item % 3; ++extra)
                name += longer;
            items.append();
            items.fieldByName("Unique").setAsInteger(5000 + item);
            items.fieldByName("area").setAsInteger(StudioDen);
            items.fieldByName("estimate").setAsInteger(Studio);
            items.fieldByName("name").setAsString(name);
            items.fieldByName("ScreenOrder").setAsInteger(1 + item);
            items.fieldByName("trade").setAsInteger(6);
            items.fieldByName("subtrade").setAsInteger(1);
            items.fieldByName("Recoverable").setAsBoolean(true);
            items.fieldByName("Quantity").setAsFloat(1);
            items.fieldByName("UOM").setAsString("EA");
            items.fieldByName("UOMCode").setAsInteger(7);
            for (const char *amount : {"UCTotal", "MAT_RCV", "RCV", "ACV", "Mat_ACV"})
                items.fieldByName(amount).setAsFloat(10);
            items.post();
        }
    }
    auto form = prepareBody(BuildingKind, Studio, 0, {}, {});
    const fs::path pdf = writePdf(print(*form), "studio.pdf");
    ASSERT_GE(pdfPageCount(pdf), 4);
    const std::vector<readback::WordBesideRule> crossed = readback::wordsCrossedByRules(pdf, folder());
    EXPECT_TRUE(crossed.empty()) << testing::PrintToString(crossed);
}

TEST_F(AreaBodyTest, APictureWhoseDataIsNoImagePrintsItsTitleAndCommentAndNamesItsRow)
{
    auto form = prepareBody(BuildingKind, Cellar, 0, {&TForm_EstimatePrint::CBAreaPics}, {});
    testing::internal::CaptureStderr();
    const fs::path pdf = writePdf(print(*form), "layered.pdf");
    const std::string errors = testing::internal::GetCapturedStderr();
    const std::string text = layoutText(pdf);
    EXPECT_THAT(text, HasSubstr("Layered scan"));
    EXPECT_THAT(text, HasSubstr("Annotated drawing."));
    EXPECT_EQ(occurrences(errors, "\n"), 1) << errors;
    EXPECT_THAT(errors, HasSubstr("Image.db row 9"));
    const std::string images = readback::commandOutput(
        QStringLiteral("pdfimages"), {QStringLiteral("-list"), QString::fromStdString(pdf.string())});
    // The two heading lines only: no image.
    EXPECT_EQ(occurrences(images, "\n"), 2) << images;
}

TEST_F(AreaBodyTest, LevelsBeyondTheGroupMemoryShareItsFirstAndLastLevels)
{
    auto form = prepareBody(BuildingKind, Tower, 0, {}, {});
    const std::string text = printedText(*form, "tower.pdf");
    // The level-0 group took level 1's place; levels 15 and 16 share the last level.
    EXPECT_THAT(text, ContainsRegex("Main Grouping: +Ground"));
    EXPECT_THAT(text, HasSubstr("Sub-group #14:"));
    EXPECT_THAT(text, HasSubstr("Sub-group #15:"));
    EXPECT_THAT(text, Not(HasSubstr("Sub-group #16:")));
    EXPECT_THAT(text, ContainsRegex("Estimate Section: +Belfry"));
    EXPECT_THAT(text, ContainsRegex("Totals For Belfry +\\$15.00"));
}

struct MarkerCase
{
    const char *name;
    int kind;
    int estimateId;
    int unitCostOption;
    const char *item;
    bool marked;
};

// Both items' unit costs differ from the price database's.
const MarkerCase markerCases[] = {
    {"BuildingCost", BuildingKind, Home, 0, "Base cabinets", true},
    {"BuildingBlank", BuildingKind, Home, 1, "Base cabinets", true},
    {"BuildingLine", BuildingKind, Home, 2, "Base cabinets", true},
    {"ContentsCost", ContentsKind, HomeContents, 0, "Television", true},
    {"ContentsBlank", ContentsKind, HomeContents, 1, "Television", false},
    {"ContentsLine", ContentsKind, HomeContents, 2, "Television", false},
};

class OverrideMarkerTest : public AreaBodyTest, public testcases::WithCase<MarkerCase>
{
};

CASE_TEST(OverrideMarkerTest, MarksAnOverriddenUnitCostAsItsKindAndCostOptionAllow)
{
    const MarkerCase &row = GetParam();
    auto form = prepareBody(row.kind, row.estimateId, 0, {}, {Overrides});
    form->RGCosts->setItemIndex(row.unitCostOption);
    const std::string line = lineWith(printedText(*form, "marker.pdf"), row.item);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.find('*') != std::string::npos, row.marked) << line;
}

INSTANTIATE_CASES(Options, OverrideMarkerTest, markerCases,
    [](const testing::TestParamInfo<MarkerCase> &testInfo) { return std::string(testInfo.param.name); });

struct BodyGoldenCase
{
    const char *name;
    int kind;
    int estimateId;
    std::vector<QCheckBox * TForm_EstimatePrint::*> header;
    std::vector<int> lineItems;
    const char *golden;
};

class BodyGoldenTest : public AreaBodyTest, public testcases::WithCase<BodyGoldenCase>
{
protected:
    report::Document printedBody()
    {
        const BodyGoldenCase &row = GetParam();
        auto form = prepareBody(row.kind, row.estimateId, 0, {}, {});
        for (QCheckBox *TForm_EstimatePrint::*box : row.header)
            ((*form).*box)->setChecked(true);
        for (int code : row.lineItems)
            form->setLineItemOption(code, true);
        return print(*form);
    }
};

CASE_TEST(BodyGoldenTest, PageMatchesItsGoldenImage)
{
    golden::expectGoldenPage(printedBody(), fs::path(TEST_SOURCE_DIR) / "golden" / GetParam().golden);
}

// A line item's description, wrapped over lines of its own, keeps its cell's text margin off the
// column's lines, as the figures of the row do: none of the page's lines touches a word.
CASE_TEST(BodyGoldenTest, NoLineTouchesAWord)
{
    const fs::path pdf = writePdf(printedBody(), "body.pdf");
    const std::vector<readback::WordBesideRule> crossed = readback::wordsCrossedByRules(pdf, folder());
    EXPECT_TRUE(crossed.empty()) << testing::PrintToString(crossed);
}

const BodyGoldenCase bodyGoldenCases[] = {
    // The kitchen's picture band and sections, and the line items of three area kinds, on one page.
    {"CondensedBuilding", BuildingKind, Home, {&TForm_EstimatePrint::CBMain, &TForm_EstimatePrint::CBAreaPics},
        {CustomItems, WallPercent, DepreciationPercent, Numbers}, "condensed-building-body.png"},
    {"CondensedContents", ContentsKind, HomeContents, {&TForm_EstimatePrint::CBNotes},
        {UserNotes, WallPercent, Numbers, ContentsFeatures}, "condensed-contents-body.png"},
};

INSTANTIATE_CASES(Pages, BodyGoldenTest, bodyGoldenCases,
    [](const testing::TestParamInfo<BodyGoldenCase> &testInfo) { return std::string(testInfo.param.name); });

} // namespace

} // namespace estimatetest
