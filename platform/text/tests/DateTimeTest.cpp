/*
 * Checks the calendar arithmetic behind date values, which are doubles counting days from
 * 1899-12-30 with the time of day as a fraction. Known dates are encoded, decoded and converted to
 * Paradox day numbers and back, and a walk over a century tests the leap rules. Other tests cover
 * refused dates and times, timestamps in milliseconds, negative and damaged values, and the day of
 * the week.
 */
#include "text/DateTime.h"
#include "text/Errors.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

#include <limits>

namespace {

struct CalendarCase
{
    text::DateParts date;
    double days; // since 1899-12-30
    std::int32_t paradox; // days since 0001-01-01 = day 1
};

// Day counts: 1970-01-01 and 1999-09-09 and 0100-01-01 are the Paradox format's own examples;
// the others follow from 1899-12-30 = 0 (0001-01-01 is Paradox day 1, so 1 - 693594).
const CalendarCase calendarCases[] = {
    {{1899, 12, 30}, 0, 693594},
    {{1899, 12, 31}, 1, 693595},
    {{1970, 1, 1}, 25569, 719163},
    {{1999, 9, 9}, 36412, 730006},
    {{100, 1, 1}, 36160 - 693594, 36160},
    {{2000, 2, 29}, 36585, 730179},
    {{2003, 6, 10}, 37782, 731376},
    {{1, 1, 1}, -693593, 1},
    {{9999, 12, 31}, 2958465, 3652059},
    {{1900, 3, 1}, 61, 693655},
};

class Calendar : public testcases::TestWithCase<CalendarCase>
{
};

CASE_TEST(Calendar, EncodesDecodesAndConvertsToParadoxDays)
{
    const CalendarCase &c = GetParam();
    const text::TDateTime value = text::EncodeDate(c.date.year, c.date.month, c.date.day);
    // Exact comparison is sound here because a double holds whole day numbers of this size without
    // rounding.
    EXPECT_EQ(value.days, c.days);
    EXPECT_EQ(text::DecodeDate(value), c.date);
    EXPECT_EQ(text::toParadoxDate(value), c.paradox);
    EXPECT_EQ(text::fromParadoxDate(c.paradox), value);
}

INSTANTIATE_CASES(Dates, Calendar, calendarCases);

TEST(Calendar, EveryDayOfALeapCenturyRoundTrips)
{
    // 1999-12-31 to 2101-01-01 crosses a 400-year leap day and a skipped one (2100).
    const text::TDateTime first = text::EncodeDate(1999, 12, 31);
    const text::TDateTime last = text::EncodeDate(2101, 1, 1);
    // One less than the first day visited, the 31st, so that the check inside the loop also holds
    // on the first pass.
    int previousDay = 30;
    for (double d = first.days; d <= last.days; ++d) {
        const text::DateParts parts = text::DecodeDate({d});
        // ASSERT ends the test at the first bad day; an EXPECT could report tens of thousands of
        // failures from one calendar error.
        ASSERT_EQ(text::EncodeDate(parts.year, parts.month, parts.day).days, d);
        ASSERT_TRUE(parts.day == previousDay + 1 || parts.day == 1);
        previousDay = parts.day;
    }
    EXPECT_FALSE(text::IsValidDate(2100, 2, 29));
    EXPECT_TRUE(text::IsValidDate(2000, 2, 29));
}

struct InvalidDateCase
{
    int year;
    int month;
    int day;
};

// Years run from 1 to 9999, and the rows for year 0 and year 10000 lie just outside. Month and day
// are tried below and above their limits.
const InvalidDateCase invalidDates[] = {
    {2003, 2, 29},
    {2003, 13, 1},
    {2003, 0, 1},
    {2003, 4, 31},
    {0, 1, 1},
    {10000, 1, 1},
    {2003, 1, 0},
};

class InvalidDate : public testcases::TestWithCase<InvalidDateCase>
{
};

CASE_TEST(InvalidDate, RaisesConvertError)
{
    EXPECT_THROW(text::EncodeDate(GetParam().year, GetParam().month, GetParam().day), platform::ConvertError);
}

INSTANTIATE_CASES(Dates, InvalidDate, invalidDates);

TEST(TimeOfDay, ElevenElevenElevenIsTheFormatsExample)
{
    const text::TDateTime time = text::EncodeTime(11, 11, 11, 0);
    EXPECT_EQ(text::toParadoxTime(time), 40'271'000); // (11 * 3600 + 11 * 60 + 11) * 1000
    EXPECT_EQ(text::DecodeTime(text::fromParadoxTime(40'271'000)), (text::TimeParts{11, 11, 11, 0}));
    // The last millisecond of a day must survive storage as a binary fraction without being
    // rounded up into the next day.
    EXPECT_EQ(text::DecodeTime(text::EncodeTime(23, 59, 59, 999)), (text::TimeParts{23, 59, 59, 999}));
    EXPECT_THROW(text::EncodeTime(24, 0, 0, 0), platform::ConvertError);
    EXPECT_THROW(text::EncodeTime(1, 60, 0, 0), platform::ConvertError);
}

TEST(Timestamp, MatchesTheFormatsExampleBothWays)
{
    // 2003-06-10 11:11:11 is 63 190 926 671 000 ms in the Paradox format description.
    const text::TDateTime value = text::combineDateTime(text::EncodeDate(2003, 6, 10), text::EncodeTime(11, 11, 11, 0));
    // The date is Paradox day 731376; times 86,400,000 ms that is 63,190,886,400,000, and the time
    // of day adds 40,271,000.
    EXPECT_EQ(text::toParadoxTimestamp(value), 63'190'926'671'000.0);
    const text::TDateTime back = text::fromParadoxTimestamp(63'190'926'671'000.0);
    EXPECT_EQ(text::DecodeDate(back), (text::DateParts{2003, 6, 10}));
    EXPECT_EQ(text::DecodeTime(back), (text::TimeParts{11, 11, 11, 0}));
}

TEST(Timestamp, DaysBeforeDayZeroKeepTheirTimeOfDay)
{
    // -1.25 is 1899-12-29 at 06:00: the whole part names the day, the fraction the time.
    const text::TDateTime value = text::combineDateTime(text::EncodeDate(1899, 12, 29), text::EncodeTime(6, 0, 0, 0));
    EXPECT_EQ(value.days, -1.25);
    EXPECT_EQ(text::DecodeDate(value), (text::DateParts{1899, 12, 29}));
    EXPECT_EQ(text::DecodeTime(value), (text::TimeParts{6, 0, 0, 0}));
    // Paradox timestamps count forward through the day on either side of day zero. Day -1 is
    // 693594 - 1 = 693593, and six hours add 21,600,000 ms, although the value itself is -1.25.
    EXPECT_EQ(text::toParadoxTimestamp(value), 693593.0 * 86'400'000 + 21'600'000);
    EXPECT_EQ(text::fromParadoxTimestamp(693593.0 * 86'400'000 + 21'600'000), value);
    // The date part is cut towards zero. Rounding down would give -2, a day too early, and the
    // time part comes back positive for the same reason.
    EXPECT_EQ(text::DateOf(value).days, -1);
    EXPECT_EQ(text::TimeOf(value).days, 0.25);
}

// NaN, infinity and numbers far outside the calendar cannot be turned into a day number, so
// decoding has to give a fixed result and not raise an error.
TEST(Timestamp, ValuesFromDamagedFieldsDecodeAsDayZero)
{
    const double damaged[] = {
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300, -1e300};
    for (const double value : damaged) {
        EXPECT_EQ(text::fromParadoxTimestamp(value), text::TDateTime{}) << value;
        EXPECT_EQ(text::DecodeDate({value}), (text::DateParts{1899, 12, 30})) << value;
        EXPECT_EQ(text::DecodeTime({value}), text::TimeParts{}) << value;
    }
}

TEST(DayOfWeek, CountsFromSunday)
{
    EXPECT_EQ(text::DayOfWeek(text::EncodeDate(2003, 6, 10)), 3); // a Tuesday
    EXPECT_EQ(text::DayOfWeek(text::EncodeDate(1899, 12, 30)), 7); // a Saturday
    // A date before day zero tests the remainder of a negative number, which is negative in C++:
    // -693593 % 7 is -5, and five days before Saturday is Monday.
    EXPECT_EQ(text::DayOfWeek(text::EncodeDate(1, 1, 1)), 2); // a Monday
}

} // namespace
