/*
 * Hosts a sketch surface in a scroll area and keeps its drawing in step with a BLOB field of a
 * dataset. Property setters and selection commands change the surface first and then go through
 * WriteToDataField, updateRecord and updateData, which write the whole sketch text into the field;
 * DataChange brings the field's bytes back to the surface. The surface reaches this control
 * through two callbacks and its Owner pointer, set in the constructor and cleared in the
 * destructor. Keys, focus, pointer and resize events are handled here too, and the surface calls
 * ScrollPointIntoView during a drag.
 */
#include "sketch/TQKDraw.h"

#include "DrawingCursors.h"

#include <core/Misc_Funcs.h>

#include <db/Dataset.h>
#include <dialogs/MessageBox.h>

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

namespace sketch {

TQKDraw::TQKDraw(QWidget *parent)
    : QScrollArea(parent)
    , m_surface(new TQKDrawSurface(this))
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(false);
    // Focus by click and by Tab lets keyPressEvent receive typed lengths and focusOutEvent notice
    // when the user leaves.
    setFocusPolicy(Qt::StrongFocus);
    // The surface sets its own size from zoom and start size; a resizable widget would be
    // stretched to the viewport instead.
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWidget(m_surface);
    // The filter reports size changes the surface makes by itself, which send no resize event to
    // this control.
    m_surface->installEventFilter(this);
    m_surface->WriteToDataField = [this] { WriteToDataField(); };
    m_surface->ResetSwiftdraft = [this] { ResetSwiftdraft(); };
    m_surface->Owner = this;
    updateScrollBars();
}

TQKDraw::~TQKDraw()
{
    // The surface dies with the scroll area; it must not call back into a control half gone.
    m_surface->WriteToDataField = nullptr;
    m_surface->ResetSwiftdraft = nullptr;
    m_surface->Owner = nullptr;
    // A control destroyed under the pointer may get no leaveEvent, so the arrow is put back here
    // as well.
    core::SetScreenCursor(Qt::ArrowCursor);
}

// Runs the change before the store, because updateData reads the sketch text from the surface and
// would otherwise write the state before the change. On an unbound control only the change takes
// effect.
template <typename Change> void TQKDraw::changeAndStore(Change &&change)
{
    change();
    WriteToDataField();
}

// ---- Properties ----------------------------------------------------------------------------------

void TQKDraw::setDrawSurfaceVirtualSize(int value)
{
    changeAndStore([&] { m_surface->setVirtualSize(value); });
}

// With full size on, the given value does not last: FitSurfaceToControl replaces it with the
// control's shorter side, so 500 in a control of 400 by 300 ends as 300.
void TQKDraw::setDrawSurfaceStartSize(int value)
{
    m_surface->setStartSize(value);
    FitSurfaceToControl();
    WriteToDataField();
}

// A zoom of exactly 0 is taken as 1; other values reach the surface as given.
void TQKDraw::setDrawSurfaceZoom(double value)
{
    changeAndStore([&] { m_surface->setZoom(value == 0 ? 1 : value); });
}

// Unlike the other setters this one stores nothing, so picking a tool does not put the dataset
// into edit mode.
void TQKDraw::setDrawSurfaceMode(int value)
{
    m_surface->setMode(value);
}

void TQKDraw::setDrawSurfaceShowGrid(bool value)
{
    changeAndStore([&] { m_surface->setShowGrid(value); });
}

void TQKDraw::setDrawSurfaceUnitsPerDot(double value)
{
    changeAndStore([&] { m_surface->setUnitsPerDot(value); });
}

void TQKDraw::setDrawSurfaceBrushStyle(TBrushStyle value)
{
    changeAndStore([&] { m_surface->CurrentBrushStyle = value; });
}

void TQKDraw::setDrawSurfaceBrushColor(TColor value)
{
    changeAndStore([&] { m_surface->CurrentBrushColor = value; });
}

void TQKDraw::setDrawSurfacePenStyle(TPenStyle value)
{
    changeAndStore([&] { m_surface->CurrentPenStyle = value; });
}

void TQKDraw::setDrawSurfacePenColor(TColor value)
{
    changeAndStore([&] { m_surface->CurrentPenColor = value; });
}

