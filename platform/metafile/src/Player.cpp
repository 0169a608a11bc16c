#include "Player.h"

#include "Bytes.h"
#include "PlaybackState.h"
#include "RecordTypes.h"

#include <dialogs/MessageBox.h>
#include <text/Errors.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace metafile {

namespace {

constexpr std::uint32_t StockObjectFlag = 0x80000000;
constexpr std::uint32_t RopNoOperation = 11; // R2_NOP
constexpr std::uint32_t OpaqueOption = 2; // ETO_OPAQUE
constexpr std::uint32_t BackgroundTransparent = 1;
constexpr std::uint32_t BackgroundOpaque = 2;
constexpr int MaximumBitmapWidth = 1024; // pixels: larger sources are reduced before the report gets them
constexpr int MaximumBitmapHeight = 768;
// A pattern repeats at the device's pixels, so no page shows more of it than its top-left corner
// of a page's side; and a pattern is a picture the page records, no larger than the largest.
constexpr double LongestPageInches = 17.0; // ledger paper
const int LargestPatternSide = static_cast<int>(std::sqrt(static_cast<double>(report::LargestPicturePixels)));
// In the modes that do not scale, a font's height is in pixels of the screen the original measured on.
constexpr double ScreenPixelsPerInch = 96.0;
constexpr double TwipsPerInch = 1440.0;
constexpr double LeastFontPoints = 1.0;
constexpr double PointsPerInch = 72.0;

const report::ReportFont &defaultFont()
{
    static const report::ReportFont font; // "Arial", 10 points
    return font;
}

// The raster operations a BITBLT without a source fills its rectangle for.
bool isFilledBlit(std::uint32_t rop)
{
    switch (rop) {
    case 0x00000042: // BLACKNESS
    case 0x001100A6: // NOTSRCERASE
    case 0x00330008: // NOTSRCCOPY
    case 0x00440328: // SRCERASE
    case 0x00550009: // DSTINVERT
    case 0x005A0049: // PATINVERT
    case 0x00660046: // SRCINVERT
    case 0x008800C6: // SRCAND
    case 0x00BB0226: // MERGEPAINT
    case 0x00C000CA: // MERGECOPY
    case 0x00CC0020: // SRCCOPY
    case 0x00EE0086: // SRCPAINT
    case 0x00F00021: // PATCOPY
    case 0x00FB0A09: // PATPAINT
    case 0x00FF0062: // WHITENESS
        return true;
    default:
        return false;
    }
}

// A LOGBRUSH style and hatch as the report's brush style; nullopt for the styles the report keeps no brush for.
std::optional<report::BrushStyle> brushStyleOf(std::uint32_t style, std::uint32_t hatch)
{
    constexpr std::uint32_t Solid = 0, Null = 1, Hatched = 2, LastHatch = 5;
    if (style == Solid)
        return report::BrushStyle::Solid;
    if (style == Null)
        return report::BrushStyle::Clear;
    if (style == Hatched)
        return hatch <= LastHatch ? static_cast<report::BrushStyle>(hatch + 2) : report::BrushStyle::Solid;
    return std::nullopt;
}

// A device coordinate as a whole pixel, halves to even; a coordinate beyond the page's integers is damage.
int wholePixel(double value, const Bytes &record)
{
    const double rounded = std::nearbyint(value);
    if (!(rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max()))
        record.fail("a coordinate of " + std::to_string(value) + " lies beyond any page");
    return static_cast<int>(rounded);
}

// The size a STRETCHDIBITS bitmap is built at: at most 1024 x 768, the sides' ratio kept.
QSize reducedBitmapSize(int width, int height)
{
    if (width <= MaximumBitmapWidth && height <= MaximumBitmapHeight)
        return {width, height};
    // A sliver so thin that it has no whole pixel across keeps one.
    if (height < width)
        return {MaximumBitmapWidth, std::max(1, static_cast<int>(std::int64_t{height} * MaximumBitmapWidth / width))};
    return {std::max(1, static_cast<int>(std::int64_t{width} * MaximumBitmapHeight / height)), MaximumBitmapHeight};
}

// The bitmap a STRETCHDIBITS record stretches into starts black, and its device's brush is white:
// of a ternary raster operation only the results over a black destination and a white pattern
// remain. Bit 6 of the operation's code keeps the source, bit 4 its inverse (SRCCOPY, NOTSRCCOPY;
// neither is BLACKNESS, both WHITENESS).
void applyRasterOperation(std::uint32_t rop, QImage &bitmap)
{
    const std::uint32_t code = (rop >> 16) & 0xFFU;
    const bool source = (code & 0x40U) != 0;
    const bool inverse = (code & 0x10U) != 0;
    if (source && inverse)
        bitmap.fill(Qt::white);
    else if (source)
        return;
    else if (inverse)
        bitmap.invertPixels();
    else
        bitmap.fill(Qt::black);
}

// What a part of a STRETCHDIBITS bitmap the DIB does not reach shows: its black, after the raster operation.
QColor colorOutsideTheDib(std::uint32_t rop)
{
    QImage pixel(1, 1, QImage::Format_RGB888);
    pixel.fill(Qt::black);
    applyRasterOperation(rop, pixel);
    return pixel.pixelColor(0, 0);
}

// What a bitmap costs when it is decoded for its box at a resolution (pixels an inch of the page).
using BitmapCost = std::function<std::int64_t(double dotsPerInch)>;

class Player
{
public:
    // A player that draws, its bitmaps decoded at `bitmapDotsPerInch` of their boxes.
    Player(ReportPainter &painter, const EmfFile &file, PlaybackState &state, double bitmapDotsPerInch)
        : m_painter(painter)
        , m_file(file)
        , m_state(state)
        , m_bitmapDotsPerInch(bitmapDotsPerInch)
    {
    }

    // A player that decodes no bitmap but keeps in `bitmapCosts` what each would cost.
    Player(ReportPainter &painter, const EmfFile &file, PlaybackState &state, std::vector<BitmapCost> &bitmapCosts)
        : m_painter(painter)
        , m_file(file)
        , m_state(state)
        , m_bitmapCosts(&bitmapCosts)
    {
    }

    void playRecords()
    {
        const std::vector<EmfRecord> &records = m_file.records();
        for (std::size_t index = 0; index < records.size(); ++index) {
            const EmfRecord &record = records[index];
            const Bytes bytes(record.bytes,
                emr::recordName(record.type) + " (record " + std::to_string(index) + ") of " + m_file.name());
            play(record.type, bytes);
        }
    }

    // The levels the metafile saved and never restored, so that the caller's own saved state is the next.
    void closeOpenSaves()
    {
        for (; m_canvasSaves > 0; --m_canvasSaves)
            m_painter.restoreGraphics();
    }

    std::int64_t decodedPixels() const { return m_pictures.spent(); }

private:
    // The records that draw with the pen, the brush or the font: they place no bitmap.
    static bool isDrawing(std::uint32_t type)
    {
        switch (type) {
        case emr::LINETO:
        case emr::RECTANGLE:
        case emr::ROUNDRECT:
        case emr::ELLIPSE:
        case emr::ARC:
        case emr::CHORD:
        case emr::PIE:
        case emr::POLYLINE:
        case emr::POLYLINETO:
        case emr::POLYGON:
        case emr::POLYLINE16:
        case emr::POLYLINETO16:
        case emr::POLYGON16:
        case emr::FILLRGN:
        case emr::EXTTEXTOUTA:
        case emr::EXTTEXTOUTW:
            return true;
        default:
            return false;
        }
    }

