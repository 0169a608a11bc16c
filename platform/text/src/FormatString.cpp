/*
 * Expands a format text with percent specifiers, taking the values from a list of typed arguments.
 * Formatter walks the text once: it copies plain characters, reads a specifier, converts the next
 * argument and pads the result to the width. Two cursors, one in the text and one in the
 * arguments, only move forward, so the order in which the steps read them decides which argument
 * serves which specifier. A malformed specifier, an absent argument or one of the wrong type
 * throws ConvertError.
 */
#include "text/Errors.h"
#include "text/Format.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace text {
namespace {

constexpr int DefaultFixedDecimals = 2;
constexpr int DefaultGeneralPrecision = 15;
// Pads the exponent that "%g" writes: 1e20 gives "1E020".
constexpr int GeneralExponentDigits = 3;
// Equals the most digits FloatToStrF accepts; a value with more integer digits comes out in its
// general form even under "%f".
constexpr int FixedPrecision = 18;

// One "%[-][width][.precision]type" after its percent sign has been read.
struct Specifier
{
    bool leftJustify = false;
    std::optional<int> width;
    std::optional<int> precision;
    char type = '\0';
};

// Serves a single run(), as the cursors are not reset. It holds views and a reference, so the
// format, the arguments and the settings must outlive it.
class Formatter
{
public:
    Formatter(std::string_view format, std::span<const FormatArg> args, const FormatSettings &settings)
        : m_format(format)
        , m_args(args)
        , m_settings(settings)
    {
    }

    std::string run()
    {
        std::string result;
        while (m_pos < m_format.size()) {
            const char c = m_format[m_pos++];
            if (c != '%') {
                result += c;
            } else if (m_pos < m_format.size() && m_format[m_pos] == '%') {
                result += '%';
                ++m_pos;
            } else {
                // A lone percent sign at the end of the text also comes here and fails for want of
                // a type.
                const Specifier specifier = readSpecifier();
                // Width and precision given as "*" were taken while reading, so they precede the
                // value: "%*.*f" with 8, 2 and 1.5 gives four blanks and "1.50".
                result += pad(convert(specifier), specifier);
            }
        }
        return result;
    }

private:
    [[noreturn]] void fail() const
    {
        throw platform::ConvertError("Format '" + std::string(m_format) + "' invalid or incompatible with argument");
    }

    // Running out of arguments throws; surplus ones are not looked at.
    const FormatArg &nextArg()
    {
        if (m_next >= m_args.size())
            fail();
        return m_args[m_next++];
    }

    // The argument must hold exactly this type: a double under "%d" fails and is not converted.
    std::int64_t integerArg()
    {
        const auto *value = std::get_if<std::int64_t>(&nextArg().value());
        if (value == nullptr)
            fail();
        return *value;
    }

    // A width or precision: digits, or "*" to take the next argument.
    std::optional<int> readCount()
    {
        if (m_pos < m_format.size() && m_format[m_pos] == '*') {
            ++m_pos;
            // Negative counts fold to -1. As a width that pads nothing, and as a precision
            // readSpecifier drops it.
            return static_cast<int>(std::clamp<std::int64_t>(integerArg(), -1, MaxCount));
        }
        std::optional<int> count;
        while (m_pos < m_format.size() && m_format[m_pos] >= '0' && m_format[m_pos] <= '9') {
            // Cut after each digit, so the sum stays at 40969 or less and cannot overflow, however
            // many digits follow.
            count = std::min(count.value_or(0) * 10 + (m_format[m_pos] - '0'), MaxCount);
            ++m_pos;
        }
        return count;
    }

    // The parts must come in this order: minus, width, point with precision, type. A point without
    // a count fails, so "%.f" is refused.
    Specifier readSpecifier()
    {
        Specifier specifier;
        if (m_pos < m_format.size() && m_format[m_pos] == '-') {
            specifier.leftJustify = true;
            ++m_pos;
        }
        specifier.width = readCount();
        if (m_pos < m_format.size() && m_format[m_pos] == '.') {
            ++m_pos;
            specifier.precision = readCount();
            if (!specifier.precision)
                fail();
        }
        if (m_pos >= m_format.size())
            fail();
        specifier.type = m_format[m_pos++];
        // Folds the type to lower case, so convert needs one case for each letter.
        if (specifier.type >= 'A' && specifier.type <= 'Z')
            specifier.type = static_cast<char>(specifier.type - 'A' + 'a');
        // A negative count from "*" means none was given.
        if (specifier.precision && *specifier.precision < 0)
            specifier.precision.reset();
        return specifier;
    }

