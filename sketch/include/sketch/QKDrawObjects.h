// The drawing objects of a sketch: rectangles, texts, lines and ellipses. Each keeps its geometry
// in inches and draws itself on any painter at a drawing factor (pixels per inch), remembering the
// pixel polygon it covered so that the editor can hit-test it and grab its corner handles.
//
// Fonts: the sketch was drawn on a 96 pixels-per-inch screen, so a font of n points on a painter
// always gets round(n * 96 / 72) pixels, whatever the paint device's own resolution; otherwise
// every label would change size between the screen, an offscreen image and a PDF.
#pragma once

#include "sketch/QKCommon.h"

#include <QPoint>
#include <QPointF>
#include <QRegion>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class QPainter;

namespace sketch {

// The object types of the sketch text (`ObjType`).
inline constexpr std::int32_t otRectangle = 2;
inline constexpr std::int32_t otText = 3;
inline constexpr std::int32_t otLine = 4;
inline constexpr std::int32_t otEllipse = 5;

struct TQKFont
{
    std::string Name = "Arial"; // cp1252
    TColor Color = 0;
    std::int32_t Size = 26; // points
    bool Bold = false;
    bool Italic = false;
    bool UnderLine = false;
    bool StrikeOut = false;

    friend bool operator==(const TQKFont &, const TQKFont &) = default;
};

// The feet-and-inches label of a length in inches: the length rounded to whole inches (halves
// up), then the feet, "' ", the rest right-aligned in two characters and an inch mark. 149.5
// gives 12'  6", 143.7 gives 12'  0".
std::string FeetInchesLabel(double lengthInches);

class TQKDrawObject
{
public:
    TQKDrawObject() = default;
    virtual ~TQKDrawObject() = default;
    TQKDrawObject(const TQKDrawObject &) = delete;
    TQKDrawObject &operator=(const TQKDrawObject &) = delete;

    // Pixels of the last drawn rectangle or ellipse, draw offset included; none before.
    std::optional<QRegion> Region;
    // Drawn 3 pixels wide and solid.
    bool Thick = false;
    // Lines only: which of the line kinds this is (plain, dimension, label, flipped).
    std::int32_t LineMode = 0;
    // Lines only: signed distance of the label from the line, in inches.
    std::int32_t TextLocation = 0;
    std::string Text; // cp1252
    // Texts: degrees counter-clockwise.
    std::int32_t Angle = 0;
    std::int32_t ObjType = 0;
    // The pixel polygon of the last drawing, the object's hit region. Point k of the sketch text
    // is index k - 1, here and in RealPts.
    std::array<QPoint, 4> RegPts{};
    // Corners in inches: [0] the start, [1] the end the user dragged to, [2] and [3] derived by
    // drawing.
    std::array<QPointF, 4> RealPts{};
    // The fixed corner while a corner handle is dragged.
    double AnchorX = 0;
    double AnchorY = 0;
    TBrushStyle BrushStyle = bsSolid;
    TColor BrushColor = 0;
    TPenStyle PenStyle = psSolid;
    TColor PenColor = 0;
    TQKFont Font;
    bool Selected = false;
    bool Visible = false;
    // Added to every drawing call; 0 except inside OffPaint.
    std::int32_t DrawOffsetX = 0;
    std::int32_t DrawOffsetY = 0;

    // Draws at Zoom pixels per inch and refreshes RegPts.
    virtual void Draw(QPainter &Canvas, double Zoom);
    // Whether the point (inches) lies in the polygon of RegPts.
    virtual bool Hit(double Zoom, double X, double Y) const;
    // The start and end in inches; points 3 and 4 follow at the next Draw.
    virtual void SetPoints(double X1, double Y1, double X2, double Y2);
    // Whether the point (inches) lies within 5 pixels of a corner of the start-end box; the anchor
    // becomes the opposite corner. Texts have no corner handles.
    virtual bool HandleHit(double Zoom, double X, double Y);

    void Paint(QPainter &Canvas, double Zoom);
    // Draws unselected, shifted by the offset in pixels.
    void OffPaint(QPainter &Canvas, int OffsetX, int OffsetY, double Zoom);
    // Both the start and the end lie strictly inside the rectangle of the two corners.
    bool BndsHit(double Zoom, double AX, double AY, double BX, double BY) const;
    void DrawHandleAtPoint(QPainter &Canvas, int X, int Y, double Zoom) const;
    // The object's brush and pen on the canvas: a clear brush keeps the canvas's brush colour, a
    // clear pen its pen colour; a thick line is a solid pen 3 pixels wide.
    void ApplyStyles(QPainter &Canvas) const;

    TQKFont &GetFont() { return Font; }
    const TQKFont &GetFont() const { return Font; }
    void SetFont(const TQKFont &font) { Font = font; }

protected:
    enum class BoxShape { Rectangle, Ellipse };
    // The rectangle's and the ellipse's drawing, which differ only in the shape.
    void DrawBox(QPainter &Canvas, double Zoom, BoxShape shape);
    void DrawHandles(QPainter &Canvas, const QPoint *points, int count) const;
};

class TQKDrawRectObject : public TQKDrawObject
{
public:
    void Draw(QPainter &Canvas, double Zoom) override;
};

class TQKDrawEllipseObject : public TQKDrawObject
{
public:
    void Draw(QPainter &Canvas, double Zoom) override;
};

class TQKDrawTextObject : public TQKDrawObject
{
public:
    // Writes the text rotated by Angle with its top left corner at the start, then sets points 2
    // to 4 to the corners of the rotated text box (an angle outside 0 to 360 keeps the old ones).
    // A hidden text draws nothing and keeps its box.
    void Draw(QPainter &Canvas, double Zoom) override;
};

// Every straight line: plain, thick and dotted lines (LineMode 0), dimension lines labelled with
// their length (1, 2 and any other value), label lines carrying Text (3, 4); 2 and 4 turn the
// label upside down. Labelled lines draw grey dotted witness lines out to the label's side.
class TQKDrawDimLineObject : public TQKDrawObject
{
public:
    void Draw(QPainter &Canvas, double Zoom) override;
};

} // namespace sketch
