// How often a text stands in what a test reads back: a printed page, a log, a program's output.
// Shared by every test binary, so that a count means the same in each.
#pragma once

#include <cassert>
#include <cstddef>
#include <string>

namespace textcount {

// The occurrences of `part` in `text` that do not overlap: "____" holds "__" twice. A part that
// cannot overlap itself ("Page: 1") counts the same either way. REQUIRES: `part` is not empty.
inline int occurrences(const std::string &text, const std::string &part)
{
    assert(!part.empty());
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

} // namespace textcount
