// The narrative reports: merge fields filled from the claim (or kept with "Print Merge Fields"),
// the frozen copy of a locked report, one report page per document page with the form's footer, the
// standard header, and a stored document that cannot be read.
#include "DocumentsFixture.h"

#include <testcases/TestCases.h>

#include "TForm_ReportPrint.h"

#include "../../../platform/richtext/tests/TabRows.h"
#include "../../../platform/richtext/tests/TabStopCases.h"

#include <claimdb/ClaimDb.h>
#include <core/ClaimTables.h>
#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <report/Report.h>
#include <text/Errors.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace {

using namespace documentstest;

constexpr int CaptionReport = 1;
constexpr int LockedSupplement = 2;
constexpr int ThreePages = 4;
constexpr int WordProcessorFormat = 5;

class ReportPrintTest : public DocumentsFixture
{
protected:
    std::string fixtureName() const override { return "report-claims.json"; }

    fs::path claimFolder() const { return folder() / "CLAIMS" / "C3001"; }

    // A `covered` area (inches) is painted white at the end of every page.
    report::Document run(int reportId, const QRectF &covered = QRectF())
    {
        m_form.SourceID = reportId;
        m_form.OpenTables();
        report::ReportEvents events;
        events.pageHeader = [this](report::Canvas &report) { m_form.PrintPageHeader(report); };
        events.pageFooter = [this, &covered](report::Canvas &report) {
            m_form.PrintPageFooter(report);
            if (!covered.isEmpty())
                coverArea(report, covered);
        };
        events.print = [this](report::Canvas &report) { m_form.PrintBody(report); };
        report::Document document = report::generateReport(events);
        m_form.CloseTables();
        return document;
    }

    // Report `reportId`'s document replaced by `rtf`, as the report editor stores it.
    void storeReport(int reportId, const std::string &rtf)
    {
        db::Dataset table;
        table.setDatabaseName(claimFolder());
        table.setTableName("Report.DB");
        table.open();
        ASSERT_TRUE(table.findKey({reportId}));
        table.edit();
        table.fieldByName("report").setBytes(rtf);
        table.post();
    }

    fs::path print(int reportId)
    {
        const fs::path pdf = folder() / ("report-" + std::to_string(reportId) + ".pdf");
        report::renderToPdf(run(reportId), pdf);
        return pdf;
    }

    std::string reportDump() { return claimdb::dumpTable(claimFolder() / "Report.DB"); }

    dialogs::ScriptedMessages m_boxes;
    documents::TForm_ReportPrint m_form;
};

TEST_F(ReportPrintTest, MergeFieldsPrintTheClaimsValues)
{
    const std::string before = reportDump();
    const std::string page = squeezedText(print(CaptionReport), 1);

    // Stored under "ClaimNo": the code is matched whatever its letter case. "TAG100" is the last
    // name by its UniqueIndex; the "*" after the first field never prints.
    EXPECT_NE(page.find("Insured:Smith"), std::string::npos) << page;
    EXPECT_EQ(page.find("Smith*"), std::string::npos) << page;
    EXPECT_NE(page.find("Claim:F0017"), std::string::npos) << page;
    EXPECT_NE(page.find("Dateofloss:03/15/2024"), std::string::npos) << page;
    EXPECT_NE(page.find("Bytag:Smith"), std::string::npos) << page;
    EXPECT_NE(page.find("Unknown:<invalidcode:\"[[Bogus]]\">"), std::string::npos) << page;
    EXPECT_NE(page.find("Badtag:<invalidcode:\"[[Tagx]]\">"), std::string::npos) << page;
    EXPECT_EQ(reportDump(), before) << "Report.DB is never written";
}

TEST_F(ReportPrintTest, PrintMergeFieldsKeepsTheFieldsOwnTexts)
{
    m_form.CB_PrintDefs->setChecked(true);
    const std::string page = squeezedText(print(CaptionReport), 1);

    EXPECT_NE(page.find("Insured:[[Insured]]"), std::string::npos) << page;
    EXPECT_NE(page.find("Claim:[[ClaimNumber]]"), std::string::npos) << page;
    EXPECT_NE(page.find("Unknown:[[Bogus]]"), std::string::npos) << page;
    EXPECT_EQ(page.find("invalidcode"), std::string::npos) << page;
}

