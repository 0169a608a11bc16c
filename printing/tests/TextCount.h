// Counting in the text the tests read back from a printed document.
#pragma once

#include <cstddef>
#include <string>

namespace printingtest {

// How often `part` occurs in the text, overlapping occurrences each counted.
inline std::size_t occurrences(const std::string &text, const std::string &part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace printingtest
