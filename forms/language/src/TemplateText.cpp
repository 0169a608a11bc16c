#include "language/TemplateText.h"

#include <core/Misc_Funcs.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <algorithm>
#include <string>

namespace language {

bool IsAllBlanks(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

namespace {

bool holdsParenthesis(std::string_view text)
{
    return text.find_first_of("()") != std::string_view::npos;
}

} // namespace

double MoneyTextToFloat(std::string_view text)
{
    // The currency format prints a negative amount in parentheses, and the one-field editor stores
    // one as typed: such an amount reads back by the editor's own rule.
    if (holdsParenthesis(text))
        return core::ParseSignedMoneyText(text);
    std::string number;
    number.reserve(text.size());
    for (const char c : text) {
        if (c == '$' || c == ',')
            continue;
        // Typed answers mistake the letter for the digit.
        number += c == 'O' ? '0' : c;
    }
    const std::string trimmed = text::Trim(number);
    if (trimmed.empty())
        return 0;
    // StrToFloat refuses what does not read as a finite number, so an amount never reaches the
    // currency format as an infinity.
    return text::StrToFloat(trimmed, text::formatSettings());
}

} // namespace language