TEST_F(ReportPrintTest, ALockedReportPrintsItsFrozenCopy)
{
    const std::string page = squeezedText(print(LockedSupplement), 1);

    EXPECT_FALSE(m_form.CB_PrintDefs->isEnabled());
    EXPECT_NE(page.find("SupplementforFrozenJones"), std::string::npos) << page;
    EXPECT_EQ(page.find("Smith"), std::string::npos) << page;
    EXPECT_EQ(m_form.reportDescription(), "SUPPLEMENTAL REPORT #1");
}

TEST_F(ReportPrintTest, EachDocumentPageIsAReportPageWithTheFormsFooter)
{
    const fs::path pdf = print(ThreePages);

    ASSERT_EQ(pdfPageCount(pdf), 3);
    const char *texts[] = {"Firstpageofthree", "Secondpageofthree", "Thirdpageofthree"};
    for (int page = 1; page <= 3; ++page) {
        const std::string text = squeezedText(pdf, page);
        EXPECT_NE(text.find(texts[page - 1]), std::string::npos) << page << "\n" << text;
        EXPECT_NE(text.find("FormREP-1/6.0"), std::string::npos) << page << "\n" << text;
    }
    // Letter at 72 points per inch: the document's own page.
    EXPECT_NE(commandOutput(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf.string())}).find("612 x 792"),
        std::string::npos);
}

TEST_F(ReportPrintTest, TheStandardHeaderComesOnlyWhenTheRowAsksForIt)
{
    const std::string withHeader = squeezedText(print(CaptionReport), 1);
    const std::string without = squeezedText(print(ThreePages), 1);

    EXPECT_NE(withHeader.find("JohnQ.Smith"), std::string::npos) << withHeader;
    EXPECT_EQ(without.find("JohnQ.Smith"), std::string::npos) << without;
}

TEST_F(ReportPrintTest, AReportThatCannotBeReadFailsTheEntryNamingItsRow)
{
    const std::string before = reportDump();
    m_form.SourceID = WordProcessorFormat;
    try {
        m_form.OpenTables();
        ADD_FAILURE() << "an unreadable report loaded";
    } catch (const platform::DatabaseError &error) {
        EXPECT_NE(std::string(error.what()).find("Report.DB row 5"), std::string::npos) << error.what();
    }
    m_form.CloseTables();
    EXPECT_EQ(reportDump(), before);
}

struct HeaderCase
{
    const char *name;
    bool logo;
};

// Without a logo the header is a bordered block of seven lines; with one, a row of the logo beside
// the lines. Either is taller than the report's top margin of 1 in.
const HeaderCase headerCases[] = {{"Plain", false}, {"WithTheLogo", true}};

class ReportHeaderTest : public ReportPrintTest, public testcases::WithCase<HeaderCase>
{
protected:
    void TearDown() override
    {
        core::CompanyLogo.reset();
        ReportPrintTest::TearDown();
    }
};

CASE_TEST(ReportHeaderTest, TheBodyStartsBelowTheStandardHeaderOnEveryPage)
{
    if (GetParam().logo) {
        core::CompanyLogo = QImage(200, 200, QImage::Format_RGB32);
        core::CompanyLogo->fill(QColor(255, 0, 0));
    }
    const report::Document document = run(CaptionReport);
    const fs::path pdf = folder() / "caption.pdf";
    report::renderToPdf(document, pdf);
    ASSERT_EQ(pdfPageCount(pdf), 2);
    const std::vector<Word> found = pdfWords(pdf);

    const char *const firstBodyWords[] = {"Caption", "Findings"};
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        // The header is drawn before the body: the words ahead of the body's first are the header's.
        double headerBottom = 0;
        const Word *body = nullptr;
        bool insured = false;
        for (const Word &word : found) {
            if (word.page != page)
                continue;
            if (word.text == firstBodyWords[page - 1]) {
                body = &word;
                break;
            }
            headerBottom = std::max(headerBottom, word.bottom);
            insured = insured || word.text == "INSURED";
        }
        ASSERT_NE(body, nullptr);
        ASSERT_TRUE(insured) << "the header prints on every page";
        EXPECT_GT(body->top, headerBottom);
        if (GetParam().logo) {
            const QRect logo = colourBox(report::renderToImage(document, page - 1, MeasureDpi), QColor(255, 0, 0));
            ASSERT_FALSE(logo.isEmpty());
            EXPECT_GT(body->top, (logo.bottom() + 1) / MeasureDpi);
        }
    }
}

