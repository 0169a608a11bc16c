// A sketch and its canvas, without a widget: the objects in drawing order, the canvas geometry
// (extent in inches, zoom, grid), the attributes new objects take, the conversions between pixels
// and inches, the painting of the whole sketch on any painter, the operations of the editor's
// tools, and the sketch text the sketch is stored as.
//
// The sketch text is ini text in Windows-1252 with CR LF line ends: a section "Canvas", one
// numbered section per object from "0" in drawing order, and after the last object a section
// holding only ObjType=-1. The estimating application reads and writes the same text.
#pragma once

#include "sketch/QKDrawObjects.h"

#include <QPoint>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace sketch {

using TQKDrawObjectList = std::vector<std::unique_ptr<TQKDrawObject>>;

// The editor's tools (`Mode`).
enum TQKDrawMode : int {
    dmSelect = 0,
    dmLine = 1,
    dmRectangle = 2,
    dmText = 3,
    dmDimensionLine = 4,
    dmZoom = 5,
    dmEllipse = 6,
    dmThickLine = 7,
    dmLabelLine = 8,
    dmDotLine = 9,
    dmSwiftdraft = 10,
};

// The kinds of SaveSketchToFile and LoadSketchFromFile.
inline constexpr int SketchTextKind = 0;
inline constexpr int BitmapKind = 1;

class SketchSurface
{
public:
    SketchSurface();
    virtual ~SketchSurface();
    SketchSurface(const SketchSurface &) = delete;
    SketchSurface &operator=(const SketchSurface &) = delete;

    // ---- Geometry ---------------------------------------------------------------------------

    // The side of the square canvas in inches; a value below 1 becomes 1.
    int VirtualSize() const { return m_virtualSize; }
    void setVirtualSize(int value);
    // The pixels the whole canvas spans at zoom 100; a value below 1 becomes 1.
    int StartSize() const { return m_startSize; }
    void setStartSize(int value);
    // Lower values magnify; any value is taken.
    double Zoom() const { return m_zoom; }
    void setZoom(double value);
    // StartSize / VirtualSize, or 1 for a canvas below 2 inches; 2 until the first size update.
    double Scale() const { return m_scale; }
    // The grid step in inches; a value below 1 is refused.
    double UnitsPerDot() const { return m_unitsPerDot; }
    void setUnitsPerDot(double value);
    bool ShowGrid() const { return m_showGrid; }
    void setShowGrid(bool value);
    // Rectangles and ellipses drawn as one hatched area.
    bool JoinObjects() const { return m_joinObjects; }
    void setJoinObjects(bool value);
    // A value outside the tools and the current one are ignored; otherwise every object is
    // deselected and keyboard drawing ends unless the new tool is keyboard drawing.
    int Mode() const { return m_mode; }
    void setMode(int value);

    // The drawing factor F in pixels per inch: (100 / Zoom) * Scale.
    double DrawingFactor() const;
    // The surface is square: RoundToPixel(F * VirtualSize) pixels wide and high.
    int SurfaceWidth() const { return m_surfaceWidth; }
    int SurfaceHeight() const { return m_surfaceHeight; }
    // Recomputes Scale and the surface's size, then repaints when asked.
    void UpdateSize(bool Repaint);

    double ScreenToRealX(int p) const;
    double ScreenToRealY(int p) const;
    // To the grid line below unless at least three quarters of a step past it; negative values
    // toward zero.
    double SnapToGridX(double v) const;
    double SnapToGridY(double v) const;
    double ScreenToSnappedX(int p) const;
    double ScreenToSnappedY(int p) const;
    int RealToScreenX(double v) const;
    int RealToScreenY(double v) const;
    QPoint SnapScreenPoint(int X, int Y) const;

    // Lowers Zoom by 10 while the grid step is below 4 pixels and Zoom above 10; stores the sketch
    // and updates the size when it did. Answers whether Zoom changed.
    bool ZoomForVisibleGrid();

    // ---- Attributes of new objects and editor state --------------------------------------------

    bool ScaleMode = false; // drawn to scale; kept for the editor
    bool StretchPrinting = true; // report drawing fits the sketch to its objects
    TBrushStyle CurrentBrushStyle = bsSolid;
    TColor CurrentBrushColor = 0;
    TPenStyle CurrentPenStyle = psSolid;
    TColor CurrentPenColor = 0;
    TQKFont CurrentFont;
    std::int32_t CurrentTextLocation = 0;
    std::string CurrentText;
    std::int32_t CurrentAngle = 0;
    bool CurrentThick = false;
    // The measure of the shape being drawn or of the selected object.
    std::string SizeHint;
    // Painting is skipped (while the editor scrolls automatically).
    bool PaintSuspended = false;
    // The raw position of the last mouse move in pixels; keyboard drawing starts there.
    QPoint LastMousePixel;

    // The owning control stores the sketch into its record; the creators and ZoomForVisibleGrid
    // ask for it. Nothing happens while it is empty.
    std::function<void()> WriteToDataField;
    // The owning control ends its keyboard drawing.
    std::function<void()> ResetSwiftdraft;

    // ---- Objects ------------------------------------------------------------------------------