    void play(std::uint32_t type, const Bytes &record)
    {
        if (isMeasuring() && isDrawing(type))
            return;
        switch (type) {
        case emr::MOVETOEX:
            return moveTo(record);
        case emr::LINETO:
            return lineTo(record);
        case emr::RECTANGLE:
        case emr::ROUNDRECT:
        case emr::ELLIPSE:
            return shape(type, record);
        case emr::ARC:
        case emr::CHORD:
        case emr::PIE:
            return arc(type, record);
        case emr::POLYLINE:
        case emr::POLYLINETO:
        case emr::POLYGON:
            return poly(type == emr::POLYGON, record, sizeof(std::int32_t));
        case emr::POLYLINE16:
        case emr::POLYLINETO16:
        case emr::POLYGON16:
            return poly(type == emr::POLYGON16, record, sizeof(std::int16_t));
        case emr::FILLRGN:
            return fillRegion(record);
        case emr::EXTTEXTOUTA:
        case emr::EXTTEXTOUTW:
            return textOut(type == emr::EXTTEXTOUTW, record);
        case emr::BITBLT:
            return bitBlt(record);
        case emr::STRETCHBLT:
            return stretchBlt(record);
        case emr::STRETCHDIBITS:
            return stretchDiBits(record);
        default:
            return playState(type, record);
        }
    }

    void playState(std::uint32_t type, const Bytes &record)
    {
        switch (type) {
        case emr::SETMAPMODE:
            return setMapMode(record.u32(8, "map mode"));
        case emr::SETWINDOWEXTEX:
            m_state.windowExtent = record.point(8, "extent");
            return m_state.recomputeRatios();
        case emr::SETVIEWPORTEXTEX:
            m_state.viewportExtent = record.point(8, "extent");
            return m_state.recomputeRatios();
        case emr::SETWINDOWORGEX:
            m_state.windowOrigin = record.point(8, "origin");
            return;
        case emr::SETVIEWPORTORGEX:
            m_state.viewportOrigin = record.point(8, "origin");
            return;
        case emr::SCALEWINDOWEXTEX:
            m_state.windowExtent = scaledExtent(m_state.windowExtent, record);
            return m_state.recomputeRatios();
        case emr::SCALEVIEWPORTEXTEX:
            m_state.viewportExtent = scaledExtent(m_state.viewportExtent, record);
            return m_state.recomputeRatios();
        case emr::SETWORLDTRANSFORM:
            m_state.world = transformOf(record);
            return;
        case emr::MODIFYWORLDTRANSFORM:
            return modifyWorldTransform(record);
        case emr::SAVEDC:
            m_painter.saveGraphics();
            ++m_canvasSaves;
            ++m_state.savedDepth;
            return;
        case emr::RESTOREDC:
            return restoreDc(record.i32(8, "saved level"));
        default:
            return playObject(type, record);
        }
    }

    void playObject(std::uint32_t type, const Bytes &record)
    {
        switch (type) {
        case emr::CREATEPEN:
            return store(record.u32(8, "object index"),
                LogPen{record.u32(12, "pen style"), record.i32(16, "pen width"), record.u32(24, "pen colour")}, record);
        case emr::EXTCREATEPEN:
            return store(record.u32(8, "object index"), extLogPen(record), record);
        case emr::CREATEBRUSHINDIRECT:
            return store(record.u32(8, "object index"),
                LogBrush{record.u32(12, "brush style"), record.u32(16, "brush colour"), record.u32(20, "hatch")},
                record);
        case emr::CREATEMONOBRUSH:
        case emr::CREATEDIBPATTERNBRUSHPT:
            return createPatternBrush(record);
        case emr::EXTCREATEFONTINDIRECTW:
            return store(record.u32(8, "object index"), fontOf(record), record);
        case emr::SELECTOBJECT:
            return selectObject(record.u32(8, "object index"), record);
        case emr::DELETEOBJECT:
            return deleteObject(record.u32(8, "object index"));
        case emr::CREATEPALETTE:
            return createPalette(record.u32(8, "palette index"), record);
        case emr::SELECTPALETTE:
            return selectPalette(record.u32(8, "palette index"));
        default:
            return playOtherState(type, record);
        }
    }

    void playOtherState(std::uint32_t type, const Bytes &record)
    {
        switch (type) {
        case emr::SETBKMODE:
            m_state.backgroundMode = record.u32(8, "background mode");
            return;
        case emr::SETBKCOLOR:
            return setBackgroundColor(record.u32(8, "colour"));
        case emr::SETTEXTCOLOR:
            return setTextColor(record.u32(8, "colour"));
        case emr::SETTEXTALIGN:
            return setTextAlignment(record.u32(8, "alignment"));
        case emr::SETROP2:
            m_state.rasterOperation = record.u32(8, "raster operation");
            return;
        case emr::SETPOLYFILLMODE:
            m_state.polygonFillMode = record.u32(8, "fill mode");
            return;
        case emr::SETSTRETCHBLTMODE:
            m_state.stretchMode = record.u32(8, "stretch mode");
            return;
        case emr::SETMITERLIMIT:
            m_state.miterLimit = record.u32(8, "miter limit");
            return;
        case emr::SETICMMODE:
            m_state.colorManagementMode = record.u32(8, "colour-management mode");
            return;
        case emr::INTERSECTCLIPRECT:
            return intersectClip(record.rect(8, "clip rectangle"));
        default:
            // The header, the end record and everything the report has no operation for.
            return;
        }
    }

    // Placement

    QPointF inchesWithOrigin(QPointF device) const { return inchesWithoutOrigin(device) + m_state.origin; }
    QPointF inchesWithoutOrigin(QPointF device) const
    {
        return {divide(device.x(), m_state.xScale), divide(device.y(), m_state.yScale)};
    }
    QPointF transformed(double x, double y) const { return TransformPoint(m_state, x, y); }
    QPointF transformed(QPoint point) const { return transformed(point.x(), point.y()); }

    // Pen and brush

    void setReportPen() { m_painter.setPen(m_state.currentPen); }
    void setReportBrush() { m_painter.setBrush(m_state.currentBrush); }
    report::Pen penWith(const QColor &color, report::PenStyle style) const
    {
        report::Pen pen = m_state.currentPen;
        pen.color = color;
        pen.style = style;
        return pen;
    }

    // Moves and lines

    void moveTo(const Bytes &record)
    {
        const QPoint point = record.point(8, "point");
        m_state.currentPosition = point;
        m_state.textAdvance = 0;
        m_painter.moveTo(inchesWithOrigin(QPointF(point)));
    }

    void lineTo(const Bytes &record)
    {
        const QPoint point = record.point(8, "point");
        setReportPen();
        m_painter.moveTo(inchesWithOrigin(transformed(m_state.currentPosition)));
        m_painter.lineTo(inchesWithOrigin(transformed(point)));
        m_state.currentPosition = point;
        m_state.textAdvance = 0;
    }

    // Shapes

    void shape(std::uint32_t type, const Bytes &record)
    {
        const Rectl box = record.rect(8, "box");
        const QPointF corner1 = inchesWithoutOrigin(transformed(box.left, box.top));
        const QPointF corner2 = inchesWithoutOrigin(transformed(box.right, box.bottom));
        if (type != emr::ELLIPSE && m_state.rasterOperation == RopNoOperation)
            m_painter.setPen(penWith(colorOf(m_state.backgroundColor), m_state.currentPen.style));
        else
            setReportPen();
        setReportBrush();
        if (type == emr::RECTANGLE) {
            m_painter.rectangle(corner1, corner2);
        } else if (type == emr::ROUNDRECT) {
            const QPoint corner = record.point(24, "corner size");
            m_painter.roundRect(corner1, corner2,
                QSizeF(divide(corner.x() * ratioX(), m_state.xScale), divide(corner.y() * ratioY(), m_state.yScale)));
        } else {
            m_painter.ellipse(corner1, corner2);
        }
    }

