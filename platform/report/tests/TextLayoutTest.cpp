// Cutting and wrapping with a measure of exactly 0.1 inch per character, so every expectation is
// a count of characters.
#include "TextLayout.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

namespace report {
namespace {

const WidthOf tenthPerCharacter = [](std::string_view text) { return 0.1 * static_cast<double>(text.size()); };

struct CutCase
{
    const char *text;
    double width;
    const char *expected;
};

const CutCase cutCases[] = {
    {"ABCDEFGHIJ", 1.0, "ABCDEFGHIJ"}, // exactly as wide as the cell: kept whole
    {"ABCDEFGHIJK", 1.0, "ABCDEFGHIJ"}, {"ABCDEFGHIJ", 0.95, "ABCDEFGHI"}, {"AB", 0.05, ""}, {"", 1.0, ""},
    {"1,234.56", 0.5, "1,234"}, // numbers are cut like any text, from their end
};

class CutToWidthTest : public testcases::TestWithCase<CutCase>
{
};

CASE_TEST(CutToWidthTest, KeepsTheLongestBeginningThatFits)
{
    EXPECT_EQ(cutToWidth(GetParam().text, GetParam().width, tenthPerCharacter), GetParam().expected);
}

INSTANTIATE_CASES(TenthInchCharacters, CutToWidthTest, cutCases);

struct WrapCase
{
    const char *name;
    const char *text;
    double width;
    std::vector<std::string> lines;
};

const WrapCase wrapCases[] = {
    {"EmptyText", "", 1.0, {}},
    {"FitsOnOneLine", "one two", 1.0, {"one two"}},
    {"BreaksAfterWholeWords", "one two three four", 1.0, {"one two", "three four"}},
    {"ExactFitStaysOnTheLine", "aaaaa bbbb cc", 1.0, {"aaaaa bbbb", "cc"}},
    {"LongWordIsBrokenWhereItStopsFitting", "abcdefghijklmnopqrstuvwxy", 1.0, {"abcdefghij", "klmnopqrst", "uvwxy"}},
    {"CrLfLfAndCrEndParagraphs", "a\r\nb\nc\rd", 1.0, {"a", "b", "c", "d"}},
    {"EmptyParagraphIsAnEmptyLine", "a\r\n\r\nb", 1.0, {"a", "", "b"}},
    {"FinalBreakStartsNoLine", "a\r\n", 1.0, {"a"}},
    {"BlanksAtABreakAreDropped", "aaaa    bbbb   cccc", 1.0, {"aaaa", "bbbb", "cccc"}},
    {"LeadingBlanksOfAParagraphStay", "  ab", 1.0, {"  ab"}},
};

class WrapTextTest : public testcases::TestWithCase<WrapCase>
{
};

CASE_TEST(WrapTextTest, GivesTheHandCountedLines)
{
    std::vector<std::string> lines;
    for (const WrappedLine &line : wrapText(GetParam().text, GetParam().width, tenthPerCharacter))
        lines.push_back(line.text);
    EXPECT_EQ(lines, GetParam().lines);
}

INSTANTIATE_CASES(TenthInchCharacters, WrapTextTest, wrapCases,
    [](const testing::TestParamInfo<WrapCase> &row) { return row.param.name; });

TEST(WrapTextTest, MarksTheLastLineOfEachParagraph)
{
    const std::vector<WrappedLine> lines = wrapText("one two three\r\nfour", 0.8, tenthPerCharacter);
    const std::vector<WrappedLine> expected = {{"one two", false}, {"three", true}, {"four", true}};
    EXPECT_EQ(lines, expected);
}

struct ShrinkCase
{
    const char *name;
    double textWidthAtTen; // inches at 10 points
    double maxWidth;
    double size;
};

// Widths in step with the size, plus a rounding that makes the scaled guess too wide once.
double steppedWidth(double widthAtTen, double size)
{
    const double width = widthAtTen * size / 10.0;
    return size < 10.0 && size > 7.75 ? width + 0.01 : width;
}

const ShrinkCase shrinkCases[] = {
    {"FitsAtItsOwnSize", 0.9, 1.0, 10.0},
    {"ExactlyAsWideStaysWhole", 1.0, 1.0, 10.0},
    // The scaled guess is 10 * 0.98 / 1.25 = 7.84, so 7.8 points: 0.975 + 0.01 = 0.985 is too wide;
    // 7.7 points: 1.25 * 0.77 = 0.9625 fits.
    {"StepsBelowTheScaledGuessWhileTooWide", 1.25, 0.98, 7.7},
    {"HalfTheWidthHalfTheSize", 2.0, 1.0, 5.0},
    {"NoRoom", 1.0, 0.0, 0.0},
    {"NotEvenATenthOfAPoint", 1.0, 0.005, 0.0},
};

class ShrunkFontSizeTest : public testcases::TestWithCase<ShrinkCase>
{
};

CASE_TEST(ShrunkFontSizeTest, GivesTheLargestTenthOfAPointThatFits)
{
    const ShrinkCase &row = GetParam();
    const double size =
        shrunkFontSize(10.0, row.maxWidth, [&](double trial) { return steppedWidth(row.textWidthAtTen, trial); });
    EXPECT_NEAR(size, row.size, 1e-9);
}

INSTANTIATE_CASES(ScaledWidths, ShrunkFontSizeTest, shrinkCases,
    [](const testing::TestParamInfo<ShrinkCase> &row) { return row.param.name; });

TEST(BlockGapTest, SpreadsTheMissingWidthOverTheGaps)
{
    // "a b c" is 0.5 wide; 1.0 leaves 0.5 for two gaps.
    EXPECT_DOUBLE_EQ(blockGapExtra("a b c", 1.0, tenthPerCharacter), 0.25);
    EXPECT_DOUBLE_EQ(blockGapExtra("abc", 1.0, tenthPerCharacter), 0.0);
}

} // namespace
} // namespace report
