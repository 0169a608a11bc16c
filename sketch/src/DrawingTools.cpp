/*
 * Carries out the sketch objects' drawing on a QPainter, turning corners with exclusive right and
 * bottom edges into the sizes Qt expects. Shape coordinates arrive as Pixel64, so callers can add
 * offsets in 64 bits first, and rectangles and ellipses are narrowed to int only just before Qt
 * gets them. Nothing is stored between calls: shapes take pen and brush, and text its font, from
 * the painter, so a caller sets those beforehand.
 */
#include "DrawingTools.h"

#include <text/Encoding.h>

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace sketch::drawing {

namespace {

// Corners are held to this box so that a rectangle's width and height fit in an int; nothing
// beyond it can be seen on any paint device.
constexpr std::int64_t DrawableLimit = std::int64_t{1} << 29;
// 2^62 is exact as a double and lies inside the int64 range, so the cast in truncPixel is defined
// even at the limits.
constexpr double PixelLimit = 0x1p62;

int drawable(std::int64_t v)
{
    return static_cast<int>(std::clamp(v, -DrawableLimit, DrawableLimit));
}

// Qt outlines a rectangle of size (w, h) over w + 1 by h + 1 pixels with a one-pixel pen.
QRect outlineOf(QPoint topLeft, QPoint bottomRightExclusive)
{
    // Corners 10 and 15 give width 4, which the pen outlines as the five pixels 10 to 14.
    return QRect(topLeft.x(), topLeft.y(), bottomRightExclusive.x() - topLeft.x() - 1,
        bottomRightExclusive.y() - topLeft.y() - 1);
}

} // namespace

QPoint drawablePoint(Pixel64 pixel)
{
    return QPoint(drawable(pixel.x), drawable(pixel.y));
}

Pixel64 toPixel64(QPoint point)
{
    return {point.x(), point.y()};
}

QPoint toQPoint(Pixel64 pixel)
{
    constexpr std::int64_t Lowest = std::numeric_limits<int>::min();
    constexpr std::int64_t Highest = std::numeric_limits<int>::max();
    return QPoint(
        static_cast<int>(std::clamp(pixel.x, Lowest, Highest)), static_cast<int>(std::clamp(pixel.y, Lowest, Highest)));
}

std::int64_t truncPixel(double v)
{
    // NaN would pass through std::clamp unchanged, and casting it to an integer is undefined.
    if (std::isnan(v))
        return 0;
    return static_cast<std::int64_t>(std::trunc(std::clamp(v, -PixelLimit, PixelLimit)));
}

QPoint pixelOf(QPointF inches, double Zoom)
{
    return QPoint(RoundToPixel(inches.x() * Zoom), RoundToPixel(inches.y() * Zoom));
}

double cosDegrees(double degrees)
{
    // The quarter turn lets cosDegrees share the exact cases below: 270 becomes 360, whose
    // remainder is 0, so the result is exactly 0.
    return sinDegrees(degrees + 90.0);
}

double sinDegrees(double degrees)
{
    // fmod keeps the sign of its argument, hence the paired tests such as 270 and -90. They are
    // needed because std::sin of a rounded pi is about 1.2e-16, not 0.
    const double turn = std::fmod(degrees, 360.0);
    if (turn == 0.0 || std::abs(turn) == 180.0)
        return 0.0;
    if (turn == 90.0 || turn == -270.0)
        return 1.0;
    if (turn == 270.0 || turn == -90.0)
        return -1.0;
    return std::sin(degrees * std::numbers::pi / 180.0);
}

QRect shownRect(const QPainter &canvas)
{
    // The clip is already in logical coordinates. The device's rectangle is not, so without a clip
    // it is taken back through the inverse transform.
    if (canvas.hasClipping())
        return canvas.clipBoundingRect().toAlignedRect();
    const QPaintDevice *device = canvas.device();
    return canvas.transform().inverted().mapRect(QRect(0, 0, device->width(), device->height()));
}

QRegion ellipseRegion(const QRect &box, const QRect &window)
{
    // QRect::width() counts both edge pixels, so a box over pixels 0 to 4 has centre 2.5 and
    // radius 2.5.
    const double centreX = box.left() + box.width() / 2.0;
    const double centreY = box.top() + box.height() / 2.0;
    const double radiusX = box.width() / 2.0;
    const double radiusY = box.height() / 2.0;
    // Visiting only the rows shared with the window bounds the work by the window's height;
    // without shared rows the loop does not run and the region stays empty.
    const QRect rows = box & window;
    std::vector<QRect> bands;
    for (int y = rows.top(); y <= rows.bottom(); ++y) {
        // The pixels whose centres lie inside the ellipse.
        const double dy = (y + 0.5 - centreY) / radiusY;
        if (dy * dy > 1.0)
            continue;
        // Half the chord at this row's centre. In the 5 by 5 box, row 0 has dy = -0.8 and half =
        // 1.5, so pixels 1 to 3 are taken.
        const double half = radiusX * std::sqrt(1.0 - dy * dy);
        const int first = std::max(static_cast<int>(std::ceil(centreX - half - 0.5)), window.left());
        const int last = std::min(static_cast<int>(std::floor(centreX + half - 0.5)), window.right());
        if (last < first)
            continue;
        // A row with the same span as the one above extends that band. In the 5 by 5 box rows 1 to
        // 3 merge, leaving three rectangles, in the top-to-bottom order without overlaps that
        // setRects requires.
        if (!bands.empty() && bands.back().bottom() == y - 1 && bands.back().left() == first
            && bands.back().right() == last)
            bands.back().setBottom(y);
        else
            bands.push_back(QRect(QPoint(first, y), QPoint(last, y)));
    }
    QRegion region;
    region.setRects(bands.data(), static_cast<int>(bands.size()));
    return region;
}

QFont sketchFont(const TQKFont &font, int points)
{
    QFont result(text::toQString(font.Name));
    // A size in pixels keeps the font independent of the paint device's resolution: 9 points
    // become 12 pixels, 10 become 13.
    result.setPixelSize(std::max(1, RoundToPixel(std::max(points, 1) * ScreenPixelsPerInch / PointsPerInch)));
    result.setBold(font.Bold);
    result.setItalic(font.Italic);
    result.setUnderline(font.UnderLine);
    result.setStrikeOut(font.StrikeOut);
    return result;
}

int fontPointsAt(const TQKFont &font, double Zoom)
{
    // Size 8 at Zoom 0.05 rounds to 0 and is raised to 1. A negative result passes here, but
    // sketchFont raises it.
    const int points = RoundToPixel(font.Size * Zoom);
    return points == 0 ? 1 : points;
}

Qt::BrushStyle qtBrushStyle(TBrushStyle style)
{
    switch (style) {
    case bsSolid:
        return Qt::SolidPattern;
    case bsClear:
        return Qt::NoBrush;
    case bsHorizontal:
        return Qt::HorPattern;
    case bsVertical:
        return Qt::VerPattern;
    case bsFDiagonal:
        return Qt::FDiagPattern;
    case bsBDiagonal:
        return Qt::BDiagPattern;
    case bsCross:
        return Qt::CrossPattern;
    case bsDiagCross:
        return Qt::DiagCrossPattern;
    }
    return Qt::NoBrush;
}

Qt::PenStyle qtPenStyle(TPenStyle style)
{
    switch (style) {
    case psSolid:
    // Qt has no inside-frame pen style, so this one is drawn as a plain solid line.
    case psInsideFrame:
        return Qt::SolidLine;
    case psDash:
        return Qt::DashLine;
    case psDot:
        return Qt::DotLine;
    case psDashDot:
        return Qt::DashDotLine;
    case psDashDotDot:
        return Qt::DashDotDotLine;
    case psClear:
        return Qt::NoPen;
    }
    return Qt::NoPen;
}

void rectangle(QPainter &canvas, Pixel64 topLeft, Pixel64 bottomRight)
{
    if (bottomRight.x <= topLeft.x || bottomRight.y <= topLeft.y)
        return;
    const QPoint first = drawablePoint(topLeft);
    const QPoint beyond = drawablePoint(bottomRight);
    // The fill covers the outline's pixels too and does not depend on the pen. The brush is then
    // taken off so that drawRect does not fill a second time, and put back for the caller.
    canvas.fillRect(QRect(first, beyond - QPoint(1, 1)), canvas.brush());
    const QBrush brush = canvas.brush();
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(outlineOf(first, beyond));
    canvas.setBrush(brush);
}

void ellipse(QPainter &canvas, Pixel64 topLeft, Pixel64 bottomRight)
{
    if (bottomRight.x <= topLeft.x || bottomRight.y <= topLeft.y)
        return;
    canvas.drawEllipse(outlineOf(drawablePoint(topLeft), drawablePoint(bottomRight)));
}

void line(QPainter &canvas, Pixel64 from, Pixel64 to)
{
    if (from == to)
        return;
    // In doubles: Qt cuts the line to the device, so its visible part keeps its slope.
    canvas.drawLine(QLineF(static_cast<double>(from.x), static_cast<double>(from.y), static_cast<double>(to.x),
        static_cast<double>(to.y)));
}

QSize textExtent(const QPainter &canvas, const QString &text)
{
    const QFontMetrics metrics = canvas.fontMetrics();
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

void textOut(QPainter &canvas, Pixel64 topLeft, double angle, const QString &text, const QColor &color,
    const std::optional<QColor> &background)
{
    // Saving keeps the shift, the turn and the text pen from reaching later drawing. The shift
    // must precede the turn, or the text would swing about the painter's origin instead of
    // topLeft.
    canvas.save();
    canvas.translate(static_cast<double>(topLeft.x), static_cast<double>(topLeft.y));
    // Pixel y grows downward: counter-clockwise on the screen is a negative turn for the painter.
    canvas.rotate(-angle);
    const QFontMetrics metrics = canvas.fontMetrics();
    if (background)
        canvas.fillRect(QRect(0, 0, metrics.horizontalAdvance(text), metrics.height()), *background);
    canvas.setPen(QPen(color));
    // drawText places the baseline, so going down by the ascent puts the cell's top at the point.
    canvas.drawText(QPoint(0, metrics.ascent()), text);
    canvas.restore();
}

} // namespace sketch::drawing
