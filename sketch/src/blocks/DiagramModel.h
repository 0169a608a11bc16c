// Not API. The least of a diagram control that the floor-plan block classes stand on: a diagram
// with its scale, controls that are blocks or lines, and a block's frame, pen, brush, link points,
// stretch handles, rotation centre and one text cell. There is no editor: nothing here moves,
// selects or streams a block; a block only holds its properties and draws itself.
//
// Units. A diagram's coordinates are drawing units (a painter's logical units; the caller's
// painter transform zooms). A block draws in its own frame, X and Y from the left and top of its
// drawing rectangle (normally 0 to 100) to the right and bottom, mapped onto its position, size and
// angle. Pen widths are drawing units whatever the block's size, so a wall is as heavy on a long
// block as on a short one.
#pragma once

#include "sketch/QKCommon.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace sketch {

// Colours as the blocks name them (blue-green-red from the high byte).
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clPurple = 0x800080;

enum class TAnchorOrientation : std::uint8_t { aoNone, aoHorz, aoVert, aoUp, aoDown, aoLeft, aoRight };
using enum TAnchorOrientation;

enum class TVertAlign : std::uint8_t { vaTop, vaBottom, vaCenter };
using enum TVertAlign;

enum class TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
using enum TAlignment;

// The outline the component draws for a block; the polygon blocks give their own outline instead.
enum class TBlockShape : std::uint8_t { bsNoShape, bsRectangle, bsEllipse };
using enum TBlockShape;

enum class TControlRestriction : std::uint8_t {
    crNoEdit, // the text cannot be edited
    crNoResize,
};
using enum TControlRestriction;
using TControlRestrictions = std::set<TControlRestriction>;

struct TBlockPen
{
    TColor Color = clBlack;
    double Width = 1; // drawing units
    int Transparency = 0; // 0 opaque to 100 invisible
    TPenStyle Style = psSolid;

    friend bool operator==(const TBlockPen &, const TBlockPen &) = default;
};

// Solid or clear.
struct TBlockBrush
{
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;

    friend bool operator==(const TBlockBrush &, const TBlockBrush &) = default;
};

struct TBlockFont
{
    std::string Name = "Arial"; // cp1252
    double Size = 8; // points of the 96 pixels-per-inch screen the diagrams were drawn on
    TColor Color = clBlack;

    friend bool operator==(const TBlockFont &, const TBlockFont &) = default;
};

// How a link point came to be. A direct one carries the three flags the component otherwise sets
// only for the ends of lines (one of them is on for every link point); what the flags do belongs to
// the component's linking, which does not exist here.
enum class LinkPointCreation : std::uint8_t { Added, Direct };

struct TLinkPoint
{
    double X = 0; // block frame
    double Y = 0;
    TAnchorOrientation Orientation = aoNone;
    LinkPointCreation Creation = LinkPointCreation::Added;

    friend bool operator==(const TLinkPoint &, const TLinkPoint &) = default;
};

// Stretch handles, numbered clockwise from the top left corner.
namespace StretchHandle {
inline constexpr int TopLeft = 0;
inline constexpr int TopMiddle = 1;
inline constexpr int TopRight = 2;
inline constexpr int RightMiddle = 3;
inline constexpr int BottomRight = 4;
inline constexpr int BottomMiddle = 5;
inline constexpr int BottomLeft = 6;
inline constexpr int LeftMiddle = 7;
} // namespace StretchHandle
inline constexpr int StretchHandleCount = 8;
enum class HandleLook : std::uint8_t { Standard, Plain };

struct TStretchHandle
{
    bool Visible = true;
    std::optional<TColor> Color; // none: the component's handle colour
    HandleLook Look = HandleLook::Standard;

    friend bool operator==(const TStretchHandle &, const TStretchHandle &) = default;
};

// The one text cell: a frame in percent of the block's drawing rectangle (it may reach outside
// the block), the alignments within it and the angle the text is written at in the diagram when
// the text turns with the block.
struct TTextCell
{
    double Left = 0;
    double Top = 0;
    double Width = 100;
    double Height = 100;
    TAlignment Alignment = taCenter;
    TVertAlign VertAlign = vaTop;
    double Angle = 0; // degrees, clockwise on the page
    std::string Text; // cp1252, lines separated by CR LF

    friend bool operator==(const TTextCell &, const TTextCell &) = default;
};

class TatDiagram;
class TBlockCanvas;

// What a diagram holds: a block or a line.
class TDiagramControl
{
public:
    TDiagramControl() = default;
    virtual ~TDiagramControl() = default;
    TDiagramControl(const TDiagramControl &) = delete;
    TDiagramControl &operator=(const TDiagramControl &) = delete;

    // The class's name, as the registry and diagram documents name it.
    [[nodiscard]] virtual std::string_view ClassName() const = 0;
    virtual void Draw(QPainter &painter) = 0;
    // Called when the control is inserted into a diagram; the control then belongs to it.
    virtual void Inserted() {}

    // The diagram holding the control; none before it is inserted.
    TatDiagram *Diagram = nullptr;
    // The control this one is attached to (a symbol sitting on a wall); never owned.
    TDiagramControl *ParentControl = nullptr;
};

