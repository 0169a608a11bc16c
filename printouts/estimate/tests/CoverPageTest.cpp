// The cover page printed to PDF and read back with poppler's layout text: the title, the section
// bars, the building information with the dot grid where no diagram is chosen, the valuation, the
// recap of the totals, the comments cut to their box, and the vitals.
#include "EstimateFixture.h"
#include "HeaderTemplateRows.h"

#include <testcases/TestCases.h>

#include "../../../platform/richtext/tests/TabStopCases.h"
#include "PictureArea.h"
#include "WordBoxes.h"

#include <PdfReadBack.h>
#include <ScannedPages.h>
#include <TakenPictures.h>

#include <core/Misc_Funcs.h>
#include <report/Canvas.h>
#include <report/Document.h>
#include <report/PageOperations.h>
#include <report/Report.h>

#include <gmock/gmock.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace estimatetest {

namespace {

using estimate::TForm_EstimatePrint;
using picturearea::PictureDpi;
using picturearea::redArea;
using picturearea::redJpeg;
using picturearea::whiteAbove;
using readback::layoutText;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

// Claim 5004. "Home": line items 8,784.00 RCV, 1,200.00 recoverable depreciation, 7,584.00 ACV; a
// deductible of 1,000.00; no valuation cost; "Ranch", 1.5 stories, dep table "Local Table" and 40
// lines of notes. "Barn": a user valuation (100.00 per foot) and a database one (50.00), 1,000 and
// 200 square feet.

class CoverPageTest : public EstimateFixture
{
protected:
    void SetUp() override
    {
        EstimateFixture::SetUp();
        openClaim(BodyClaim);
    }

    // The cover page alone, with the given sections.
    std::unique_ptr<TForm_EstimatePrint> prepareCover(
        int estimateId, std::initializer_list<QCheckBox * TForm_EstimatePrint::*> sections)
    {
        auto form = prepareBare(BuildingKind, estimateId);
        form->CBCover->setChecked(true);
        for (QCheckBox *TForm_EstimatePrint::*box : sections)
            ((*form).*box)->setChecked(true);
        return form;
    }

    // User 7's row of Header.db holds `templateRtf`.
    void writeTemplateOfUser7(const std::string &templateRtf)
    {
        headertemplates::writeTemplateOfUser(folder(), 7, templateRtf);
    }

