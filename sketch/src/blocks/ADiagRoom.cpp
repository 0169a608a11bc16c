/*
 * Draws a room from its stored polygon, spans and wings. The first smooth drawing drops repeated
 * points, scales all coordinates to the 0 to 100 frame, paints, rebuilds the link points and sets
 * a flag so that later drawings skip the scaling. Painting goes in layers, and the order matters:
 * windows, openings and doors cover parts of the walls drawn before them. The two factors left by
 * the scaling size the window bands and door jambs, so these keep their proportion to the room.
 */
#include "blocks/ADiagRoom.h"

#include "blocks/BlockCanvas.h"

#include <algorithm>

namespace sketch {

namespace {

constexpr double WindowBandShare = 0.5; // of a stored unit, each side of the span
constexpr double JambShare = 0.55;
constexpr double RoomOpeningLineWidth = 4;
constexpr double RoomDoorCoverWidth = 9;
constexpr double BandOutlineWidth = 1;
constexpr double WingOutlineWidth = 3;
// The wall shows this far at each end of an opening.
constexpr double OpeningWallEnd = 1.5; // drawing units

enum class SpanDirection { Horizontal, Vertical, Slanted, None };

// The comparison is exact: a span whose ends differ by the smallest amount in both X and Y counts
// as slanted and loses the band, inset or jambs of a straight one.
SpanDirection spanDirectionOf(const TLineDotItem &span)
{
    const bool sameX = span.X1 == span.X2;
    const bool sameY = span.Y1 == span.Y2;
    if (sameX && sameY)
        return SpanDirection::None;
    if (sameY)
        return SpanDirection::Horizontal;
    if (sameX)
        return SpanDirection::Vertical;
    return SpanDirection::Slanted;
}

// Drawing units as percent of a block extent; nothing on a block of no extent.
double percentOf(double units, double extent)
{
    return extent > 0 ? units * PercentOfBlock / extent : 0;
}

// From start toward end, each end pulled in by inset.
std::pair<double, double> insetSpan(double start, double end, double inset)
{
    // The order of the ends is kept: 20 to 80 with an inset of 0.5 becomes 20.5 to 79.5, and 80 to
    // 20 becomes 79.5 to 20.5.
    return start < end ? std::pair(start + inset, end - inset) : std::pair(start - inset, end + inset);
}

struct Bounds
{
    double minX;
    double minY;
    double maxX;
    double maxY;
};

// Reads the first point to start from, so the list must not be empty; NormalisePoints checks that
// before calling.
Bounds boundsOf(const TPoints &points)
{
    Bounds bounds{points.front().X, points.front().Y, points.front().X, points.front().Y};
    for (const TDotItem &point : points) {
        bounds.minX = std::min(bounds.minX, point.X);
        bounds.minY = std::min(bounds.minY, point.Y);
        bounds.maxX = std::max(bounds.maxX, point.X);
        bounds.maxY = std::max(bounds.maxY, point.Y);
    }
    return bounds;
}

// Every X and every Y the room holds, in its polygon, spans and wings.
template <typename MapX, typename MapY> void mapAllCoordinates(TPlovexHybDiagramBlock &room, MapX mapX, MapY mapY)
{
    for (TDotItem &point : room.Points) {
        point.X = mapX(point.X);
        point.Y = mapY(point.Y);
    }
    for (TLinePoints *spans : {&room.WindowPoints, &room.DoorPoints, &room.OpeningPoints}) {
        for (TLineDotItem &span : *spans) {
            span.X1 = mapX(span.X1);
            span.Y1 = mapY(span.Y1);
            span.X2 = mapX(span.X2);
            span.Y2 = mapY(span.Y2);
        }
    }
    for (TWingItem &wing : room.Wings) {
        for (double *x : {&wing.X1, &wing.X2, &wing.X3, &wing.X4})
            *x = mapX(*x);
        for (double *y : {&wing.Y1, &wing.Y2, &wing.Y3, &wing.Y4})
            *y = mapY(*y);
    }
}

std::optional<QRectF> windowBand(const TLineDotItem &span, double xFactor, double yFactor)
{
    switch (spanDirectionOf(span)) {
    case SpanDirection::Vertical:
        return QRectF(QPointF(span.X1 - xFactor * WindowBandShare, std::min(span.Y1, span.Y2)),
            QPointF(span.X1 + xFactor * WindowBandShare, std::max(span.Y1, span.Y2)));
    case SpanDirection::Horizontal:
        return QRectF(QPointF(std::min(span.X1, span.X2), span.Y1 - yFactor * WindowBandShare),
            QPointF(std::max(span.X1, span.X2), span.Y1 + yFactor * WindowBandShare));
    case SpanDirection::Slanted:
    case SpanDirection::None:
        break;
    }
    return std::nullopt;
}

} // namespace

TPlovexHybDiagramBlock::TPlovexHybDiagramBlock()
{
    Shape = bsNoShape;
    MinWidth = 0;
    MinHeight = 0;
    ShowHint = true;
    TextTurnsWithBlock = false;
}

void TPlovexHybDiagramBlock::RemoveDuplicatePoints()
{
    // The signed size keeps the bound negative for a list of fewer than two points, where an
    // unsigned one would wrap round. Of the points A, A, A, B the first goes, and the loop then
    // ends with A, A, B.
    for (std::ptrdiff_t index = 0; index < std::ssize(Points) - 2; ++index) {
        const auto at = Points.begin() + index;
        if (*(at + 1) == *at)
            Points.erase(at);
    }
}

// The polygon alone sets the scale; spans and wings follow it and may land outside 0 to 100. With
// X from 10 to 30 the factor is 5, and a window end at 14 moves to 20. A second run would find the
// points already spanning 100 and set both factors to 1, losing the size of a stored unit;
// PointsRecalculated keeps DrawShape from doing that.
bool TPlovexHybDiagramBlock::NormalisePoints()
{
    if (Points.empty())
        return false;
    const Bounds bounds = boundsOf(Points);
    const double spanX = bounds.maxX - bounds.minX;
    const double spanY = bounds.maxY - bounds.minY;
    if (spanX <= 0 || spanY <= 0)
        return false;
    PointXFactor = PercentOfBlock / spanX;
    PointYFactor = PercentOfBlock / spanY;
    mapAllCoordinates(
        *this, [&](double x) { return (x - bounds.minX) * PointXFactor; },
        [&](double y) { return (y - bounds.minY) * PointYFactor; });
    return true;
}

// Takes the coordinates as they stand, so the links are in the block frame only once
// NormalisePoints has succeeded. The list is rebuilt from nothing, with one link per polygon
// point, two per span and four per wing.
void TPlovexHybDiagramBlock::UpdateLinkPoints()
{
    LinkPoints.clear();
    for (const TDotItem &point : Points)
        LinkPoints.push_back({point.X, point.Y, aoNone});
    for (const TLinePoints *spans : {&WindowPoints, &DoorPoints, &OpeningPoints}) {
        for (const TLineDotItem &span : *spans) {
            LinkPoints.push_back({span.X1, span.Y1, aoNone});
            LinkPoints.push_back({span.X2, span.Y2, aoNone});
        }
    }
    for (const TWingItem &wing : Wings) {
        LinkPoints.push_back({wing.X1, wing.Y1, aoNone});
        LinkPoints.push_back({wing.X2, wing.Y2, aoNone});
        LinkPoints.push_back({wing.X3, wing.Y3, aoNone});
        LinkPoints.push_back({wing.X4, wing.Y4, aoNone});
    }
}

void TPlovexHybDiagramBlock::DrawShape(TBlockCanvas &canvas)
{
    // The base class draws on every canvas; the room's own layers need a smooth one and at least
    // one point.
    TPlovexCustomAreaBlock::DrawShape(canvas);
    if (!canvas.isSmooth() || Points.empty())
        return;
    const bool recalculate = !PointsRecalculated;
    if (recalculate) {
        RemoveDuplicatePoints();
        // Leaving here keeps PointsRecalculated false, so a room without extent in both directions
        // is tried again at the next drawing.
        if (!NormalisePoints())
            return;
    }
    drawFloor(canvas);
    drawWalls(canvas);
    drawWindows(canvas);
    drawOpenings(canvas);
    drawDoors(canvas);
    drawWings(canvas);
    // The flag is set only after the links are rebuilt from the scaled points, and from then on
    // neither step runs again from here while it stays set.
    if (recalculate) {
        UpdateLinkPoints();
        PointsRecalculated = true;
    }
}

void TPlovexHybDiagramBlock::drawFloor(TBlockCanvas &canvas) const
{
    if (Points.size() < 2)
        return;
    QPainterPath floor(QPointF(Points.front().X, Points.front().Y));
    for (auto point = Points.begin() + 1; point != Points.end(); ++point)
        floor.lineTo(point->X, point->Y);
    // A transparency of 100 makes this pen draw nothing, so the floor is a plain fill and the
    // outline is left to drawWalls.
    canvas.Pen = TBlockPen{clBlack, 0, 100, psSolid};
    canvas.Brush = Brush;
    canvas.DrawPath(floor);
}

void TPlovexHybDiagramBlock::drawWalls(TBlockCanvas &canvas) const
{
    std::vector<QPointF> walls;
    for (const TDotItem &point : Points)
        walls.emplace_back(point.X, point.Y);
    // Polyline joins only neighbouring points, so the first is repeated to close the outline.
    // Taking front() relies on DrawShape having turned away an empty room.
    walls.push_back(walls.front());
    // Line types for which WallPen yields no pen fall back to the block's own Pen.
    canvas.Pen = WallPen(LineType()).value_or(Pen);
    canvas.Polyline(walls);
}

void TPlovexHybDiagramBlock::drawWindows(TBlockCanvas &canvas) const
{
    // Three passes over the windows: white bands hide the wall, then come the glass lines, then
    // the green outlines. One window's fill thus cannot cover the glass or outline of another that
    // it touches.
    canvas.Brush = TBlockBrush{clWhite, bsSolid};
    for (const TLineDotItem &span : WindowPoints) {
        if (const std::optional<QRectF> band = windowBand(span, PointXFactor, PointYFactor))
            canvas.FillRect(*band);
    }
    canvas.Pen = SolidPen(clGray, GlassLineWidth);
    for (const TLineDotItem &span : WindowPoints)
        canvas.Line({span.X1, span.Y1}, {span.X2, span.Y2});
    canvas.Pen = SolidPen(clGreen, BandOutlineWidth);
    // Rectangle also fills with the brush, so it has to be clear here or the glass lines would
    // vanish under white.
    canvas.Brush = TBlockBrush{clWhite, bsClear};
    for (const TLineDotItem &span : WindowPoints) {
        if (const std::optional<QRectF> band = windowBand(span, PointXFactor, PointYFactor))
            canvas.Rectangle(*band);
    }
}

void TPlovexHybDiagramBlock::drawOpenings(TBlockCanvas &canvas) const
{
    // An opening is a white line painted over the wall.
    canvas.Pen = SolidPen(clWhite, RoomOpeningLineWidth);
    for (const TLineDotItem &span : OpeningPoints) {
        switch (spanDirectionOf(span)) {
        case SpanDirection::Horizontal: {
            // The wall ends are given in drawing units but the span in percent, hence the
            // conversion: on a room 300 wide, 1.5 units are 0.5 percent, and an opening from 20 to
            // 80 is drawn from 20.5 to 79.5.
            const auto [from, to] = insetSpan(span.X1, span.X2, percentOf(OpeningWallEnd, Width()));
            canvas.Line({from, span.Y1}, {to, span.Y2});
            break;
        }
        case SpanDirection::Vertical: {
            const auto [from, to] = insetSpan(span.Y1, span.Y2, percentOf(OpeningWallEnd, Height()));
            canvas.Line({span.X1, from}, {span.X2, to});
            break;
        }
        case SpanDirection::Slanted:
            canvas.Line({span.X1, span.Y1}, {span.X2, span.Y2});
            break;
        case SpanDirection::None:
            break;
        }
    }
}

void TPlovexHybDiagramBlock::drawDoors(TBlockCanvas &canvas) const
{
    for (const TLineDotItem &span : DoorPoints) {
        // The pen is set anew for each door because the jambs change it: first white over the
        // wall, then purple across both ends.
        canvas.Pen = SolidPen(clWhite, RoomDoorCoverWidth);
        canvas.Line({span.X1, span.Y1}, {span.X2, span.Y2});
        canvas.Pen = SolidPen(clPurple, JambWidth);
        // With a factor of 5 a jamb reaches 2.75 percent to each side of the door line, 1.1 stored
        // units in all.
        const double xReach = PointXFactor * JambShare;
        const double yReach = PointYFactor * JambShare;
        switch (spanDirectionOf(span)) {
        case SpanDirection::Vertical:
            canvas.Line({span.X1 - xReach, span.Y1}, {span.X1 + xReach, span.Y1});
            canvas.Line({span.X1 - xReach, span.Y2}, {span.X1 + xReach, span.Y2});
            break;
        case SpanDirection::Horizontal:
            canvas.Line({span.X1, span.Y1 - yReach}, {span.X1, span.Y1 + yReach});
            canvas.Line({span.X2, span.Y1 - yReach}, {span.X2, span.Y1 + yReach});
            break;
        case SpanDirection::Slanted:
        case SpanDirection::None:
            break;
        }
    }
}

void TPlovexHybDiagramBlock::drawWings(TBlockCanvas &canvas) const
{
    canvas.Pen = SolidPen(clGray, WingOutlineWidth);
    canvas.Brush = TBlockBrush{clLightGray, bsSolid};
    // Corners 1 and 3 may come in either order, as the canvas normalises the rectangle. Corners 2
    // and 4 serve only as link points and do not shape the drawing.
    for (const TWingItem &wing : Wings)
        canvas.Rectangle(QRectF(QPointF(wing.X1, wing.Y1), QPointF(wing.X3, wing.Y3)));
}

} // namespace sketch
