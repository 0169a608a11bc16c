// Code 39 in full ASCII: the symbol characters and the bars, worked out from the symbology's table.
#include "Code39.h"

#include <testcases/TestCases.h>

#include "text/Errors.h"

#include <gtest/gtest.h>

namespace report {
namespace {

struct SymbolCase
{
    std::string text;
    const char *symbols;
};

const SymbolCase symbolCases[] = {
    {"CLAIM-12.5", "*CLAIM-12.5*"},
    {"Ab", "*A+B*"},
    {"a/b", "*+A/O+B*"},
    {"x@y", "*+X%V+Y*"},
    {std::string("\x01\x1b", 2), "*$A%A*"},
    {std::string(1, '\0'), "*%U*"},
    {"{~}\x7f", "*%P%S%R%T*"},
    {"#;[", "*/C%F%K*"},
    {"", "**"},
};

class Code39SymbolTest : public testcases::TestWithCase<SymbolCase>
{
};

CASE_TEST(Code39SymbolTest, EncodesFullAscii)
{
    EXPECT_EQ(code39Symbols(GetParam().text), GetParam().symbols);
}

INSTANTIATE_CASES(FullAscii, Code39SymbolTest, symbolCases);

TEST(Code39Test, RefusesCharactersAboveAscii)
{
    EXPECT_THROW((void)code39Symbols("caf\xe9"), platform::EncodingError);
}

TEST(Code39Test, StartCharacterBars)
{
    // "*" is bar n, gap w, bar n, gap n, bar w, gap n, bar w, gap n, bar n.
    const std::vector<Bar> expected = {{0.00, 0.01}, {0.04, 0.01}, {0.06, 0.03}, {0.10, 0.03}, {0.14, 0.01}};
    const std::vector<Bar> bars = code39Bars("*");
    ASSERT_EQ(bars.size(), expected.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_NEAR(bars[i].left, expected[i].left, 1e-12) << i;
        EXPECT_NEAR(bars[i].width, expected[i].width, 1e-12) << i;
    }
}

TEST(Code39Test, CharactersAreFifteenHundredthsApartPlusAGap)
{
    // Each character: 6 narrow + 3 wide = 0.15 in, then a narrow gap: "*A*" spans 0.16 * 2 + 0.15.
    const std::vector<Bar> bars = code39Bars("*A*");
    ASSERT_EQ(bars.size(), 15u);
    EXPECT_NEAR(bars.back().left + bars.back().width, 0.47, 1e-12);
    // "A" is w n n n n w n n w: its bars start at 0.16, 0.16 + 0.03 + 0.01 ...
    EXPECT_NEAR(bars[5].left, 0.16, 1e-12);
    EXPECT_NEAR(bars[5].width, 0.03, 1e-12);
}

TEST(Code39Test, WidthRunsFromTheFirstBarToTheLast)
{
    // Each symbol is 3 wide (0.03) and 6 narrow (0.01) elements = 0.15 in, symbols one narrow gap apart.
    EXPECT_NEAR(*Canvas::code39Width("A"), 3 * 0.15 + 2 * 0.01, 1e-12);  // *A*
    EXPECT_NEAR(*Canvas::code39Width("a"), 4 * 0.15 + 3 * 0.01, 1e-12);  // *+A*: lower case takes a shift
    EXPECT_NEAR(*Canvas::code39Width(""), 2 * 0.15 + 1 * 0.01, 1e-12);   // start and stop only
    EXPECT_FALSE(Canvas::code39Width("Caf\xE9").has_value());
}

} // namespace
} // namespace report
