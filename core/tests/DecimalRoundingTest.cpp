#include "core/Misc_Funcs.h"

#include <testcases/TestCases.h>

#include <text/Errors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct RoundCase
{
    int places;
    double value;
    double expected;
};

// Half away from zero on the decimal text, not on the binary value: 1.005 is stored as
// 1.00499999999999989..., yet its text "1.005" rounds up.
const RoundCase roundCases[] = {
    {2, 1.005, 1.01},
    {2, -1.005, -1.01},
    {2, 2.675, 2.68},
    {2, 0.125, 0.13},
    {2, -0.005, -0.01},
    {2, 1234.565, 1234.57},
    {2, 1.004, 1.0},
    {2, -1.004, -1.0},
    {2, 9.995, 10.0},    // the carry runs over the point
    {0, 99.5, 100.0},    // and in front of the first digit
    {0, -2.5, -3.0},
    {0, 0.5, 1.0},
    {0, 0.49, 0.0},
    {2, 12345, 12345},   // no point in the text: unchanged
    {2, 0.1, 0.1},       // fewer decimals than asked: unchanged
    {4, 0.12345, 0.1235},
    {5, 0.000005, 0.00001},
    {2, 0.0000001, 0.0}, // written without exponent before it is rounded
    {2, 1e20, 1e20},
};

class RoundDecimalsTest : public testcases::TestWithCase<RoundCase>
{
};

CASE_TEST(RoundDecimalsTest, RoundsHalfAwayFromZeroOnTheDecimalText)
{
    EXPECT_DOUBLE_EQ(core::RoundDecimals(GetParam().places, GetParam().value), GetParam().expected)
        << GetParam().value << " at " << GetParam().places;
}

INSTANTIATE_CASES(DecimalText, RoundDecimalsTest, roundCases);

TEST(RoundDecimalsEdgeTest, NeverFailsAndNeverGivesNegativeZero)
{
    EXPECT_EQ(core::RoundDecimals(2, std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_EQ(core::RoundDecimals(2, std::numeric_limits<double>::infinity()), 0.0);
    EXPECT_FALSE(std::signbit(core::RoundDecimals(2, -0.001)));
}

struct MoneyCase
{
    const char *text;
    int places;
    double expected;
};

const MoneyCase moneyCases[] = {
    {"$1,234.565", 2, 1234.57},
    {"", 2, 0.0},
    {"$,", 2, 0.0},
    {"-$12.345", 2, -12.35},
    {" 7.5 ", 0, 8.0},
    {"1,000,000", 2, 1000000.0},
};

class ParseMoneyTextTest : public testcases::TestWithCase<MoneyCase>
{
};

CASE_TEST(ParseMoneyTextTest, ReadsMoneyAndRounds)
{
    EXPECT_DOUBLE_EQ(core::ParseMoneyText(GetParam().text, GetParam().places), GetParam().expected);
}

INSTANTIATE_CASES(MoneyTexts, ParseMoneyTextTest, moneyCases);

TEST(ParseMoneyTextErrorTest, ATextThatIsNoNumberRaisesTheConversionError)
{
    for (const char *text : {"12 00", "abc", "1.2.3", "$-", "12$x"})
        EXPECT_THROW(core::ParseMoneyText(text, 2), platform::ConvertError) << text;
}

struct SignedMoneyCase
{
    const char *text;
    double expected;
};

const SignedMoneyCase signedMoneyCases[] = {
    {"(1,2O5.50)", -1205.5},
    {"$ 1 234.50", 1234.5},
    {"\t12\r\n", 12.0},
    {"", 0.0},
    {" $ , ", 0.0},
    // Parentheses take any place, even one alone.
    {"7.25)", -7.25},
    {"-$3.10", -3.1},
    // Only the capital letter stands for a zero.
    {"1OO", 100.0},
    // Not rounded, unlike ParseMoneyText.
    {"1.2345", 1.2345},
};

class ParseSignedMoneyTextTest : public testcases::TestWithCase<SignedMoneyCase>
{
};

CASE_TEST(ParseSignedMoneyTextTest, ReadsTypedAmounts)
{
    EXPECT_DOUBLE_EQ(core::ParseSignedMoneyText(GetParam().text), GetParam().expected);
}

INSTANTIATE_CASES(MoneyTexts, ParseSignedMoneyTextTest, signedMoneyCases);

TEST(ParseSignedMoneyTextErrorTest, ATextThatIsNoNumberRaisesTheConversionError)
{
    for (const char *text : {"1o0", "abc", "1.2.3", "(-)"})
        EXPECT_THROW(core::ParseSignedMoneyText(text), platform::ConvertError) << text;
}

} // namespace
