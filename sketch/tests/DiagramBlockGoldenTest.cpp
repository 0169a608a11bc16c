// Symbols on walls, a wall tool and a furnished room drawn, against golden images.
// Set UPDATE_GOLDEN=1 to write new golden images, then look at them before keeping them.
#include "DiagramTestSupport.h"

#include <testcases/TestCases.h>

#include "blocks/ADiagRoom.h"
#include "blocks/ADiagWallTool.h"

namespace {

using namespace sketch;

constexpr double GoldenZoom = 3;

// An exterior wall tool 160 units long at (20, 30), its wall line along y = 46, at 12 units per
// foot.
void addWall(TatDiagram &diagram, TLineType lineType)
{
    diagram.setScaleFactor(12);
    auto &wall = diagram.Insert(std::make_unique<TPlovexVKTMTool>());
    wall.Left = 20;
    wall.Top = 30;
    wall.setWidth(160);
    wall.setLineType(lineType);
}

// A fixed-height symbol 60 units wide centred on the wall line at x = 70.
template <typename Symbol> void addSymbolOnWall(TatDiagram &diagram, TLineType lineType)
{
    auto &symbol = diagram.Insert(std::make_unique<Symbol>());
    symbol.setLineType(lineType);
    symbol.Left = 70;
    symbol.Top = 46 - symbol.FixHeight() / 2;
    symbol.setWidth(60);
}

void door(TatDiagram &diagram)
{
    addWall(diagram, ltInterior);
    addSymbolOnWall<TPlovexDoorSymbolBlock>(diagram, ltInterior);
}

void window(TatDiagram &diagram)
{
    addWall(diagram, ltExterior);
    addSymbolOnWall<TPlovexWindowSymbolBlock>(diagram, ltExterior);
}

void exteriorOpening(TatDiagram &diagram)
{
    addWall(diagram, ltExterior);
    addSymbolOnWall<TPlovexOpeningSymbolBlock>(diagram, ltExterior);
}

// Turned by 30 degrees about its wall's start: its text stays with it, above the dimension line.
void turnedWallTool(TatDiagram &diagram)
{
    addWall(diagram, ltExterior);
    auto &wall = static_cast<TPlovexVKTMTool &>(*diagram.Controls().back());
    wall.setAngle(30);
    wall.Top = 10;
}

// A 30 by 20 foot L-less room drawn in feet: a window on the left wall, a door and an opening on
// the bottom wall, a wing on the right of the top wall, and its caption in the middle.
void furnishedRoom(TatDiagram &diagram)
{
    diagram.setScaleFactor(6);
    auto &room = diagram.Insert(std::make_unique<TPlovexHybDiagramBlock>());
    room.Left = 10;
    room.Top = 10;
    room.setWidth(180);
    room.setHeight(120);
    room.Points = {{0, 0}, {30, 0}, {30, 20}, {0, 20}};
    room.WindowPoints = {{0, 5, 0, 12}};
    room.DoorPoints = {{4, 20, 8, 20}};
    room.OpeningPoints = {{14, 20, 24, 20}};
    room.Wings = {{22, 0, 28, 0, 28, 4, 22, 4}};
    room.Brush = TBlockBrush{0xF0FFFF, bsSolid};
    room.setDescription("Living Room");
    room.setDimensionCaption("30'0\" x 20'0\"");
}

struct BlockGoldenCase
{
    const char *name;
    void (*build)(TatDiagram &);
};

const BlockGoldenCase blockGoldenCases[] = {
    {"door", door},
    {"window", window},
    {"opening", exteriorOpening},
    {"wall-tool", turnedWallTool},
    {"room", furnishedRoom},
};

class DiagramBlockGoldenTest : public sketchtest::SketchTestWithParam<BlockGoldenCase>
{
};

CASE_TEST(DiagramBlockGoldenTest, DrawsAsChecked)
{
    TatDiagram diagram;
    GetParam().build(diagram);
    const QImage image = sketchtest::paintedDiagram(diagram, QSize(200 * 3, 140 * 3), GoldenZoom);
    sketchtest::expectGoldenImage(image, std::string("diagram-") + GetParam().name);
}

INSTANTIATE_CASES(Blocks, DiagramBlockGoldenTest, blockGoldenCases,
    [](const testing::TestParamInfo<BlockGoldenCase> &row) {
        std::string name = row.param.name;
        std::erase(name, '-');
        return name;
    });

} // namespace
