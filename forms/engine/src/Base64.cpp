/*
 * Converts bytes to base64 text and back, from stream to stream, one block at a time, so that
 * neither side is held in memory whole. Encoding treats each block by itself, so the block size
 * has to be a multiple of three: only the last block may be short and take padding. Decoding
 * instead carries unfinished groups from block to block and passes over characters outside the
 * alphabet.
 */
#include "engine/Base64.h"

#include <array>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

namespace engine {
namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t EncodedBlockSize = Base64BlockSize / 3 * 4;
constexpr std::uint8_t NotInAlphabet = 0xFF;

constexpr std::array<std::uint8_t, 256> decodingTable()
{
    std::array<std::uint8_t, 256> table{};
    table.fill(NotInAlphabet);
    for (std::size_t i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(Alphabet[i])] = static_cast<std::uint8_t>(i);
    return table;
}
constexpr std::array<std::uint8_t, 256> DecodingTable = decodingTable();

// Reads up to Base64BlockSize bytes; the count read.
std::size_t readBlock(std::istream &source, std::string &block)
{
    block.resize(Base64BlockSize);
    source.read(block.data(), static_cast<std::streamsize>(block.size()));
    // A short read leaves the stream in its fail state, so the next call reads nothing, returns 0
    // and ends the caller's loop.
    block.resize(static_cast<std::size_t>(source.gcount()));
    return block.size();
}

void encodeBlock(const std::string &block, std::string &encoded)
{
    encoded.clear();
    std::size_t at = 0;
    for (; at + 3 <= block.size(); at += 3) {
        const auto group = static_cast<std::uint32_t>(static_cast<unsigned char>(block[at]) << 16
            | static_cast<unsigned char>(block[at + 1]) << 8 | static_cast<unsigned char>(block[at + 2]));
        encoded.push_back(Alphabet[group >> 18 & 63]);
        encoded.push_back(Alphabet[group >> 12 & 63]);
        encoded.push_back(Alphabet[group >> 6 & 63]);
        encoded.push_back(Alphabet[group & 63]);
    }
    const std::size_t left = block.size() - at;
    if (left == 0)
        return;
    // One or two bytes remain and are padded to four characters. The single byte 77 gives 77 >> 2
    // = 19 (T) and (77 & 3) << 4 = 16 (Q), so TQ==.
    const auto first = static_cast<unsigned char>(block[at]);
    const auto second = left == 2 ? static_cast<unsigned char>(block[at + 1]) : 0u;
    encoded.push_back(Alphabet[first >> 2]);
    encoded.push_back(Alphabet[(first & 3) << 4 | second >> 4]);
    encoded.push_back(left == 2 ? Alphabet[(second & 15) << 2] : '=');
    encoded.push_back('=');
}

} // namespace

std::size_t Base64EncodedSize(std::size_t byteCount)
{
    // Rounds up to whole groups of three: 4 bytes need 4 * (6 / 3) = 8 characters.
    return 4 * ((byteCount + 2) / 3);
}

void Base64EncodeStream(std::istream &source, std::ostream &target)
{
    std::string block;
    std::string encoded;
    encoded.reserve(EncodedBlockSize);
    while (readBlock(source, block) > 0) {
        encodeBlock(block, encoded);
        target.write(encoded.data(), static_cast<std::streamsize>(encoded.size()));
    }
}

void Base64DecodeStream(std::istream &source, std::ostream &target)
{
    std::string block;
    std::string decoded;
    // Both live outside the loop, as four characters that belong together may be split between two
    // blocks.
    std::uint32_t group = 0;
    int pending = 0;
    while (readBlock(source, block) > 0) {
        decoded.clear();
        for (const char ch : block) {
            const std::uint8_t value = DecodingTable[static_cast<unsigned char>(ch)];
            // Padding signs and line breaks end up here too, so neither adds bits to the group.
            if (value == NotInAlphabet)
                continue;
            group = group << 6 | value;
            if (++pending == 4) {
                decoded.push_back(static_cast<char>(group >> 16 & 0xFF));
                decoded.push_back(static_cast<char>(group >> 8 & 0xFF));
                decoded.push_back(static_cast<char>(group & 0xFF));
                group = 0;
                pending = 0;
            }
        }
        target.write(decoded.data(), static_cast<std::streamsize>(decoded.size()));
    }
    // Three characters carry 18 bits (two bytes), two carry 12 (one byte), one carries too few.
    if (pending == 3) {
        target.put(static_cast<char>(group >> 10 & 0xFF));
        target.put(static_cast<char>(group >> 2 & 0xFF));
    } else if (pending == 2) {
        // For TQ the group is 19 * 64 + 16 = 1232, and 1232 >> 4 gives back 77.
        target.put(static_cast<char>(group >> 4 & 0xFF));
    }
}

} // namespace engine