    double ratioX() const { return m_state.isScaledMapMode() ? m_state.ratioX : 1.0; }
    double ratioY() const { return m_state.isScaledMapMode() ? m_state.ratioY : 1.0; }

    void arc(std::uint32_t type, const Bytes &record)
    {
        const Rectl box = record.rect(8, "box");
        const QPoint start = record.point(24, "start");
        const QPoint end = record.point(32, "end");
        setReportPen();
        setReportBrush();
        const ArcKind kind = type == emr::ARC ? ArcKind::Arc : type == emr::CHORD ? ArcKind::Chord : ArcKind::Pie;
        m_painter.arc(kind, inchesWithOrigin(transformed(box.left, box.top)),
            inchesWithOrigin(transformed(box.right, box.bottom)), inchesWithOrigin(transformed(start)),
            inchesWithOrigin(transformed(end)));
    }

    // Polylines and polygons: device pixels at 600 per inch, without the origin offset.

    void poly(bool closed, const Bytes &record, std::size_t coordinateSize)
    {
        const std::uint32_t count = record.u32(24, "point count");
        (void)record.span(28, std::uint64_t{count} * 2 * coordinateSize, "points");
        std::vector<QPoint> pixels;
        pixels.reserve(count);
        const QPointF unprintable = m_painter.unprintableOffset() * report::DeviceDpi;
        const double resolution = m_painter.resolution();
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t at = 28 + std::uint64_t{i} * 2 * coordinateSize;
            const QPointF point = coordinateSize == sizeof(std::int16_t)
                ? transformed(record.i16(at, "point"), record.i16(at + 2, "point"))
                : transformed(record.i32(at, "point"), record.i32(at + 4, "point"));
            double x = wholePixel(point.x() - unprintable.x(), record);
            double y = wholePixel(point.y() - unprintable.y(), record);
            if (resolution != report::DeviceDpi) {
                x = wholePixel(x * resolution / report::DeviceDpi, record);
                y = wholePixel(y * resolution / report::DeviceDpi, record);
            }
            pixels.emplace_back(static_cast<int>(x), static_cast<int>(y));
        }
        setReportPen();
        setReportBrush();
        if (closed)
            m_painter.polygon(pixels);
        else
            m_painter.polyline(pixels);
    }

    // Region fill: the region's bounds, with the brush the record names.

    void fillRegion(const Bytes &record)
    {
        const Rectl bounds = record.rect(8, "bounds");
        const std::uint32_t index = record.u32(28, "brush index");
        if (index >= m_state.objects.size())
            return;
        const ObjectPayload &entry = m_state.objects[index];
        report::Brush brush;
        if (const auto *logBrush = std::get_if<LogBrush>(&entry)) {
            brush.color = colorOf(logBrush->color);
            brush.style = brushStyleOf(logBrush->style, logBrush->hatch).value_or(report::BrushStyle::Solid);
        } else if (const auto *pattern = std::get_if<PatternBrush>(&entry)) {
            brush.color = pattern->brush.color;
            brush.style = pattern->brush.style;
        } else {
            return;
        }
        m_painter.setBrush(brush);
        const double resolution = m_painter.resolution();
        const QPointF topLeft = inchesWithoutOrigin(QPointF(bounds.left, bounds.top)) * resolution;
        const QPointF bottomRight = inchesWithoutOrigin(QPointF(bounds.right, bounds.bottom)) * resolution;
        m_painter.fillRect(QPoint(wholePixel(topLeft.x(), record), wholePixel(topLeft.y(), record)),
            QPoint(wholePixel(bottomRight.x(), record), wholePixel(bottomRight.y(), record)));
    }

    // Text

    void textOut(bool wide, const Bytes &record)
    {
        const QPoint reference = record.point(36, "reference point");
        const std::uint32_t count = record.u32(44, "character count");
        const std::uint32_t offset = record.u32(48, "string offset");
        const std::uint32_t options = record.u32(52, "options");
        const Rectl box = record.rect(56, "rectangle");

        if ((options & OpaqueOption) != 0 && box != Rectl{0, 0, -1, -1})
            opaqueBox(box);
        if (count == 0)
            return;
        const std::string text = wide ? wideText(record, offset, count) : narrowText(record, offset, count);

        const bool updatesPosition = m_state.alignment.updatesCurrentPosition;
        const QPointF device = updatesPosition
            ? transformed(m_state.currentPosition.x() + m_state.textAdvance, m_state.currentPosition.y())
            : transformed(reference);
        if (updatesPosition)
            advanceBy(m_painter.textWidth(text));

        report::ReportFont font = m_painter.font();
        font.color = colorOf(m_state.textColor);
        m_painter.setFont(font);
        if (m_state.backgroundMode == BackgroundTransparent)
            m_painter.setTextBackground(report::TextBackground::Transparent, m_painter.backgroundColor());
        else if (m_state.backgroundMode == BackgroundOpaque)
            m_painter.setTextBackground(report::TextBackground::Opaque, m_painter.backgroundColor());
        m_painter.printText(inchesWithoutOrigin(device), text);
    }

    void opaqueBox(const Rectl &box)
    {
        const QPointF corner1 = inchesWithoutOrigin(QPointF(box.left, box.top));
        const QPointF corner2 = inchesWithoutOrigin(QPointF(box.right, box.bottom));
        if (box.left == box.right || box.top == box.bottom) {
            m_painter.setPen(penWith(m_state.currentBrush.color, m_state.currentPen.style));
            m_painter.moveTo(corner1);
            m_painter.lineTo(corner2);
            return;
        }
        m_painter.setPen(penWith(m_state.currentPen.color, report::PenStyle::Clear));
        report::Brush brush = m_state.currentBrush;
        if (m_state.backgroundMode == BackgroundOpaque)
            brush.color = colorOf(m_state.backgroundColor);
        else
            brush.style = report::BrushStyle::Clear;
        m_painter.setBrush(brush);
        m_painter.rectangle(corner1, corner2);
    }

    // The width is measured on the output device, so the next text starts where this one ends;
    // the current position is logical, so the width goes back through the mapping's x scale.
    void advanceBy(double inches)
    {
        const double device = inches * m_state.xScale;
        const double logical = divide(divide(device, ratioX()), m_state.world.eM11);
        if (m_state.alignment.horizontal == TextAlignment::Horizontal::Right)
            m_state.textAdvance -= logical;
        else
            m_state.textAdvance += logical;
    }

    static std::string narrowText(const Bytes &record, std::uint32_t offset, std::uint32_t count)
    {
        std::string text(record.span(offset, count, "string"));
        std::erase(text, '\0');
        return text;
    }

