#include "DrawingCursors.h"

#include <core/Misc_Funcs.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

#include <cassert>
#include <utility>

namespace sketch {

namespace {

constexpr int CursorSide = 32;
constexpr int HotSpot = 15;

QPixmap crossHair(bool drawing)
{
    QPixmap picture(CursorSide, CursorSide);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A white halo keeps the black hair visible over the sketch's black lines.
    for (const auto &[colour, width] : {std::pair{QColor(Qt::white), 3}, std::pair{QColor(Qt::black), 1}}) {
        painter.setPen(QPen(colour, width));
        painter.drawLine(HotSpot, 1, HotSpot, HotSpot - 3);
        painter.drawLine(HotSpot, HotSpot + 3, HotSpot, CursorSide - 2);
        painter.drawLine(1, HotSpot, HotSpot - 3, HotSpot);
        painter.drawLine(HotSpot + 3, HotSpot, CursorSide - 2, HotSpot);
    }
    if (drawing) {
        // A keyboard drawing is under way: a pen box at the hair's foot.
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::white);
        painter.drawRect(HotSpot + 5, HotSpot + 5, 7, 7);
    }
    return picture;
}

} // namespace

QCursor DrawingCursor(int id)
{
    assert(id == crCrosshair || id == crCh2);
    return QCursor(crossHair(id == crCh2), HotSpot, HotSpot);
}

void SetDrawingCursor(int id)
{
    if (!qGuiApp)
        return;
    core::SetScreenCursor(DrawingCursor(id));
}

} // namespace sketch
