// Not API: little-endian fields of a metafile record or of a DIB, each read only after its place
// was checked against the bytes it lies in. The one place that knows the byte order.
#pragma once

#include <text/Errors.h>

#include <QPoint>

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace metafile {

// A rectangle as the records store it: both corners, not normalized.
struct Rectl
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    bool operator==(const Rectl &) const = default;
};

class Bytes
{
public:
    // `what` names the bytes in messages: "EMR_LINETO (record 7) of header.emf".
    Bytes(std::string_view bytes, std::string what)
        : m_bytes(bytes)
        , m_what(std::move(what))
    {
    }

    std::size_t size() const { return m_bytes.size(); }
    const std::string &what() const { return m_what; }

    bool holds(std::uint64_t offset, std::uint64_t length) const
    {
        return offset <= m_bytes.size() && length <= m_bytes.size() - offset;
    }

    // The `length` bytes at `offset`; `field` names them in the message when they are not there.
    std::string_view span(std::uint64_t offset, std::uint64_t length, const char *field) const
    {
        if (!holds(offset, length))
            throw platform::DamagedInputError(m_what + ": " + field + " (" + std::to_string(length) + " bytes at "
                + std::to_string(offset) + ") lies past the end of its " + std::to_string(m_bytes.size()) + " bytes");
        return m_bytes.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    }

    std::uint32_t u32(std::uint64_t offset, const char *field) const { return read<std::uint32_t>(offset, field); }
    std::int32_t i32(std::uint64_t offset, const char *field) const
    {
        return static_cast<std::int32_t>(read<std::uint32_t>(offset, field));
    }
    std::uint16_t u16(std::uint64_t offset, const char *field) const { return read<std::uint16_t>(offset, field); }
    std::int16_t i16(std::uint64_t offset, const char *field) const
    {
        return static_cast<std::int16_t>(read<std::uint16_t>(offset, field));
    }
    std::uint8_t u8(std::uint64_t offset, const char *field) const { return read<std::uint8_t>(offset, field); }
    float f32(std::uint64_t offset, const char *field) const
    {
        return std::bit_cast<float>(read<std::uint32_t>(offset, field));
    }
    QPoint point(std::uint64_t offset, const char *field) const { return {i32(offset, field), i32(offset + 4, field)}; }
    Rectl rect(std::uint64_t offset, const char *field) const
    {
        return {i32(offset, field), i32(offset + 4, field), i32(offset + 8, field), i32(offset + 12, field)};
    }

    [[noreturn]] void fail(const std::string &problem) const
    {
        throw platform::DamagedInputError(m_what + ": " + problem);
    }

private:
    template <class Value> Value read(std::uint64_t offset, const char *field) const
    {
        const std::string_view bytes = span(offset, sizeof(Value), field);
        Value value = 0;
        for (std::size_t i = 0; i < sizeof(Value); ++i)
            value = static_cast<Value>(value | static_cast<Value>(static_cast<std::uint8_t>(bytes[i])) << (8 * i));
        return value;
    }

    std::string_view m_bytes;
    std::string m_what;
};

} // namespace metafile