INSTANTIATE_CASES(Headers, ReportHeaderTest, headerCases,
    [](const testing::TestParamInfo<HeaderCase> &row) { return std::string(row.param.name); });

// Beside the logo the header's lines keep their tab stops, 0.75, 3.0 and 4.2 in from the left of
// their cell, as the demo's caption report prints them. The page is Letter with margins of 1 in:
// a text width of 9,360 twips, of which the logo's cell takes round(1584 x 254 / 9360) = 43 of 254
// parts, 1.1004 in; the text's cell starts at 2.1004 in. Every colon stands at a stop, the left
// column's at 2.8504 in and the right column's at 6.3004 in, and every right label at 5.1004 in.
TEST_F(ReportHeaderTest, TheLinesBesideTheLogoKeepTheirTabStops)
{
    core::CompanyLogo = QImage(300, 300, QImage::Format_RGB32);
    core::CompanyLogo->fill(QColor(255, 0, 0));
    const fs::path pdf = print(CaptionReport);
    constexpr double CellLeft = 1 + 43.0 / 254 * 6.5;
    constexpr double LeftColon = CellLeft + 0.75;
    constexpr double RightLabel = CellLeft + 3.0;
    constexpr double RightColon = CellLeft + 4.2;
    constexpr double Tolerance = 0.25 / readback::PointsPerInch; // poppler's boxes, to a quarter point
    const std::vector<Word> found = pdfWords(pdf);
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        int leftColons = 0;
        int rightColons = 0;
        for (const Word &word : found) {
            if (word.page != page || word.text != ":")
                continue;
            if (std::abs(word.left - LeftColon) < Tolerance)
                ++leftColons;
            else if (std::abs(word.left - RightColon) < Tolerance)
                ++rightColons;
            else
                ADD_FAILURE() << "a colon at " << word.left * readback::PointsPerInch << " pt";
        }
        // The claim names no claimant: six lines, each with a right column.
        EXPECT_EQ(leftColons, 6);
        EXPECT_EQ(rightColons, 6);
        for (const char *label : {"DATE", "POLICY", "CLAIM", "OUR", "ADJUSTER"}) {
            for (const Word &word : readback::wordsReading(found, label)) {
                if (word.page == page) {
                    EXPECT_NEAR(word.left, RightLabel, Tolerance) << label;
                }
            }
        }
    }
}

// The standard header's "DATE OF REPORT" is today's: a white box covers it on the golden page.
const QRectF ReportDateArea(5.76, 0.035, 0.7, 0.155);

TEST_F(ReportPrintTest, TheFirstPageMatchesItsGoldenImage)
{
    report::Document document = run(CaptionReport, ReportDateArea);
    ASSERT_EQ(document.pageCount(), 2);
    expectTodayInside(document, 1, ReportDateArea);
    // The first of the two pages carries the header, the filled fields and the footer.
    expectGoldenFirstPage(std::move(document), "narrative-report.png");
}

// The row's page settings as a user's damaged or unusual row holds them; a blank one is cleared.
using Setting = std::pair<const char *, std::optional<double>>;

class StoredPageTest : public ReportPrintTest
{
protected:
    static constexpr int Lines = 120;

    void storeRow(const std::vector<Setting> &settings)
    {
        std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 ";
        for (int line = 1; line <= Lines; ++line)
            rtf += "Report line " + std::to_string(line) + ".\\par ";
        rtf += "}";
        db::Dataset table;
        table.setDatabaseName(claimFolder());
        table.setTableName("Report.DB");
        table.open();
        ASSERT_TRUE(table.findKey({ThreePages}));
        table.edit();
        table.fieldByName("report").setBytes(rtf);
        for (const auto &[name, value] : settings) {
            if (value)
                table.fieldByName(name).setAsFloat(*value);
            else
                table.fieldByName(name).clear();
        }
        table.post();
    }
};

