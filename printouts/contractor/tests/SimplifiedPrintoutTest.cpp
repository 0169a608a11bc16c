// The contractor simplified printout (print kinds 25 to 27): the letterhead from the claim's
// contractor and the phone book, the places where it differs from the Simplified format of the
// contractor estimate, its reduced dialog and its stored options. Printed in-process to PDF and
// read back with poppler; figures as in SimplifiedFormatTest.
#include "ContractorFixture.h"
#include "PageText.h"
#include "RowEdits.h"
#include "TForm_ContWastePrint.h"

#include <testcases/TestCases.h>

#include <PdfWords.h>

#include "InProcessPrint.h"
#include "contractor/ContractorPrintKinds.h"

#include <claimdb/ClaimDb.h>
#include <core/ClaimTables.h>
#include <db/Dataset.h>
#include <files/IniFile.h>
#include <report/PageOperations.h>
#include <report/Report.h>

#include <nlohmann/json.hpp>

#include <QImage>

#include <gmock/gmock.h>

#include <cstdlib>
#include <optional>
#include <regex>

namespace contractortest {

namespace {

using contractor::ContEstFormat;
using contractor::LetterheadFields;
using contractor::LetterheadLines;
using contractor::TForm_ContEstPrint;
using contractor::TForm_ContWastePrint;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;
using Json = nlohmann::json;

// One row of the letterhead table: the contractor's fields going in and the text expected to come
// out.
struct LetterheadCase
{
    // Becomes the last part of the test's name, so it has to be unique in its table and made of
    // letters, digits and underscores.
    const char *name;
    LetterheadFields fields;
    // Five entries in each row. A missing field leaves an empty string in its place, so the lines
    // below it don't move up.
    std::vector<std::string> lines;
};

// The values are matched to the members by position: street, city, state, zip, phone, extension,
// fax, email, tax id, license. They are all strings, so a change in the members' order would still
// compile and put values in the wrong lines.
LetterheadFields fullEntry()
{
    return {"88 Mill Road", "Dublin", "OH", "43017", "614-555-0103", "21", "614-555-0199", "ops@riverbend.example",
        "12-3456789", "L-77"};
}

// Takes its copy by value and the field as a pointer to member, so calls can be nested to blank
// several fields and the caller's entry stays whole.
LetterheadFields without(LetterheadFields f, std::string LetterheadFields::*field)
{
    f.*field = "";
    return f;
}

// Blanks both parts of the last line, which must then come out as an empty string and not as a row
// of blanks.
LetterheadFields withoutIds(LetterheadFields f)
{
    f.taxId.clear();
    f.license.clear();
    return f;
}

// The rows show that each optional part brings its own separator: the fax its four blanks, the
// extension its " Ext ", the license its five blanks. With fax and extension both gone the phone
// line ends right after the number, with nothing trailing.
const LetterheadCase letterheadCases[] = {
    {"Full", fullEntry(),
        {"88 Mill Road", "Dublin, OH 43017", "Phone - 614-555-0103 Ext 21    Fax - 614-555-0199",
            "ops@riverbend.example", "Tax ID - 12-3456789     License - L-77"}},
    {"NoExtension", without(fullEntry(), &LetterheadFields::extension),
        {"88 Mill Road", "Dublin, OH 43017", "Phone - 614-555-0103    Fax - 614-555-0199", "ops@riverbend.example",
            "Tax ID - 12-3456789     License - L-77"}},
    {"NoFaxNorExtension", without(without(fullEntry(), &LetterheadFields::fax), &LetterheadFields::extension),
        {"88 Mill Road", "Dublin, OH 43017", "Phone - 614-555-0103", "ops@riverbend.example",
            "Tax ID - 12-3456789     License - L-77"}},
    {"NoEmail", without(fullEntry(), &LetterheadFields::email),
        {"88 Mill Road", "Dublin, OH 43017", "Phone - 614-555-0103 Ext 21    Fax - 614-555-0199", "",
            "Tax ID - 12-3456789     License - L-77"}},
    // Without a tax id the line starts with the five blanks of the license's part.
    {"NoTaxId", without(fullEntry(), &LetterheadFields::taxId),
        {"88 Mill Road", "Dublin, OH 43017", "Phone - 614-555-0103 Ext 21    Fax - 614-555-0199",
            "ops@riverbend.example", "     License - L-77"}},
    {"NoLicense", without(fullEntry(), &LetterheadFields::license),
        {"88 Mill Road", "Dublin, OH 43017", "Phone - 614-555-0103 Ext 21    Fax - 614-555-0199",
            "ops@riverbend.example", "Tax ID - 12-3456789"}},
    {"NoIds", withoutIds(fullEntry()),
        {"88 Mill Road", "Dublin, OH 43017", "Phone - 614-555-0103 Ext 21    Fax - 614-555-0199",
            "ops@riverbend.example", ""}},
};

class LetterheadLinesTest : public testcases::TestWithCase<LetterheadCase>
{
};

CASE_TEST(LetterheadLinesTest, TheFiveLinesUnderTheName)
{
    // Compares the whole vector, so a dropped empty line or a changed order fails just as a wrong
    // text does.
    EXPECT_EQ(LetterheadLines(GetParam().fields), GetParam().lines);
}

INSTANTIATE_CASES(Entries, LetterheadLinesTest, letterheadCases,
    [](const testing::TestParamInfo<LetterheadCase> &testInfo) { return std::string(testInfo.param.name); });

// Puts the contractor on the home claim and in the phone book before each test, and keeps the path
// of the PDF printed last so that the reading helpers and the tests look at the same file.
class SimplifiedPrintoutTest : public ContractorFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first: setContractor edits the claims table in the fixture's
        // folder and then opens the claim there.
        ContractorFixture::SetUp();
        setContractor("Riverbend Builders");
        writePhoneBook(true);
    }

