#include "sketch/QKDrawObjects.h"

#include "DrawingTools.h"
#include "blocks/FeetInches.h"

#include <text/Encoding.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace sketch {

using drawing::Pixel64;

namespace {

constexpr int HandleReach = 5; // pixels from a corner that still grab it
constexpr int HandleHalf = 2;
const QColor HandleColor(255, 0, 0);
constexpr int ThickPenWidth = 3;

// Winding rule, the pixel taken at its centre: a pixel on the polygon's left or top edge is
// inside, one on its right or bottom edge outside, as the screen's polygon regions have it.
bool windingContains(const std::array<QPoint, 4> &polygon, QPoint pixel)
{
    const double px = pixel.x() + 0.5;
    const double py = pixel.y() + 0.5;
    int winding = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const QPoint a = polygon[i];
        const QPoint b = polygon[(i + 1) % polygon.size()];
        const double side =
            (static_cast<double>(b.x()) - a.x()) * (py - a.y()) - (px - a.x()) * (static_cast<double>(b.y()) - a.y());
        if (a.y() <= py) {
            if (b.y() > py && side > 0)
                ++winding;
        } else if (b.y() <= py && side < 0) {
            --winding;
        }
    }
    return winding != 0;
}

std::int64_t wholeInchesOf(double lengthInches)
{
    // Halves up; a length from outside may be anything, and no sketch comes near the limit.
    constexpr double MostInches = 1e15;
    if (!(lengthInches > 0))
        return 0;
    return static_cast<std::int64_t>(std::trunc(std::min(lengthInches, MostInches) + 0.5));
}

} // namespace

std::string FeetInchesLabel(double lengthInches)
{
    const std::int64_t inches = wholeInchesOf(lengthInches);
    return std::to_string(inches / InchesPerFoot) + "' "
        + FloatToFixedStr(2, 0, static_cast<double>(inches % InchesPerFoot)) + "\"";
}

void TQKDrawObject::Draw(QPainter &, double) {}

bool TQKDrawObject::Hit(double Zoom, double X, double Y) const
{
    return windingContains(RegPts, QPoint(RoundToPixel(X * Zoom), RoundToPixel(Y * Zoom)));
}

void TQKDrawObject::SetPoints(double X1, double Y1, double X2, double Y2)
{
    RealPts[0] = QPointF(X1, Y1);
    RealPts[1] = QPointF(X2, Y2);
}

bool TQKDrawObject::HandleHit(double Zoom, double X, double Y)
{
    if (ObjType == otText)
        return false;
    const double X1 = RealPts[0].x();
    const double Y1 = RealPts[0].y();
    const double X2 = RealPts[1].x();
    const double Y2 = RealPts[1].y();
    // Each corner with the corner opposite it; when several are hit the last one decides.
    const std::pair<QPointF, QPointF> corners[] = {
        {{X1, Y1}, {X2, Y2}},
        {{X2, Y2}, {X1, Y1}},
        {{X1, Y2}, {X2, Y1}},
        {{X2, Y1}, {X1, Y2}},
    };
    bool hit = false;
    for (const auto &[corner, opposite] : corners) {
        if (std::abs(corner.x() - X) * Zoom < HandleReach && std::abs(corner.y() - Y) * Zoom < HandleReach) {
            AnchorX = opposite.x();
            AnchorY = opposite.y();
            hit = true;
        }
    }
    return hit;
}

void TQKDrawObject::Paint(QPainter &Canvas, double Zoom)
{
    DrawOffsetX = 0;
    DrawOffsetY = 0;
    Draw(Canvas, Zoom);
}

void TQKDrawObject::OffPaint(QPainter &Canvas, int OffsetX, int OffsetY, double Zoom)
{
    Selected = false;
    DrawOffsetX = OffsetX;
    DrawOffsetY = OffsetY;
    Draw(Canvas, Zoom);
    DrawOffsetX = 0;
    DrawOffsetY = 0;
}