    // Diagram `diagramId`'s picture is `bytes`.
    void setDiagramPicture(std::int32_t diagramId, std::string_view bytes)
    {
        db::Dataset diagrams;
        diagrams.setDatabaseName(claimFolder());
        diagrams.setTableName("diags.db");
        diagrams.open();
        ASSERT_TRUE(diagrams.findKey({diagramId}));
        diagrams.edit();
        diagrams.fieldByName("ImageData").setBytes(bytes);
        diagrams.post();
        diagrams.close();
    }
};

TEST_F(CoverPageTest, EverySectionPrintsUnderItsBarWithTheRecapOfTheTotals)
{
    auto form = prepareCover(Home,
        {&TForm_EstimatePrint::CBInfo, &TForm_EstimatePrint::CBVal, &TForm_EstimatePrint::CBRecap,
            &TForm_EstimatePrint::CBEnote, &TForm_EstimatePrint::CBVital, &TForm_EstimatePrint::CBrec});
    const std::string text = printedPage(*form, "cover.pdf");

    EXPECT_THAT(text, HasSubstr("HOME"));
    EXPECT_THAT(text, HasSubstr("Cover Page"));
    for (const char *title : {"BUILDING INFORMATION", "ESTIMATE RECAP", "ESTIMATE COMMENTS", "ESTIMATE VITALS"})
        EXPECT_THAT(text, HasSubstr(title)) << title;
    // No valuation cost: the section is unchecked and left out.
    EXPECT_THAT(text, Not(HasSubstr("BUILDING VALUATION")));
    EXPECT_FALSE(form->CBVal->isChecked());

    // Only the fields the row fills print.
    EXPECT_THAT(text, ContainsRegex("Type of Building: +Ranch"));
    EXPECT_THAT(text, ContainsRegex("Number of Stories: +1.5"));
    EXPECT_THAT(text, Not(HasSubstr("Type of Foundation:")));
    // No diagram chosen: the right half is the 30-column dot grid.
    EXPECT_THAT(text, ContainsRegex("(\\. +){29}\\."));

    EXPECT_THAT(text, ContainsRegex("Estimate Grand Totals: +\\$8,784.00\n"));
    EXPECT_THAT(text, ContainsRegex("Total Depreciation: +\\(\\$1,200.00\\) +Recoverable Depreciation: +\\$1,200.00"));
    EXPECT_THAT(text, ContainsRegex("A.C.V. Estimate Totals: +\\$7,584.00 +Non-Recoverable Depreciation: +\\$0.00"));
    EXPECT_THAT(text, ContainsRegex("Policy Deductible: +\\(\\$1,000.00\\) +Total Depreciation: +\\$1,200.00"));
    // 7,584.00 - 1,000.00.
    EXPECT_THAT(text, ContainsRegex("Final Totals: +\\$6,584.00"));

    EXPECT_THAT(text, ContainsRegex("Database: +Residential +Location Factors: +\\(0L/0M/0E\\)"));
    EXPECT_THAT(text, ContainsRegex("Price Table: +Std 2024 +Dep Table: +Local Table"));
    EXPECT_THAT(text, ContainsRegex("Local Mod Table: +None +Show Overrides: +Off"));
}

// A bar's title stands inside its bar: the lowest point of its letters, as poppler boxes the word,
// is above the bar's lower edge, not across it.
TEST_F(CoverPageTest, BarTitlesStandInsideTheirBars)
{
    auto form = prepareCover(Home,
        {&TForm_EstimatePrint::CBInfo, &TForm_EstimatePrint::CBRecap, &TForm_EstimatePrint::CBEnote,
            &TForm_EstimatePrint::CBVital});
    const report::Document document = print(*form);
    ASSERT_EQ(document.pageCount(), 1);
    struct Bar
    {
        std::string title;
        QRectF rect; // inches
    };
    constexpr double BarHeight = 0.26; // inches
    std::vector<Bar> bars;
    std::optional<QRectF> barWithoutTitle;
    for (const report::PageOperation &operation : report::pageOperations(document, 0)) {
        using Kind = report::PageOperation::Kind;
        if (operation.kind == Kind::Rectangle && std::abs(operation.rect.height() - BarHeight) < 1e-6) {
            barWithoutTitle = operation.rect;
        } else if (operation.kind == Kind::Text && barWithoutTitle) {
            bars.push_back({operation.text, *barWithoutTitle});
            barWithoutTitle.reset();
        }
    }
    ASSERT_EQ(bars.size(), 4u);

    const std::vector<WordBox> words = wordBoxes(writePdf(document, "bars.pdf"));
    for (const Bar &bar : bars) {
        const double top = bar.rect.top();
        const double bottom = bar.rect.bottom();
        const std::string lastWord = bar.title.substr(bar.title.rfind(' ') + 1);
        const WordBox *box = nullptr;
        for (const WordBox &word : words) {
            if (word.text == lastWord && word.bottom > top && word.top < bottom)
                box = &word;
        }
        ASSERT_NE(box, nullptr) << bar.title;
        EXPECT_LE(box->bottom, bottom) << bar.title;
        EXPECT_GE(box->top, top) << bar.title;
    }
}

// The user's own page-header template takes the insured block's place on the cover page only,
// and only with "Header-Choice" 1; any other non-zero choice leaves the cover's top free.
struct CustomHeaderCase
{
    const char *name;
    const char *choice;
    bool customHeader;
    bool insuredBlock;
};

class CustomHeaderTest : public CoverPageTest, public testcases::WithCase<CustomHeaderCase>
{
protected:
    // User 7's template, one line with a merge field RPTFIELD.DB does not know.
    void writeHeaderTemplate()
    {
        writeTemplateOfUser7("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\paperw10440\\paperh720\\margl0\\margr0"
                             "\\margt0\\margb0\\f0\\fs20 OUR CUSTOM HEADER {\\field{\\*\\fldinst {MERGEFIELD Nope}}"
                             "{\\fldrslt {[[Nope]]}}}*\\par}");
    }
};

CASE_TEST(CustomHeaderTest, OnTheCoverPageOnly)
{
    const CustomHeaderCase &row = GetParam();
    writeHeaderTemplate();
    setUserPrefs(row.choice);
    const std::int32_t savedUser = core::CurrentUserID;
    core::CurrentUserID = 7;
    auto form = prepareCover(Home, {&TForm_EstimatePrint::CBRecap});
    form->CBEst->setChecked(true);
    const fs::path pdf = writePdf(print(*form), "custom-header.pdf");
    core::CurrentUserID = savedUser;
    ASSERT_EQ(pdfPageCount(pdf), 2);
    const std::string cover = pageText(pdf, 1);
    const std::string body = pageText(pdf, 2);

    EXPECT_EQ(cover.find("OUR CUSTOM HEADER <invalid code: \"[[Nope]]\">\n") != std::string::npos, row.customHeader)
        << cover;
    EXPECT_EQ(cover.find("INSURED") != std::string::npos, row.insuredBlock) << cover;
    EXPECT_THAT(cover, HasSubstr("ESTIMATE RECAP"));
    EXPECT_THAT(body, Not(HasSubstr("OUR CUSTOM HEADER")));
}

INSTANTIATE_CASES(Choices, CustomHeaderTest,
    testing::Values(CustomHeaderCase{"None", "", false, true}, CustomHeaderCase{"Zero", "Header-Choice=0\r\n", false, true},
        CustomHeaderCase{"Template", "Header-Choice=1\r\n", true, false},
        CustomHeaderCase{"SpaceOnly", "Header-Choice=2\r\n", false, false}),
    [](const testing::TestParamInfo<CustomHeaderCase> &row) { return std::string(row.param.name); });

// The cover printed with `rtf` as user 7's header template, chosen in the user's options.
struct TemplateCover
{
    int pages;
    fs::path pdf;
    std::string messages; // what the printing wrote to stderr
    report::Document document;
};

class TemplateCoverTest : public CoverPageTest
{
protected:
    TemplateCover printWithTemplate(const std::string &rtf, const char *pdfName)
    {
        writeTemplateOfUser7(rtf);
        setUserPrefs("Header-Choice=1\r\n");
        const std::int32_t savedUser = core::CurrentUserID;
        core::CurrentUserID = 7;
        auto form = prepareCover(Home,
            {&TForm_EstimatePrint::CBInfo, &TForm_EstimatePrint::CBRecap, &TForm_EstimatePrint::CBEnote,
                &TForm_EstimatePrint::CBVital});
        testing::internal::CaptureStderr();
        report::Document document = print(*form);
        std::string messages = testing::internal::GetCapturedStderr();
        core::CurrentUserID = savedUser;
        return {document.pageCount(), writePdf(document, pdfName), std::move(messages), std::move(document)};
    }
};

// A template taller than the inch the cover keeps for its header takes that inch, and an empty one
// draws nothing: the cover keeps every section and its totals above the footer.
class CoverTemplateTest : public TemplateCoverTest,
                          public testcases::WithCase<headertemplates::TallTemplateCase>
{
};

CASE_TEST(CoverTemplateTest, TheCoverKeepsItsSectionsAndTotals)
{
    const headertemplates::TallTemplateCase &row = GetParam();
    const TemplateCover printed = printWithTemplate(headertemplates::tallTemplate(row), "cover-template.pdf");
    ASSERT_EQ(printed.pages, 1);
    const fs::path &pdf = printed.pdf;
    const std::string &messages = printed.messages;
    const std::string cover = layoutText(pdf, 1);

    for (const char *title : {"BUILDING INFORMATION", "ESTIMATE RECAP", "ESTIMATE COMMENTS", "ESTIMATE VITALS"})
        EXPECT_THAT(cover, HasSubstr(title)) << title;
    EXPECT_THAT(cover, ContainsRegex("Estimate Grand Totals: +\\$8,784.00"));
    EXPECT_THAT(cover, ContainsRegex("Final Totals: +\\$6,584.00"));
    EXPECT_EQ(cover.find("Template line 1") != std::string::npos, row.heightInches > 0) << cover;
    // The vitals, the last section, end above the bottom margin (0.65 inch and the header's 0.3).
    double vitalsBottom = 0;
    for (const WordBox &word : wordBoxes(pdf)) {
        if (word.text == "VITALS" || word.text == "Overrides:")
            vitalsBottom = std::max(vitalsBottom, word.bottom);
    }
    EXPECT_GT(vitalsBottom, 0);
    EXPECT_LT(vitalsBottom, 11 - 0.95);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), row.heightInches > 1 ? 1 : 0) << messages;
}

