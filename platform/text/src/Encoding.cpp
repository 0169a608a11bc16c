/*
 * Converts text between UTF-8, QString and the single-byte code pages 1252, 437, 850 and 866.
 * Bytes below 0x80 stand for themselves; the upper 128 are looked up in a table for each page, and
 * ReverseTable inverts such a table for the way back. Encoding from UTF-8 runs through encodeWith
 * and nextCodePoint and throws EncodingError for a character the page lacks, whereas decode and
 * toCp1252 put a substitute in its place. codePageCharacters also reaches a list of further pages
 * through iconv.
 */
#include "text/Encoding.h"

#include "CodePageTables.h"
#include "text/Errors.h"

#include <QStringDecoder>

#include <iconv.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <unordered_map>

namespace text {
namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

// Null means that the page has no built-in table: codePageCharacters then tries iconv, decode
// substitutes and requireHighHalf throws. A page added here also needs a case in reverseTable, or
// encoding to it would use the 1252 table.
const std::array<std::uint16_t, 128> *highHalf(int codePage)
{
    switch (codePage) {
    case 1252:
        return &detail::Cp1252High;
    case 437:
        return &detail::Cp437High;
    case 850:
        return &detail::Cp850High;
    case 866:
        return &detail::Cp866High;
    default:
        return nullptr;
    }
}

// decode and codePageCharacters give U+FFFD for these bytes; toUtf8 and toQString do not ask and
// pass on what the table holds.
bool isUndefinedInCp1252(unsigned char byte)
{
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

// Each byte after the first carries six bits under the mark 0x80, and the lead byte takes the
// rest: U+20AC becomes E2 82 AC, from 2, 0x02 and 0x2C.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Reads one code point; raises on bytes that are not UTF-8.
char32_t nextCodePoint(std::string_view utf8, std::size_t &pos)
{
    // The caller must pass a pos below the size. From here on pos stands past the lead byte, so
    // the error for a bad lead reports pos - 1.
    const auto lead = static_cast<unsigned char>(utf8[pos++]);
    if (lead < 0x80)
        return lead;
    int continuation = 0;
    char32_t c = 0;
    if ((lead & 0xE0) == 0xC0) {
        continuation = 1;
        c = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        continuation = 2;
        c = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        continuation = 3;
        c = lead & 0x07u;
    } else {
        throw platform::EncodingError("text is not UTF-8: unexpected byte at position " + std::to_string(pos - 1));
    }
    // pos moves only over bytes that fit, so the error names the place where the sequence broke.
    // E2 82 AC builds 2, then 0x82, then 0x20AC.
    for (int i = 0; i < continuation; ++i) {
        if (pos >= utf8.size() || (static_cast<unsigned char>(utf8[pos]) & 0xC0) != 0x80)
            throw platform::EncodingError("text is not UTF-8: sequence cut short at position " + std::to_string(pos));
        c = (c << 6) | (static_cast<unsigned char>(utf8[pos++]) & 0x3Fu);
    }
    return c;
}

class ReverseTable
{
public:
    explicit ReverseTable(const std::array<std::uint16_t, 128> &high)
    {
        // Entry i belongs to byte 0x80 + i. Entries of U+FFFD are left out, so that character has
        // no byte; if a table repeats a character, emplace keeps the lowest byte.
        for (std::size_t i = 0; i < high.size(); ++i)
            if (high[i] != ReplacementCharacter)
                m_bytes.emplace(high[i], static_cast<char>(0x80 + i));
    }

    std::optional<char> byteFor(char32_t c) const
    {
        if (c < 0x80)
            return static_cast<char>(c);
        const auto found = m_bytes.find(c);
        if (found == m_bytes.end())
            return std::nullopt;
        return found->second;
    }

private:
    std::unordered_map<char32_t, char> m_bytes;
};

// The tables are built once, on the first call, and shared afterwards. An unknown page falls to
// 1252 instead of failing, so a page number from a caller must pass requireHighHalf first.
const ReverseTable &reverseTable(int codePage)
{
    static const ReverseTable cp1252(detail::Cp1252High);
    static const ReverseTable cp437(detail::Cp437High);
    static const ReverseTable cp850(detail::Cp850High);
    static const ReverseTable cp866(detail::Cp866High);
    switch (codePage) {
    case 437:
        return cp437;
    case 850:
        return cp850;
    case 866:
        return cp866;
    default:
        return cp1252;
    }
}

const std::array<std::uint16_t, 128> &requireHighHalf(int codePage)
{
    const auto *high = highHalf(codePage);
    if (!high)
        throw platform::EncodingError("code page " + std::to_string(codePage) + " is not supported");
    return *high;
}

char32_t codePointOf(unsigned char byte, const std::array<std::uint16_t, 128> &high)
{
    return byte < 0x80 ? byte : high[byte - 0x80u];
}

std::string encodeWith(std::string_view utf8, int codePage)
{
    const ReverseTable &table = reverseTable(codePage);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        // Advances pos by the length of the sequence, which is why the loop has no step of its
        // own.
        const char32_t c = nextCodePoint(utf8, pos);
        const auto byte = table.byteFor(c);
        if (!byte)
            throw platform::EncodingError("the character U+" + QString::number(static_cast<uint>(c), 16).toUpper().toStdString()
                                          + " cannot be stored in code page " + std::to_string(codePage));
        out += *byte;
    }
    return out;
}

} // namespace

