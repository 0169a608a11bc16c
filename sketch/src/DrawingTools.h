// Not API. The few drawing operations of the original screen canvas that the sketch objects are
// written against, on a QPainter: rectangles and ellipses whose right and bottom edges are
// exclusive, text placed by its top left corner and turned about it, fonts sized for the screen.
#pragma once

#include "sketch/QKDrawObjects.h"

#include <QFont>
#include <QPainter>

#include <cstdint>
#include <optional>

namespace sketch::drawing {

// Pixel arithmetic on coordinates that came from outside: every int a coordinate can hold, plus
// offsets and label distances, without overflow.
struct Pixel64
{
    std::int64_t x = 0;
    std::int64_t y = 0;

    friend Pixel64 operator+(Pixel64 a, Pixel64 b) { return {a.x + b.x, a.y + b.y}; }
    friend Pixel64 operator-(Pixel64 a, Pixel64 b) { return {a.x - b.x, a.y - b.y}; }
    friend bool operator==(Pixel64, Pixel64) = default;
};

Pixel64 toPixel64(QPoint point);
// Held to the int range.
QPoint toQPoint(Pixel64 pixel);
// Held to a box far beyond any paint device, for Qt's rectangles, ellipses and regions: a shape
// reaching further is cut there, which changes nothing that can be seen.
QPoint drawablePoint(Pixel64 pixel);
// v cut toward zero, held far inside the int64 range (NaN gives 0).
std::int64_t truncPixel(double v);
// The pixel of a point in inches: each coordinate RoundToPixel(v * Zoom).
QPoint pixelOf(QPointF inches, double Zoom);

// Cosine and sine of whole or fractional degrees, exact at multiples of 90.
double cosDegrees(double degrees);
double sinDegrees(double degrees);

// The screen the sketch was drawn on.
constexpr double ScreenPixelsPerInch = 96.0;
constexpr double PointsPerInch = 72.0;

// What of the painter's logical plane can show anything: its clip, else its whole device.
QRect shownRect(const QPainter &canvas);
// The pixels of the ellipse inscribed in the box (both edges inclusive) that lie in the window:
// built row by row, since Qt's own elliptic regions take seconds from a few thousand pixels up
// and never end beyond about forty thousand.
QRegion ellipseRegion(const QRect &box, const QRect &window);

// The object's font at a size in points: never below 1 point.
QFont sketchFont(const TQKFont &font, int points);
// A font's size on a canvas at a drawing factor: size * Zoom points, at least 1.
int fontPointsAt(const TQKFont &font, double Zoom);

Qt::BrushStyle qtBrushStyle(TBrushStyle style);
Qt::PenStyle qtPenStyle(TPenStyle style);

// The rectangle of the corners (left, top) and (right, bottom), right and bottom exclusive:
// filled with the painter's brush, outlined with its pen.
void rectangle(QPainter &canvas, Pixel64 topLeft, Pixel64 bottomRight);
// The ellipse inscribed in that rectangle.
void ellipse(QPainter &canvas, Pixel64 topLeft, Pixel64 bottomRight);
// A line that starts where it ends covers no pixel.
void line(QPainter &canvas, Pixel64 from, Pixel64 to);

// The text's pixel width and height in the painter's font.
QSize textExtent(const QPainter &canvas, const QString &text);
// Writes the text in the painter's font and the colour, its top left corner at the point, turned
// about it by angle degrees counter-clockwise; with a background colour the text's cell is filled
// first.
void textOut(QPainter &canvas, Pixel64 topLeft, double angle, const QString &text, const QColor &color,
    const std::optional<QColor> &background);

} // namespace sketch::drawing
