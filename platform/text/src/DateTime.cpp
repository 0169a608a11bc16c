/*
 * Converts between day-count values, calendar parts and the Paradox day, time and timestamp
 * numbers. Code that takes a value apart goes through toStamp, which rounds to whole milliseconds
 * and splits off the day, so the date and time read from one value agree. Combined values are put
 * together again by fromStamp, which mirrors that split for negative days. Adding ParadoxDayOffset
 * to a day gives a day number in which 0001-01-01 is 1, and the calendar and weekday arithmetic
 * works on that number.
 */
#include "text/DateTime.h"

#include "text/Errors.h"

#include <QDateTime>

#include <array>
#include <cmath>
#include <cstdlib>

namespace text {
namespace {

constexpr std::array<int, 12> DaysPerMonth = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// 400 * 365 plus 97 leap days; a century that does not end in a leap year has 24 of them, a
// four-year cycle one.
constexpr int DaysPer400Years = 146097;
constexpr int DaysPer100Years = 36524;
constexpr int DaysPer4Years = 1461;
constexpr double MillisecondsPerDayAsDouble = static_cast<double>(MillisecondsPerDay);

// Whole milliseconds since day 0 split into a day and a time of day. The day is truncated towards
// zero and the time taken as a magnitude, so that -1.25 is day -1 at 06:00.
struct Stamp
{
    std::int64_t day = 0;
    std::int64_t millisecond = 0;
};

// Far beyond year 9999 either way; a damaged field must not overflow the millisecond count.
constexpr double MaxDays = 1e8;

Stamp toStamp(TDateTime value)
{
    // An unusable value reads as day 0 at midnight instead of raising an error.
    if (!std::isfinite(value.days) || std::fabs(value.days) > MaxDays)
        return {};
    // Rounding comes before the split, so binary noise just below midnight carries into the next
    // day instead of showing 23:59:59.999.
    const auto total = static_cast<std::int64_t>(std::llround(value.days * MillisecondsPerDayAsDouble));
    return {total / MillisecondsPerDay, std::llabs(total % MillisecondsPerDay)};
}

// For negative days the time is subtracted, as toStamp expects: day -1 at 06:00 becomes -1.25.
TDateTime fromStamp(std::int64_t day, std::int64_t millisecond)
{
    const double fraction = static_cast<double>(millisecond) / MillisecondsPerDayAsDouble;
    const auto whole = static_cast<double>(day);
    return {day < 0 ? whole - fraction : whole + fraction};
}

} // namespace

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month)
{
    if (month == 2 && IsLeapYear(year))
        return 29;
    // A month outside 1 to 12 makes at() throw std::out_of_range, so callers check the month
    // first.
    return DaysPerMonth.at(static_cast<std::size_t>(month - 1));
}

