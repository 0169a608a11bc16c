#include "core/IniAmounts.h"

#include <text/Errors.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace core {

namespace {

// Nothing for a text that is no amount.
std::optional<double> iniAmount(std::string_view text)
{
    constexpr double NoNumber = std::numeric_limits<double>::quiet_NaN();
    const std::string trimmed = text::Trim(text);
    const bool bracketed = trimmed.size() >= 2 && trimmed.front() == '(' && trimmed.back() == ')';
    if (!bracketed) {
        const double value = text::StrToFloatDef(text, NoNumber);
        return std::isnan(value) ? std::nullopt : std::optional<double>(value);
    }
    const std::string inside = text::Trim(std::string_view(trimmed).substr(1, trimmed.size() - 2));
    // The parentheses are the sign: a second one makes no amount.
    if (inside.empty() || inside.front() == '-' || inside.front() == '+')
        return std::nullopt;
    const double magnitude = text::StrToFloatDef(inside, NoNumber);
    if (std::isnan(magnitude))
        return std::nullopt;
    // No negative zero: it would be written "-0.00".
    return magnitude == 0 ? 0.0 : -magnitude;
}

} // namespace

double IniAmount(std::string_view text)
{
    const std::optional<double> value = iniAmount(text);
    if (!value)
        throw platform::ConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return *value;
}

double IniAmountDef(std::string_view text, double defaultValue)
{
    return iniAmount(text).value_or(defaultValue);
}

} // namespace core
