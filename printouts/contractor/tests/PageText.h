// Looking into the text pdftotext reads back from a printed page: how often a part stands in it,
// whether a row matches, whether texts come in order, and the line that holds a text.
#pragma once

#include <TextCount.h>

#include <cstddef>
#include <regex>
#include <string>
#include <vector>

namespace contractortest {

using textcount::occurrences;

inline bool hasRow(const std::string &page, const std::string &pattern)
{
    return std::regex_search(page, std::regex(pattern));
}

// Each text's first occurrence after the one before it, in the order given.
inline bool inOrder(const std::string &page, const std::vector<std::string> &texts)
{
    std::size_t from = 0;
    for (const std::string &text : texts) {
        const std::size_t at = page.find(text, from);
        if (at == std::string::npos)
            return false;
        from = at + text.size();
    }
    return true;
}

inline std::string joined(const std::vector<std::string> &pages)
{
    std::string all;
    for (const std::string &page : pages)
        all += page;
    return all;
}

// The line of the text that holds the needle; empty when none does.
inline std::string lineWith(const std::string &text, const std::string &needle)
{
    const std::size_t at = text.find(needle);
    if (at == std::string::npos)
        return {};
    const std::size_t start = text.rfind('\n', at) + 1;
    const std::size_t end = text.find('\n', at);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace contractortest
