// Byte order of the table files, in one place (not API).
// Headers, block headers and blob descriptors are little-endian; field values inside records and
// the three integers of index entries are big-endian with the sign bit inverted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace paradox::bytes {

using Buffer = std::string;

inline std::uint8_t u8(std::string_view data, std::size_t offset)
{
    return static_cast<std::uint8_t>(data[offset]);
}

inline std::uint16_t le16(std::string_view data, std::size_t offset)
{
    return static_cast<std::uint16_t>(u8(data, offset) | (u8(data, offset + 1) << 8));
}

inline std::int16_t les16(std::string_view data, std::size_t offset)
{
    return static_cast<std::int16_t>(le16(data, offset));
}

inline std::uint32_t le32(std::string_view data, std::size_t offset)
{
    return static_cast<std::uint32_t>(le16(data, offset)) | (static_cast<std::uint32_t>(le16(data, offset + 2)) << 16);
}

inline void putU8(Buffer &data, std::size_t offset, std::uint8_t value)
{
    data[offset] = static_cast<char>(value);
}

inline void putLe16(Buffer &data, std::size_t offset, std::uint16_t value)
{
    putU8(data, offset, static_cast<std::uint8_t>(value & 0xFF));
    putU8(data, offset + 1, static_cast<std::uint8_t>(value >> 8));
}

inline void putLe32(Buffer &data, std::size_t offset, std::uint32_t value)
{
    putLe16(data, offset, static_cast<std::uint16_t>(value & 0xFFFF));
    putLe16(data, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

inline std::uint64_t le64(std::string_view data, std::size_t offset)
{
    return static_cast<std::uint64_t>(le32(data, offset)) | (static_cast<std::uint64_t>(le32(data, offset + 4)) << 32);
}

inline void appendLe64(Buffer &data, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        data.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// FNV-1a: a stable hash of bytes, the same in every process and build.
inline std::uint64_t hash(std::string_view data)
{
    std::uint64_t value = 0xcbf29ce484222325ull;
    for (char c : data) {
        value ^= static_cast<std::uint8_t>(c);
        value *= 0x100000001b3ull;
    }
    return value;
}

inline std::uint64_t be(std::string_view data, std::size_t offset, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = (value << 8) | u8(data, offset + i);
    return value;
}

inline void putBe(Buffer &data, std::size_t offset, std::size_t width, std::uint64_t value)
{
    for (std::size_t i = width; i > 0; --i) {
        putU8(data, offset + i - 1, static_cast<std::uint8_t>(value & 0xFF));
        value >>= 8;
    }
}

// Integers in records: big-endian two's complement with the top bit flipped, so that the stored
// bytes sort like the values.
inline std::int32_t flippedInt(std::string_view data, std::size_t offset, std::size_t width)
{
    const std::uint64_t topBit = std::uint64_t{1} << (8 * width - 1);
    const std::uint64_t raw = be(data, offset, width) ^ topBit;
    const auto value = static_cast<std::int64_t>(raw) - ((raw & topBit) ? static_cast<std::int64_t>(topBit << 1) : 0);
    return static_cast<std::int32_t>(value);
}

inline void putFlippedInt(Buffer &data, std::size_t offset, std::size_t width, std::int32_t value)
{
    const std::uint64_t topBit = std::uint64_t{1} << (8 * width - 1);
    const std::uint64_t mask = (topBit << 1) - 1;
    const std::uint64_t raw = static_cast<std::uint64_t>(static_cast<std::int64_t>(value)) & mask;
    putBe(data, offset, width, raw ^ topBit);
}

// Doubles in records: big-endian IEEE; positive values get the sign bit set, negative ones have
// every bit inverted, so that the stored bytes sort like the values.
inline double flippedDouble(std::string_view data, std::size_t offset)
{
    std::uint64_t raw = be(data, offset, 8);
    if (raw & (std::uint64_t{1} << 63))
        raw &= ~(std::uint64_t{1} << 63);
    else
        raw = ~raw;
    double value = 0;
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

inline void putFlippedDouble(Buffer &data, std::size_t offset, double value)
{
    if (value == 0)
        value = 0.0; // -0 is written as +0
    std::uint64_t raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    if (raw & (std::uint64_t{1} << 63))
        raw = ~raw;
    else
        raw |= std::uint64_t{1} << 63;
    putBe(data, offset, 8, raw);
}

inline bool allZero(std::string_view data)
{
    for (char c : data)
        if (c != 0)
            return false;
    return true;
}

} // namespace paradox::bytes