    void TearDown() override
    {
        // The logo is global state that LetterheadLogoTest fills. Without the reset it would still
        // be set when later tests print.
        core::CompanyLogo.reset();
        ContractorFixture::TearDown();
    }

    // Writes the name straight into the claim's row and opens the claim again afterwards, so that
    // the open claim is read with the new contractor.
    void setContractor(const std::string &name)
    {
        db::Dataset claims;
        claims.setDatabaseName(folder());
        claims.setTableName("claims.db");
        claims.open();
        // The assertion ends this helper before an edit could land on whatever row is current. It
        // needs a function that returns void, as this one does.
        ASSERT_TRUE(claims.findKey({HomeClaim}));
        claims.edit();
        claims.fieldByName("Contractor").setAsString(name);
        claims.post();
        claims.close();
        openClaim(HomeClaim);
    }

    // The contractor's entry only when asked.
    void writePhoneBook(bool withContractor)
    {
        // The letterhead takes its address from the keys ending in 2 but its phone and extension
        // from those ending in 1. There is no fax here, so the printed phone line stops after "Ext
        // 21". The empty Json stands for a phone book without this contractor.
        writeLetterheadPhoneBook(withContractor
                ? Json{{"Company", "Riverbend Builders"}, {"Address 2", "88 Mill Road"}, {"City 2", "Dublin"},
                    {"State 2", "OH"}, {"Zip 2", "43017"}, {"Phone 1", "614-555-0103"}, {"Ext 1", "21"},
                    {"Email", "ops@riverbend.example"}, {"FTID", "12-3456789"}, {"license", "L-77"}}
                : Json());
    }

    // Makes the form through the registered factory, so the kind decides which form and format
    // come out. The factory ends with this function; the form returned outlives it.
    std::unique_ptr<TForm_ContWastePrint> waste(int kind, int estimateId)
    {
        printing::TPrintFormFactory factory;
        contractor::RegisterContractorPrintKinds(factory);
        auto form = printrun::createForm<TForm_ContWastePrint>(factory, printing::TSourceIdent{kind, estimateId});
        // Clears these parts so that a test prints them only when it asks for them. Boxes not
        // listed keep the form's own state: CBUOMs, for one, stays checked on a building estimate.
        for (QCheckBox *box : {form->CBCover, form->CBTPage, form->CBAddons, form->CBAST, form->CBLessTrades,
                 form->CBTrades, form->CBAreaDimSum})
            box->setChecked(false);
        return form;
    }

    // Prints the form, writes the PDF and returns the text page by page. The PDF's pages count
    // from 1 but the vector from 0, so page 1 is texts[0].
    std::vector<std::string> pages(TForm_ContEstPrint &form, const std::string &name)
    {
        // Kept in the member because wordTop and the tests that look at words or fonts read the
        // same file after this call.
        m_pdf = writePdf(print(form), name);
        std::vector<std::string> texts;
        for (int page = 1; page <= pdfPageCount(m_pdf); ++page)
            texts.push_back(readback::layoutText(m_pdf, page));
        return texts;
    }

    // The top of the first word `word` on the page, inches from the page's top edge.
    double wordTop(int page, const std::string &word) const
    {
        const std::vector<readback::PdfWord> words = readback::pdfWords(m_pdf, page);
        const readback::PdfWord *found = readback::firstWordReading(words, page, word);
        // The pointer leads into the local vector, so only the number leaves this function. A
        // missing word gives -1, which fails a lower bound such as the 2.0 in used for the body.
        return found == nullptr ? -1 : found->top;
    }

    // Replaced by each print, so anything to be read from one PDF has to be read before the next
    // is written.
    fs::path m_pdf;
};

