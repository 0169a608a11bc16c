// A memo's line count is what printing it produces; with Courier New 10 point (1/12 inch per
// character) the counts are counted by hand.
#include "ReportTestSupport.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

#include "text/Errors.h"

#include <cmath>
#include <fstream>

namespace report {
namespace {

using namespace testing_support;

// One row of the hand-counted table. The text is printed in Courier New 10 point, in a column that
// starts at 1.0 inch.
struct MemoCase
{
    const char *name;
    const char *text;
    double width;
    Justify justify;
    // Blank lines count too; an empty text takes none.
    int lines;
};

// 43 characters, so it fits a 4-inch column (48) whole. The MemoPrintTest cases below quote its
// lines, so a change here changes their expectations as well.
const char quickFox[] = "The quick brown fox jumps over the lazy dog";

const MemoCase memoCases[] = {
    // 1.55 in: 18 characters. "The quick brown" (15) | "fox jumps over the" (18) | "lazy dog".
    {"EighteenCharacters", quickFox, 1.55, Justify::Left, 3},
    // 3.05 in: 36 characters. "The quick brown fox jumps over the" (34) | "lazy dog".
    {"ThirtySixCharacters", quickFox, 3.05, Justify::Left, 2},
    {"BlockJustified", quickFox, 1.55, Justify::Block, 3},
    {"Centred", quickFox, 1.55, Justify::Center, 3},
    {"Wide", quickFox, 4.0, Justify::Left, 1},
    {"ParagraphsAndAnEmptyLine", "Line one\r\nLine two\r\n\r\nLine four", 4.0, Justify::Left, 4},
    // 1.05 in: 12 characters; a 34-character word breaks into 12 + 12 + 10.
    {"LongWord", "Supercalifragilisticexpialidocious", 1.05, Justify::Right, 3},
    {"Empty", "", 2.0, Justify::Left, 0},
};

class MemoLineCountTest : public testcases::TestWithCase<MemoCase>
{
};

// The line count is taken three ways: memoLines before printing, the distance printing moves the
// line top, and the memo's own linesPrinted. Each starts at -1, so a print event that never ran
// fails even the Empty row, which expects 0.
CASE_TEST(MemoLineCountTest, CountEqualsPrintedLines)
{
    const MemoCase &row = GetParam();
    int counted = -1;
    int advanced = -1;
    int printedLines = -1;
    ReportEvents events;
    events.print = [&](Canvas &canvas) {
        canvas.setMargins(0.5, 0.5, 0.5, 0.5);
        canvas.home();
        canvas.setFont(courierTen());
        canvas.adjustLine();
        MemoBuffer memo(row.text);
        memo.setJustify(row.justify);
        memo.setPrintStart(1.0);
        memo.setPrintEnd(1.0 + row.width);
        // Counting comes first, on the memo that is then printed: if it moved the memo's reading
        // position, printing would advance too few lines.
        counted = canvas.memoLines(memo);
        const double top = canvas.lineTop();
        // A limit of 0 prints all that is left of the memo.
        canvas.printMemo(memo, 0, MemoTabs::Without);
        // Rounded, not cut off: a quotient of 2.9999999 from the inch arithmetic must count as 3.
        // The difference of line tops gives a line count only while the memo stays on one page.
        advanced = static_cast<int>(std::lround((canvas.lineTop() - top) / canvas.lineHeight()));
        printedLines = memo.linesPrinted();
    };
    const Document document = generateReport(events);
    EXPECT_EQ(counted, row.lines);
    EXPECT_EQ(advanced, row.lines);
    EXPECT_EQ(printedLines, row.lines);
    // Whatever the justification, no text may leave the column; 1e-9 inch absorbs floating-point
    // error.
    for (const PrintedText &text : printedTexts(document.page(0))) {
        EXPECT_GE(text.x, 1.0 - 1e-9) << text.text;
        EXPECT_LE(text.x + text.width, 1.0 + row.width + 1e-9) << text.text;
    }
}

INSTANTIATE_CASES(CourierTen, MemoLineCountTest, memoCases,
    [](const testing::TestParamInfo<MemoCase> &row) { return row.param.name; });

// Proportional fonts: no hand count, but the count must still be what printing produces, and
// no printed line may pass the column's right edge.
struct ProportionalCase
{
    const char *font;
    double size;
    double width;
    Justify justify;
};

const char narrative[] = "On arrival the adjuster found standing water in the basement, wet drywall to a height of "
                         "about two feet, and a failed supply line under the kitchen sink.\r\nThe insured had "
                         "already removed the carpet pad; moisture readings were taken in every room (see the "
                         "attached log), and mitigation began the same afternoon.";

const ProportionalCase proportionalCases[] = {
    {"Arial", 10, 1.3, Justify::Left},
    {"Arial", 10, 2.7, Justify::Block},
    {"Times New Roman", 12, 3.3, Justify::Left},
    {"Times New Roman", 9, 0.9, Justify::Right},
    {"Arial", 8, 7.0, Justify::Center},
};

class ProportionalMemoTest : public testcases::TestWithCase<ProportionalCase>
{
};

CASE_TEST(ProportionalMemoTest, CountEqualsPrintedLines)
{
    const ProportionalCase &row = GetParam();
    int counted = -1;
    int printed = -1;
    ReportEvents events;
    events.print = [&](Canvas &canvas) {
        canvas.setFont(row.font, row.size);
        // Sets the line height from the font just chosen; both the printing and the division below
        // use it.
        canvas.adjustLine();
        MemoBuffer memo(narrative);
        memo.setJustify(row.justify);
        memo.setPrintStart(0.5);
        memo.setPrintEnd(0.5 + row.width);
        counted = canvas.memoLines(memo);
        const double top = canvas.lineTop();
        canvas.printMemo(memo, 0, MemoTabs::Without);
        printed = static_cast<int>(std::lround((canvas.lineTop() - top) / canvas.lineHeight()));
    };
    const Document document = generateReport(events);
    // Both counts start at -1, so equality alone would hold if the print event never ran. The
    // narrative has two paragraphs and takes at least two lines at any width.
    EXPECT_GT(counted, 1);
    EXPECT_EQ(counted, printed);
    for (const PrintedText &text : printedTexts(document.page(0)))
        EXPECT_LE(text.x + text.width, 0.5 + row.width + 1e-9) << text.text;
}

INSTANTIATE_CASES(Fonts, ProportionalMemoTest, proportionalCases);

TEST(MemoPrintTest, PrintsInPortionsAndRewinds)
{
    ReportEvents events;
    std::vector<int> afterEachCall;
    events.print = [&](Canvas &canvas) {
        canvas.setFont(courierTen());
        canvas.adjustLine();
        MemoBuffer memo(quickFox);
        memo.setPrintStart(1.0);
        memo.setPrintEnd(2.55); // three lines, as above
        canvas.printMemo(memo, 2, MemoTabs::Without);
        afterEachCall.push_back(memo.linesPrinted());
        canvas.printMemo(memo, 2, MemoTabs::Without);
        afterEachCall.push_back(memo.linesPrinted());
        // Resets the count as well as the reading position, so the next call leaves 1 rather than
        // 4.
        memo.rewind();
        canvas.printMemo(memo, 1, MemoTabs::Without);
        afterEachCall.push_back(memo.linesPrinted());
    };
    const Document document = generateReport(events);
    EXPECT_EQ(afterEachCall, (std::vector<int>{2, 3, 1}));
    const std::vector<PrintedText> texts = printedTexts(document.page(0));
    // Left-justified lines are recorded as one text each: three lines, then the first again.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, "The quick brown");
    EXPECT_EQ(texts[2].text, "lazy dog");
    EXPECT_EQ(texts[3].text, "The quick brown");
}

// "The quick brown" is 15 characters, 1.25 inches; in the 1.55-inch column block justification has
// 0.30 inch to spread over its two gaps.
TEST(MemoPrintTest, BlockLinesReachBothEdgesExceptAParagraphsLast)
{
    ReportEvents events;
    events.print = [](Canvas &canvas) {
        canvas.setFont(courierTen());
        canvas.adjustLine();
        MemoBuffer memo(quickFox);
        memo.setJustify(Justify::Block);
        memo.setPrintStart(1.0);
        memo.setPrintEnd(2.55);
        canvas.printMemo(memo, 0, MemoTabs::Without);
    };
    const Document document = generateReport(events);
    const std::vector<PrintedText> words = printedTexts(document.page(0));
    // Line 1 is printed word by word: "The", "quick", "brown"; the last word ends at the edge.
    ASSERT_GE(words.size(), 3u);
    EXPECT_EQ(words[2].text, "brown");
    EXPECT_NEAR(words[2].x + words[2].width, 2.55, 1e-9);
    // The last line stays left-aligned and whole.
    EXPECT_EQ(words.back().text, "lazy dog");
    EXPECT_DOUBLE_EQ(words.back().x, 1.0);
}

// How many lines page 1 holds depends on the font's line height, so the test reads that number:
// with n lines on page 1, page 2 must start at line n + 1 and hold 100 - n.
TEST(MemoPrintTest, RunsOnToANewPageWhenTheSectionIsFull)
{
    ReportEvents events;
    events.print = [](Canvas &canvas) {
        canvas.setMargins(0.5, 0.5, 0.5, 0.5);
        canvas.home();
        canvas.setFont(courierTen());
        canvas.adjustLine();
        std::string text;
        for (int line = 1; line <= 100; ++line)
            text += "Line " + std::to_string(line) + "\r\n";
        // The text ends in a line break, which must not print a 101st text.
        MemoBuffer memo(text);
        memo.setPrintStart(0.5);
        memo.setPrintEnd(8.0);
        canvas.printMemo(memo, 0, MemoTabs::Without);
    };
    const Document document = generateReport(events);
    ASSERT_EQ(document.pageCount(), 2);
    const std::size_t first = printedTexts(document.page(0)).size();
    EXPECT_EQ(first + printedTexts(document.page(1)).size(), 100u);
    EXPECT_EQ(printedTexts(document.page(1)).front().text, "Line " + std::to_string(first + 1));
}

TEST(MemoBufferTest, ReadsAFileAndNamesOneItCannotRead)
{
    TemporaryFolder folder;
    const std::filesystem::path file = folder.path() / "notes.txt";
    // Binary mode keeps \r\n as written on every platform. The stream is a temporary, so the file
    // is flushed and closed before loadFromFile opens it.
    std::ofstream(file, std::ios::binary) << "first\r\nsecond";
    MemoBuffer memo;
    memo.loadFromFile(file);
    EXPECT_EQ(memo.text(), "first\r\nsecond");
    try {
        memo.loadFromFile(folder.path() / "missing.txt");
        FAIL() << "no error for a missing file";
    } catch (const platform::FileError &error) {
        EXPECT_NE(std::string(error.what()).find("missing.txt"), std::string::npos);
    }
}

} // namespace
} // namespace report
