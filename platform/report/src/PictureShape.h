// Not API: how a stored picture shows, as its file says beside its pixels: the orientation its
// rows are stored in (a camera writes them as its sensor lay and says how to turn them) and its
// resolution across and down (a fax's standard page has pixels twice as high as they are wide).
#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>

#include <optional>
#include <string_view>

namespace report {

// EXIF's and TIFF's numbering: 1 as stored, 2 mirrored, 3 turned half a turn, 4 upside down
// mirrored, 5 mirrored across its diagonal, 6 turned a quarter to the right, 7 mirrored across its
// other diagonal, 8 turned a quarter to the left. Any other value shows as stored.
struct StoredLayout
{
    int orientation = 1;
    std::optional<QSizeF> resolution; // pixels a unit across and down: their ratio makes the proportions
    // The resolution's units in an inch (1 for inches, 2.54 for centimetres, 0.0254 for metres), so
    // that the page it makes can be weighed; 0 where it has no unit, a ratio alone.
    double unitsPerInch = 0;
};

// A JPEG's layout: the orientation of its EXIF block, the density of its JFIF header.
[[nodiscard]] StoredLayout jpegLayout(std::string_view bytes);

// A PNG's layout: the orientation of its eXIf chunk, the resolution of its pHYs chunk.
[[nodiscard]] StoredLayout pngLayout(std::string_view bytes);

// A BMP's layout: its pixels a metre across and down; none for other bytes, or when it gives none.
[[nodiscard]] StoredLayout bmpLayout(std::string_view bytes);

// Whether showing turns the picture's sides: its width shows as its height.
[[nodiscard]] bool turnsSides(int orientation);

// A box as the picture shows mapped onto the picture as it is stored, and back: sides swapped
// where the orientation turns them.
[[nodiscard]] QSizeF storedBox(QSizeF shownBox, int orientation);

// The picture decoded as stored, turned as it shows. A picture turned across its diagonal is made
// anew beside the stored one (a bilevelImage stays one); a mirrored one is mirrored where it lies.
[[nodiscard]] QImage shownImage(QImage stored, int orientation);

// A picture of `stored` pixels as it shows: the side of the lower resolution stretched to the
// other's (where the pair is one a scanner, fax or camera writes: neither side more than ten times
// the other, nor a page of paper longer than a thousand inches at it), then turned.
[[nodiscard]] QSizeF shownProportions(QSize stored, const StoredLayout &layout);

} // namespace report
