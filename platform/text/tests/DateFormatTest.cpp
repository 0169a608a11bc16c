/*
 * Checks how date and time patterns are written out, from single fields to the composite patterns
 * that expand to whole dates and times. Three fixed moments feed a table of patterns, each
 * formatted with default settings and compared as text. Further tests replace the separators and
 * check the shorthand functions that take no pattern.
 */
#include "text/Format.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

namespace {

text::TDateTime at(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    return text::combineDateTime(
        text::EncodeDate(year, month, day), text::EncodeTime(hour, minute, second, millisecond));
}

struct DateFormatCase
{
    const char *format;
    text::TDateTime value;
    const char *expected;
};

// 2003-06-10 was a Tuesday.
const text::TDateTime afternoon = at(2003, 6, 10, 14, 5, 9, 7);
// Half past midnight in single-digit day and month shows both leading zeros and the 12-hour clock,
// where hour 0 is written as 12.
const text::TDateTime morning = at(2003, 6, 1, 0, 30, 0, 0);
// With no time of day, the "c" pattern and DateTimeToStr write the date alone.
const text::TDateTime midnight = at(2003, 6, 10, 0, 0, 0, 0);

// The rows copy the moments defined above when the program starts. Those must stay earlier in the
// file, since objects in one file are initialised in order of definition.
const DateFormatCase dateFormatCases[] = {
    {"mm/dd/yyyy", afternoon, "06/10/2003"},
    {"m/d/yy", morning, "6/1/03"},
    {"yymmddhhnnss", afternoon, "030610140509"},
    {"YYMMDDHHNNSS", afternoon, "030610140509"},
    {"yyyymmdd_hhnnss", afternoon, "20030610_140509"},
    {"YYYYMMDD_HHNNSS", morning, "20030601_003000"},
    {"yyyymmdd", afternoon, "20030610"},
    {"yyyymmdd", text::TDateTime{0}, "18991230"}, // an empty date column reads as day 0
    {"hh:nn AM/PM", afternoon, "02:05 PM"},
    {"hh:nn AM/PM", morning, "12:30 AM"},
    {"MM/DD/YYYY HH:NN AM/PM", afternoon, "06/10/2003 02:05 PM"},
    {"h:nn am/pm", afternoon, "2:05 pm"},
    {"h:nn a/p", morning, "12:30 a"},
    {"h:nn ampm", afternoon, "2:05 PM"},
    {"hh:nn", afternoon, "14:05"},
    {"h:mm", afternoon, "14:05"}, // m after an hour is minutes
    {"yyyy'-'mm'-'dd'T'hh':'nn':'ss'.'zzz", afternoon, "2003-06-10T14:05:09.007"},
    {"dddd, mmmm d, yyyy", afternoon, "Tuesday, June 10, 2003"},
    {"ddd mmm", afternoon, "Tue Jun"},
    {"ddddd", afternoon, "06/10/2003"},
    {"dddddd", afternoon, "Tuesday, June 10, 2003"},
    {"t", afternoon, "2:05 PM"},
    {"tt", afternoon, "2:05:09 PM"},
    {"c", afternoon, "06/10/2003 2:05:09 PM"},
    {"c", midnight, "06/10/2003"},
    {"\"Date:\" m/d", afternoon, "Date: 6/10"},
};

class FormatDateTime : public testcases::TestWithCase<DateFormatCase>
{
};

CASE_TEST(FormatDateTime, WritesThePattern)
{
    EXPECT_EQ(text::FormatDateTime(GetParam().format, GetParam().value, text::FormatSettings{}), GetParam().expected);
}

INSTANTIATE_CASES(Patterns, FormatDateTime, dateFormatCases);

// An unquoted slash or colon in a pattern stands for the configured separator, so 14:05 comes out
// as 14h05. Quoted characters, as in the table's ISO pattern, are written literally.
TEST(FormatDateTime, SeparatorsComeFromTheSettings)
{
    text::FormatSettings settings;
    settings.DateSeparator = '.';
    settings.TimeSeparator = 'h';
    EXPECT_EQ(text::FormatDateTime("dd/mm/yyyy hh:nn", afternoon, settings), "10.06.2003 14h05");
}

TEST(DateToStr, UsesShortDateAndLongTime)
{
    EXPECT_EQ(text::DateToStr(afternoon, text::FormatSettings{}), "06/10/2003");
    // One value serves all three functions: the date function ignores its time, and the time
    // function its date.
    EXPECT_EQ(text::TimeToStr(afternoon, text::FormatSettings{}), "2:05:09 PM");
    EXPECT_EQ(text::DateTimeToStr(afternoon, text::FormatSettings{}), "06/10/2003 2:05:09 PM");
    EXPECT_EQ(text::DateTimeToStr(midnight, text::FormatSettings{}), "06/10/2003");
}

} // namespace
