// What the diagram block tests share: a diagram painted on a white image at a zoom, and the
// colours the blocks draw in as an image holds them.
#pragma once

#include "SketchTestSupport.h"
#include "blocks/DiagramModel.h"

#include <QColor>
#include <QImage>
#include <QPainter>

namespace sketchtest {

inline QImage paintedDiagram(sketch::TatDiagram &diagram, QSize size, double zoom)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(zoom, zoom);
    diagram.Paint(painter);
    return image;
}

// Pixels of text or other dark ink: every channel below 100, whatever anti-aliasing did.
inline int countDarkPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += pixel.red() < 100 && pixel.green() < 100 && pixel.blue() < 100 ? 1 : 0;
        }
    }
    return count;
}

// The blocks' colours as an image holds them (red, green, blue).
inline const QColor White(255, 255, 255);
inline const QColor Gray(128, 128, 128);
inline const QColor DarkBlue(0, 0x33, 0x66);
inline const QColor Silver(192, 192, 192);
inline const QColor Green(0, 128, 0);
inline const QColor Purple(128, 0, 128);
inline const QColor LightGray(0xCD, 0xCD, 0xCD);

} // namespace sketchtest
