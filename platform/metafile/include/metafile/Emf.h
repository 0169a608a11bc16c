// Enhanced metafiles (EMF) as they arrive from outside: pictures inside stored rich-text documents
// and any EMF a printout receives. The reader trusts nothing in the file: every size, count and
// offset is checked against the record and the buffer before it is used, and a file that does
// not hold together raises platform::DamagedInputError naming the file, the record and the field.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace metafile {

struct EmfHeader
{
    QRect bounds; // device units, inclusive, as the file gives it
    QRect frame; // 1/100 mm
    std::uint32_t version = 0;
    std::uint32_t recordCount = 0;
    std::uint16_t handleCount = 0; // the size of the object table, index 0 included
    QSize deviceSize; // reference device in pixels
    QSize deviceMillimeters;
};

// One record: its type and its bytes, type and size fields included.
struct EmfRecord
{
    std::uint32_t type = 0;
    std::string_view bytes;
};

// A whole metafile, header to end record. The records are views into the file's own bytes.
class EmfFile
{
public:
    // `name` says where the bytes came from, for the messages of damaged input.
    [[nodiscard]] static EmfFile fromBytes(std::string bytes, std::string name);

    EmfFile(EmfFile &&) noexcept = default;
    EmfFile &operator=(EmfFile &&) noexcept = default;
    EmfFile(const EmfFile &) = delete;
    EmfFile &operator=(const EmfFile &) = delete;

    const std::string &name() const { return m_name; }
    const EmfHeader &header() const { return m_header; }
    // Every record in file order, the header first and the end record last.
    const std::vector<EmfRecord> &records() const { return m_records; }

private:
    EmfFile() = default;

    // Held apart so that the records' views stay put when the file moves.
    std::unique_ptr<const std::string> m_bytes;
    std::string m_name;
    EmfHeader m_header;
    std::vector<EmfRecord> m_records;
};

// How a DIB's colour table is to be read: RGB quads, or 16-bit indexes into the logical palette.
enum class ColorUsage { RgbColors, PaletteIndexes };

// A device-independent bitmap (its info header with any colour table or bit masks, and its bits)
// as an image: 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed or by bit fields. A DIB whose
// sizes do not fit its bytes, or of a kind not read here, raises platform::DamagedInputError.
[[nodiscard]] QImage decodeDib(std::string_view info, std::string_view bits, ColorUsage usage);

// What a record draws of a DIB: a rectangle of its pixels (top row first; the whole bitmap when
// none is given), at no more pixels across and down than `limit` (unlimited when invalid).
struct DibPart
{
    struct Rect
    {
        std::int64_t left = 0;
        std::int64_t top = 0;
        std::int64_t width = 0;
        std::int64_t height = 0;
    };
    std::optional<Rect> source;
    QSize limit;
};

// The part of the bitmap that lies inside it, decoded at the image's size: a pixel of the image
// shows one pixel of the part, taken at even steps. Decoding costs what the image holds and the
// bytes bring, not what the header declares. A part wholly outside the bitmap gives a null image.
struct DecodedDib
{
    QImage image;
    QRect part;
};
[[nodiscard]] DecodedDib decodeDibPart(
    std::string_view info, std::string_view bits, ColorUsage usage, const DibPart &part);
// The size decodeDibPart decodes the part at, without decoding it: what a caller weighs before it
// spends the pixels. Invalid for a part wholly outside the bitmap; raises as decodeDibPart does
// for a header it refuses and for bits too short for the rows.
[[nodiscard]] QSize decodedDibSize(std::string_view info, std::string_view bits, const DibPart &part);

} // namespace metafile