TEST_F(SimplifiedPrintoutTest, TheFactoryMakesTheSimplifiedPrintoutForKinds25To27)
{
    // Pairs each kind with an estimate to open for it. The expected title, format and font are the
    // same for the three kinds.
    for (const auto &[kind, estimate] : {std::pair{SimplifiedBuildingKind, Dwelling},
             {SimplifiedContentsKind, HouseholdContents}, {SimplifiedApsKind, Shed}}) {
        auto form = waste(kind, estimate);
        EXPECT_EQ(form->windowTitle().toStdString(), "Contractor Simplified Printing Options");
        EXPECT_EQ(form->format(), ContEstFormat::Simplified) << kind;
        EXPECT_EQ(form->ReportFontName, "Times Roman");
    }
}

TEST_F(SimplifiedPrintoutTest, EveryPageCarriesTheLetterheadAndTheBodyStartsTwoInchesDown)
{
    auto form = waste(SimplifiedBuildingKind, Dwelling);
    // Brings the printout to two pages or more, so the loop below also checks the letterhead and
    // page number on a page after the first.
    form->CBTPage->setChecked(true);
    const std::vector<std::string> texts = pages(*form, "letterhead.pdf");
    ASSERT_GE(texts.size(), 2U);
    for (std::size_t page = 0; page < texts.size(); ++page) {
        const std::string &text = texts[page];
        EXPECT_THAT(text, HasSubstr("Riverbend Builders"));
        EXPECT_THAT(text, HasSubstr("88 Mill Road"));
        EXPECT_THAT(text, HasSubstr("Dublin, OH 43017"));
        EXPECT_THAT(text, ContainsRegex("Phone - 614-555-0103 Ext 21"));
        EXPECT_THAT(text, HasSubstr("ops@riverbend.example"));
        // The blanks between the two ids are matched loosely because the layout text spaces words
        // by their place on the page, not by the characters drawn.
        EXPECT_THAT(text, ContainsRegex("Tax ID - 12-3456789 +License - L-77"));
        // The word boundary keeps "Page: 1" from matching a "Page: 10" or the like.
        EXPECT_THAT(text, ContainsRegex("Hale, Robin .*Page: " + std::to_string(page + 1) + "\\b"));
        // The insurer estimate's header block is not this printout's.
        EXPECT_THAT(text, Not(HasSubstr("Whitcomb")));
    }
    // The first "Main" on the page marks where the body starts. The upper bound catches a body
    // pushed too far down, the lower one a body that runs into the letterhead.
    const double top = wordTop(1, "Main");
    EXPECT_GE(top, 2.0);
    EXPECT_LT(top, 2.5);
}

// One estimate with 58.25 of transaction privilege tax: the contractor estimate's recap adds it to
// its final total, this printout's shows no row for it and ends that much lower.
TEST_F(SimplifiedPrintoutTest, TheCoverPageKeepsFourBlocksAndLeavesThePrivilegeTaxOut)
{
    // Takes the base form so that both printouts get the same tax and the same boxes. It must run
    // while a form is alive and the estimate row is in edit state, since the fields are set on
    // that shared row without a post.
    const auto coverOf = [this](TForm_ContEstPrint &form, const std::string &name) {
        db::Dataset &row = *core::EstimateTable;
        EXPECT_TRUE(row.isEditing());
        row.fieldByName("APT_RCV").setAsFloat(58.25);
        row.fieldByName("APT_OR").setAsBoolean(true);
        for (QCheckBox *box : {form.CBCover, form.CBIns, form.CBRecap, form.CBEnote, form.CBVital})
            box->setChecked(true);
        form.CBEst->setChecked(false);
        return pages(form, name).front();
    };
    // Reads the dollar figure after the recap's label as a number.
    const auto finalTotal = [](const std::string &page) {
        std::smatch match;
        EXPECT_TRUE(std::regex_search(page, match, std::regex("Estimate Final Totals: +\\$([0-9,.]+)"))) << page;
        // The "0" keeps stod from throwing when the label isn't found; the failed search has
        // already been reported by then.
        std::string figure = match.empty() ? "0" : match[1].str();
        // stod stops at a comma: "1,790.00" would be read as 1 if the commas stayed in.
        std::erase(figure, ',');
        return std::stod(figure);
    };
    auto estimateForm = prepare(BuildingKind, Dwelling);
    for (QCheckBox *box : estimateForm->findChildren<QCheckBox *>())
        box->setChecked(false);
    estimateForm->RGFormat->setItemIndex(static_cast<int>(ContEstFormat::Simplified));
    estimateForm->CB_NoDeduct->setChecked(true);
    estimateForm->RGFormat->setItemIndex(static_cast<int>(ContEstFormat::Simplified));
    const std::string estimateCover = coverOf(*estimateForm, "estimate-cover.pdf");
    // Released before the next form is made, so that only one form is alive while coverOf edits
    // the shared estimate row.
    estimateForm.reset();

    auto form = waste(SimplifiedBuildingKind, Dwelling);
    const std::string cover = coverOf(*form, "waste-cover.pdf");
    for (const char *title : {"INSURANCE INFORMATION", "ESTIMATE RECAP", "ESTIMATE COMMENTS", "ESTIMATE VITALS"})
        EXPECT_THAT(cover, HasSubstr(title));
    for (const char *title : {"BUILDING INFORMATION", "BUILDING VALUATION", "Transaction Priv"})
        EXPECT_THAT(cover, Not(HasSubstr(title)));
    EXPECT_THAT(cover, HasSubstr("Riverbend Builders")) << "the letterhead heads the cover page too";
    EXPECT_THAT(cover, HasSubstr("Estimate Grand Total:"));
    EXPECT_THAT(cover, HasSubstr("Less Deductible:"));
    EXPECT_THAT(estimateCover, HasSubstr("Transaction Priv"));
    // Checks the gap and not the totals themselves, so the test holds whatever the estimate adds
    // up to. The tolerance is for binary rounding, well under a cent.
    EXPECT_NEAR(finalTotal(estimateCover) - finalTotal(cover), 58.25, 0.001);
}

