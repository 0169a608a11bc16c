/*
 * Draws a wall line with its dimension lines and its length in feet and inches. Each drawing first
 * turns the text so that it stays readable, then places it, and on a smooth canvas adds the lines,
 * writes the measured length and lets the base class draw the block with its text. The orientation
 * flag decides which side holds the wall, and the link points, rotation centre and hint lines all
 * follow it.
 */
#include "blocks/ADiagWallTool.h"

#include "blocks/BlockCanvas.h"
#include "blocks/FeetInches.h"

namespace sketch {

namespace {

constexpr double HintLineWidth = 2;
// The length text sits from 8 units above the dimension zone's edge to 5.6 units into it, or
// starts 0.8 units beyond the dimension line on the other side.
constexpr double UpperPlaceAbove = 8;
// The 8 units above the zone's edge and the 5.6 inside it, added up; change it together with
// UpperPlaceAbove.
constexpr double UpperPlaceHeight = 13.6;
constexpr double LowerPlaceGap = 0.8;
constexpr double LowerPlaceHeight = 2000; // percent: reaches as far as any text needs

// The wall tool draws ltDefault as an exterior wall, unlike the symbols.
std::optional<TBlockPen> toolWallPen(TLineType lineType)
{
    return lineType == ltDefault ? WallPen(ltExterior) : WallPen(lineType);
}

} // namespace

TPlovexVKTMTool::TPlovexVKTMTool()
{
    Shape = bsNoShape;
    ShowHint = false;
    TextTurnsWithBlock = true;
    Restrictions = {crNoEdit};
    MinWidth = 10;
    MinHeight = 16;
    setHeight(16);
    // Named with its class because virtual calls do not reach derived classes during construction.
    // It also sets up the handles, so the left one is coloured afterwards.
    TPlovexVKTMTool::UpdateLinkPoints();
    Handles[StretchHandle::LeftMiddle].Color = clMagenta;
    UseCustomRotCenterColor = true;
    CustomRotCenterColor = clMagenta;
}

void TPlovexVKTMTool::setLineType(TLineType value)
{
    // The default is resolved at the moment of the call, so DefaultLineType has to be set
    // beforehand to have an effect.
    storeLineType(value == ltDefault ? DefaultLineType : value);
}

void TPlovexVKTMTool::setShowCustomText(bool value)
{
    Restrictions = value ? TControlRestrictions{} : TControlRestrictions{crNoEdit};
    m_showCustomText = value;
}

void TPlovexVKTMTool::setUpOrientation(bool value)
{
    m_upOrientation = value;
    UpdateLinkPoints();
}

void TPlovexVKTMTool::setShowHintLine(bool value)
{
    if (value)
        ShowText();
    else
        HideText();
    m_showHintLine = value;
}

void TPlovexVKTMTool::ShowText()
{
    if (m_showCustomText)
        TPlovexCustomDiagramBlock::ShowText();
    else
        TextVisible = true;
}

void TPlovexVKTMTool::HideText()
{
    if (m_showCustomText) {
        TPlovexCustomDiagramBlock::HideText();
        return;
    }
    // The length text can be dropped because DrawBlock writes it again once it is visible; custom
    // text goes through the base class instead.
    TextVisible = false;
    TextCell.Text.clear();
}

void TPlovexVKTMTool::UpdateLinkPoints()
{
    const double wallY = m_upOrientation ? 100 : 0;
    const auto direct = LinkPointCreation::Direct;
    LinkPoints = {{0, wallY, aoNone, direct}, {100, wallY, aoNone, direct}};
    // The tool turns about the left end of its wall line, so this moves whenever the orientation
    // changes.
    RotationCenter = QPointF(0, wallY);
    keepOnlyEndHandles();
}

std::optional<double> TPlovexVKTMTool::dimensionZone() const
{
    if (Height() <= 0)
        return std::nullopt;
    return FixDimHeight / Height() * PercentOfBlock;
}

void TPlovexVKTMTool::turnText()
{
    // Text never reads upside down: from a quarter to three quarters of a turn it is written half a
    // turn further and moves to the other side of the dimension line.
    const double angle = Angle();
    // Rounding decides the side, while the unrounded angle is what gets written: 90.4 stays as it
    // is, 90.6 counts as 91 and becomes 270.6. Angles that round to 180 are set to exactly 0.
    const double rounded = RoundHalfToEven(angle);
    if (rounded == 180) {
        TextCell.Angle = 0;
        m_textFlipped = true;
    } else if (rounded > 90 && rounded < 180) {
        TextCell.Angle = angle + 180;
        m_textFlipped = true;
    } else if (rounded > 180 && rounded < 270) {
        TextCell.Angle = angle - 180;
        m_textFlipped = true;
    } else {
        TextCell.Angle = angle;
        m_textFlipped = false;
    }
}

void TPlovexVKTMTool::placeText()
{
    const std::optional<double> zone = dimensionZone();
    if (!zone)
        return;
    // One drawing unit in percent of the height. At height 16 it is 6.25, so the upper cell runs
    // from -50 to 35, just above the dimension line at 40 for a zone of 80.
    const double unit = PercentOfBlock / Height();
    const bool upperPlace = m_textFlipped ? !m_upOrientation : m_upOrientation;
    if (upperPlace) {
        TextCell.Left = 0;
        TextCell.Top = -UpperPlaceAbove * unit;
        TextCell.Width = 100;
        TextCell.Height = UpperPlaceHeight * unit;
        TextCell.VertAlign = vaBottom;
    } else {
        TextCell.Left = 0;
        // With the same numbers this is 100 - 40 + 5 = 65, just below the dimension line at 60
        // that is drawn without UpOrientation.
        TextCell.Top = 100 - *zone / 2 + LowerPlaceGap * unit;
        TextCell.Width = 100;
        TextCell.Height = LowerPlaceHeight;
        TextCell.VertAlign = vaTop;
    }
}

void TPlovexVKTMTool::drawHintLines(TBlockCanvas &canvas, double zone)
{
    canvas.Pen = TBlockPen{clSilver, HintLineWidth, 0, psDash};
    if (m_upOrientation) {
        // Short extension lines stop at the zone's edge, 80 percent for 12.8 of 16 units, and
        // leave a gap before the wall; long ones run up to it.
        const double extensionEnd = ShortHintLine ? zone : 100;
        canvas.Line({0, 0}, {0, extensionEnd});
        canvas.Line({100, 0}, {100, extensionEnd});
        canvas.Line({0, zone / 2}, {100, zone / 2});
    } else {
        const double extensionEnd = ShortHintLine ? 100 - zone : 0;
        canvas.Line({0, 100}, {0, extensionEnd});
        canvas.Line({100, 100}, {100, extensionEnd});
        canvas.Line({0, 100 - zone / 2}, {100, 100 - zone / 2});
    }
}

void TPlovexVKTMTool::drawWallLine(TBlockCanvas &canvas)
{
    canvas.Pen = toolWallPen(LineType()).value_or(Pen);
    const double wallY = m_upOrientation ? 100 : 0;
    canvas.Line({0, wallY}, {100, wallY});
}

void TPlovexVKTMTool::DrawBlock(TBlockCanvas &canvas)
{
    // The order matters: placeText reads the flipped flag that turnText sets. Both run before the
    // smoothness check, so the text sits alike on either kind of canvas.
    turnText();
    placeText();
    if (!canvas.isSmooth()) {
        TPlovexCustomDiagramBlock::DrawBlock(canvas);
        return;
    }
    const std::optional<double> zone = dimensionZone();
    if (zone && m_showHintLine)
        drawHintLines(canvas, *zone);
    if (ShowLine)
        drawWallLine(canvas);
    if (TextVisible && !m_showCustomText) {
        // Measured afresh at each smooth drawing, so any other text in the cell is overwritten
        // unless custom text is on.
        TextCell.Text = FormatFeetInches(Width() / ScaleFactor());
        Restrictions = {crNoEdit};
    }
    TPlovexCustomDiagramBlock::DrawBlock(canvas);
    // Comes after the drawing, so a changed height is still used for this one and MaxHeight
    // applies from the next.
    setHeight(MaxHeight);
}

TPlovexVKTMToolTmp::TPlovexVKTMToolTmp()
{
    PresetLength = 100;
}

TPlovexFixSymbolBlockTmp::TPlovexFixSymbolBlockTmp()
{
    PresetLength = 50;
    ScalePreset = true;
}

} // namespace sketch
