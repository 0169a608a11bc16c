/*
 * Checks reading integers, floating-point numbers and dates from text, along with the settings
 * that steer it. Each parsing table pairs an input with an optional value: a value must come back
 * exactly, and none means ConvertError. For numbers the same row also drives the variant with a
 * default, so both entry points are held to one definition of valid text. Separate tests cover
 * error messages, other separators and date orders, the choice of century for two-digit years, and
 * the default settings.
 */
#include "text/Errors.h"
#include "text/Format.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct IntCase
{
    const char *input;
    std::optional<int> expected; // none: not an integer
};

// Blanks may lead but not trail. Hexadecimal may fill 32 bits and wraps into the sign: $FFFFFFFF
// is 4294967295, less 2^32 gives -1, while $1FFFFFFFF needs 33 bits and is refused. Decimal gets
// no such wrap, so 2147483648 fails. The lowest int is written as -2147483647 - 1 because
// 2147483648 itself does not fit an int.
const IntCase intCases[] = {
    {"12", 12},
    {" 12", 12},
    {"-7", -7},
    {"+7", 7},
    {"007", 7},
    {"$FF", 255},
    {"0x1f", 31},
    {"$FFFFFFFF", -1}, // hexadecimal is the 32-bit pattern
    {"2147483647", 2147483647},
    {"-2147483648", -2147483647 - 1},
    {"2147483648", std::nullopt},
    {"12 ", std::nullopt},
    {"", std::nullopt},
    {"abc", std::nullopt},
    {"1.5", std::nullopt},
    {"1,000", std::nullopt},
    {"$", std::nullopt},
    {"--1", std::nullopt},
    {"$1FFFFFFFF", std::nullopt},
};

// The fixture shares its name with the function under test, so calls inside the tests must keep
// their text:: qualifier.
class StrToInt : public testcases::TestWithCase<IntCase>
{
};

CASE_TEST(StrToInt, ReadsOrRaises)
{
    const IntCase &c = GetParam();
    if (c.expected) {
        EXPECT_EQ(text::StrToInt(c.input), *c.expected);
        // 99 is not the expected value of any row, so a wrong fall back to the default cannot pass
        // for a successful read.
        EXPECT_EQ(text::StrToIntDef(c.input, 99), *c.expected);
    } else {
        EXPECT_THROW(text::StrToInt(c.input), platform::ConvertError);
        EXPECT_EQ(text::StrToIntDef(c.input, 99), 99);
    }
}

INSTANTIATE_CASES(Texts, StrToInt, intCases);

struct FloatParseCase
{
    const char *input;
    std::optional<double> expected;
};

// Unlike integers, these may have blanks on both sides. A digit may be missing before or after the
// point, but an exponent needs digits on both sides of its letter. 1e999 is well formed yet beyond
// the range of a double, and it is refused instead of becoming infinity.
const FloatParseCase floatParseCases[] = {
    {"1.5", 1.5},
    {" 1.5 ", 1.5},
    {"-0.25", -0.25},
    {"+2", 2.0},
    {"1e3", 1000.0},
    {"1.5E-2", 0.015},
    {".5", 0.5},
    {"5.", 5.0},
    {"100.00", 100.0},
    {"1,234.5", std::nullopt}, // thousands separators are not read
    {"$5", std::nullopt},
    {"", std::nullopt},
    {"  ", std::nullopt},
    {"abc", std::nullopt},
    {"1.5.2", std::nullopt},
    {"e5", std::nullopt},
    {"1e", std::nullopt},
    {"1e999", std::nullopt},
    {"nan", std::nullopt},
};

class StrToFloat : public testcases::TestWithCase<FloatParseCase>
{
};