std::string toUtf8(std::string_view cp1252)
{
    std::string out;
    out.reserve(cp1252.size());
    for (const char ch : cp1252)
        appendUtf8(out, codePointOf(static_cast<unsigned char>(ch), detail::Cp1252High));
    return out;
}

std::string fromUtf8(std::string_view utf8)
{
    return encodeWith(utf8, 1252);
}

// ASCII is the same in both encodings and returns at once. Bytes with a decoding error are taken
// to be 1252 already: E9 20 stays as it is, while C3 A9 is read as U+00E9 and becomes one byte.
// Valid UTF-8 holding a character outside 1252 throws in fromQString.
std::string fromUtf8OrCp1252(std::string_view bytes)
{
    const bool plainAscii
        = std::none_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) > 127; });
    if (plainAscii)
        return std::string(bytes);
    // Qt's decoder is the strict judge: overlong forms and surrogates are no UTF-8 either.
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder does its work when the result is turned into a QString, so hasError() must be
    // asked after this line.
    const QString decoded = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (utf8.hasError())
        return std::string(bytes);
    return fromQString(decoded);
}

QString toQString(std::string_view cp1252)
{
    QString out;
    out.reserve(static_cast<qsizetype>(cp1252.size()));
    for (const char ch : cp1252)
        out += QChar(static_cast<char16_t>(codePointOf(static_cast<unsigned char>(ch), detail::Cp1252High)));
    return out;
}

QString toQString(const char *cp1252)
{
    return toQString(std::string_view(cp1252 ? cp1252 : ""));
}

std::string fromQString(const QString &text)
{
    return fromUtf8(text.toStdString());
}

std::optional<std::array<char16_t, 256>> codePageCharacters(int codePage)
{
    std::array<char16_t, 256> characters{};
    for (std::size_t byte = 0; byte < 0x80; ++byte)
        characters[byte] = static_cast<char16_t>(byte);
    if (const auto *high = highHalf(codePage)) {
        for (std::size_t byte = 0x80; byte < 0x100; ++byte) {
            const bool undefined = codePage == 1252 && isUndefinedInCp1252(static_cast<unsigned char>(byte));
            characters[byte] = undefined ? char16_t{0xFFFD} : static_cast<char16_t>((*high)[byte - 0x80]);
        }
        return characters;
    }
    // Only these pages go to iconv; another number gives no result, and neither does a page that
    // iconv_open refuses.
    static constexpr int DocumentCodePages[] = {874, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258, 737, 775, 852, 855,
        857, 860, 861, 862, 863, 864, 865, 869};
    if (std::find(std::begin(DocumentCodePages), std::end(DocumentCodePages), codePage) == std::end(DocumentCodePages))
        return std::nullopt;
    const std::string name = "CP" + std::to_string(codePage);
    // Naming the byte order keeps a byte order mark out of the output, which would spoil the
    // two-byte test below.
    const iconv_t converter = iconv_open("UTF-16LE", name.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    for (std::size_t byte = 0x80; byte < 0x100; ++byte) {
        char in = static_cast<char>(byte);
        char out[8] = {};
        char *inAt = &in;
        char *outAt = out;
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        // The converters of 1255 and 1258 hold a letter back until they know no combining mark
        // follows: the flush gives it.
        const bool converted = iconv(converter, &inAt, &inLeft, &outAt, &outLeft) != static_cast<std::size_t>(-1)
            && iconv(converter, nullptr, nullptr, &outAt, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0
            && sizeof out - outLeft == 2;
        // Two bytes are exactly one UTF-16 unit, low byte first: AC 20 joins to 0x20AC. A byte
        // that fails or gives another length becomes U+FFFD.
        characters[byte] = converted
            ? static_cast<char16_t>(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8))
            : char16_t{0xFFFD};
        // A failed conversion skips the flush above, so the converter is reset here before it sees
        // the next byte.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(converter);
    return characters;
}

// Tells whether encode accepts the page. codePageCharacters can still answer for pages refused
// here.
bool isSupportedCodePage(int codePage)
{
    return highHalf(codePage) != nullptr;
}

// Does not throw: with an unknown page the ASCII bytes survive and the others become U+FFFD.
std::string decode(std::string_view bytes, int codePage)
{
    const auto *high = highHalf(codePage);
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x80)
            appendUtf8(out, byte);
        else if (!high || (codePage == 1252 && isUndefinedInCp1252(byte)))
            appendUtf8(out, ReplacementCharacter);
        else
            appendUtf8(out, (*high)[byte - 0x80u]);
    }
    return out;
}

std::string encode(std::string_view utf8, int codePage)
{
    // Called for its exception alone; without it reverseTable would answer an unknown page with
    // 1252.
    requireHighHalf(codePage);
    return encodeWith(utf8, codePage);
}

// Lossy: a character that 1252 lacks becomes '?', one byte for one byte, so the length stays the
// same. An unsupported page throws.
std::string toCp1252(std::string_view bytes, int codePage)
{
    if (codePage == 1252)
        return std::string(bytes);
    const auto &high = requireHighHalf(codePage);
    const ReverseTable &cp1252 = reverseTable(1252);
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const char32_t c = codePointOf(static_cast<unsigned char>(ch), high);
        out += cp1252.byteFor(c).value_or('?');
    }
    return out;
}

// Unlike toCp1252 this throws when the target page lacks a character.
std::string fromCp1252(std::string_view cp1252, int codePage)
{
    if (codePage == 1252)
        return std::string(cp1252);
    requireHighHalf(codePage);
    return encodeWith(toUtf8(cp1252), codePage);
}

} // namespace text
