/*
 * Gives the floor-plan blocks their looks, link points and drawing. Coordinates inside a block are
 * mostly percentages of its frame, 0 to 100 each way, while pen widths and wall gaps are in
 * drawing units, so WallEndGap converts between the two. The line type ties the classes together:
 * WallPen turns it into a pen, and WallEndGap tells how much wall an opening leaves standing at
 * its ends. Drawing overrides call the base class first and then paint over its result, so the
 * order of canvas calls decides what stays visible. Some of them also write state back into the
 * block after drawing, which the next draw then uses.
 */
#include "blocks/ADiagBlocks.h"

#include "blocks/BlockCanvas.h"
#include "blocks/FeetInches.h"

#include <text/Strings.h>

namespace sketch {

namespace {

// These two are half the pen widths that WallPen gives, 3 and 8, and have to change along with
// them.
constexpr double InsideWallGap = 1.5; // drawing units
constexpr double ExteriorWallGap = 4;

// The white line that takes a span out of the wall under an opening or an offset, and out of the
// front of a closet.
constexpr double OpeningLineWidth = 9;
constexpr double ClosetFrontWidth = 11;
// Wider than the thickest wall pen, 8, so that a door hides an exterior wall as well as an
// interior one.
constexpr double DoorCoverWidth = 10;
constexpr double SymbolOutlineWidth = 1;

// Replaces the whole list, so UpdateLinkPoints can run again without piling up points.
void setLinkPoints(TDiagramBlock &block, std::initializer_list<TLinkPoint> points)
{
    block.LinkPoints.assign(points);
}

} // namespace

TBlockPen SolidPen(TColor color, double width)
{
    return TBlockPen{color, width, 0, psSolid};
}

// An empty result means "no pen of its own"; callers then keep the pen they have. The return after
// the switch is reached only by a value outside the enumeration.
std::optional<TBlockPen> WallPen(TLineType lineType)
{
    switch (lineType) {
    case ltNone:
        return std::nullopt;
    case ltDefault:
    case ltInterior:
        return SolidPen(clGray, 3);
    case ltExterior:
        return SolidPen(clDarkBlue, 8);
    }
    return std::nullopt;
}

// Converts a fixed distance into percent of the block, so the gap looks the same however far the
// block is stretched. An interior gap on a block 50 wide is 1.5 * 100 / 50 = 3 percent; an
// exterior gap on one 200 wide is 4 * 100 / 200 = 2 percent. The width check comes first because
// it guards the division.
double WallEndGap(TLineType lineType, double blockWidth)
{
    if (blockWidth <= 0)
        return 0;
    switch (lineType) {
    case ltNone:
        return 0;
    case ltDefault:
    case ltInterior:
        return InsideWallGap * PercentOfBlock / blockWidth;
    case ltExterior:
        return ExteriorWallGap * PercentOfBlock / blockWidth;
    }
    return 0;
}

// ---- Base classes -------------------------------------------------------------------------------

TPlovexCustomDiagramBlock::TPlovexCustomDiagramBlock()
{
    Font = TBlockFont{BlockFontName, BlockFontSize, clBlack};
    ShowHint = false;
}

void TPlovexCustomDiagramBlock::setLineType(TLineType value)
{
    m_lineType = value;
}

// ---- Shapes -------------------------------------------------------------------------------------

TPlovexCustomShapeBlock::TPlovexCustomShapeBlock()
{
    Shape = bsNoShape;
    MinWidth = 10;
    MinHeight = 10;
    setWidth(50);
    setHeight(50);
    TextCell.Alignment = taCenter;
    TextCell.VertAlign = vaCenter;
    // The class is named because a virtual call in a constructor would not reach a derived
    // override anyway. ltNone replaces the inherited ltDefault and leaves the pen alone.
    TPlovexCustomShapeBlock::setLineType(ltNone);
}

// ltDefault is caught before WallPen, which would treat it as an interior wall. For ltNone WallPen
// gives nothing, so the shape keeps its current pen and only the stored value changes.
void TPlovexCustomShapeBlock::setLineType(TLineType value)
{
    if (value == ltDefault) {
        Pen = SolidPen(clBlack, 1);
        storeLineType(ltNone);
        return;
    }
    if (const std::optional<TBlockPen> wall = WallPen(value))
        Pen = *wall;
    storeLineType(value);
}

TPlovexShapeSquare::TPlovexShapeSquare()
{
    Shape = bsRectangle;
    TPlovexShapeSquare::UpdateLinkPoints();
}

void TPlovexShapeSquare::UpdateLinkPoints()
{
    const QRectF &r = DrawingRect;
    setLinkPoints(*this,
        {{r.right() - r.left(), r.top(), aoUp}, {r.left(), r.top(), aoUp}, {r.left(), r.bottom() - r.top(), aoLeft},
            {r.right(), r.bottom() - r.top(), aoRight}});
}

TPlovexShapeCircle::TPlovexShapeCircle()
{
    Shape = bsEllipse;
    TPlovexShapeCircle::UpdateLinkPoints();
}

void TPlovexShapeCircle::UpdateLinkPoints()
{
    const QRectF &r = DrawingRect;
    const double middleX = (r.right() - r.left()) / 2;
    const double middleY = (r.bottom() - r.top()) / 2;
    setLinkPoints(*this,
        {{middleX, r.top(), aoUp}, {r.left(), middleY, aoLeft}, {r.right(), middleY, aoRight},
            {middleX, r.bottom(), aoUp}});
}

// An empty polygon gives an empty path. Otherwise the subpath is closed explicitly, since
// addPolygon leaves it open and the last side would lack its outline.
QPainterPath TPlovexShapePlusBlock::ShapeOutline() const
{
    const std::vector<QPointF> points = PolygonPoints();
    QPainterPath outline;
    if (points.empty())
        return outline;
    outline.addPolygon(QPolygonF(QList<QPointF>(points.begin(), points.end())));
    outline.closeSubpath();
    return outline;
}

namespace {

// The height of an equilateral triangle of side 100.
constexpr double EquilateralHeight = 86.60254037844386;

} // namespace

TPlovexShapeTriangle3A::TPlovexShapeTriangle3A()
{
    // The drawing rectangle is as high as the triangle, not 100. The size below is half of it each
    // way, 50 by about 43.3, which keeps the sides equal.
    DrawingRect = QRectF(0, 0, 100, EquilateralHeight);
    setWidth(50);
    setHeight(EquilateralHeight / 2);
    TPlovexShapeTriangle3A::UpdateLinkPoints();
}

std::vector<QPointF> TPlovexShapeTriangle3A::PolygonPoints() const
{
    return {{50, 0}, {100, EquilateralHeight}, {0, EquilateralHeight}};
}

// The link points sit on the corners that PolygonPoints returns, so the two must change together.
void TPlovexShapeTriangle3A::UpdateLinkPoints()
{
    setLinkPoints(*this, {{50, 0, aoUp}, {0, EquilateralHeight, aoLeft}, {100, EquilateralHeight, aoRight}});
}

TPlovexShapeTriangle90AA::TPlovexShapeTriangle90AA()
{
    TPlovexShapeTriangle90AA::UpdateLinkPoints();
}

// The right angle is at the bottom left, (0, 100).
std::vector<QPointF> TPlovexShapeTriangle90AA::PolygonPoints() const
{
    return {{0, 0}, {100, 100}, {0, 100}};
}

void TPlovexShapeTriangle90AA::UpdateLinkPoints()
{
    const QRectF &r = DrawingRect;
    setLinkPoints(*this,
        {{r.left(), r.top(), aoUp}, {r.left(), r.bottom() - r.top(), aoLeft},
            {r.right(), r.bottom() - r.top(), aoRight}});
}

// ---- Symbols ------------------------------------------------------------------------------------

TPlovexCustomSymbolBlock::TPlovexCustomSymbolBlock()
{
    MinWidth = 10;
    MinHeight = 10;
    ShowHint = true;
    TPlovexCustomSymbolBlock::UpdateLinkPoints();
}

// The restriction is set anew from ParentControl on each draw, so attaching or detaching a symbol
// takes effect at its next draw, and a crNoResize set elsewhere on an unattached symbol is dropped
// here.
void TPlovexCustomSymbolBlock::DrawBlock(TBlockCanvas &canvas)
{
    if (ParentControl)
        Restrictions.insert(crNoResize);
    else
        Restrictions.erase(crNoResize);
    TPlovexDiagramBlock::DrawBlock(canvas);
}

void TPlovexCustomSymbolBlock::UpdateLinkPoints()
{
    setLinkPoints(*this, {{0, 0, aoNone}, {0, 100, aoNone}, {100, 0, aoNone}, {100, 100, aoNone}});
}

TPlovexAreaSymbolBlock::TPlovexAreaSymbolBlock()
{
    // The symbol turns about its bottom left corner; the handle there and the rotation centre
    // share one color.
    RotationCenter = QPointF(0, 100);
    Handles[StretchHandle::TopLeft].Look = HandleLook::Plain;
    Handles[StretchHandle::BottomLeft].Color = clMagenta;
    UseCustomRotCenterColor = true;
    CustomRotCenterColor = clMagenta;
}

TPlovexOffsetSymbolBlock::TPlovexOffsetSymbolBlock()
{
    Shape = bsNoShape;
    Hint = "Offset";
}

void TPlovexOffsetSymbolBlock::DrawShape(TBlockCanvas &canvas)
{
    TPlovexAreaSymbolBlock::DrawShape(canvas);
    if (!canvas.isSmooth())
        return;
    // With ltNone there is no wall pen, so the frame is drawn with the block's own pen.
    canvas.Pen = WallPen(LineType()).value_or(Pen);
    canvas.Brush = Brush;
    canvas.Rectangle(QRectF(0, 0, 100, 100));
    const double gap = WallEndGap(LineType(), Width());
    // Drawn after the rectangle to cover its bottom edge. At 9 wide it hides even the 8 wide
    // exterior pen, and the gap leaves the wall's corners showing.
    canvas.Pen = SolidPen(Color, OpeningLineWidth);
    canvas.Line({gap, 100}, {100 - gap, 100});
}

TPlovexClosetSymbolBlock::TPlovexClosetSymbolBlock()
{
    Shape = bsNoShape;
    Hint = "Closet";
}

void TPlovexClosetSymbolBlock::DrawShape(TBlockCanvas &canvas)
{
    TPlovexAreaSymbolBlock::DrawShape(canvas);
    if (!canvas.isSmooth())
        return;
    canvas.Brush = Brush;
    canvas.FillRect(QRectF(0, 0, 100, 100));
    // The front stays open: the wall shows only its last 1.5 units at each end.
    const double front = WallEndGap(ltInterior, Width());
    canvas.Pen = SolidPen(clWhite, ClosetFrontWidth);
    canvas.Line({front, 100}, {100 - front, 100});
    // The closet's three walls come after the white line, so that line can't cut into the lower
    // ends of the side walls. WallPen always has a pen for ltInterior, which makes the dereference
    // valid.
    canvas.Pen = *WallPen(ltInterior);
    canvas.Polyline({{0, 100}, {0, 0}, {100, 0}, {100, 100}});
}

TPlovexWingSymbolBlock::TPlovexWingSymbolBlock()
{
    applyWingLook();
    Hint = "Wing";
}

void TPlovexWingSymbolBlock::applyWingLook()
{
    Pen = SolidPen(clGray, 3);
    Brush = TBlockBrush{clLightGray, bsSolid};
    SelBrush = Brush;
    Color = clLightGray;
    SelColor = clLightGray;
}

// The look is put back after the base has drawn, so a pen, brush or color changed from outside
// does not outlast the next draw.
void TPlovexWingSymbolBlock::DrawShape(TBlockCanvas &canvas)
{
    TPlovexCustomSymbolBlock::DrawShape(canvas);
    applyWingLook();
}

TPlovexFixSymbolBlock::TPlovexFixSymbolBlock()
{
    Shape = bsNoShape;
    RotationCenter = QPointF(0, 50);
    keepOnlyEndHandles();
    Handles[StretchHandle::LeftMiddle].Color = clMagenta;
    UseCustomRotCenterColor = true;
    CustomRotCenterColor = clMagenta;
    // Replaces the four corner points set by the base constructor with the two ends of the centre
    // line.
    TPlovexFixSymbolBlock::UpdateLinkPoints();
}

// Derived constructors call this to fix their height. With both limits equal to the value, the
// height has no range left to vary in.
void TPlovexFixSymbolBlock::setFixHeight(double value)
{
    m_fixHeight = value;
    MinHeight = value;
    MaxHeightLimit = value;
    setHeight(value);
}

void TPlovexFixSymbolBlock::DrawBlock(TBlockCanvas &canvas)
{
    TPlovexCustomSymbolBlock::DrawBlock(canvas);
    // Restores the fixed height after each draw, whatever the block's height has become. The value
    // is 0 until setFixHeight is called.
    setHeight(m_fixHeight);
}

void TPlovexFixSymbolBlock::UpdateLinkPoints()
{
    setLinkPoints(*this, {{0, 50, aoNone}, {100, 50, aoNone}});
}

TPlovexWindowSymbolBlock::TPlovexWindowSymbolBlock()
{
    setFixHeight(10);
    Hint = "Window";
}

// The white fill hides what lies beneath, so it must come first; the glass line and then the
// outline go on top.
void TPlovexWindowSymbolBlock::DrawShape(TBlockCanvas &canvas)
{
    TPlovexFixSymbolBlock::DrawShape(canvas);
    canvas.Brush = TBlockBrush{clWhite, bsSolid};
    canvas.FillRect(QRectF(0, 0, 100, 100));
    canvas.Pen = SolidPen(clGray, GlassLineWidth);
    canvas.Line({0, 50}, {100, 50});
    canvas.Pen = SolidPen(clGreen, SymbolOutlineWidth);
    canvas.Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
}

TPlovexDoorSymbolBlock::TPlovexDoorSymbolBlock()
{
    setFixHeight(12);
    Hint = "Door";
}

void TPlovexDoorSymbolBlock::DrawShape(TBlockCanvas &canvas)
{
    TPlovexFixSymbolBlock::DrawShape(canvas);
    // The cover runs along the middle, 5 units to each side. The door is 12 high, so the jambs,
    // drawn afterwards, reach 1 unit past it on both sides.
    canvas.Pen = SolidPen(clWhite, DoorCoverWidth);
    canvas.Line({0, 50}, {100, 50});
    canvas.Pen = SolidPen(clPurple, JambWidth);
    canvas.Line({0, 0}, {0, 100});
    canvas.Line({100, 0}, {100, 100});
}

TPlovexOpeningSymbolBlock::TPlovexOpeningSymbolBlock()
{
    setFixHeight(16);
    Brush = TBlockBrush{clWhite, bsSolid};
    Hint = "Opening";
}

void TPlovexOpeningSymbolBlock::DrawShape(TBlockCanvas &canvas)
{
    TPlovexFixSymbolBlock::DrawShape(canvas);
    // On an exterior wall a 200 wide opening has a gap of 2, so the line runs from 2 to 98
    // percent.
    const double gap = WallEndGap(LineType(), Width());
    canvas.Pen = SolidPen(Color, OpeningLineWidth);
    canvas.Line({gap, 50}, {100 - gap, 50});
}

// ---- Areas --------------------------------------------------------------------------------------

TPlovexCustomAreaBlock::TPlovexCustomAreaBlock()
{
    MinWidth = 1;
    MinHeight = 1;
    TextCell.VertAlign = vaCenter;
}

void TPlovexCustomAreaBlock::setDescription(const std::string &value)
{
    m_description = value;
    UpdateCaption();
}

void TPlovexCustomAreaBlock::setDimensionCaption(const std::string &value)
{
    m_dimensionCaption = value;
    UpdateCaption();
}

void TPlovexCustomAreaBlock::setShowDescription(bool value)
{
    m_showDescription = value;
    UpdateCaption();
}

void TPlovexCustomAreaBlock::setShowDimensionCaption(bool value)
{
    m_showDimensionCaption = value;
    UpdateCaption();
}

// The text set here lasts only until the next UpdateCaption, which builds the caption again from
// its parts.
void TPlovexCustomAreaBlock::setCaption(const std::string &value)
{
    m_caption = value;
    showCaption();
}

// Rebuilds the caption from the parts switched on; with both on, an empty description leaves just
// the size, without a blank first line. Turning a part on also makes the text visible, but turning
// both off does not clear TextVisible; HideText does that itself.
void TPlovexCustomAreaBlock::UpdateCaption()
{
    if (m_showDescription && m_showDimensionCaption)
        m_caption = m_description.empty() ? m_dimensionCaption : m_description + "\r\n" + m_dimensionCaption;
    else if (m_showDescription)
        m_caption = m_description;
    else if (m_showDimensionCaption)
        m_caption = m_dimensionCaption;
    else
        m_caption.clear();
    Hint = text::UpperCase(m_description);
    ShowHint = true;
    if (m_showDescription || m_showDimensionCaption)
        TextVisible = true;
    showCaption();
}

// While the text is hidden the cell is emptied but m_caption is kept.
void TPlovexCustomAreaBlock::showCaption()
{
    TextCell.Text = TextVisible ? m_caption : std::string();
}

void TPlovexCustomAreaBlock::ShowText()
{
    m_showDescription = true;
    m_showDimensionCaption = true;
    TextVisible = true;
    UpdateCaption();
}

// Both flags have to be cleared before UpdateCaption runs, because a flag still set would make it
// turn TextVisible on again.
void TPlovexCustomAreaBlock::HideText()
{
    m_showDescription = false;
    m_showDimensionCaption = false;
    TextVisible = false;
    UpdateCaption();
}

TPlovexUserAreaBlock::TPlovexUserAreaBlock()
{
    TPlovexUserAreaBlock::UpdateLinkPoints();
    TPlovexUserAreaBlock::setLineType(ltDefault);
}

// Unlike the shapes, an area keeps ltDefault as its stored value and gets the interior wall's pen.
// ltNone leaves the pen unchanged.
void TPlovexUserAreaBlock::setLineType(TLineType value)
{
    if (const std::optional<TBlockPen> wall = WallPen(value))
        Pen = *wall;
    storeLineType(value);
}

void TPlovexUserAreaBlock::DrawShape(TBlockCanvas &canvas)
{
    TPlovexCustomAreaBlock::DrawShape(canvas);
    const double scale = ScaleFactor();
    // Dividing by the scale factor turns the drawn size into the size to print. Doing it on each
    // draw keeps the caption in step with resizing, and replaces a dimension caption set by hand.
    setDimensionCaption(FormatFeetInchesPair(Width() / scale, Height() / scale));
    if (const std::optional<TBlockPen> wall = WallPen(LineType()))
        Pen = *wall;
}

void TPlovexUserAreaBlock::UpdateLinkPoints()
{
    const QRectF &r = DrawingRect;
    const auto direct = LinkPointCreation::Direct;
    setLinkPoints(*this,
        {{r.right() - r.left(), r.top(), aoUp, direct}, {r.left(), r.top(), aoUp, direct},
            {r.left(), r.bottom() - r.top(), aoLeft, direct}, {r.right(), r.bottom() - r.top(), aoRight, direct}});
}

} // namespace sketch