// A stored page that leaves the body no room (a blank or zero height, margins filling the page) or
// that is taller than the paper prints every line of the report once, on a few pages, with one
// message naming the report and what of its page was changed.
struct StoredPageCase
{
    const char *name;
    std::vector<Setting> settings;
    const char *message;
};

const StoredPageCase storedPageCases[] = {
    {"BlankHeight", {{"ph", std::nullopt}}, "is no page: printed on 8.50 x 11.00 in"},
    {"ZeroHeight", {{"ph", 0.0}}, "is no page: printed on 8.50 x 11.00 in"},
    {"ZeroWidth", {{"pw", 0.0}}, "is no page: printed on 8.50 x 11.00 in"},
    {"MarginsFillThePage", {{"tm", 6.0}, {"bm", 6.0}}, "top and bottom margins (6.00 + 6.00 in)"},
    {"TopMarginPastThePage", {{"tm", 12.0}}, "top and bottom margins (12.00 + 1.00 in)"},
    {"SideMarginsFillThePage", {{"lm", 5.0}, {"rm", 4.0}}, "left and right margins (5.00 + 4.00 in)"},
    {"NegativeTopMargin", {{"tm", -5.0}}, "top margin (-5.00 in) is read as 0.00 in"},
    {"LegalPage", {{"ph", 14.0}}, "8.50 x 14.00 in is larger than the paper: laid out on 8.50 x 11.00 in"},
    {"ThirtyInchPage", {{"ph", 30.0}}, "8.50 x 30.00 in is larger than the paper: laid out on 8.50 x 11.00 in"},
    // Named as stored, not as kept within a page, so that the damaged row is found by it.
    {"DamagedHeight", {{"ph", 999999999.0}},
        "8.50 x 999999999.00 in is larger than the paper: laid out on 8.50 x 11.00 in"},
    {"DamagedTopMargin", {{"tm", 1e300}}, "top and bottom margins (1e+300 + 1.00 in)"},
    {"DamagedNegativeMargin", {{"lm", -1e300}}, "the stored left margin (-1e+300 in) is read as 0.00 in"},
};

class StoredPageCaseTest : public StoredPageTest, public testcases::WithCase<StoredPageCase>
{
};

CASE_TEST(StoredPageCaseTest, EveryLinePrintsOnceWithOneMessage)
{
    storeRow(GetParam().settings);
    m_form.SourceID = ThreePages;
    testing::internal::CaptureStderr();
    m_form.OpenTables();
    const std::string messages = testing::internal::GetCapturedStderr();
    // A hundred and twenty lines of 11 points need three Letter pages, six on half of one.
    ASSERT_LE(m_form.document().pageCount(), 8);
    m_form.CloseTables();
    EXPECT_EQ(messages.find("Report.DB row 4 (\"Three pages\"): "), 0U) << messages;
    EXPECT_NE(messages.find(GetParam().message), std::string::npos) << messages;
    EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 1) << messages;

    const fs::path pdf = print(ThreePages);
    EXPECT_LE(pdfPageCount(pdf), 8);
    const std::string text = allPages(pdf);
    for (int line = 1; line <= Lines; ++line) {
        const std::string expected = "Report line " + std::to_string(line) + ".";
        EXPECT_EQ(occurrences(text, expected), 1) << expected;
    }
}

INSTANTIATE_CASES(Pages, StoredPageCaseTest, storedPageCases,
    [](const testing::TestParamInfo<StoredPageCase> &row) { return std::string(row.param.name); });

