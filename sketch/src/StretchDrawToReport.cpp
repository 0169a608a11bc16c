#include "sketch/StretchDrawToReport.h"

#include "sketch/SketchSurface.h"

#include "report/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace sketch {

namespace {

constexpr double PlainPenDots = 1;
constexpr double ThickPenDots = 10;
// The sketch's fonts were sized on a 96 pixels-per-inch screen.
constexpr double FontPixelsPerInch = 96;
constexpr double PointsPerInch = 72;
// Sketch inches left free around the objects' extent when the drawing is stretched.
constexpr double StretchMargin = 25;
// Sketch inches between a dimension line and its witness lines.
constexpr double LabelGap = 10;
// A text the scale shrinks to nothing still prints, at the least size.
constexpr int LeastTextPoints = 1;
constexpr int LineModeLabelLine = 3;
constexpr int LineModeFlippedLabelLine = 4;
constexpr int LineModeFlippedDimension = 2;
constexpr int LastTextAtPointTwo = 270;
constexpr int FirstTextAtPointTwo = 181;

// The original's font height: negative pixels at 96 pixels per inch.
int fontHeight(const TQKFont &font)
{
    return -RoundToPixel(font.Size * FontPixelsPerInch / PointsPerInch);
}

// The label's height in sketch inches.
double labelHeight(const TQKFont &font)
{
    return -fontHeight(font) * PointsPerInch / FontPixelsPerInch;
}

// The text's size on the page: the font's pixel height counts as that many sketch inches. Qt
// refuses a size of 0 and keeps its 12-point default, however far the sketch was shrunk.
int pagePoints(const TQKFont &font, double factor)
{
    return std::max(LeastTextPoints, TruncToInt(PointsPerInch * factor * -fontHeight(font) + 0.5));
}

// The label's height on the page, no less than that of the least size its text prints at: a
// label is as many 96ths of an inch high as its text has points.
double pageLabelHeight(const TQKFont &font, double factor)
{
    return std::max(factor * labelHeight(font), LeastTextPoints / FontPixelsPerInch);
}

bool isDrawable(const TQKDrawObject &object)
{
    return std::ranges::all_of(object.RealPts, [](QPointF p) { return p.x() >= 0 && p.y() >= 0; });
}

bool isDimensionLine(const TQKDrawObject &object)
{
    return object.ObjType == otLine && object.LineMode >= 1;
}

struct Mapping
{
    double originX = 0;
    double originY = 0;
    double factor = 1; // page inches per sketch inch
};

Mapping wholeCanvas(const SketchSurface &draw, double side)
{
    return {0, 0, side / draw.VirtualSize()};
}

Mapping objectExtent(const SketchSurface &draw, double side)
{
    double maxX = 0;
    double maxY = 0;
    double minX = draw.VirtualSize();
    double minY = draw.VirtualSize();
    for (const auto &object : draw.Objects()) {
        if (!isDrawable(*object))
            continue;
        const auto &p = object->RealPts;
        if (isDimensionLine(*object)) {
            const double e = labelHeight(object->Font) + std::abs(object->TextLocation) + LabelGap;
            maxX = std::max({maxX, p[0].x() + e, p[1].x() + e});
            maxY = std::max({maxY, p[0].y() + e, p[1].y() + e});
            minX = std::min({minX, p[0].x() - e, p[1].x() - e});
            minY = std::min({minY, p[0].y() - e, p[1].y() - e});
        } else {
            maxX = std::max({maxX, p[0].x(), p[1].x(), p[2].x(), p[3].x()});
            maxY = std::max({maxY, p[0].y(), p[1].y(), p[2].y(), p[3].y()});
            minX = std::min({minX, p[0].x(), p[1].x()});
            minY = std::min({minY, p[0].y(), p[1].y()});
        }
        // Points 3 and 4 lower the minimum only when they lie off the canvas's edge.
        for (int k : {2, 3}) {
            if (p[k].x() > 0)
                minX = std::min(minX, p[k].x());
            if (p[k].y() > 0)
                minY = std::min(minY, p[k].y());
        }
    }
    const double originX = minX - StretchMargin;
    const double originY = minY - StretchMargin;
    const double divisor = std::max(maxX - originX, maxY - originY) + StretchMargin;
    return {originX, originY, side / divisor};
}

report::PenStyle reportPenStyle(TPenStyle style)
{
    switch (style) {
    case psSolid:
        return report::PenStyle::Solid;
    case psDash:
        return report::PenStyle::Dash;
    case psDot:
        return report::PenStyle::Dot;
    case psDashDot:
        return report::PenStyle::DashDot;
    case psDashDotDot:
        return report::PenStyle::DashDotDot;
    case psClear:
        return report::PenStyle::Clear;
    case psInsideFrame:
        return report::PenStyle::InsideFrame;
    }
    return report::PenStyle::Solid;
}

report::BrushStyle reportBrushStyle(TBrushStyle style)
{
    switch (style) {
    case bsSolid:
        return report::BrushStyle::Solid;
    case bsClear:
        return report::BrushStyle::Clear;
    case bsHorizontal:
        return report::BrushStyle::Horizontal;
    case bsVertical:
        return report::BrushStyle::Vertical;
    case bsFDiagonal:
        return report::BrushStyle::ForwardDiagonal;
    case bsBDiagonal:
        return report::BrushStyle::BackwardDiagonal;
    case bsCross:
        return report::BrushStyle::Cross;
    case bsDiagCross:
        return report::BrushStyle::DiagonalCross;
    }
    return report::BrushStyle::Solid;
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// The whole feet, "' ", the inches and an inch mark, of the length rounded to whole inches.
std::string lengthLabel(double dx, double dy)
{
    const int inches = TruncToInt(std::sqrt(dx * dx + dy * dy) + 0.5);
    return std::to_string(inches / 12) + "' " + std::to_string(inches % 12) + "\"";
}

std::string labelText(const TQKDrawObject &line, double dx, double dy)
{
    if (line.LineMode == LineModeLabelLine || line.LineMode == LineModeFlippedLabelLine)
        return line.Text;
    return line.Text.empty() ? lengthLabel(dx, dy) : line.Text;
}

// Which way the measured line runs on the page decides the label's angle and on which side a
// label at distance 0 sits.
struct Direction
{
    enum Kind { Point, LeftToRight, Upward, RightToLeft, Downward, Sloping } kind;
    double angle; // degrees
    bool zeroCountsPositive;
};

Direction directionOf(QPointF s, QPointF e, double dx, double dy)
{
    if (s == e)
        return {Direction::Point, 0, false};
    if (s.y() == e.y())
        return e.x() > s.x() ? Direction{Direction::LeftToRight, 0, false} : Direction{Direction::RightToLeft, 0, true};
    if (s.x() == e.x())
        return s.y() > e.y() ? Direction{Direction::Upward, 90, false} : Direction{Direction::Downward, 90, true};
    const double b = std::atan(dy / dx) * 180.0 / std::numbers::pi;
    const bool rising = s.y() > e.y();
    const bool rightward = e.x() > s.x();
    const double angle = rising == rightward ? std::trunc(b) : std::trunc(180.0 - b);
    return {Direction::Sloping, angle, !rising};
}

// The unit normal toward the label's positive side: straight down for a horizontal label,
// rightward for a vertical one.
QPointF normalFor(double angle)
{
    if (angle == 0)
        return {0, 1};
    if (angle == 90)
        return {1, 0};
    return {std::cos(radians(90 - angle)), std::sin(radians(90 - angle))};
}

class ReportDrawing
{
public:
    ReportDrawing(report::Canvas &report, double left, double top, Mapping mapping)
        : m_report(report)
        , m_left(left)
        , m_top(top)
        , m_mapping(mapping)
    {
    }

    void drawObject(const TQKDrawObject &object)
    {
        setTools(object);
        switch (object.ObjType) {
        case otRectangle:
            m_report.setTextBackground(report::TextBackground::Transparent);
            m_report.rectangle(
                pageX(object.RealPts[0]), pageY(object.RealPts[0]), pageX(object.RealPts[1]), pageY(object.RealPts[1]));
            break;
        case otEllipse:
            m_report.setTextBackground(report::TextBackground::Transparent);
            m_report.ellipse(
                pageX(object.RealPts[0]), pageY(object.RealPts[0]), pageX(object.RealPts[1]), pageY(object.RealPts[1]));
            break;
        case otText:
            drawText(object);
            break;
        case otLine:
            m_report.line(
                pageX(object.RealPts[0]), pageY(object.RealPts[0]), pageX(object.RealPts[1]), pageY(object.RealPts[1]));
            if (object.LineMode >= 1)
                drawDimensionLabel(object);
            break;
        default:
            break;
        }
    }

private:
    double offsetX(QPointF p) const { return (p.x() - m_mapping.originX) * m_mapping.factor; }
    double offsetY(QPointF p) const { return (p.y() - m_mapping.originY) * m_mapping.factor; }
    QPointF offset(QPointF p) const { return {offsetX(p), offsetY(p)}; }
    double pageX(QPointF p) const { return m_left + offsetX(p); }
    double pageY(QPointF p) const { return m_top + offsetY(p); }
    void line(QPointF from, QPointF to)
    {
        m_report.line(m_left + from.x(), m_top + from.y(), m_left + to.x(), m_top + to.y());
    }

    void setTools(const TQKDrawObject &object)
    {
        m_report.setPen({ColorToQColor(object.PenColor), reportPenStyle(object.PenStyle),
            object.Thick ? ThickPenDots : PlainPenDots, report::PenMode::Copy});
        m_report.setBrush({ColorToQColor(object.BrushColor), reportBrushStyle(object.BrushStyle), {}});
        report::ReportFont font = m_report.font();
        font.name = object.Font.Name;
        font.color = ColorToQColor(object.Font.Color);
        font.size = pagePoints(object.Font, m_mapping.factor);
        m_report.setFont(font);
    }

    void drawText(const TQKDrawObject &object)
    {
        m_report.setTextBackground(
            object.BrushStyle == bsClear ? report::TextBackground::Transparent : report::TextBackground::Opaque);
        m_report.setFontRotation(object.Angle);
        // Between 181 and 270 degrees the text's bottom left corner is its point 2, otherwise point 4.
        const bool atPointTwo = object.Angle >= FirstTextAtPointTwo && object.Angle <= LastTextAtPointTwo;
        const QPointF at = object.RealPts[atPointTwo ? 1 : 3];
        m_report.printXY(pageX(at), pageY(at), object.Text);
    }

    void drawDimensionLabel(const TQKDrawObject &object)
    {
        const double dx = std::abs(object.RealPts[0].x() - object.RealPts[1].x());
        const double dy = std::abs(object.RealPts[0].y() - object.RealPts[1].y());
        const std::string label = labelText(object, dx, dy);
        const double g = object.TextLocation * m_mapping.factor;
        const double gap = LabelGap * m_mapping.factor;
        const double h = pageLabelHeight(object.Font, m_mapping.factor);
        const double w = m_report.textWidth(label);

        const QPointF start = offset(object.RealPts[0]);
        const QPointF end = offset(object.RealPts[1]);
        const Direction direction = directionOf(start, end, dx, dy);
        const bool positive = g > 0 || (g == 0 && direction.zeroCountsPositive);
        double distance = positive ? g + gap : g - gap; // G
        double halfHeight = positive ? h / 2 : -h / 2; // q
        const QPointF normal = normalFor(direction.angle);
        QPointF centre = (start + end) / 2 + normal * (distance + halfHeight);
        if (direction.kind == Direction::Point) {
            distance = 0;
            halfHeight = 0;
            centre = start;
        }
        const bool flipped = object.LineMode == LineModeFlippedDimension || object.LineMode == LineModeFlippedLabelLine;
        const double labelAngle = direction.angle + (flipped ? 180 : 0); // r2
        m_report.setFontRotation(labelAngle);

        m_report.setPen({Qt::black, report::PenStyle::Dot, PlainPenDots, report::PenMode::Copy});
        for (QPointF at : {start, end})
            line(at + normal * distance, at + normal * (distance + 2 * halfHeight));

        const QPointF d = normal * (distance + halfHeight);
        const double halfWidthX = std::cos(radians(labelAngle)) * w / 2;
        const double halfWidthY = std::sin(radians(labelAngle)) * w / 2;
        switch (direction.kind) {
        case Direction::LeftToRight:
            line(start + d, {centre.x() - halfWidthX, start.y() + d.y()});
            line(end + d, {centre.x() + halfWidthX, end.y() + d.y()});
            break;
        case Direction::RightToLeft:
            line(start + d, {centre.x() + halfWidthX, start.y() + d.y()});
            line(end + d, {centre.x() - halfWidthX, end.y() + d.y()});
            break;
        case Direction::Upward:
            line(start + d, {start.x() + d.x(), centre.y() + halfWidthY});
            line(end + d, {end.x() + d.x(), centre.y() - halfWidthY});
            break;
        case Direction::Downward:
            line(start + d, {start.x() + d.x(), centre.y() - halfWidthY});
            line(end + d, {end.x() + d.x(), centre.y() + halfWidthY});
            break;
        case Direction::Sloping:
            line(start + d, end + d);
            break;
        case Direction::Point:
            break;
        }

        m_report.setTextBackground(report::TextBackground::Opaque, Qt::white);
        // Centred on the label centre: from there back half the width along the text and down half
        // the height across it, to the baseline's start.
        const double x = centre.x() - halfWidthX + std::sin(radians(labelAngle)) * h / 2;
        const double y = centre.y() + halfWidthY + std::cos(radians(labelAngle)) * h / 2;
        m_report.printXY(m_left + x, m_top + y, label);
    }

    report::Canvas &m_report;
    double m_left;
    double m_top;
    Mapping m_mapping;
};

// Gives the report back its pen, brush, font and text background mode on every path.
class ReportStateGuard
{
public:
    explicit ReportStateGuard(report::Canvas &report)
        : m_report(report)
        , m_textBackground(report.textBackground())
    {
        m_report.saveGraphics();
    }
    ~ReportStateGuard()
    {
        m_report.restoreGraphics();
        m_report.setTextBackground(m_textBackground, Qt::white);
    }
    ReportStateGuard(const ReportStateGuard &) = delete;
    ReportStateGuard &operator=(const ReportStateGuard &) = delete;

private:
    report::Canvas &m_report;
    report::TextBackground m_textBackground;
};

} // namespace

void StretchDrawToReport(
    const SketchSurface &Draw, report::Canvas &Report, double Left, double Top, double Width, double Height)
{
    const ReportStateGuard state(Report);
    const double side = Width >= Height ? Height : Width;
    Report.setTextBackground(report::TextBackground::Transparent, Qt::white);
    const Mapping mapping = Draw.StretchPrinting ? objectExtent(Draw, side) : wholeCanvas(Draw, side);
    ReportDrawing drawing(Report, Left, Top, mapping);
    for (const auto &object : Draw.Objects())
        if (isDrawable(*object))
            drawing.drawObject(*object);
}

} // namespace sketch
