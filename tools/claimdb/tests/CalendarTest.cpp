/*
 * Checks the conversions between calendar values, the numbers a table stores for them and their
 * text, in both directions. Days are counted from 0001-01-01 as day 1, times are milliseconds
 * since midnight, and a timestamp joins the two as days * 86 400 000 + milliseconds. Tables of
 * cases drive the parameterised tests; text that is no valid date or time must give an empty
 * optional, not an error or a nearby value.
 */
#include "Calendar.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

namespace {

using claimdb::CivilDate;

struct DayCase
{
    CivilDate date;
    // Day 1 is 0001-01-01, so 0000-12-31 is day 0 and earlier dates are negative: 0000-01-01 lies
    // 366 days before day 1, at 1 - 366 = -365.
    std::int64_t dayNumber;
    const char *text;
};

// Day numbers from the format description, the rest counted by hand from 1970-01-01 = 719163.
const DayCase dayCases[] = {
    {{1, 1, 1}, 1, "0001-01-01"}, {{1970, 1, 1}, 719'163, "1970-01-01"}, {{1999, 9, 9}, 730'006, "1999-09-09"},
    {{100, 1, 1}, 36'160, "0100-01-01"},
    {{2000, 2, 29}, 730'179, "2000-02-29"}, // 2000-01-01 is 719163 + 30 * 365 + 7 leap days
    {{-1, 12, 31}, -366, "-0001-12-31"}, // year 0 is a leap year of 366 days
    {{0, 1, 1}, -365, "0000-01-01"},
    {{10000, 1, 1}, 3'652'060, "+10000-01-01"}, // 9999 * 365 + 2424 leap days after day 1
};

class DayNumber : public testcases::TestWithCase<DayCase>
{
};

CASE_TEST(DayNumber, ConvertsBothWaysAndPrintsTheIsoForm)
{
    const DayCase &c = GetParam();
    EXPECT_EQ(claimdb::dayNumber(c.date), c.dayNumber);
    EXPECT_EQ(claimdb::civilDate(c.dayNumber), c.date);
    EXPECT_EQ(claimdb::dateText(c.dayNumber), c.text);
    // Compares an optional with a number: an empty optional equals no number, so a refused text
    // fails here too.
    EXPECT_EQ(claimdb::parseDate(c.text), c.dayNumber);
}

INSTANTIATE_CASES(Calendar, DayNumber, dayCases);

struct RejectedText
{
    const char *text;
};

// Leap years follow the Gregorian rule: 1900 divides by 100 but not by 400 and has no 29 February,
// while 2000-02-29 is accepted in `dayCases`. The other entries break the range of month or day,
// the digit counts, the separator or the end of the text.
const RejectedText rejectedDates[] = {
    {"1999-02-29"},
    {"1900-02-29"},
    {"2000-13-01"},
    {"2000-00-10"},
    {"2000-01-32"},
    {"99-01-01"},
    {"1999-1-01"},
    {"1999-01-01x"},
    {""},
    {"1999/01/01"},
};

class RejectedDate : public testcases::TestWithCase<RejectedText>
{
};

CASE_TEST(RejectedDate, IsNoDay)
{
    EXPECT_FALSE(claimdb::parseDate(GetParam().text).has_value());
}

INSTANTIATE_CASES(Calendar, RejectedDate, rejectedDates);

// Hours end at 23, minutes and seconds at 59. The fraction may be left out, but two digits of it
// are refused, as are a one-digit hour and a time without seconds.
const RejectedText rejectedTimes[] = {
    {"24:00:00.000"},
    {"12:60:00.000"},
    {"12:00:60.000"},
    {"12:00:00.00"},
    {"1:00:00"},
    {"12:00"},
};

class RejectedTime : public testcases::TestWithCase<RejectedText>
{
};

CASE_TEST(RejectedTime, IsNoTime)
{
    EXPECT_FALSE(claimdb::parseTime(GetParam().text).has_value());
}

INSTANTIATE_CASES(Calendar, RejectedTime, rejectedTimes);

TEST(Calendar, TimeOfDayIsMillisecondsSinceMidnight)
{
    // 11:11:11 is 82 66 7C 98 on disk: 0x02667C98 = 40 271 000.
    EXPECT_EQ(claimdb::parseTime("11:11:11.000"), 40'271'000);
    EXPECT_EQ(claimdb::parseTime("11:11:11"), 40'271'000);
    // 11 * 3 600 000 + 11 * 60 000 + 11 * 1000 = 40 271 000.
    EXPECT_EQ(claimdb::timeText(40'271'000), "11:11:11.000");
    EXPECT_EQ(claimdb::timeText(86'399'999), "23:59:59.999");
    // One millisecond past the last of the day is no time of day, so the bare number is printed
    // instead of 24:00:00.000.
    EXPECT_EQ(claimdb::timeText(86'400'000), "86400000");
}

struct TimestampCase
{
    double milliseconds;
    const char *text;
};

const TimestampCase timestampCases[] = {
    {63'190'926'671'000.0, "2003-06-10T11:11:11.000"}, // from the format description
    {63'190'926'671'000.4, "2003-06-10T11:11:11.000"}, // rounded to whole milliseconds
    {63'190'926'671'999.6, "2003-06-10T11:11:12.000"}, {-366.0 * 86'400'000 + 3'600'000, "-0001-12-31T01:00:00.000"},
    {62'135'683'200'000.0, "1970-01-01T00:00:00.000"}, // 719163 days of 86 400 000 ms
};

class Timestamp : public testcases::TestWithCase<TimestampCase>
{
};

CASE_TEST(Timestamp, PrintsDateAndTimeOfTheDayScale)
{
    // The day part must round down, not towards zero: the case in year -1 is -31 618 800 000 ms,
    // or -365.96 days, and belongs to day -366 at 01:00, not to day -365.
    EXPECT_EQ(claimdb::timestampText(GetParam().milliseconds), GetParam().text);
}

INSTANTIATE_CASES(Calendar, Timestamp, timestampCases);

TEST(Calendar, TimestampTextReadsBackAsWholeMilliseconds)
{
    // 731 376 days * 86 400 000 + 40 271 000 ms, the time of day being the 11:11:11 of the test
    // above.
    EXPECT_EQ(claimdb::parseTimestamp("2003-06-10T11:11:11.000"), 63'190'926'671'000);
    EXPECT_EQ(claimdb::parseTimestamp("-0001-12-31T01:00:00.000"), -366LL * 86'400'000 + 3'600'000);
    EXPECT_FALSE(claimdb::parseTimestamp("2003-06-10 11:11:11.000").has_value());
    EXPECT_FALSE(claimdb::parseTimestamp("2003-06-10T25:11:11.000").has_value());
}

} // namespace