    // Takes exactly one argument for a known type; an unknown type fails before it takes one.
    std::string convert(const Specifier &specifier)
    {
        switch (specifier.type) {
        case 'd':
            return integerText(integerArg(), specifier.precision);
        case 's':
            return stringText(specifier.precision);
        case 'p':
            return pointerText();
        case 'f':
            return FloatToStrF(
                floatArg(), ffFixed, FixedPrecision, specifier.precision.value_or(DefaultFixedDecimals), m_settings);
        case 'n':
            return FloatToStrF(
                floatArg(), ffNumber, FixedPrecision, specifier.precision.value_or(DefaultFixedDecimals), m_settings);
        case 'm':
            return FloatToStrF(floatArg(), ffCurrency, FixedPrecision,
                specifier.precision.value_or(m_settings.CurrencyDecimals), m_settings);
        case 'g':
            return FloatToStrF(floatArg(), ffGeneral, specifier.precision.value_or(DefaultGeneralPrecision),
                GeneralExponentDigits, m_settings);
        default:
            fail();
        }
    }

    double floatArg()
    {
        const auto *value = std::get_if<double>(&nextArg().value());
        if (value == nullptr)
            fail();
        return *value;
    }

    // The precision is the least number of digits; the sign stands before the added zeros.
    static std::string integerText(std::int64_t value, std::optional<int> precision)
    {
        // The sign is cut from the text instead of negating the value, which would overflow for
        // the smallest 64-bit integer. -5 with precision 3 gives "-005".
        std::string digits = std::to_string(value);
        const bool negative = value < 0;
        if (negative)
            digits.erase(0, 1);
        if (precision && static_cast<int>(digits.size()) < *precision)
            digits.insert(0, static_cast<std::size_t>(*precision) - digits.size(), '0');
        return negative ? "-" + digits : digits;
    }

    // The precision is the greatest length, counted in bytes. It cannot be negative here, because
    // readSpecifier has dropped such values, so the casts hold.
    std::string stringText(std::optional<int> precision)
    {
        const auto *value = std::get_if<std::string>(&nextArg().value());
        if (value == nullptr)
            fail();
        if (precision && static_cast<std::size_t>(*precision) < value->size())
            return value->substr(0, static_cast<std::size_t>(*precision));
        return *value;
    }

    std::string pointerText()
    {
        const auto *value = std::get_if<const void *>(&nextArg().value());
        if (value == nullptr)
            fail();
        // Two hexadecimal digits for each byte of a pointer, plus the closing null. The zero
        // padding gives all pointers the same length; the precision plays no part.
        char buffer[2 * sizeof(void *) + 1];
        std::snprintf(buffer, sizeof buffer, "%0*llX", static_cast<int>(2 * sizeof(void *)),
            static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(*value)));
        return buffer;
    }

    // The width is a minimum in bytes; longer text passes uncut.
    static std::string pad(std::string text, const Specifier &specifier)
    {
        if (!specifier.width || static_cast<int>(text.size()) >= *specifier.width)
            return text;
        const std::string blanks(static_cast<std::size_t>(*specifier.width) - text.size(), ' ');
        return specifier.leftJustify ? text + blanks : blanks + text;
    }

    // Widths and precisions beyond this are cut to it: no format text allocates without bound.
    static constexpr int MaxCount = 4096;

    std::string_view m_format;
    std::span<const FormatArg> m_args;
    const FormatSettings &m_settings;
    std::size_t m_pos = 0;
    std::size_t m_next = 0;
};

} // namespace

std::string Format(std::string_view format, std::span<const FormatArg> args, const FormatSettings &settings)
{
    return Formatter(format, args, settings).run();
}

std::string Format(std::string_view format, std::initializer_list<FormatArg> args, const FormatSettings &settings)
{
    // The list's array lives until the caller's full expression ends, so the span stays valid
    // throughout this call.
    return Format(format, std::span<const FormatArg>(args.begin(), args.size()), settings);
}

std::string Format(std::string_view format, std::initializer_list<FormatArg> args)
{
    return Format(format, args, formatSettings());
}

} // namespace text
