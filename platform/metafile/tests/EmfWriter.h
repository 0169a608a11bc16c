// The tests' own metafile writer: records assembled byte by byte, little-endian, the header and
// end record added around them, so that every fixture says exactly which bytes the reader gets.
#pragma once

#include "../src/RecordTypes.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace emftest {

// Record types by their standard names, the reader's own list.
using namespace metafile::emr;

constexpr std::uint32_t Stock = 0x80000000;

// Colours as records carry them, COLORREF: 0x00BBGGRR.
constexpr std::uint32_t Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000;

// Little-endian fields, appended in order.
class Fields
{
public:
    Fields &u32(std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
        return *this;
    }
    Fields &i32(std::int32_t value) { return u32(static_cast<std::uint32_t>(value)); }
    Fields &u16(std::uint16_t value)
    {
        m_bytes += static_cast<char>(value & 0xFF);
        m_bytes += static_cast<char>(value >> 8);
        return *this;
    }
    Fields &u8(std::uint8_t value)
    {
        m_bytes += static_cast<char>(value);
        return *this;
    }
    Fields &rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
    {
        return i32(left).i32(top).i32(right).i32(bottom);
    }
    Fields &bytes(const std::string &raw)
    {
        m_bytes += raw;
        return *this;
    }
    Fields &zeros(std::size_t count)
    {
        m_bytes.append(count, '\0');
        return *this;
    }
    const std::string &str() const { return m_bytes; }
    std::size_t size() const { return m_bytes.size(); }

private:
    std::string m_bytes;
};

// A DIB: a 40-byte info header with its colour table or masks, and the bits.
struct Dib
{
    std::string info;
    std::string bits;
};

inline Dib dib(std::int32_t width, std::int32_t height, std::uint16_t bitCount, std::uint32_t compression,
    const std::vector<std::uint32_t> &colorsOrMasks, std::string bits, std::uint32_t usedColors = 0)
{
    Fields info;
    info.u32(40)
        .i32(width)
        .i32(height)
        .u16(1)
        .u16(bitCount)
        .u32(compression)
        .u32(0)
        .i32(0)
        .i32(0)
        .u32(usedColors)
        .u32(0);
    for (std::uint32_t value : colorsOrMasks)
        info.u32(value);
    return {info.str(), std::move(bits)};
}

class EmfWriter
{
public:
    EmfWriter &record(std::uint32_t type, const Fields &fields = Fields())
    {
        const std::string padded = fields.str() + std::string((4 - fields.size() % 4) % 4, '\0');
        m_records.push_back(Fields().u32(type).u32(static_cast<std::uint32_t>(8 + padded.size())).bytes(padded).str());
        return *this;
    }

