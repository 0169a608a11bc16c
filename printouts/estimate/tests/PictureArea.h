// Where a red test picture lands on a page rendered to an image: the cover pages' picture boxes
// are measured by it, in the estimate's and the contractor's printouts alike.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>

namespace picturearea {

// The resolution the pages are rendered at to measure a picture.
inline constexpr double PictureDpi = 100;

// A red picture of the size as a JPEG, as a diagram keeps it in its ImageData blob; empty when it
// could not be encoded.
inline QByteArray redJpeg(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPG", 95))
        return {};
    return jpeg;
}

// Where the red of a picture landed on the page, in pixels at PictureDpi.
inline QRect redArea(const QImage &page)
{
    QRect area;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor pixel = page.pixelColor(x, y);
            if (pixel.red() > 200 && pixel.green() < 90 && pixel.blue() < 90)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

// The white paper above the picture's area up to what is drawn over it (a section's title bar), in
// inches.
inline double whiteAbove(const QImage &page, const QRect &area)
{
    int barEdge = area.top() - 1;
    while (barEdge > 0 && page.pixelColor(area.left() + 2, barEdge).lightness() > 245)
        --barEdge;
    return (area.top() - barEdge) / PictureDpi;
}

} // namespace picturearea