// A page smaller than an index card is refused before anything of the report is drawn, naming the
// report and its page.
TEST_F(StoredPageTest, APageTooSmallToPrintOnFailsTheEntryNamingIt)
{
    storeRow({{"pw", 0.14}, {"ph", 0.14}});
    m_form.SourceID = ThreePages;
    try {
        m_form.OpenTables();
        ADD_FAILURE() << "a report on a page of 0.14 x 0.14 in loaded";
    } catch (const platform::DatabaseError &error) {
        EXPECT_NE(std::string(error.what()).find("Report.DB row 4 (\"Three pages\"): the stored page of 0.14 x 0.14 in "
                                                 "is too small"),
            std::string::npos)
            << error.what();
    }
    m_form.CloseTables();
}

// A length far past the page in the caption report's RTF, before "Insured:" (the paragraphs after
// it take it too): every paragraph of the report prints, once, on at most a page each (it prints
// on two).
struct ReportLengthCase
{
    const char *name;
    const char *words;
    const char *cellText = nullptr; // a table's second cell, printed once too
};

const ReportLengthCase reportLengthCases[] = {
    {"BorderSpace", "\\pard\\box\\brsp999999999 Boxed\\par "},
    {"BorderWidth", "\\pard\\box\\brdrw999999999 Boxed\\par "},
    {"LeftIndent", "\\pard\\li999999999 Boxed\\par "},
    {"HangingFirstLine", "\\pard\\fi-999999999 Boxed\\par "},
    {"CellGap", "\\trowd\\trgaph999999999\\cellx2000\\cellx4000\\pard\\intbl Boxed\\cell Celled\\cell\\row\\pard ",
        "Celled"},
    // A cell of no width after a column as wide as the body, or after one past the page.
    {"CellAfterABodyWideColumn", "\\trowd\\cellx9360\\cellx9360\\pard\\intbl Boxed\\cell Celled\\cell\\row\\pard ",
        "Celled"},
    {"CellAfterAColumnPastThePage",
        "\\trowd\\cellx999999999\\cellx3000\\pard\\intbl Boxed\\cell Celled\\cell\\row\\pard ", "Celled"},
    {"LineSpacing", "\\pard\\sl999999999 Boxed\\par "},
    {"SpaceBefore", "\\pard\\sb999999999 Boxed\\par "},
    {"SpaceAfter", "\\pard\\sa999999999 Boxed\\par "},
    // An exact spacing, whatever \\slmult says: as a multiple it drew the lines over one another.
    {"NegativeMultipleSpacing", "\\sl-240\\slmult1 Boxed\\par "},
    // Lengths a user may type, in a paragraph of their own: the first line three inches left of the
    // body, and the text ten inches right of it.
    {"FirstLineLeftOfTheBody", "\\pard\\fi-4320 Boxed\\par\\pard "},
    {"IndentPastThePaper", "\\pard\\li14400 Boxed\\par\\pard "},
};

class ReportLengthTest : public ReportPrintTest, public testcases::WithCase<ReportLengthCase>
{
};