bool IsValidDate(int year, int month, int day)
{
    // The month is tested before DaysInMonth is reached, which would throw on a bad one.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

bool IsValidTime(int hour, int minute, int second, int millisecond)
{
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 && millisecond >= 0
        && millisecond < 1000;
}

TDateTime EncodeDate(int year, int month, int day)
{
    if (!IsValidDate(year, month, day))
        throw platform::ConvertError("Invalid argument to date encode");
    int dayOfYear = day;
    for (int m = 1; m < month; ++m)
        dayOfYear += DaysInMonth(year, m);
    const int yearsBefore = year - 1;
    // For 2000-03-01 the day of the year is 31 + 29 + 1 = 61 and 1999 years lie before it: 729635
    // + 499 - 19 + 4 + 61 = 730180.
    const int dayNumber = yearsBefore * 365 + yearsBefore / 4 - yearsBefore / 100 + yearsBefore / 400 + dayOfYear;
    return {static_cast<double>(dayNumber - ParadoxDayOffset)};
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond)
{
    if (!IsValidTime(hour, minute, second, millisecond))
        throw platform::ConvertError("Invalid argument to time encode");
    const std::int64_t total = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    return {static_cast<double>(total) / MillisecondsPerDayAsDouble};
}

DateParts DecodeDate(TDateTime value)
{
    const std::int64_t dayNumber = toStamp(value).day + ParadoxDayOffset;
    // Days before 0001-01-01 give empty parts, whose month 0 the date writer tests for.
    if (dayNumber <= 0)
        return {};
    // Count whole 400-, 100-, 4- and 1-year cycles from 0001-01-01; the last day of a 100- or
    // 1-year cycle (a leap day) must not spill into a fifth cycle.
    auto days = static_cast<int>(dayNumber - 1);
    // Day number 730485 leaves days = 730484: four 400-year cycles reach 1601 with 146096 left.
    // That divides into 4 centuries, held at 3, giving 1901 and 36524 left; 24 four-year cycles
    // give 1997 and 1460 left. That makes 4 years, held at 3, so 2000 with 365 left, which is
    // December 31.
    int year = 1;
    year += days / DaysPer400Years * 400;
    days %= DaysPer400Years;
    int centuries = days / DaysPer100Years;
    if (centuries == 4)
        centuries = 3;
    year += centuries * 100;
    days -= centuries * DaysPer100Years;
    year += days / DaysPer4Years * 4;
    days %= DaysPer4Years;
    int years = days / 365;
    if (years == 4)
        years = 3;
    year += years;
    days -= years * 365;
    int month = 1;
    while (days >= DaysInMonth(year, month)) {
        days -= DaysInMonth(year, month);
        ++month;
    }
    return {year, month, days + 1};
}

TimeParts DecodeTime(TDateTime value)
{
    auto ms = static_cast<int>(toStamp(value).millisecond);
    const int millisecond = ms % 1000;
    ms /= 1000;
    const int second = ms % 60;
    ms /= 60;
    return {ms / 60, ms % 60, second, millisecond};
}

TDateTime combineDateTime(TDateTime date, TDateTime time)
{
    // The time of day in date and the day in time are both ignored.
    return fromStamp(toStamp(date).day, toStamp(time).millisecond);
}

TDateTime DateOf(TDateTime value)
{
    return {static_cast<double>(toStamp(value).day)};
}

TDateTime TimeOf(TDateTime value)
{
    return fromStamp(0, toStamp(value).millisecond);
}

int DayOfWeek(TDateTime value)
{
    // 0001-01-01, day 1, was a Monday.
    const std::int64_t dayNumber = toStamp(value).day + ParadoxDayOffset;
    // The second modulo keeps day numbers below zero in range. The result is 1 for Sunday to 7 for
    // Saturday: 730120 (2000-01-01) leaves 6 and gives 7.
    return static_cast<int>(((dayNumber % 7) + 7) % 7) + 1;
}

TDateTime Now()
{
    // The clock is read once, so date and time cannot come from different sides of midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    return combineDateTime(
        EncodeDate(date.year(), date.month(), date.day()), fromParadoxTime(now.time().msecsSinceStartOfDay()));
}

TDateTime Date()
{
    return DateOf(Now());
}

TDateTime Time()
{
    return TimeOf(Now());
}

std::int32_t toParadoxDate(TDateTime value)
{
    return static_cast<std::int32_t>(toStamp(value).day + ParadoxDayOffset);
}

TDateTime fromParadoxDate(std::int32_t dayNumber)
{
    return {static_cast<double>(dayNumber - ParadoxDayOffset)};
}

std::int32_t toParadoxTime(TDateTime value)
{
    return static_cast<std::int32_t>(toStamp(value).millisecond);
}

TDateTime fromParadoxTime(std::int32_t millisecondsSinceMidnight)
{
    return {static_cast<double>(millisecondsSinceMidnight) / MillisecondsPerDayAsDouble};
}

double toParadoxTimestamp(TDateTime value)
{
    const Stamp stamp = toStamp(value);
    return static_cast<double>((stamp.day + ParadoxDayOffset) * MillisecondsPerDay + stamp.millisecond);
}

TDateTime fromParadoxTimestamp(double milliseconds)
{
    if (!std::isfinite(milliseconds) || std::fabs(milliseconds) > MaxDays * MillisecondsPerDayAsDouble)
        return {};
    // The stored count runs forward through negative days too: the day is floored and the time of
    // day is what remains.
    const auto total = static_cast<std::int64_t>(std::llround(milliseconds));
    // Division truncates towards zero, so a negative remainder is moved to the day before: -1
    // becomes day -1 with 86399999 milliseconds.
    std::int64_t day = total / MillisecondsPerDay;
    std::int64_t millisecond = total % MillisecondsPerDay;
    if (millisecond < 0) {
        --day;
        millisecond += MillisecondsPerDay;
    }
    return fromStamp(day - ParadoxDayOffset, millisecond);
}

} // namespace text
