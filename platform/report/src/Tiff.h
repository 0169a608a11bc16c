// Not API: TIFF pictures (a scanner's or a fax's pages) read with libtiff a strip's row or a band of
// tiles at a time and reduced to the size they are decoded at as the rows arrive, so that a page
// scanned at 600 dpi costs what it prints at, not what it holds. Each page of the file is a frame.
#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace report {

// Past the pixels of a Letter page scanned at 1200 dpi, libtiff's work on a frame (every row of it,
// whatever size it prints at) passes a second or so: a frame larger is refused before it is decoded.
constexpr std::int64_t LargestTiffPixels = std::int64_t{17 * 600} * (22 * 600);

// What a frame's directory says before any of its data is decoded.
struct TiffHeader
{
    QSize declared;
    int channels = 0; // as decoded: 1 (grey), 3 (colour) or 4 (with alpha), of eight bits each
    // Bytes libtiff hands over at a time: a row of a strip, or a band of tiles a tile high across
    // the picture; the whole picture for the kinds read through libtiff's RGBA reader.
    std::int64_t bandBytes = 0;
    bool wholeFrame = false; // read through libtiff's RGBA reader: held whole while it is decoded
    // Pixels an inch (or a centimetre) across and down, where the frame says; only their ratio counts.
    std::optional<QSizeF> resolution;
    int orientation = 1; // the Orientation tag: how the stored rows are turned, 1 as they show
};

// Whether `bytes` start as a TIFF (or BigTIFF) file does.
[[nodiscard]] bool isTiff(std::string_view bytes);

// The TIFF's frames (its directories); none for bytes that are no TIFF libtiff can open.
[[nodiscard]] int tiffFrameCount(std::string_view bytes);

// The frames libtiff can read, and its reason when the file goes on past them to one it cannot
// (a file cut short names a next frame beyond its end).
struct TiffFrames
{
    int count = 0;
    std::string unreadableNext;
};
[[nodiscard]] TiffFrames tiffFrames(std::string_view bytes);

// Frame `frame`'s header; the reason it cannot be read when it cannot.
[[nodiscard]] std::optional<TiffHeader> tiffHeader(std::string_view bytes, int frame, std::string *reason = nullptr);

// What the decoder holds beside the picture while it decodes at `size`, in pixels of four bytes.
[[nodiscard]] std::int64_t tiffDecoderPixels(const TiffHeader &header, QSize size);

// Frame `frame` decoded at `size` (no larger than its declared size), each pixel the average of
// those it covers; a null image and libtiff's reason for bytes it cannot read.
struct DecodedTiff
{
    QImage image;
    std::string reason;
};
[[nodiscard]] DecodedTiff decodeTiff(std::string_view bytes, int frame, QSize size);

} // namespace report
