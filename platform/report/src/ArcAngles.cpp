/*
 * Turns an arc's box and two points into the start angle and the sweep, in sixteenths of a degree,
 * counter-clockwise.
 */
#include "report/ArcAngles.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace report {

std::pair<int, int> arcAngles(const QRectF &rect, QPointF start, QPointF end)
{
    const QPointF centre = rect.center();
    const double rx = std::max(rect.width() / 2, 1e-9);
    const double ry = std::max(rect.height() / 2, 1e-9);
    const auto angleOf = [&](QPointF point) {
        return qRadiansToDegrees(std::atan2(-(point.y() - centre.y()) / ry, (point.x() - centre.x()) / rx));
    };
    const double from = angleOf(start);
    double span = angleOf(end) - from;
    // Equal directions give a full turn; from 90 to 0 degrees sweeps 270, or 4320 sixteenths.
    while (span <= 0)
        span += 360;
    return {static_cast<int>(std::lround(from * 16)), static_cast<int>(std::lround(span * 16))};
}

} // namespace report
