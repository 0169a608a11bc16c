// The estimate pages' custom header printed from a claims database that claimdb writes from
// fixtures/header-claims.json, with the Header.db rows each test gives: margins, the header's
// place on the page, merge fields read back from the PDF, the row a new user lacks, and the stored
// templates left as they were.
#include "printing/TForm_Header.h"

#include <testcases/TestCases.h>

#include "RtfText.h"

#include "../../../platform/richtext/tests/TabRows.h"

#include "../../blocks/tests/BlocksFixture.h"

#include <core/ClaimCatalogue.h>
#include <core/ClaimTables.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>

#include <claimdb/ClaimDb.h>
#include <db/Catalogue.h>
#include <dialogs/MessageBox.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <report/Document.h>
#include <report/Report.h>
#include <text/Errors.h>

#include <PdfReadBack.h>
#include <PdfWords.h>
#include <TestApplication.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

[[maybe_unused]] const ::testing::Environment *const headerTemplateQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new testapp::QtApplicationEnvironment);

namespace fs = std::filesystem;
using blockstest::fileBytes;
using headertest::rtf;
using nlohmann::json;

constexpr std::int32_t UserWithTemplate = 7;
constexpr std::int32_t UserWithoutTemplate = 9;

std::string field(const std::string &instruction, const std::string &shown)
{
    return "{\\field{\\*\\fldinst " + instruction + "}{\\fldrslt " + shown + "}}";
}

std::string hexOf(const QByteArray &bytes)
{
    return bytes.toHex().toStdString();
}

// A template page 7.25 x 1 inch without margins whose picture, black and 2 x 2 inches, sits at
// its top left: the header's ink shows where the page was drawn and where it was cut.
std::string blackBoxTemplate()
{
    QImage black(20, 20, QImage::Format_RGB32);
    black.fill(Qt::black);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    black.save(&buffer, "PNG");
    return rtf("\\paperw10440\\paperh1440\\margl0\\margr0\\margt0\\margb0 {\\pict\\pngblip\\picwgoal2880\\pichgoal2880 "
        + hexOf(png) + "}\\par");
}

// Fields by code (in another letter case than the table's), by TAG and UniqueIndex (with the
// marker stars users type after a field), and one the table does not know.
std::string fieldTemplate()
{
    return rtf("\\paperw10440\\paperh1440\\margl0\\margr0\\margt0\\margb0\\f0\\fs20 Insured "
        + field("MERGEFIELD INSLAST", "[[Insured Last Name]]") + " claim " + field("MERGEFIELD TAG12", "[[Claim]]")
        + "** other " + field("MERGEFIELD Nope", "[[Nope]]") + "\\par");
}

QRect inkBounds(const QImage &image)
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

struct Margins
{
    double top = 0;
    double bottom = 0;
    double lineTop = 0;
};

class HeaderTemplateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        core::RegisterClaimTables();
        m_savedUserId = core::CurrentUserID;
        m_savedUserName = core::CurrentUserName;
        core::CurrentUserName = "MANAGER";
        core::CloseUserPrefs();
        core::ClaimTable.reset();
    }

    void TearDown() override
    {
        core::ClaimTable.reset();
        core::CloseUserPrefs();
        core::clearAliases();
        core::CurrentUserID = m_savedUserId;
        core::CurrentUserName = m_savedUserName;
    }

    // The claims database with user 7's template and the user options; claim 1 open.
    void build(const std::string &templateRtf, const std::string &userOptions)
    {
        const fs::path fixtures(HEADER_FIXTURE_DIR);
        std::ifstream in(fixtures / "header-claims.json", std::ios::binary);
        json description = json::parse(in);
        const QByteArray bytes = QByteArray::fromStdString(templateRtf).toBase64();
        description["tables"].push_back({{"file", "Header.db"},
            {"rows",
                json::array(
                    {{{"UserID", 3}, {"Contents", {{"base64", QByteArray("{\\rtf1 other}").toBase64().toStdString()}}}},
                        {{"UserID", UserWithTemplate}, {"Contents", {{"base64", bytes.toStdString()}}}}})}});
        description["files"] = {{"UserP.ini", "[MANAGER]\r\n" + userOptions}};
        claimdb::BuildOptions options;
        options.catalogue = db::describedDefinition;
        claimdb::buildDatabase(description, folder(), fixtures, options);
        core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(folder()));
        core::ClaimTable = std::make_unique<db::Dataset>();
        core::ClaimTable->setDatabaseName(folder());
        core::ClaimTable->setTableName("claims.db");
        core::ClaimTable->open();
        ASSERT_TRUE(core::ClaimTable->findKey({1}));
    }

    fs::path folder() const { return fs::path(m_folder.path().toStdString()); }
    fs::path headerTable() const { return folder() / "Header.db"; }

    // One page whose header handler is PrintEstimatePageHeader, from the given top margin.
    report::Document printPage(double topMargin, Margins &after)
    {
        report::ReportEvents events;
        events.pageHeader = [&](report::Canvas &canvas) {
            canvas.setMargins(0.5, topMargin, 0.5, 0.5);
            printing::PrintEstimatePageHeader(canvas);
            after = {canvas.marginTop(), canvas.marginBottom(), canvas.lineTop()};
        };
        events.print = [](report::Canvas &) {};
        return report::generateReport(events);
    }

    dialogs::ScriptedMessages m_boxes;

private:
    QTemporaryDir m_folder;
    std::int32_t m_savedUserId = 0;
    std::string m_savedUserName;
};

// Only "Header-Choice" 1 draws the template: any other value, or none, leaves 1.01 inch free and
// never opens Header.db.
class HeaderChoiceTest : public HeaderTemplateTest, public testcases::WithCase<const char *>
{
};

CASE_TEST(HeaderChoiceTest, LeavesAnInchFreeAndTheTemplatesAlone)
{
    build(fieldTemplate(), GetParam());
    core::CurrentUserID = UserWithoutTemplate;
    const std::string before = fileBytes(headerTable());
    Margins after;
    const report::Document page = printPage(0.5, after);
    EXPECT_DOUBLE_EQ(after.top, 0.5 + 1.01);
    EXPECT_DOUBLE_EQ(after.bottom, 0.5 + 0.3);
    EXPECT_DOUBLE_EQ(after.lineTop, 0.5 + 1.01);
    EXPECT_EQ(fileBytes(headerTable()), before);
    EXPECT_EQ(inkBounds(report::renderToImage(page, 0, 50)), QRect());
}

INSTANTIATE_CASES(NotOne, HeaderChoiceTest,
    ::testing::Values("", "Header-Choice=0\r\n", "Header-Choice=2\r\n", "Header-Choice=custom\r\n"));

// A one-inch template at top margin 0.5: centred on the 7.25-inch band (left 0.625), from 0.52 to
// 1.52 inch, the body from 1.55. The alternative drawing puts the same page at the paper's corner.
struct PlacementCase
{
    const char *name;
    const char *options;
    QRect inkAt200Dpi;
};

class HeaderPlacementTest : public HeaderTemplateTest, public testcases::WithCase<PlacementCase>
{
};

CASE_TEST(HeaderPlacementTest, DrawsTheTemplatesPageAndMovesTheBodyBelowIt)
{
    build(blackBoxTemplate(), GetParam().options);
    core::CurrentUserID = UserWithTemplate;
    Margins after;
    const report::Document page = printPage(0.5, after);
    EXPECT_NEAR(after.top, 1.55, 1e-9);
    EXPECT_NEAR(after.bottom, 0.8, 1e-9);
    EXPECT_NEAR(after.lineTop, 1.55, 1e-9);
    const QRect ink = inkBounds(report::renderToImage(page, 0, 200));
    const QRect expected = GetParam().inkAt200Dpi;
    EXPECT_LE(std::abs(ink.left() - expected.left()), 1) << ink.left();
    EXPECT_LE(std::abs(ink.top() - expected.top()), 1) << ink.top();
    EXPECT_LE(std::abs(ink.right() - expected.right()), 1) << ink.right();
    EXPECT_LE(std::abs(ink.bottom() - expected.bottom()), 1) << ink.bottom();
}

