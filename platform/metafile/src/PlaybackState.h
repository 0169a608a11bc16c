// Not API: what one playback of a metafile keeps from its first record to its last: the mapping
// from the metafile's logical units to the page, the colours and modes the records set, and the
// object table of pens, brushes and fonts.
#pragma once

#include "metafile/Emf.h"

#include <report/Values.h>

#include <QPoint>
#include <QPointF>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace metafile {

// The world transform as the records carry it: six 32-bit floats, a row-vector matrix.
struct WorldTransform
{
    float eM11 = 1, eM12 = 0, eM21 = 0, eM22 = 1, eDx = 0, eDy = 0;

    bool operator==(const WorldTransform &) const = default;
};

// The transform that applies `first`, then `second`.
[[nodiscard]] WorldTransform combine(const WorldTransform &first, const WorldTransform &second);

enum class MapMode : std::uint32_t { None = 0, Text = 1, Isotropic = 7, Anisotropic = 8 };

struct TextAlignment
{
    enum class Horizontal { Left, Right, Centre };
    enum class Vertical { Top, Bottom, Baseline };
    bool updatesCurrentPosition = false;
    Horizontal horizontal = Horizontal::Left;
    Vertical vertical = Vertical::Top;
};

// A font as the metafile made it: the report's font plus what the report has no place for.
struct TgtFont
{
    report::ReportFont font;
    std::int32_t escapement = 0; // tenths of a degree
    int charset = 0;
    int pitch = 0; // 0 default, 1 fixed, 2 variable
};

// Record copies, as the object table keeps them.
struct LogPen
{
    std::uint32_t style = 0;
    std::int32_t width = 0;
    std::uint32_t color = 0;
};

struct ExtLogPen
{
    std::uint32_t style = 0;
    std::uint32_t width = 0;
    std::uint32_t brushStyle = 0;
    std::uint32_t color = 0;
    std::uint32_t hatch = 0;
    std::uint32_t styleEntryCount = 0;
    std::uint32_t firstStyleEntry = 0;
};

struct LogBrush
{
    std::uint32_t style = 0;
    std::uint32_t color = 0;
    std::uint32_t hatch = 0;
};

// The bitmap stays in the record's bytes until the brush is selected: a brush that is never
// selected costs nothing, however large its bitmap says it is.
struct PatternBrush
{
    report::Brush brush; // the pattern is empty until the first selection decodes it
    std::string_view info;
    std::string_view bits;
    ColorUsage usage = ColorUsage::RgbColors;
    bool decoded = false;
};

// A free entry, or the kinds tagged "p", "px", "b", "bi" and "f".
using ObjectPayload = std::variant<std::monostate, LogPen, ExtLogPen, LogBrush, PatternBrush, TgtFont>;

struct PlaybackState
{
    PlaybackState(double xUnitsPerInch, double yUnitsPerInch, QPointF originInches);

    double xScale; // metafile device units per inch
    double yScale;
    QPointF origin; // inches, added to moves, lines and arcs

    MapMode mapMode = MapMode::None;
    QPoint windowOrigin{0, 0};
    QPoint windowExtent{1, 1};
    QPoint viewportOrigin{0, 0};
    QPoint viewportExtent{1, 1};
    double ratioX = 1.0;
    double ratioY = 1.0;
    WorldTransform world;
    int savedDepth = 0;

    std::uint32_t backgroundMode = 2; // 1 transparent, 2 opaque
    std::uint32_t backgroundColor = 0xFFFFFF; // COLORREF
    std::uint32_t textColor = 0;
    std::uint32_t rasterOperation = 0;
    TextAlignment alignment;
    QPoint currentPosition{0, 0}; // logical
    double textAdvance = 0; // logical units along x since the current position was set
    std::uint32_t miterLimit = 10;
    std::optional<std::uint32_t> polygonFillMode;
    std::optional<std::uint32_t> stretchMode;
    std::optional<std::uint32_t> colorManagementMode;

    report::Pen currentPen; // width in printer dots
    report::Brush currentBrush;
    TgtFont currentFont;

    std::vector<ObjectPayload> objects;
    std::vector<bool> palettes; // used entries of the palette table
    std::optional<std::uint32_t> currentPenEntry;
    std::optional<std::uint32_t> currentBrushEntry;
    std::optional<std::uint32_t> currentFontEntry;
    bool paletteSelected = false;

    bool isScaledMapMode() const { return mapMode == MapMode::Isotropic || mapMode == MapMode::Anisotropic; }
    // Viewport extent over window extent per axis, in the scaled map modes.
    void recomputeRatios();
};

// Raises platform::Error for a zero denominator.
[[nodiscard]] double divide(double numerator, double denominator);

// A logical point through the world transform and the window-to-viewport mapping: metafile device units.
[[nodiscard]] QPointF TransformPoint(const PlaybackState &state, double x, double y);

// A logical pen width in report device pixels at `verticalResolution` dots per inch, unrounded.
[[nodiscard]] double ReportPenWidth(const PlaybackState &state, double logicalWidth, double verticalResolution);

// The width handed to the report, in printer dots: a logical width 0, and one that rounds to no
// dot, draw one dot, so that no pen is thinner than the thinnest.
[[nodiscard]] double penDots(const PlaybackState &state, double logicalWidth, double resolution);

// A COLORREF (0x00BBGGRR) as a colour; a palette colour (0x1000000 and above) is black.
[[nodiscard]] QColor colorOf(std::uint32_t colorRef);
[[nodiscard]] bool isPlainColor(std::uint32_t colorRef);

// The face name or text of a wide-character record in Windows-1252: a character it lacks becomes
// "?", a character 0 is left out.
[[nodiscard]] std::string cp1252FromUtf16(const std::u16string &text);

} // namespace metafile
