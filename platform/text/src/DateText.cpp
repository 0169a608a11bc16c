/*
 * Turns date and time values into text by interpreting a pattern, and reads typed dates back.
 * Formatting ends in one DateTimeWriter, which decodes the value once when built, walks the
 * pattern run by run and appends to a single output string. Patterns that stand for other
 * patterns, such as "c", re-enter the same walk one nesting level deeper. Reading goes the other
 * way: scanDate collects up to three numbers, assigns them by the order of the short date pattern
 * and widens a short year. It reports failure as an empty optional, which StrToDate turns into the
 * exception.
 */
#include "text/Errors.h"
#include "text/Format.h"
#include "text/Strings.h"

#include <optional>

namespace text {
namespace {

// Formats nest through "c", "ddddd" and "t"; a settings text naming itself stops here.
constexpr int MaxNesting = 2;

// Maps ASCII letters only, which is enough for pattern letters; accented bytes pass through and
// match no token.
char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The length test makes a pattern that ends early, such as "a/", a plain mismatch. pos must not
// exceed s.size(), or the unsigned subtraction wraps.
bool startsWithNoCase(std::string_view s, std::size_t pos, std::string_view prefix)
{
    return s.size() - pos >= prefix.size() && SameText(s.substr(pos, prefix.size()), prefix);
}

std::string twoDigits(int value)
{
    return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

// Pads on the left but never cuts: with width 4, 33 becomes "0033" and 12003 keeps its five
// digits.
std::string digitsAtLeast(int value, std::size_t width)
{
    std::string digits = std::to_string(value);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return digits;
}

// Writes one value. Date, time and weekday come from the same rounding to milliseconds, so a value
// less than half a millisecond before midnight shows the next day with 00:00, not a mix of both
// days. The settings are held by reference and must outlive the writer.
class DateTimeWriter
{
public:
    DateTimeWriter(TDateTime value, const FormatSettings &settings)
        : m_date(DecodeDate(value))
        , m_time(DecodeTime(value))
        , m_dayOfWeek(DayOfWeek(value))
        , m_settings(settings)
    {
    }

    // Nested calls append to the same m_out and so continue where the outer pattern stood.
    // lastWasHour is local: an hour in the outer pattern does not turn the "m" of a nested one
    // into minutes.
    void write(std::string_view format, int nesting)
    {
        if (nesting > MaxNesting)
            return;
        bool lastWasHour = false;
        std::size_t pos = 0;
        while (pos < format.size()) {
            const char c = format[pos];
            const char token = upper(c);
            if (c == '\'' || c == '"') {
                const std::size_t close = format.find(c, pos + 1);
                // An unclosed quote takes the rest of the pattern as literal text.
                const std::size_t end = close == std::string_view::npos ? format.size() : close;
                m_out.append(format.substr(pos + 1, end - pos - 1));
                pos = end == format.size() ? end : end + 1;
                continue;
            }
            // Markers are tried before runs are counted, because the M and "/" in "AM/PM" would
            // otherwise be read as month and separator. On a match writeAmPm has already moved pos
            // past the marker.
            if (token == 'A' && writeAmPm(format, pos))
                continue;
            const std::size_t count = runLength(format, pos);
            switch (token) {
            case 'C':
                write(m_settings.ShortDateFormat, nesting + 1);
                if (m_time != TimeParts{}) {
                    m_out += ' ';
                    write(m_settings.LongTimeFormat, nesting + 1);
                }
                break;
            case 'D':
                writeDay(count, nesting);
                break;
            case 'M':
                // Three or more letters name the month even right after an hour; in "hh:nn mm" the
                // n has cleared the flag, so mm is the month there too.
                if (lastWasHour && count <= 2)
                    m_out += count == 1 ? std::to_string(m_time.minute) : twoDigits(m_time.minute);
                else
                    writeMonth(count);
                break;
            case 'Y':
                m_out += count <= 2 ? twoDigits(m_date.year % 100) : digitsAtLeast(m_date.year, 4);
                break;
            case 'H':
                writeHour(count, format, pos + count);
                break;
            case 'N':
                m_out += count == 1 ? std::to_string(m_time.minute) : twoDigits(m_time.minute);
                break;
            case 'S':
                m_out += count == 1 ? std::to_string(m_time.second) : twoDigits(m_time.second);
                break;
            case 'Z':
                m_out += count < 3 ? std::to_string(m_time.millisecond) : digitsAtLeast(m_time.millisecond, 3);
                break;
            case 'T':
                write(count == 1 ? m_settings.ShortTimeFormat : m_settings.LongTimeFormat, nesting + 1);
                break;
            case '/':
                m_out.append(count, m_settings.DateSeparator);
                break;
            case ':':
                m_out.append(count, m_settings.TimeSeparator);
                break;
            default:
                // Copied from the pattern, not from token, so that literal letters keep their
                // case.
                m_out.append(format.substr(pos, count));
                break;
            }
            // Separators, blanks and digits leave the flag alone; if the colon in "h:mm" cleared
            // it, the month would be printed in place of the minutes.
            if (token >= 'A' && token <= 'Z')
                lastWasHour = token == 'H';
            pos += count;
        }
    }

    std::string result() const { return m_out; }

private:
    // Case is ignored, so "Mm" is one run of two. The result is at least 1, which keeps the loop
    // in write moving forward.
    static std::size_t runLength(std::string_view format, std::size_t pos)
    {
        const char token = upper(format[pos]);
        std::size_t end = pos + 1;
        while (end < format.size() && upper(format[end]) == token)
            ++end;
        return end - pos;
    }

    void writeDay(std::size_t count, int nesting)
    {
        switch (count) {
        case 1:
            m_out += std::to_string(m_date.day);
            break;
        case 2:
            m_out += twoDigits(m_date.day);
            break;
        case 3:
            // m_dayOfWeek runs from 1 for Sunday to 7 for Saturday, while the name tables start
            // with Sunday at index 0.
            m_out += m_settings.ShortDayNames.at(static_cast<std::size_t>(m_dayOfWeek - 1));
            break;
        case 4:
            m_out += m_settings.LongDayNames.at(static_cast<std::size_t>(m_dayOfWeek - 1));
            break;
        case 5:
            write(m_settings.ShortDateFormat, nesting + 1);
            break;
        default:
            write(m_settings.LongDateFormat, nesting + 1);
            break;
        }
    }

    void writeMonth(std::size_t count)
    {
        if (m_date.month == 0) {
            // Before 0001-01-01 there is no month to name.
            m_out += count <= 2 ? std::string(count, '0') : std::string();
            return;
        }
        switch (count) {
        case 1:
            m_out += std::to_string(m_date.month);
            break;
        case 2:
            m_out += twoDigits(m_date.month);
            break;
        case 3:
            m_out += m_settings.ShortMonthNames.at(static_cast<std::size_t>(m_date.month - 1));
            break;
        default:
            m_out += m_settings.LongMonthNames.at(static_cast<std::size_t>(m_date.month - 1));
            break;
        }
    }

    // A 12-hour clock when an AM/PM marker follows somewhere after the hour.
    void writeHour(std::size_t count, std::string_view format, std::size_t after)
    {
        int hour = m_time.hour;
        if (hasAmPmAfter(format, after)) {
            // Hour 13 becomes 1 and hour 0 becomes 12, so "h:mm AMPM" shows five past midnight as
            // "12:05 AM".
            hour %= 12;
            if (hour == 0)
                hour = 12;
        }
        m_out += count == 1 ? std::to_string(hour) : twoDigits(hour);
    }

    // Searches only to the right and only in the pattern at hand: in "AMPM h" the hour stays on
    // the 24-hour clock, and a marker in an outer pattern has no effect on a nested one.
    static bool hasAmPmAfter(std::string_view format, std::size_t pos)
    {
        for (; pos < format.size(); ++pos) {
            if (upper(format[pos]) == 'A'
                && (startsWithNoCase(format, pos, "AM/PM") || startsWithNoCase(format, pos, "A/P")
                    || startsWithNoCase(format, pos, "AMPM")))
                return true;
        }
        return false;
    }

    // "AM/PM" and "A/P" keep the case they are written in; "AMPM" writes the settings' texts.
    bool writeAmPm(std::string_view format, std::size_t &pos)
    {
        const bool afternoon = m_time.hour >= 12;
        if (startsWithNoCase(format, pos, "AM/PM")) {
            // The marker holds both texts, the morning one at offset 0 and the afternoon one at
            // offset 3, so "am/pm" at 15:00 writes "pm".
            const std::string_view written = format.substr(afternoon ? pos + 3 : pos, 2);
            m_out.append(written);
            pos += 5;
        } else if (startsWithNoCase(format, pos, "A/P")) {
            m_out += format[afternoon ? pos + 2 : pos];
            pos += 3;
        } else if (startsWithNoCase(format, pos, "AMPM")) {
            m_out += afternoon ? m_settings.TimePMString : m_settings.TimeAMString;
            pos += 4;
        } else {
            // pos is unchanged here, so the caller goes on to copy the letter as ordinary text.
            return false;
        }
        return true;
    }

    DateParts m_date;
    TimeParts m_time;
    int m_dayOfWeek;
    const FormatSettings &m_settings;
    std::string m_out;
};

enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

// The first d, m or y decides: "MM/DD/YYYY" reads month first, "yyyy-mm-dd" year first. A pattern
// with none of these letters counts as month first.
DateOrder dateOrder(std::string_view shortDateFormat)
{
    for (const char c : shortDateFormat) {
        switch (upper(c)) {
        case 'D':
            return DateOrder::DayMonthYear;
        case 'Y':
            return DateOrder::YearMonthDay;
        case 'M':
            return DateOrder::MonthDayYear;
        default:
            break;
        }
    }
    return DateOrder::MonthDayYear;
}

struct DateNumber
{
    int value = 0;
    // Leading zeros count, which tells the year "03" (two digits, expanded by the window) from
    // "0003" (year 3).
    std::size_t digits = 0;
};

// Digits of one date part, blanks before it allowed.
std::optional<DateNumber> readNumber(std::string_view s, std::size_t &pos)
{
    while (pos < s.size() && s[pos] == ' ')
        ++pos;
    DateNumber n;
    // Stopping at four digits keeps the value within 9999. A fifth digit stays unread and makes
    // scanDate refuse the text, being neither a separator nor the end.
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && n.digits < 4) {
        n.value = n.value * 10 + (s[pos] - '0');
        ++n.digits;
        ++pos;
    }
    if (n.digits == 0)
        return std::nullopt;
    return n;
}

// Blanks are consumed even when no separator follows; scanDate allows trailing blanks, so nothing
// is lost by that.
bool readSeparator(std::string_view s, std::size_t &pos, char separator)
{
    while (pos < s.size() && s[pos] == ' ')
        ++pos;
    if (pos < s.size() && s[pos] == separator) {
        ++pos;
        return true;
    }
    return false;
}

std::optional<TDateTime> scanDate(std::string_view s, const FormatSettings &settings)
{
    std::size_t pos = 0;
    std::optional<DateNumber> parts[3];
    int count = 0;
    for (; count < 3; ++count) {
        // A missing separator ends the list, but once one has been read a number must follow:
        // "3/4" passes with two parts, "3/4/" is refused.
        if (count > 0 && !readSeparator(s, pos, settings.DateSeparator))
            break;
        parts[count] = readNumber(s, pos);
        if (!parts[count])
            return std::nullopt;
    }
    while (pos < s.size() && s[pos] == ' ')
        ++pos;
    // A single number is no date, and leftover text such as a fourth part is refused.
    if (count < 2 || pos != s.size())
        return std::nullopt;

    const int currentYear = DecodeDate(Date()).year;
    // Stands when no year was typed; the digit count of 4 keeps it out of the two-digit expansion
    // below.
    DateNumber year{currentYear, 4};
    int month = 0;
    int day = 0;
    switch (dateOrder(settings.ShortDateFormat)) {
    case DateOrder::MonthDayYear:
        month = parts[0]->value;
        day = parts[1]->value;
        if (count == 3)
            year = *parts[2];
        break;
    case DateOrder::DayMonthYear:
        day = parts[0]->value;
        month = parts[1]->value;
        if (count == 3)
            year = *parts[2];
        break;
    case DateOrder::YearMonthDay:
        // Two parts are month and day in this year.
        if (count == 3) {
            year = *parts[0];
            month = parts[1]->value;
            day = parts[2]->value;
        } else {
            month = parts[0]->value;
            day = parts[1]->value;
        }
        break;
    }
    int fullYear = year.value;
    if (year.digits <= 2)
        fullYear = expandTwoDigitYear(year.value, currentYear, settings.TwoDigitYearCenturyWindow);
    // Tested before encoding so that an impossible date leaves as an empty result and gets the
    // message of StrToDate, which quotes the text, instead of the exception EncodeDate throws.
    // Month and day without a year are checked against this year, so February 29 passes only in a
    // leap year.
    if (!IsValidDate(fullYear, month, day))
        return std::nullopt;
    return EncodeDate(fullYear, month, day);
}

} // namespace

std::string FormatDateTime(std::string_view format, TDateTime value, const FormatSettings &settings)
{
    DateTimeWriter writer(value, settings);
    // An empty format shows the value as "c" would.
    writer.write(format.empty() ? std::string_view("c") : format, 0);
    return writer.result();
}

std::string FormatDateTime(std::string_view format, TDateTime value)
{
    return FormatDateTime(format, value, formatSettings());
}

std::string DateToStr(TDateTime value, const FormatSettings &settings)
{
    return FormatDateTime("ddddd", value, settings);
}

std::string DateToStr(TDateTime value)
{
    return DateToStr(value, formatSettings());
}

std::string TimeToStr(TDateTime value, const FormatSettings &settings)
{
    return FormatDateTime("tt", value, settings);
}

std::string TimeToStr(TDateTime value)
{
    return TimeToStr(value, formatSettings());
}

std::string DateTimeToStr(TDateTime value, const FormatSettings &settings)
{
    return FormatDateTime("c", value, settings);
}

std::string DateTimeToStr(TDateTime value)
{
    return DateTimeToStr(value, formatSettings());
}

TDateTime StrToDate(std::string_view s, const FormatSettings &settings)
{
    const std::optional<TDateTime> value = scanDate(s, settings);
    if (!value)
        throw platform::ConvertError("'" + std::string(s) + "' is not a valid date");
    return *value;
}

TDateTime StrToDate(std::string_view s)
{
    return StrToDate(s, formatSettings());
}

int expandTwoDigitYear(int twoDigitYear, int currentYear, int window)
{
    // Without a window, 99 read in 2024 is 2099.
    if (window <= 0)
        return currentYear / 100 * 100 + twoDigitYear;
    // The result falls in the hundred years that start at the threshold. In 2024 with a window of
    // 50 the threshold is 1974: 74 gives 1974, while 73 first gives 1973, lies below it and
    // becomes 2073.
    const int threshold = currentYear - window;
    int year = threshold / 100 * 100 + twoDigitYear;
    if (year < threshold)
        year += 100;
    return year;
}

} // namespace text