bool TQKDrawObject::BndsHit(double, double AX, double AY, double BX, double BY) const
{
    const auto strictlyInside = [&](QPointF point) {
        return std::min(AX, BX) < point.x() && point.x() < std::max(AX, BX) && std::min(AY, BY) < point.y()
            && point.y() < std::max(AY, BY);
    };
    return strictlyInside(RealPts[0]) && strictlyInside(RealPts[1]);
}

void TQKDrawObject::DrawHandleAtPoint(QPainter &Canvas, int X, int Y, double) const
{
    Canvas.setBrush(QBrush(HandleColor, Qt::SolidPattern));
    Canvas.setPen(QPen(HandleColor, 1, Qt::SolidLine));
    const Pixel64 centre{X, Y};
    drawing::rectangle(Canvas, centre - Pixel64{HandleHalf, HandleHalf}, centre + Pixel64{HandleHalf, HandleHalf});
}

void TQKDrawObject::ApplyStyles(QPainter &Canvas) const
{
    QBrush brush = Canvas.brush();
    brush.setStyle(drawing::qtBrushStyle(BrushStyle));
    if (BrushStyle != bsClear)
        brush.setColor(ColorToQColor(BrushColor));
    Canvas.setBrush(brush);

    const TPenStyle penStyle = Thick ? psSolid : PenStyle;
    QPen pen = Canvas.pen();
    pen.setStyle(drawing::qtPenStyle(penStyle));
    pen.setWidth(Thick ? ThickPenWidth : 1);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    if (penStyle != psClear)
        pen.setColor(ColorToQColor(PenColor));
    Canvas.setPen(pen);
}

void TQKDrawObject::DrawHandles(QPainter &Canvas, const QPoint *points, int count) const
{
    for (int i = 0; i < count; ++i) {
        const QPoint at = drawing::toQPoint(drawing::toPixel64(points[i]) + Pixel64{DrawOffsetX, DrawOffsetY});
        DrawHandleAtPoint(Canvas, at.x(), at.y(), 0);
    }
}

void TQKDrawObject::DrawBox(QPainter &Canvas, double Zoom, BoxShape shape)
{
    RealPts[2] = QPointF(RealPts[0].x(), RealPts[1].y());
    RealPts[3] = QPointF(RealPts[1].x(), RealPts[0].y());
    // Around the box: start, the corner below or above it, end, the corner beside it.
    RegPts[0] = drawing::pixelOf(RealPts[0], Zoom);
    RegPts[1] = drawing::pixelOf(RealPts[2], Zoom);
    RegPts[2] = drawing::pixelOf(RealPts[1], Zoom);
    RegPts[3] = drawing::pixelOf(RealPts[3], Zoom);
    ApplyStyles(Canvas);

    const Pixel64 offset{DrawOffsetX, DrawOffsetY};
    const Pixel64 topLeft =
        Pixel64{std::min(RegPts[0].x(), RegPts[2].x()), std::min(RegPts[0].y(), RegPts[2].y())} + offset;
    const Pixel64 bottomRight = Pixel64{std::max(RegPts[0].x(), RegPts[2].x()), std::max(RegPts[0].y(), RegPts[2].y())}
        + offset + Pixel64{1, 1};
    // The region is kept even for a hidden object: joined drawing fills it. An ellipse's region
    // holds the part the canvas can show, which is all of it for any sketch on a screen or page.
    const QRect box(drawing::drawablePoint(topLeft), drawing::drawablePoint(bottomRight - Pixel64{1, 1}));
    if (shape == BoxShape::Rectangle)
        Region = QRegion(box);
    else
        Region = drawing::ellipseRegion(box, drawing::shownRect(Canvas).adjusted(-1, -1, 1, 1));
    if (Visible) {
        if (shape == BoxShape::Rectangle)
            drawing::rectangle(Canvas, topLeft, bottomRight);
        else
            drawing::ellipse(Canvas, topLeft, bottomRight);
    }
    if (Selected)
        DrawHandles(Canvas, RegPts.data(), static_cast<int>(RegPts.size()));
}

