// Not API. The floor-plan blocks: simple shapes, the room symbols (window, door, opening, closet,
// offset, wing) and the free area that shows its size. The wall tool and the room polygon follow
// in ADiagWallTool.h and ADiagRoom.h.
#pragma once

#include "blocks/DiagramModel.h"

#include <string>

namespace sketch {

inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clDarkBlue = 0x663300; // blue 0x66, green 0x33, red 0
inline constexpr TColor clLightGray = 0xCDCDCD;
inline constexpr TColor clMagenta = 0xFF00FF;
inline constexpr TColor clSilver = 0xC0C0C0;

enum class TLineType : std::uint8_t { ltNone, ltDefault, ltInterior, ltExterior };
using enum TLineType;

// A block's frame reaches from 0 to 100 percent each way.
inline constexpr double PercentOfBlock = 100;
// The pens of a door's jambs and of a window's glass line, in drawing units.
inline constexpr double JambWidth = 2;
inline constexpr double GlassLineWidth = 3;

// The blocks' font; fontconfig gives its substitute where it is not installed.
inline constexpr const char *BlockFontName = "Verdana";
inline constexpr double BlockFontSize = 7;

// An opaque solid pen.
[[nodiscard]] TBlockPen SolidPen(TColor color, double width);
// The pen of a wall: interior walls gray and 3 wide, exterior walls dark blue and 8 wide, solid;
// ltDefault counts as interior. None for ltNone.
[[nodiscard]] std::optional<TBlockPen> WallPen(TLineType lineType);
// How far a symbol keeps off each end of its span, in percent of a block of that width, so that
// the wall shows there: 1.5 drawing units on an inside wall, 4 on an exterior wall (half the wall
// pen's width), none for ltNone or a block of no width.
[[nodiscard]] double WallEndGap(TLineType lineType, double blockWidth);

class TPlovexCustomDiagramBlock : public TDiagramBlock
{
public:
    TPlovexCustomDiagramBlock();
    std::string_view ClassName() const override { return "TPlovexCustomDiagramBlock"; }

    TLineType LineType() const { return m_lineType; }
    virtual void setLineType(TLineType value);

protected:
    // The stored value only, for setters that rule on the pen themselves.
    void storeLineType(TLineType value) { m_lineType = value; }

private:
    TLineType m_lineType = ltDefault;
};

class TPlovexDiagramBlock : public TPlovexCustomDiagramBlock
{
public:
    std::string_view ClassName() const override { return "TPlovexDiagramBlock"; }
};

// ---- Shapes -------------------------------------------------------------------------------------

class TPlovexCustomShapeBlock : public TPlovexDiagramBlock
{
public:
    TPlovexCustomShapeBlock();
    std::string_view ClassName() const override { return "TPlovexCustomShapeBlock"; }
    // ltDefault gives a thin black outline and then reads ltNone.
    void setLineType(TLineType value) override;
};

class TPlovexShapeSquare : public TPlovexCustomShapeBlock
{
public:
    TPlovexShapeSquare();
    std::string_view ClassName() const override { return "TPlovexShapeSquare"; }
    void UpdateLinkPoints() override;
};

class TPlovexShapeCircle : public TPlovexCustomShapeBlock
{
public:
    TPlovexShapeCircle();
    std::string_view ClassName() const override { return "TPlovexShapeCircle"; }
    void UpdateLinkPoints() override;
};

// A shape whose outline is a polygon of its own.
class TPlovexShapePlusBlock : public TPlovexCustomShapeBlock
{
public:
    std::string_view ClassName() const override { return "TPlovexShapePlusBlock"; }
    // The closed polygon, filled and outlined with the block's brush and pen on either canvas.
    QPainterPath ShapeOutline() const override;

protected:
    [[nodiscard]] virtual std::vector<QPointF> PolygonPoints() const { return {}; }
};

class TPlovexShapeTriangle3A : public TPlovexShapePlusBlock
{
public:
    TPlovexShapeTriangle3A();
    std::string_view ClassName() const override { return "TPlovexShapeTriangle3A"; }
    void UpdateLinkPoints() override;

protected:
    std::vector<QPointF> PolygonPoints() const override;
};

class TPlovexShapeTriangle90AA : public TPlovexShapePlusBlock
{
public:
    TPlovexShapeTriangle90AA();
    std::string_view ClassName() const override { return "TPlovexShapeTriangle90AA"; }
    void UpdateLinkPoints() override;

protected:
    std::vector<QPointF> PolygonPoints() const override;
};

// ---- Symbols ------------------------------------------------------------------------------------

class TPlovexCustomSymbolBlock : public TPlovexDiagramBlock
{
public:
    TPlovexCustomSymbolBlock();
    std::string_view ClassName() const override { return "TPlovexCustomSymbolBlock"; }
    // A symbol attached to another control keeps its size.
    void DrawBlock(TBlockCanvas &canvas) override;
    void UpdateLinkPoints() override;
};

class TPlovexAreaSymbolBlock : public TPlovexCustomSymbolBlock
{
public:
    TPlovexAreaSymbolBlock();
    std::string_view ClassName() const override { return "TPlovexAreaSymbolBlock"; }
};

class TPlovexOffsetSymbolBlock : public TPlovexAreaSymbolBlock
{
public:
    TPlovexOffsetSymbolBlock();
    std::string_view ClassName() const override { return "TPlovexOffsetSymbolBlock"; }
    void DrawShape(TBlockCanvas &canvas) override;
};

class TPlovexClosetSymbolBlock : public TPlovexAreaSymbolBlock
{
public:
    TPlovexClosetSymbolBlock();
    std::string_view ClassName() const override { return "TPlovexClosetSymbolBlock"; }
    void DrawShape(TBlockCanvas &canvas) override;
};

class TPlovexWingSymbolBlock : public TPlovexCustomSymbolBlock
{
public:
    TPlovexWingSymbolBlock();
    std::string_view ClassName() const override { return "TPlovexWingSymbolBlock"; }
    void DrawShape(TBlockCanvas &canvas) override;

private:
    void applyWingLook();
};

// A symbol of fixed height lying along a wall: only its ends stretch.
class TPlovexFixSymbolBlock : public TPlovexCustomSymbolBlock
{
public:
    TPlovexFixSymbolBlock();
    std::string_view ClassName() const override { return "TPlovexFixSymbolBlock"; }
    void DrawBlock(TBlockCanvas &canvas) override;
    void UpdateLinkPoints() override;