CASE_TEST(StrToFloat, ReadsOrRaises)
{
    const FloatParseCase &c = GetParam();
    if (c.expected) {
        // The comparison is exact, so 1.5E-2 has to give the very double the compiler makes of
        // 0.015, not a close neighbour.
        EXPECT_EQ(text::StrToFloat(c.input, text::FormatSettings{}), *c.expected);
        EXPECT_EQ(text::StrToFloatDef(c.input, 99), *c.expected);
    } else {
        EXPECT_THROW(text::StrToFloat(c.input, text::FormatSettings{}), platform::ConvertError);
        EXPECT_EQ(text::StrToFloatDef(c.input, 99), 99);
    }
}

INSTANTIATE_CASES(Texts, StrToFloat, floatParseCases);

TEST(ConvertErrors, NameTheText)
{
    // The inner handler checks the message and throws again so that EXPECT_THROW still sees the
    // exception. With the inner handler alone, a call that raised nothing would pass unnoticed.
    EXPECT_THROW(
        {
            try {
                text::StrToInt("abc");
            } catch (const platform::ConvertError &error) {
                EXPECT_STREQ(error.what(), "'abc' is not a valid integer value");
                throw;
            }
        },
        platform::ConvertError);
    EXPECT_THROW(
        {
            try {
                text::StrToFloat("1,5");
            } catch (const platform::ConvertError &error) {
                EXPECT_STREQ(error.what(), "'1,5' is not a valid floating point value");
                throw;
            }
        },
        platform::ConvertError);
    EXPECT_THROW(
        {
            try {
                text::StrToDate("13/45/2003");
            } catch (const platform::ConvertError &error) {
                EXPECT_STREQ(error.what(), "'13/45/2003' is not a valid date");
                throw;
            }
        },
        platform::ConvertError);
}

TEST(StrToFloat, ReadsTheSettingsDecimalSeparator)
{
    text::FormatSettings settings;
    settings.DecimalSeparator = ',';
    EXPECT_EQ(text::StrToFloat("1,5", settings), 1.5);
    // The configured separator replaces the point; it is not accepted in addition to it.
    EXPECT_THROW(text::StrToFloat("1.5", settings), platform::ConvertError);
}

// Blanks around the numbers are accepted, but text after the year is not, even a time of day. The
// short years rely on a window of 50: in 2049 it begins at 1999, so 99 still gives 1999, whereas
// in 2050 it would begin at 2000 and give 2099.
struct DateParseCase
{
    const char *input;
    std::optional<text::DateParts> expected;
};

// Two-digit years here land the same way for any current year from 2000 to 2049.
const DateParseCase dateParseCases[] = {
    {"06/10/2003", text::DateParts{2003, 6, 10}},
    {"6/1/2003", text::DateParts{2003, 6, 1}},
    {" 6 / 10 / 2003 ", text::DateParts{2003, 6, 10}},
    {"01/01/2006", text::DateParts{2006, 1, 1}},
    {"02/29/2000", text::DateParts{2000, 2, 29}},
    {"1/1/03", text::DateParts{2003, 1, 1}},
    {"12/31/99", text::DateParts{1999, 12, 31}},
    {"12/31/0099", text::DateParts{99, 12, 31}}, // four digits are taken as written
    {"13/45/2003", std::nullopt},
    {"02/29/2003", std::nullopt},
    {"00/10/2003", std::nullopt},
    {"6-10-2003", std::nullopt},
    {"6/10/2003x", std::nullopt},
    {"6/10/2003 10:00", std::nullopt},
    {"6//2003", std::nullopt},
    {"6", std::nullopt},
    {"", std::nullopt},
    {"abc", std::nullopt},
};

class StrToDate : public testcases::TestWithCase<DateParseCase>
{
};

CASE_TEST(StrToDate, ReadsMonthDayYear)
{
    const DateParseCase &c = GetParam();
    if (c.expected)
        EXPECT_EQ(text::DecodeDate(text::StrToDate(c.input, text::FormatSettings{})), *c.expected);
    else
        EXPECT_THROW(text::StrToDate(c.input, text::FormatSettings{}), platform::ConvertError);
}

