/*
 * Holds the blocks and lines of a diagram and paints them in insertion order. A block draws in a
 * frame of its own; one transform stretches that frame to the block's size and a second turns it
 * and puts it in place. Painting runs from the diagram to each control's Draw: a block wraps the
 * painter in a canvas and draws its shape, then its text, while a line uses the painter directly.
 * Insertion sets the Diagram pointer through which controls read scale and smoothing; blocks
 * without one use a scale of 1 and smooth drawing.
 */
#include "blocks/DiagramModel.h"

#include "blocks/BlockCanvas.h"

#include <QPainter>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace sketch {

namespace {

constexpr double FullTurn = 360.0;

} // namespace

// ---- TDiagramBlock ------------------------------------------------------------------------------

TDiagramBlock::TDiagramBlock() = default;

void TDiagramBlock::setWidth(double value)
{
    m_width = std::max(value, MinWidth);
}

void TDiagramBlock::setHeight(double value)
{
    // The minimum is applied last, so it wins over a limit below it: with MinHeight 20 and a limit
    // of 10, every height becomes 20.
    m_height = std::max(MaxHeightLimit ? std::min(value, *MaxHeightLimit) : value, MinHeight);
}

void TDiagramBlock::setAngle(double degrees)
{
    // fmod keeps the sign of the angle: -450 leaves -90, which the next line lifts to 270.
    const double turned = std::fmod(degrees, FullTurn);
    m_angle = turned < 0 ? turned + FullTurn : turned;
    // A tiny negative angle plus a whole turn rounds to the whole turn itself.
    if (m_angle >= FullTurn)
        m_angle = 0;
}

QTransform TDiagramBlock::FrameToBlock() const
{
    // The classes set DrawingRect to a frame of their own; none is empty.
    assert(DrawingRect.width() > 0 && DrawingRect.height() > 0);
    return QTransform::fromTranslate(-DrawingRect.left(), -DrawingRect.top())
        * QTransform::fromScale(m_width / DrawingRect.width(), m_height / DrawingRect.height());
}

QTransform TDiagramBlock::BlockToDiagram() const
{
    // The turn happens in drawing units, so the centre is scaled first. Qt applies the left factor
    // first: centre to the origin, turn, then back with the position added. A 200 x 100 block at
    // (10, 20) with centre (50, 50) keeps (110, 70) fixed at any angle.
    const QPointF centre = FrameToBlock().map(RotationCenter);
    return QTransform::fromTranslate(-centre.x(), -centre.y()) * QTransform().rotate(m_angle)
        * QTransform::fromTranslate(centre.x() + Left, centre.y() + Top);
}

double TDiagramBlock::ScaleFactor() const
{
    return Diagram ? Diagram->ScaleFactor() : 1;
}

bool TDiagramBlock::SmoothDrawing() const
{
    return Diagram ? Diagram->SmoothDrawing() : true;
}

void TDiagramBlock::keepOnlyEndHandles()
{
    for (int handle = 0; handle < StretchHandleCount; ++handle) {
        const bool isEnd = handle == StretchHandle::LeftMiddle || handle == StretchHandle::RightMiddle;
        Handles[static_cast<std::size_t>(handle)].Visible = isEnd;
    }
}

void TDiagramBlock::Draw(QPainter &painter)
{
    TBlockCanvas canvas(painter, *this, SmoothDrawing());
    DrawBlock(canvas);
}

void TDiagramBlock::DrawBlock(TBlockCanvas &canvas)
{
    DrawShape(canvas);
    DrawTextCell(canvas);
}

void TDiagramBlock::DrawShape(TBlockCanvas &canvas)
{
    const QPainterPath outline = ShapeOutline();
    if (outline.isEmpty())
        return;
    canvas.Pen = Pen;
    canvas.Brush = Brush;
    canvas.DrawPath(outline);
}

QPainterPath TDiagramBlock::ShapeOutline() const
{
    QPainterPath outline;
    switch (Shape) {
    case bsNoShape:
        break;
    case bsRectangle:
        outline.addRect(DrawingRect);
        break;
    case bsEllipse:
        outline.addEllipse(DrawingRect);
        break;
    }
    return outline;
}

void TDiagramBlock::DrawTextCell(TBlockCanvas &canvas)
{
    if (TextVisible)
        canvas.Text(TextCell, Font, TextTurnsWithBlock ? TextCell.Angle : 0);
}

void TDiagramBlock::ShowText()
{
    // Only hidden text is fetched back; a repeated call would otherwise overwrite the cell with an
    // old TempText.
    if (!TextVisible)
        TextCell.Text = TempText;
    TextVisible = true;
}

void TDiagramBlock::HideText()
{
    // A second call must not save the already cleared text over the kept one.
    if (TextVisible)
        TempText = TextCell.Text;
    TextCell.Text.clear();
    TextVisible = false;
}

// ---- TDiagramLine -------------------------------------------------------------------------------

TDiagramLine::TDiagramLine()
    : Points{QPointF(0, 0), QPointF(0, 0)}
{
}

void TDiagramLine::Draw(QPainter &painter)
{
    if (Points.size() < 2)
        return;
    // The pen and hint are undone afterwards, as the next control draws with the same painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, Diagram ? Diagram->SmoothDrawing() : true);
    painter.setPen(qtPen(Pen));
    painter.drawPolyline(Points.data(), static_cast<int>(Points.size()));
    painter.restore();
}

void TDiagramLine::Inserted()
{
    if (!PresetLength || Points.empty() || !Diagram)
        return;
    // The scaled preset counts tenths of a foot: a preset of 50 is five feet at any scale.
    const double length = ScalePreset ? *PresetLength / 10 * Diagram->ScaleFactor() : *PresetLength;
    const QPointF first = Points.front();
    Points = {first, first + QPointF(length, 0)};
}

// ---- TatDiagram ---------------------------------------------------------------------------------

void TatDiagram::setScaleFactor(double value)
{
    assert(value > 0 && std::isfinite(value));
    m_scaleFactor = value;
}

void TatDiagram::InsertControl(std::unique_ptr<TDiagramControl> control)
{
    // Diagram has to be set before Inserted runs: a line gives up its preset length without it.
    control->Diagram = this;
    m_controls.push_back(std::move(control));
    m_controls.back()->Inserted();
}

void TatDiagram::Paint(QPainter &painter)
{
    for (const auto &control : m_controls)
        control->Draw(painter);
}

} // namespace sketch
