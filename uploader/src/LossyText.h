// A server's texts in the program's Windows-1252.
#pragma once

#include <net/Json.h>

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

// Bytes from outside as the log and a balloon show them: read as lossyFromUtf8 reads them, each
// control character also "?", at most `length` characters, followed by "..." when there were more.
std::string printableText(std::string_view bytes, qsizetype length);

// The text of a reply's member (its name in any letter case) in Windows-1252; empty when missing.
std::string memberText(const net::Json &reply, std::string_view name);

} // namespace uploader
