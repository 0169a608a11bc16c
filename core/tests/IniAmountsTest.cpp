// The flood ini text keeps a negative money answer as the money text writes it: "($1,234.56)" less
// its "," and "$".
#include "core/IniAmounts.h"

#include <testcases/TestCases.h>

#include <text/Errors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct IniAmountCase
{
    const char *text;
    double expected;
};

const IniAmountCase iniAmountCases[] = {
    {"(1234.56)", -1234.56},
    {"1234.56", 1234.56},
    {"-1234.56", -1234.56},
    {" (1085.00) ", -1085.0},
    {"( 12.5 )", -12.5},
    // No negative zero, which the XML would write "-0.00".
    {"(0.00)", 0.0},
    {"(7)", -7.0},
    {"0.0", 0.0},
};

class IniAmountTest : public testcases::TestWithCase<IniAmountCase>
{
};

CASE_TEST(IniAmountTest, ReadsParenthesesAsTheSign)
{
    const double read = core::IniAmount(GetParam().text);
    EXPECT_DOUBLE_EQ(read, GetParam().expected);
    EXPECT_FALSE(std::signbit(read) && read == 0) << GetParam().text;
    EXPECT_DOUBLE_EQ(core::IniAmountDef(GetParam().text, 99), GetParam().expected);
}

INSTANTIATE_CASES(IniTexts, IniAmountTest, iniAmountCases);

TEST(IniAmountErrorTest, ATextThatIsNoAmountIsNamedWhole)
{
    // A sign inside the parentheses, an unclosed one, money marks the ini text has removed.
    for (const char *text : {"(-5)", "(+5)", "()", "(12", "12)", "($12.00)", "(1,234.56)", "((1))", "abc", ""}) {
        try {
            (void)core::IniAmount(text);
            ADD_FAILURE() << text << " was read";
        } catch (const platform::ConvertError &error) {
            EXPECT_EQ(std::string(error.what()), "'" + std::string(text) + "' is not a valid floating point value");
        }
        EXPECT_EQ(core::IniAmountDef(text, 99), 99) << text;
    }
}

} // namespace