    static std::string wideText(const Bytes &record, std::uint32_t offset, std::uint32_t count)
    {
        (void)record.span(offset, std::uint64_t{count} * 2, "string");
        std::u16string wide;
        wide.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i)
            wide += static_cast<char16_t>(record.u16(offset + std::uint64_t{i} * 2, "character"));
        return cp1252FromUtf16(wide);
    }

    // Bitmaps

    struct DibBytes
    {
        std::string_view info;
        std::string_view bits;
        ColorUsage usage = ColorUsage::RgbColors;
    };

    static DibBytes dibBytesOf(const Bytes &record, std::uint64_t fieldsAt, std::uint32_t usage)
    {
        const std::uint32_t infoOffset = record.u32(fieldsAt, "bitmap info offset");
        const std::uint32_t infoSize = record.u32(fieldsAt + 4, "bitmap info size");
        const std::uint32_t bitsOffset = record.u32(fieldsAt + 8, "bits offset");
        const std::uint32_t bitsSize = record.u32(fieldsAt + 12, "bits size");
        return {record.span(infoOffset, infoSize, "bitmap info"), record.span(bitsOffset, bitsSize, "bits"),
            usage == 0 ? ColorUsage::RgbColors : ColorUsage::PaletteIndexes};
    }

    static DecodedDib decode(const DibBytes &dib, const DibPart &part)
    {
        return decodeDibPart(dib.info, dib.bits, dib.usage, part);
    }

    // The room a destination of `inches` (in the painter's inches) takes on the page.
    QSizeF pageInches(QSizeF inches) const
    {
        const QSizeF scale = m_painter.pageInchesPerInch();
        return {inches.width() * scale.width(), inches.height() * scale.height()};
    }

    // The whole DIB as decoded for a destination of `onPage` inches of the page at `dotsPerInch`:
    // no more than the page shows of it.
    static DibPart wholeBitmapFor(const DibBytes &dib, QSizeF onPage, double dotsPerInch)
    {
        const QSize largest =
            decodedDibSize(dib.info, dib.bits, {std::nullopt, report::pictureBoxPixels(onPage, dotsPerInch)});
        return {std::nullopt, report::pictureDecodeSize(largest, onPage, dotsPerInch)};
    }

    // The room on the page a bitmap, drawn into `inches` of the painter's, is weighed in (`pixelsOf`
    // gives its pixels at the full resolution, asked only where they count). A metafile scaled up
    // into its place (a rich-text picture larger than the metafile's own frame) stretches its
    // bitmaps past what their pixels hold at the full resolution: they are weighed in no more room
    // than that, nor less than the metafile gives them at its own size, so that a page short of
    // pixels shrinks them as it would the metafile drawn at its own size.
    template <typename Pixels> QSizeF weighedRoom(QSizeF inches, Pixels pixelsOf) const
    {
        const QSizeF onPage = pageInches(inches);
        const QSizeF scale = m_painter.pageInchesPerInch();
        const double magnified = std::max(1.0, std::min(scale.width(), scale.height()));
        if (magnified == 1.0)
            return onPage;
        const QSizeF shown(std::abs(onPage.width()), std::abs(onPage.height()));
        const QSize pixels = pixelsOf();
        const QSizeF held(
            pixels.width() / report::MetafileBitmapDotsPerInch, pixels.height() / report::MetafileBitmapDotsPerInch);
        return shown.boundedTo(held).expandedTo(shown / magnified);
    }

    bool isMeasuring() const { return m_bitmapCosts != nullptr; }

    // Keeps what a bitmap wanted at `wantedAt` a resolution costs, `cost` of that size. A bitmap
    // whose header is damaged ends the measuring where it ends the playback.
    template <typename WantedAt, typename Cost>
    void measureBitmap(WantedAt wantedAt, Cost cost)
    {
        (void)cost(wantedAt(m_bitmapDotsPerInch));
        m_bitmapCosts->push_back([wantedAt, cost](double dotsPerInch) { return cost(wantedAt(dotsPerInch)); });
    }

    // Takes `size`'s pixels from the playback's and the page's budgets, or from neither. The first
    // picture past them is named in a message; it and those after it are drawn as empty frames.
    bool spendPixels(QSize size, const Bytes &record)
    {
        return grantPixels(size, size, report::pixelCount, record).has_value();
    }

    // The size a picture wanted at `wanted` is decoded at within what the playback's and the page's
    // budgets have left, down to `smallest`, its cost taken from both; none when not even that fits:
    // the first such picture is named in a message, it and those after it are drawn as empty frames.
    std::optional<QSize> grantPixels(
        QSize wanted, QSize smallest, const report::PixelBudget::Cost &cost, const Bytes &record)
    {
        report::PixelBudget *page = m_painter.pagePictures();
        std::int64_t left = m_pictures.limit() - m_pictures.spent();
        if (page != nullptr)
            left = std::min(left, page->limit() - page->spent());
        report::PixelBudget room(left);
        const std::optional<QSize> granted = room.grant(wanted, smallest, cost);
        if (granted) {
            (void)m_pictures.spend(room.spent());
            if (page != nullptr)
                (void)page->spend(room.spent());
            return granted;
        }
        if (!m_pastBudgetShown) {
            m_pastBudgetShown = true;
            dialogs::showMessage(dialogs::Style::Information, "Information",
                record.what() + ": a bitmap of " + std::to_string(wanted.width()) + " x "
                    + std::to_string(wanted.height())
                    + " pixels is past what the pictures of one page may decode, even at "
                    + std::to_string(static_cast<int>(report::SmallestPictureDotsPerInch))
                    + " pixels an inch of its box; it and any after it that do not fit are drawn as empty frames",
                dialogs::Buttons::Ok, dialogs::Button::Ok);
        }
        return std::nullopt;
    }

    void emptyFrame(const QRectF &inches)
    {
        m_painter.setPen(report::Pen{Qt::black, report::PenStyle::Solid, 1, report::PenMode::Copy});
        m_painter.setBrush(report::Brush{Qt::white, report::BrushStyle::Clear, QImage()});
        m_painter.rectangle(inches.topLeft(), inches.bottomRight());
    }

    void bitBlt(const Bytes &record)
    {
        const QPoint destination = record.point(24, "destination");
        const QPoint extent = record.point(32, "destination size");
        const std::uint32_t rop = record.u32(40, "raster operation");
        const std::uint32_t usage = record.u32(80, "colour usage");
        const bool hasSource = record.u32(88, "bitmap info size") != 0 || record.u32(96, "bits size") != 0;
        if (hasSource)
            return printBitmap(dibBytesOf(record, 84, usage), destination, extent, record);
        if (!isFilledBlit(rop))
            return;
        const QPointF corner1 = inchesWithoutOrigin(transformed(destination));
        const QPointF corner2 = inchesWithoutOrigin(transformed(
            static_cast<double>(destination.x()) + extent.x(), static_cast<double>(destination.y()) + extent.y()));
        setReportBrush();
        m_painter.setPen(penWith(m_state.currentPen.color, report::PenStyle::Clear));
        m_painter.rectangle(corner1, corner2);
    }

    // The whole bitmap stretched into the destination.
    void printBitmap(const DibBytes &dib, QPoint destination, QPoint extent, const Bytes &record)
    {
        const QPointF topLeft = inchesWithoutOrigin(transformed(destination));
        const QPointF size = inchesWithoutOrigin(transformed(extent));
        const QSizeF inches(size.x(), size.y());
        const QSizeF onPage = weighedRoom(inches, [this, &dib, inches] {
            return decodedDibSize(
                dib.info, dib.bits, wholeBitmapFor(dib, pageInches(inches), report::MetafileBitmapDotsPerInch));
        });
        const auto wantedAt = [dib, onPage](double dotsPerInch) {
            return decodedDibSize(dib.info, dib.bits, wholeBitmapFor(dib, onPage, dotsPerInch));
        };
        const auto cost = [dib](QSize decodeSize) {
            return report::pixelCount(decodedDibSize(dib.info, dib.bits, {std::nullopt, decodeSize}));
        };
        const DibPart whole = wholeBitmapFor(dib, onPage, m_bitmapDotsPerInch);
        const QSize wanted = decodedDibSize(dib.info, dib.bits, whole);
        if (isMeasuring())
            return measureBitmap(wantedAt, cost);
        const std::optional<QSize> granted =
            grantPixels(wanted, report::smallestPictureSize(wanted, onPage), cost, record);
        if (!granted)
            return emptyFrame(QRectF(topLeft, inches));
        const DibPart part = *granted == wanted ? whole : DibPart{std::nullopt, *granted};
        m_painter.stretchImage(decode(dib, part).image, QRectF(topLeft, inches));
    }

    void stretchBlt(const Bytes &record)
    {
        const bool hasSource = record.u32(88, "bitmap info size") != 0 && record.u32(96, "bits size") != 0;
        if (!hasSource)
            return fillWithoutSource(record.rect(8, "bounds"));
        printBitmap(dibBytesOf(record, 84, record.u32(80, "colour usage")), record.point(24, "destination"),
            record.point(32, "destination size"), record);
    }

    void stretchDiBits(const Bytes &record)
    {
        const Rectl bounds = record.rect(8, "bounds");
        const bool hasSource = record.u32(52, "bitmap info size") != 0 && record.u32(60, "bits size") != 0;
        if (!hasSource)
            return fillWithoutSource(bounds);
        const QPoint sourceOrigin = record.point(32, "source");
        const QPoint sourceSize = record.point(40, "source size");
        if (sourceSize.x() <= 0 || sourceSize.y() <= 0)
            record.fail("no bitmap can be made of a source of " + std::to_string(sourceSize.x()) + " x "
                + std::to_string(sourceSize.y()) + " pixels");
        const DibBytes dib = dibBytesOf(record, 48, record.u32(64, "colour usage"));
        const std::uint32_t rop = record.u32(68, "raster operation");
        const QRectF destination(inchesWithoutOrigin(QPointF(bounds.left, bounds.top)),
            inchesWithoutOrigin(QPointF(bounds.right, bounds.bottom)));
        const StretchedSource source = stretchedSourceOf(dib, sourceOrigin, sourceSize, record);

        // The bitmap holds only what the DIB reaches of the source; the rest of it shows the
        // bitmap's own black, so it is filled rather than made of pixels the DIB never brings.
        const QRectF reached = source.rect.intersected(source.dibRect);
        if (reached != source.rect)
            fillOutsideTheDib(destination, rop);
        if (reached.isEmpty())
            return;
        const QRectF target = source.placed(reached, destination);
        const QSize pixels = source.pixelsOf(reached);
        const QSizeF onPage = weighedRoom(target.size(), [pixels] { return pixels; });
        const auto wantedAt = [pixels, onPage](double dotsPerInch) {
            return report::pictureDecodeSize(pixels, onPage, dotsPerInch);
        };
        // Only the reached rectangle is decoded, with a pixel around it for the smoothing to reach.
        const auto partFor = [reached](QSize size) {
            return DibPart{
                DibPart::Rect{static_cast<std::int64_t>(reached.left()) - 1,
                    static_cast<std::int64_t>(reached.top()) - 1, static_cast<std::int64_t>(reached.width()) + 2,
                    static_cast<std::int64_t>(reached.height()) + 2},
                size * report::PictureOversampling};
        };
        // Run-length codes that fill few pixels are decoded small: the bitmap has no more detail.
        const auto bitmapSizeFor = [](QSize size, QSize decodedSize) {
            return decodedSize.isValid() ? size.boundedTo(decodedSize) : size;
        };
        const auto cost = [dib, partFor, bitmapSizeFor](QSize size) {
            const QSize decodedSize = decodedDibSize(dib.info, dib.bits, partFor(size));
            return report::pixelCount(bitmapSizeFor(size, decodedSize)) + report::pixelCount(decodedSize);
        };
        if (isMeasuring())
            return measureBitmap(wantedAt, cost);
        const QSize wanted = wantedAt(m_bitmapDotsPerInch);
        const std::optional<QSize> granted =
            grantPixels(wanted, report::smallestPictureSize(wanted, onPage), cost, record);
        if (!granted)
            return emptyFrame(target);
        const DibPart part = partFor(*granted);
        const QSize bitmapSize = bitmapSizeFor(*granted, decodedDibSize(dib.info, dib.bits, part));
        QImage bitmap = stretchedBitmap(decode(dib, part), reached, bitmapSize);
        applyRasterOperation(rop, bitmap);
        m_painter.stretchImage(bitmap, target);
    }

    // A STRETCHDIBITS source rectangle (top row first), the bitmap it is stretched into, and the
    // DIB's own rectangle.
    struct StretchedSource
    {
        QRectF rect;
        QSize bitmapSize;
        QRectF dibRect;

        // Where a part of the source lands within the destination.
        QRectF placed(const QRectF &part, const QRectF &destination) const
        {
            const double xScale = destination.width() / rect.width();
            const double yScale = destination.height() / rect.height();
            return {destination.left() + (part.left() - rect.left()) * xScale,
                destination.top() + (part.top() - rect.top()) * yScale, part.width() * xScale, part.height() * yScale};
        }

        // The bitmap's pixels a part of the source takes.
        QSize pixelsOf(const QRectF &part) const
        {
            return {std::max(1, static_cast<int>(std::ceil(bitmapSize.width() * part.width() / rect.width()))),
                std::max(1, static_cast<int>(std::ceil(bitmapSize.height() * part.height() / rect.height())))};
        }
    };

    static StretchedSource stretchedSourceOf(
        const DibBytes &dib, QPoint sourceOrigin, QPoint sourceSize, const Bytes &record)
    {
        // A bottom-up DIB counts the source's rows from its last row. A header too short for its
        // sizes is refused by the decoding, with its own message.
        const Bytes info(dib.info, record.what());
        const std::int32_t declaredWidth = dib.info.size() >= 12 ? info.i32(4, "width") : 1;
        const std::int32_t declaredHeight = dib.info.size() >= 12 ? info.i32(8, "height") : 1;
        const std::int64_t height = std::abs(std::int64_t{declaredHeight});
        const std::int64_t sourceTop =
            declaredHeight > 0 ? height - sourceOrigin.y() - sourceSize.y() : std::int64_t{sourceOrigin.y()};
        return {QRectF(sourceOrigin.x(), static_cast<double>(sourceTop), sourceSize.x(), sourceSize.y()),
            reducedBitmapSize(sourceSize.x(), sourceSize.y()),
            QRectF(0, 0, std::max<std::int32_t>(declaredWidth, 0), static_cast<double>(height))};
    }

    // The reached part of the decoded DIB stretched into a new bitmap of `size`, which starts black.
    static QImage stretchedBitmap(const DecodedDib &decoded, const QRectF &reached, QSize size)
    {
        QImage bitmap(size, QImage::Format_RGB888);
        bitmap.fill(Qt::black);
        if (decoded.image.isNull())
            return bitmap;
        const double xStep = static_cast<double>(decoded.image.width()) / decoded.part.width();
        const double yStep = static_cast<double>(decoded.image.height()) / decoded.part.height();
        const QRectF from((reached.left() - decoded.part.left()) * xStep, (reached.top() - decoded.part.top()) * yStep,
            reached.width() * xStep, reached.height() * yStep);
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(bitmap.size())), decoded.image, from);
        return bitmap;
    }

    void fillOutsideTheDib(const QRectF &destination, std::uint32_t rop)
    {
        m_painter.setPen(penWith(m_state.currentPen.color, report::PenStyle::Clear));
        m_painter.setBrush(report::Brush{colorOutsideTheDib(rop), report::BrushStyle::Solid, QImage()});
        m_painter.rectangle(destination.topLeft(), destination.bottomRight());
    }

    // A stretch record without bitmap data fills its bounds with the brush, outlined by no pen; a
    // rectangle with no area is a line in the current pen.
    void fillWithoutSource(const Rectl &bounds)
    {
        const QPointF corner1 = inchesWithoutOrigin(QPointF(bounds.left, bounds.top));
        const QPointF corner2 = inchesWithoutOrigin(QPointF(bounds.right, bounds.bottom));
        if (bounds.left == bounds.right || bounds.top == bounds.bottom) {
            setReportPen();
            m_painter.moveTo(corner1);
            m_painter.lineTo(corner2);
            return;
        }
        m_painter.setPen(penWith(m_state.currentPen.color, report::PenStyle::Clear));
        setReportBrush();
        m_painter.rectangle(corner1, corner2);
    }

    // Mapping state

    void setMapMode(std::uint32_t mode)
    {
        m_state.mapMode = static_cast<MapMode>(mode);
        if (m_state.mapMode == MapMode::Text) {
            m_state.windowOrigin = m_state.viewportOrigin = QPoint(0, 0);
            m_state.windowExtent = m_state.viewportExtent = QPoint(1, 1);
            m_state.ratioX = m_state.ratioY = 1.0;
        }
    }

    static QPoint scaledExtent(QPoint extent, const Bytes &record)
    {
        const auto scaled = [&record](std::int32_t value, std::int32_t numerator, std::int32_t denominator) {
            if (denominator == 0)
                throw platform::Error("Division by zero");
            const std::int64_t result = std::int64_t{value} * numerator / denominator;
            if (result < std::numeric_limits<std::int32_t>::min() || result > std::numeric_limits<std::int32_t>::max())
                record.fail("the scaled extent " + std::to_string(result) + " is beyond any page");
            return static_cast<int>(result);
        };
        return {scaled(extent.x(), record.i32(8, "x numerator"), record.i32(12, "x denominator")),
            scaled(extent.y(), record.i32(16, "y numerator"), record.i32(20, "y denominator"))};
    }

    static WorldTransform transformOf(const Bytes &record)
    {
        return {record.f32(8, "transform"), record.f32(12, "transform"), record.f32(16, "transform"),
            record.f32(20, "transform"), record.f32(24, "transform"), record.f32(28, "transform")};
    }

    void modifyWorldTransform(const Bytes &record)
    {
        const WorldTransform given = transformOf(record);
        switch (record.u32(32, "mode")) {
        case 1: // MWT_IDENTITY
            m_state.world = WorldTransform();
            break;
        case 2: // MWT_LEFTMULTIPLY: the record's transform first
            m_state.world = combine(given, m_state.world);
            break;
        case 3: // MWT_RIGHTMULTIPLY
            m_state.world = combine(m_state.world, given);
            break;
        default:
            m_state.world = given;
            break;
        }
    }

    void restoreDc(std::int32_t level)
    {
        // Only levels this playback saved are restored: what the caller saved before is not the metafile's.
        int levels = 0;
        if (level < 0)
            levels = static_cast<int>(std::min<std::int64_t>(-std::int64_t{level}, m_canvasSaves));
        else if (level >= 1 && level <= m_canvasSaves)
            levels = m_canvasSaves - level + 1;
        for (; levels > 0; --levels, --m_canvasSaves)
            m_painter.restoreGraphics();
        if (m_state.savedDepth > 0)
            --m_state.savedDepth;
        if (m_state.savedDepth == 0)
            m_state.world = WorldTransform();
    }

    // Objects

    void store(std::uint32_t index, ObjectPayload payload, const Bytes &record)
    {
        // The header sizes the table; an index past it would have the table grow without bound.
        if (index >= m_file.header().handleCount)
            record.fail("object index " + std::to_string(index) + " is beyond the header's "
                + std::to_string(m_file.header().handleCount) + " handles");
        if (index >= m_state.objects.size())
            m_state.objects.resize(std::size_t{index} + 1);
        m_state.objects[index] = std::move(payload);
    }

    static ExtLogPen extLogPen(const Bytes &record)
    {
        constexpr std::uint64_t At = 28;
        ExtLogPen pen{record.u32(At, "pen style"), record.u32(At + 4, "pen width"), record.u32(At + 8, "brush style"),
            record.u32(At + 12, "pen colour"), record.u32(At + 16, "hatch"), record.u32(At + 20, "style entries")};
        if (record.holds(At + 24, 4))
            pen.firstStyleEntry = record.u32(At + 24, "style entry");
        return pen;
    }

    void createPatternBrush(const Bytes &record)
    {
        const std::uint32_t index = record.u32(8, "object index");
        if (record.u32(20, "bitmap info size") == 0 || record.u32(28, "bits size") == 0)
            return;
        const DibBytes dib = dibBytesOf(record, 16, record.u32(12, "colour usage"));
        // Damage shows at the record that brings it: the bitmap is read through at one pixel.
        (void)decode(dib, {std::nullopt, QSize(1, 1)});
        PatternBrush brush;
        brush.brush.style = report::BrushStyle::Pattern;
        brush.info = dib.info;
        brush.bits = dib.bits;
        brush.usage = dib.usage;
        store(index, std::move(brush), record);
    }

    // A pattern is decoded when first selected, at no more than its top-left corner of a page's
    // side; one past the budget fills nothing.
    void decodePattern(PatternBrush &pattern, const Bytes &record)
    {
        if (pattern.decoded)
            return;
        pattern.decoded = true;
        const std::int64_t side = std::min<std::int64_t>(
            static_cast<std::int64_t>(std::ceil(LongestPageInches * m_painter.resolution())), LargestPatternSide);
        const DibBytes dib{pattern.info, pattern.bits, pattern.usage};
        const DibPart part{DibPart::Rect{0, 0, side, side}, QSize()};
        const std::int64_t pixels = report::pixelCount(decodedDibSize(dib.info, dib.bits, part));
        if (isMeasuring()) {
            // A pattern repeats at the device's pixels whatever the resolution of the bitmaps.
            m_bitmapCosts->push_back([pixels](double) { return pixels; });
            return;
        }
        if (!spendPixels(decodedDibSize(dib.info, dib.bits, part), record)) {
            pattern.brush.style = report::BrushStyle::Clear;
            return;
        }
        pattern.brush.pattern = decode(dib, part).image;
    }

    TgtFont fontOf(const Bytes &record) const
    {
        constexpr std::uint64_t At = 12; // the LOGFONTW
        constexpr int FaceLength = 32;
        constexpr std::int32_t BoldWeight = 700;
        constexpr int DefaultCharset = 1;
        const std::int32_t height = record.i32(At, "height");
        std::u16string face;
        for (int i = 0; i < FaceLength; ++i) {
            const std::uint16_t character = record.u16(At + 28 + std::uint64_t{2} * static_cast<unsigned>(i), "face");
            if (character == 0)
                break;
            face += static_cast<char16_t>(character);
        }
        TgtFont font;
        font.font.name = face.empty() ? defaultFont().name : cp1252FromUtf16(face);
        font.font.size = fontPoints(height);
        font.font.italic = record.u8(At + 20, "italic") != 0;
        font.font.underline = record.u8(At + 21, "underline") != 0;
        font.font.strikeOut = record.u8(At + 22, "strike-out") != 0;
        font.font.bold = record.i32(At + 16, "weight") == BoldWeight;
        const int charset = record.u8(At + 23, "charset");
        // The face's own character set for the default set: GuessCharsetForFace answers 0 here,
        // the code page being 1252.
        font.charset = charset == DefaultCharset ? 0 : charset;
        font.pitch = record.u8(At + 27, "pitch and family") & 3;
        font.escapement = record.i32(At + 8, "escapement");
        return font;
    }

    double fontPoints(std::int32_t height) const
    {
        const bool twips = m_state.mapMode == MapMode::None || m_state.isScaledMapMode();
        const double points = std::nearbyint(
            std::abs(static_cast<double>(height)) * PointsPerInch / (twips ? TwipsPerInch : ScreenPixelsPerInch));
        // Height 0 asks for the default size; a height that rounds to no size prints at the least
        // size, not at the default's.
        if (height == 0)
            return defaultFont().size;
        return std::max(points, LeastFontPoints);
    }

    void selectObject(std::uint32_t index, const Bytes &record)
    {
        if ((index & StockObjectFlag) != 0 || index == 0)
            return selectStockObject(index & ~StockObjectFlag);
        if (index >= m_state.objects.size())
            return;
        ObjectPayload &entry = m_state.objects[index];
        if (const auto *font = std::get_if<TgtFont>(&entry)) {
            m_state.currentFontEntry = index;
            selectFont(*font);
        } else if (const auto *pen = std::get_if<LogPen>(&entry)) {
            m_state.currentPenEntry = index;
            selectPen(pen->style, pen->width, pen->color);
        } else if (const auto *extPen = std::get_if<ExtLogPen>(&entry)) {
            m_state.currentPenEntry = index;
            selectPen(extPen->style, static_cast<double>(extPen->width), extPen->color);
        } else if (const auto *brush = std::get_if<LogBrush>(&entry)) {
            m_state.currentBrushEntry = index;
            selectBrush(*brush);
        } else if (auto *pattern = std::get_if<PatternBrush>(&entry)) {
            decodePattern(*pattern, record);
            m_state.currentBrushEntry = index;
            m_state.currentBrush = pattern->brush;
            setReportBrush();
        }
    }

    void selectFont(const TgtFont &font)
    {
        report::ReportFont reportFont = font.font;
        reportFont.color = m_painter.font().color;
        reportFont.rotation = std::nearbyint(font.escapement / 10.0);
        m_painter.setFont(reportFont);
        m_state.currentFont = font;
    }

    void selectPen(std::uint32_t style, double width, std::uint32_t color)
    {
        const report::Pen pen{colorOf(color), report::penStyleFromCode(static_cast<int>(style & 0xFF)),
            penDots(m_state, width, m_painter.resolution()), report::PenMode::Copy};
        m_painter.setPen(pen);
        m_state.currentPen = pen;
    }

    void selectBrush(const LogBrush &brush)
    {
        m_state.currentBrush = report::Brush{colorOf(brush.color), report::BrushStyle::Solid, QImage()};
        if (const std::optional<report::BrushStyle> style = brushStyleOf(brush.style, brush.hatch)) {
            m_state.currentBrush.style = *style;
            setReportBrush();
        }
    }

    void selectStockObject(std::uint32_t stock)
    {
        constexpr std::uint32_t DefaultPaletteObject = 15;
        switch (stock) {
        case 0: // WHITE_BRUSH
        case 18: // DC_BRUSH, the default brush
            return selectStockBrush(Qt::white, report::BrushStyle::Solid);
        case 1: // LTGRAY_BRUSH
            return selectStockBrush(QColor(0xC0, 0xC0, 0xC0), report::BrushStyle::Solid);
        case 2: // GRAY_BRUSH
            return selectStockBrush(QColor(0x80, 0x80, 0x80), report::BrushStyle::Solid);
        case 3: // DKGRAY_BRUSH
            return selectStockBrush(QColor(0x40, 0x40, 0x40), report::BrushStyle::Solid);
        case 4: // BLACK_BRUSH
            return selectStockBrush(Qt::black, report::BrushStyle::Solid);
        case 5: // NULL_BRUSH
            return selectStockBrush(Qt::white, report::BrushStyle::Clear);
        case 6: // WHITE_PEN
            return selectStockPen(Qt::white, report::PenStyle::Solid);
        case 7: // BLACK_PEN
        case 19: // DC_PEN, the default pen
            return selectStockPen(Qt::black, report::PenStyle::Solid);
        case 8: // NULL_PEN
            return selectStockPen(Qt::black, report::PenStyle::Clear);
        case 10: // the stock fonts
        case 11:
        case 12:
        case 13:
        case 14:
        case 16: {
            report::ReportFont font = m_painter.font();
            font.name = defaultFont().name;
            font.size = defaultFont().size;
            font.bold = font.italic = font.underline = font.strikeOut = false;
            font.rotation = 0;
            m_painter.setFont(font);
            m_state.currentFont = TgtFont{defaultFont(), 0, 0, 0};
            return;
        }
        case DefaultPaletteObject:
            m_state.paletteSelected = false;
            return;
        default:
            return;
        }
    }

    void selectStockBrush(const QColor &color, report::BrushStyle style)
    {
        m_state.currentBrush = report::Brush{color, style, QImage()};
        setReportBrush();
    }

    void selectStockPen(const QColor &color, report::PenStyle style)
    {
        m_state.currentPen = report::Pen{color, style, 1, report::PenMode::Copy};
        setReportPen();
    }

    void deleteObject(std::uint32_t index)
    {
        if (index >= m_state.objects.size())
            return;
        ObjectPayload &entry = m_state.objects[index];
        const bool isBrush = std::holds_alternative<LogBrush>(entry) || std::holds_alternative<PatternBrush>(entry);
        const bool isPen = std::holds_alternative<LogPen>(entry) || std::holds_alternative<ExtLogPen>(entry);
        if (isBrush && m_state.currentBrushEntry == index) {
            m_painter.setBrush(report::Brush{Qt::white, report::BrushStyle::Solid, QImage()});
            m_state.currentBrushEntry.reset();
        }
        if (isPen && m_state.currentPenEntry == index) {
            m_painter.setPen(report::Pen{Qt::black, report::PenStyle::Solid, 1, report::PenMode::Copy});
            m_state.currentPenEntry.reset();
        }
        if (std::holds_alternative<TgtFont>(entry) && m_state.currentFontEntry == index)
            m_state.currentFontEntry.reset();
        entry = std::monostate();
    }

    void createPalette(std::uint32_t index, const Bytes &record)
    {
        if (index >= m_file.header().handleCount)
            record.fail("palette index " + std::to_string(index) + " is beyond the header's "
                + std::to_string(m_file.header().handleCount) + " handles");
        if (index >= m_state.palettes.size())
            m_state.palettes.resize(std::size_t{index} + 1);
        m_state.palettes[index] = true;
    }

    // Palettes change nothing on a report page; only which one is selected is kept.
    void selectPalette(std::uint32_t index)
    {
        if ((index & StockObjectFlag) != 0)
            return selectStockObject(index & ~StockObjectFlag);
        if (index < m_state.palettes.size() && m_state.palettes[index])
            m_state.paletteSelected = true;
    }

    // Other state

    void setBackgroundColor(std::uint32_t color)
    {
        if (isPlainColor(color))
            m_painter.setTextBackground(m_painter.textBackground(), colorOf(color));
        m_state.backgroundColor = isPlainColor(color) ? color : 0;
    }

    void setTextColor(std::uint32_t color)
    {
        if (isPlainColor(color)) {
            report::ReportFont font = m_painter.font();
            font.color = colorOf(color);
            m_painter.setFont(font);
        }
        m_state.textColor = isPlainColor(color) ? color : 0;
    }

    void setTextAlignment(std::uint32_t flags)
    {
        constexpr std::uint32_t UpdateCurrentPosition = 1, Right = 2, Centre = 6, Bottom = 8, Baseline = 24;
        TextAlignment alignment;
        alignment.updatesCurrentPosition = (flags & UpdateCurrentPosition) != 0;
        alignment.horizontal = (flags & Centre) == Centre ? TextAlignment::Horizontal::Centre
            : (flags & Right) != 0                        ? TextAlignment::Horizontal::Right
                                                          : TextAlignment::Horizontal::Left;
        alignment.vertical = (flags & Baseline) == Baseline ? TextAlignment::Vertical::Baseline
            : (flags & Bottom) != 0                         ? TextAlignment::Vertical::Bottom
                                                            : TextAlignment::Vertical::Top;
        m_state.alignment = alignment;
    }

    // Intersected with the clip the page has, never replacing it: the metafile cannot draw where
    // the page does not let it.
    void intersectClip(const Rectl &rect)
    {
        const QRectF inches(
            inchesWithoutOrigin(QPointF(rect.left, rect.top)), inchesWithoutOrigin(QPointF(rect.right, rect.bottom)));
        const std::optional<QRectF> current = m_painter.clip();
        m_painter.setClip(current ? current->intersected(inches.normalized()) : inches.normalized());
    }

    ReportPainter &m_painter;
    const EmfFile &m_file;
    PlaybackState &m_state;
    int m_canvasSaves = 0;
    report::PixelBudget m_pictures;
    bool m_pastBudgetShown = false;
    double m_bitmapDotsPerInch = report::MetafileBitmapDotsPerInch;
    std::vector<BitmapCost> *m_bitmapCosts = nullptr;
};

