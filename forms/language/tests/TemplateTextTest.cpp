#include "language/TemplateText.h"

#include <testcases/TestCases.h>

#include <text/Errors.h>
#include <text/Format.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct MoneyCase
{
    std::string text;
    double expected;
};

void PrintTo(const MoneyCase &row, std::ostream *out)
{
    *out << '<' << row.text << '>';
}

const MoneyCase moneyCases[] = {
    // A capital O typed for a zero reads as the digit.
    {"$1,2O0", 1200},
    {"  ", 0},
    {"", 0},
    {"$,", 0},
    {"$ 12.50 ", 12.5},
    {"\t-3.5\r\n", -3.5},
    {"1,234,567.89", 1234567.89},
    {"1e3", 1000},
    // The currency format's negative form, as printed and as typed into the one-field editor.
    {"($1,234.50)", -1234.5},
    {"(5)", -5},
    {" (20.50) ", -20.5},
    {"($1,2O5.50)", -1205.5},
    {"()", 0},
};

class MoneyTextToFloatTest : public testcases::TestWithCase<MoneyCase>
{
};

CASE_TEST(MoneyTextToFloatTest, ReadsTheAmount)
{
    EXPECT_DOUBLE_EQ(language::MoneyTextToFloat(GetParam().text), GetParam().expected);
}

INSTANTIATE_CASES(Texts, MoneyTextToFloatTest, moneyCases);

class MoneyTextRefusedTest : public testcases::TestWithCase<std::string>
{
};

CASE_TEST(MoneyTextRefusedTest, RaisesAConversionError)
{
    EXPECT_THROW(language::MoneyTextToFloat(GetParam()), platform::ConvertError);
}

// A lower-case o stays a letter; "1e999" and "-1e999" are beyond any amount, not infinite ones.
INSTANTIATE_CASES(Texts, MoneyTextRefusedTest,
    testing::Values("abc", "12.5.1", "o", "1 2", "1e999", "-1e999", "SyntaxError 5", "(abc)", "($1e999)"));

// What the currency format prints reads back as the amount it printed.
class MoneyRoundTripTest : public testcases::TestWithCase<double>
{
};

CASE_TEST(MoneyRoundTripTest, ThePrintedAmountReadsBack)
{
    const std::string printed = text::Format("%m", {GetParam()});
    EXPECT_DOUBLE_EQ(language::MoneyTextToFloat(printed), GetParam()) << printed;
}

INSTANTIATE_CASES(Amounts, MoneyRoundTripTest, testing::Values(-1234.5, -0.01, -1000000.0, 0.0, 1234.5));

TEST(IsAllBlanksTest, OnlySpacesCount)
{
    EXPECT_TRUE(language::IsAllBlanks(""));
    EXPECT_TRUE(language::IsAllBlanks("   "));
    EXPECT_FALSE(language::IsAllBlanks(" \t"));
    EXPECT_FALSE(language::IsAllBlanks(" a "));
}

} // namespace
