// Not API: TIFF pictures (a scanner's or a fax's pages) read with libtiff a strip's row or a band of
// tiles at a time and reduced to the size they are decoded at as the rows arrive, so that a page
// scanned at 600 dpi costs what it prints at, not what it holds. Each page of the file is a frame.
#pragma once

#include "report/Bitmaps.h"

#include <QImage>
#include <QSize>
#include <QSizeF>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace report {

// A ledger page (11 x 17 in) scanned at 1200 dpi: a frame larger is refused before it is decoded,
// as libtiff goes through every row of it whatever size it prints at.
constexpr std::int64_t LargestTiffPixels = std::int64_t{11 * 1200} * (17 * 1200);
// What libtiff and the row conversion may go through for one frame, counted as FrameWork counts it:
// that page in eight-bit grey, LZW-compressed, half a second. A compressed bilevel page takes three
// eighths of a byte a pixel, grey three, colour with alpha of sixteen bits twenty-eight (the
// costliest, under a second at the bound, a Letter page at 600 dpi being past it).
constexpr std::int64_t LargestTiffWork = 3 * LargestTiffPixels;

// What decoding a frame's rows takes, weighed before any of it is decoded.
struct FrameWork
{
    // The bytes libtiff and the row conversion go through, whatever size the frame prints at: each
    // stored byte as it is decoded (counted twice, a decoder's byte costing more), then the
    // eight-bit levels of its samples, its pixels and those the reduction sums; rows of one sample
    // of eight bits or fewer are reduced as they are stored, a byte at a time.
    std::int64_t work = 0;
    // The bytes of data its strips or tiles hold in the file (what two of them share counted once),
    // and the least its rows take as they are compressed (a Deflate stream makes 1,032 bytes of a
    // byte at most, a fax coder a row of a bit): fewer, and the strips share their data or were cut
    // short, and libtiff would decode pages of rows from a few bytes. Not weighed (nothing) for a
    // frame of more than LargestTiffPixels, which is refused by them first.
    std::int64_t dataBytes = 0;
    std::int64_t leastDataBytes = 0;
};

// What a frame's directory says before any of its data is decoded.
struct TiffHeader
{
    QSize declared;
    int channels = 0; // as decoded: 1 (grey), 3 (colour) or 4 (with alpha), of eight bits each
    // Bytes libtiff hands over at a time: a row of a strip, or a band of tiles a tile high across
    // the picture; the whole picture for the kinds read through libtiff's RGBA reader.
    std::int64_t bandBytes = 0;
    bool wholeFrame = false; // read through libtiff's RGBA reader: held whole while it is decoded
    // Bytes the conversion of a row holds beside it: the eight-bit level of each of its samples.
    std::int64_t conversionBytes = 0;
    FrameWork work;
    // Pixels an inch (or a centimetre) across and down, where the frame says; only their ratio counts.
    std::optional<QSizeF> resolution;
    int orientation = 1; // the Orientation tag: how the stored rows are turned, 1 as they show
    bool bilevel = false; // black and white only, a bit a pixel: decodeBilevelTiff reads it as stored
    double resolutionUnitsPerInch = 1; // the ResolutionUnit tag: 1 (inch), 2.54 (centimetre), 0 (none)
};

// Whether `bytes` start as a TIFF (or BigTIFF) file does.
[[nodiscard]] bool isTiff(std::string_view bytes);

// The TIFF's frames (its directories); none for bytes that are no TIFF libtiff can open.
[[nodiscard]] int tiffFrameCount(std::string_view bytes);

// The frames libtiff can read, and its reason when the file goes on past them to one it cannot
// (a file cut short names a next frame beyond its end).
[[nodiscard]] PictureFrames tiffFrames(std::string_view bytes);

// Frame `frame`'s header; the reason it cannot be read when it cannot.
[[nodiscard]] std::optional<TiffHeader> tiffHeader(std::string_view bytes, int frame, std::string *reason = nullptr);

// What the decoder holds beside the picture while it decodes at `size`, in pixels of four bytes.
[[nodiscard]] std::int64_t tiffDecoderPixels(const TiffHeader &header, QSize size);

// Frame `frame` decoded at `size` (no larger than its declared size), each pixel the average of
// those it covers; a null image and libtiff's reason for bytes it cannot read.
[[nodiscard]] DecodedPicture decodeTiff(std::string_view bytes, int frame, QSize size);

// A bilevel frame (TiffHeader::bilevel) decoded at its own size, a bit a pixel (bilevelImage): no
// pixel lost, in an eighth of what eight-bit grey takes.
[[nodiscard]] DecodedPicture decodeBilevelTiff(std::string_view bytes, int frame);

} // namespace report