// What a playback hands back as it found it (the caller's clip and the rest ride on saveGraphics).
struct ReportSettings
{
    report::ReportFont font;
    QColor backgroundColor;
    report::TextBackground textBackground;
    report::Brush brush;
    report::Pen pen;
};

ReportSettings settingsOf(const ReportPainter &painter)
{
    return {painter.font(), painter.backgroundColor(), painter.textBackground(), painter.brush(), painter.pen()};
}

void setPlaybackDefaults(ReportPainter &painter)
{
    report::ReportFont font = painter.font();
    font.name = defaultFont().name;
    font.size = defaultFont().size;
    font.color = Qt::black;
    painter.setFont(font);
    painter.setBrush(report::Brush{Qt::white, report::BrushStyle::Solid, QImage()});
    painter.setPen(report::Pen{Qt::black, report::PenStyle::Solid, 1, report::PenMode::Copy});
    painter.setTextBackground(report::TextBackground::Transparent, Qt::white);
}

void restoreSettings(ReportPainter &painter, const ReportSettings &saved)
{
    report::ReportFont font = painter.font();
    font.name = saved.font.name;
    font.size = saved.font.size;
    font.color = saved.font.color;
    painter.setFont(font);
    painter.setTextBackground(saved.textBackground, saved.backgroundColor);
    painter.setBrush(saved.brush);
    painter.setPen(saved.pen);
}

