// Not API: a text with every occurrence of one text replaced by another.
#pragma once

#include <string>
#include <string_view>

namespace uploader {

// Left to right, never looking into what was put in; an empty `what` leaves the text as it is.
inline std::string replaceAll(std::string_view text, std::string_view what, std::string_view with)
{
    if (what.empty())
        return std::string(text);
    std::string result;
    for (std::size_t from = 0;;) {
        const std::size_t found = text.find(what, from);
        if (found == std::string_view::npos) {
            result += text.substr(from);
            return result;
        }
        result += text.substr(from, found - from);
        result += with;
        from = found + what.size();
    }
}

} // namespace uploader
