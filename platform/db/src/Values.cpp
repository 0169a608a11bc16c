/*
 * Converts field values between the program's Value, the paradox::Value a table holds and display
 * text, and compares stored values. On the way in, storedValue() picks a conversion by field type
 * and hands the holder to one of the helpers above it, which raise ConvertError for text or
 * numbers that do not fit. On the way out, dateTimeOf() and displayText() read a stored value by
 * its field type. compareValues() gives the order that sorts and range searches rest on, with
 * letter case folded byte by byte in Windows-1252.
 */
#include "Values.h"

#include "text/Errors.h"
#include "text/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace db {

namespace {

// Brings the three numeric forms to double, so an integer 5 and a decimal "5.00" compare equal.
// Null, text, booleans and blob references give nullopt.
std::optional<double> numberOf(const paradox::Value &value)
{
    if (const auto *integer = std::get_if<std::int32_t>(&value))
        return *integer;
    if (const auto *real = std::get_if<double>(&value))
        return *real;
    if (const auto *decimal = std::get_if<paradox::Decimal>(&value))
        return std::strtod(decimal->text.c_str(), nullptr);
    return std::nullopt;
}

// Text of blanks alone comes back empty, which both number parsers below refuse.
std::string trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::int64_t integerFromText(std::string_view text)
{
    const std::string number = trimmed(text);
    std::int64_t result = 0;
    const char *begin = number.data();
    // from_chars accepts a leading minus but no plus, so the plus is stepped over: "+12" gives 12.
    if (!number.empty() && number.front() == '+')
        ++begin;
    const auto [end, error] = std::from_chars(begin, number.data() + number.size(), result);
    // The parse must reach the end of the text: "12abc" stops at the 'a' and is refused, not read
    // as 12. `error` also covers a number too large for 64 bits.
    if (number.empty() || error != std::errc() || end != number.data() + number.size())
        throw platform::ConvertError("'" + std::string(text) + "' is not a valid integer value");
    return result;
}

double floatFromText(std::string_view text)
{
    const std::string number = trimmed(text);
    double result = 0;
    const char *begin = number.data();
    if (!number.empty() && number.front() == '+')
        ++begin;
    // from_chars takes a point as the decimal sign whatever the locale, so "1,5" stops at the
    // comma and is refused below.
    const auto [end, error] = std::from_chars(begin, number.data() + number.size(), result);
    if (number.empty() || error != std::errc() || end != number.data() + number.size())
        throw platform::ConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return result;
}

// The bounds must themselves lie within 32 bits; then the cast loses nothing, and a value outside
// them raises instead of wrapping round.
std::int32_t integerInRange(std::int64_t value, std::int64_t lowest, std::int64_t highest)
{
    if (value < lowest || value > highest)
        throw platform::ConvertError(std::to_string(value) + " is out of range for the field");
    return static_cast<std::int32_t>(value);
}

// The holder must not be null or Stored: storedValue() deals with both first, and the closing
// std::get would throw on them. The same holds for the three helpers that follow.
std::int64_t integerOf(const Value::Holder &value)
{
    if (const auto *integer = std::get_if<std::int64_t>(&value))
        return *integer;
    if (const auto *real = std::get_if<double>(&value)) {
        // llround() has no defined result for NaN or a value beyond 64 bits; the limit sits just
        // under 2^63, about 9.223e18. Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
        if (!std::isfinite(*real) || std::fabs(*real) > 9.2e18)
            throw platform::ConvertError("value out of range for an integer field");
        return std::llround(*real);
    }
    if (const auto *flag = std::get_if<bool>(&value))
        return *flag ? 1 : 0;
    return integerFromText(std::get<std::string>(value));
}

double floatOf(const Value::Holder &value)
{
    if (const auto *integer = std::get_if<std::int64_t>(&value))
        return static_cast<double>(*integer);
    if (const auto *real = std::get_if<double>(&value))
        return *real;
    if (const auto *flag = std::get_if<bool>(&value))
        return *flag ? 1.0 : 0.0;
    return floatFromText(std::get<std::string>(value));
}

bool booleanOf(const Value::Holder &value)
{
    if (const auto *flag = std::get_if<bool>(&value))
        return *flag;
    if (const auto *integer = std::get_if<std::int64_t>(&value))
        return *integer != 0;
    if (const auto *real = std::get_if<double>(&value))
        return *real != 0.0;
    // Blanks around the word and its case do not matter, so " TRUE " passes, but "1" or "yes"
    // raises.
    const std::string &text = std::get<std::string>(value);
    if (equalsIgnoringCase(trimmed(text), "true"))
        return true;
    if (equalsIgnoringCase(trimmed(text), "false"))
        return false;
    throw platform::ConvertError("'" + text + "' is not a valid boolean value");
}

std::string textOf(const Value::Holder &value)
{
    if (const auto *text = std::get_if<std::string>(&value))
        return *text;
    if (const auto *integer = std::get_if<std::int64_t>(&value))
        return std::to_string(*integer);
    if (const auto *real = std::get_if<double>(&value))
        return displayText(paradox::Value(*real), paradox::FieldType::Number);
    return std::get<bool>(value) ? "True" : "False";
}

paradox::Decimal decimalOf(double value, int fractionDigits)
{
    // to_chars, not printf: under a locale with a decimal comma (Qt sets the process locale from the
    // environment) printf would hand the codec "1234,50".
    char buffer[384];
    // With two fraction digits 1234.5 becomes "1234.50". The largest double has 309 digits before
    // the point, so the buffer leaves room for 73 after it; beyond that to_chars reports an error
    // and does not overrun.
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, fractionDigits);
    if (error != std::errc())
        throw platform::ConvertError("The value cannot be stored as a BCD number");
    return paradox::Decimal{std::string(buffer, end)};
}

