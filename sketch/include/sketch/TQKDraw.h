// The sketch control forms and printouts place: a scroll area holding one drawing surface, bound to
// a BLOB field of a dataset. When told that the record changed it loads the field's sketch text;
// whenever the sketch is edited it writes the text back into the field (never posting). It
// publishes the surface's settings as properties and routes keys to keyboard drawing and to its
// own key hook.
#pragma once

#include "sketch/TQKDrawSurface.h"

#include <text/Errors.h>

#include <QCursor>
#include <QScrollArea>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace db {
class Dataset;
}

namespace sketch {

// The bound field is not a BLOB field.
class EInvalidFieldType : public platform::Error
{
public:
    using platform::Error::Error;
};

enum class AutoEdit { On, Off };

// Sender, key, the Shift, Ctrl and Alt state, and whether the key goes on to normal processing.
using TKeyStrokeEvent = std::function<void(QObject *Sender, int Key, Qt::KeyboardModifiers Shift, bool &CanHandle)>;

// The Windows virtual-key code of a key event, which keyboard drawing works with: keypad digits
// are 96 to 105, the keypad decimal key 110, the period 190, the quote key 222 (with or without
// Shift). 0 for a key that has none.
int VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);

class TQKDraw : public QScrollArea
{
    Q_OBJECT
    Q_PROPERTY(int DrawSurfaceVirtualSize READ DrawSurfaceVirtualSize WRITE setDrawSurfaceVirtualSize)
    Q_PROPERTY(int DrawSurfaceStartSize READ DrawSurfaceStartSize WRITE setDrawSurfaceStartSize)
    Q_PROPERTY(double DrawSurfaceZoom READ DrawSurfaceZoom WRITE setDrawSurfaceZoom)
    Q_PROPERTY(int DrawSurfaceMode READ DrawSurfaceMode WRITE setDrawSurfaceMode)
    Q_PROPERTY(bool DrawSurfaceShowGrid READ DrawSurfaceShowGrid WRITE setDrawSurfaceShowGrid)
    Q_PROPERTY(double DrawSurfaceUnitsPerDot READ DrawSurfaceUnitsPerDot WRITE setDrawSurfaceUnitsPerDot)
    Q_PROPERTY(bool DrawSurfaceThick READ DrawSurfaceThick WRITE setDrawSurfaceThick)
    Q_PROPERTY(bool DrawSurfaceFullSize READ DrawSurfaceFullSize WRITE setDrawSurfaceFullSize)
    Q_PROPERTY(int DrawSurfaceTextLocation READ DrawSurfaceTextLocation WRITE setDrawSurfaceTextLocation)
    Q_PROPERTY(int DrawSurfaceAngle READ DrawSurfaceAngle WRITE setDrawSurfaceAngle)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool ScaleMode READ ScaleMode WRITE setScaleMode)
    Q_PROPERTY(int DrawSurfaceObjCount READ DrawSurfaceObjCount)
    Q_PROPERTY(bool DrawSurfaceJoinObjects READ DrawSurfaceJoinObjects WRITE setDrawSurfaceJoinObjects)
    Q_PROPERTY(bool StretchPrinting READ StretchPrinting WRITE setStretchPrinting)
    Q_PROPERTY(bool ViewOnly READ ViewOnly WRITE setViewOnly)

