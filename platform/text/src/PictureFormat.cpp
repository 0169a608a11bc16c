#include "text/Format.h"

#include "DecimalDigits.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace text {
namespace {

using detail::DecimalDigits;
using detail::toDecimalDigits;

bool isQuote(char c)
{
    return c == '\'' || c == '"';
}

bool isDigitPlaceholder(char c)
{
    return c == '0' || c == '#';
}

// The sections "positive;negative;zero"; semicolons inside quotes belong to the text.
std::vector<std::string_view> splitSections(std::string_view format)
{
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    char quote = '\0';
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (quote != '\0') {
            if (c == quote)
                quote = '\0';
        } else if (isQuote(c)) {
            quote = c;
        } else if (c == ';') {
            sections.push_back(format.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(format.substr(start));
    return sections;
}

// What a section asks of the number: digits before the point, the least of them, the least and
// most decimals, grouping.
struct Picture
{
    int integerPlaces = 0;
    int minimumIntegerDigits = 0;
    int minimumDecimals = 0;
    int maximumDecimals = 0;
    bool thousands = false;
};

Picture scanPicture(std::string_view section)
{
    Picture p;
    bool afterPoint = false;
    bool seenZero = false;
    char quote = '\0';
    for (const char c : section) {
        if (quote != '\0') {
            if (c == quote)
                quote = '\0';
            continue;
        }
        if (isQuote(c)) {
            quote = c;
        } else if (c == '.') {
            afterPoint = true;
        } else if (c == ',' && !afterPoint) {
            p.thousands = true;
        } else if (isDigitPlaceholder(c)) {
            if (afterPoint) {
                ++p.maximumDecimals;
                if (c == '0')
                    p.minimumDecimals = p.maximumDecimals;
            } else {
                ++p.integerPlaces;
                seenZero = seenZero || c == '0';
                if (seenZero)
                    ++p.minimumIntegerDigits;
            }
        }
    }
    return p;
}

// Decimals down to the last non-zero digit, but no fewer than the picture's least.
std::string fractionDigitsOf(const DecimalDigits &d, const Picture &p)
{
    std::string result = detail::fractionPart(d, p.maximumDecimals);
    while (static_cast<int>(result.size()) > p.minimumDecimals && result.back() == '0')
        result.pop_back();
    return result;
}

// Fills the picture's placeholders: integer digits aligned on the point (digits beyond the
// placeholders all go to the first), grouped when asked, then the decimals; other characters and
// quoted text are copied where they stand.
std::string applyPicture(
    std::string_view section, const DecimalDigits &d, const Picture &p, const FormatSettings &settings)
{
    std::string integer = detail::integerPart(d);
    if (static_cast<int>(integer.size()) < p.minimumIntegerDigits)
        integer.insert(0, static_cast<std::size_t>(p.minimumIntegerDigits) - integer.size(), '0');
    const std::string fraction = fractionDigitsOf(d, p);
    const int digitCount = static_cast<int>(integer.size());

    std::string result;
    auto appendIntegerDigit = [&](int index) {
        result += integer[static_cast<std::size_t>(index)];
        const int remaining = digitCount - 1 - index;
        if (p.thousands && settings.ThousandSeparator != '\0' && remaining > 0 && remaining % 3 == 0)
            result += settings.ThousandSeparator;
    };

    int placeholder = 0;
    int decimal = 0;
    bool afterPoint = false;
    char quote = '\0';
    for (const char c : section) {
        if (quote != '\0') {
            if (c == quote)
                quote = '\0';
            else
                result += c;
            continue;
        }
        if (isQuote(c)) {
            quote = c;
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
            // A picture without integer placeholders (".00") still shows the integer digits.
            if (placeholder == 0) {
                for (int i = 0; i < digitCount; ++i)
                    appendIntegerDigit(i);
            }
            if (!fraction.empty())
                result += settings.DecimalSeparator;
        } else if (c == ',' && !afterPoint) {
            // Grouping is placed by digit count, not where the comma stands.
        } else if (isDigitPlaceholder(c) && !afterPoint) {
            const int digitIndex = digitCount - p.integerPlaces + placeholder;
            if (placeholder == 0) {
                for (int i = 0; i < digitIndex; ++i)
                    appendIntegerDigit(i);
            }
            if (digitIndex >= 0)
                appendIntegerDigit(digitIndex);
            ++placeholder;
        } else if (isDigitPlaceholder(c)) {
            if (decimal < static_cast<int>(fraction.size()))
                result += fraction[static_cast<std::size_t>(decimal)];
            ++decimal;
        } else {
            result += c;
        }
    }
    return result;
}

bool isEmptySection(const std::vector<std::string_view> &sections, std::size_t index)
{
    return index >= sections.size() || sections[index].empty();
}

} // namespace

std::string FormatFloat(std::string_view format, double value, const FormatSettings &settings)
{
    if (format.empty() || !std::isfinite(value))
        return FloatToStr(value, settings);
    const std::vector<std::string_view> sections = splitSections(format);

    // The negative section, when there is one, shows its own sign (or none).
    const bool negativeSection = value < 0 && !isEmptySection(sections, 1);
    std::string_view section = negativeSection ? sections[1] : sections[0];
    Picture picture = scanPicture(section);
    DecimalDigits d = toDecimalDigits(value, detail::MaxSignificantDigits, picture.maximumDecimals);
    if (d.exponent > detail::MaxSignificantDigits)
        return FloatToStr(value, settings);
    if (d.isZero() && !isEmptySection(sections, 2)) {
        section = sections[2];
        picture = scanPicture(section);
    }
    const bool showMinus = d.negative && !negativeSection;
    d.negative = false;
    return (showMinus ? "-" : "") + applyPicture(section, d, picture, settings);
}

std::string FormatFloat(std::string_view format, double value)
{
    return FormatFloat(format, value, formatSettings());
}

} // namespace text