INSTANTIATE_CASES(Paths, HeaderPlacementTest,
    ::testing::Values(
        // x 0.625 to 2.625 inch (the picture's width), y 0.52 to 1.52 (cut at the page's height).
        PlacementCase{"AtTheMargin", "Header-Choice=1\r\n", QRect(QPoint(125, 104), QPoint(524, 303))},
        PlacementCase{"AlternativeDrawing", "Header-Choice=1\r\nUseAltReportPrint=TRUE\r\n",
            QRect(QPoint(0, 0), QPoint(399, 199))}),
    [](const ::testing::TestParamInfo<PlacementCase> &testInfo) { return std::string(testInfo.param.name); });

// A template whose page is taller than the inch a page keeps for its header (an empty document's
// Letter page, or the page dialog's largest) is drawn on a page of that inch: its first lines print,
// the body starts as below a one-inch template, and one message names the template.
class TallTemplateTest : public HeaderTemplateTest, public testcases::WithCase<int>
{
};

CASE_TEST(TallTemplateTest, TakesTheInchAPageKeepsForItsHeader)
{
    std::string lines;
    for (int line = 1; line <= 40; ++line)
        lines += "Template line " + std::to_string(line) + "\\par ";
    build(rtf("\\paperw10440\\paperh" + std::to_string(GetParam() * 1440) + "\\margl0\\margr0\\margt0\\margb0\\f0\\fs20 "
              + lines),
        "Header-Choice=1\r\n");
    core::CurrentUserID = UserWithTemplate;
    Margins after;
    testing::internal::CaptureStderr();
    const report::Document page = printPage(0.5, after);
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_NEAR(after.top, 0.5 + 1 + 0.05, 1e-9);
    EXPECT_EQ(messages.find("Header.db UserID 7: "), 0U) << messages;
    EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 1) << messages;
    // Ink from the template's top, 0.52 inch, within its inch.
    const QRect ink = inkBounds(report::renderToImage(page, 0, 50));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(ink.bottom(), 1.52 * 50);

    QTemporaryDir pdfFolder;
    const fs::path pdf = fs::path(pdfFolder.path().toStdString()) / "template.pdf";
    report::renderToPdf(page, pdf);
    const std::string text = readback::pageText(pdf, 1);
    EXPECT_NE(text.find("Template line 1\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Template line 9\n"), std::string::npos) << text;
}

INSTANTIATE_CASES(Inches, TallTemplateTest, ::testing::Values(6, 11, 100));

// A template's text prints whole wherever it fits in the inch, whatever its page: its own top and
// bottom margins give way first, and a page shorter than its text grows to it. Text past the inch
// is cut there, at a line's end, with one message, on every page. Lines of Arial 10 are 11.17 pt
// high (ascent 0.905 and descent 0.212 of the size): six fit in the inch, seven take 1.09 in.
struct FitCase
{
    const char *name;
    const char *pageWords;
    int lines;
    int printedLines;
};

const FitCase fitCases[] = {
    // The page the editor starts from: Letter, margins of 1 in at the top and bottom.
    {"LetterFourLines", "\\paperw12240\\paperh15840\\margl1800\\margr1800\\margt1440\\margb1440", 4, 4},
    {"LetterSixLines", "\\paperw12240\\paperh15840\\margl1800\\margr1800\\margt1440\\margb1440", 6, 6},
    {"LetterTenLines", "\\paperw12240\\paperh15840\\margl1800\\margr1800\\margt1440\\margb1440", 10, 6},
    {"InchQuarterInchMarginsFourLines", "\\paperw12240\\paperh1440\\margl360\\margr360\\margt360\\margb360", 4, 4},
    {"InchNoMarginsNineLines", "\\paperw12240\\paperh1440\\margl0\\margr0\\margt0\\margb0", 9, 6},
    {"HalfInchFiveLines", "\\paperw12240\\paperh720\\margt0\\margb0", 5, 5},
    // A page shorter than its line, which the Page dialog takes.
    {"ShorterThanItsLine", "\\paperh70", 1, 1},
    {"ShorterThanItsLineNineLines", "\\paperh70", 9, 6},
};

