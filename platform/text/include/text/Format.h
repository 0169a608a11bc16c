// Numbers, money and dates as text, and back, with the semantics of the original platform's
// formatting routines. Every printout formats through one settings object (US English by
// default); the overloads taking FormatSettings exist for callers and tests that need others.
// Nothing here consults the C++ locale.
//
// Rounding: a double is first written with 18 significant decimal digits (15 for the general
// format's default) and that decimal text is rounded half away from zero at the digits asked
// for. So 0.125 gives "0.13" at two decimals, while 1.005 (stored as 1.00499999999999989...)
// gives "1.00" and 2.675 (2.67499999999999982...) gives "2.67".
#pragma once

#include "text/DateTime.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace text {

struct FormatSettings
{
    std::string CurrencyString = "$";
    // Placement of the currency string around a positive amount: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
    int CurrencyFormat = 0;
    // The sixteen negative forms of the original platform: 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-",
    // 4 "(1$)", 5 "-1$", 6 "1-$", 7 "1$-", 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1",
    // 13 "1- $", 14 "($ 1)", 15 "(1 $)".
    int NegCurrFormat = 0;
    int CurrencyDecimals = 2;
    // '\0' means no thousands separator.
    char ThousandSeparator = ',';
    char DecimalSeparator = '.';
    char DateSeparator = '/';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "MM/DD/YYYY";
    std::string LongDateFormat = "dddd, MMMM d, yyyy";
    std::string ShortTimeFormat = "h:mm AMPM";
    std::string LongTimeFormat = "h:mm:ss AMPM";
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";
    // A two-digit year read from text lands from this many years before the current year up to
    // (99 - window) years after it; 0 puts it in the current century.
    int TwoDigitYearCenturyWindow = 50;
    std::array<std::string, 12> ShortMonthNames = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> LongMonthNames = {"January", "February", "March", "April", "May", "June", "July",
        "August", "September", "October", "November", "December"};
    std::array<std::string, 7> ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> LongDayNames = {
        "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

    friend bool operator==(const FormatSettings &, const FormatSettings &) = default;
};

// The process-wide settings every formatting routine without a settings argument uses. Start-up
// code may change them (main thread only).
FormatSettings &formatSettings();

// ---- Format -----------------------------------------------------------------------------------

// Integers other than bool and char (a char is a one-character text).
template <typename T>
concept FormatInteger = std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>;

// One argument of Format: an integer, a floating-point value, a text or a pointer. The
// constructors are implicit so that arguments read as a braced list: Format("%d of %m", {n, v}).
class FormatArg
{
public:
    using Value = std::variant<std::int64_t, double, std::string, const void *>;

    template <FormatInteger T>
    FormatArg(T value)
        : m_value(static_cast<std::int64_t>(value))
    {
    }
    FormatArg(double value)
        : m_value(value)
    {
    }
    FormatArg(float value)
        : m_value(static_cast<double>(value))
    {
    }
    FormatArg(char value)
        : m_value(std::string(1, value))
    {
    }
    FormatArg(const char *value)
        : m_value(std::string(value))
    {
    }
    FormatArg(std::string_view value)
        : m_value(std::string(value))
    {
    }
    FormatArg(const std::string &value)
        : m_value(value)
    {
    }
    FormatArg(const void *value)
        : m_value(value)
    {
    }
    FormatArg(bool) = delete;