// The form with the report start's fonts and tab sets reachable, without the walk over the areas.
class LayoutProbe : public TForm_ContWastePrint
{
public:
    using TForm_ContEstPrint::saveSimplifiedLayout;
    using TForm_ContWastePrint::TForm_ContWastePrint;
};

// Saves the layout, spoils the font with another face, size and weight, then asks for the appendix
// font. Each of the three must come back, not just the name.
TEST_F(SimplifiedPrintoutTest, AppendixHeadingsTakeTheSavedRegularFontWhateverWasBoldBefore)
{
    auto form = std::make_unique<LayoutProbe>(false, 0);
    report::ReportEvents events;
    report::ReportFont used;
    // The callback gives access to a live canvas. It captures by reference, so the font is in the
    // outer variable once generateReport returns.
    events.print = [&](report::Canvas &report) {
        // Has to come before the font is changed, since this is the call that saves the regular
        // font the appendix goes back to.
        form->saveSimplifiedLayout(report);
        report.setFont("Arial", 14);
        report.setBold(true);
        form->UseAppendixRowFont(report);
        used = report.font();
    };
    // The document itself isn't needed; the run is made for what the callback records.
    static_cast<void>(report::generateReport(events));
    EXPECT_EQ(used.name, "Times Roman");
    EXPECT_EQ(used.size, 10);
    EXPECT_FALSE(used.bold);
}

TEST_F(SimplifiedPrintoutTest, ThePdfCarriesTheSerifFaceRegularAndBold)
{
    auto form = waste(SimplifiedBuildingKind, Dwelling);
    // Called for the PDF it leaves in m_pdf; the page texts are not used.
    pages(*form, "fonts.pdf");
    const std::string fonts =
        readback::commandOutput(QStringLiteral("pdffonts"), {QString::fromStdString(m_pdf.string())});
    // The blank or comma after the name makes this match the regular face alone.
    // "LiberationSerif-Bold" would otherwise satisfy it too.
    EXPECT_THAT(fonts, ContainsRegex("LiberationSerif[ ,]"));
    EXPECT_THAT(fonts, HasSubstr("LiberationSerif-Bold"));
    // A sans entry in the list would mean that some text was drawn in a face other than the serif
    // one.
    EXPECT_THAT(fonts, Not(HasSubstr("DejaVuSans")));
}

