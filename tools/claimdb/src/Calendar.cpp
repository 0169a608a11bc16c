/*
 * Converts between civil dates and Paradox day numbers, and between days, times or timestamps and
 * their text. The calendar arithmetic counts days from 1970-01-01, and dayNumber and civilDate
 * shift that to the Paradox count. A timestamp is the day number times MillisecondsPerDay plus the
 * time of day. The parsing helpers share a position that moves past what was read, which lets the
 * public parsers insist that the whole text was used.
 */
#include "Calendar.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace claimdb {
namespace {

// 1970-01-01, where the civil-date arithmetic below counts from.
constexpr std::int64_t UnixEpochDayNumber = 719'163;
constexpr std::int64_t DaysPerEra = 146'097; // 400 Gregorian years
constexpr std::int64_t MillisecondsPerSecond = 1000;
constexpr std::int64_t MillisecondsPerMinute = 60 * MillisecondsPerSecond;
constexpr std::int64_t MillisecondsPerHour = 60 * MillisecondsPerMinute;
// Keeps day arithmetic far from int64 overflow; Paradox days are 32-bit anyway.
constexpr std::int64_t LargestYear = 10'000'000;
// Beyond this a timestamp has no whole-millisecond form in 64 bits.
constexpr double LargestTimestamp = 9.0e18;

std::int64_t floorDivide(std::int64_t a, std::int64_t b)
{
    // C++ division cuts toward zero, which would be wrong for dates before the starting point: -1
    // / 400 is 0, while the era needed is -1.
    const std::int64_t quotient = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? quotient - 1 : quotient;
}

bool isLeapYear(std::int64_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int daysInMonth(std::int64_t year, int month)
{
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month indexes the array, so callers must have checked that it is 1 to 12.
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Days since 1970-01-01, counting years from March so that the leap day ends the year.
std::int64_t daysFromCivil(std::int64_t year, int month, int day)
{
    // January and February count with the year before, so 2024-02-29 is the last day of the
    // shifted year 2023.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = floorDivide(year, 400);
    const std::int64_t yearOfEra = year - era * 400;
    // The fraction gives the days before a month counted from March: 0 for March, (153 + 2) / 5 =
    // 31 for April, (306 + 2) / 5 = 61 for May.
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 is the distance from 0000-03-01 to 1970-01-01. For 1970-01-01 the era is 4 and the
    // day of the era 135080, so 4 * 146097 + 135080 - 719468 = 0.
    return era * DaysPerEra + dayOfEra - 719'468;
}

CivilDate civilFromDays(std::int64_t days)
{
    days += 719'468;
    const std::int64_t era = floorDivide(days, DaysPerEra);
    const std::int64_t dayOfEra = days - era * DaysPerEra;
    // The corrections take out the leap days before dividing by 365. Day 1460, the leap day that
    // ends the fourth year, becomes 1459 and so still falls in year 3 instead of opening year 4.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Reverses the month formula of daysFromCivil: day 30 gives 152 / 153 = 0, March 31, and day
    // 31 gives 157 / 153 = 1, April 1.
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const auto day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const auto month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    // Shifted months 10 and 11 are January and February, which belong to the next civil year.
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

std::string twoDigits(std::int64_t value)
{
    // Holds for 0 to 99 only; a larger value would yield a character that is no digit.
    char buffer[3] = {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10), 0};
    return buffer;
}

std::string yearText(std::int64_t year)
{
    std::string digits = std::to_string(year < 0 ? -year : year);
    // The padding comes before the sign, so the sign does not count as a digit: 5 gives "0005" and
    // -1 gives "-0001".
    if (digits.size() < 4)
        digits.insert(0, 4 - digits.size(), '0');
    if (year < 0)
        return "-" + digits;
    if (year > 9999)
        return "+" + digits;
    return digits;
}

std::string clockText(std::int64_t milliseconds)
{
    // Expects a value from 0 up to, but not including, one day. 3723045 splits into 1 h, 2 min, 3
    // s and 45 ms, giving "01:02:03.045".
    const std::int64_t fraction = milliseconds % MillisecondsPerSecond;
    std::string text = twoDigits(milliseconds / MillisecondsPerHour) + ":"
        + twoDigits(milliseconds / MillisecondsPerMinute % 60) + ":"
        + twoDigits(milliseconds / MillisecondsPerSecond % 60) + ".";
    text += static_cast<char>('0' + fraction / 100);
    text += twoDigits(fraction % 100);
    return text;
}

// Reads exactly `count` digits at `pos`.
std::optional<std::int64_t> fixedDigits(std::string_view text, std::size_t &pos, std::size_t count)
{
    if (pos + count > text.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // The position moves only on success, so a failed read leaves it where it was.
    pos += count;
    return value;
}

bool expect(std::string_view text, std::size_t &pos, char c)
{
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

std::optional<std::int64_t> parseDateAt(std::string_view text, std::size_t &pos)
{
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        negative = text[pos++] == '-';
    std::size_t yearDigits = 0;
    while (pos + yearDigits < text.size() && text[pos + yearDigits] >= '0' && text[pos + yearDigits] <= '9')
        ++yearDigits;
    // Eight digits are needed to write LargestYear itself; larger eight-digit years are refused by
    // the range check further down.
    if (yearDigits < 4 || yearDigits > 8)
        return std::nullopt;
    auto year = fixedDigits(text, pos, yearDigits);
    if (!expect(text, pos, '-'))
        return std::nullopt;
    const auto month = fixedDigits(text, pos, 2);
    if (!month || !expect(text, pos, '-'))
        return std::nullopt;
    const auto day = fixedDigits(text, pos, 2);
    // The month must be proved valid here, before daysInMonth uses it as an index.
    if (!year || !day || *month < 1 || *month > 12)
        return std::nullopt;
    if (negative)
        *year = -*year;
    if (*year > LargestYear || *year < -LargestYear || *day < 1 || *day > daysInMonth(*year, static_cast<int>(*month)))
        return std::nullopt;
    return dayNumber({*year, static_cast<int>(*month), static_cast<int>(*day)});
}

std::optional<std::int64_t> parseTimeAt(std::string_view text, std::size_t &pos)
{
    const auto hours = fixedDigits(text, pos, 2);
    if (!hours || !expect(text, pos, ':'))
        return std::nullopt;
    const auto minutes = fixedDigits(text, pos, 2);
    if (!minutes || !expect(text, pos, ':'))
        return std::nullopt;
    const auto seconds = fixedDigits(text, pos, 2);
    // Without a "." the fraction stays 0. With one, exactly three digits must follow, so
    // "12:00:00.5" is refused.
    std::optional<std::int64_t> fraction = 0;
    if (pos < text.size() && text[pos] == '.')
        fraction = fixedDigits(text, ++pos, 3);
    if (!seconds || !fraction || *hours > 23 || *minutes > 59 || *seconds > 59)
        return std::nullopt;
    return *hours * MillisecondsPerHour + *minutes * MillisecondsPerMinute + *seconds * MillisecondsPerSecond
        + *fraction;
}

} // namespace

std::int64_t dayNumber(const CivilDate &date)
{
    // 0001-01-01 lies 719162 days before 1970-01-01, so the sum is -719162 + 719163 = 1.
    return daysFromCivil(date.year, date.month, date.day) + UnixEpochDayNumber;
}

CivilDate civilDate(std::int64_t dayNumber)
{
    return civilFromDays(dayNumber - UnixEpochDayNumber);
}

std::string dateText(std::int64_t dayNumber)
{
    const CivilDate date = civilDate(dayNumber);
    return yearText(date.year) + "-" + twoDigits(date.month) + "-" + twoDigits(date.day);
}

std::string timeText(std::int64_t milliseconds)
{
    if (milliseconds < 0 || milliseconds >= MillisecondsPerDay)
        return std::to_string(milliseconds);
    return clockText(milliseconds);
}

std::string timestampText(double milliseconds)
{
    const double rounded = std::round(milliseconds);
    // The cast to a 64-bit integer below is defined only for values that fit, so NaN, infinities
    // and huge values are printed as plain numbers, unrounded.
    if (!std::isfinite(rounded) || std::fabs(rounded) > LargestTimestamp) {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, milliseconds);
        return std::string(buffer, result.ptr);
    }
    const auto whole = static_cast<std::int64_t>(rounded);
    // Rounding down keeps the time of day non-negative: -1 ms is day -1 with 86399999 ms left,
    // "0000-12-30T23:59:59.999".
    const std::int64_t day = floorDivide(whole, MillisecondsPerDay);
    return dateText(day) + "T" + clockText(whole - day * MillisecondsPerDay);
}

std::optional<std::int64_t> parseDate(std::string_view text)
{
    std::size_t pos = 0;
    const auto day = parseDateAt(text, pos);
    return day && pos == text.size() ? day : std::nullopt;
}

std::optional<std::int64_t> parseTime(std::string_view text)
{
    std::size_t pos = 0;
    const auto time = parseTimeAt(text, pos);
    return time && pos == text.size() ? time : std::nullopt;
}

std::optional<std::int64_t> parseTimestamp(std::string_view text)
{
    std::size_t pos = 0;
    const auto day = parseDateAt(text, pos);
    if (!day || !expect(text, pos, 'T'))
        return std::nullopt;
    const auto time = parseTimeAt(text, pos);
    if (!time || pos != text.size())
        return std::nullopt;
    // No overflow is possible, since parseDateAt limits the year: ten million years come to about
    // 3.2e17 ms.
    return *day * MillisecondsPerDay + *time;
}

} // namespace claimdb