class TemplateFitTest : public HeaderTemplateTest, public testcases::WithCase<FitCase>
{
};

CASE_TEST(TemplateFitTest, PrintsWhatFitsTheInchAndSaysWhatIsCut)
{
    const FitCase &row = GetParam();
    std::string lines;
    for (int line = 1; line <= row.lines; ++line)
        lines += "Template line " + std::to_string(line) + "\\par ";
    build(rtf(std::string(row.pageWords) + "\\f0\\fs20 " + lines), "Header-Choice=1\r\n");
    core::CurrentUserID = UserWithTemplate;
    Margins after;
    testing::internal::CaptureStderr();
    const report::Document page = printPage(0.5, after);
    const std::string messages = testing::internal::GetCapturedStderr();

    const bool cut = row.printedLines < row.lines;
    EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), cut ? 1 : 0) << messages;
    if (cut) {
        EXPECT_EQ(messages.find("Header.db UserID 7: "), 0U) << messages;
    }
    QTemporaryDir pdfFolder;
    const fs::path pdf = fs::path(pdfFolder.path().toStdString()) / "template.pdf";
    report::renderToPdf(page, pdf);
    // Each line ends in a line break, the page's last too.
    const std::string text = readback::pageText(pdf, 1) + "\n";
    for (int line = 1; line <= row.lines; ++line) {
        const bool printed = text.find("Template line " + std::to_string(line) + "\n") != std::string::npos;
        EXPECT_EQ(printed, line <= row.printedLines) << "line " << line << "\n" << text;
    }
    // The lines within the frame, 0.02 inch below the top margin, the body below it.
    EXPECT_GT(after.top, 0.5 + 0.05);
    EXPECT_LE(after.top, 0.5 + 1 + 0.05 + 1e-9);
    for (const readback::PdfWord &word : readback::pdfWords(pdf, 1)) {
        EXPECT_GE(word.top, 0.52 - 0.01) << word.text;
        EXPECT_LE(word.bottom, after.top) << word.text;
    }
}

INSTANTIATE_CASES(Pages, TemplateFitTest, fitCases,
    [](const ::testing::TestParamInfo<FitCase> &row) { return std::string(row.param.name); });

// A name of 36 points alone on a one-inch page with quarter-inch margins: its line (1.117 of the
// size, 40.2 pt) is taller than the half inch the margins leave, so they give way, and it prints at
// its size, not at one that half inch would hold.
TEST_F(HeaderTemplateTest, ALineTallerThanItsMarginsLeavePrintsAtItsSize)
{
    build(rtf("\\paperw12240\\paperh1440\\margl360\\margr360\\margt360\\margb360\\f0\\fs72 Bigname\\par"),
        "Header-Choice=1\r\n");
    core::CurrentUserID = UserWithTemplate;
    Margins after;
    testing::internal::CaptureStderr();
    const report::Document page = printPage(0.5, after);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    QTemporaryDir pdfFolder;
    const fs::path pdf = fs::path(pdfFolder.path().toStdString()) / "template.pdf";
    report::renderToPdf(page, pdf);
    const std::vector<readback::PdfWord> words = readback::pdfWords(pdf, 1);
    const readback::PdfWord *name = readback::firstWordReading(words, 1, "Bigname");
    ASSERT_NE(name, nullptr);
    EXPECT_NEAR(name->bottom - name->top, 1.117 * 36 / readback::PointsPerInch, 0.01);
    EXPECT_LE(name->bottom, after.top);
}

