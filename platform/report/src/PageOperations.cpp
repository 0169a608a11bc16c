/*
 * Turns one page of a recorded document into a flat vector of plain entries measured in inches. A
 * reader visits the steps of the page's display list in order, and the overload of add for a
 * step's type appends the matching entry. A replayed list is read in place into the same vector,
 * so nested lists come out flattened in drawing order. Pens, brushes, fonts and clips are entries
 * of their own, so the order of the vector must be kept: a shape does not carry the pen it is
 * drawn with.
 */
#include "report/PageOperations.h"

#include "DisplayList.h"
#include "report/Values.h"

namespace report {

namespace {

// The offset is in device units, so it is added before the division. Were DeviceDpi 100, a point
// at 150 with an offset of 50 would come out at 2 inches.
QPointF inches(QPointF device, QPointF offset)
{
    return (device + offset) / DeviceDpi;
}

// The offset moves the corner alone; the size is just converted.
QRectF inches(const QRectF &device, QPointF offset)
{
    return {inches(device.topLeft(), offset), device.size() / DeviceDpi};
}

PageOperation entryOf(PageOperation::Kind kind)
{
    PageOperation entry;
    entry.kind = kind;
    return entry;
}

class OperationReader
{
public:
    // Appended to and not cleared by read, which the recursion for replayed lists relies on.
    std::vector<PageOperation> result;

    void read(const DisplayList &list, QPointF offset)
    {
        for (const Operation &operation : list.operations())
            std::visit([&](const auto &step) { add(step, offset); }, operation);
    }

private:
    void add(const op::SetPen &step, QPointF)
    {
        PageOperation entry = entryOf(PageOperation::Kind::Pen);
        entry.color = step.pen.color();
        entry.penStyle = step.pen.style();
        entry.penWidth = step.pen.widthF() * PenDotsPerInch / DeviceDpi;
        // Qt counts dashes in pen widths, and a zero-width pen's in plain units.
        const double dashUnit = entry.penWidth > 0 ? entry.penWidth : 1.0;
        // Other styles leave penDashes empty, the style being enough to tell them. A dash of 3
        // with a converted pen width of 2 is passed on as 6, in the same unit as penWidth.
        if (step.pen.style() == Qt::CustomDashLine) {
            for (qreal dash : step.pen.dashPattern())
                entry.penDashes.push_back(dash * dashUnit);
        }
        result.push_back(entry);
    }
    void add(const op::SetBrush &step, QPointF)
    {
        PageOperation entry = entryOf(PageOperation::Kind::Brush);
        entry.color = step.brush.color();
        entry.brushStyle = step.brush.style();
        result.push_back(entry);
    }
    void add(const op::SetFont &step, QPointF)
    {
        PageOperation entry = entryOf(PageOperation::Kind::Font);
        entry.color = step.color;
        entry.fontName = step.font.family().toStdString();
        // Qt gives -1 here for a font whose size was set in pixels.
        entry.fontSize = step.font.pointSizeF();
        entry.bold = step.font.bold();
        entry.italic = step.font.italic();
        result.push_back(entry);
    }
    void add(const op::SetClip &step, QPointF offset)
    {
        PageOperation entry = entryOf(PageOperation::Kind::Clip);
        // A step without a rectangle still yields a Clip entry, its rect left as entryOf made it.
        if (step.rect)
            entry.rect = inches(*step.rect, offset);
        result.push_back(entry);
    }
    void add(const op::Text &step, QPointF offset)
    {
        PageOperation entry = entryOf(PageOperation::Kind::Text);
        entry.baseline = inches(step.baseline, offset);
        entry.text = step.text.toStdString();
        entry.rotation = step.rotation;
        result.push_back(entry);
    }
    void add(const op::Line &step, QPointF offset)
    {
        PageOperation entry = entryOf(PageOperation::Kind::Line);
        entry.line = QLineF(inches(step.line.p1(), offset), inches(step.line.p2(), offset));
        result.push_back(entry);
    }
    void add(const op::Rect &step, QPointF offset)
    {
        PageOperation entry = entryOf(PageOperation::Kind::Rectangle);
        entry.rect = inches(step.rect, offset);
        result.push_back(entry);
    }
    void add(const op::FillRect &step, QPointF offset)
    {
        PageOperation entry = entryOf(PageOperation::Kind::FillRectangle);
        entry.rect = inches(step.rect, offset);
        entry.color = step.brush.color();
        entry.brushStyle = step.brush.style();
        result.push_back(entry);
    }
    void add(const op::FillPolygon &step, QPointF offset)
    {
        // addPoints has already appended the entry, so the brush is filled in on the last element;
        // nothing may be appended in between.
        addPoints(PageOperation::Kind::FillPolygon, step.points, offset);
        result.back().color = step.brush.color();
        result.back().brushStyle = step.brush.style();
    }
    void add(const op::Ellipse &step, QPointF offset)
    {
        PageOperation entry = entryOf(PageOperation::Kind::Ellipse);
        entry.rect = inches(step.rect, offset);
        result.push_back(entry);
    }
    void add(const op::RoundRect &step, QPointF offset)
    {
        PageOperation entry = entryOf(PageOperation::Kind::RoundRectangle);
        entry.rect = inches(step.rect, offset);
        result.push_back(entry);
    }
    void add(const op::Arc &step, QPointF offset)
    {
        const PageOperation::Kind kind = step.kind == op::ArcKind::Arc ? PageOperation::Kind::Arc
            : step.kind == op::ArcKind::Chord                          ? PageOperation::Kind::Chord
                                                                       : PageOperation::Kind::Pie;
        PageOperation entry = entryOf(kind);
        entry.rect = inches(step.rect, offset);
        result.push_back(entry);
    }
    void add(const op::Polyline &step, QPointF offset)
    {
        addPoints(PageOperation::Kind::Polyline, step.points, offset);
    }
    void add(const op::Polygon &step, QPointF offset) { addPoints(PageOperation::Kind::Polygon, step.points, offset); }
    void add(const op::Image &step, QPointF offset)
    {
        PageOperation entry = entryOf(PageOperation::Kind::Image);
        entry.rect = inches(step.target, offset);
        entry.imageSize = step.image.size();
        // For an image that waits on disk this reads the file and builds a new QImage, which the
        // entry then keeps in memory; it raises platform::FileError when the file cannot give it
        // back. The size above needs no such read.
        entry.image = step.image.image();
        result.push_back(entry);
    }
    void addPoints(PageOperation::Kind kind, const QPolygonF &points, QPointF offset)
    {
        PageOperation entry = entryOf(kind);
        for (const QPointF &point : points)
            entry.points.push_back(inches(point, offset));
        result.push_back(entry);
    }
    // Offsets add up through the nesting: a list replayed at (100, 0) within one replayed at (50,
    // 20) is drawn from (150, 20).
    void add(const op::Replay &step, QPointF offset) { read(*step.list, offset + step.offset); }
    // Overload resolution prefers the exact overloads above, so this takes just the step types
    // that have none. Such a step still leaves a default entry in its place. A new step type
    // compiles without an overload and ends up here.
    template <class Other> void add(const Other &, QPointF) { result.push_back(PageOperation{}); }
};

} // namespace

std::vector<PageOperation> pageOperations(const Document &document, int pageIndex)
{
    OperationReader reader;
    reader.read(document.page(pageIndex), {});
    // The result is a member, not a local variable, so without the move it would be copied.
    return std::move(reader.result);
}

} // namespace report
