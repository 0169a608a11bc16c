// Not API: the recorded drawing operations of one page. Coordinates are device units (1/600 inch)
// from the page's top-left corner; fonts are sized for a 600-dpi device.
#pragma once

#include "PageImage.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QPicture>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace report {

class DisplayList;

// The thread rule of a page's operations: a finished report is generated on one thread and drawn
// into its file on another (the unattended run's PDF writers), so every kind is a value that owns
// what it draws or shares it read-only: Qt's implicitly shared types (QString, QPen, QBrush, QFont,
// QImage, QPolygonF), whose reference counts are atomic and which copy before they change, and
// pointers to const (a picture, a replayed list). None points into state the generating thread goes
// on changing (a form, a table, the canvas). A page changes only until it is finished (finish(),
// which moves its large images to disk); from the hand-over on, one thread at a time reads it.
// A new kind keeps to this.
namespace op {
struct SetPen
{
    QPen pen;
    bool xorMode;
};
struct SetBrush
{
    QBrush brush;
};
struct SetFont
{
    QFont font;
    QColor color;
};
struct SetClip
{
    std::optional<QRectF> rect;
};
struct Text
{
    QPointF baseline;
    QString text;
    double rotation; // degrees, counter-clockwise
};
struct Line
{
    QLineF line;
};
struct Rect
{
    QRectF rect;
};
struct FillRect
{
    QRectF rect;
    QBrush brush;
};
// A filled shape with no outline that leaves the pen and brush as they were: the background of
// turned text.
struct FillPolygon
{
    QPolygonF points;
    QBrush brush;
};
struct RoundRect
{
    QRectF rect;
    double cornerWidth, cornerHeight;
};
struct Ellipse
{
    QRectF rect;
};
enum class ArcKind { Arc, Chord, Pie };
struct Arc
{
    ArcKind kind;
    QRectF rect;
    int startAngle16, spanAngle16; // sixteenths of a degree, as QPainter takes them
};
struct Polyline
{
    QPolygonF points;
};
struct Polygon
{
    QPolygonF points;
};
struct Image
{
    QRectF target;
    PageImage image;
};
struct Picture
{
    std::shared_ptr<const QPicture> picture;
};
struct Replay
{
    std::shared_ptr<const DisplayList> list;
    QPointF offset;
};
} // namespace op

using Operation = std::variant<op::SetPen, op::SetBrush, op::SetFont, op::SetClip, op::Text, op::Line, op::Rect,
    op::FillRect, op::RoundRect, op::Ellipse, op::Arc, op::Polyline, op::Polygon, op::Image, op::Picture, op::Replay,
    op::FillPolygon>;

// A long report holds hundreds of operations a page until it is rendered: no kind may make all of
// them larger than a text.
static_assert(sizeof(Operation) <= sizeof(op::Text) + sizeof(void *), "an operation kind outgrew a text");

enum class RasterOps { Unsupported, Supported };

class DisplayList
{
public:
    void add(Operation operation) { m_operations.push_back(std::move(operation)); }
    const std::vector<Operation> &operations() const { return m_operations; }
    bool isEmpty() const { return m_operations.empty(); }
    // A finished page keeps no spare capacity and its large images wait on disk: a long report
    // holds all its pages until rendered.
    void finish();

    // Draws onto a painter whose coordinates are device units and whose device has
    // `deviceDpi` logical dots per inch (fonts are rescaled to keep their point size).
    void play(QPainter &painter, double deviceDpi, RasterOps rasterOps) const;

private:
    std::vector<Operation> m_operations;
};

// The painter, set up for a page: device units of 1/600 inch mapped onto `painter`'s device.
void preparePainter(QPainter &painter, double deviceDpi);

} // namespace report