std::string withoutBlanks(std::string text)
{
    std::erase_if(text, [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
    return text;
}

CASE_TEST(ReportLengthTest, EveryParagraphPrintsOnTheCaptionReportsPages)
{
    std::string rtf = fileBytes(fs::path(DOCUMENTS_FIXTURE_DIR) / "caption-report.rtf");
    const std::size_t insured = rtf.find("Insured: ");
    ASSERT_NE(insured, std::string::npos);
    rtf.insert(insured, GetParam().words);
    storeReport(CaptionReport, rtf);
    const fs::path pdf = print(CaptionReport);
    // Its eleven paragraphs (the title, the boxed one, seven, and two after the \\page): a page at
    // most each.
    EXPECT_GE(pdfPageCount(pdf), 2);
    EXPECT_LE(pdfPageCount(pdf), 11);
    const std::string text = withoutBlanks(allPages(pdf));
    for (const char *paragraph : {"CaptionReport", "Boxed", "Insured:Smith", "Claim:F0017", "Dateofloss:",
             "Bytag:Smith", "Unknown:", "Badtag:", "Thewaterenteredthroughthereardoor", "Findings",
             "removedtotwofeet."})
        EXPECT_EQ(occurrences(text, paragraph), 1) << paragraph << " in\n" << text;
    if (GetParam().cellText != nullptr) {
        EXPECT_EQ(occurrences(text, GetParam().cellText), 1) << text;
    }
}

INSTANTIATE_CASES(Lengths, ReportLengthTest, reportLengthCases,
    [](const testing::TestParamInfo<ReportLengthCase> &row) { return std::string(row.param.name); });

// A font taller than the body before "Insured:" (1,638 points, the most the reader takes, or 1,600):
// its line is kept no taller than the body, so that each of its letters, a line of its own, prints
// once and whole within the page's margins of 1 in, and the text after it prints.
class TallFontTest : public ReportPrintTest, public testcases::WithCase<const char *>
{
};

CASE_TEST(TallFontTest, EachLetterPrintsOnceWithinItsPage)
{
    std::string rtf = fileBytes(fs::path(DOCUMENTS_FIXTURE_DIR) / "caption-report.rtf");
    const std::size_t insured = rtf.find("Insured: ");
    ASSERT_NE(insured, std::string::npos);
    rtf.insert(insured, std::string("\\pard{") + GetParam() + " Boxed}\\par ");
    storeReport(CaptionReport, rtf);
    const fs::path pdf = print(CaptionReport);
    EXPECT_LE(pdfPageCount(pdf), 11);
    const std::vector<Word> found = pdfWords(pdf);
    for (const char *letter : {"B", "o", "x", "e", "d"}) {
        const std::vector<Word> printed = readback::wordsReading(found, letter);
        ASSERT_EQ(printed.size(), 1U) << letter;
        EXPECT_GE(printed[0].top, 1.0) << letter;
        EXPECT_LE(printed[0].bottom, 10.0) << letter;
    }
    const std::string text = withoutBlanks(allPages(pdf));
    for (const char *paragraph : {"Insured:Smith", "Thewaterenteredthroughthereardoor", "removedtotwofeet."})
        EXPECT_EQ(occurrences(text, paragraph), 1) << paragraph;
}

INSTANTIATE_CASES(Sizes, TallFontTest, testing::Values("\\fs999999999", "\\fs3200"),
    [](const testing::TestParamInfo<const char *> &row) {
        return std::string(row.index == 0 ? "Largest" : "SixteenHundredPoints");
    });

// A price list in the caption report: rows of a paragraph ended by line breaks (Shift+Enter), set
// out at its tab stops. Every row prints at the stops, its last column right-aligned at its own,
// however many rows there are and whatever pages they run over; the report's body starts an inch
// from the paper's left edge.
class ReportTabRowsTest : public ReportPrintTest, public testcases::WithCase<int>
{
};

CASE_TEST(ReportTabRowsTest, EveryRowPrintsAtTheParagraphsStops)
{
    const int rows = GetParam();
    std::string rtf = fileBytes(fs::path(DOCUMENTS_FIXTURE_DIR) / "caption-report.rtf");
    const std::size_t insured = rtf.find("Insured: ");
    ASSERT_NE(insured, std::string::npos);
    rtf.insert(insured, tabrows::paragraph("P", rows) + "\\pard ");
    storeReport(CaptionReport, rtf);
    const fs::path pdf = print(CaptionReport);
    EXPECT_EQ(tabrows::expectRowsAtStops(pdfWords(pdf), "P", rows, 1.0), rows);
    EXPECT_EQ(occurrences(withoutBlanks(allPages(pdf)), "Insured:Smith"), 1);
}

INSTANTIATE_CASES(Rows, ReportTabRowsTest, testing::Values(8, 10, 50, 200));

// Every tab where RTF puts it in the caption report (see TabStopCases.h): stops measured from the
// left margin in indented paragraphs, decimal stops, the default stops.
class ReportTabStopsTest : public ReportPrintTest, public testcases::WithCase<tabstops::StopCase>
{
};

CASE_TEST(ReportTabStopsTest, EveryTabIsWhereRtfPutsIt)
{
    std::string rtf = fileBytes(fs::path(DOCUMENTS_FIXTURE_DIR) / "caption-report.rtf");
    const std::size_t insured = rtf.find("Insured: ");
    ASSERT_NE(insured, std::string::npos);
    rtf.insert(insured, tabstops::caseBody(GetParam()) + "\\pard ");
    storeReport(CaptionReport, rtf);
    const fs::path pdf = print(CaptionReport);
    tabstops::expectWordsAtStops(pdfWords(pdf), GetParam(), 1.0);
}

INSTANTIATE_CASES(Cases, ReportTabStopsTest, tabstops::stopCases(), tabstops::caseName);

// A header cut to its share is named by the report's row and its Description, as its page is.
TEST_F(StoredPageTest, AHeaderCutToItsShareNamesTheReport)
{
    std::string header;
    for (int line = 1; line <= 80; ++line)
        header += "Header line " + std::to_string(line) + ".\\par ";
    storeRow({});
    storeReport(ThreePages, "{\\rtf1\\ansi{\\header " + header + "}Body text.\\par}");
    testing::internal::CaptureStderr();
    (void)print(ThreePages);
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("Report.DB row 4 (\"Three pages\"): a header and footer may take at most half"),
        std::string::npos)
        << messages;
}

struct OptionsCase
{
    const char *stored;
    bool checked;
};

const OptionsCase optionsCases[] = {
    {"[PLVPrint]\r\nCB_PrintDefs=TRUE\r\n", true},
    {"[PLVPrint]\r\nCB_PrintDefs=FALSE\r\n", false},
    // Only exactly "TRUE" checks the box.
    {"[PLVPrint]\r\nCB_PrintDefs=true\r\n", false},
    {"", false},
};

class ReportOptionsTest : public testcases::TestWithCase<OptionsCase>
{
};

CASE_TEST(ReportOptionsTest, LoadChecksTheBoxOnlyForTRUEAndSaveWritesItBack)
{
    db::Dataset row = db::Dataset::inMemory({{{"Options", paradox::FieldType::Blob, 20}}, 0, {}});
    row.append();
    row.fieldByName("Options").setBytes(GetParam().stored);
    documents::TForm_ReportPrint form;
    form.CB_PrintDefs->setChecked(!GetParam().checked);

    form.LoadOptions(row.fieldByName("Options"));
    EXPECT_EQ(form.CB_PrintDefs->isChecked(), GetParam().checked);
    form.SaveOptions(row.fieldByName("Options"));
    EXPECT_NE(
        row.fieldByName("Options").asBytes().find(GetParam().checked ? "CB_PrintDefs=TRUE" : "CB_PrintDefs=FALSE"),
        std::string::npos);
}

INSTANTIATE_CASES(Stored, ReportOptionsTest, optionsCases);

} // namespace

