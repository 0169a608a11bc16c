/*
 * Writes doubles and integers as text in the general, exponent, fixed, number and currency forms.
 * FloatToStrF clamps its arguments, has toDecimalDigits round the value to decimal digits, and the
 * helpers then only lay those digits out, without further arithmetic on the double. The shorter
 * overloads end in FloatToStrF with fixed arguments or with the settings object that
 * formatSettings shares across the program.
 */
#include "text/Format.h"

#include "DecimalDigits.h"

#include <algorithm>
#include <cmath>

namespace text {
namespace {

using detail::DecimalDigits;
using detail::toDecimalDigits;

// Bounds the zero padding only; a longer exponent is still written in full.
constexpr int MaxExponentDigits = 4;
// The general format switches to the exponent form below 0.0001 (exponent -3 in the 0.ddd form).
constexpr int SmallestFixedExponent = -3;

// Expects a value that is not finite. NaN is tested first because it compares false with 0 and
// would otherwise come out as "INF".
std::string specialValueText(double value)
{
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// The general format writes "E15", the exponent format "E+015".
enum class ExponentSign { NegativeOnly, Always };

// The minimum pads and does not cut: -5 with two digits gives "E-05", 308 with two gives "E308".
std::string exponentText(int exponent, int minimumDigits, ExponentSign sign)
{
    std::string digits = std::to_string(std::abs(exponent));
    if (static_cast<int>(digits.size()) < minimumDigits)
        digits.insert(0, static_cast<std::size_t>(minimumDigits) - digits.size(), '0');
    if (exponent < 0)
        return "E-" + digits;
    return (sign == ExponentSign::Always ? "E+" : "E") + digits;
}

// The integer part, "0" when there is none.
std::string integerDigits(const DecimalDigits &d)
{
    const std::string digits = detail::integerPart(d);
    return digits.empty() ? "0" : digits;
}

// Since the digits stand for 0.ddd, 1234.5 is "12345" with exponent 4, and 5 - 4 leaves one
// decimal. 0.00012 has exponent -3 and stays in fixed form; 0.00001 has -4 and becomes "1E-5".
std::string generalText(const DecimalDigits &d, int precision, int exponentDigits, const FormatSettings &settings)
{
    if (d.isZero())
        return "0";
    std::string result = d.negative ? "-" : "";
    if (d.exponent > precision || d.exponent < SmallestFixedExponent) {
        result += d.digits[0];
        if (d.digits.size() > 1)
            result += settings.DecimalSeparator + d.digits.substr(1);
        // One digit has moved before the point, so the exponent drops by one.
        return result
            + exponentText(
                d.exponent - 1, std::clamp(exponentDigits, 0, MaxExponentDigits), ExponentSign::NegativeOnly);
    }
    result += integerDigits(d);
    // Zero or negative for whole numbers: 1200 is "12" with exponent 4, which gives -2 and no
    // separator.
    const int decimals = static_cast<int>(d.digits.size()) - d.exponent;
    if (decimals > 0)
        result += settings.DecimalSeparator + detail::fractionPart(d, decimals);
    return result;
}

// Keeps trailing zeros, unlike the general form: 1234.5 with precision 6 and three exponent digits
// gives "1.23450E+003". Zero has no digits of its own, so it starts from "0" and gets exponent 0.
std::string exponentFormText(double value, int precision, int exponentDigits, const FormatSettings &settings)
{
    const DecimalDigits d = toDecimalDigits(value, precision, detail::NoDecimalLimit);
    std::string mantissa = d.isZero() ? "0" : d.digits;
    mantissa.resize(static_cast<std::size_t>(std::clamp(precision, 1, detail::MaxSignificantDigits)), '0');
    std::string result = d.negative ? "-" : "";
    result += mantissa[0];
    if (mantissa.size() > 1)
        result += settings.DecimalSeparator + mantissa.substr(1);
    const int exponent = d.isZero() ? 0 : d.exponent - 1;
    return result + exponentText(exponent, std::clamp(exponentDigits, 0, MaxExponentDigits), ExponentSign::Always);
}

// Takes bare integer digits, without sign or decimals. A separator goes where a multiple of three
// digits remains: in "1234567" before index 1 and index 4. The test i > 0 keeps one from leading
// "123".
std::string withThousands(const std::string &digits, char separator)
{
    if (separator == '\0')
        return digits;
    std::string result;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            result += separator;
        result += digits[i];
    }
    return result;
}

// The amount comes without a sign, since the negative patterns place the minus or the parentheses
// themselves. Format 0 and numbers not listed take the default; format 5 turns 1.50 with "$" into
// "-1.50$".
std::string currencyText(const std::string &amount, bool negative, const FormatSettings &settings)
{
    const std::string &c = settings.CurrencyString;
    if (!negative) {
        switch (settings.CurrencyFormat) {
        case 1:
            return amount + c;
        case 2:
            return c + " " + amount;
        case 3:
            return amount + " " + c;
        default:
            return c + amount;
        }
    }
    switch (settings.NegCurrFormat) {
    case 1:
        return "-" + c + amount;
    case 2:
        return c + "-" + amount;
    case 3:
        return c + amount + "-";
    case 4:
        return "(" + amount + c + ")";
    case 5:
        return "-" + amount + c;
    case 6:
        return amount + "-" + c;
    case 7:
        return amount + c + "-";
    case 8:
        return "-" + amount + " " + c;
    case 9:
        return "-" + c + " " + amount;
    case 10:
        return amount + " " + c + "-";
    case 11:
        return c + " " + amount + "-";
    case 12:
        return c + " -" + amount;
    case 13:
        return amount + "- " + c;
    case 14:
        return "(" + c + " " + amount + ")";
    case 15:
        return "(" + amount + " " + c + ")";
    default:
        return "(" + c + amount + ")";
    }
}

} // namespace

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits, const FormatSettings &settings)
{
    if (!std::isfinite(value))
        return specialValueText(value);
    precision = std::clamp(precision, 1, detail::MaxSignificantDigits);
    switch (format) {
    case ffGeneral:
        return generalText(toDecimalDigits(value, precision, detail::NoDecimalLimit), precision, digits, settings);
    case ffExponent:
        return exponentFormText(value, precision, digits, settings);
    case ffFixed:
    case ffNumber:
    case ffCurrency:
        break;
    }
    // When the integer part outgrows the precision, the general form takes over below: 12345 with
    // precision 3 has exponent 5 and gives "1.23E4".
    const int decimals = std::clamp(digits, 0, detail::MaxSignificantDigits);
    const DecimalDigits d = toDecimalDigits(value, precision, decimals);
    // More integer digits than the precision holds cannot be written in fixed form.
    if (d.exponent > precision)
        return generalText(toDecimalDigits(value, precision, detail::NoDecimalLimit), precision, 0, settings);

    std::string amount =
        format == ffFixed ? integerDigits(d) : withThousands(integerDigits(d), settings.ThousandSeparator);
    if (decimals > 0)
        amount += settings.DecimalSeparator + detail::fractionPart(d, decimals);
    if (format == ffCurrency)
        return currencyText(amount, d.negative, settings);
    // The sign comes from the rounded digits, not from value, so -0.001 with two decimals gives
    // "0.00".
    return d.negative ? "-" + amount : amount;
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits)
{
    return FloatToStrF(value, format, precision, digits, formatSettings());
}

std::string FloatToStr(double value, const FormatSettings &settings)
{
    return FloatToStrF(value, ffGeneral, 15, 0, settings);
}

std::string FloatToStr(double value)
{
    return FloatToStr(value, formatSettings());
}

std::string IntToStr(std::int64_t value)
{
    return std::to_string(value);
}

// Created on first use and handed out by reference: a change made through it reaches each later
// call that passes no settings of its own.
FormatSettings &formatSettings()
{
    static FormatSettings settings;
    return settings;
}

} // namespace text