INSTANTIATE_CASES(Templates, CoverTemplateTest, headertemplates::tallTemplateCases,
    [](const testing::TestParamInfo<headertemplates::TallTemplateCase> &row) { return std::string(row.param.name); });

// A template as its user types it, on the editor's own page or another a user gave it, prints both
// its lines within the inch above the cover's sections, without a word on stderr.
class TypedTemplateTest : public TemplateCoverTest,
                          public testcases::WithCase<headertemplates::TypedTemplateCase>
{
};

CASE_TEST(TypedTemplateTest, PrintsItsLinesAboveTheSections)
{
    const TemplateCover printed =
        printWithTemplate(headertemplates::typedTemplate(GetParam()), "cover-typed-template.pdf");
    ASSERT_EQ(printed.pages, 1);
    const fs::path &pdf = printed.pdf;
    const std::string &messages = printed.messages;
    const std::string cover = layoutText(pdf, 1);

    EXPECT_THAT(cover, HasSubstr("Typed header one\n"));
    EXPECT_THAT(cover, HasSubstr("Typed header two\n"));
    for (const char *title : {"BUILDING INFORMATION", "ESTIMATE RECAP", "ESTIMATE COMMENTS", "ESTIMATE VITALS"})
        EXPECT_THAT(cover, HasSubstr(title)) << title;
    EXPECT_THAT(cover, ContainsRegex("Final Totals: +\\$6,584.00"));
    // Its lines within the inch the cover keeps for it, the sections below it.
    double headerBottom = 0;
    double sectionsTop = 11;
    for (const WordBox &word : wordBoxes(pdf)) {
        if (word.text == "Typed")
            headerBottom = std::max(headerBottom, word.bottom);
        if (word.text == "BUILDING")
            sectionsTop = std::min(sectionsTop, word.top);
    }
    EXPECT_GT(headerBottom, 0);
    EXPECT_LT(headerBottom, sectionsTop);
    EXPECT_EQ(messages, "");
}

