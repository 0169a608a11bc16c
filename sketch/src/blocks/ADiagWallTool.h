// Not API. The wall tool: a straight wall, dimension or label line of fixed height that shows its
// length in feet and inches, and the temporary tool lines through which a diagram editor lets the
// user draw walls, dimensions, labels, doors, windows and openings.
#pragma once

#include "blocks/ADiagBlocks.h"

namespace sketch {

// The wall line runs along one long side of the block (the bottom with UpOrientation, else the
// top); the dimension zone of FixDimHeight units lies on the other side, with its extension lines
// and the dimension line in its middle, and the length text beside it.
class TPlovexVKTMTool : public TPlovexCustomDiagramBlock
{
public:
    TPlovexVKTMTool();
    std::string_view ClassName() const override { return "TPlovexVKTMTool"; }

    // ltDefault takes DefaultLineType.
    void setLineType(TLineType value) override;
    void UpdateLinkPoints() override;
    void DrawBlock(TBlockCanvas &canvas) override;
    void ShowText() override;
    void HideText() override;

    bool ShowCustomText() const { return m_showCustomText; }
    // Custom text may be edited; the length text may not.
    void setShowCustomText(bool value);
    bool UpOrientation() const { return m_upOrientation; }
    void setUpOrientation(bool value);
    bool ShowHintLine() const { return m_showHintLine; }
    // The hint lines and the length text show and hide together.
    void setShowHintLine(bool value);
    // A second name of ShowLine.
    bool ShowWallLine() const { return ShowLine; }
    void setShowWallLine(bool value) { ShowLine = value; }

    // Whether the length text was last turned half a turn to stay upright (and so moved to the
    // other side of the dimension line).
    bool isTextFlipped() const { return m_textFlipped; }

    bool IsCurrent = false;
    bool IsFirstLine = false;
    double FixDimHeight = 12.8; // drawing units
    double FixHeight = 16;
    bool ShowLine = true;
    bool ShortHintLine = true;
    double MaxHeight = 16;
    TLineType DefaultLineType = ltExterior;

private:
    void turnText();
    void placeText();
    // The dimension zone in percent of the block's height; none for a block of no height.
    [[nodiscard]] std::optional<double> dimensionZone() const;
    void drawHintLines(TBlockCanvas &canvas, double zone);
    void drawWallLine(TBlockCanvas &canvas);

    bool m_showCustomText = false;
    bool m_upOrientation = true;
    bool m_showHintLine = true;
    bool m_textFlipped = false;
};

class TPlovexLineTMP : public TDiagramLine
{
public:
    std::string_view ClassName() const override { return "TPlovexLineTMP"; }
};

class TPlovexLineLineTMP : public TPlovexLineTMP
{
public:
    std::string_view ClassName() const override { return "TPlovexLineLineTMP"; }
};

class TPlovexVKTMStretchLine : public TPlovexLineLineTMP
{
public:
    std::string_view ClassName() const override { return "TPlovexVKTMStretchLine"; }
};

// The wall, dimension and label tools: 100 drawing units long when inserted.
class TPlovexVKTMToolTmp : public TPlovexLineTMP
{
public:
    TPlovexVKTMToolTmp();
    std::string_view ClassName() const override { return "TPlovexVKTMToolTmp"; }
};

class TPlovexDimensionLineToolTmp : public TPlovexVKTMToolTmp
{
public:
    std::string_view ClassName() const override { return "TPlovexDimensionLineToolTmp"; }
};

class TPlovexLabelLineToolTmp : public TPlovexVKTMToolTmp
{
public:
    std::string_view ClassName() const override { return "TPlovexLabelLineToolTmp"; }
};

class TPlovexInteriorWallTmp : public TPlovexVKTMToolTmp
{
public:
    std::string_view ClassName() const override { return "TPlovexInteriorWallTmp"; }
};

class TPlovexExteriorWallTmp : public TPlovexVKTMToolTmp
{
public:
    std::string_view ClassName() const override { return "TPlovexExteriorWallTmp"; }
};

class TPlovexInteriorWallWithDimTmp : public TPlovexVKTMToolTmp
{
public:
    std::string_view ClassName() const override { return "TPlovexInteriorWallWithDimTmp"; }
};

class TPlovexExteriorWallWithDimTmp : public TPlovexVKTMToolTmp
{
public:
    std::string_view ClassName() const override { return "TPlovexExteriorWallWithDimTmp"; }
};

// The door, window and opening tools: five feet long when inserted, at any scale.
class TPlovexFixSymbolBlockTmp : public TPlovexLineTMP
{
public:
    TPlovexFixSymbolBlockTmp();
    std::string_view ClassName() const override { return "TPlovexFixSymbolBlockTmp"; }
};

class TPlovexDoorSymbolBlockTmp : public TPlovexFixSymbolBlockTmp
{
public:
    std::string_view ClassName() const override { return "TPlovexDoorSymbolBlockTmp"; }
};

class TPlovexWindowSymbolBlockTmp : public TPlovexFixSymbolBlockTmp
{
public:
    std::string_view ClassName() const override { return "TPlovexWindowSymbolBlockTmp"; }
};

class TPlovexOpeningSymbolBlockTmp : public TPlovexFixSymbolBlockTmp
{
public:
    std::string_view ClassName() const override { return "TPlovexOpeningSymbolBlockTmp"; }
};

} // namespace sketch
