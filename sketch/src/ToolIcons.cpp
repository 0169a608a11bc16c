/*
 * Draws the tool pictures as vector strokes and packs each into an icon at two sizes. ToolIcon
 * calls paintedPicture once per size; that prepares a transparent pixmap, scales the painter from
 * the design grid and lets drawPicture choose the drawing function. The drawing functions share
 * one painter and set their own pen and brush before drawing, so they do not depend on what was
 * set earlier. Later shapes cover earlier ones, which makes the order of calls part of each
 * picture.
 */
#include "ToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <array>
#include <cstddef>

namespace sketch {

// A namespace of their own: the module is compiled in batches, and names such as drawLine are
// common among its files.
namespace toolpictures {
namespace {

// The pictures are drawn on a grid of 24 by 24 and scaled to the side asked for.
constexpr double DesignSide = 24;
// In grid units, so it grows with the picture: at a side of 48 the stroke is 4 pixels wide.
constexpr double StrokeWidth = 2;
const QColor Ink(32, 32, 32);
// The pencil that marks a tool which edits, rather than draws.
const QColor PencilColor(214, 140, 20);
const QColor EraseColor(200, 30, 30);

// Also clears the brush, so a filled shape must set its brush after this call. Round caps carry a
// line half the pen width beyond its end points.
void setStroke(
    QPainter &painter, double width = StrokeWidth, Qt::PenStyle style = Qt::SolidLine, const QColor &color = Ink)
{
    QPen pen(color, width, style, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
}

// An open V through the tip, drawn with whatever pen the caller has set.
void drawArrowHead(QPainter &painter, QPointF tip, QPointF left, QPointF right)
{
    painter.drawPolyline(QPolygonF{left, tip, right});
}

// Sits in the lower right corner, a wide coloured body with a thin ink point at (12.5, 23.5). The
// editing pictures call it last so that it lies on top; it leaves its own pen set.
void drawPencil(QPainter &painter)
{
    setStroke(painter, 3, Qt::SolidLine, PencilColor);
    painter.drawLine(QPointF(14, 22), QPointF(22, 14));
    setStroke(painter, 1.5);
    painter.drawLine(QPointF(12.5, 23.5), QPointF(14, 22));
}

void drawPointer(QPainter &painter)
{
    setStroke(painter, 1);
    painter.setBrush(Ink);
    // The first corner, (7, 3), is the tip; drawPolygon closes the outline back to it.
    painter.drawPolygon(QPolygonF{{7, 3}, {7, 19}, {10.5, 15.5}, {13.5, 21.5}, {16, 20.5}, {13, 14.5}, {18, 14.5}});
}

void drawLine(QPainter &painter)
{
    setStroke(painter);
    painter.drawLine(QPointF(4, 20), QPointF(20, 4));
}

void drawRectangle(QPainter &painter)
{
    setStroke(painter);
    painter.drawRect(QRectF(4, 6, 16, 12));
}

void drawTextTool(QPainter &painter)
{
    // A capital A drawn in strokes, so that it looks the same whatever fonts the machine has.
    setStroke(painter, 2.5);
    painter.drawPolyline(QPolygonF{{5, 20}, {12, 4}, {19, 20}});
    // At a height of 14 the legs stand at about 7.6 and 16.4, so a bar from 8 to 16 with round
    // caps meets both.
    painter.drawLine(QPointF(8, 14), QPointF(16, 14));
}

void drawDimensionLine(QPainter &painter)
{
    setStroke(painter, 1.5);
    painter.drawLine(QPointF(3, 12), QPointF(21, 12));
    painter.drawLine(QPointF(3, 7), QPointF(3, 17));
    painter.drawLine(QPointF(21, 7), QPointF(21, 17));
    // The tips stop one unit short of the end marks at 3 and 21, so that arrow and mark stay
    // distinct.
    drawArrowHead(painter, {4, 12}, {8, 9}, {8, 15});
    drawArrowHead(painter, {20, 12}, {16, 9}, {16, 15});
}

void drawZoom(QPainter &painter)
{
    setStroke(painter);
    painter.drawEllipse(QPointF(10, 10), 6, 6);
    setStroke(painter, 3.5);
    // On the diagonal the lens's rim lies at about 10 + 4.24 = 14.24, so the handle starts just
    // where the circle ends.
    painter.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
}

void drawEllipse(QPainter &painter)
{
    setStroke(painter);
    painter.drawEllipse(QRectF(3, 6, 18, 12));
}

void drawThickLine(QPainter &painter)
{
    // The ends are set further in than those of the thin line, because the caps add 2.5 units
    // here.
    setStroke(painter, 5);
    painter.drawLine(QPointF(5, 19), QPointF(19, 5));
}

void drawLabelLine(QPainter &painter)
{
    setStroke(painter, 1.5);
    painter.drawLine(QPointF(2, 12), QPointF(22, 12));
    // The white filling hides the middle of the line, so the box has to come after it.
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(7, 7, 10, 10));
    painter.drawLine(QPointF(9.5, 10.5), QPointF(14.5, 10.5));
    painter.drawLine(QPointF(9.5, 13.5), QPointF(14.5, 13.5));
}

void drawDotLine(QPainter &painter)
{
    setStroke(painter);
    painter.setBrush(Ink);
    for (int dot = 0; dot < 5; ++dot) {
        // Gives 4, 8, 12, 16 and 20, with heights from 20 down to 4, so the dots climb along the
        // same diagonal as the plain line. With half the pen width added, each dot has a radius of
        // 1.8.
        const double at = 4 + dot * 4;
        painter.drawEllipse(QPointF(at, 24 - at), 0.8, 0.8);
    }
}

void drawSwiftdraft(QPainter &painter)
{
    // A keyboard: Swiftdraft draws from typed lengths and directions.
    setStroke(painter, 1.5);
    painter.drawRoundedRect(QRectF(2, 7, 20, 12), 2, 2);
    // Without an outline the keys keep their exact size of 2, which leaves gaps of 1.2 between
    // columns and 1 between rows. The last column ends at 19.3, inside the case's edge at 22.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Ink);
    for (int row = 0; row < 2; ++row) {
        for (int key = 0; key < 5; ++key)
            painter.drawRect(QRectF(4.5 + key * 3.2, 9.5 + row * 3, 2, 2));
    }
    // The long bar under the two key rows is the space bar.
    painter.drawRect(QRectF(7, 15.5, 10, 1.8));
}

void drawEditText(QPainter &painter)
{
    setStroke(painter, 2.5);
    painter.drawLine(QPointF(3, 4), QPointF(15, 4));
    painter.drawLine(QPointF(9, 4), QPointF(9, 18));
    drawPencil(painter);
}

void drawEditFont(QPainter &painter)
{
    setStroke(painter, 2.5);
    // One stroke makes the top arm and the stem of a capital F; the shorter middle arm follows.
    painter.drawPolyline(QPolygonF{{14, 4}, {5, 4}, {5, 19}});
    painter.drawLine(QPointF(5, 11), QPointF(12, 11));
    drawPencil(painter);
}

void drawEditFillColor(QPainter &painter)
{
    painter.setPen(Qt::NoPen);
    const std::array<QColor, 3> stripes{QColor(220, 40, 40), QColor(40, 170, 60), QColor(40, 80, 220)};
    for (std::size_t i = 0; i < stripes.size(); ++i) {
        painter.setBrush(stripes[i]);
        // Three stripes of 4.67 make 14.01, the height of the frame, which is drawn afterwards and
        // covers their outer edges.
        painter.drawRect(QRectF(3, 3 + i * 4.67, 15, 4.67));
    }
    setStroke(painter, 1.5);
    painter.drawRect(QRectF(3, 3, 15, 14));
    drawPencil(painter);
}

void drawEditFillStyle(QPainter &painter)
{
    const QRectF square(3, 3, 15, 14);
    // The clip cuts the hatching at the square. It must be gone before the frame and the pencil
    // are drawn, or it would cut off the frame's outer half and the part of the pencil outside.
    painter.save();
    painter.setClipRect(square);
    setStroke(painter, 1);
    // Seven pairs of crossing diagonals, 4 units apart. The outer ones start beyond the square,
    // such as (-9, 3) to (5, 17) at offset -12, so that the corners are hatched too.
    for (double offset = -12; offset <= 12; offset += 4) {
        painter.drawLine(QPointF(3 + offset, 3), QPointF(17 + offset, 17));
        painter.drawLine(QPointF(17 + offset, 3), QPointF(3 + offset, 17));
    }
    painter.restore();
    setStroke(painter, 1.5);
    painter.drawRect(square);
    drawPencil(painter);
}

void drawEditPenColor(QPainter &painter)
{
    setStroke(painter, 2.5, Qt::SolidLine, QColor(220, 40, 40));
    // The next two lines repeat this one, each moved by (3, 3).
    painter.drawLine(QPointF(3, 14), QPointF(12, 3));
    setStroke(painter, 2.5, Qt::SolidLine, QColor(40, 170, 60));
    painter.drawLine(QPointF(6, 17), QPointF(15, 6));
    setStroke(painter, 2.5, Qt::SolidLine, QColor(40, 80, 220));
    painter.drawLine(QPointF(9, 20), QPointF(18, 9));
    drawPencil(painter);
}

void drawEditPenStyle(QPainter &painter)
{
    setStroke(painter, 2);
    painter.drawLine(QPointF(3, 5), QPointF(17, 5));
    // Dash and dot lengths are measured in pen widths, so the pattern scales along with the
    // picture.
    setStroke(painter, 2, Qt::DashLine);
    painter.drawLine(QPointF(3, 10), QPointF(17, 10));
    setStroke(painter, 2, Qt::DotLine);
    painter.drawLine(QPointF(3, 15), QPointF(17, 15));
    drawPencil(painter);
}

// A dimension's line with its label box, and an arrow saying where the label goes.
void drawMoveLabel(QPainter &painter, bool up)
{
    // For up, the line lies low at 19 with the box above it, from 9 to 14; for down, the line lies
    // high at 5 with the box below, from 10 to 15. The arrow has the right side to itself.
    const double lineY = up ? 19 : 5;
    const double boxTop = up ? 9 : 10;
    setStroke(painter, 1.5);
    painter.drawLine(QPointF(2, lineY), QPointF(14, lineY));
    painter.drawRect(QRectF(3, boxTop, 9, 5));
    setStroke(painter, 2);
    if (up) {
        painter.drawLine(QPointF(18.5, 20), QPointF(18.5, 4));
        drawArrowHead(painter, {18.5, 4}, {15, 8}, {22, 8});
    } else {
        painter.drawLine(QPointF(18.5, 4), QPointF(18.5, 20));
        drawArrowHead(painter, {18.5, 20}, {15, 16}, {22, 16});
    }
}

void drawChangeLineType(QPainter &painter)
{
    setStroke(painter, 2);
    painter.drawLine(QPointF(2, 6), QPointF(13, 6));
    setStroke(painter, 2, Qt::DashLine);
    painter.drawLine(QPointF(2, 18), QPointF(13, 18));
    // Round from the one kind to the next.
    setStroke(painter, 1.5);
    QPainterPath turn;
    turn.moveTo(16, 6);
    // The last control point is level with the end, so the curve arrives heading left and the
    // arrow head opens to the right. The bend reaches about 21.25, inside the grid.
    turn.cubicTo(23, 6, 23, 18, 16, 18);
    painter.drawPath(turn);
    drawArrowHead(painter, {16, 18}, {19, 15}, {19.5, 21});
}

// Two overlapping squares; the dark one is the selection, in front or behind.
void drawStacking(QPainter &painter, bool toFront)
{
    setStroke(painter, 1.5);
    const QRectF back(3, 3, 12, 12);
    const QRectF front(9, 9, 12, 12);
    // The second square covers the overlap from 9 to 15, so position is settled by drawing order
    // and the flag just decides which of the two is dark.
    painter.setBrush(toFront ? QBrush(Qt::white) : QBrush(Ink));
    painter.drawRect(back);
    painter.setBrush(toFront ? QBrush(Ink) : QBrush(Qt::white));
    painter.drawRect(front);
}

void drawErase(QPainter &painter)
{
    setStroke(painter, 3, Qt::SolidLine, EraseColor);
    painter.drawLine(QPointF(5, 5), QPointF(19, 19));
    painter.drawLine(QPointF(19, 5), QPointF(5, 19));
}

// There is no default branch: a value without a case draws nothing and its icon stays transparent,
// so a new picture needs its case here.
void drawPicture(QPainter &painter, ToolPicture picture)
{
    switch (picture) {
    case ToolPicture::Pointer:
        return drawPointer(painter);
    case ToolPicture::Line:
        return drawLine(painter);
    case ToolPicture::Rectangle:
        return drawRectangle(painter);
    case ToolPicture::Text:
        return drawTextTool(painter);
    case ToolPicture::DimensionLine:
        return drawDimensionLine(painter);
    case ToolPicture::Zoom:
        return drawZoom(painter);
    case ToolPicture::Ellipse:
        return drawEllipse(painter);
    case ToolPicture::ThickLine:
        return drawThickLine(painter);
    case ToolPicture::LabelLine:
        return drawLabelLine(painter);
    case ToolPicture::DotLine:
        return drawDotLine(painter);
    case ToolPicture::Swiftdraft:
        return drawSwiftdraft(painter);
    case ToolPicture::EditText:
        return drawEditText(painter);
    case ToolPicture::EditFont:
        return drawEditFont(painter);
    case ToolPicture::EditFillColor:
        return drawEditFillColor(painter);
    case ToolPicture::EditFillStyle:
        return drawEditFillStyle(painter);
    case ToolPicture::EditPenColor:
        return drawEditPenColor(painter);
    case ToolPicture::EditPenStyle:
        return drawEditPenStyle(painter);
    case ToolPicture::MoveLabelUp:
        return drawMoveLabel(painter, true);
    case ToolPicture::MoveLabelDown:
        return drawMoveLabel(painter, false);
    case ToolPicture::ChangeLineType:
        return drawChangeLineType(painter);
    case ToolPicture::BringToFront:
        return drawStacking(painter, true);
    case ToolPicture::SendToBack:
        return drawStacking(painter, false);
    case ToolPicture::EraseSelected:
        return drawErase(painter);
    }
}

QPixmap paintedPicture(ToolPicture picture, int side)
{
    QPixmap pixmap(side, side);
    // A new pixmap has undefined contents; this also leaves the ground see-through around the
    // strokes.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // DesignSide is a double, so the division keeps fractions: a side of 36 scales by 1.5. From
    // here on the coordinates are grid units.
    painter.scale(side / DesignSide, side / DesignSide);
    drawPicture(painter, picture);
    return pixmap;
}

} // namespace
} // namespace toolpictures

QIcon ToolIcon(ToolPicture picture)
{
    using toolpictures::paintedPicture;
    QIcon icon;
    // Drawn at twice the size as well, for screens of two device pixels to the pixel.
    icon.addPixmap(paintedPicture(picture, ToolIconSide));
    // Painted afresh from the strokes rather than enlarged from the first, so it stays sharp.
    icon.addPixmap(paintedPicture(picture, 2 * ToolIconSide));
    return icon;
}

} // namespace sketch
