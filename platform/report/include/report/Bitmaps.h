// Pictures from stored documents decoded for the box they print in: their cost weighed from their
// headers before any is decoded, and decoded no larger than the box shows them. PNGs are read a
// row at a time and reduced as the rows come; JPEGs are decoded scaled by libjpeg.
#pragma once

#include "report/PictureBudget.h"

#include <QImage>
#include <QSize>
#include <QSizeF>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace report {

// The kinds of picture decoded into an image.
enum class BitmapKind { Png, Jpeg };

// The picture's own size in pixels, as its header declares it; invalid when no header can be read.
[[nodiscard]] QSize declaredBitmapSize(BitmapKind kind, std::string_view bytes);

// The picture's width and height as it shows on paper: its pixels, those of the side of the lower
// resolution stretched where its resolutions across and down differ (a JPEG's density, a PNG's
// pHYs), turned as its EXIF orientation says; empty when no header can be read. The boxes given
// below are boxes as the picture shows, and it is decoded turned so.
[[nodiscard]] QSizeF bitmapProportions(BitmapKind kind, std::string_view bytes);

// How a picture is decoded for its box: at `size` (no larger than the box shows it at the
// resolution asked), for `cost` pixels held on the way (what the decoder holds beside the picture:
// a PNG a few rows, reduced as they come, or all of it when it is interlaced, a JPEG at an eighth
// to the whole of its size, and one of several scans keeps the coefficients of all of it, counted
// at 4 bytes a pixel). A picture whose decoding would pass what one picture may hold or take, or
// whose data cannot be what its header declares, is refused: `refusal` says why, and `size` is
// invalid.
struct BitmapDecoding
{
    QSize size;
    std::int64_t cost = 0;
    std::string refusal;
    // The blocks libjpeg goes through past what an arithmetic-coded JPEG's data holds at a bit a
    // block: work its bytes do not bound, which the JPEGs of a document share
    // (documentJpegBlocksBeyondData).
    std::int64_t blocksBeyondData = 0;
};
[[nodiscard]] BitmapDecoding bitmapDecoding(
    BitmapKind kind, std::string_view bytes, QSizeF boxInches, double dotsPerInch = PictureDotsPerInch);

// Arithmetic coding takes next to nothing for a block of one colour, yet libjpeg decodes each such
// block in full: a document's arithmetic-coded JPEGs may have it go through 4,194,304 blocks their
// bytes do not hold (a quarter of a second of decoding), and 2,048 more for each byte of the
// document (`documentBytes`), so that the work grows with the document, not past it: a blank Letter
// page scanned at 600 dpi goes through 790,000 blocks beyond its data and takes some 500 bytes of
// RTF, so every one of a document's blank pages prints. A Huffman-coded progressive scan passes
// over runs of blocks in a few bits too, but steps over each of them for next to nothing: a
// scanner's blank pages cost no more than the bound of one picture's blocks allows, so they are
// not counted here.
[[nodiscard]] std::int64_t documentJpegBlocksBeyondData(std::size_t documentBytes);

// One scan of a JPEG: the blocks of 8 x 8 samples its entropy decoder goes through, and its coded
// data (restart markers included) up to the marker after it.
struct JpegScan
{
    std::int64_t blocks = 0;
    std::size_t codedBytes = 0;
    bool codesDc = false; // Huffman codes then take a bit at least for each block
};

// What a JPEG's markers say before any of its pictures is decoded, read as libjpeg reads them: bytes
// between segments are skipped to the next marker, and scans are read up to the end of the image.
// The data of a single scan is all that follows it.
struct JpegFacts
{
    QSize declared;
    bool progressive = false;
    bool arithmetic = false; // arithmetic coding can take less than a bit for a block
    std::vector<JpegScan> scans;
    // What libjpeg keeps of the whole picture when it reads more than one scan (progressive, or
    // sequential with its components in scans of their own): every block's 64 coefficients of two
    // bytes, for each component as its sampling factors make it. Nothing for a single scan.
    std::int64_t coefficientBytes = 0;
};
[[nodiscard]] std::optional<JpegFacts> jpegFacts(std::string_view bytes);