class TDiagramBlock : public TDiagramControl
{
public:
    TDiagramBlock();

    void Draw(QPainter &painter) override;
    // The whole block: its shape, then its text cell.
    virtual void DrawBlock(TBlockCanvas &canvas);
    // The outline with the block's pen and brush.
    virtual void DrawShape(TBlockCanvas &canvas);
    // The outline in the block frame, from Shape; empty for bsNoShape.
    [[nodiscard]] virtual QPainterPath ShapeOutline() const;
    virtual void UpdateLinkPoints() {}
    // Show the text again as it was when hidden; hide it, keeping it in TempText.
    virtual void ShowText();
    virtual void HideText();

    // ---- Geometry -----------------------------------------------------------------------------
    double Left = 0; // drawing units
    double Top = 0;
    double Width() const { return m_width; }
    double Height() const { return m_height; }
    // Held to MinWidth, and MinHeight up to MaxHeightLimit.
    void setWidth(double value);
    void setHeight(double value);
    double Angle() const { return m_angle; }
    // Any angle turns into 0 <= angle < 360 degrees, clockwise on the page.
    void setAngle(double degrees);
    // The frame the block draws in; (0, 0) to (100, 100) unless a class draws in another.
    QRectF DrawingRect{0, 0, 100, 100};
    // The block frame point it turns about.
    QPointF RotationCenter{50, 50};
    bool UseCustomRotCenterColor = false;
    TColor CustomRotCenterColor = clBlack;
    double MinWidth = 0;
    double MinHeight = 0;
    // No limit when none.
    std::optional<double> MaxHeightLimit;

    // ---- Look ---------------------------------------------------------------------------------
    TBlockShape Shape = bsRectangle;
    TBlockPen Pen;
    TBlockBrush Brush;
    TBlockBrush SelBrush;
    TColor Color = clWhite;
    TColor SelColor = clWhite;
    TBlockFont Font;
    bool ShowHint = false;
    std::string Hint; // cp1252
    TControlRestrictions Restrictions;
    std::vector<TLinkPoint> LinkPoints;
    std::array<TStretchHandle, StretchHandleCount> Handles{};

    // ---- Text ---------------------------------------------------------------------------------
    TTextCell TextCell;
    // Whether the text is written at the cell's angle; else it stays level whatever the block's
    // angle.
    bool TextTurnsWithBlock = false;
    bool TextVisible = true;
    std::string TempText; // cp1252

    // Block frame to drawing units of the level block (origin at its top left corner); the level
    // block turned about its rotation centre and put at its place in the diagram; both at once.
    [[nodiscard]] QTransform FrameToBlock() const;
    [[nodiscard]] QTransform BlockToDiagram() const;
    [[nodiscard]] QTransform FrameToDiagram() const { return FrameToBlock() * BlockToDiagram(); }

protected:
    // The diagram's scale (drawing units per foot); a block outside a diagram has none.
    [[nodiscard]] double ScaleFactor() const;
    [[nodiscard]] bool SmoothDrawing() const;
    // Only the middle handles of the left and right sides stay: the block stretches along its
    // length alone.
    void keepOnlyEndHandles();

private:
    void DrawTextCell(TBlockCanvas &canvas);

    double m_width = 50;
    double m_height = 50;
    double m_angle = 0;
};

// A line from its first to its last point. An inserted tool line gets its preset length laid
// along X from its first point; with the scale flag the preset counts tenths of a foot.
class TDiagramLine : public TDiagramControl
{
public:
    TDiagramLine();

    void Draw(QPainter &painter) override;
    void Inserted() override;

    std::vector<QPointF> Points; // drawing units, at least two
    TBlockPen Pen;
    // None: the line keeps the length it was given.
    std::optional<double> PresetLength;
    bool ScalePreset = false;
};

class TatDiagram
{
public:
    TatDiagram() = default;
    TatDiagram(const TatDiagram &) = delete;
    TatDiagram &operator=(const TatDiagram &) = delete;

    // Drawing units per foot.
    double ScaleFactor() const { return m_scaleFactor; }
    // REQUIRES: value > 0 and finite: every length shown to the user is divided by it.
    void setScaleFactor(double value);
    // Drawing through the smooth painter (anti-aliased), which some blocks need to draw their
    // symbols at all; off, the plain canvas draws. On by default.
    bool SmoothDrawing() const { return m_smoothDrawing; }
    void setSmoothDrawing(bool value) { m_smoothDrawing = value; }

    // The diagram owns the control from here on.
    template <typename Control> Control &Insert(std::unique_ptr<Control> control)
    {
        Control &inserted = *control;
        InsertControl(std::move(control));
        return inserted;
    }
    const std::vector<std::unique_ptr<TDiagramControl>> &Controls() const { return m_controls; }

    // Every control in insertion order.
    void Paint(QPainter &painter);

private:
    void InsertControl(std::unique_ptr<TDiagramControl> control);

    double m_scaleFactor = 1;
    bool m_smoothDrawing = true;
    std::vector<std::unique_ptr<TDiagramControl>> m_controls;
};

} // namespace sketch