    const Value &value() const { return m_value; }

private:
    Value m_value;
};

// "%" ["-"] [width] ["." precision] type, width and precision also as "*" taken from the
// arguments; "%%" is a percent sign. Types: d (integer; precision = least digits), s (text;
// precision = most characters), f, g, n, m (floating point: fixed, general, number with thousands
// separators, money in the currency format; precision = decimals, for g significant digits),
// p (pointer in upper-case hex, two digits per byte). An integer passed to f, g, n or m, a
// floating-point value passed to d, a missing argument or a malformed specifier raise
// platform::ConvertError ("Format '%d' invalid or incompatible with argument").
std::string Format(std::string_view format, std::initializer_list<FormatArg> args);
std::string Format(std::string_view format, std::initializer_list<FormatArg> args, const FormatSettings &settings);
// For argument lists built at run time.
std::string Format(std::string_view format, std::span<const FormatArg> args, const FormatSettings &settings);

// ---- Numbers to text --------------------------------------------------------------------------

enum class TFloatFormat {
    ffGeneral,
    ffExponent,
    ffFixed,
    ffNumber,
    ffCurrency,
};
using enum TFloatFormat;

// precision: significant digits (1..18; general and exponent) or the digits available before
// rounding (fixed, number, currency). digits: least exponent digits (general 0..4, exponent), or
// decimals (fixed, number, currency). Fixed, number and currency fall back to the general format
// when the value has more integer digits than precision. NaN and infinities read "NAN", "INF",
// "-INF".
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits, const FormatSettings &settings);

// General format with 15 significant digits: 0.1 gives "0.1", 1e15 gives "1E15".
std::string FloatToStr(double value);
std::string FloatToStr(double value, const FormatSettings &settings);

// Picture formats: "0" digit, "#" optional digit, "." decimal separator, "," anywhere in the
// integer part for thousands separators, quoted text and other characters copied, up to three
// sections "positive;negative;zero" (an empty section falls back to the first; the negative
// section carries its own sign). "#,##0.00" gives "1,234.50"; "0.##" gives "1.5"; an empty format
// gives FloatToStr.
std::string FormatFloat(std::string_view format, double value);
std::string FormatFloat(std::string_view format, double value, const FormatSettings &settings);

std::string IntToStr(std::int64_t value);

// ---- Text to numbers --------------------------------------------------------------------------

// Decimal, or hexadecimal after "$" or "0x"; leading blanks allowed. Anything else raises
// platform::ConvertError ("'abc' is not a valid integer value"), as does a value outside int.
int StrToInt(std::string_view s);
int StrToIntDef(std::string_view s, int defaultValue);

// Surrounding blanks allowed, an optional sign, digits with the decimal separator, an optional
// exponent; no thousands separators. Otherwise platform::ConvertError
// ("'abc' is not a valid floating point value").
double StrToFloat(std::string_view s);
double StrToFloat(std::string_view s, const FormatSettings &settings);
double StrToFloatDef(std::string_view s, double defaultValue);

// ---- Dates and times ----------------------------------------------------------------------------

// Patterns: d dd ddd dddd (day, day name), m mm mmm mmmm (month, month name; after h or hh it is
// minutes), yy yyyy, h hh (hour; on the 12-hour clock when AM/PM, A/P or AMPM follows later in
// the pattern), n nn, s ss, z zzz, "AM/PM", "A/P", "AMPM", "c" (short date and long time),
// "ddddd" (short date), "dddddd" (long date), "t" and "tt" (short and long time), "/" and ":" the
// separators, quoted text copied. Letters are matched without regard to case.
std::string FormatDateTime(std::string_view format, TDateTime value);
std::string FormatDateTime(std::string_view format, TDateTime value, const FormatSettings &settings);

std::string DateToStr(TDateTime value);
std::string DateToStr(TDateTime value, const FormatSettings &settings);
std::string TimeToStr(TDateTime value);
std::string TimeToStr(TDateTime value, const FormatSettings &settings);
// The date, then the time when it is not midnight.
std::string DateTimeToStr(TDateTime value);
std::string DateTimeToStr(TDateTime value, const FormatSettings &settings);

// A date in the order of ShortDateFormat (month, day, year for the US), its parts split by the
// date separator; a missing year means this year, a two-digit year goes through the century
// window. Otherwise platform::ConvertError ("'13/45/2003' is not a valid date").
TDateTime StrToDate(std::string_view s);
TDateTime StrToDate(std::string_view s, const FormatSettings &settings);

// The four-digit year a two-digit year stands for, read in currentYear; window as
// FormatSettings::TwoDigitYearCenturyWindow.
int expandTwoDigitYear(int twoDigitYear, int currentYear, int window);

} // namespace text