public:
    explicit TQKDraw(QWidget *parent = nullptr);
    ~TQKDraw() override;

    TQKDrawSurface &Surface() { return *m_surface; }
    const TQKDrawSurface &Surface() const { return *m_surface; }

    // ---- Properties: each setter marked "stores" ends with WriteToDataField --------------------

    int DrawSurfaceVirtualSize() const { return m_surface->VirtualSize(); }
    void setDrawSurfaceVirtualSize(int value); // stores
    int DrawSurfaceStartSize() const { return m_surface->StartSize(); }
    void setDrawSurfaceStartSize(int value); // then FitSurfaceToControl; stores
    double DrawSurfaceZoom() const { return m_surface->Zoom(); }
    void setDrawSurfaceZoom(double value); // 0 becomes 1; stores
    int DrawSurfaceMode() const { return m_surface->Mode(); }
    void setDrawSurfaceMode(int value);
    bool DrawSurfaceShowGrid() const { return m_surface->ShowGrid(); }
    void setDrawSurfaceShowGrid(bool value); // stores
    double DrawSurfaceUnitsPerDot() const { return m_surface->UnitsPerDot(); }
    void setDrawSurfaceUnitsPerDot(double value); // stores
    TBrushStyle DrawSurfaceBrushStyle() const { return m_surface->CurrentBrushStyle; }
    void setDrawSurfaceBrushStyle(TBrushStyle value); // stores
    TColor DrawSurfaceBrushColor() const { return m_surface->CurrentBrushColor; }
    void setDrawSurfaceBrushColor(TColor value); // stores
    TPenStyle DrawSurfacePenStyle() const { return m_surface->CurrentPenStyle; }
    void setDrawSurfacePenStyle(TPenStyle value); // stores
    TColor DrawSurfacePenColor() const { return m_surface->CurrentPenColor; }
    void setDrawSurfacePenColor(TColor value); // stores
    bool DrawSurfaceThick() const { return m_surface->CurrentThick; }
    void setDrawSurfaceThick(bool value); // stores
    TQKFont &DrawSurfaceFont() { return m_surface->CurrentFont; }
    void setDrawSurfaceFont(const TQKFont &value); // stores
    bool DrawSurfaceFullSize() const { return m_fullSize; }
    void setDrawSurfaceFullSize(bool value); // then FitSurfaceToControl; stores
    int DrawSurfaceTextLocation() const { return m_surface->CurrentTextLocation; }
    void setDrawSurfaceTextLocation(int value); // stores
    const std::string &DrawSurfaceText() const { return m_surface->CurrentText; }
    void setDrawSurfaceText(const std::string &value); // stores
    int DrawSurfaceAngle() const { return m_surface->CurrentAngle; }
    void setDrawSurfaceAngle(int value); // stores
    bool ScaleMode() const { return m_surface->ScaleMode; }
    void setScaleMode(bool value); // stores
    int DrawSurfaceObjCount() const { return static_cast<int>(m_surface->Objects().size()); }
    bool DrawSurfaceJoinObjects() const { return m_surface->JoinObjects(); }
    void setDrawSurfaceJoinObjects(bool value); // stores
    bool StretchPrinting() const { return m_surface->StretchPrinting; }
    void setStretchPrinting(bool value) { m_surface->StretchPrinting = value; }
    // The surface ignores mouse presses and releases.
    bool ViewOnly() const { return m_viewOnly; }
    void setViewOnly(bool value) { m_viewOnly = value; }

    // ---- The binding --------------------------------------------------------------------------

    // The dataset the control is bound to (not owned; none unbinds). With AutoEdit::On a store
    // puts a browsing dataset into edit. Binding an open dataset checks the field and loads.
    void setDataSource(db::Dataset *dataSet, AutoEdit autoEdit = AutoEdit::On);
    db::Dataset *DataSource() const { return m_dataSet; }
    const std::string &DataField() const { return m_dataField; }
    // Raises EInvalidFieldType when the open dataset's field is no BLOB field; then loads.
    void setDataField(const std::string &name);
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool value) { m_readOnly = value; }
    // REQUIRES: an empty name, no dataset, a closed one, or a field of that name.
    void CheckBlobField(const std::string &Name) const;
    // The record changed (the cursor moved, or it was reloaded): loads the field's sketch text.
    // Whoever moves the bound dataset's cursor calls this.
    void DataChange();
    // Stores the sketch into the field when the control is bound: puts the dataset into edit as
    // the binding allows and writes the field while it is in edit or insert. Never posts.
    void WriteToDataField();

    // ---- Operations forwarded to the surface ----------------------------------------------------

    TQKDrawObject &AddDimensionLine(double X1, double Y1, double X2, double Y2);
    bool HasSelection() const { return m_surface->HasSelection(); }
    void SetSelectedBrushColor(TColor Color); // stores, as every SetSelected… and the list edits
    void SetSelectedPenColor(TColor Color);
    void SetSelectedBrushStyle(TBrushStyle Style);
    void SetSelectedPenStyle(TPenStyle Style);
    void SetSelectedThick(bool Thick);
    void SetSelectedFont(const TQKFont &Font);
    void SetSelectedText(const std::string &Text, std::int32_t Angle);
    void DeleteSelected();
    void BringSelectedToFront();
    void SendSelectedToBack();
    void ShiftSelectedTextLocation(bool Down);
    void CycleSelectedLineMode();
    // Then repaints and updates the size hint; stores.
    void SetSelectedPoints(double X1, double Y1, double X2, double Y2);
    const std::string &GetSizeHint() const { return m_surface->SizeHint; }
    TQKDrawObject *GetSelectedObject() const { return m_surface->GetSelectedObject(); }
    void UpdateSizeHint() { m_surface->UpdateSizeHint(); }
    void RepaintSurface() { m_surface->update(); }
    double SnapToGridX(double V) const { return m_surface->SnapToGridX(V); }
    double SnapToGridY(double V) const { return m_surface->SnapToGridY(V); }
    bool ZoomForVisibleGrid() { return m_surface->ZoomForVisibleGrid(); }
    const TQKDrawObjectList &GetObjects() const { return m_surface->Objects(); }
    void SaveSketchToFile(const std::filesystem::path &FileName, int Size, int Kind);
    void LoadSketchFromFile(const std::filesystem::path &FileName, int Kind);

    // ---- Keyboard drawing (mode 10) ------------------------------------------------------------

    // Starts at the surface's last mouse position, snapped, unless a drawing is under way.
    void StartSwiftdraft();
    // Ends the drawing under way; the status text and the undo list stay. Outside mode 10 the
    // screen cursor SaveScreenCursor kept comes back (once), else the arrow.
    void ResetSwiftdraft();
    // Keeps the screen's cursor of the moment for the end of keyboard drawing.
    void SaveScreenCursor();
    // Keyboard drawing's handling of a key (a Windows virtual-key code, as VirtualKeyCode gives)
    // in mode 10; while a drawing is under way it consumes every key. Raises
    // platform::ConvertError while the typed length is no number; the state then stays.
    virtual void SwiftdraftKeyDown(int Key, Qt::KeyboardModifiers Shift, bool &CanHandle);
    const std::string &SwiftdraftStatus() const { return m_swiftdraft.status; }
    // 0 idle, 1 typing feet, 2 typing inches, 3 length complete.
    int SwiftdraftState() const { return m_swiftdraft.state; }

    // When the control keeps the surface at its full size, the surface's start size becomes the
    // smaller of the control's width and height; then the sketch is stored.
    void FitSurfaceToControl();

    // Keeps a point of the control's client area inside the limits (the size less the scroll bars)
    // while dragging: a point beyond is clamped and the view scrolls 15 pixels that way. Answers
    // whether it clamped; the pointer follows where the platform lets a program move it.
    bool ScrollPointIntoView(QPoint &point);
    // Puts a browsing dataset into edit as the binding allows.
    void EditDataSet();

    TKeyStrokeEvent OnKeyStroke;
    // The surface's presses, moves and releases, at the control's client coordinates of the
    // snapped (or, while dragging, clamped) point; a click or double click on the surface.
    using TMouseEvent = std::function<void(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPoint Pos)>;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    std::function<void()> OnClick;
    // The mouse entered or left the control.
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseExit;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    template <typename Change> void changeAndStore(Change &&change);
    void updateData();
    void updateRecord();
    void updateScrollBars();
    bool isBound() const;

    struct SwiftdraftData
    {
        int state = 0;
        QPointF current;
        QPointF start;
        std::string entry = "0";
        std::string feet = "0";
        std::string inches = "0";
        double length = 0;
        // The lines drawn by arrow keys since the start, oldest first; the surface owns them.
        std::vector<TQKDrawObject *> undo;
        std::string status;
    };
    void swiftdraftDigit(int Key, int state);
    void swiftdraftFeetMark(int Key, Qt::KeyboardModifiers Shift);
    void swiftdraftInchMark(int Key, Qt::KeyboardModifiers Shift);
    void swiftdraftArrow(int Key);
    void swiftdraftClose(int Key);
    void swiftdraftUndo(int Key);
    void clearSwiftdraftEntry();
    void forgetRemovedUndoLines();
    void selectOnly(TQKDrawObject *object);

    TQKDrawSurface *m_surface;
    SwiftdraftData m_swiftdraft;
    std::optional<QCursor> m_savedCursor;
    db::Dataset *m_dataSet = nullptr;
    AutoEdit m_autoEdit = AutoEdit::On;
    std::string m_dataField;
    bool m_readOnly = false;
    bool m_modified = false;
    bool m_fullSize = false;
    bool m_viewOnly = false;
};

} // namespace sketch
