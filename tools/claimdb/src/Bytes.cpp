/*
 * Turns byte strings into hex and back, decodes base64, and computes SHA-256 digests as hex text.
 * Both decoders check their input and give nullopt for a malformed one, not a partial result, so
 * callers must test for it. Empty text is valid and decodes to an empty string.
 */
#include "Bytes.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <array>
#include <cstdint>

namespace claimdb {
namespace {

constexpr std::size_t Base64QuantumChars = 4;
constexpr std::size_t Base64QuantumBytes = 3;

std::optional<unsigned> hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

bool isBase64Character(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// OpenSSL's block decoder accepts stray whitespace and misplaced padding; the descriptions are
// checked strictly so that a damaged string is reported, not half decoded.
bool isStrictBase64(std::string_view text)
{
    if (text.size() % Base64QuantumChars != 0)
        return false;
    std::size_t padding = 0;
    // At most two "=" count as padding. Any other falls into the loop below and is refused: "QQ=="
    // passes, "Q===" fails at its second character.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        if (!isBase64Character(text[i]))
            return false;
    }
    return true;
}

} // namespace

std::string hexText(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // Plain char may be signed, and a negative value would index outside the digits; as
        // unsigned, 0xE9 gives "e9".
        const auto byte = static_cast<unsigned char>(c);
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

std::optional<std::string> bytesFromHex(std::string_view hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const auto high = hexDigit(hex[i]);
        const auto low = hexDigit(hex[i + 1]);
        if (!high || !low)
            return std::nullopt;
        // The first digit is the high half: "4a" gives 4 * 16 + 10 = 74.
        bytes += static_cast<char>(*high << 4 | *low);
    }
    return bytes;
}

std::optional<std::string> bytesFromBase64(std::string_view base64)
{
    if (!isStrictBase64(base64))
        return std::nullopt;
    std::string bytes(base64.size() / Base64QuantumChars * Base64QuantumBytes, '\0');
    // Leaving here keeps the padding loop below from indexing before the start of an empty text.
    if (base64.empty())
        return bytes;
    const int decoded = EVP_DecodeBlock(reinterpret_cast<unsigned char *>(bytes.data()),
        reinterpret_cast<const unsigned char *>(base64.data()), static_cast<int>(base64.size()));
    if (decoded < 0)
        return std::nullopt;
    // The decoder counts the padding as zero bytes.
    std::size_t padding = 0;
    while (padding < 2 && base64[base64.size() - 1 - padding] == '=')
        ++padding;
    // "QUI=" decodes to three bytes, the last one from padding, so two remain: "AB".
    bytes.resize(static_cast<std::size_t>(decoded) - padding);
    return bytes;
}

std::string sha256Hex(std::string_view bytes)
{
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
    return hexText(std::string_view(reinterpret_cast<const char *>(digest.data()), length));
}

} // namespace claimdb