INSTANTIATE_CASES(Templates, TypedTemplateTest, headertemplates::typedTemplateCases,
    [](const testing::TestParamInfo<headertemplates::TypedTemplateCase> &row) { return std::string(row.param.name); });

// A template as the editor saves it, on each page its Page dialog gives it, with each content a
// user types: every line and picture fits in the inch, so each prints whole within the band above
// the cover's sections, and nothing is said.
class EditorsTemplateTest
    : public TemplateCoverTest,
      public testcases::WithCase<std::tuple<headertemplates::TemplatePage, headertemplates::TemplateContent>>
{
};

CASE_TEST(EditorsTemplateTest, PrintsEveryLineAndPictureWithinTheBand)
{
    const auto &[page, content] = GetParam();
    const TemplateCover printed =
        printWithTemplate(headertemplates::editorsTemplate(page, content), "cover-editors-template.pdf");
    ASSERT_EQ(printed.pages, 1);
    EXPECT_EQ(printed.messages, "");
    headertemplates::expectCoverHoldsTemplate(readback::pdfWords(printed.pdf, 1),
        report::renderToImage(printed.document, 0, PictureDpi), content, {"BUILDING"});
}

INSTANTIATE_CASES(PagesAndContents, EditorsTemplateTest,
    testing::Combine(
        testing::ValuesIn(headertemplates::templatePages), testing::ValuesIn(headertemplates::templateContents)),
    [](const auto &row) { return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param).name; });

// A template imported with its lines spaced in any of RTF's ways, on the editor's pages: every line
// that fits the inch prints whole within the band above the cover's sections, and nothing is said; text
// past the inch is cut at a line's end, with the one message.
class SpacedTemplateTest
    : public TemplateCoverTest,
      public testcases::WithCase<std::tuple<spacedtemplates::SpacingCase, spacedtemplates::SpacedPage>>
{
};

CASE_TEST(SpacedTemplateTest, PrintsEveryLineThatFitsTheInch)
{
    const auto &[row, page] = GetParam();
    const TemplateCover printed =
        printWithTemplate(spacedtemplates::spacedTemplate(row, page), "cover-spaced-template.pdf");
    ASSERT_EQ(printed.pages, 1);
    headertemplates::expectSpacedLinesPrinted(readback::pdfWords(printed.pdf, 1), printed.messages, row, {"BUILDING"});
}