void TQKDraw::setDrawSurfaceThick(bool value)
{
    changeAndStore([&] { m_surface->CurrentThick = value; });
}

void TQKDraw::setDrawSurfaceFont(const TQKFont &value)
{
    changeAndStore([&] { m_surface->CurrentFont = value; });
}

// Switching full size off leaves the surface at the size it has, since FitSurfaceToControl resizes
// it only while the flag is on.
void TQKDraw::setDrawSurfaceFullSize(bool value)
{
    m_fullSize = value;
    FitSurfaceToControl();
    WriteToDataField();
}

void TQKDraw::setDrawSurfaceTextLocation(int value)
{
    changeAndStore([&] { m_surface->CurrentTextLocation = value; });
}

void TQKDraw::setDrawSurfaceText(const std::string &value)
{
    changeAndStore([&] { m_surface->CurrentText = value; });
}

void TQKDraw::setDrawSurfaceAngle(int value)
{
    changeAndStore([&] { m_surface->CurrentAngle = value; });
}

void TQKDraw::setScaleMode(bool value)
{
    changeAndStore([&] { m_surface->ScaleMode = value; });
}

void TQKDraw::setDrawSurfaceJoinObjects(bool value)
{
    changeAndStore([&] { m_surface->setJoinObjects(value); });
}

// ---- The binding ---------------------------------------------------------------------------------

bool TQKDraw::isBound() const
{
    return m_dataSet != nullptr && !m_dataField.empty();
}

// The dataset is assigned before the check because CheckBlobField reads m_dataSet. Clearing
// m_modified keeps a change made under the old binding from being written into the new one.
void TQKDraw::setDataSource(db::Dataset *dataSet, AutoEdit autoEdit)
{
    m_dataSet = dataSet;
    m_autoEdit = autoEdit;
    m_modified = false;
    CheckBlobField(m_dataField);
    DataChange();
}

// The name is checked before it is assigned, so a field of the wrong type throws and leaves the
// old binding in place.
void TQKDraw::setDataField(const std::string &name)
{
    CheckBlobField(name);
    m_dataField = name;
    m_modified = false;
    DataChange();
}

// An empty name, no dataset or a closed dataset passes unchecked; updateData therefore tests the
// type again before it writes.
void TQKDraw::CheckBlobField(const std::string &Name) const
{
    if (Name.empty() || m_dataSet == nullptr || !m_dataSet->isActive())
        return;
    if (m_dataSet->fieldByName(Name).type() != paradox::FieldType::Blob)
        throw EInvalidFieldType("Datafield can only be of type ftBLOB");
}

// Without a binding, or with a closed dataset, the surface keeps the sketch it already shows.
void TQKDraw::DataChange()
{
    if (!isBound() || !m_dataSet->isActive())
        return;
    // The text goes from the field to the surface in memory, byte for byte; an empty or null
    // field reads as an empty sketch with the default settings.
    m_surface->LoadSketchText(m_dataSet->fieldByName(m_dataField).asBytes());
}

// Only a dataset in Browse state is switched, so a running edit or insert is not started anew.
// With AutoEdit off the state stays as it is, and updateData then skips the write unless the
// caller has begun editing.
void TQKDraw::EditDataSet()
{
    if (isBound() && m_autoEdit == AutoEdit::On && m_dataSet->isActive()
        && m_dataSet->state() == db::DatasetState::Browse)
        m_dataSet->edit();
}

// Edit mode has to come first, because updateData gives up on a dataset that is not being edited.
void TQKDraw::WriteToDataField()
{
    if (!isBound())
        return;
    EditDataSet();
    m_modified = true;
    updateRecord();
}

void TQKDraw::updateRecord()
{
    if (!m_modified)
        return;
    // Cleared before the write: the message box in updateData takes the focus, which can lead
    // through focusOutEvent back to updateRecord, and that second call must find nothing to do.
    m_modified = false;
    updateData();
}