// The room measures of both forms, placed by their own tab set 5: the figures end 0.02 in inside
// the second cell (3.95 in from the page's edge in the estimate's set, 4.0 in in this form's),
// and the estimate's labels start with a blank that this form's leave out.
TEST_F(SimplifiedPrintoutTest, TheRoomMeasuresSitInEachFormsOwnCells)
{
    // Gives the kitchen a floor and a wall area before either form is made, so both printouts have
    // figures to place.
    db::Dataset areas;
    areas.setDatabaseName(claimFolder());
    areas.setTableName("Areas.db");
    areas.open();
    ASSERT_TRUE(areas.locate("UniqueTransaction", {KitchenArea}));
    areas.edit();
    areas.fieldByName("FloorSQFT").setAsFloat(180);
    areas.fieldByName("WallSQFT").setAsFloat(400);
    areas.post();
    areas.close();
    struct Placement
    {
        // Right edge of the first "SF" on the page, in inches: the end of a right-aligned figure.
        double figureEnd;
        // Left edge of the first "Walls" on the page, in inches, which shows whether a blank comes
        // before the label.
        double labelStart;
    };
    const auto placement = [this](TForm_ContEstPrint &form, const std::string &name) {
        form.CBUOMs->setChecked(true);
        pages(form, name);
        const std::vector<readback::PdfWord> words = readback::pdfWords(m_pdf, 1);
        const readback::PdfWord *sf = readback::firstWordReading(words, 1, "SF");
        const readback::PdfWord *walls = readback::firstWordReading(words, 1, "Walls");
        // EXPECT and not ASSERT, because the lambda returns a value. A word that isn't found gives
        // 0, so the position checks fail as well and no null pointer is read.
        EXPECT_NE(sf, nullptr);
        EXPECT_NE(walls, nullptr);
        return Placement{sf == nullptr ? 0 : sf->right, walls == nullptr ? 0 : walls->left};
    };
    auto estimateForm = prepare(BuildingKind, Dwelling);
    for (QCheckBox *box : estimateForm->findChildren<QCheckBox *>())
        box->setChecked(false);
    estimateForm->RGFormat->setItemIndex(static_cast<int>(ContEstFormat::Simplified));
    estimateForm->CBEst->setChecked(true);
    const Placement estimate = placement(*estimateForm, "estimate-measures.pdf");
    auto wasteForm = waste(SimplifiedBuildingKind, Dwelling);
    // The words are found by their first appearance on the page. Fewer printed parts leave fewer
    // words that could be taken for the measures.
    for (QCheckBox *box : {wasteForm->CBMain, wasteForm->CBNotes, wasteForm->CBGnotes})
        box->setChecked(false);
    const Placement simplifiedPrintout = placement(*wasteForm, "waste-measures.pdf");
    EXPECT_NEAR(estimate.figureEnd, 0.5 + 2.25 + 1.2 - 0.02, 0.01);
    // 3.98 in here against 3.93 in for the estimate. The gap of 0.05 in is wider than the
    // tolerance, so neither form could pass with the other's tab set.
    EXPECT_NEAR(simplifiedPrintout.figureEnd, 0.5 + 2.5 + 1.0 - 0.02, 0.01);
    // A blank of Times Roman at 10 points is a quarter of an em: 2.5 points.
    EXPECT_NEAR(estimate.labelStart, 0.5 + 3.45 + 0.02 + 2.5 / 72, 0.005);
    // 4.02 in, against about 4.005 in for the estimate with its blank. The tolerance is tighter
    // than for the figures because the two differ by only some 0.015 in.
    EXPECT_NEAR(simplifiedPrintout.labelStart, 0.5 + 3.5 + 0.02, 0.005);
}

TEST_F(SimplifiedPrintoutTest, WithoutAContractorEntryTheLetterheadLinesAreEmptyAndPrintingGoesOn)
{
    // Replaces the phone book written in SetUp. The name at the top comes from the claim, so it
    // still prints while the address goes.
    writePhoneBook(false);
    auto form = waste(SimplifiedBuildingKind, Dwelling);
    const std::vector<std::string> texts = pages(*form, "no-entry.pdf");
    ASSERT_FALSE(texts.empty());
    EXPECT_THAT(texts[0], HasSubstr("Riverbend Builders"));
    EXPECT_THAT(texts[0], Not(HasSubstr("88 Mill Road")));
    // The phone label stays although there is no number: the line ends right after it.
    EXPECT_THAT(texts[0], ContainsRegex("Phone - *\n"));
    EXPECT_THAT(texts[0], HasSubstr("Totals For : Kitchen"));
}

// A logo size and whether anything of it should show on the page.
struct LogoCase
{
    const char *name;
    QSize size;
    // Expected color at the two points inside the logo; the two points outside must stay clear in
    // both cases.
    bool drawn;
};

class LetterheadLogoTest : public SimplifiedPrintoutTest, public testcases::WithCase<LogoCase>
{
};

// The logo's longer side is 1 in from (0.5 in, 0.5 in): a 200 x 100 logo covers 1 x 0.5 in.
CASE_TEST(LetterheadLogoTest, TheLogoFitsAnInchSquareAtTheCorner)
{
    const LogoCase &c = GetParam();
    QImage logo(c.size, QImage::Format_RGB32);
    // An image without height is a null image in Qt and filling it does nothing, so the second
    // case hands the printout a logo with no pixels.
    logo.fill(Qt::red);
    core::CompanyLogo = logo;
    auto form = waste(SimplifiedBuildingKind, Dwelling);
    const report::Document document = print(*form);
    // At 100 dots to the inch a position in inches times 100 is the pixel, so 1.45 in falls at
    // about pixel 145.
    constexpr double dpi = 100;
    const QImage page = report::renderToImage(document, 0, dpi).convertToFormat(QImage::Format_RGB32);
    // The limits leave room for smoothing when the logo is scaled, yet still rule out white paper
    // and black text.
    const auto isRed = [&page](double x, double y) {
        const QColor pixel = page.pixelColor(static_cast<int>(x * dpi), static_cast<int>(y * dpi));
        return pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60;
    };
    EXPECT_EQ(isRed(0.55, 0.55), c.drawn);
    // Close to the lower right corner of the 1 x 0.5 in area, which ends at (1.5, 1.0). Together
    // with the point before it this shows that the logo fills its width and height.
    EXPECT_EQ(isRed(1.45, 0.95), c.drawn);
    EXPECT_FALSE(isRed(1.45, 1.05)) << "the shorter side is half an inch";
    // Left of the half-inch margin, so a logo placed too far out is caught.
    EXPECT_FALSE(isRed(0.45, 0.55));
}