INSTANTIATE_CASES(SpacingsAndPages, SpacedTemplateTest,
    testing::Combine(testing::ValuesIn(spacedtemplates::spacingCases), testing::ValuesIn(spacedtemplates::spacedPages)),
    [](const auto &row) { return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param).name; });

// A header template of each case (see TabStopCases.h), 10-pt lines on a Letter page without margins
// narrowed to the band from 0.625 in: every tab where RTF puts it on the cover.
class TemplateTabStopsTest : public TemplateCoverTest, public testcases::WithCase<tabstops::StopCase>
{
};

CASE_TEST(TemplateTabStopsTest, EveryTabIsWhereRtfPutsIt)
{
    const TemplateCover printed = printWithTemplate(tabstops::templateRtf(GetParam()), "cover-tab-stops.pdf");
    ASSERT_EQ(printed.pages, 1);
    tabstops::expectWordsAtStops(readback::pdfWords(printed.pdf, 1), GetParam(), 0.625);
}

INSTANTIATE_CASES(Cases, TemplateTabStopsTest, tabstops::stopCases(), tabstops::caseName);

struct CommentsCase
{
    const char *name;
    bool otherSections;
    bool lastLinePrints;
    double minSpacing; // points from one note line to the next
    double maxSpacing;
};

class CommentsTest : public CoverPageTest, public testcases::WithCase<CommentsCase>
{
protected:
    // The distance between the tops of the first two note lines, from poppler's word boxes.
    static double noteLineSpacing(const fs::path &pdf)
    {
        const std::vector<WordBox> notes = readback::wordsReading(wordBoxes(pdf), "Note");
        return notes.size() >= 2 ? (notes[1].top - notes[0].top) * readback::PointsPerInch : 0;
    }
};

// 40 note lines. Alone, the comments box runs down the page and holds them all at 10 points
// (Arial's line is 1.15 em: 11.5 points). Under the information, recap and vitals boxes it does
// not: the notes drop to 8 points (9.2-point lines) and are cut at the last whole line that fits.
CASE_TEST(CommentsTest, NotesPrintAt10PointsOrDropTo8AndAreCutToTheBox)
{
    const CommentsCase &row = GetParam();
    auto form = row.otherSections ? prepareCover(Home,
                    {&TForm_EstimatePrint::CBInfo, &TForm_EstimatePrint::CBRecap, &TForm_EstimatePrint::CBEnote,
                        &TForm_EstimatePrint::CBVital})
                                  : prepareCover(Home, {&TForm_EstimatePrint::CBEnote});
    const report::Document document = print(*form);
    const fs::path pdf = writePdf(document, "comments.pdf");
    const std::string text = layoutText(pdf);
    EXPECT_THAT(text, HasSubstr("Note line 1."));
    EXPECT_EQ(text.find("Note line 40.") != std::string::npos, row.lastLinePrints);
    const double spacing = noteLineSpacing(pdf);
    EXPECT_GT(spacing, row.minSpacing);
    EXPECT_LT(spacing, row.maxSpacing);
}

const CommentsCase commentsCases[] = {
    {"Alone", false, true, 10.5, 12.5},
    {"UnderOtherSections", true, false, 8.5, 10.0},
};

INSTANTIATE_CASES(Boxes, CommentsTest, commentsCases,
    [](const testing::TestParamInfo<CommentsCase> &testInfo) { return std::string(testInfo.param.name); });

struct PictureCase
{
    const char *name;
    int diagramId;
    int pictureWidth; // pixels of the stored JPEG
    int pictureHeight;
    double expectedWidth; // inches on the page
    double expectedHeight;
};

class PictureDiagramTest : public CoverPageTest, public testcases::WithCase<PictureCase>
{
protected:
    // Diagrams above version 1 keep a JPEG picture in their ImageData blob.
    void storePicture(int diagramId, int width, int height)
    {
        const QByteArray jpeg = redJpeg(width, height);
        ASSERT_FALSE(jpeg.isEmpty());
        setDiagramPicture(diagramId, std::string_view(jpeg.constData(), static_cast<std::size_t>(jpeg.size())));
    }
};