// Needs a dataset, without testing for one: m_modified is set only after isBound has succeeded,
// and both binding setters clear it.
void TQKDraw::updateData()
{
    // Writing a field of a dataset that is not being edited would fail; the record is left as is.
    if (!m_dataSet->isEditing())
        return;
    db::Field field = m_dataSet->fieldByName(m_dataField);
    if (field.type() != paradox::FieldType::Blob) {
        dialogs::showMessage(dialogs::Style::Information, "Information", m_dataField + " is not a valid BLOB Field.",
            dialogs::Buttons::Ok, dialogs::Button::Ok);
        return;
    }
    field.setBytes(m_surface->SketchText());
}

// ---- Forwarded operations ------------------------------------------------------------------------

TQKDrawObject &TQKDraw::AddDimensionLine(double X1, double Y1, double X2, double Y2)
{
    return m_surface->AddDimensionLine(X1, Y1, X2, Y2);
}

void TQKDraw::SetSelectedBrushColor(TColor Color)
{
    changeAndStore([&] { m_surface->SetSelectedBrushColor(Color); });
}

void TQKDraw::SetSelectedPenColor(TColor Color)
{
    changeAndStore([&] { m_surface->SetSelectedPenColor(Color); });
}

void TQKDraw::SetSelectedBrushStyle(TBrushStyle Style)
{
    changeAndStore([&] { m_surface->SetSelectedBrushStyle(Style); });
}

void TQKDraw::SetSelectedPenStyle(TPenStyle Style)
{
    changeAndStore([&] { m_surface->SetSelectedPenStyle(Style); });
}

void TQKDraw::SetSelectedThick(bool Thick)
{
    changeAndStore([&] { m_surface->SetSelectedThick(Thick); });
}

void TQKDraw::SetSelectedFont(const TQKFont &Font)
{
    changeAndStore([&] { m_surface->SetSelectedFont(Font); });
}

void TQKDraw::SetSelectedText(const std::string &Text, std::int32_t Angle)
{
    changeAndStore([&] { m_surface->SetSelectedText(Text, Angle); });
}

void TQKDraw::DeleteSelected()
{
    changeAndStore([&] { m_surface->DeleteSelected(); });
}

void TQKDraw::BringSelectedToFront()
{
    changeAndStore([&] { m_surface->BringSelectedToFront(); });
}

void TQKDraw::SendSelectedToBack()
{
    changeAndStore([&] { m_surface->SendSelectedToBack(); });
}

void TQKDraw::ShiftSelectedTextLocation(bool Down)
{
    changeAndStore([&] { m_surface->ShiftSelectedTextLocation(Down); });
}

void TQKDraw::CycleSelectedLineMode()
{
    changeAndStore([&] { m_surface->CycleSelectedLineMode(); });
}

void TQKDraw::SetSelectedPoints(double X1, double Y1, double X2, double Y2)
{
    // The repaint and the new size hint belong to the change, so both are requested before the
    // sketch is stored.
    changeAndStore([&] {
        m_surface->SetSelectedPoints(X1, Y1, X2, Y2);
        m_surface->update();
        m_surface->UpdateSizeHint();
    });
}

void TQKDraw::SaveSketchToFile(const std::filesystem::path &FileName, int Size, int Kind)
{
    m_surface->SaveSketchToFile(FileName, Size, Kind);
}

void TQKDraw::LoadSketchFromFile(const std::filesystem::path &FileName, int Kind)
{
    m_surface->LoadSketchFromFile(FileName, Kind);
}

// ---- Keys, focus and size ------------------------------------------------------------------------

void TQKDraw::keyPressEvent(QKeyEvent *event)
{
    // Other modifier bits, such as the one Qt sets for keypad keys, are masked out so that they
    // cannot disturb comparisons.
    const Qt::KeyboardModifiers shift =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    bool canHandle = true;
    if (DrawSurfaceMode() == dmSwiftdraft) {
        try {
            SwiftdraftKeyDown(VirtualKeyCode(event->key(), event->modifiers()), shift, canHandle);
        } catch (const platform::Error &error) {
            // A typed length that is no number: the user is told, the key goes no further, and
            // Backspace can repair the entry.
            dialogs::showMessage(
                dialogs::Style::Error, "Error", error.what(), dialogs::Buttons::Ok, dialogs::Button::Ok);
            event->accept();
            return;
        }
    }
    // The handler is called even when Swiftdraft has already used the key, and it gets Qt's key
    // code, not the virtual key code passed to Swiftdraft.
    if (OnKeyStroke)
        OnKeyStroke(this, event->key(), shift, canHandle);
    // Passing the key on lets the scroll area scroll with the arrow and page keys, so a key used
    // for drawing must stop here.
    if (canHandle)
        QScrollArea::keyPressEvent(event);
    else
        event->accept();
}

