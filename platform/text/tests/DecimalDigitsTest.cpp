#include "DecimalDigits.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

namespace {

using text::detail::DecimalDigits;

struct DigitsCase
{
    double value;
    int precision;
    int decimals;
    DecimalDigits expected; // value = 0.digits x 10^exponent
};

const DigitsCase digitsCases[] = {
    {123.456, 18, 1, {false, "1235", 3}},
    {9.995, 15, 2, {false, "1", 2}}, // 9.99500000000000 carries to 10.00, a digit more
    {9.995, 18, 2, {false, "999", 1}}, // 9.99499999999999922 stays below
    {0.5, 18, 0, {false, "1", 1}}, // carries past the point
    {0.05, 18, 0, {}}, // nothing left at no decimals
    {-0.004, 18, 2, {}}, // a rounded zero has no sign
    {-0.005, 18, 2, {true, "1", -1}}, // -0.005000000000000000104...: -0.01
    {1e-20, 18, 18, {}},
    {1234.5, 3, 9999, {false, "123", 4}}, // the precision cuts first
    {0.0, 18, 2, {}},
};

class DecimalDigitsRounding : public testcases::TestWithCase<DigitsCase>
{
};

CASE_TEST(DecimalDigitsRounding, RoundsTheDecimalTextHalfAwayFromZero)
{
    const DigitsCase &c = GetParam();
    EXPECT_EQ(text::detail::toDecimalDigits(c.value, c.precision, c.decimals), c.expected);
}

INSTANTIATE_CASES(Values, DecimalDigitsRounding, digitsCases);

} // namespace
