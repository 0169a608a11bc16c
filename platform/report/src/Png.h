// Not API: PNG pictures read with libpng a row at a time and reduced to the size they are decoded at
// as the rows arrive, so that a page scanned at 600 dpi costs what it prints at, not what it holds.
// An interlaced PNG brings its rows in seven passes over the whole picture: it is held whole first,
// as it is stored (a palette's indexes, packed at their depth), and expanded a row at a time.
#pragma once

#include "report/Bitmaps.h"

#include <QImage>
#include <QSize>
#include <QSizeF>

#include <cstdint>
#include <optional>
#include <string_view>

namespace report {

// What a PNG's header (IHDR, and whether a tRNS chunk comes before the image data) says.
struct PngHeader
{
    QSize declared;
    bool interlaced = false;
    int channels = 0; // as decoded: 1 (grey), 3 (colour) or 4 (with alpha), of eight bits each
    // A row as the file stores it: its samples packed at their depth, a palette's an index each.
    std::int64_t storedRowBytes = 0;
    bool packed = false; // one sample of eight bits or fewer a pixel: reduced as stored, a byte at a time
    // Black and white only, a bit a pixel (grey, or a palette of black and white, without
    // transparency): decodeBilevelPng reads it as stored. Which of the two a clear bit is.
    enum class BlackAndWhite { No, BlackFirst, WhiteFirst };
    BlackAndWhite bilevel = BlackAndWhite::No;
};
[[nodiscard]] std::optional<PngHeader> pngHeader(std::string_view bytes);

// What the decoder holds beside the picture while it decodes at `size`, in pixels of four bytes:
// a few rows, or for an interlaced PNG decoded smaller than it is, all of it as it is stored.
[[nodiscard]] std::int64_t pngDecoderPixels(const PngHeader &header, QSize size);

// What libpng and the reduction go through for the picture, whatever size it is shown at, in bytes:
// each stored row inflated and unfiltered (an interlaced picture's passes each spread over whole
// rows as well), then expanded and summed, or summed as stored a byte at a time when it is packed.
[[nodiscard]] std::int64_t pngWork(const PngHeader &header);

// The PNG decoded at `size` (no larger than its declared size), each pixel the average of those
// it covers; a null image and libpng's reason for bytes it cannot read. Reading ends with the
// last row: compressed data after it is never inflated.
[[nodiscard]] DecodedPicture decodePng(std::string_view bytes, QSize size);

// A bilevel PNG (PngHeader::bilevel) decoded at its own size, a bit a pixel (bilevelImage): no pixel
// lost, in an eighth of what eight-bit grey takes.
[[nodiscard]] DecodedPicture decodeBilevelPng(std::string_view bytes);

} // namespace report