    EmfWriter &moveTo(int x, int y) { return record(MOVETOEX, Fields().i32(x).i32(y)); }
    EmfWriter &lineTo(int x, int y) { return record(LINETO, Fields().i32(x).i32(y)); }
    EmfWriter &box(std::uint32_t type, int left, int top, int right, int bottom)
    {
        return record(type, Fields().rect(left, top, right, bottom));
    }
    EmfWriter &value(std::uint32_t type, std::uint32_t value) { return record(type, Fields().u32(value)); }
    EmfWriter &extent(std::uint32_t type, int x, int y) { return record(type, Fields().i32(x).i32(y)); }
    EmfWriter &createPen(std::uint32_t index, std::uint32_t style, int width, std::uint32_t color)
    {
        return record(CREATEPEN, Fields().u32(index).u32(style).i32(width).i32(0).u32(color));
    }
    EmfWriter &createBrush(std::uint32_t index, std::uint32_t style, std::uint32_t color, std::uint32_t hatch = 0)
    {
        return record(CREATEBRUSHINDIRECT, Fields().u32(index).u32(style).u32(color).u32(hatch));
    }
    EmfWriter &createFont(std::uint32_t index, int height, int weight, const std::u16string &face,
        std::uint8_t italic = 0, int escapement = 0)
    {
        Fields fields;
        fields.u32(index).i32(height).i32(0).i32(escapement).i32(0).i32(weight);
        fields.u8(italic).u8(0).u8(0).u8(1).u8(0).u8(0).u8(0).u8(0);
        for (std::size_t i = 0; i < 32; ++i)
            fields.u16(i < face.size() ? face[i] : 0);
        return record(EXTCREATEFONTINDIRECTW, fields);
    }
    // The points after the bounds and the count, 32 or 16 bits each.
    EmfWriter &poly(std::uint32_t type, const std::vector<std::pair<int, int>> &points)
    {
        const bool small = type == POLYGON16 || type == POLYLINE16 || type == POLYLINETO16;
        Fields fields;
        fields.rect(0, 0, 0, 0).u32(static_cast<std::uint32_t>(points.size()));
        for (const auto &[x, y] : points) {
            if (small)
                fields.u16(static_cast<std::uint16_t>(x)).u16(static_cast<std::uint16_t>(y));
            else
                fields.i32(x).i32(y);
        }
        return record(type, fields);
    }
    // EMR_EXTTEXTOUTW (or A with one byte a character) at a reference point; the string follows the EMRTEXT.
    EmfWriter &textOut(std::uint32_t type, int x, int y, const std::u16string &text, std::uint32_t options = 0,
        std::vector<int> box = {0, 0, -1, -1})
    {
        constexpr std::uint32_t StringOffset = 76;
        Fields fields;
        fields.rect(0, 0, 0, 0).u32(1).u32(0).u32(0);
        fields.i32(x).i32(y).u32(static_cast<std::uint32_t>(text.size())).u32(StringOffset).u32(options);
        fields.rect(box[0], box[1], box[2], box[3]).u32(0);
        for (char16_t character : text) {
            if (type == EXTTEXTOUTW)
                fields.u16(character);
            else
                fields.u8(static_cast<std::uint8_t>(character));
        }
        return record(type, fields);
    }
    // EMR_STRETCHDIBITS drawing `source` into the bounds.
    // The source rectangle starts at (sourceX, sourceY), counted from the DIB's bottom row when it is bottom-up.
    EmfWriter &stretchDiBits(const std::vector<int> &bounds, int sourceWidth, int sourceHeight, const Dib &source,
        std::uint32_t rop = 0x00CC0020, int sourceX = 0, int sourceY = 0)
    {
        constexpr std::uint32_t InfoOffset = 80;
        const auto infoSize = static_cast<std::uint32_t>(source.info.size());
        Fields fields;
        fields.rect(bounds[0], bounds[1], bounds[2], bounds[3]);
        fields.i32(bounds[0]).i32(bounds[1]).i32(sourceX).i32(sourceY).i32(sourceWidth).i32(sourceHeight);
        fields.u32(InfoOffset)
            .u32(infoSize)
            .u32(InfoOffset + infoSize)
            .u32(static_cast<std::uint32_t>(source.bits.size()));
        fields.u32(0).u32(rop).i32(bounds[2] - bounds[0]).i32(bounds[3] - bounds[1]);
        fields.bytes(source.info).bytes(source.bits);
        return record(STRETCHDIBITS, fields);
    }
    // EMR_CREATEDIBPATTERNBRUSHPT: a brush at `index` whose pattern is `source`.
    EmfWriter &createPatternBrush(std::uint32_t index, const Dib &source)
    {
        constexpr std::uint32_t InfoOffset = 32;
        const auto infoSize = static_cast<std::uint32_t>(source.info.size());
        Fields fields;
        fields.u32(index).u32(0).u32(InfoOffset).u32(infoSize).u32(InfoOffset + infoSize);
        fields.u32(static_cast<std::uint32_t>(source.bits.size())).bytes(source.info).bytes(source.bits);
        return record(CREATEDIBPATTERNBRUSHPT, fields);
    }
    // EMR_BITBLT of the whole of `source` to (x, y), `width` x `height`; without a source it fills with the brush.
    EmfWriter &bitBlt(int x, int y, int width, int height, const Dib *source, std::uint32_t rop = 0x00CC0020)
    {
        constexpr std::uint32_t InfoOffset = 100;
        const auto infoSize = static_cast<std::uint32_t>(source ? source->info.size() : 0);
        const auto bitsSize = static_cast<std::uint32_t>(source ? source->bits.size() : 0);
        Fields fields;
        fields.rect(x, y, x + width, y + height).i32(x).i32(y).i32(width).i32(height).u32(rop).i32(0).i32(0);
        fields.u32(0x3F800000).u32(0).u32(0).u32(0x3F800000).u32(0).u32(0); // identity transform
        fields.u32(0xFFFFFF).u32(0);
        fields.u32(source ? InfoOffset : 0).u32(infoSize).u32(source ? InfoOffset + infoSize : 0).u32(bitsSize);
        if (source)
            fields.bytes(source->info).bytes(source->bits);
        return record(BITBLT, fields);
    }

    std::size_t size() const { return m_records.size(); }

    // The whole file. `handles` is the header's object-table size.
    std::string bytes(std::uint16_t handles = 16) const
    {
        std::string body;
        for (const std::string &record : m_records)
            body += record;
        const std::string end = Fields().u32(EOF_).u32(20).u32(0).u32(16).u32(20).str();
        constexpr std::uint32_t HeaderSize = 88;
        const auto total = static_cast<std::uint32_t>(HeaderSize + body.size() + end.size());
        Fields header;
        header.u32(HEADER).u32(HeaderSize).rect(0, 0, 5100, 6600).rect(0, 0, 21590, 27940);
        header.u32(0x464D4520).u32(0x10000).u32(total).u32(static_cast<std::uint32_t>(m_records.size() + 2));
        header.u16(handles).u16(0).u32(0).u32(0).u32(0).i32(5100).i32(6600).i32(216).i32(279);
        return header.str() + body + end;
    }

private:
    std::vector<std::string> m_records;
};

// Little-endian field surgery on finished bytes, for the damaged-file tables.
inline void putU32(std::string &bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + static_cast<std::size_t>(i)) = static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace emftest
