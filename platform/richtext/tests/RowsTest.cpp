// The rows of a paragraph, lines a user ended with a line break to set them out at the paragraph's
// tab stops: every row at the stops, a right stop too, however many rows; spaced as the lines of
// one paragraph; written back and edited as the paragraph they were read as.
#include "DrawnPages.h"
#include "RtfSamples.h"
#include "TabRows.h"

#include <testcases/TestCases.h>

#include "richtext/RichDocument.h"

#include <PdfWords.h>

#include <report/Canvas.h>
#include <report/Report.h>

#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using richtext::RichDocument;
using rtftest::rtf;

// RTF's own page: the body starts 1.25 in from the paper's left edge.
constexpr double BodyLeft = 1.25;

std::vector<readback::PdfWord> printedWords(const RichDocument &document)
{
    QTemporaryDir folder;
    const std::filesystem::path pdf = std::filesystem::path(folder.path().toStdString()) / "rows.pdf";
    report::renderToPdf(rtftest::drawnPages(document, QRectF(0, 0, 8.5, 11)), pdf);
    return readback::pdfWords(pdf);
}

class RowsAtStopsTest : public testcases::TestWithCase<int>
{
};

CASE_TEST(RowsAtStopsTest, EveryRowPrintsAtTheParagraphsStops)
{
    const int rows = GetParam();
    const RichDocument document =
        RichDocument::fromRtf(rtf("\\f0\\fs20 " + tabrows::paragraph("Row", rows)), "Rows.db row 1");
    EXPECT_EQ(tabrows::expectRowsAtStops(printedWords(document), "Row", rows, BodyLeft), rows);
}

INSTANTIATE_CASES(Rows, RowsAtStopsTest, testing::Values(8, 10, 50, 200));

// A list of short rows keeps every stop, however long: each row's tabs cost only that row (past its
// 1,639th row, a list was laid out at the default stops, and the first page drawn said so).
TEST(RowsCostTest, AListOfShortRowsOfAnyLengthKeepsEveryStop)
{
    testing::internal::CaptureStderr();
    const RichDocument document =
        RichDocument::fromRtf(rtf("\\f0\\fs20 " + tabrows::paragraph("Row", 2000)), "Rows.db row 1");
    report::ReportEvents firstPage;
    firstPage.print = [&document](report::Canvas &canvas) { document.drawPage(canvas, 0, QRectF(0, 0, 8.5, 11)); };
    (void)report::generateReport(firstPage);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    int rows = 0;
    for (QTextBlock block = document.body().begin(); block.isValid(); block = block.next()) {
        if (block.text().isEmpty())
            continue;
        ++rows;
        EXPECT_EQ(block.blockFormat().tabPositions().size(), 4) << block.text().toStdString();
    }
    EXPECT_EQ(rows, 2000);
}

const readback::PdfWord &wordReading(const std::vector<readback::PdfWord> &words, const std::string &text)
{
    static const readback::PdfWord none;
    const auto found = std::find_if(words.begin(), words.end(), [&](const auto &word) { return word.text == text; });
    EXPECT_NE(found, words.end()) << text;
    return found == words.end() ? none : *found;
}

// The paragraph's space before and after (1/6 in each) lies around all its rows, its first line's
// indent (0.5 in) is its first row's alone, and its rows follow one another as its lines.
TEST(RowsSpacingTest, RowsAreSpacedAsTheLinesOfTheirParagraph)
{
    const RichDocument document = RichDocument::fromRtf(
        rtf("\\f0\\fs20 \\pard Before\\par \\pard\\fi720\\sb240\\sa240\\tx4320 One\\tab 1\\line Two\\tab 2\\line "
            "Three\\tab 3\\line Four\\tab 4\\par\\pard After\\par"),
        "Rows.db row 1");
    const std::vector<readback::PdfWord> words = printedWords(document);
    const double before = wordReading(words, "Before").top;
    const double after = wordReading(words, "After").top;
    std::vector<double> tops;
    for (const char *row : {"One", "Two", "Three", "Four"})
        tops.push_back(wordReading(words, row).top);
    const double line = tops[1] - tops[0];
    EXPECT_NEAR(tops[2] - tops[1], line, 0.005);
    EXPECT_NEAR(tops[3] - tops[2], line, 0.005);
    EXPECT_NEAR(tops[0] - before, line + 1.0 / 6, 0.005);
    EXPECT_NEAR(after - tops[3], line + 1.0 / 6, 0.005);
    EXPECT_NEAR(wordReading(words, "One").left, BodyLeft + 0.5, 0.01);
    for (const char *row : {"Two", "Three", "Four"})
        EXPECT_NEAR(wordReading(words, row).left, BodyLeft, 0.01) << row;
    for (const char *column : {"2", "3", "4"})
        EXPECT_NEAR(wordReading(words, column).left, BodyLeft + 3, 0.01) << column;
}