// A picture as decoded, whatever its kind and whoever decoded it: its image, or a null one and the
// reason it cannot print (libpng's, libjpeg's or libtiff's own words where they have them); with the
// proportions it shows at (pictureProportions), which its image's pixels keep only where its
// resolutions are alike, where they are known: decodePicture gives them, the decoders of one kind
// leave them empty.
struct DecodedPicture
{
    QImage image;
    std::string refusal;
    QSizeF proportions;
};

// The picture decoded as `decoding` says; a null image and the reason for bytes that cannot be
// decoded.
[[nodiscard]] DecodedPicture decodeBitmap(BitmapKind kind, std::string_view bytes, const BitmapDecoding &decoding);

// A picture file a stored document holds (a scanned or attached document, a photo, a diagram's or
// an area's picture), decoded for the box it prints in: PNG and TIFF a row at a time, reduced as the
// rows come, JPEG scaled by libjpeg, the other kinds Qt reads (BMP, GIF) whole.

// The frames of a picture file: a TIFF's pages, a GIF's images, one for other pictures; none for
// bytes that are no picture.
[[nodiscard]] int pictureFrameCount(std::string_view bytes);

// Frame `frame`'s size in pixels as its header declares it; invalid when it cannot be read.
[[nodiscard]] QSize declaredPictureSize(std::string_view bytes, int frame = 0);

// The frames a picture file holds that can be read, and why the file ends before the frames it
// says it holds (a TIFF cut short, whose next page lies past its end); empty when it does not.
struct PictureFrames
{
    int count = 0;
    std::string unreadableNext;
};
[[nodiscard]] PictureFrames pictureFrames(std::string_view bytes);

// Frame `frame`'s width and height as it shows on paper, as bitmapProportions gives them (a TIFF's
// resolution and Orientation tags too); empty when its header cannot be read.
[[nodiscard]] QSizeF pictureProportions(std::string_view bytes, int frame = 0);

// The size a picture of `proportions` prints at in a box of `box`: as large as the box holds, its
// proportions kept; no size for a picture of none. Each printout fits its pictures here, so that
// a picture shows as its resolution and orientation make it wherever it prints.
[[nodiscard]] QSizeF fittedPictureSize(QSizeF proportions, QSizeF box);

// A picture of black and white only, a bit a pixel, black a clear bit (a table of black, then
// white): Qt's PDF writer keeps such a picture as it is, losslessly, where it makes every picture
// of eight bits an RGB JPEG. Every bit clear to begin with; null when there is no memory for it.
[[nodiscard]] QImage bilevelImage(QSize size);

// How a picture of black and white only (a TIFF or PNG of one bit a pixel: a fax, a bilevel scan)
// is decoded: `Reduced` as any picture is, its pixels averaged into greys where it is decoded
// smaller; `AsStored` at its own size as a bilevelImage, where that fits the budget, so that the
// PDF holds every pixel of it at a bit each. `AsStored` is for a picture drawn as it is decoded (a
// page of a scanned or attached document): one scaled or converted afterwards would be held whole
// at eight bits or more.
enum class Bilevel { Reduced, AsStored };

// Frame `frame` of a picture file decoded, turned as it shows, for a box of `boxInches` (as it
// shows): at PictureDotsPerInch of the box (never larger than the picture), or smaller, down to
// SmallestPictureDotsPerInch, where `budget` has less left. Its cost (the picture and what the
// decoder holds on the way) is weighed from its header and taken from `budget` before any of it is
// decoded.
[[nodiscard]] DecodedPicture decodePicture(
    std::string_view bytes, QSizeF boxInches, PixelBudget &budget, int frame = 0, Bilevel bilevel = Bilevel::Reduced);

} // namespace report
