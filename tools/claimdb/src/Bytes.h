// Byte strings as text: hex, base64 and SHA-256 digests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace claimdb {

std::string hexText(std::string_view bytes); // lowercase
// Upper or lower case, two digits per byte; nullopt for anything else.
std::optional<std::string> bytesFromHex(std::string_view hex);
// Standard alphabet with "=" padding; nullopt for anything else.
std::optional<std::string> bytesFromBase64(std::string_view base64);
std::string sha256Hex(std::string_view bytes);

} // namespace claimdb