INSTANTIATE_CASES(Texts, StrToDate, dateParseCases);

// 10.06.2003 is also a valid date when read month first, as October 6, so the test fails if the
// format's order is ignored. Pattern and separator are changed together because the separator is a
// setting of its own.
TEST(StrToDate, FollowsTheOrderOfTheShortDateFormat)
{
    text::FormatSettings settings;
    settings.ShortDateFormat = "dd.mm.yyyy";
    settings.DateSeparator = '.';
    EXPECT_EQ(text::DecodeDate(text::StrToDate("10.06.2003", settings)), (text::DateParts{2003, 6, 10}));
    settings.ShortDateFormat = "yyyy-mm-dd";
    settings.DateSeparator = '-';
    EXPECT_EQ(text::DecodeDate(text::StrToDate("2003-06-10", settings)), (text::DateParts{2003, 6, 10}));
}

TEST(StrToDate, ReadsBackWhatDateToStrWrote)
{
    // Day 14 cannot be a month, so writing and reading in different orders would raise an error
    // here instead of giving another date.
    const text::TDateTime date = text::EncodeDate(2026, 12, 14);
    EXPECT_EQ(text::StrToDate(text::DateToStr(date, text::FormatSettings{}), text::FormatSettings{}), date);
}

struct CenturyCase
{
    int twoDigitYear;
    int currentYear;
    // Number of years before currentYear at which the hundred-year range begins. Zero is a special
    // case that keeps the current century: year 0 in 2026 gives 2000, not 2100.
    int window;
    int expected;
};

// Window 50 in 2026: years from 1976 to 2075; in 2049 from 1999 to 2098.
const CenturyCase centuryCases[] = {
    {75, 2026, 50, 2075},
    {76, 2026, 50, 1976},
    {3, 2026, 50, 2003},
    {99, 2026, 50, 1999},
    {0, 2026, 50, 2000},
    {50, 2049, 50, 2050},
    {98, 2049, 50, 2098},
    {99, 2049, 50, 1999},
    {0, 2026, 0, 2000},
    {99, 2026, 0, 2099},
    {30, 1999, 20, 2030},
    {79, 1999, 20, 1979},
};

class TwoDigitYear : public testcases::TestWithCase<CenturyCase>
{
};

CASE_TEST(TwoDigitYear, LandsInTheWindow)
{
    const CenturyCase &c = GetParam();
    EXPECT_EQ(text::expandTwoDigitYear(c.twoDigitYear, c.currentYear, c.window), c.expected);
}

INSTANTIATE_CASES(Years, TwoDigitYear, centuryCases);

TEST(FormatSettings, DefaultsAreUsEnglish)
{
    const text::FormatSettings us;
    EXPECT_EQ(us.CurrencyString, "$");
    EXPECT_EQ(us.CurrencyFormat, 0);
    EXPECT_EQ(us.NegCurrFormat, 0);
    EXPECT_EQ(us.CurrencyDecimals, 2);
    EXPECT_EQ(us.ThousandSeparator, ',');
    EXPECT_EQ(us.DecimalSeparator, '.');
    EXPECT_EQ(us.DateSeparator, '/');
    EXPECT_EQ(us.TimeSeparator, ':');
    EXPECT_EQ(us.ShortDateFormat, "MM/DD/YYYY");
    EXPECT_EQ(us.LongTimeFormat, "h:mm:ss AMPM");
    EXPECT_EQ(us.ShortTimeFormat, "h:mm AMPM");
    EXPECT_EQ(us.TimeAMString, "AM");
    EXPECT_EQ(us.TimePMString, "PM");
    EXPECT_EQ(us.TwoDigitYearCenturyWindow, 50);
    // The process-wide instance starts as the defaults and is one object.
    EXPECT_EQ(&text::formatSettings(), &text::formatSettings());
    // This holds only while no earlier test in the same process has left the shared settings
    // changed.
    EXPECT_TRUE(text::formatSettings() == us);
}

} // namespace
