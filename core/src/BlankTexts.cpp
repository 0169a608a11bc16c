// Blank texts and the trimming of blanks.
#include "core/Misc_Funcs.h"

#include <algorithm>

namespace core {

namespace {

bool isSpace(char c)
{
    return c == ' ';
}

} // namespace

// An empty text counts as blank. Tabs and line ends count here too, while the trims below remove
// spaces only, so "\t" is blank yet survives TrimBlanks.
bool IsBlank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

std::string TrimLeadingBlanks(std::string_view text)
{
    const auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    return std::string(first, text.end());
}

std::string TrimTrailingBlanks(std::string_view text)
{
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isSpace);
    // base() points one past the last kept character; an all-space text gives an empty one.
    return std::string(text.begin(), last.base());
}

std::string TrimBlanks(std::string_view text)
{
    return TrimLeadingBlanks(TrimTrailingBlanks(text));
}

} // namespace core
