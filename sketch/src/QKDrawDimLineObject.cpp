#include "sketch/QKDrawObjects.h"

#include "DrawingTools.h"

#include <text/Encoding.h>

#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace sketch {

using drawing::Pixel64;

namespace {

constexpr double GapInches = 10.0;
// A plain line is hit this many pixels (plus the gap) either side of it.
constexpr std::int64_t PlainLineReach = 2;
constexpr double FlipDegrees = 180.0;
const QColor WitnessColor(128, 128, 128);
const QColor LabelBackground(255, 255, 255);

enum LineModes : std::int32_t {
    lmPlain = 0,
    lmLength = 1,
    lmLengthFlipped = 2,
    lmLabel = 3,
    lmLabelFlipped = 4,
};

bool isFlipped(std::int32_t lineMode)
{
    return lineMode == lmLengthFlipped || lineMode == lmLabelFlipped;
}

std::string labelOf(std::int32_t lineMode, const std::string &text, double lengthInches)
{
    switch (lineMode) {
    case lmPlain:
        return {};
    case lmLabel:
    case lmLabelFlipped:
        return text;
    default:
        return text.empty() ? FeetInchesLabel(lengthInches) : text;
    }
}

// The label's angle and the unit normal toward the line's positive side, by the direction of the
// line in pixels (y grows downward).
struct Orientation
{
    double angle = 0; // degrees
    double normalX = 0;
    double normalY = 0;
};

Orientation orientationOf(Pixel64 start, Pixel64 end)
{
    if (start == end)
        return {0, 0, 0}; // no offsets at all
    if (start.y == end.y)
        return {0, 0, 1}; // below
    if (start.x == end.x)
        return {90, 1, 0}; // to the right
    const double dx = static_cast<double>(std::llabs(end.x - start.x));
    const double dy = static_cast<double>(std::llabs(end.y - start.y));
    const double a = std::trunc(std::atan(dy / dx) * 180.0 / std::numbers::pi); // 0 to 89
    const bool rising = (end.y < start.y && end.x > start.x) || (end.y > start.y && end.x < start.x);
    if (rising)
        return {a, drawing::cosDegrees(90 - a), drawing::sinDegrees(90 - a)}; // right and down
    return {180 - a, drawing::cosDegrees(a - 90), drawing::sinDegrees(a - 90)}; // right and up
}

// +1 for the positive side, -1 for the negative. A location of 0 counts as negative while the line
// runs upward or rightward, positive while it runs downward or leftward.
int sideOf(Pixel64 start, Pixel64 end, std::int64_t r)
{
    const bool upOrRightward = end.y < start.y || (end.y == start.y && end.x > start.x);
    if (upOrRightward)
        return r > 0 ? 1 : -1;
    return r >= 0 ? 1 : -1;
}

Pixel64 offsetAlong(const Orientation &orientation, std::int64_t magnitude)
{
    const auto m = static_cast<double>(magnitude);
    return {drawing::truncPixel(orientation.normalX * m), drawing::truncPixel(orientation.normalY * m)};
}

// The pixel midpoint of the line, halves cut toward the start.
Pixel64 midpointOf(Pixel64 start, Pixel64 end)
{
    const std::int64_t halfX = std::llabs(end.x - start.x) / 2;
    const std::int64_t halfY = std::llabs(end.y - start.y) / 2;
    return {end.x >= start.x ? start.x + halfX : start.x - halfX, end.y >= start.y ? start.y + halfY : start.y - halfY};
}

// Where a line's parts go, in pixels without the draw offset.
struct LineLayout
{
    Pixel64 start;
    Pixel64 end;
    Pixel64 nearOffset; // the witness lines start here off each end ...
    Pixel64 farOffset; // ... and end here, beyond the label
    Pixel64 middleOffset; // the dotted line through the label centre
    Pixel64 labelCentre;
    double labelAngle = 0;
};

// r: the label's signed distance from the line in pixels; gap: the fixed distance added to it.
LineLayout layoutOf(
    Pixel64 start, Pixel64 end, std::int64_t r, std::int64_t gap, std::int64_t labelHeight, bool flipped)
{
    const Orientation orientation = orientationOf(start, end);
    const int side = sideOf(start, end, r);
    const std::int64_t distance = std::llabs(r) + gap;
    LineLayout layout{start, end, offsetAlong(orientation, side * distance),
        offsetAlong(orientation, side * (distance + labelHeight)),
        offsetAlong(orientation, side * (distance + labelHeight / 2)), {}, orientation.angle};
    layout.labelCentre = midpointOf(start, end) + layout.middleOffset;
    if (flipped)
        layout.labelAngle += FlipDegrees;
    return layout;
}

void drawWitnessLines(QPainter &canvas, const LineLayout &layout, Pixel64 drawOffset)
{
    canvas.setPen(QPen(WitnessColor, 1, Qt::DotLine));
    const Pixel64 start = layout.start + drawOffset;
    const Pixel64 end = layout.end + drawOffset;
    drawing::line(canvas, start + layout.nearOffset, start + layout.farOffset);
    drawing::line(canvas, end + layout.nearOffset, end + layout.farOffset);
    drawing::line(canvas, start + layout.middleOffset, end + layout.middleOffset);
}

// The label turned by its angle and centred on the label centre once turned; its white cell blanks
// the dotted line behind it.
void drawLabel(QPainter &canvas, const LineLayout &layout, const QString &label, QSize extent, const QColor &color,
    Pixel64 drawOffset)
{
    const double t = layout.labelAngle;
    const double halfWidth = extent.width() / 2.0;
    const double halfHeight = extent.height() / 2.0;
    const Pixel64 topLeft{layout.labelCentre.x - drawing::truncPixel(drawing::cosDegrees(t) * halfWidth)
            - drawing::truncPixel(drawing::sinDegrees(t) * halfHeight),
        layout.labelCentre.y + drawing::truncPixel(drawing::sinDegrees(t) * halfWidth)
            - drawing::truncPixel(drawing::cosDegrees(t) * halfHeight)};
    drawing::textOut(canvas, topLeft + drawOffset, t, label, color, LabelBackground);
}

} // namespace

