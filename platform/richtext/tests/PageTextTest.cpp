// Each page's PDF holds the text of the lines drawn on it and no other: read back page by page,
// the words of a report run once each, in order, over reports of 5 to 200 pages whose paragraphs
// break across pages, at every line spacing. Qt drew a paragraph's line just above a page's head
// again, clipped away but kept in the page's text: search found it twice, and a copied page
// repeated it.
#include "DrawnPages.h"
#include "RtfSamples.h"

#include <testcases/TestCases.h>

#include "richtext/RichDocument.h"

#include <PdfReadBack.h>

#include <report/Report.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using richtext::RichDocument;

struct SpacingCase
{
    const char *name;
    const char *paragraphWords; // size and spacing, after \pard
    int words;
    int leastPages;
};

const SpacingCase spacingCases[] = {
    {"Auto", "\\fs24", 2400, 5},
    // At least 18 points a line of 12-point text.
    {"AtLeast", "\\fs24\\sl360", 2400, 6},
    // Exactly 14 points: a line at a page's foot was cut and showed on both pages.
    {"Exact14", "\\fs24\\sl-280", 3600, 7},
    // Exactly 10 points a line of 14-point text: the line's text reaches past its spacing.
    {"ExactTighterThanItsText", "\\fs28\\sl-200", 3600, 7},
    // 48-point lines, a few words each: 200 pages, most of them breaking inside a paragraph.
    {"TwoHundredPages", "\\fs96", 4800, 200},
};

// gtest names a row by this rather than by its bytes.
void PrintTo(const SpacingCase &row, std::ostream *out)
{
    *out << row.name;
}

// Words numbered in reading order, "w1" on; paragraphs of 150 words, so that pages break inside them.
std::string numberedParagraphs(const SpacingCase &row)
{
    constexpr int WordsPerParagraph = 150;
    std::string body;
    for (int word = 1; word <= row.words; ++word) {
        if (word % WordsPerParagraph == 1)
            body += std::string("\\pard") + row.paragraphWords + " ";
        body += "w" + std::to_string(word);
        body += word % WordsPerParagraph == 0 || word == row.words ? "\\par\n" : " ";
    }
    return body;
}

std::vector<std::string> wordsOf(const std::string &text)
{
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

class PageTextTest : public testcases::TestWithCase<SpacingCase>
{
};

CASE_TEST(PageTextTest, EachLineIsInTheTextOfItsOwnPageOnly)
{
    const SpacingCase &row = GetParam();
    const RichDocument document = RichDocument::fromRtf(rtftest::rtf(numberedParagraphs(row)), "REPORT.DB row 4");
    ASSERT_GE(document.pageCount(), row.leastPages) << "pages";
    QTemporaryDir folder;
    const std::filesystem::path pdf = std::filesystem::path(folder.path().toStdString()) / "pages.pdf";
    report::renderToPdf(rtftest::drawnPages(document, QRectF(0, 0, 8.5, 11)), pdf);

    // pdftotext ends each page's text with a form feed.
    const std::string text = readback::commandOutput(
        QStringLiteral("pdftotext"), {QString::fromStdString(pdf.string()), QStringLiteral("-")});
    int next = 1;
    int page = 0;
    for (std::size_t start = 0, end = 0; (end = text.find('\f', start)) != std::string::npos; start = end + 1) {
        ++page;
        const std::vector<std::string> words = wordsOf(text.substr(start, end - start));
        EXPECT_FALSE(words.empty()) << "page " << page;
        for (const std::string &word : words) {
            ASSERT_EQ(word, "w" + std::to_string(next)) << "page " << page;
            ++next;
        }
    }
    EXPECT_EQ(page, document.pageCount());
    EXPECT_EQ(next, row.words + 1) << "the last words were not printed";
}

INSTANTIATE_CASES(Spacings, PageTextTest, spacingCases,
    [](const testing::TestParamInfo<SpacingCase> &row) { return std::string(row.param.name); });

} // namespace
