/*
 * Paints for a block through transforms taken from it, so callers give points in the block frame
 * and never touch the painter. Shapes are mapped point by point to the diagram and drawn with the
 * current Pen and Brush, which are applied at each call. Text takes another path: its box is laid
 * out in block units, and only the centre is mapped before the lines are written at the given
 * angle.
 */
#include "blocks/BlockCanvas.h"

#include "DrawingTools.h"

#include <text/Encoding.h>

#include <QFontMetricsF>

#include <algorithm>
#include <string_view>

namespace sketch {

namespace {

constexpr int OpaqueAlpha = 255;
constexpr int FullTransparency = 100;

// Splits at line feeds and drops one carriage return before each. Empty text yields one empty
// line, and a trailing line feed adds an empty last line that counts in the height. The views
// point into the caller's text, which must outlive them.
std::vector<std::string_view> textLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (;;) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            return lines;
        text.remove_prefix(end + 1);
    }
}

QFont blockFont(const TBlockFont &font)
{
    QFont result(text::toQString(font.Name));
    const double pixels = font.Size * drawing::ScreenPixelsPerInch / drawing::PointsPerInch;
    // Qt does not accept a pixel size of zero or less, so tiny fonts are held at one pixel.
    result.setPixelSize(std::max(1, RoundToPixel(pixels)));
    return result;
}

// Centres when neither flag is set: a length of 40 in a cell of 100 starts 30 in, and one of 140
// starts 20 before the cell, overhanging equally on both sides.
double alignedStart(double cellStart, double cellLength, double length, bool atStart, bool atEnd)
{
    if (atStart)
        return cellStart;
    if (atEnd)
        return cellStart + cellLength - length;
    return cellStart + (cellLength - length) / 2;
}

} // namespace

QPen qtPen(const TBlockPen &pen)
{
    if (pen.Style == psClear || pen.Transparency >= FullTransparency)
        return Qt::NoPen;
    QColor color = ColorToQColor(pen.Color);
    // The product comes before the integer division, as the quotient alone would be 0 or 1; a
    // transparency of 50 gives 12750 / 100 = 127. Negative values count as opaque, which keeps
    // alpha within 255.
    color.setAlpha(OpaqueAlpha * (FullTransparency - std::max(pen.Transparency, 0)) / FullTransparency);
    return QPen(color, pen.Width, drawing::qtPenStyle(pen.Style), Qt::FlatCap, Qt::MiterJoin);
}

// The transforms are copied once, so a block moved or turned while the canvas lives is still drawn
// at its old place.
TBlockCanvas::TBlockCanvas(QPainter &painter, const TDiagramBlock &block, bool smooth)
    : m_painter(painter)
    , m_frameToBlock(block.FrameToBlock())
    , m_frameToDiagram(block.FrameToDiagram())
    , m_blockToDiagram(block.BlockToDiagram())
    , m_smooth(smooth)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, smooth);
    m_painter.setRenderHint(QPainter::TextAntialiasing, smooth);
}

TBlockCanvas::~TBlockCanvas()
{
    m_painter.restore();
}

void TBlockCanvas::applyPen()
{
    m_painter.setPen(qtPen(Pen));
}

void TBlockCanvas::applyBrush()
{
    m_painter.setBrush(QBrush(ColorToQColor(Brush.Color), drawing::qtBrushStyle(Brush.Style)));
}

void TBlockCanvas::Line(QPointF from, QPointF to)
{
    applyPen();
    // The points are mapped instead of the painter, which keeps the frame's scale out of the pen
    // width.
    m_painter.drawLine(m_frameToDiagram.map(from), m_frameToDiagram.map(to));
}

void TBlockCanvas::Polyline(const std::vector<QPointF> &points)
{
    if (points.size() < 2)
        return;
    QPolygonF polygon;
    for (const QPointF &point : points)
        polygon << m_frameToDiagram.map(point);
    applyPen();
    m_painter.drawPolyline(polygon);
}

void TBlockCanvas::DrawPath(const QPainterPath &path)
{
    applyPen();
    applyBrush();
    m_painter.drawPath(m_frameToDiagram.map(path));
}

void TBlockCanvas::Rectangle(const QRectF &frameRect)
{
    QPainterPath path;
    path.addRect(frameRect.normalized());
    DrawPath(path);
}

void TBlockCanvas::FillRect(const QRectF &frameRect)
{
    QPainterPath path;
    path.addRect(frameRect.normalized());
    applyBrush();
    // The painter is left without a pen; this harms nothing later because the outlined shapes
    // apply Pen again before drawing.
    m_painter.setPen(Qt::NoPen);
    m_painter.drawPath(m_frameToDiagram.map(path));
}

void TBlockCanvas::Text(const TTextCell &cell, const TBlockFont &font, double angle)
{
    if (cell.Text.empty())
        return;
    const QFont qfont = blockFont(font);
    const QFontMetricsF metrics(qfont, m_painter.device());
    const std::vector<std::string_view> lines = textLines(cell.Text);
    std::vector<QString> shown;
    double boxWidth = 0;
    for (const std::string_view line : lines) {
        shown.push_back(text::toQString(line));
        boxWidth = std::max(boxWidth, metrics.horizontalAdvance(shown.back()));
    }
    const double lineHeight = metrics.height();
    const double boxHeight = lineHeight * static_cast<double>(lines.size());

    // The cell goes from percent to block units so that it can be compared with the measured text,
    // whose size does not stretch with the block.
    const QRectF cellRect = m_frameToBlock.mapRect(QRectF(cell.Left, cell.Top, cell.Width, cell.Height));
    const double boxLeft = alignedStart(
        cellRect.left(), cellRect.width(), boxWidth, cell.Alignment == taLeftJustify, cell.Alignment == taRightJustify);
    const double boxTop =
        alignedStart(cellRect.top(), cellRect.height(), boxHeight, cell.VertAlign == vaTop, cell.VertAlign == vaBottom);
    const QPointF centre = m_blockToDiagram.map(QPointF(boxLeft + boxWidth / 2, boxTop + boxHeight / 2));

    m_painter.save();
    m_painter.translate(centre);
    m_painter.rotate(angle);
    m_painter.setFont(qfont);
    m_painter.setPen(ColorToQColor(font.Color));
    // The origin is now the centre of the box, so the first line starts half a box height above
    // it.
    double lineTop = -boxHeight / 2;
    for (const QString &line : shown) {
        const double lineWidth = metrics.horizontalAdvance(line);
        const double lineLeft = alignedStart(
            -boxWidth / 2, boxWidth, lineWidth, cell.Alignment == taLeftJustify, cell.Alignment == taRightJustify);
        // drawText takes the baseline, hence the ascent added to the top of the line.
        m_painter.drawText(QPointF(lineLeft, lineTop + metrics.ascent()), line);
        lineTop += lineHeight;
    }
    m_painter.restore();
}

} // namespace sketch