namespace {

// A caption report holding a 6 x 8 in metafile picture whose own frame is smaller than the picture,
// covered with twelve 2,000 x 2,000 bitmaps: at their size they would hold 48 million pixels, more
// than a page's pictures may (33.5 million, 2^25). Scaled up into its picture, the metafile's
// bitmaps shrink alike, as they do in the metafile drawn at its own size: all twelve print, each of
// at most 2^25 / 12 = 2,796,202 pixels, and none shrunk much further than that.
TEST_F(ReportPrintTest, AScaledUpMetafilesBitmapsAllPrintShrunkAlike)
{
    const std::string rtf = commandOutput(QStringLiteral("gunzip"),
        {QStringLiteral("-c"),
            QString::fromStdString((fs::path(DOCUMENTS_FIXTURE_DIR) / "metafile-12-bitmaps-scaled.rtf.gz").string())});
    storeReport(CaptionReport, rtf);

    const fs::path pdf = print(CaptionReport);
    EXPECT_TRUE(m_boxes.messages().empty()) << m_boxes.messages().front().text;
    const std::vector<QSize> images = readback::imageSizes(pdf);
    ASSERT_EQ(images.size(), 12U);
    constexpr std::int64_t Share = (std::int64_t{1} << 25) / 12;
    for (const QSize &image : images) {
        EXPECT_EQ(image, images.front());
        const std::int64_t pixels = std::int64_t{image.width()} * image.height();
        EXPECT_LE(pixels, Share);
        EXPECT_GE(pixels, Share * 95 / 100);
    }
}

} // namespace
