// The check that no ruled line runs through or touches a printed word, against pages drawn for it:
// a line under a row whose descenders meet it, a line through a word, a column's line at a word's
// end are found; a line clear of the ink and a word's own underline are not.
#include "RuledLines.h"
#include "ReportTestSupport.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace report {
namespace {

using namespace testing_support;

struct RuledLineCase
{
    const char *name;
    // Draws on the page; the word of the case is "Quantity", 9 point bold Arial, with its baseline
    // at 1 inch from the page's top and its start at 1 inch from the left.
    std::function<void(Canvas &, double descent, double width)> lines;
    bool found; // whether the check reports the word
    bool vertical; // the line it reports runs down the page
};

constexpr double WordLeft = 1.0;
constexpr double Baseline = 1.0;
constexpr double RuleLength = 3.0;

ReportFont wordFont()
{
    ReportFont font;
    font.name = "Arial";
    font.size = 9;
    font.bold = true;
    return font;
}

const RuledLineCase ruledLineCases[] = {
    // The row's line at the font's descent: the "Q" and "y" tails stand on it.
    {"RowLineUnderDescenders",
        [](Canvas &canvas, double descent, double) {
            canvas.line(WordLeft - 0.5, Baseline + descent, WordLeft + RuleLength, Baseline + descent);
        },
        true, false},
    // The same line 0.03 inch lower: the row has room for its tails.
    {"RowLineClearOfDescenders",
        [](Canvas &canvas, double descent, double) {
            const double y = Baseline + descent + 0.03;
            canvas.line(WordLeft - 0.5, y, WordLeft + RuleLength, y);
        },
        false, false},
    // A line at half the letters' height runs through the word.
    {"LineThroughTheWord",
        [](Canvas &canvas, double, double) {
            canvas.line(WordLeft - 0.5, Baseline - 0.04, WordLeft + RuleLength, Baseline - 0.04);
        },
        true, false},
    // A line over the row that the capitals meet.
    {"RowLineOnTheCapitals",
        [](Canvas &canvas, double, double) {
            canvas.line(WordLeft - 0.5, Baseline - 0.09, WordLeft + RuleLength, Baseline - 0.09);
        },
        true, false},
    // A column's line at the word's end.
    {"ColumnLineAtTheWordsEnd",
        [](Canvas &canvas, double, double width) {
            canvas.line(WordLeft + width, Baseline - 0.3, WordLeft + width, Baseline + 0.3);
        },
        true, true},
    // The word underlined: its own line, not a ruled one.
    {"UnderlinedWord", [](Canvas &canvas, double, double) { canvas.setUnderline(true); }, false, false},
};

class RuledLinesTest : public testcases::TestWithCase<RuledLineCase>
{
};

CASE_TEST(RuledLinesTest, FindsTheLinesThatTouchAWordsInk)
{
    const RuledLineCase &testCase = GetParam();
    ReportEvents events;
    events.print = [&testCase](Canvas &canvas) {
        canvas.setFont(wordFont());
        const double width = canvas.textWidth("Quantity");
        const double descent = canvas.fontHeight() - canvas.fontAscent();
        testCase.lines(canvas, descent, width);
        canvas.printXY(WordLeft, Baseline, "Quantity");
    };
    TemporaryFolder folder;
    const std::filesystem::path pdf = folder.path() / "word.pdf";
    renderToPdf(generateReport(events), pdf);

    const std::vector<readback::WordBesideRule> crossed = readback::wordsCrossedByRules(pdf, folder.path());
    if (!testCase.found) {
        EXPECT_TRUE(crossed.empty()) << testing::PrintToString(crossed);
        return;
    }
    ASSERT_EQ(crossed.size(), 1u) << testing::PrintToString(crossed);
    EXPECT_EQ(crossed.front().word.text, "Quantity");
    EXPECT_EQ(crossed.front().vertical, testCase.vertical) << testing::PrintToString(crossed);
}

INSTANTIATE_CASES(Pages, RuledLinesTest, ruledLineCases,
    [](const testing::TestParamInfo<RuledLineCase> &testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace report