    double FixHeight() const { return m_fixHeight; }
    // The least, the most and the actual height.
    void setFixHeight(double value);

private:
    double m_fixHeight = 0;
};

class TPlovexWindowSymbolBlock : public TPlovexFixSymbolBlock
{
public:
    TPlovexWindowSymbolBlock();
    std::string_view ClassName() const override { return "TPlovexWindowSymbolBlock"; }
    void DrawShape(TBlockCanvas &canvas) override;
};

class TPlovexDoorSymbolBlock : public TPlovexFixSymbolBlock
{
public:
    TPlovexDoorSymbolBlock();
    std::string_view ClassName() const override { return "TPlovexDoorSymbolBlock"; }
    void DrawShape(TBlockCanvas &canvas) override;
};

class TPlovexOpeningSymbolBlock : public TPlovexFixSymbolBlock
{
public:
    TPlovexOpeningSymbolBlock();
    std::string_view ClassName() const override { return "TPlovexOpeningSymbolBlock"; }
    void DrawShape(TBlockCanvas &canvas) override;
};

// ---- Areas --------------------------------------------------------------------------------------

// An area captioned with its description and its size.
class TPlovexCustomAreaBlock : public TPlovexDiagramBlock
{
public:
    TPlovexCustomAreaBlock();
    std::string_view ClassName() const override { return "TPlovexCustomAreaBlock"; }
    void ShowText() override;
    void HideText() override;

    const std::string &Description() const { return m_description; }
    void setDescription(const std::string &value);
    const std::string &DimensionCaption() const { return m_dimensionCaption; }
    void setDimensionCaption(const std::string &value);
    bool ShowDescription() const { return m_showDescription; }
    void setShowDescription(bool value);
    bool ShowDimensionCaption() const { return m_showDimensionCaption; }
    void setShowDimensionCaption(bool value);
    const std::string &Caption() const { return m_caption; }
    void setCaption(const std::string &value);

    double DataWidth = 0;
    double DataHeight = 0;

private:
    void UpdateCaption();
    void showCaption();

    std::string m_description; // cp1252
    std::string m_caption;
    std::string m_dimensionCaption;
    bool m_showDescription = true;
    bool m_showDimensionCaption = true;
};

// A rectangle the user draws freely; its caption gives its size in feet and inches.
class TPlovexUserAreaBlock : public TPlovexCustomAreaBlock
{
public:
    TPlovexUserAreaBlock();
    std::string_view ClassName() const override { return "TPlovexUserAreaBlock"; }
    void DrawShape(TBlockCanvas &canvas) override;
    void UpdateLinkPoints() override;
    void setLineType(TLineType value) override;
};

} // namespace sketch