// A template whose metafile picture holds a bitmap declaring millions of pixels in a few hundred
// bytes (inputs the fuzz target found): the picture is refused at that bitmap with its message,
// and the page and its PDF are written as always.
class HostilePictureTest : public HeaderTemplateTest, public testcases::WithCase<const char *>
{
};

CASE_TEST(HostilePictureTest, IsRefusedAndThePagePrints)
{
    const std::string metafile = fileBytes(fs::path(METAFILE_SEEDS_DIR) / GetParam());
    ASSERT_FALSE(metafile.empty());
    build(rtf("\\paperw10440\\paperh1440\\margl0\\margr0\\margt0\\margb0 {\\pict\\emfblip\\picwgoal1440\\pichgoal720 "
              + hexOf(QByteArray::fromStdString(metafile)) + "}\\par"),
        "Header-Choice=1\r\n");
    core::CurrentUserID = UserWithTemplate;
    Margins after;
    const report::Document page = printPage(0.5, after);
    EXPECT_NEAR(after.top, 1.55, 1e-9);
    const std::vector<dialogs::Message> boxes = m_boxes.messages();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_NE(boxes[0].text.find("cannot be created"), std::string::npos) << boxes[0].text;
    const fs::path pdf = folder() / "header.pdf";
    report::renderToPdf(page, pdf);
    EXPECT_EQ(readback::pdfPageCount(pdf), 1);
}

INSTANTIATE_CASES(FuzzFindings, HostilePictureTest,
    ::testing::Values("metafile-rle8-wide", "metafile-rle4-wide", "metafile-rle8-slow"),
    [](const ::testing::TestParamInfo<const char *> &testInfo) {
        std::string name = testInfo.param;
        std::erase(name, '-');
        return name;
    });

TEST_F(HeaderTemplateTest, MergesTheFieldsIntoThePrintedCopyOnly)
{
    build(fieldTemplate(), "Header-Choice=1\r\n");
    core::CurrentUserID = UserWithTemplate;
    const std::string dumpBefore = claimdb::dumpTable(headerTable());
    const std::string bytesBefore = fileBytes(headerTable());
    Margins after;
    const report::Document page = printPage(0.5, after);
    const fs::path pdf = folder() / "header.pdf";
    report::renderToPdf(page, pdf);
    const std::string text = readback::pageText(pdf, 1);
    EXPECT_NE(text.find("Insured Smith claim F0017 other <invalid code: \"[[Nope]]\">"), std::string::npos) << text;
    EXPECT_EQ(text.find("[[Insured"), std::string::npos) << text;
    EXPECT_EQ(claimdb::dumpTable(headerTable()), dumpBefore);
    EXPECT_EQ(fileBytes(headerTable()), bytesBefore);
    EXPECT_TRUE(m_boxes.messages().empty());
}

TEST_F(HeaderTemplateTest, TheFormKeepsTheTemplatesFieldsAfterPrinting)
{
    build(fieldTemplate(), "Header-Choice=1\r\n");
    core::CurrentUserID = UserWithTemplate;
    printing::TForm_Header form(nullptr, true);
    EXPECT_EQ(form.HelpContext, 8160);
    report::ReportEvents events;
    double bodyTop = 0;
    events.print = [&](report::Canvas &canvas) { bodyTop = form.PrintCustomHeader(canvas); };
    (void)report::generateReport(events);
    EXPECT_GT(bodyTop, 1.0);
    const std::vector<richtext::MergeField> expected{
        {"INSLAST", "[[Insured Last Name]]"}, {"TAG12", "[[Claim]]"}, {"Nope", "[[Nope]]"}};
    EXPECT_EQ(form.DBWP1.mergeFields(), expected);
}

// The field's text by its name: UniqueIndex after "TAG", else FieldCode, without regard to case.
struct FieldCase
{
    const char *name;
    const char *shown;
    const char *expected;
};

