// A server's texts in the program's Windows-1252.
#pragma once

#include <QtGlobal>

#include <string>
#include <string_view>

namespace uploader {

// A server's text in Windows-1252, each character it cannot hold as "?": a reply may say anything,
// and its message must still reach the log. Invalid UTF-8 is read as U+FFFD, which also becomes
// "?". With a `length` of 0 or more only that many characters are kept, and `cut` tells whether
// more were there.
struct LossyText
{
    std::string text;
    bool cut = false;
};
LossyText lossyFromUtf8(std::string_view utf8, qsizetype length = -1);

} // namespace uploader