unsigned char upperByte(unsigned char byte)
{
    if (byte >= 'a' && byte <= 'z')
        return static_cast<unsigned char>(byte - 0x20);
    // Accented small letters lie 0x20 above their capitals: 0xE9 becomes 0xC9. 0xF7 is the
    // division sign, and 0xD7 below it the multiplication sign, so it is left alone.
    if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)
        return static_cast<unsigned char>(byte - 0x20);
    switch (byte) {
    case 0x9A: // s caron
    case 0x9C: // oe
    case 0x9E: // z caron
        return static_cast<unsigned char>(byte - 0x10);
    // Subtracting 0x20 would give 0xDF, the sharp s; the capital lies at 0x9F.
    case 0xFF: // y diaeresis
        return 0x9F;
    default:
        return byte;
    }
}

} // namespace

// One byte gives one byte, so the length stays the same; equalsIgnoringCase() relies on that when
// it rejects texts of different sizes at once.
std::string upperCp1252(std::string_view text)
{
    std::string upper(text);
    for (char &ch : upper)
        ch = static_cast<char>(upperByte(static_cast<unsigned char>(ch)));
    return upper;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upperByte(static_cast<unsigned char>(a[i])) != upperByte(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

int compareValues(const paradox::Value &a, const paradox::Value &b, Case letterCase)
{
    const bool aNull = paradox::isNull(a);
    const bool bNull = paradox::isNull(b);
    // Null sorts before any value: null against 7 gives 0 - 1 = -1, and two nulls are equal.
    if (aNull || bNull)
        return (aNull ? 0 : 1) - (bNull ? 0 : 1);
    if (const auto x = numberOf(a)) {
        const auto y = numberOf(b);
        if (!y)
            return -1;
        // NaN is neither less nor greater, so it yields 0 against any number; the sorting code
        // therefore checks for NaN before it allows a binary search.
        return *x < *y ? -1 : (*y < *x ? 1 : 0);
    }
    if (const auto *x = std::get_if<std::string>(&a)) {
        const auto *y = std::get_if<std::string>(&b);
        if (!y)
            return 1;
        // Bytes compare as unsigned, not by a language's alphabet: 0xE9 comes after 'z'.
        // Case-sensitively 'a' (0x61) follows 'B' (0x42); with case ignored it precedes it.
        const int order = letterCase == Case::Insensitive ? upperCp1252(*x).compare(upperCp1252(*y)) : x->compare(*y);
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    if (const auto *x = std::get_if<bool>(&a)) {
        const auto *y = std::get_if<bool>(&b);
        if (!y)
            return -1;
        return static_cast<int>(*x) - static_cast<int>(*y);
    }
    // Blob references have no order of their own.
    return 0;
}

bool isTextType(paradox::FieldType type)
{
    return type == paradox::FieldType::Alpha || type == paradox::FieldType::Memo
        || type == paradox::FieldType::FormattedMemo;
}

// Narrower than isTextType(): FormattedMemo counts as text there but not here.
bool isCodePageText(paradox::FieldType type)
{
    return type == paradox::FieldType::Alpha || type == paradox::FieldType::Memo;
}

bool isIntegerType(paradox::FieldType type)
{
    return type == paradox::FieldType::Short || type == paradox::FieldType::Long
        || type == paradox::FieldType::AutoIncrement;
}

bool isFloatType(paradox::FieldType type)
{
    return type == paradox::FieldType::Number || type == paradox::FieldType::Currency
        || type == paradox::FieldType::Bcd;
}

bool isDateType(paradox::FieldType type)
{
    return type == paradox::FieldType::Date || type == paradox::FieldType::Time
        || type == paradox::FieldType::Timestamp;
}

paradox::Value storedValue(const Value &value, const paradox::Field &field)
{
    using paradox::FieldType;
    const Value::Holder &holder = value.holder();
    if (value.isNull())
        return {};
    // Stored bytes reach here only where they are Windows-1252 already.
    if (const auto *stored = std::get_if<Value::Stored>(&holder))
        return storedValue(Value(stored->bytes), field);
    switch (field.type) {
    case FieldType::Alpha:
    case FieldType::Memo:
    case FieldType::FormattedMemo:
        return textOf(holder);
    case FieldType::Short:
        // The lowest 16-bit value is excluded as well: -32767 is stored, -32768 raises. The 32-bit
        // types below leave out their lowest value likewise.
        return integerInRange(integerOf(holder), std::numeric_limits<std::int16_t>::min() + 1,
                              std::numeric_limits<std::int16_t>::max());
    case FieldType::Long:
    case FieldType::AutoIncrement:
        return integerInRange(integerOf(holder), std::numeric_limits<std::int32_t>::min() + 1,
                              std::numeric_limits<std::int32_t>::max());
    case FieldType::Number:
    case FieldType::Currency:
        return floatOf(holder);
    case FieldType::Bcd:
        // For a BCD field, `size` is the number of digits after the point.
        return decimalOf(floatOf(holder), field.size);
    case FieldType::Logical:
        return booleanOf(holder);
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::Timestamp:
        // Text is read here as a number of days: "45000.5" passes, while a written date such as
        // "01/02/2024" stops at the slash and raises.
        return storedDateTime(DateTime{floatOf(holder)}, field.type);
    case FieldType::Blob:
    case FieldType::Ole:
    case FieldType::Graphic:
    case FieldType::Bytes:
        // Numbers and booleans are refused, not turned into text first.
        if (const auto *bytes = std::get_if<std::string>(&holder))
            return *bytes;
        throw platform::ConvertError("field '" + field.name + "' takes bytes only");
    }
    throw platform::ConvertError("field '" + field.name + "' has an unknown type");
}

// Null gives a default DateTime. For the three date types the value must hold the form
// storedDateTime() writes, an integer for Date and Time and a double for Timestamp, or std::get
// throws.
DateTime dateTimeOf(const paradox::Value &value, paradox::FieldType type)
{
    if (paradox::isNull(value))
        return {};
    switch (type) {
    case paradox::FieldType::Date:
        return text::fromParadoxDate(std::get<std::int32_t>(value));
    case paradox::FieldType::Time:
        return text::fromParadoxTime(std::get<std::int32_t>(value));
    case paradox::FieldType::Timestamp:
        return text::fromParadoxTimestamp(std::get<double>(value));
    default:
        // In a field of another type a number counts as days, the counterpart of the default case
        // in storedDateTime().
        if (const auto number = numberOf(value))
            return DateTime{*number};
        throw platform::ConvertError("the field holds no date");
    }
}

paradox::Value storedDateTime(DateTime value, paradox::FieldType type)
{
    switch (type) {
    case paradox::FieldType::Date:
        return text::toParadoxDate(value);
    case paradox::FieldType::Time:
        return text::toParadoxTime(value);
    case paradox::FieldType::Timestamp:
        return text::toParadoxTimestamp(value);
    default:
        return value.days;
    }
}

std::string displayText(const paradox::Value &value, paradox::FieldType type)
{
    if (paradox::isNull(value))
        return {};
    // Text, booleans and decimals are shown by what the value holds, whatever the field type.
    if (const auto *text = std::get_if<std::string>(&value))
        return *text;
    if (const auto *flag = std::get_if<bool>(&value))
        return *flag ? "True" : "False";
    if (const auto *decimal = std::get_if<paradox::Decimal>(&value))
        return decimal->text;
    // Date types come before plain numbers because they are held as numbers too: an integer in a
    // Date field shows as a date, in a Long field as digits.
    switch (type) {
    case paradox::FieldType::Date:
        return text::DateToStr(dateTimeOf(value, type));
    case paradox::FieldType::Time:
        return text::TimeToStr(dateTimeOf(value, type));
    case paradox::FieldType::Timestamp:
        return text::DateTimeToStr(dateTimeOf(value, type));
    default:
        break;
    }
    if (const auto *integer = std::get_if<std::int32_t>(&value))
        return std::to_string(*integer);
    if (const auto *real = std::get_if<double>(&value))
        return text::FloatToStr(*real);
    // What is left, such as a blob reference, shows as empty text, just as null does.
    return {};
}

} // namespace db
