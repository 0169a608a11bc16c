/*
 * Draws the playback's calls on a QPainter, multiplying inches by the device units per inch just
 * before each drawing call. Pen, brush, font and position are kept as report values and turned
 * into Qt ones only when something is drawn, so setting them does not touch the QPainter. The clip
 * is different: it is stored and applied at once. Saving and restoring move this state and the
 * QPainter's own together. The playMetafile functions build such a painter for one playback, with
 * or without a picture budget.
 */
#include "DevicePainter.h"

#include "Player.h"

#include "metafile/Playback.h"

#include <report/ArcAngles.h>
#include <text/Encoding.h>

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace metafile {

namespace {

constexpr double Device = report::DeviceDpi; // device units per inch

QPointF device(QPointF inches)
{
    return inches * Device;
}

QPen qPenOf(const report::Pen &pen)
{
    // No outline at all, so a filled shape still shows its brush.
    if (pen.style == report::PenStyle::Clear)
        return QPen(Qt::NoPen);
    QPen result(pen.mode == report::PenMode::AlwaysBlack ? QColor(Qt::black) : pen.color);
    // Converts from pen dots to device units. A width of 0 makes Qt's cosmetic pen, one pixel wide
    // at any scale.
    result.setWidthF(pen.width * Device / report::PenDotsPerInch);
    result.setCapStyle(Qt::SquareCap);
    // Mitre joins keep the corners of rectangles sharp, where Qt's default would bevel them.
    result.setJoinStyle(Qt::MiterJoin);
    switch (pen.style) {
    case report::PenStyle::Dash:
        result.setStyle(Qt::DashLine);
        break;
    case report::PenStyle::Dot:
        result.setStyle(Qt::DotLine);
        break;
    case report::PenStyle::DashDot:
        result.setStyle(Qt::DashDotLine);
        break;
    case report::PenStyle::DashDotDot:
        result.setStyle(Qt::DashDotDotLine);
        break;
    // The remaining styles stay solid, as a QPen made from a colour is. InsideFrame is one of
    // them; shapeRect does its inset.
    default:
        break;
    }
    return result;
}

// Fonts in device units: 10 points is 600 * 10 / 72 units high.
QFont qFontOf(const report::ReportFont &font)
{
    QFont result(text::toQString(font.name));
    // Qt wants a whole pixel size above 0, hence the rounding and the floor of 1: 10 points come
    // to 83.3 and give 83, a size of 0 gives 1.
    result.setPixelSize(std::max(1, static_cast<int>(std::lround(font.size * Device / 72.0))));
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setStrikeOut(font.strikeOut);
    return result;
}

QPolygonF polygonOf(const std::vector<QPoint> &devicePixels, double resolution)
{
    QPolygonF polygon;
    for (const QPoint &pixel : devicePixels)
        polygon << QPointF(pixel) * (Device / resolution);
    return polygon;
}

} // namespace

DevicePainter::DevicePainter(QPainter &painter, report::PixelBudget *pagePictures)
    : m_painter(painter)
    , m_pagePictures(pagePictures)
{
    // A clip the page painted under stays: the metafile's clips only narrow it.
    if (painter.hasClipping()) {
        // The bounds are in device units and are divided down to inches, the unit of m_clip. Of a
        // clip that is not a rectangle, only the bounding box is recorded.
        const QRectF bounds = painter.clipBoundingRect();
        m_clip = QRectF(bounds.topLeft() / Device, bounds.bottomRight() / Device);
    }
}

double DevicePainter::resolution() const
{
    return report::DeviceDpi;
}

QPointF DevicePainter::unprintableOffset() const
{
    return {0, 0};
}

void DevicePainter::setTextBackground(report::TextBackground mode, const QColor &color)
{
    m_textBackground = mode;
    m_backgroundColor = color;
}

// Must run before each filled shape, because the setters only store the values.
void DevicePainter::usePenAndBrush()
{
    m_painter.setPen(qPenOf(m_pen));
    m_painter.setBrush(report::toQBrush(m_brush));
}

QRectF DevicePainter::shapeRect(QPointF corner1, QPointF corner2) const
{
    // Normalized first, so the corners may come in any order; on a rectangle of negative width the
    // inset below would widen it instead.
    QRectF rect = QRectF(device(corner1), device(corner2)).normalized();
    if (m_pen.style == report::PenStyle::InsideFrame) {
        // Qt centres the stroke on the path, so moving the path in by half the width keeps the
        // stroke inside the corners: a pen 6 units wide on a box from 0 to 100 runs from 3 to 97
        // and covers 0 to 100.
        const double half = m_pen.width * Device / report::PenDotsPerInch / 2;
        rect.adjust(half, half, -half, -half);
    }
    return rect;
}

void DevicePainter::lineTo(QPointF point)
{
    m_painter.setPen(qPenOf(m_pen));
    m_painter.drawLine(device(m_position), device(point));
    // The end becomes the start of the next line, so a chain of lines needs only one moveTo.
    m_position = point;
}

void DevicePainter::rectangle(QPointF corner1, QPointF corner2)
{
    usePenAndBrush();
    m_painter.drawRect(shapeRect(corner1, corner2));
}

void DevicePainter::roundRect(QPointF corner1, QPointF corner2, QSizeF ellipse)
{
    usePenAndBrush();
    // The ellipse gives full width and height while Qt wants radii, hence the halves. AbsoluteSize
    // makes Qt read them as lengths, not percentages of the rectangle.
    m_painter.drawRoundedRect(
        shapeRect(corner1, corner2), ellipse.width() * Device / 2, ellipse.height() * Device / 2, Qt::AbsoluteSize);
}

void DevicePainter::ellipse(QPointF corner1, QPointF corner2)
{
    usePenAndBrush();
    m_painter.drawEllipse(shapeRect(corner1, corner2));
}

void DevicePainter::arc(ArcKind kind, QPointF corner1, QPointF corner2, QPointF start, QPointF end)
{
    usePenAndBrush();
    const QRectF rect = shapeRect(corner1, corner2);
    // Worked out on the rectangle already inset for the pen, the same one that is drawn. Qt reads
    // both values as sixteenths of a degree.
    const auto [from, span] = report::arcAngles(rect, device(start), device(end));
    switch (kind) {
    case ArcKind::Arc:
        m_painter.drawArc(rect, from, span);
        break;
    case ArcKind::Chord:
        m_painter.drawChord(rect, from, span);
        break;
    case ArcKind::Pie:
        m_painter.drawPie(rect, from, span);
        break;
    }
}

void DevicePainter::polyline(const std::vector<QPoint> &devicePixels)
{
    m_painter.setPen(qPenOf(m_pen));
    m_painter.drawPolyline(polygonOf(devicePixels, resolution()));
}

void DevicePainter::polygon(const std::vector<QPoint> &devicePixels)
{
    usePenAndBrush();
    m_painter.drawPolygon(polygonOf(devicePixels, resolution()));
}

void DevicePainter::fillRect(QPoint corner1, QPoint corner2)
{
    const double scale = Device / resolution();
    // Uses the stored brush directly and draws no outline, so the QPainter's own pen and brush
    // stay as they were.
    m_painter.fillRect(
        QRectF(QPointF(corner1) * scale, QPointF(corner2) * scale).normalized(), report::toQBrush(m_brush));
}

void DevicePainter::printText(QPointF baseline, const std::string &cp1252)
{
    if (cp1252.empty())
        return;
    const QFont font = qFontOf(m_font);
    const QString text = text::toQString(cp1252);
    const QPointF at = device(baseline);
    if (m_textBackground == report::TextBackground::Opaque) {
        // The box starts one ascent above the baseline: with an ascent of 80 and a descent of 20,
        // a baseline at 500 gives a box from 420 to 520.
        const QFontMetricsF metrics(font, m_painter.device());
        m_painter.fillRect(QRectF(at.x(), at.y() - metrics.ascent(), metrics.horizontalAdvance(text), metrics.height()),
            m_backgroundColor);
    }
    m_painter.save();
    m_painter.setFont(font);
    m_painter.setPen(m_font.color);
    // Moving before turning makes the text rotate about the start of its baseline. Qt turns
    // clockwise for positive angles, so the minus sign makes a positive rotation counterclockwise.
    m_painter.translate(at);
    m_painter.rotate(-m_font.rotation);
    m_painter.drawText(QPointF(0, 0), text);
    m_painter.restore();
}

double DevicePainter::textWidth(const std::string &cp1252) const
{
    // The same font and device as in printText, so the measured width matches the drawn one; 300
    // device units at 600 per inch return 0.5.
    const QFontMetricsF metrics(qFontOf(m_font), m_painter.device());
    return metrics.horizontalAdvance(text::toQString(cp1252)) / Device;
}

void DevicePainter::stretchImage(const QImage &image, const QRectF &inches)
{
    m_painter.drawImage(QRectF(device(inches.topLeft()), device(inches.bottomRight())).normalized(), image);
}

void DevicePainter::saveGraphics()
{
    // The position and the text background are not saved, so a restore leaves them as they are.
    m_saved.push_back({m_pen, m_brush, m_font, m_clip});
    m_painter.save();
}

void DevicePainter::restoreGraphics()
{
    // A restore without a matching save is ignored, so the QPainter's stack is never popped past
    // what was pushed here.
    if (m_saved.empty())
        return;
    m_pen = m_saved.back().pen;
    m_brush = m_saved.back().brush;
    m_font = m_saved.back().font;
    m_clip = m_saved.back().clip;
    m_saved.pop_back();
    m_painter.restore();
}

std::optional<QRectF> DevicePainter::clip() const
{
    return m_clip;
}

void DevicePainter::setClip(const QRectF &inches)
{
    // Replaces the current clip instead of intersecting with it; a caller that wants to narrow it
    // must combine it with clip() first.
    m_clip = inches.normalized();
    m_painter.setClipRect(QRectF(device(m_clip->topLeft()), device(m_clip->bottomRight())));
}

void DevicePainter::clearClip()
{
    m_clip.reset();
    m_painter.setClipping(false);
}

void DevicePainter::resetPrintState()
{
    // Only the stored values change; the font, text background and clip stay.
    m_pen = report::Pen();
    m_brush = report::Brush();
    m_position = QPointF();
}

QSizeF DevicePainter::pageInchesPerInch() const
{
    // The lengths of the transformed unit axes, so a rotation does not disturb the scale: half
    // size with a quarter turn has m11 = 0 and m12 = 0.5, which still gives 0.5.
    const QTransform &transform = m_painter.worldTransform();
    return {std::hypot(transform.m11(), transform.m12()), std::hypot(transform.m21(), transform.m22())};
}

void playMetafile(QPainter &painter, const EmfFile &metafile, double xUnitsPerInch, double yUnitsPerInch)
{
    // Without a budget, pagePictures() returns null to the playback.
    DevicePainter device(painter, nullptr);
    (void)playback(device, metafile, xUnitsPerInch, yUnitsPerInch, QPointF(0, 0));
}

void playMetafile(QPainter &painter, const EmfFile &metafile, double xUnitsPerInch, double yUnitsPerInch,
    report::PixelBudget &pagePictures)
{
    DevicePainter device(painter, &pagePictures);
    (void)playback(device, metafile, xUnitsPerInch, yUnitsPerInch, QPointF(0, 0));
}

} // namespace metafile