// The second size has no height to take a ratio from: the printout must still complete, with no
// logo drawn.
const LogoCase logoCases[] = {
    {"Wide", QSize(200, 100), true},
    {"ZeroHeight", QSize(200, 0), false},
};

INSTANTIATE_CASES(Logos, LetterheadLogoTest, logoCases,
    [](const testing::TestParamInfo<LogoCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(SimplifiedPrintoutTest, TheTotalsBlockLeavesThePrivilegeTaxOut)
{
    auto form = waste(SimplifiedBuildingKind, Dwelling);
    db::Dataset &row = *core::EstimateTable;
    // The tax is set on the row that the form leaves in edit state, so the form has to be made
    // first.
    ASSERT_TRUE(row.isEditing());
    row.fieldByName("APT_RCV").setAsFloat(58.25);
    row.fieldByName("APT_OR").setAsBoolean(true);
    const std::vector<std::string> texts = pages(*form, "no-privilege-tax.pdf");
    const std::string &last = texts.back();
    // 2,790.00 less the coverage's 1,000.00; the 58.25 of tax is in neither total.
    EXPECT_THAT(last, ContainsRegex("Estimate Grand Total +\\$2,790\\.00"));
    EXPECT_THAT(last, ContainsRegex("Less Deductible Amount +\\$1,000\\.00"));
    // With the tax counted in, this would read 1,848.25.
    EXPECT_THAT(last, ContainsRegex("BUILDING ESTIMATE FINAL TOTAL +\\$1,790\\.00"));
    EXPECT_THAT(last, Not(HasSubstr("Privilege Tax")));
}

// The Household Contents' sofa, 800.00 by the totaller, printed in the Simplified format's contents
// layout (tab set 13 from the left margin: 0.5 in for the number, the name from 1.0 in) in this
// printout's Times Roman: headings 8 points bold, the row 8 points; the living room's totals row
// adds up what printed, and a printed sum off the totaller's shows the error box.
struct ContentsRowCase
{
    const char *name;
    double rcv; // the sofa's own RCV field
    const char *rowEnd; // the row's estimate cell, regex
    const char *areaTotal; // regex
    // Whether the printout should raise exactly one message box; otherwise none at all.
    bool errorBox;
};

const ContentsRowCase contentsRowCases[] = {
    {"AsTotalled", 800, "\\$800\\.00", "Totals For : Living Room +\\$800\\.00", false},
    // The printed RCV a dollar over the 800.00 the totaller works out: the row keeps what printed.
    {"OffTheTotaller", 801, "\\$801\\.00", "Totals For : Living Room +\\$801\\.00", true},
};

// Adds a look at the drawing operations to the fixture, for positions and fonts that the PDF's
// text doesn't give.
class SimplifiedContentsTest : public SimplifiedPrintoutTest, public testcases::WithCase<ContentsRowCase>
{
protected:
    // The text drawn first with exactly these characters, with the font it was drawn in.
    struct DrawnText
    {
        QPointF baseline;
        report::PageOperation font;
    };
    // Walks the first page's operations in drawing order and remembers the latest font change,
    // which is the font in force when the text is met. The match is on the whole string, so "Sofa"
    // isn't found inside a longer text. Nothing is returned when the text isn't on that page.
    static std::optional<DrawnText> drawn(const report::Document &document, const std::string &text)
    {
        report::PageOperation font;
        for (const report::PageOperation &operation : report::pageOperations(document, 0)) {
            if (operation.kind == report::PageOperation::Kind::Font)
                font = operation;
            if (operation.kind == report::PageOperation::Kind::Text && operation.text == text)
                return DrawnText{operation.baseline, font};
        }
        return std::nullopt;
    }
};

CASE_TEST(SimplifiedContentsTest, TheItemsPrintInTheContentsLayoutAndTheAreaAddsThemUp)
{
    const ContentsRowCase &c = GetParam();
    // UCTotal stays at 800.00 while RCV follows the case, so only the second case sets the printed
    // figure against the totaller's. The row is edited before the form is made.
    editRow(claimFolder(), "repairs.db", "Unique", 5,
        {{"UCTotal", 800.0}, {"RCV", c.rcv}, {"Make", std::string("Acme")}, {"Serial", std::string("S-9")}});
    auto form = waste(SimplifiedContentsKind, HouseholdContents);
    // Printed once and kept: the PDF text and the drawing operations below then describe the same
    // run, and the error box is counted for one print.
    const report::Document document = print(*form);
    m_pdf = writePdf(document, "contents.pdf");
    std::string text;
    for (int page = 1; page <= pdfPageCount(m_pdf); ++page)
        text += readback::layoutText(m_pdf, page);
    EXPECT_THAT(text, ContainsRegex("# +DESCRIPTION +QNTY +UNITS +UNIT COST +ESTIMATE"));
    EXPECT_THAT(lineWith(text, "Sofa"), ContainsRegex(std::string("1 +Sofa +1\\.0 +EA +\\$800\\.00 +") + c.rowEnd))
        << text;
    EXPECT_THAT(text, HasSubstr("MAKE : Acme"));
    EXPECT_THAT(text, HasSubstr("SERIAL # : S-9"));
    // The area's total must follow its rows. A missing "Sofa" fails here too, since find then
    // gives the largest possible position.
    EXPECT_LT(text.find("Sofa"), text.find("Totals For : Living Room"));
    EXPECT_THAT(lineWith(text, "Totals For : Living Room"), ContainsRegex(c.areaTotal));
    // Stays at 800.00 in both cases: this total is the totaller's, while the area's row above
    // follows what was printed.
    EXPECT_THAT(text, ContainsRegex("Inventory Item Total +\\$800\\.00"));
    // An assertion, because the text check reads the first message and needs it to exist.
    ASSERT_EQ(m_boxes->messages().size(), c.errorBox ? 1U : 0U);
    if (c.errorBox) {
        EXPECT_THAT(m_boxes->messages()[0].text, HasSubstr("An error has been encountered with this Estimate."));
    }

    const std::optional<DrawnText> name = drawn(document, "Sofa");
    const std::optional<DrawnText> heading = drawn(document, "DESCRIPTION");
    ASSERT_TRUE(name && heading);
    // The left margin of 0.5 in plus the 0.5 in kept for the number.
    EXPECT_NEAR(name->baseline.x(), 0.5 + 0.5, 0.001);
    // A heading is a cell's text, 0.02 in inside it.
    EXPECT_NEAR(heading->baseline.x(), 0.5 + 0.5 + 0.02, 0.001);
    // "Times Roman" is drawn in its metric twin.
    for (const auto &[font, bold] : {std::pair{name->font, false}, {heading->font, true}}) {
        EXPECT_EQ(font.fontName, "Liberation Serif");
        EXPECT_EQ(font.fontSize, 8);
        EXPECT_EQ(font.bold, bold);
    }
}

INSTANTIATE_CASES(Rows, SimplifiedContentsTest, contentsRowCases,
    [](const testing::TestParamInfo<ContentsRowCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(SimplifiedPrintoutTest, PageBreakAreasAsksTheQuestionAndKeepsTheOneFormat)
{
    auto form = waste(SimplifiedBuildingKind, Dwelling);
    // The answer is queued first because checking the box raises the question within setChecked.
    m_boxes->queueAnswer(dialogs::Button::Yes);
    form->CBBreak->setChecked(true);
    ASSERT_EQ(m_boxes->messages().size(), 1U);
    EXPECT_THAT(m_boxes->messages()[0].text, HasSubstr("Page Break Areas is only available for Formal"));
    EXPECT_TRUE(form->CBBreak->isChecked());
    EXPECT_EQ(form->format(), ContEstFormat::Simplified);
    // Yes leaves the box checked, as seen above; No must take the check off again. Unchecking by
    // hand asks nothing, so this answer is still waiting when the box is checked the second time.
    m_boxes->queueAnswer(dialogs::Button::No);
    form->CBBreak->setChecked(false);
    form->CBBreak->setChecked(true);
    EXPECT_EQ(m_boxes->messages().size(), 2U) << "unchecked and checked again asks again";
    EXPECT_FALSE(form->CBBreak->isChecked());
}

TEST_F(SimplifiedPrintoutTest, TheDialogOffersOnlyItsOwnControls)
{
    auto form = waste(SimplifiedBuildingKind, Dwelling);
    // The dialog is never shown here, so isVisible would be false for every control. isHidden
    // tells those that were hidden on purpose from the rest.
    for (QWidget *hidden : std::initializer_list<QWidget *>{form->RGFormat, form->RGShading, form->GBEstimateWide,
             form->CBInfo, form->CBVal, form->GBCostOptions, form->CBAreaPics, form->CBELM, form->CBRemprot})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    EXPECT_FALSE(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->TabAudit)));
    EXPECT_FALSE(form->CBPrintSpec->isChecked());
    EXPECT_EQ(form->PrintSpecAlways, 0);
    EXPECT_TRUE(form->CBUOMs->isChecked());
    EXPECT_FALSE(form->CBRemprot->isEnabled());

    auto contents = waste(SimplifiedContentsKind, HouseholdContents);
    EXPECT_EQ(contents->CBTPage->text().toStdString(), "Inventory Summary");
    EXPECT_EQ(contents->CBLessTrades->text().toStdString(), "Salvage Report");
    EXPECT_EQ(contents->CBTrades->text().toStdString(), "Category Breakdown");
    // One expectation for two conditions: the box must be both disabled and unchecked.
    for (QCheckBox *box : {contents->CBUOMs, contents->CBMain})
        EXPECT_FALSE(box->isEnabled() || box->isChecked()) << box->objectName().toStdString();
    // For these only the disabled state is checked, since waste has already cleared them.
    for (QCheckBox *box : {contents->CBAddons, contents->CBLessTrades, contents->CBAreaDimSum})
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
}

class SimplifiedOptionsTest : public SimplifiedPrintoutTest
{
protected:
    db::Field blob() { return templateBlob(); }
};

TEST_F(SimplifiedOptionsTest, SavedOptionsComeBackAndNeverHoldTheAreaDimensionSummary)
{
    auto saved = waste(SimplifiedBuildingKind, Dwelling);
    // waste cleared several of these, so finding them checked on a second form shows that the
    // stored options brought them back.
    for (QCheckBox *box : {saved->CBCover, saved->CBRecap, saved->CBEnote, saved->CBOrder, saved->CBTPage, saved->CBAST,
             saved->CBTrades, saved->CBPrintSpec})
        box->setChecked(true);
    for (QCheckBox *box : {saved->CBUOMs, saved->CBNotes, saved->CBUnotes})
        box->setChecked(false);
    saved->RGTradeBrkDwn->setItemIndex(1);
    // Checked on purpose before saving, so that its absence from the stored keys below means
    // something.
    saved->CBAreaDimSum->setChecked(true);
    saved->SaveOptions(blob());

    const files::IniText text = files::IniText::parse(blob().asBytes());
    // The full list in stored order. Some keys are spelled differently from the controls, such as
    // CBENote for CBEnote and CBGNotes for CBGnotes, so they can't be derived from the member
    // names.
    const std::vector<std::string> keys{"CBCover", "CBRecap", "CBENote", "CBVital", "CBIns", "CBPrintSpec", "CBEst",
        "CBOrder", "CBUOMs", "CBMain", "CBNotes", "CBGNotes", "CBBreak", "CBUNotes", "CBTPage", "CBAddons", "CBRemProt",
        "CBAST", "CBLessTrades", "CBTrades", "RBDetailed"};
    EXPECT_EQ(text.readSection("EstPrint"), keys);
    // The trade breakdown is stored as a yes or no for its detailed choice: index 1 is written as
    // "0", and loading "0" gives index 1 again.
    EXPECT_EQ(text.readString("EstPrint", "RBDetailed", ""), "0");
    EXPECT_EQ(text.readString("EstPrint", "CBPrintSpec", ""), "1");

    // A new form, so that what it shows after loading comes from the stored text and not from the
    // boxes set above.
    auto loaded = waste(SimplifiedBuildingKind, Dwelling);
    loaded->CBAreaDimSum->setChecked(false);
    loaded->LoadOptions(blob());
    for (QCheckBox *box : {loaded->CBCover, loaded->CBRecap, loaded->CBEnote, loaded->CBOrder, loaded->CBTPage,
             loaded->CBAST, loaded->CBTrades, loaded->CBPrintSpec, loaded->CBMain, loaded->CBGnotes, loaded->CBEst})
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    // The first three were cleared before saving; the others were left as waste made them, so
    // unchecked boxes are covered whether or not the test touched them.
    for (QCheckBox *box : {loaded->CBUOMs, loaded->CBNotes, loaded->CBUnotes, loaded->CBVital, loaded->CBIns,
             loaded->CBBreak, loaded->CBAddons, loaded->CBLessTrades})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_EQ(loaded->RGTradeBrkDwn->ItemIndex(), 1);
    // Starts at 0 on a new form; loading a checked CBPrintSpec raises it along with the box.
    EXPECT_EQ(loaded->PrintSpecAlways, 1);
    EXPECT_FALSE(loaded->CBAreaDimSum->isChecked()) << "loading leaves Area Dimension Summary as it was";
}

TEST_F(SimplifiedOptionsTest, AContentsEstimateLoadsItsDisabledMeasuresUnchecked)
{
    // Saved from a building estimate, where CBUOMs and CBMain are checked. The contents form must
    // not take those checks over, because its own two boxes are disabled and the user couldn't
    // clear them.
    auto saved = waste(SimplifiedBuildingKind, Dwelling);
    saved->SaveOptions(blob());
    auto loaded = waste(SimplifiedContentsKind, HouseholdContents);
    loaded->LoadOptions(blob());
    EXPECT_FALSE(loaded->CBUOMs->isChecked());
    EXPECT_FALSE(loaded->CBMain->isChecked());
}

} // namespace

} // namespace contractortest
