// The one rule that turns an arc given by a rectangle and two points into QPainter's start angle and
// span, for the canvas and the metafile player alike. Angles are worked out by hand from the rays'
// slopes; QPainter counts sixteenths of a degree, counter-clockwise from three o'clock.
#include "report/ArcAngles.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

#include <ostream>

namespace report {
namespace {

struct ArcAnglesCase
{
    const char *name;
    QRectF rect; // y grows downwards, as on the page
    QPointF start;
    QPointF end;
    int startAngle; // 1/16 degree
    int span; // 1/16 degree
};

void PrintTo(const ArcAnglesCase &row, std::ostream *out)
{
    *out << row.name;
}

// Every circle row has its centre at (100, 100) and a radius of 100.
const QRectF circle(0, 0, 200, 200);

const ArcAnglesCase arcAnglesCases[] = {
    // Right to top, top to left, left to bottom, bottom to right: 90 degrees each.
    {"RightToTop", circle, {200, 100}, {100, 0}, 0, 1440},
    {"TopToLeft", circle, {100, 0}, {0, 100}, 1440, 1440},
    // A point level with the centre on the left reads as -180 degrees (the y offset is a negative
    // zero for atan2), the same direction as 180: QPainter takes a negative start as it is.
    {"LeftToBottom", circle, {0, 100}, {100, 200}, -2880, 1440},
    // Bottom is -90 degrees.
    {"BottomToRight", circle, {100, 200}, {200, 100}, -1440, 1440},
    // Counter-clockwise always: an end clockwise of the start goes the long way round.
    {"TopToRightTheLongWay", circle, {100, 0}, {200, 100}, 1440, 4320},
    // The points only aim the rays: far outside (or inside) the ellipse they give the same angles.
    {"PointsOffTheEllipse", circle, {1000, 100}, {100, 99}, 0, 1440},
    // Two rays that coincide draw the whole ellipse, not nothing.
    {"StartEqualsEndIsFullCircle", circle, {200, 100}, {200, 100}, 0, 5760},
    {"SameRayIsFullCircle", circle, {0, 0}, {50, 50}, 2160, 5760},
    // A ray through (300, 0) rises 100 for 200 across: atan(1/2) = 26.565 degrees = 425.04/16,
    // rounded to 425; the span to the top, 63.435 degrees = 1014.96/16, rounds to 1015 on its own.
    {"RoundedToSixteenths", circle, {300, 0}, {100, 0}, 425, 1015},
    // An ellipse twice as wide as high: the corner (400, 0) lies at 45 degrees of the ellipse's
    // parameter (x = 200 cos t, y = 100 sin t), not at the 26.6 degrees of the ray's slope.
    {"ParametricOnAWideEllipse", QRectF(0, 0, 400, 200), {400, 0}, {0, 0}, 720, 1440},
    // A flat rectangle (no height) has no vertical radius: points on its line lie at 0 and 180
    // degrees (the left one reads as -180, the same direction), the half ellipse between them.
    {"FlatRightToLeft", QRectF(0, 100, 200, 0), {200, 100}, {0, 100}, 0, 2880},
    {"FlatLeftToRight", QRectF(0, 100, 200, 0), {0, 100}, {200, 100}, -2880, 2880},
    // Off its line a point is straight above (90) or below (-90) the flat ellipse's centre.
    {"FlatAboveToBelow", QRectF(0, 100, 200, 0), {200, 50}, {0, 150}, 1440, 2880},
    // A rectangle without width: right of its line is 0 degrees, left 180.
    {"NarrowRightToLeft", QRectF(100, 0, 0, 200), {150, 0}, {50, 0}, 0, 2880},
};

class ArcAnglesTest : public testcases::TestWithCase<ArcAnglesCase>
{
};

CASE_TEST(ArcAnglesTest, GivesQtStartAndSpan)
{
    const ArcAnglesCase &row = GetParam();
    const auto [startAngle, span] = arcAngles(row.rect, row.start, row.end);
    EXPECT_EQ(startAngle, row.startAngle);
    EXPECT_EQ(span, row.span);
}

INSTANTIATE_CASES(RectangleAndPoints, ArcAnglesTest, arcAnglesCases,
    [](const testing::TestParamInfo<ArcAnglesCase> &row) { return std::string(row.param.name); });

} // namespace
} // namespace report
