/*
 * Passes the playback's drawing calls on to a report canvas, which holds the pen, brush, font,
 * text background and clip; the painter keeps no drawing state of its own. Positions arrive in
 * inches and go through as they are, except for polylines, polygons and filled rectangles, whose
 * device pixels are divided by the canvas resolution first. The two functions at the end build a
 * painter on the stack for one playback: one scales by the units per inch it is given, the other
 * by the canvas resolution, with an offset taken from the rectangle.
 */
#include "CanvasPainter.h"

#include "Player.h"

#include "metafile/Playback.h"

#include <report/Canvas.h>

namespace metafile {

CanvasPainter::CanvasPainter(report::Canvas &canvas)
    : m_canvas(canvas)
{
}

double CanvasPainter::resolution() const
{
    return m_canvas.resolution();
}

QPointF CanvasPainter::unprintableOffset() const
{
    return {m_canvas.deviceBorders().left, m_canvas.deviceBorders().top};
}

report::PixelBudget *CanvasPainter::pagePictures()
{
    // Points at the canvas's own object, not a copy, so the pointer is never null here;
    // DevicePainter's may be.
    return &m_canvas.pagePictures();
}

report::Pen CanvasPainter::pen() const
{
    return m_canvas.pen();
}

void CanvasPainter::setPen(const report::Pen &pen)
{
    m_canvas.setPen(pen);
}

report::Brush CanvasPainter::brush() const
{
    return m_canvas.brush();
}

void CanvasPainter::setBrush(const report::Brush &brush)
{
    m_canvas.setBrush(brush);
}

report::ReportFont CanvasPainter::font() const
{
    return m_canvas.font();
}

void CanvasPainter::setFont(const report::ReportFont &font)
{
    // An equal font is not set again, so the canvas gets a call only when the font changes. The
    // pen and brush go through unchecked.
    if (!(font == m_canvas.font()))
        m_canvas.setFont(font);
}

QColor CanvasPainter::backgroundColor() const
{
    return m_canvas.textBackgroundColor();
}

report::TextBackground CanvasPainter::textBackground() const
{
    return m_canvas.textBackground();
}

void CanvasPainter::setTextBackground(report::TextBackground mode, const QColor &color)
{
    m_canvas.setTextBackground(mode, color);
}

void CanvasPainter::moveTo(QPointF point)
{
    m_canvas.moveTo(point.x(), point.y());
}

void CanvasPainter::lineTo(QPointF point)
{
    m_canvas.lineTo(point.x(), point.y());
}

void CanvasPainter::rectangle(QPointF corner1, QPointF corner2)
{
    m_canvas.rectangle(corner1.x(), corner1.y(), corner2.x(), corner2.y());
}

void CanvasPainter::roundRect(QPointF corner1, QPointF corner2, QSizeF ellipse)
{
    m_canvas.roundRect(corner1.x(), corner1.y(), corner2.x(), corner2.y(), ellipse.width(), ellipse.height());
}

void CanvasPainter::ellipse(QPointF corner1, QPointF corner2)
{
    m_canvas.ellipse(corner1.x(), corner1.y(), corner2.x(), corner2.y());
}

void CanvasPainter::arc(ArcKind kind, QPointF corner1, QPointF corner2, QPointF start, QPointF end)
{
    // The three kinds share one argument order: the box, then the start point, then the end point.
    // A value outside the three draws nothing.
    switch (kind) {
    case ArcKind::Arc:
        return m_canvas.arc(corner1.x(), corner1.y(), corner2.x(), corner2.y(), start.x(), start.y(), end.x(), end.y());
    case ArcKind::Chord:
        return m_canvas.chord(
            corner1.x(), corner1.y(), corner2.x(), corner2.y(), start.x(), start.y(), end.x(), end.y());
    case ArcKind::Pie:
        return m_canvas.pie(corner1.x(), corner1.y(), corner2.x(), corner2.y(), start.x(), start.y(), end.x(), end.y());
    }
}

std::vector<QPointF> CanvasPainter::inchesOf(const std::vector<QPoint> &devicePixels) const
{
    std::vector<QPointF> inches;
    inches.reserve(devicePixels.size());
    // The pixel is widened to QPointF before the division, since dividing a QPoint rounds to whole
    // numbers. At a resolution of 600, pixel (300, 1200) becomes (0.5, 2).
    for (const QPoint &pixel : devicePixels)
        inches.push_back(QPointF(pixel) / m_canvas.resolution());
    return inches;
}

void CanvasPainter::polyline(const std::vector<QPoint> &devicePixels)
{
    m_canvas.polyline(inchesOf(devicePixels));
}

void CanvasPainter::polygon(const std::vector<QPoint> &devicePixels)
{
    m_canvas.polygon(inchesOf(devicePixels));
}

void CanvasPainter::fillRect(QPoint corner1, QPoint corner2)
{
    // Kept as a double so that the integer corners divide without losing their fraction: at 600,
    // pixel 300 gives 0.5, not 0.
    const double resolution = m_canvas.resolution();
    m_canvas.fillRect(
        corner1.x() / resolution, corner1.y() / resolution, corner2.x() / resolution, corner2.y() / resolution);
}

void CanvasPainter::printText(QPointF baseline, const std::string &cp1252)
{
    m_canvas.printXY(baseline.x(), baseline.y(), cp1252);
}

double CanvasPainter::textWidth(const std::string &cp1252) const
{
    return m_canvas.textWidth(cp1252);
}

void CanvasPainter::stretchImage(const QImage &image, const QRectF &inches)
{
    m_canvas.stretchImage(image, inches);
}

void CanvasPainter::saveGraphics()
{
    m_canvas.saveGraphics();
}

void CanvasPainter::restoreGraphics()
{
    m_canvas.restoreGraphics();
}

std::optional<QRectF> CanvasPainter::clip() const
{
    return m_canvas.clip();
}

void CanvasPainter::setClip(const QRectF &inches)
{
    // The canvas takes four edges, not a position and a size. The right edge of a QRectF is left
    // plus width, without the one less that QRect has.
    m_canvas.setClip(inches.left(), inches.top(), inches.right(), inches.bottom());
}

void CanvasPainter::clearClip()
{
    m_canvas.clearClip();
}

void CanvasPainter::resetPrintState()
{
    // Pen and brush go back to their default-constructed values; nothing is set here for the font,
    // text background or clip.
    m_canvas.clearTabs();
    m_canvas.resetSection();
    m_canvas.home();
    m_canvas.setPen(report::Pen());
    m_canvas.setBrush(report::Brush());
}

// The placement rectangle and both resolutions have no effect here: position and scale come from
// the metafile and the units per inch alone.
void PlayMetafileToReport(report::Canvas &canvas, const EmfFile &metafile, const PlacementRect & /*rect*/,
    int /*xResolution*/, int /*yResolution*/, double xUnitsPerInch, double yUnitsPerInch)
{
    CanvasPainter painter(canvas);
    (void)playback(painter, metafile, xUnitsPerInch, yUnitsPerInch, QPointF(0, 0));
}

void PlayMetafileToReportAt(report::Canvas &canvas, const EmfFile &metafile, const PlacementRect &rect,
    int /*xResolution*/, int /*yResolution*/, double /*xUnitsPerInch*/, double /*yUnitsPerInch*/)
{
    // The rectangle's right and bottom, not its left and top, carry the offset: 25000 and 5000
    // become (2.5, 0.5). The scale is the canvas resolution, so the units per inch passed in have
    // no effect.
    constexpr double OffsetUnitsPerInch = 10000.0;
    CanvasPainter painter(canvas);
    (void)playback(painter, metafile, canvas.resolution(), canvas.resolution(),
        QPointF(rect.right / OffsetUnitsPerInch, rect.bottom / OffsetUnitsPerInch));
}

} // namespace metafile
