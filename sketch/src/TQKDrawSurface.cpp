/*
 * Turns mouse gestures on the sketch into new objects, selections, moves and resizes, and paints
 * the result. A press records the start point in several coordinate forms, moves show a preview
 * over a cached picture of the sketch, and the release drops that cache before it changes any
 * object. The values taken at the press, together with SelectAction and HandleIndex, are shared by
 * all later steps of the gesture, so their order matters. With an Owner, the surface also asks for
 * view-only state and scrolling, sets the zoom through it and reports mouse events to its
 * handlers.
 */
#include "sketch/TQKDrawSurface.h"

#include "sketch/QKCommon.h"
#include "sketch/TQKDraw.h"
#include "sketch/TextAttributesForm.h"

#include "DrawingTools.h"

#include <dialogs/ModalForms.h>
#include <text/Encoding.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>
#include <QToolButton>

#include <cmath>

namespace sketch {

namespace {

// previewBounds leaves 4 pixels around a shape; a wider pen needs more room there or a drag leaves
// traces.
constexpr int ThickPreviewWidth = 3;
const QColor OutlineGrey(128, 128, 128);

// Keeping the mouse in view processes pending events in the middle of a move; a move arriving
// then is dropped. One guard for all surfaces.
bool g_inMove = false;

// Clearing the flag in the destructor covers the early returns of handleMove and exceptions.
// Copying is barred because the copy's end would lift the guard too soon.
class MoveGuard
{
public:
    MoveGuard() { g_inMove = true; }
    ~MoveGuard() { g_inMove = false; }
    MoveGuard(const MoveGuard &) = delete;
    MoveGuard &operator=(const MoveGuard &) = delete;
};

bool isLineTool(int mode)
{
    return mode == dmLine || mode == dmDimensionLine || mode == dmThickLine || mode == dmLabelLine || mode == dmDotLine;
}

bool isBoxTool(int mode)
{
    return mode == dmRectangle || mode == dmEllipse;
}

// Zero counts as negative, so a point level with its anchor is still pushed to a definite side: in
// constrainSquare an offset of (30, 0) becomes (30, -30).
int signOf(int offset)
{
    return offset > 0 ? 1 : -1;
}

// Pulls the point onto a horizontal, vertical or diagonal through the anchor, chosen by dx / dy.
// An offset of (100, 20) has ratio 5 and becomes (100, 0); (100, 90) has ratio 1.11 and becomes
// (100, 100), the longer side setting the length. A dy of 0 takes ratio 0, which avoids the
// division and still ends in the straight branch.
QPoint constrainLine(QPoint point, QPoint anchor)
{
    const int dx = std::abs(point.x() - anchor.x());
    const int dy = std::abs(point.y() - anchor.y());
    const double ratio = dy == 0 ? 0 : static_cast<double>(dx) / dy;
    if (ratio <= 0.7 || ratio >= 1.3) {
        if (dy < dx)
            point.setY(anchor.y());
        else
            point.setX(anchor.x());
    } else if (dy < dx) {
        point.setY(anchor.y() + signOf(point.y() - anchor.y()) * dx);
    } else {
        point.setX(anchor.x() + signOf(point.x() - anchor.x()) * dy);
    }
    return point;
}

// The longer side sets the square and the shorter keeps its direction: an offset of (40, -25)
// becomes (40, -40).
QPoint constrainSquare(QPoint point, QPoint anchor)
{
    const int dx = std::abs(point.x() - anchor.x());
    const int dy = std::abs(point.y() - anchor.y());
    if (dy < dx)
        point.setY(anchor.y() + signOf(point.y() - anchor.y()) * dx);
    else
        point.setX(anchor.x() + signOf(point.x() - anchor.x()) * dy);
    return point;
}

// Both corner pixels belong to a previewed box: the larger coordinate of each pair gets one more.
QRect previewBox(QPoint a, QPoint b)
{
    // Sorting the coordinates lets a box be dragged in any direction: (10, 10) and (5, 20) give
    // the corners (5, 10) and (10, 20).
    return QRect(
        QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())), QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

} // namespace

TQKDrawSurface::TQKDrawSurface(QWidget *parent)
    : QWidget(parent)
    , TextDialog(new TForm_QKTextSpec(this))
    , LastEndPixel(NoPreview)
{
    setObjectName(QStringLiteral("QKDrawSurface"));
    // The sketch paints every pixel itself: no ground from the parent, no erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    // Tracking delivers moves with no button held too, which handleMove needs to clear the size
    // hint of the text tool.
    setMouseTracking(true);
}

TQKDrawSurface::~TQKDrawSurface() = default;

void TQKDrawSurface::paintEvent(QPaintEvent *event)
{
    // handleMove suspends painting while it scrolls and asks for a full update afterwards, so a
    // paint skipped here is made up.
    if (PaintSuspended)
        return;
    QPainter painter(this);
    painter.setClipRegion(event->region());
    // The cache exists only while a preview is running; otherwise the objects are drawn directly.
    if (m_sketchCache.isNull()) {
        DrawSketch(painter);
        return;
    }
    // While a shape is dragged only the cached picture under the old and new preview is copied
    // back: a move never draws the objects again.
    for (const QRect &area : event->region())
        painter.drawImage(area.topLeft(), m_sketchCache, area);
    // The preview goes on after the copied picture, so the copy erases the old outline and the new
    // one lies on top.
    if (LastEndPixel != NoPreview)
        drawPreview(painter, LastEndPixel);
}

// To be used after objects change: update alone would copy the old picture back for as long as a
// cache exists.
void TQKDrawSurface::Repaint()
{
    m_sketchCache = QImage();
    update();
}

void TQKDrawSurface::SizeChanged()
{
    // The cached picture has the old size and scale, so it must go before the resize brings a
    // paint.
    m_sketchCache = QImage();
    resize(SurfaceWidth(), SurfaceHeight());
}

bool TQKDrawSurface::isViewOnly() const
{
    return Owner != nullptr && Owner->ViewOnly();
}

QPoint TQKDrawSurface::toControl(QPoint pixel) const
{
    // mapTo requires Owner to be an ancestor of this widget, which holds once the scroll area has
    // adopted the surface.
    return Owner != nullptr ? mapTo(Owner, pixel) : pixel;
}

void TQKDrawSurface::forwardToControl(QMouseEvent *event, QEvent::Type type, QPoint pixel)
{
    if (Owner == nullptr)
        return;
    // Any type other than press or move selects the release handler.
    const TQKDraw::TMouseEvent &handler = type == QEvent::MouseButtonPress
        ? Owner->OnMouseDown
        : (type == QEvent::MouseMove ? Owner->OnMouseMove : Owner->OnMouseUp);
    if (handler)
        handler(event->button(), event->modifiers(), toControl(pixel));
}

// Applies the Ctrl constraint. Drawing tools measure from the pressed pixel, a resize from the
// object's own anchor, the point that stays fixed; for texts and all other cases the point comes
// back unchanged.
QPoint TQKDrawSurface::ConstrainPoint(QPoint point) const
{
    if (isLineTool(Mode()))
        return constrainLine(point, AnchorPixel);
    if (isBoxTool(Mode()))
        return constrainSquare(point, AnchorPixel);
    // SelectAction and HandleIndex keep their values between gestures while objects may be
    // deleted, hence the range check.
    if (Mode() == dmSelect && SelectAction == saResize && HandleIndex >= 0
        && HandleIndex < static_cast<int>(Objects().size())) {
        const TQKDrawObject &object = *Objects()[static_cast<std::size_t>(HandleIndex)];
        const QPoint anchor(RealToScreenX(object.AnchorX), RealToScreenY(object.AnchorY));
        if (object.ObjType == otLine)
            return constrainLine(point, anchor);
        if (object.ObjType == otRectangle || object.ObjType == otEllipse)
            return constrainSquare(point, anchor);
    }
    return point;
}

// ---- Press -----------------------------------------------------------------------------------------

void TQKDrawSurface::mousePressEvent(QMouseEvent *event)
{
    // Returning before MouseIsDown is set means a view-only sketch can start no drag.
    if (isViewOnly())
        return;
    const QPoint pixel = event->position().toPoint();
    MouseIsDown = true;
    Moved = false;
    // Shift is sampled once, so letting go of the key during the drag does not change how the
    // selection is treated.
    ShiftAtDown = event->modifiers().testFlag(Qt::ShiftModifier);
    // The exact point serves hit tests, the snapped one becomes the geometry of new objects, and
    // the snapped pixel anchors previews and constraints.
    DownPoint = QPointF(ScreenToRealX(pixel.x()), ScreenToRealY(pixel.y()));
    DownSnapped = QPointF(ScreenToSnappedX(pixel.x()), ScreenToSnappedY(pixel.y()));
    AnchorPixel = SnapScreenPoint(pixel.x(), pixel.y());
    LastEndPixel = NoPreview;
    // In select mode the selection must survive the press, because the following move may drag it;
    // ApplySelection clears it later if needed.
    if (Mode() != dmSelect)
        DeselectAll();
    if (Mode() == dmZoom)
        zoomClick(event->button(), pixel);
    // A press toggles Swiftdraft: state 0 starts it, any other state resets it.
    if (Mode() == dmSwiftdraft && Owner != nullptr) {
        if (Owner->SwiftdraftState() == 0)
            Owner->StartSwiftdraft();
        else
            Owner->ResetSwiftdraft();
    }
    forwardToControl(event, QEvent::MouseButtonPress, AnchorPixel);
}

// The left button lowers the zoom and any other raises it, in steps that grow with the current
// value: 2 up to 10, 5 up to 30, then 10. From 12 a left click gives 7; from 2 it would give 0 and
// is held at 1.
void TQKDrawSurface::zoomClick(Qt::MouseButton button, QPoint pixel)
{
    const double zoom = Zoom();
    const double step = zoom > 30 ? 10 : (zoom > 10 ? 5 : 2);
    const double zoomed = std::max(1.0, button == Qt::LeftButton ? zoom - step : zoom + step);
    // Taken before the zoom changes, because the same pixel stands for another real point
    // afterwards.
    const QPointF pressed(ScreenToRealX(pixel.x()), ScreenToRealY(pixel.y()));
    // Going through Owner also stores the new zoom in the bound field.
    if (Owner != nullptr)
        Owner->setDrawSurfaceZoom(zoomed);
    else
        setZoom(zoomed);
    if (Owner == nullptr)
        return;
    // The pressed point comes to the middle of the control.
    Owner->horizontalScrollBar()->setValue(RealToScreenX(pressed.x()) - Owner->width() / 2);
    // The scroll bar clamps the value to its range, so a point near the border of the surface may
    // end up off the middle.
    Owner->verticalScrollBar()->setValue(RealToScreenY(pressed.y()) - Owner->height() / 2);
}

// ---- Move ------------------------------------------------------------------------------------------

void TQKDrawSurface::mouseMoveEvent(QMouseEvent *event)
{
    if (g_inMove)
        return;
    // Held until the move is fully handled, including the processEvents call inside it.
    const MoveGuard guard;
    handleMove(event);
}

void TQKDrawSurface::handleMove(QMouseEvent *event)
{
    // A release that never reached the surface is noticed here, since buttons() tells what is held
    // now.
    if (!event->buttons().testFlag(Qt::LeftButton))
        MouseIsDown = false;
    QPoint pixel = event->position().toPoint();
    LastMousePixel = pixel;
    MovePoint = QPointF(ScreenToRealX(pixel.x()), ScreenToRealY(pixel.y()));
    MoveSnapped = QPointF(ScreenToSnappedX(pixel.x()), ScreenToSnappedY(pixel.y()));
    // Up to one real unit on both axes still counts as a click: from (10, 10) to (10.8, 11)
    // nothing moves, while (10, 11.5) is a drag. Moving back within that distance makes it a click
    // again.
    if (std::abs(MovePoint.x() - DownPoint.x()) <= 1 && std::abs(MovePoint.y() - DownPoint.y()) <= 1) {
        Moved = false;
        return;
    }
    Moved = true;
    if (MouseIsDown && Owner != nullptr) {
        // Scrolling shifts the surface and processEvents delivers paints, so painting is held back
        // until the whole surface can be updated at once.
        PaintSuspended = true;
        QPoint inControl = toControl(pixel);
        if (Owner->ScrollPointIntoView(inControl)) {
            QApplication::processEvents();
            PaintSuspended = false;
            update();
            // The full update already covers the old outline, so showPreview need not invalidate
            // it separately.
            LastEndPixel = NoPreview;
        }
        PaintSuspended = false;
        // After scrolling, the same point of the control lies over another pixel of the surface,
        // so the drag goes on from the mapped position.
        pixel = mapFrom(Owner, inControl);
        if (Owner->OnMouseMove)
            Owner->OnMouseMove(event->button(), event->modifiers(), inControl);
    }
    if (Owner != nullptr)
        Owner->EditDataSet();
    if (event->modifiers().testFlag(Qt::ControlModifier))
        pixel = ConstrainPoint(pixel);
    const QPoint end = SnapScreenPoint(pixel.x(), pixel.y());
    const QPointF endInches(ScreenToSnappedX(pixel.x()), ScreenToSnappedY(pixel.y()));
    if (!MouseIsDown) {
        if (Mode() == dmText)
            SizeHint.clear();
        return;
    }
    switch (Mode()) {
    case dmSelect:
        // Repeated for each move but based on the pressed point, so the answer stays the same
        // throughout one drag.
        decideSelectAction();
        if (SelectAction == saResize) {
            const TQKDrawObject &object = *Objects()[static_cast<std::size_t>(HandleIndex)];
            // A text shows neither outline nor hint while its handle is dragged.
            if (object.ObjType == otText)
                return;
            const double width = endInches.x() - object.AnchorX;
            const double height = endInches.y() - object.AnchorY;
            if (object.ObjType == otLine)
                SetLengthHint(width, height);
            else
                SetBoxHint(width, height);
        }
        showPreview(end);
        break;
    case dmLine:
    case dmDimensionLine:
    case dmLabelLine:
    case dmThickLine:
    case dmDotLine:
        showPreview(end);
        // The hint is measured between snapped points, as the finished line will be, so the length
        // shown is the length drawn.
        SetLengthHint(endInches.x() - DownSnapped.x(), endInches.y() - DownSnapped.y());
        break;
    case dmRectangle:
    case dmEllipse:
        showPreview(end);
        SetBoxHint(endInches.x() - DownSnapped.x(), endInches.y() - DownSnapped.y());
        break;
    case dmText:
        SizeHint.clear();
        break;
    default:
        break;
    }
}

// Handles of selected objects come first, so a resize wins over another object lying on the same
// spot. Next the last object in the list under the pressed point decides: if selected, the
// selection moves. Everything else starts a selection band.
void TQKDrawSurface::decideSelectAction()
{
    const double factor = DrawingFactor();
    const auto &objects = Objects();
    // Testing before decrementing lets the unsigned index run down to 0 and skips an empty list.
    for (std::size_t i = objects.size(); i-- > 0;) {
        if (objects[i]->Selected && objects[i]->HandleHit(factor, DownPoint.x(), DownPoint.y())) {
            SelectAction = saResize;
            HandleIndex = static_cast<int>(i);
            return;
        }
    }
    for (std::size_t i = objects.size(); i-- > 0;) {
        if (objects[i]->Hit(factor, DownPoint.x(), DownPoint.y())) {
            if (objects[i]->Selected) {
                SelectAction = saMove;
                return;
            }
            // An unselected object on top ends the search, so a selected one beneath it is not
            // moved by accident.
            break;
        }
    }
    SelectAction = ShiftAtDown ? saBandAdd : saBandNew;
}

// ---- Previews --------------------------------------------------------------------------------------

void TQKDrawSurface::showPreview(QPoint end)
{
    // Built at the first preview of a drag and reused until endPreview; the objects do not change
    // in between. The fill is needed because a new QImage starts with undefined pixels.
    if (m_sketchCache.isNull()) {
        m_sketchCache = QImage(size(), QImage::Format_RGB32);
        m_sketchCache.fill(Qt::white);
        QPainter painter(&m_sketchCache);
        DrawSketch(painter);
    }
    // Two areas are invalidated: the old one to be restored from the cache, the new one to receive
    // the outline.
    if (LastEndPixel != NoPreview)
        update(previewBounds(LastEndPixel));
    LastEndPixel = end;
    update(previewBounds(end));
}

// Must run while SelectAction and HandleIndex still describe the drag, because previewBounds uses
// them to find the area to restore.
void TQKDrawSurface::endPreview()
{
    if (LastEndPixel != NoPreview)
        update(previewBounds(LastEndPixel));
    LastEndPixel = NoPreview;
    m_sketchCache = QImage();
}

QRect TQKDrawSurface::previewBounds(QPoint end) const
{
    // The shapes are drawn at most three pixels wide; texts' outlines and moved objects may lie
    // anywhere, so a move repaints the selection's whole reach.
    constexpr int PenRoom = 4;
    if (Mode() == dmSelect && SelectAction == saMove)
        return rect();
    if (Mode() == dmSelect && SelectAction == saResize) {
        const TQKDrawObject &object = *Objects()[static_cast<std::size_t>(HandleIndex)];
        const QPoint anchor(RealToScreenX(object.AnchorX), RealToScreenY(object.AnchorY));
        return previewBox(anchor, end).adjusted(-PenRoom, -PenRoom, PenRoom, PenRoom);
    }
    // From (10, 10) to (50, 30) the repainted area runs from (6, 6) to (54, 34).
    return previewBox(AnchorPixel, end).adjusted(-PenRoom, -PenRoom, PenRoom, PenRoom);
}

void TQKDrawSurface::drawPreview(QPainter &painter, QPoint end) const
{
    const QPen outline(OutlineGrey, 1, Qt::SolidLine);
    // Boxes of the select tool stay hollow so that the sketch shows through; the drawing tools set
    // their brush further down.
    painter.setBrush(Qt::NoBrush);
    const int mode = Mode();
    if (mode == dmSelect) {
        painter.setPen(outline);
        if (SelectAction == saBandAdd || SelectAction == saBandNew) {
            painter.drawRect(previewBox(AnchorPixel, end));
        } else if (SelectAction == saResize) {
            const TQKDrawObject &object = *Objects()[static_cast<std::size_t>(HandleIndex)];
            const QPoint anchor(RealToScreenX(object.AnchorX), RealToScreenY(object.AnchorY));
            if (object.ObjType == otLine)
                painter.drawLine(anchor, end);
            else if (object.ObjType == otRectangle)
                painter.drawRect(previewBox(anchor, end));
            else if (object.ObjType == otEllipse)
                painter.drawEllipse(previewBox(anchor, end));
        } else if (SelectAction == saMove) {
            // Only the outlines are shifted, in pixels; the objects keep their points until
            // moveSelection. Lines and boxes are outlined from their two real points, other
            // objects from the four corners in RegPts.
            const QPoint shift = end - AnchorPixel;
            for (const auto &object : Objects()) {
                if (!object->Selected)
                    continue;
                const QPoint a(RealToScreenX(object->RealPts[0].x()), RealToScreenY(object->RealPts[0].y()));
                const QPoint b(RealToScreenX(object->RealPts[1].x()), RealToScreenY(object->RealPts[1].y()));
                if (object->ObjType == otLine)
                    painter.drawLine(a + shift, b + shift);
                else if (object->ObjType == otRectangle)
                    painter.drawRect(previewBox(a + shift, b + shift));
                else if (object->ObjType == otEllipse)
                    painter.drawEllipse(previewBox(a + shift, b + shift));
                else
                    painter.drawPolygon(QPolygon({object->RegPts[0] + shift, object->RegPts[1] + shift,
                        object->RegPts[2] + shift, object->RegPts[3] + shift}));
            }
        }
        return;
    }
    QPen pen(ColorToQColor(CurrentPenColor), 1, drawing::qtPenStyle(CurrentPenStyle));
    // Thick lines are previewed solid, whatever pen style is current.
    if (CurrentThick || mode == dmThickLine) {
        pen.setStyle(Qt::SolidLine);
        pen.setWidth(ThickPreviewWidth);
    }
    // Comes after the thick case so that the dotted tool stays thin and dotted even with
    // CurrentThick on.
    if (mode == dmDotLine) {
        pen.setStyle(Qt::DotLine);
        pen.setWidth(1);
    }
    painter.setPen(pen);
    if (isLineTool(mode)) {
        painter.drawLine(AnchorPixel, end);
        return;
    }
    QBrush brush(ColorToQColor(CurrentBrushColor), drawing::qtBrushStyle(CurrentBrushStyle));
    painter.setBrush(brush);
    if (mode == dmRectangle)
        painter.drawRect(previewBox(AnchorPixel, end));
    else if (mode == dmEllipse)
        painter.drawEllipse(previewBox(AnchorPixel, end));
}

// ---- Release ---------------------------------------------------------------------------------------

void TQKDrawSurface::mouseReleaseEvent(QMouseEvent *event)
{
    if (isViewOnly())
        return;
    QPoint pixel = event->position().toPoint();
    // The same constraint as during the move, so the result lands where the preview stood.
    if (event->modifiers().testFlag(Qt::ControlModifier))
        pixel = ConstrainPoint(pixel);
    UpPoint = QPointF(ScreenToRealX(pixel.x()), ScreenToRealY(pixel.y()));
    UpSnapped = QPointF(ScreenToSnappedX(pixel.x()), ScreenToSnappedY(pixel.y()));
    const QPoint snappedPixel = SnapScreenPoint(pixel.x(), pixel.y());
    // Comes before any object is changed, while the drag's state is still intact.
    endPreview();
    switch (Mode()) {
    case dmSelect:
        if (MouseIsDown)
            releaseSelect();
        break;
    case dmZoom:
        break;
    case dmSwiftdraft:
        update();
        break;
    default:
        releaseDrawing();
        break;
    }
    MouseIsDown = false;
    // Sent last, so that a handler finds the sketch already changed and the button marked as up.
    forwardToControl(event, QEvent::MouseButtonRelease, snappedPixel);
    if (Owner != nullptr && Owner->OnClick)
        Owner->OnClick();
}

void TQKDrawSurface::releaseSelect()
{
    // Without a real move the action left by an earlier drag is replaced by a click.
    if (!Moved)
        SelectAction = ShiftAtDown ? saClickToggle : saClickNew;
    // Relies on the order of the enumerators: the click and band actions must not come after
    // saClickToggle, and saResize and saMove must. A changed selection is not written to the data
    // field; a resize or move is.
    if (SelectAction <= saClickToggle) {
        ApplySelection();
    } else if (SelectAction == saResize) {
        TQKDrawObject &object = *Objects()[static_cast<std::size_t>(HandleIndex)];
        object.SetPoints(object.AnchorX, object.AnchorY, UpSnapped.x(), UpSnapped.y());
        if (WriteToDataField)
            WriteToDataField();
    } else {
        moveSelection();
        if (WriteToDataField)
            WriteToDataField();
    }
    Repaint();
}

void TQKDrawSurface::moveSelection()
{
    // Snapping the released pixel as the pressed one was makes the offset a distance between two
    // grid points.
    const QPoint end = SnapScreenPoint(RealToScreenX(UpPoint.x()), RealToScreenY(UpPoint.y()));
    const double factor = DrawingFactor();
    // Dividing by the drawing factor turns pixels into real units: with a factor of 10, a drag
    // from 100 to 150 moves the objects by 5.
    const double dx = (end.x() - AnchorPixel.x()) / factor;
    const double dy = (end.y() - AnchorPixel.y()) / factor;
    // Each moved coordinate is snapped again, so a point that lay off the grid ends on it.
    const auto movedX = [&](double v) { return ScreenToSnappedX(RealToScreenX(v + dx)); };
    const auto movedY = [&](double v) { return ScreenToSnappedY(RealToScreenY(v + dy)); };
    for (const auto &object : Objects()) {
        if (!object->Selected)
            continue;
        object->SetPoints(movedX(object->RealPts[0].x()), movedY(object->RealPts[0].y()),
            movedX(object->RealPts[1].x()), movedY(object->RealPts[1].y()));
    }
}

void TQKDrawSurface::releaseDrawing()
{
    const double x1 = DownSnapped.x();
    const double y1 = DownSnapped.y();
    const double x2 = UpSnapped.x();
    const double y2 = UpSnapped.y();
    // Both ends snapping to one point would give a shape without extent, so none is added. Texts
    // are exempt: a click is enough to place one.
    const bool differ = x1 != x2 || y1 != y2;
    std::string text = CurrentText;
    int angle = 0;
    switch (Mode()) {
    case dmLine:
        if (differ)
            AddLine(x1, y1, x2, y2);
        break;
    case dmRectangle:
        if (differ)
            AddRect(x1, y1, x2, y2);
        break;
    case dmDimensionLine:
        if (differ)
            AddDimensionLine(x1, y1, x2, y2);
        break;
    case dmEllipse:
        if (differ)
            AddEllipse(x1, y1, x2, y2);
        break;
    case dmThickLine:
        if (differ)
            AddThickLine(x1, y1, x2, y2);
        break;
    case dmDotLine:
        if (differ)
            AddDotLine(x1, y1, x2, y2);
        break;
    case dmText:
        if (askText(text, angle, true) && !text.empty())
            AddText(text, angle, x1, y1, x2, y2);
        break;
    // The points are compared before the dialog opens, so a mere click does not ask for a label.
    // The rotate button is hidden because AddLabelLine takes no angle.
    case dmLabelLine:
        if (differ && askText(text, angle, false) && !text.empty())
            AddLabelLine(text, x1, y1, x2, y2);
        break;
    default:
        break;
    }
}

// Returns false on cancel and leaves text and angle as they were; on acceptance both receive the
// dialog's values, and an empty text is left for the caller to reject.
bool TQKDrawSurface::askText(std::string &text, int &angle, bool showRotate)
{
    TextDialog->Edit1->setText(text::toQString(text));
    TextDialog->TextDialogAngle = angle;
    TextDialog->SpeedButton1->setVisible(showRotate);
    const bool accepted = dialogs::showModal(*TextDialog) == QDialog::Accepted;
    // The dialog is shared between calls, so the button is shown again before the result is looked
    // at, on either outcome.
    TextDialog->SpeedButton1->setVisible(true);
    if (!accepted)
        return false;
    text = text::fromQString(TextDialog->Edit1->text());
    angle = TextDialog->TextDialogAngle;
    return true;
}

void TQKDrawSurface::ApplySelection()
{
    SizeHint.clear();
    // Clearing first makes the toggle below select the clicked object on a plain click; with Shift
    // the others stay and the clicked one flips.
    if (!ShiftAtDown)
        DeselectAll();
    const double factor = DrawingFactor();
    auto &objects = Objects();
    if (SelectAction == saClickNew || SelectAction == saClickToggle) {
        for (std::size_t i = objects.size(); i-- > 0;) {
            TQKDrawObject &object = *objects[i];
            if (!object.Hit(factor, DownPoint.x(), DownPoint.y()))
                continue;
            object.Selected = !object.Selected;
            if (object.Selected)
                DescribeInSizeHint(object);
            // Only the last object in the list under the point reacts, the same one
            // decideSelectAction would find.
            break;
        }
        return;
    }
    // A band only adds objects, so one that was already selected stays so.
    for (const auto &object : objects) {
        if (object->BndsHit(factor, DownPoint.x(), DownPoint.y(), MovePoint.x(), MovePoint.y())) {
            object->Selected = true;
            DescribeInSizeHint(*object);
        }
    }
}

// ---- Double click ----------------------------------------------------------------------------------

void TQKDrawSurface::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!isViewOnly() && Mode() == dmSelect) {
        if (SelectAction == saBandNew) {
            MouseIsDown = false;
            Moved = false;
            // Cancels the band left by the previous gesture; the press at the end then starts
            // afresh.
            update();
        } else if (SelectAction == saClickNew) {
            const auto &objects = Objects();
            for (std::size_t i = objects.size(); i-- > 0;) {
                const TQKDrawObject &object = *objects[i];
                const bool editable = object.ObjType == otText
                    || (object.ObjType == otLine && (object.LineMode == 3 || object.LineMode == 4));
                if (!object.Selected || !editable)
                    continue;
                // Working on copies leaves the object untouched if the dialog is cancelled or the
                // text is empty.
                std::string text = object.Text;
                int angle = object.Angle;
                if (askText(text, angle, true) && !text.empty()) {
                    SetSelectedText(text, angle);
                    Repaint();
                }
                break;
            }
        }
    }
    // Qt sends a double click in place of the second press, so the usual press handling is run
    // here to prepare for the release that follows.
    mousePressEvent(event);
}

} // namespace sketch
