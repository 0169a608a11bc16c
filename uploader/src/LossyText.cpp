/*
 * Decodes UTF-8 to whole code points and converts them one at a time, so a character the target
 * encoding lacks costs one "?" and not the whole text. printableText and memberText both build on
 * lossyFromUtf8.
 */
#include "LossyText.h"

#include <text/Encoding.h>
#include <text/Errors.h>

#include <QList>
#include <QString>

namespace uploader {

LossyText lossyFromUtf8(std::string_view utf8, qsizetype length)
{
    const QList<uint> characters =
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUcs4();
    LossyText result;
    // A negative length sets no limit. With length 3, "abc" is kept whole and uncut, while "abcd"
    // becomes "abc" with the flag set.
    result.cut = length >= 0 && characters.size() > length;
    const qsizetype kept = result.cut ? length : characters.size();
    result.text.reserve(static_cast<std::size_t>(kept));
    for (qsizetype index = 0; index < kept; ++index) {
        const auto character = static_cast<char32_t>(characters[index]);
        if (character < 0x80) {
            result.text += static_cast<char>(character);
            continue;
        }
        try {
            result.text += text::fromQString(QString::fromUcs4(&character, 1));
        }
        catch (const platform::EncodingError &) {
            result.text += '?';
        }
    }
    return result;
}

std::string printableText(std::string_view bytes, qsizetype length)
{
    LossyText text = lossyFromUtf8(bytes, length);
    // Line breaks and tabs become "?" too. The dots come on top of the limit: length 5 can return
    // 8 characters.
    for (char &character : text.text) {
        const auto code = static_cast<unsigned char>(character);
        if (code < 0x20 || code == 0x7F)
            character = '?';
    }
    return text.cut ? text.text + "..." : text.text;
}

std::string memberText(const net::Json &reply, std::string_view name)
{
    const net::Json *member = net::memberAnyCase(reply, name);
    return member ? lossyFromUtf8(net::textOf(*member)).text : std::string();
}

} // namespace uploader