// Draws nothing: the playback that measures what the bitmaps cost places them as the page's own
// painter would, and keeps nothing else. It skips what draws with the pen, the brush or the font.
class MeasuringPainter : public ReportPainter
{
public:
    explicit MeasuringPainter(const ReportPainter &page)
        : m_page(page)
        , m_pen(page.pen())
        , m_brush(page.brush())
        , m_font(page.font())
        , m_backgroundColor(page.backgroundColor())
        , m_textBackground(page.textBackground())
    {
    }

    double resolution() const override { return m_page.resolution(); }
    QPointF unprintableOffset() const override { return m_page.unprintableOffset(); }
    QSizeF pageInchesPerInch() const override { return m_page.pageInchesPerInch(); }
    report::PixelBudget *pagePictures() override { return nullptr; }
    report::Pen pen() const override { return m_pen; }
    void setPen(const report::Pen &pen) override { m_pen = pen; }
    report::Brush brush() const override { return m_brush; }
    void setBrush(const report::Brush &brush) override { m_brush = brush; }
    report::ReportFont font() const override { return m_font; }
    void setFont(const report::ReportFont &font) override { m_font = font; }
    QColor backgroundColor() const override { return m_backgroundColor; }
    report::TextBackground textBackground() const override { return m_textBackground; }
    void setTextBackground(report::TextBackground mode, const QColor &color) override
    {
        m_textBackground = mode;
        m_backgroundColor = color;
    }
    void moveTo(QPointF) override {}
    void lineTo(QPointF) override {}
    void rectangle(QPointF, QPointF) override {}
    void roundRect(QPointF, QPointF, QSizeF) override {}
    void ellipse(QPointF, QPointF) override {}
    void arc(ArcKind, QPointF, QPointF, QPointF, QPointF) override {}
    void polyline(const std::vector<QPoint> &) override {}
    void polygon(const std::vector<QPoint> &) override {}
    void fillRect(QPoint, QPoint) override {}
    void printText(QPointF, const std::string &) override {}
    // Text moves only the text after it, never a bitmap.
    double textWidth(const std::string &) const override { return 0; }
    void stretchImage(const QImage &, const QRectF &) override {}
    void saveGraphics() override {}
    void restoreGraphics() override {}
    std::optional<QRectF> clip() const override { return m_clip; }
    void setClip(const QRectF &inches) override { m_clip = inches; }
    void clearClip() override { m_clip.reset(); }
    void resetPrintState() override {}

private:
    const ReportPainter &m_page;
    report::Pen m_pen;
    report::Brush m_brush;
    report::ReportFont m_font;
    QColor m_backgroundColor;
    report::TextBackground m_textBackground;
    std::optional<QRectF> m_clip;
};