class MailMergeTest : public HeaderTemplateTest, public testcases::WithCase<FieldCase>
{
};

CASE_TEST(MailMergeTest, GivesTheFieldsText)
{
    build(fieldTemplate(), "");
    core::CurrentUserID = UserWithTemplate;
    printing::TForm_Header form(nullptr, true);
    EXPECT_EQ(form.DBWP1MailMergeGetText(GetParam().name, GetParam().shown), GetParam().expected);
}

INSTANTIATE_CASES(Names, MailMergeTest,
    ::testing::Values(FieldCase{"TAG12", "x", "F0017"}, FieldCase{"TAG100", "x", "Smith"},
        FieldCase{"claimno", "x", "F0017"}, FieldCase{"TAG13", "[[Gone]]", "<invalid code: \"[[Gone]]\">"},
        FieldCase{"Unknown", "", "<invalid code: \"\">"}, FieldCase{"TAGx", "x", "<invalid code: \"x\">"},
        FieldCase{"TAG", "y", "<invalid code: \"y\">"}));

// A template's list of 5-pt rows ended by line breaks (Shift+Enter), on a Letter page without
// margins, narrowed to the 7.25-inch band from 0.625 inch: each row that fits the inch (twelve of
// 5.585 pt) prints at the paragraph's tab stops, its last column right-aligned at its own.
class TemplateTabRowsTest : public HeaderTemplateTest, public testcases::WithCase<int>
{
};

CASE_TEST(TemplateTabRowsTest, EveryRowThatFitsPrintsAtTheParagraphsStops)
{
    const int rows = GetParam();
    build(rtf("\\paperw12240\\paperh15840\\margl0\\margr0\\margt0\\margb0\\f0\\fs10 "
              + tabrows::paragraph("Tpl", rows)),
        "Header-Choice=1\r\n");
    core::CurrentUserID = UserWithTemplate;
    Margins after;
    testing::internal::CaptureStderr();
    const report::Document page = printPage(0.5, after);
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), rows > 12 ? 1 : 0) << messages;
    QTemporaryDir pdfFolder;
    const fs::path pdf = fs::path(pdfFolder.path().toStdString()) / "template.pdf";
    report::renderToPdf(page, pdf);
    EXPECT_EQ(tabrows::expectRowsAtStops(readback::pdfWords(pdf, 1), "Tpl", rows, 0.625), std::min(rows, 12));
}

INSTANTIATE_CASES(Rows, TemplateTabRowsTest, ::testing::Values(8, 10, 50, 200));

// A user without a row gets one with an empty template, which draws nothing and leaves the body
// where the standard header would (its empty document's Letter page took 11 inches of the page).
// The other users' rows stay as they were.
TEST_F(HeaderTemplateTest, CreatesTheMissingRow)
{
    build(fieldTemplate(), "Header-Choice=1\r\n");
    core::CurrentUserID = UserWithoutTemplate;
    Margins after;
    const report::Document page = printPage(0.5, after);
    EXPECT_NEAR(after.top, 0.5 + 1.01, 1e-9);
    EXPECT_EQ(inkBounds(report::renderToImage(page, 0, 50)), QRect());

    db::Dataset headers;
    headers.setDatabaseName(folder());
    headers.setTableName("Header.db");
    headers.open();
    EXPECT_EQ(headers.recordCount(), 3);
    ASSERT_TRUE(headers.findKey({UserWithoutTemplate}));
    EXPECT_EQ(headers.fieldByName("Contents").asBytes(), "");
    ASSERT_TRUE(headers.findKey({UserWithTemplate}));
    EXPECT_EQ(headers.fieldByName("Contents").asBytes(), fieldTemplate());
    ASSERT_TRUE(headers.findKey({3}));
    EXPECT_EQ(headers.fieldByName("Contents").asBytes(), "{\\rtf1 other}");
}

} // namespace