void TQKDrawRectObject::Draw(QPainter &Canvas, double Zoom)
{
    DrawBox(Canvas, Zoom, BoxShape::Rectangle);
}

void TQKDrawEllipseObject::Draw(QPainter &Canvas, double Zoom)
{
    DrawBox(Canvas, Zoom, BoxShape::Ellipse);
}

namespace {

// Points 2 to 4 of a text box of width w and height h (inches) whose top left corner is at
// (x1, y1), turned by a degrees; false for an angle outside 0 to 360.
bool rotatedTextBox(double x1, double y1, double w, double h, int a, std::array<QPointF, 4> &points)
{
    const auto set = [&points](QPointF p2, QPointF p3, QPointF p4) {
        points[1] = p2;
        points[2] = p3;
        points[3] = p4;
    };
    // u: the angle reduced into the quarter it lies in.
    const auto reduced = [a](int base) {
        return std::pair{drawing::cosDegrees(a - base), drawing::sinDegrees(a - base)};
    };
    if (a < 0 || a > 360)
        return false;
    if (a == 0 || a == 360) {
        set({x1 + w, y1}, {x1 + w, y1 + h}, {x1, y1 + h});
    } else if (a < 90) {
        const auto [c, s] = reduced(0);
        set({x1 + w * c, y1 - w * s}, {x1 + w * c + h * s, y1 + h * c - w * s}, {x1 + h * s, y1 + h * c});
    } else if (a == 90) {
        set({x1, y1 - w}, {x1 + h, y1 - w}, {x1 + h, y1});
    } else if (a < 180) {
        const auto [c, s] = reduced(90);
        set({x1 - w * s, y1 - w * c}, {x1 + h * c - w * s, y1 - w * c - h * s}, {x1 + h * c, y1 - h * s});
    } else if (a == 180) {
        set({x1 - w, y1}, {x1 - w, y1 - h}, {x1, y1 - h});
    } else if (a < 270) {
        const auto [c, s] = reduced(180);
        set({x1 - h * s, y1 - h * c}, {x1 - w * c - h * s, y1 - h * c + w * s}, {x1 - w * c, y1 + w * s});
    } else if (a == 270) {
        set({x1 - h, y1}, {x1 - h, y1 + w}, {x1, y1 + w});
    } else {
        const auto [c, s] = reduced(270);
        set({x1 + w * s, y1 + w * c}, {x1 + w * s - h * c, y1 + w * c + h * s}, {x1 - h * c, y1 + h * s});
    }
    return true;
}

} // namespace

void TQKDrawTextObject::Draw(QPainter &Canvas, double Zoom)
{
    if (!Visible)
        return;
    const Pixel64 reference = drawing::toPixel64(drawing::pixelOf(RealPts[0], Zoom));
    ApplyStyles(Canvas);
    Canvas.setFont(drawing::sketchFont(Font, drawing::fontPointsAt(Font, Zoom)));

    const QString text = text::toQString(Text);
    std::optional<QColor> background;
    if (BrushStyle != bsClear)
        background = Canvas.brush().color();
    drawing::textOut(
        Canvas, reference + Pixel64{DrawOffsetX, DrawOffsetY}, Angle, text, ColorToQColor(Font.Color), background);

    const QSize extent = drawing::textExtent(Canvas, text);
    const double width = extent.width() / Zoom;
    const double height = extent.height() / Zoom;
    // At a factor of 0 the box would be infinite, and an infinite point cannot be stored: the
    // text keeps its box, as it does for an angle outside a turn.
    if (std::isfinite(width) && std::isfinite(height))
        rotatedTextBox(RealPts[0].x(), RealPts[0].y(), width, height, Angle, RealPts);
    for (std::size_t k = 0; k < RegPts.size(); ++k)
        RegPts[k] = drawing::pixelOf(RealPts[k], Zoom);
    if (Selected)
        DrawHandles(Canvas, RegPts.data(), static_cast<int>(RegPts.size()));
}

} // namespace sketch
