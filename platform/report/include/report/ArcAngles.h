// Arcs, chords and pies come to us as a rectangle's ellipse and two points, and QPainter takes them
// as a start angle and a span: the report canvas and the metafile player both draw them, so both
// convert through this one rule.
#pragma once

#include <QPointF>
#include <QRectF>

#include <utility>

namespace report {

// The arc's ends lie where the rays from the rectangle's centre through `start` and `end` meet the
// ellipse, and it runs counter-clockwise from one to the other (the whole ellipse when the two rays
// coincide). Returns QPainter's start angle and span: parametric angles of the ellipse, in
// sixteenths of a degree. `rect` and the points are in the same units, y growing downwards; a
// rectangle without height or width still gives angles, never a division by zero.
std::pair<int, int> arcAngles(const QRectF &rect, QPointF start, QPointF end);

} // namespace report
