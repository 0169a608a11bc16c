/*
 * Keeps the sketch's objects in painting order, last on top, and converts between real measures
 * and screen pixels. The size, zoom and grid setters go through UpdateSize, which renews the scale
 * and the side of the square surface; DrawingFactor then feeds the conversions, the grid and the
 * painting of objects. A new object is filled from the current settings, adjusted by its Add
 * method and handed to addObject, which stores it, repaints and asks for the sketch to be written.
 * Changes made through changeSelected reach each selected object and end in one repaint.
 */
#include "sketch/SketchSurface.h"

#include "DrawingTools.h"
#include "SketchZoom.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sketch {

namespace {

// Dots closer than this many pixels are not drawn at all.
constexpr double SmallestDotStep = 4.0;
// A grid finer than this many inches shows a dot only every this many inches.
constexpr double FinestDotInches = 6.0;
constexpr double ZoomStep = 10.0;
constexpr double LeastZoomForGrid = 10.0;
constexpr std::int32_t TextLocationStep = 5;
constexpr std::int32_t LastLineMode = 5;
const QColor GridColor(128, 128, 128);
const QColor JoinedHatchColor(0, 0, 255);
const QColor JoinedFrameColor(0, 128, 0);
constexpr int ClearMargin = 5;
constexpr int ClearPenWidth = 3;

// Goes up to the next grid line only from three quarters of a step on. With a step of 12, 20 gives
// q = 1.67 and snaps to 12, while 21 gives 1.75, which becomes 2 after adding 0.25, and snaps to
// 24. Negative values snap toward zero.
double snapToGrid(double v, double step)
{
    const double q = v / step;
    const double whole = std::trunc(q);
    if (q - whole > 0.25)
        return std::trunc(q + 0.25) * step;
    return whole * step;
}

std::int32_t saturatingAdd(std::int32_t value, std::int32_t change)
{
    // The sum is formed in 64 bits because it could overflow 32 before the clamp sees it:
    // 2147483645 + 5 ends at 2147483647.
    const std::int64_t sum = std::int64_t{value} + change;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

bool isBox(const TQKDrawObject &object)
{
    return object.ObjType == otRectangle || object.ObjType == otEllipse;
}

// The pixels a one-pixel frame inside the region covers: what is left after taking away the
// region shrunk by one pixel on every side.
QRegion innerFrameOf(const QRegion &region)
{
    // A pixel survives the intersection only if its four direct neighbours are in the region too.
    // A 5 by 4 rectangle keeps 3 by 2 inside, which leaves a frame of 14 pixels.
    const QRegion shrunk = region.translated(1, 0) & region.translated(-1, 0) & region.translated(0, 1)
        & region.translated(0, -1) & region;
    return region - shrunk;
}

} // namespace

SketchSurface::SketchSurface() = default;

SketchSurface::~SketchSurface() = default;

void SketchSurface::setVirtualSize(int value)
{
    // At least 1, since UpdateSize divides by this size once it is 2 or more.
    m_virtualSize = std::max(value, 1);
    UpdateSize(true);
}

void SketchSurface::setStartSize(int value)
{
    m_startSize = std::max(value, 1);
    UpdateSize(true);
}

void SketchSurface::setZoom(double value)
{
    m_zoom = value;
    UpdateSize(true);
}

void SketchSurface::setUnitsPerDot(double value)
{
    if (value < 1)
        return;
    m_unitsPerDot = value;
    UpdateSize(true);
}

void SketchSurface::setShowGrid(bool value)
{
    m_showGrid = value;
    Repaint();
}

void SketchSurface::setJoinObjects(bool value)
{
    m_joinObjects = value;
    Repaint();
}

void SketchSurface::setMode(int value)
{
    // Choosing the current mode again returns early and so keeps the selection.
    if (value < dmSelect || value > dmSwiftdraft || value == m_mode)
        return;
    m_mode = value;
    DeselectAll();
    // The handler is optional, and it runs after the new mode is set and the selection is cleared.
    if (value != dmSwiftdraft && ResetSwiftdraft)
        ResetSwiftdraft();
}

double SketchSurface::DrawingFactor() const
{
    // The zoom is a divisor: a larger value makes the drawing smaller, and twice FullZoom halves
    // it.
    return (FullZoom / m_zoom) * m_scale;
}

void SketchSurface::UpdateSize(bool Repaint)
{
    // The scale must be renewed before DrawingFactor is called below. With a start size of 600 and
    // a virtual size of 1200 it is 0.5, so the side is 600 pixels at FullZoom and 300 at twice
    // that.
    m_scale = m_virtualSize < 2 ? 1.0 : static_cast<double>(m_startSize) / m_virtualSize;
    const int side = RoundToPixel(DrawingFactor() * m_virtualSize);
    m_surfaceHeight = side;
    m_surfaceWidth = side;
    SizeChanged();
    // The parameter hides the method of the same name, hence the explicit this.
    if (Repaint)
        this->Repaint();
}

double SketchSurface::ScreenToRealX(int p) const
{
    return p / DrawingFactor();
}

double SketchSurface::ScreenToRealY(int p) const
{
    return p / DrawingFactor();
}

double SketchSurface::SnapToGridX(double v) const
{
    return snapToGrid(v, m_unitsPerDot);
}

double SketchSurface::SnapToGridY(double v) const
{
    return snapToGrid(v, m_unitsPerDot);
}

double SketchSurface::ScreenToSnappedX(int p) const
{
    return SnapToGridX(ScreenToRealX(p));
}

double SketchSurface::ScreenToSnappedY(int p) const
{
    return SnapToGridY(ScreenToRealY(p));
}

int SketchSurface::RealToScreenX(double v) const
{
    return RoundToPixel(DrawingFactor() * v);
}

int SketchSurface::RealToScreenY(double v) const
{
    return RoundToPixel(DrawingFactor() * v);
}

QPoint SketchSurface::SnapScreenPoint(int X, int Y) const
{
    // Goes from pixel to real measure, to the grid and back. At a factor of 0.5 and 12 units per
    // dot, pixel 11 is 22, snaps to 24 and returns as pixel 12.
    return QPoint(RealToScreenX(ScreenToSnappedX(X)), RealToScreenY(ScreenToSnappedY(Y)));
}

// Lowers the zoom in steps of ten until the grid dots are far enough apart or the zoom is no
// longer above LeastZoomForGrid. Returns true only if the zoom was changed.
bool SketchSurface::ZoomForVisibleGrid()
{
    const auto gridStepTooSmall = [this](double zoom) {
        return (FullZoom / zoom) * m_scale * m_unitsPerDot < SmallestDotStep && zoom > LeastZoomForGrid;
    };
    if (!gridStepTooSmall(m_zoom))
        return false;
    // A zoom read from a sketch text may be so large that walking down by tens would never end:
    // far above the zoom where the grid shows, the walk is taken in one jump to the same remainder
    // of ten, three steps above it.
    const double gridShows = std::max(LeastZoomForGrid, FullZoom * m_scale * m_unitsPerDot / SmallestDotStep);
    double zoom = m_zoom;
    if (zoom > gridShows + 3 * ZoomStep) {
        // With gridShows at 40, a zoom of 1007 leaves a rest of 7 and continues from 67. The loop
        // then passes 57 and 47 and stops at 37, where stepping down from 1007 would have stopped
        // too. An infinite zoom has no finite rest, so 0 is taken.
        const double rest = std::fmod(zoom - gridShows, ZoomStep);
        zoom = gridShows + 2 * ZoomStep + (std::isfinite(rest) ? rest : 0.0);
    }
    while (gridStepTooSmall(zoom))
        zoom -= ZoomStep;
    m_zoom = zoom;
    requestStore();
    UpdateSize(true);
    return true;
}

void SketchSurface::requestStore() const
{
    if (WriteToDataField)
        WriteToDataField();
}

// ---- Objects ----------------------------------------------------------------------------------

void SketchSurface::InitNewObject(TQKDrawObject &Object, double X1, double Y1, double X2, double Y2)
{
    // The new object is not in the list yet, so this clears the selection of the existing ones.
    // Callers override single properties after this method, because it sets them all from the
    // current settings.
    DeselectAll();
    Object.SetPoints(X1, Y1, X2, Y2);
    Object.BrushStyle = CurrentBrushStyle;
    Object.BrushColor = CurrentBrushColor;
    Object.PenColor = CurrentPenColor;
    Object.Selected = false;
    Object.Visible = true;
    Object.SetFont(CurrentFont);
    Object.Text = CurrentText;
    Object.Angle = CurrentAngle;
    Object.Thick = CurrentThick;
    // A thick object is given a solid pen whatever the current pen style is.
    Object.PenStyle = CurrentThick ? psSolid : CurrentPenStyle;
}

// Takes ownership and puts the object on top of the others. The type given must fit the class
// created, since painting and size hints choose by ObjType. The returned reference survives growth
// and reordering of the list, which holds pointers, but ends when the object is deleted.
TQKDrawObject &SketchSurface::addObject(std::unique_ptr<TQKDrawObject> object, std::int32_t objType)
{
    object->ObjType = objType;
    m_objects.push_back(std::move(object));
    // A widget paints only inside its paint event, which repaints what it shows.
    Repaint();
    requestStore();
    return *m_objects.back();
}

// Prepares a line without adding it, so the Add methods can still change it before addObject
// repaints and asks for the write.
std::unique_ptr<TQKDrawDimLineObject> SketchSurface::newLine(
    std::int32_t lineMode, double X1, double Y1, double X2, double Y2)
{
    auto line = std::make_unique<TQKDrawDimLineObject>();
    InitNewObject(*line, X1, Y1, X2, Y2);
    line->LineMode = lineMode;
    line->TextLocation = CurrentTextLocation;
    return line;
}

TQKDrawObject &SketchSurface::AddLine(double X1, double Y1, double X2, double Y2)
{
    return addObject(newLine(0, X1, Y1, X2, Y2), otLine);
}

TQKDrawObject &SketchSurface::AddThickLine(double X1, double Y1, double X2, double Y2)
{
    auto line = newLine(0, X1, Y1, X2, Y2);
    // Set after newLine, which has just copied the current thickness and pen style.
    line->Thick = true;
    line->PenStyle = psSolid;
    return addObject(std::move(line), otLine);
}

TQKDrawObject &SketchSurface::AddDotLine(double X1, double Y1, double X2, double Y2)
{
    auto line = newLine(0, X1, Y1, X2, Y2);
    line->Thick = false;
    line->PenStyle = psDot;
    return addObject(std::move(line), otLine);
}

TQKDrawObject &SketchSurface::AddDimensionLine(double X1, double Y1, double X2, double Y2)
{
    // The length labels the line; the current text stays for later objects.
    auto line = newLine(1, X1, Y1, X2, Y2);
    line->Text.clear();
    return addObject(std::move(line), otLine);
}

TQKDrawObject &SketchSurface::AddLabelLine(std::string_view Text, double X1, double Y1, double X2, double Y2)
{
    auto line = newLine(3, X1, Y1, X2, Y2);
    line->Text = std::string(Text);
    return addObject(std::move(line), otLine);
}

TQKDrawObject &SketchSurface::AddRect(double X1, double Y1, double X2, double Y2)
{
    auto rectangle = std::make_unique<TQKDrawRectObject>();
    InitNewObject(*rectangle, X1, Y1, X2, Y2);
    return addObject(std::move(rectangle), otRectangle);
}

TQKDrawObject &SketchSurface::AddEllipse(double X1, double Y1, double X2, double Y2)
{
    auto ellipse = std::make_unique<TQKDrawEllipseObject>();
    InitNewObject(*ellipse, X1, Y1, X2, Y2);
    return addObject(std::move(ellipse), otEllipse);
}

TQKDrawObject &SketchSurface::AddText(
    std::string_view Text, std::int32_t Angle, double X1, double Y1, double X2, double Y2)
{
    auto textObject = std::make_unique<TQKDrawTextObject>();
    InitNewObject(*textObject, X1, Y1, X2, Y2);
    textObject->Text = std::string(Text);
    textObject->Angle = Angle;
    return addObject(std::move(textObject), otText);
}

// ---- The selection ----------------------------------------------------------------------------

bool SketchSurface::HasSelection() const
{
    return std::any_of(m_objects.begin(), m_objects.end(), [](const auto &object) { return object->Selected; });
}

TQKDrawObject *SketchSurface::GetSelectedObject() const
{
    // Searches from the end of the list because the last object is painted on top. With several
    // selected, the topmost one is returned.
    const auto topmost =
        std::find_if(m_objects.rbegin(), m_objects.rend(), [](const auto &object) { return object->Selected; });
    return topmost == m_objects.rend() ? nullptr : topmost->get();
}

template <typename Change> void SketchSurface::changeSelected(Change &&change)
{
    // Each selected object is changed in place, and one repaint follows for them together, even
    // when nothing was selected.
    for (const auto &object : m_objects) {
        if (object->Selected)
            change(*object);
    }
    Repaint();
}

void SketchSurface::SetSelectedBrushColor(TColor Color)
{
    changeSelected([Color](TQKDrawObject &object) { object.BrushColor = Color; });
}

void SketchSurface::SetSelectedPenColor(TColor Color)
{
    changeSelected([Color](TQKDrawObject &object) { object.PenColor = Color; });
}

void SketchSurface::SetSelectedBrushStyle(TBrushStyle Style)
{
    changeSelected([Style](TQKDrawObject &object) { object.BrushStyle = Style; });
}

void SketchSurface::SetSelectedPenStyle(TPenStyle Style)
{
    changeSelected([Style](TQKDrawObject &object) { object.PenStyle = Style; });
}

void SketchSurface::SetSelectedThick(bool Thick)
{
    changeSelected([Thick](TQKDrawObject &object) { object.Thick = Thick; });
}

void SketchSurface::SetSelectedFont(const TQKFont &Font)
{
    changeSelected([&Font](TQKDrawObject &object) { object.SetFont(Font); });
}

void SketchSurface::SetSelectedText(std::string_view Text, std::int32_t Angle)
{
    changeSelected([Text, Angle](TQKDrawObject &object) {
        object.Text = std::string(Text);
        object.Angle = Angle;
    });
}

void SketchSurface::ShiftSelectedTextLocation(bool Down)
{
    // Saturating: a location read from a sketch text may already sit at the end of the range.
    changeSelected([Down](TQKDrawObject &object) {
        object.TextLocation = saturatingAdd(object.TextLocation, Down ? TextLocationStep : -TextLocationStep);
    });
}

void SketchSurface::CycleSelectedLineMode()
{
    // Each object advances from its own mode, so a mixed selection stays mixed. Mode 5 or above
    // goes back to 0.
    changeSelected(
        [](TQKDrawObject &object) { object.LineMode = object.LineMode >= LastLineMode ? 0 : object.LineMode + 1; });
}

void SketchSurface::DeleteSelected()
{
    // Erasing destroys the objects, so pointers from GetSelectedObject and references from the Add
    // methods to them become invalid.
    std::erase_if(m_objects, [](const auto &object) { return object->Selected; });
    Repaint();
}

void SketchSurface::BringSelectedToFront()
{
    // Walks downward because moving an object to the end shifts only places already visited. With
    // A and C selected in A B C D, C moves first to give A B D C, then A gives B D C A.
    for (std::size_t i = m_objects.size(); i-- > 0;) {
        if (m_objects[i]->Selected)
            std::rotate(m_objects.begin() + static_cast<std::ptrdiff_t>(i),
                m_objects.begin() + static_cast<std::ptrdiff_t>(i) + 1, m_objects.end());
    }
    Repaint();
}

void SketchSurface::SendSelectedToBack()
{
    // Walks upward, since moving an object to the start shifts only the places up to its own. With
    // B and D selected in A B C D, the steps give B A C D and then D B A C. Index 0 is already at
    // the back, so the walk starts at 1.
    for (std::size_t i = 1; i < m_objects.size(); ++i) {
        if (m_objects[i]->Selected)
            std::rotate(m_objects.begin(), m_objects.begin() + static_cast<std::ptrdiff_t>(i),
                m_objects.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
    Repaint();
}

void SketchSurface::SetSelectedPoints(double X1, double Y1, double X2, double Y2)
{
    // Only the topmost selected object gets the points, and no repaint is requested here. Without
    // a selection nothing happens.
    if (TQKDrawObject *selected = GetSelectedObject())
        selected->SetPoints(X1, Y1, X2, Y2);
}

void SketchSurface::DeselectAll()
{
    // Remembered so that a mode change or a new object costs no extra repaint when nothing was
    // selected.
    bool anySelected = false;
    for (const auto &object : m_objects) {
        anySelected = anySelected || object->Selected;
        object->Selected = false;
    }
    if (anySelected)
        Repaint();
}

void SketchSurface::UpdateSizeHint()
{
    if (const TQKDrawObject *selected = GetSelectedObject())
        DescribeInSizeHint(*selected);
}

void SketchSurface::DescribeInSizeHint(const TQKDrawObject &object)
{
    // The two points may lie in either order, so the differences are taken without sign.
    const double width = std::abs(object.RealPts[1].x() - object.RealPts[0].x());
    const double height = std::abs(object.RealPts[1].y() - object.RealPts[0].y());
    // A line is described by its length, 36 by 48 giving 60, and a box by its two sides. Other
    // types leave the previous hint standing.
    if (object.ObjType == otLine)
        SetLengthHint(width, height);
    else if (isBox(object))
        SetBoxHint(width, height);
}

void SketchSurface::SetLengthHint(double width, double height)
{
    SizeHint = "Length= " + FeetInchesLabel(std::hypot(width, height));
}

void SketchSurface::SetBoxHint(double width, double height)
{
    SizeHint = "Height= " + FeetInchesLabel(std::abs(height)) + " and Width = " + FeetInchesLabel(std::abs(width));
}

// ---- Painting ---------------------------------------------------------------------------------

void SketchSurface::DrawSketch(QPainter &Canvas)
{
    const QColor white(255, 255, 255);
    Canvas.setBrush(QBrush(white, Qt::SolidPattern));
    Canvas.setPen(QPen(white, ClearPenWidth, Qt::SolidLine));
    // The rectangle reaches past the surface on each side, so its outline falls outside the
    // visible area. The sums are 64-bit because a huge surface could overflow an int.
    drawing::rectangle(Canvas, {-ClearMargin, -ClearMargin},
        {std::int64_t{m_surfaceWidth} + ClearMargin, std::int64_t{m_surfaceHeight} + ClearMargin});
    Canvas.setBackground(white);
    // In opaque mode the gaps of dashed lines and the ground behind text are filled with the white
    // background.
    Canvas.setBackgroundMode(Qt::OpaqueMode);

    Canvas.setBrush(QBrush(white, Qt::SolidPattern));
    // drawGrid sets no pen of its own; its dots take this colour and width.
    Canvas.setPen(QPen(GridColor, 1, Qt::SolidLine));
    if (m_showGrid)
        drawGrid(Canvas);

    const double factor = DrawingFactor();
    if (!m_joinObjects) {
        for (const auto &object : m_objects)
            object->Paint(Canvas, factor);
        return;
    }
    // The joined boxes come first as one shape, so the other objects lie on top of them whatever
    // their place in the list.
    drawJoinedObjects(Canvas);
    for (const auto &object : m_objects) {
        if (!isBox(*object))
            object->Paint(Canvas, factor);
    }
}

void SketchSurface::drawGrid(QPainter &Canvas)
{
    // Snapping reads the same field, so this correction also changes the grid that later points
    // snap to.
    if (m_unitsPerDot < 1)
        m_unitsPerDot = 1;
    const double factor = DrawingFactor();
    // At 2 units per dot and a factor of 1, dots are 6 pixels apart and mark every third grid
    // line. At a factor of 0.5 they would be 3 apart, so none are drawn.
    const double step = (m_unitsPerDot < FinestDotInches ? FinestDotInches : m_unitsPerDot) * factor;
    // Written as a negation so that a step that is not a number also ends here.
    if (!(step >= SmallestDotStep))
        return;
    // Dots i * step for i = 1, 2, ... inside the surface (none on the left and top edges), and of
    // those only the ones the painter can show.
    const QRect shown = drawing::shownRect(Canvas);
    // May begin slightly before the visible part, so a dot rounded onto its edge is not missed.
    // The minimum of 1 skips the dots at 0.
    const auto firstIndex = [step](int from) { return std::max(1.0, std::floor((from - 1) / step)); };
    const double lastX = std::min<double>(m_surfaceWidth, shown.right() + 1.0);
    const double lastY = std::min<double>(m_surfaceHeight, shown.bottom() + 1.0);
    QPolygon row;
    // Positions are index times step rather than a running sum, so rounding errors do not build up
    // over a large surface.
    for (double j = firstIndex(shown.top()); j * step < lastY; ++j) {
        row.clear();
        const int y = RoundToPixel(j * step);
        for (double i = firstIndex(shown.left()); i * step < lastX; ++i)
            row.append(QPoint(RoundToPixel(i * step), y));
        Canvas.drawPoints(row);
    }
}

void SketchSurface::drawJoinedObjects(QPainter &Canvas)
{
    const double factor = DrawingFactor();
    QRegion joined;
    for (const auto &object : m_objects) {
        if (!isBox(*object))
            continue;
        // Painted hidden: only its region (and its handles, when selected).
        const bool visible = object->Visible;
        object->Visible = false;
        object->Paint(Canvas, factor);
        // Restored at once, as the hiding is only for this call. The test below uses the saved
        // value, so a box that was hidden adds nothing to the joined region.
        object->Visible = visible;
        if (visible && object->Region)
            joined += *object->Region;
    }
    Canvas.save();
    // Intersecting keeps a clip the painter already has, and the save and restore around it
    // confine the new clip to the two fills.
    Canvas.setClipRegion(joined, Qt::IntersectClip);
    const QRect area = joined.boundingRect();
    // White goes first so that the grid does not show between the hatch lines.
    Canvas.fillRect(area, QColor(255, 255, 255));
    Canvas.fillRect(area, QBrush(JoinedHatchColor, Qt::DiagCrossPattern));
    Canvas.restore();
    // The frame follows the union, so edges where boxes overlap disappear and the joined boxes
    // share one outline. It is filled as rectangles, after the clip is lifted.
    for (const QRect &frame : innerFrameOf(joined))
        Canvas.fillRect(frame, JoinedFrameColor);
}

} // namespace sketch