// The box beside the information rows is W / 2 - 0.2 = 3.55 inches wide and 2.85 - 0.26 - 0.2 =
// 2.39 inches high (W = 8.5 - 2 x 0.5), its corner at PW / 2 + 0.1 = 4.35 inches. A wide picture
// takes the box's width, a tall one its height; both start at the box's top-left corner.
CASE_TEST(PictureDiagramTest, APictureIsFittedIntoTheBoxFromItsTopLeftCorner)
{
    const PictureCase &row = GetParam();
    storePicture(row.diagramId, row.pictureWidth, row.pictureHeight);
    auto form = prepareCover(Home, {&TForm_EstimatePrint::CBInfo});
    form->LUCB->setCurrentIndex(form->LUCB->findData(row.diagramId));
    form->DiagramID = row.diagramId;
    const report::Document document = print(*form);
    const QImage page = report::renderToImage(document, 0, PictureDpi);
    const QRect area = redArea(page);
    ASSERT_FALSE(area.isEmpty());
    EXPECT_NEAR(area.left() / PictureDpi, 4.35, 0.03);
    EXPECT_NEAR(area.width() / PictureDpi, row.expectedWidth, 0.03);
    EXPECT_NEAR(area.height() / PictureDpi, row.expectedHeight, 0.03);
    // The box starts 0.1 inch under the lower edge of the section's title bar: white paper up to it.
    EXPECT_NEAR(whiteAbove(page, area), 0.1, 0.03);
}

// 80 x 10: 3.55 wide, 3.55 / 8 = 0.44 high. 10 x 80: 2.39 high, 2.39 / 8 = 0.30 wide.
const PictureCase pictureCases[] = {
    {"Wide", 2, 80, 10, 3.55, 0.44375},
    {"Tall", 3, 10, 80, 0.29875, 2.39},
};

INSTANTIATE_CASES(Pictures, PictureDiagramTest, pictureCases,
    [](const testing::TestParamInfo<PictureCase> &testInfo) { return std::string(testInfo.param.name); });

class ScannedDiagramTest : public CoverPageTest
{
};

// A Letter page scanned at 600 dpi as diagram 3's picture stands in the 3.55 x 2.39 in box: 2.39 in
// high, 2.39 x 5100 / 6600 = 1.847 in wide; at 300 pixels an inch 555 x 717 (rounded up).
TEST_F(ScannedDiagramTest, APageScannedAtSixHundredDpiPrintsAtThreeHundredPixelsAnInchOfTheBox)
{
    for (const scannedpages::ScanKind &kind : scannedpages::scanKinds) {
        SCOPED_TRACE(kind.name);
        setDiagramPicture(3, kind.bytes());
        auto form = prepareCover(Home, {&TForm_EstimatePrint::CBInfo});
        form->LUCB->setCurrentIndex(form->LUCB->findData(3));
        form->DiagramID = 3;
        testing::internal::CaptureStderr();
        const fs::path pdf = writePdf(print(*form), "cover.pdf");
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(errors.find("cannot print"), std::string::npos) << errors;
        const std::vector<QSize> images = readback::imageSizes(pdf);
        EXPECT_EQ(std::count(images.begin(), images.end(), QSize(555, 717)), 1);
    }
}

class TakenDiagramPictureTest : public CoverPageTest, public testcases::WithCase<takenpictures::TakenPicture>
{
};

// Diagram 3's picture on the cover: a phone's photo stands, a fax keeps its resolution's
// proportions, a page turns as its file says.
CASE_TEST(TakenDiagramPictureTest, TheCoversPicturePrintsAsItWasTaken)
{
    setDiagramPicture(3, GetParam().bytes());
    auto form = prepareCover(Home, {&TForm_EstimatePrint::CBInfo});
    form->LUCB->setCurrentIndex(form->LUCB->findData(3));
    form->DiagramID = 3;
    const fs::path pdf = writePdf(print(*form), "cover.pdf");
    const std::vector<readback::ListedImage> listed = readback::listedImages(pdf);
    const std::vector<QImage> images = readback::extractedImages(pdf, folder() / "images");
    ASSERT_EQ(listed.size(), 1U);
    ASSERT_EQ(images.size(), 1U);
    takenpictures::expectShownAsTaken(GetParam(), images[0], listed[0].inches);
}

