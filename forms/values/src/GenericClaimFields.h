// The claim's common data every claim form can show, whatever its title (not API).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace values {

struct GenericAnswer
{
    std::string Text;
    std::optional<std::string> PText;
    bool Found = false;
};

// The generic claim field of the upper-cased prompt (whole text, exact); Found false when there is none.
GenericAnswer GenericClaimField(std::string_view upperPrompt);

// Every generic prompt, in the order in which they are tested.
std::vector<std::string_view> GenericFieldPrompts();

// The English name of a month 1 to 12; empty for any other number, as for a blank date: a stored
// date before the first day of the calendar decodes to month 0.
std::string EnglishMonthName(int month);

} // namespace values