bool hasBitmaps(const EmfFile &file)
{
    return std::any_of(file.records().begin(), file.records().end(), [](const EmfRecord &record) {
        return record.type == emr::BITBLT || record.type == emr::STRETCHBLT || record.type == emr::STRETCHDIBITS
            || record.type == emr::CREATEMONOBRUSH || record.type == emr::CREATEDIBPATTERNBRUSHPT;
    });
}

// The resolution a playback's bitmaps are decoded at, all alike: twice the device's where all of
// them fit what the playback and its page may still decode, else as high as they do. The metafile
// is played once without drawing to learn what each bitmap costs.
double bitmapDotsPerInch(
    ReportPainter &painter, const EmfFile &file, double xUnitsPerInch, double yUnitsPerInch, QPointF originInches)
{
    if (!hasBitmaps(file))
        return report::MetafileBitmapDotsPerInch;
    std::vector<BitmapCost> costs;
    MeasuringPainter measuring(painter);
    PlaybackState state(xUnitsPerInch, yUnitsPerInch, originInches);
    Player player(measuring, file, state, costs);
    try {
        player.playRecords();
    } catch (const platform::Error &) {
        // The playback that draws names the fault; what came before it is measured.
    }
    std::int64_t left = report::PagePicturePixels;
    if (const report::PixelBudget *page = painter.pagePictures())
        left = std::min(left, page->limit() - page->spent());
    const auto fitsAt = [&costs, left](double dotsPerInch) {
        std::int64_t pixels = 0;
        for (const BitmapCost &cost : costs)
            pixels += cost(dotsPerInch);
        return pixels <= left;
    };
    return report::sharedPictureDotsPerInch(report::MetafileBitmapDotsPerInch, fitsAt);
}

} // namespace

std::int64_t playback(
    ReportPainter &painter, const EmfFile &file, double xUnitsPerInch, double yUnitsPerInch, QPointF originInches)
{
    const double dotsPerInch = bitmapDotsPerInch(painter, file, xUnitsPerInch, yUnitsPerInch, originInches);
    PlaybackState state(xUnitsPerInch, yUnitsPerInch, originInches);
    const ReportSettings saved = settingsOf(painter);
    // A clip the metafile sets outside its own save and restore must not cut what the page draws afterwards.
    painter.saveGraphics();
    setPlaybackDefaults(painter);
    Player player(painter, file, state, dotsPerInch);
    try {
        player.playRecords();
    } catch (const platform::Error &error) {
        dialogs::showMessage(dialogs::Style::Information, "Information",
            std::string(error.what()) + " EMFtoRP EnumEnhMetaFile Error", dialogs::Buttons::Ok, dialogs::Button::Ok);
    }
    player.closeOpenSaves();
    painter.restoreGraphics();
    painter.resetPrintState();
    setPlaybackDefaults(painter);
    restoreSettings(painter, saved);
    return player.decodedPixels();
}

} // namespace metafile