void TQKDraw::focusOutEvent(QFocusEvent *event)
{
    try {
        updateRecord();
    } catch (const platform::Error &error) {
        // The record could not take the sketch: the user stays in the control and is told why.
        setFocus();
        dialogs::showMessage(dialogs::Style::Error, "Error", error.what(), dialogs::Buttons::Ok, dialogs::Button::Ok);
        return;
    }
    QScrollArea::focusOutEvent(event);
}

void TQKDraw::enterEvent(QEnterEvent *event)
{
    QScrollArea::enterEvent(event);
    if (DrawSurfaceMode() == dmSwiftdraft)
        SetDrawingCursor(m_swiftdraft.state != 0 ? crCh2 : crCrosshair);
    if (OnMouseEnter)
        OnMouseEnter();
}

void TQKDraw::leaveEvent(QEvent *event)
{
    QScrollArea::leaveEvent(event);
    core::SetScreenCursor(Qt::ArrowCursor);
    if (OnMouseExit)
        OnMouseExit();
}

// Takes a point in control coordinates, clamps it to the visible area and scrolls 15 pixels for
// each axis that was outside. In a control 400 wide with bars shown the right limit is 380: x =
// 390 becomes 380 and the horizontal bar advances by 15, at most to its maximum. Returns true only
// if the point was changed, which tells the caller that the surface may have moved beneath it.
bool TQKDraw::ScrollPointIntoView(QPoint &point)
{
    constexpr int ScrollBarRoom = 20;
    constexpr int ScrollStep = 15;
    // updateScrollBars shows both bars or neither, so either bar's visibility answers for both
    // edges.
    const int right = width() - (horizontalScrollBar()->isVisible() ? ScrollBarRoom : 0);
    const int bottom = height() - (verticalScrollBar()->isVisible() ? ScrollBarRoom : 0);
    const QPoint asked = point;
    const auto follow = [](QScrollBar *bar, int &coordinate, int limit) {
        if (coordinate > limit) {
            coordinate = limit;
            bar->setValue(std::min(bar->value() + ScrollStep, bar->maximum()));
        } else if (coordinate < 0) {
            coordinate = 0;
            bar->setValue(std::max(bar->value() - ScrollStep, 0));
        }
    };
    follow(horizontalScrollBar(), point.rx(), right);
    follow(verticalScrollBar(), point.ry(), bottom);
    if (point == asked)
        return false;
    // Wayland lets no program move the pointer, and the offscreen platform has none.
    const QString platform = QGuiApplication::platformName();
    // With the pointer back on the edge, each further push outwards scrolls another step.
    if (platform != QStringLiteral("wayland") && platform != QStringLiteral("offscreen"))
        QCursor::setPos(mapToGlobal(point));
    return true;
}

void TQKDraw::FitSurfaceToControl()
{
    // The shorter side is used so that the square surface fits both ways: a control of 600 by 400
    // gives 400.
    if (m_fullSize)
        m_surface->setStartSize(std::min(width(), height()));
    WriteToDataField();
}

void TQKDraw::resizeEvent(QResizeEvent *event)
{
    // The bars are decided last because fitting may have changed the surface's size.
    QScrollArea::resizeEvent(event);
    FitSurfaceToControl();
    updateScrollBars();
}

bool TQKDraw::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_surface && event->type() == QEvent::Resize)
        updateScrollBars();
    return QScrollArea::eventFilter(watched, event);
}

void TQKDraw::updateScrollBars()
{
    // Both bars or neither: the surface is square, and a lone bar would steal the room it needs.
    const bool larger = m_surface->SurfaceWidth() > width() || m_surface->SurfaceHeight() > height();
    // The sizes are compared with the whole control and not with the viewport, which shrinks once
    // bars appear and could flip the decision. A surface of 500 in a control of 600 by 400 gets
    // both bars; one of equal size gets none.
    const Qt::ScrollBarPolicy policy = larger ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
}

} // namespace sketch