// On screen a user edits the paragraph as it was written, its rows joined by line breaks; taken
// back unchanged, it is written as it was.
TEST(RowsEditingTest, TheEditorShowsOneParagraphAndGivesItBackAsItWas)
{
    RichDocument document = RichDocument::fromRtf(
        rtf("\\f0\\fs20 " + tabrows::paragraph("Row", 3, "\\sb240\\sa480") + "\\pard After\\par"), "Rows.db row 1");
    const std::string written = document.toRtf();
    const std::unique_ptr<QTextDocument> edited = document.editableBody(100);
    ASSERT_EQ(edited->blockCount(), 2);
    const QTextBlock rows = edited->begin();
    EXPECT_EQ(rows.text().count(QChar::LineSeparator), 2);
    EXPECT_EQ(rows.blockFormat().tabPositions().size(), 4);
    EXPECT_DOUBLE_EQ(rows.blockFormat().bottomMargin(), 32); // 480 twips in pixels of 1/96 in
    document.setBody(*edited);
    EXPECT_EQ(document.toRtf(), written);
}

// In the editor a list's rows are one paragraph again, whose tabs at its stops Qt lays out at the
// square of their number: a list of 500 rows (2,000 tabs) shows at the default stops there, and is
// saved with its own.
TEST(RowsCostTest, TheEditorShowsAJoinedListPastTheBoundAtTheDefaultStopsAndSavesItsOwn)
{
    RichDocument document =
        RichDocument::fromRtf(rtf("\\f0\\fs20 " + tabrows::paragraph("Row", 500)), "Header.db row 7");
    const std::string written = document.toRtf();
    const std::unique_ptr<QTextDocument> edited = document.editableBody(100);
    ASSERT_EQ(edited->begin().text().count(QChar::LineSeparator), 499);
    EXPECT_TRUE(edited->begin().blockFormat().tabPositions().isEmpty());
    document.setBody(*edited);
    EXPECT_EQ(document.toRtf(), written);
}

// A paragraph of rows whose lengths the page cannot hold as read (space before and after, indents,
// line spacing), taken to the editor and back with no edit and written, as the header editor
// saves: it is written with every property as read, the editor's zoom whatever it is, and the
// document read again from it writes the same (each save wrote a smaller \sa than the last).
struct KeptRowsCase
{
    const char *name;
    const char *page;
    const char *paragraphWords; // as the writer orders them
};

const KeptRowsCase keptRowsCases[] = {
    {"SpaceAfterOnAnInchPage", "\\paperw12240\\paperh1440\\margl0\\margr0\\margt360\\margb360", "\\sa480"},
    {"SpaceAfterOnTwoInches", "\\paperw12240\\paperh2880\\margl360\\margr360\\margt360\\margb360", "\\sa2000"},
    {"SpaceBeforeAndAfter", "\\paperw12240\\paperh1440\\margl0\\margr0\\margt0\\margb0", "\\sb720\\sa720"},
    {"IndentsPastTheWidth", "\\paperw4320\\paperh15840\\margl360\\margr360\\margt360\\margb360",
        "\\li2880\\ri1440\\fi720"},
    {"HangingIndent", "\\paperw4320\\paperh15840\\margl360\\margr360\\margt360\\margb360", "\\li1440\\fi-1440"},
    {"ExactSpacing", "\\paperw12240\\paperh1440\\margl0\\margr0\\margt0\\margb0", "\\sa240\\sl-720\\slmult0"},
    {"AtLeastSpacing", "\\paperw12240\\paperh1440\\margl0\\margr0\\margt0\\margb0", "\\sb240\\sl600\\slmult0"},
    {"MultipleSpacing", "\\paperw12240\\paperh1440\\margl0\\margr0\\margt0\\margb0", "\\sa480\\sl720\\slmult1"},
};

class KeptRowsTest : public testcases::TestWithCase<KeptRowsCase>
{
};

CASE_TEST(KeptRowsTest, TheEditorGivesThemBackAsRead)
{
    const KeptRowsCase &row = GetParam();
    const std::string stored = rtf(std::string(row.page) + "\\f0\\fs10 "
        + tabrows::paragraph("Row", 3, row.paragraphWords) + "\\pard After\\par");
    const std::string written = RichDocument::fromRtf(stored, "Header.db row 7").toRtf();
    ASSERT_NE(written.find(std::string("\\pard") + row.paragraphWords + "\\tx2000"), std::string::npos) << written;
    for (const int zoom : {100, 150, 75}) {
        RichDocument document = RichDocument::fromRtf(stored, "Header.db row 7");
        document.setBody(*document.editableBody(zoom));
        const std::string saved = document.toRtf();
        EXPECT_EQ(saved, written) << "zoom " << zoom;
        RichDocument again = RichDocument::fromRtf(saved, "Header.db row 7");
        again.setBody(*again.editableBody(zoom));
        EXPECT_EQ(again.toRtf(), written) << "zoom " << zoom << ", saved twice";
    }
}

INSTANTIATE_CASES(Pages, KeptRowsTest, keptRowsCases,
    [](const testing::TestParamInfo<KeptRowsCase> &row) { return std::string(row.param.name); });

} // namespace