    const TQKDrawObjectList &Objects() const { return m_objects; }
    TQKDrawObjectList &Objects() { return m_objects; }

    // Deselects every object, then gives the object the start and end (inches) and the current
    // attributes.
    void InitNewObject(TQKDrawObject &Object, double X1, double Y1, double X2, double Y2);
    // Each creator appends its object, asks the widget (if any) to repaint and asks for the sketch
    // to be stored.
    TQKDrawObject &AddLine(double X1, double Y1, double X2, double Y2);
    TQKDrawObject &AddThickLine(double X1, double Y1, double X2, double Y2);
    TQKDrawObject &AddDotLine(double X1, double Y1, double X2, double Y2);
    TQKDrawObject &AddDimensionLine(double X1, double Y1, double X2, double Y2);
    TQKDrawObject &AddLabelLine(std::string_view Text, double X1, double Y1, double X2, double Y2);
    TQKDrawObject &AddRect(double X1, double Y1, double X2, double Y2);
    TQKDrawObject &AddEllipse(double X1, double Y1, double X2, double Y2);
    // The angle is the text dialog's, which the caller holds.
    TQKDrawObject &AddText(std::string_view Text, std::int32_t Angle, double X1, double Y1, double X2, double Y2);

    // ---- The selection (the topmost selected object is the one latest in the list) -----------

    bool HasSelection() const;
    TQKDrawObject *GetSelectedObject() const;
    void SetSelectedBrushColor(TColor Color);
    void SetSelectedPenColor(TColor Color);
    void SetSelectedBrushStyle(TBrushStyle Style);
    void SetSelectedPenStyle(TPenStyle Style);
    void SetSelectedThick(bool Thick);
    void SetSelectedFont(const TQKFont &Font);
    void SetSelectedText(std::string_view Text, std::int32_t Angle);
    // TextLocation 5 further down (or up) for every selected object.
    void ShiftSelectedTextLocation(bool Down);
    // LineMode one further, 0 after 5.
    void CycleSelectedLineMode();
    void DeleteSelected();
    // The selected objects end up last, in reverse of their former order.
    void BringSelectedToFront();
    // The selected objects but the first in the list end up first, in reverse of their order.
    void SendSelectedToBack();
    // New start and end of the topmost selected object only; no repaint.
    void SetSelectedPoints(double X1, double Y1, double X2, double Y2);
    void DeselectAll();
    // A line's length ("Length= "), a rectangle's or ellipse's height and width; a text keeps the
    // hint; nothing changes without a selection.
    void UpdateSizeHint();
    // The object's measure: a line's length, a rectangle's or ellipse's height and width.
    void DescribeInSizeHint(const TQKDrawObject &object);
    void SetLengthHint(double width, double height);
    void SetBoxHint(double width, double height);

    // ---- Painting -----------------------------------------------------------------------------

    // The whole sketch on the painter: white ground, grid dots, the objects in list order. Dots are
    // set only where the painter's clip (or device) reaches, so a scrolled view costs only its part.
    void DrawSketch(QPainter &Canvas);

    // ---- Sketch text ----------------------------------------------------------------------------

    // The sketch text of the surface as stored.
    std::string SketchText() const;
    // Replaces the canvas settings and all objects by those of the text; a value that does not
    // parse takes its key's default. Never fails.
    void LoadSketchText(std::string_view text);

    // Kind 0 writes the sketch text into the file, keeping any other section and key already in
    // it; kind 1 writes the part of the canvas covering the objects as a bitmap (drawn without
    // grid at zoom 100 on a 300-pixel start size). Raises platform::FileError when the file cannot
    // be written.
    void SaveSketchToFile(const std::filesystem::path &FileName, int Size, int Kind);
    // Kind 0 reads the file's sketch text (a missing file reads as empty); any other kind only
    // repaints. Raises platform::FileError for a file that exists but cannot be read.
    void LoadSketchFromFile(const std::filesystem::path &FileName, int Kind);

protected:
    // The picture changed: a widget repaints. Nothing without one.
    virtual void Repaint() {}
    // The surface's size changed: a widget takes it.
    virtual void SizeChanged() {}

private:
    TQKDrawObject &addObject(std::unique_ptr<TQKDrawObject> object, std::int32_t objType);
    std::unique_ptr<TQKDrawDimLineObject> newLine(std::int32_t lineMode, double X1, double Y1, double X2, double Y2);
    template <typename Change> void changeSelected(Change &&change);
    void drawGrid(QPainter &Canvas);
    void drawJoinedObjects(QPainter &Canvas);
    void requestStore() const;
    void saveBitmap(const std::filesystem::path &FileName);

    friend class SketchTextReader;
    friend class SketchTextWriter;

    int m_virtualSize = 0;
    int m_startSize = 0;
    double m_zoom = 100;
    double m_scale = 2;
    double m_unitsPerDot = 0;
    bool m_showGrid = false;
    bool m_joinObjects = false;
    int m_mode = dmSelect;
    int m_surfaceWidth = 0;
    int m_surfaceHeight = 0;
    TQKDrawObjectList m_objects;
};

} // namespace sketch
