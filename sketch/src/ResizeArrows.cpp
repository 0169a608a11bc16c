/*
 * Draws an upward arrow in code and rotates it for the requested direction, so the four pictures
 * share one shape and one size.
 */
#include "ResizeArrows.h"

#include <QPainter>
#include <QPolygon>
#include <QTransform>

namespace sketch {

namespace {

constexpr int ArrowSide = 23;
const QColor SeeThrough(255, 0, 255);
const QColor ArrowFace(192, 192, 192);

QImage upArrow()
{
    QImage arrow(ArrowSide, ArrowSide, QImage::Format_RGB32);
    arrow.fill(SeeThrough);
    QPainter painter(&arrow);
    // No smoothing: every pixel must be either the face or exactly the see-through colour.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ArrowFace);
    // The head spans rows 3 to 11 and the shaft rows 11 to 19, both centred on column 11 of 0 to
    // 22. Three free pixels stay above and below, so a rotated arrow stays centred.
    painter.drawPolygon(QPolygon({QPoint(11, 3), QPoint(19, 11), QPoint(3, 11)}));
    painter.drawRect(8, 11, 7, 9);
    return arrow;
}

} // namespace

QImage ResizeArrowBitmap(ArrowDirection direction)
{
    int degrees = 0;
    switch (direction) {
    case ArrowDirection::Up:
        degrees = 0;
        break;
    case ArrowDirection::Left:
        degrees = 270;
        break;
    case ArrowDirection::Down:
        degrees = 180;
        break;
    case ArrowDirection::Right:
        degrees = 90;
        break;
    }
    // Positive angles turn clockwise on screen, so 90 points right.
    return upArrow().transformed(QTransform().rotate(degrees));
}

} // namespace sketch
