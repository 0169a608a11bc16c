// The base64 text in which a claim form keeps its images (standard alphabet, "=" padding, no line
// breaks written). The decoder takes what other writers produced: anything outside the alphabet is
// passed over, so wrapped text, blanks and padding read as the bare characters would.
#pragma once

#include <cstddef>
#include <iosfwd>

namespace engine {

// 4 x the number of started groups of three bytes.
[[nodiscard]] std::size_t Base64EncodedSize(std::size_t byteCount);

// Reads the source to its end in blocks of Base64BlockSize bytes.
void Base64EncodeStream(std::istream &source, std::ostream &target);
// Every four alphabet characters give three bytes, the grouping running on across blocks; three
// characters left at the end give two bytes, two give one, one gives none.
void Base64DecodeStream(std::istream &source, std::ostream &target);

// A multiple of three, so that only the last block can need padding.
inline constexpr std::size_t Base64BlockSize = 2736;

} // namespace engine