INSTANTIATE_CASES(Taken, TakenDiagramPictureTest, takenpictures::takenPictures,
    [](const testing::TestParamInfo<takenpictures::TakenPicture> &row) { return std::string(row.param.name); });

struct FittedCase
{
    const char *name;
    int bitmapWidth;
    int bitmapHeight;
    double width; // asked for, inches; not above 0: from the bitmap's aspect
    double height;
    double expectedWidth; // 0: nothing drawn
    double expectedHeight;
};

class BitmapFittedTest : public CoverPageTest, public testcases::WithCase<FittedCase>
{
};

CASE_TEST(BitmapFittedTest, TheMissingSideFollowsTheAspectAndAPictureIsAtMostSixInchesWide)
{
    const FittedCase &row = GetParam();
    auto form = prepareCover(Home, {});
    QImage bitmap;
    if (row.bitmapWidth > 0 && row.bitmapHeight > 0) {
        bitmap = QImage(row.bitmapWidth, row.bitmapHeight, QImage::Format_RGB32);
        bitmap.fill(Qt::red);
    }
    report::ReportEvents events;
    events.print = [&](report::Canvas &report) {
        form->PrintBitmapFitted(report, bitmap, 1, 1, row.width, row.height);
    };
    const QRect area = redArea(report::renderToImage(report::generateReport(events), 0, PictureDpi));
    if (row.expectedWidth == 0) {
        EXPECT_TRUE(area.isEmpty());
        return;
    }
    EXPECT_NEAR(area.left() / PictureDpi, 1, 0.03);
    EXPECT_NEAR(area.top() / PictureDpi, 1, 0.03);
    EXPECT_NEAR(area.width() / PictureDpi, row.expectedWidth, 0.03);
    EXPECT_NEAR(area.height() / PictureDpi, row.expectedHeight, 0.03);
}

const FittedCase fittedCases[] = {
    {"BothSides", 40, 10, 2, 3, 2, 3},
    {"HeightFromWidth", 40, 10, 2, 0, 2, 0.5},
    {"WidthFromHeight", 40, 10, 0, 1, 4, 1},
    // 100 x 10 at 9 inches high would be 90 wide: the height steps down by 0.01 to 0.6 (6 wide).
    {"AtMostSixWide", 100, 10, 0, 9, 6, 0.6},
    {"EmptyBitmap", 0, 0, 0, 1, 0, 0},
};

INSTANTIATE_CASES(Boxes, BitmapFittedTest, fittedCases,
    [](const testing::TestParamInfo<FittedCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(CoverPageTest, TwoValuationsOfBothOriginsShowNoSingleValuePerFoot)
{
    auto form = prepareCover(Barn, {&TForm_EstimatePrint::CBVal, &TForm_EstimatePrint::CB_FMV});
    const std::string text = printedPage(*form, "valuation.pdf");
    EXPECT_THAT(text, HasSubstr("BUILDING VALUATION"));
    // 1,000 + 200 square feet.
    EXPECT_THAT(text, ContainsRegex("Total Square Feet: +1200.0 +Estimated Total Value: +\\$200,000.00"));
    EXPECT_THAT(text, ContainsRegex("Value PSF: +N/A - Multiple Valuations +Adjustment: +\\$20,000.00"));
    EXPECT_THAT(text, ContainsRegex("PSF Source: +DVK Database/User +Estimated Fair Market Value: +\\$180,000.00"));
}

TEST_F(CoverPageTest, FairMarketValueWordsReplaceTheDepreciationWords)
{
    auto form = prepareCover(
        Home, {&TForm_EstimatePrint::CBRecap, &TForm_EstimatePrint::CBVital, &TForm_EstimatePrint::CB_FMV});
    const std::string text = printedPage(*form, "fmv.pdf");
    EXPECT_THAT(text, ContainsRegex("Total Adjustment: +\\(\\$1,200.00\\)"));
    EXPECT_THAT(text, ContainsRegex("F.M.V. Estimate Totals: +\\$7,584.00"));
    EXPECT_THAT(text, HasSubstr("Adj Table:"));
    // Show Non-recoverable Depreciation unchecked: no right column.
    EXPECT_THAT(text, Not(HasSubstr("Recoverable Adjustment:")));
    EXPECT_THAT(text, Not(HasSubstr("Depreciation")));
}

} // namespace

} // namespace estimatetest
