// Dates and times as the claim code and the tables exchange them: a count of days since
// 1899-12-30 whose fraction is the time of day. Paradox stores dates as days counted from
// 0001-01-01 (day 1), times as milliseconds since midnight, and timestamps as milliseconds from
// the start of its day 0; the conversions here are the only place those scales meet.
#pragma once

#include <compare>
#include <cstdint>

namespace text {

// Days since 1899-12-30 00:00; the fraction is the time of day (0.5 = noon). Before that day the
// whole part still names the day and the fraction's magnitude the time: -1.25 is 1899-12-29 06:00.
struct TDateTime
{
    double days = 0;

    friend constexpr bool operator==(TDateTime, TDateTime) = default;
    friend constexpr auto operator<=>(TDateTime, TDateTime) = default;
};

struct DateParts
{
    int year = 0;
    int month = 0;
    int day = 0;

    friend constexpr bool operator==(DateParts, DateParts) = default;
};

struct TimeParts
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    friend constexpr bool operator==(TimeParts, TimeParts) = default;
};

// Days between 0001-01-01 (Paradox day 1) and 1899-12-30 (day 0 here), less one.
constexpr std::int32_t ParadoxDayOffset = 693594;
constexpr std::int64_t MillisecondsPerDay = 86'400'000;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// True for a real calendar date in years 1..9999.
bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second, int millisecond);

// Raise platform::ConvertError for a date or time that does not exist ("Invalid argument to date
// encode").
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
DateParts DecodeDate(TDateTime value);
TimeParts DecodeTime(TDateTime value);

// The date with a time of day added, as `DateOfLoss + TimeOfLoss` reads in the claim code; the time
// counts forward from the start of the day also for days before 1899-12-30.
TDateTime combineDateTime(TDateTime date, TDateTime time);
// The whole day, and the time of day alone (as a value on day 0).
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime value);

// The local clock.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Paradox scales. Day numbers count whole days (time ignored); milliseconds of the time of day are
// rounded to the nearest millisecond.
std::int32_t toParadoxDate(TDateTime value);
TDateTime fromParadoxDate(std::int32_t dayNumber);
std::int32_t toParadoxTime(TDateTime value);
TDateTime fromParadoxTime(std::int32_t millisecondsSinceMidnight);
double toParadoxTimestamp(TDateTime value);
TDateTime fromParadoxTimestamp(double milliseconds);

} // namespace text
