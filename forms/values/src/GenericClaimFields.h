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

} // namespace values