void TQKDrawDimLineObject::Draw(QPainter &Canvas, double Zoom)
{
    if (!Visible)
        return;
    const bool labelled = LineMode != lmPlain;
    const Pixel64 start = drawing::toPixel64(drawing::pixelOf(RealPts[0], Zoom));
    const Pixel64 end = drawing::toPixel64(drawing::pixelOf(RealPts[1], Zoom));
    const double length = std::hypot(RealPts[1].x() - RealPts[0].x(), RealPts[1].y() - RealPts[0].y());
    const QString label = text::toQString(labelOf(LineMode, Text, length));

    ApplyStyles(Canvas);
    Canvas.setFont(drawing::sketchFont(Font, drawing::fontPointsAt(Font, Zoom)));
    Canvas.setBrush(Qt::NoBrush);
    const QSize extent = labelled ? drawing::textExtent(Canvas, label) : QSize(0, 0);
    const std::int64_t r = labelled ? RoundToPixel(TextLocation * Zoom) : PlainLineReach;
    const LineLayout layout =
        layoutOf(start, end, r, TruncToInt(Zoom * GapInches), extent.height(), isFlipped(LineMode));

    const Pixel64 drawOffset{DrawOffsetX, DrawOffsetY};
    if (labelled) {
        drawWitnessLines(Canvas, layout, drawOffset);
        // The strip between the line and the far ends of the witness lines, which holds the label.
        RegPts = {drawing::toQPoint(start), drawing::toQPoint(start + layout.farOffset),
            drawing::toQPoint(end + layout.farOffset), drawing::toQPoint(end)};
    } else {
        // A band around the line.
        RegPts = {drawing::toQPoint(start - layout.farOffset), drawing::toQPoint(start + layout.farOffset),
            drawing::toQPoint(end + layout.farOffset), drawing::toQPoint(end - layout.farOffset)};
    }

    ApplyStyles(Canvas);
    drawing::line(Canvas, start + drawOffset, end + drawOffset);
    if (labelled)
        drawLabel(Canvas, layout, label, extent, ColorToQColor(Font.Color), drawOffset);

    if (Selected) {
        const QPoint ends[] = {drawing::toQPoint(start), drawing::toQPoint(end)};
        if (labelled)
            DrawHandles(Canvas, RegPts.data(), static_cast<int>(RegPts.size()));
        else
            DrawHandles(Canvas, ends, 2);
    }
}

} // namespace sketch
