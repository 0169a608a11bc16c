// Room symbols on a wall: the opening's end gaps, fixed heights, attached symbols, and the symbols
// that need the smooth painter.
#include "DiagramTestSupport.h"

#include <testcases/TestCases.h>

#include "blocks/ADiagBlocks.h"

namespace {

using namespace sketch;

// Pixels per drawing unit: the 800 by 200 image below shows 400 by 100 units.
constexpr double SymbolZoom = 2;
// A wall band across the image, 8 units wide about y = 50; the opening lies centred on it.
constexpr int WallTop = 46;
// At the zoom of 2 the band from 46 to 54 units fills pixel rows 92 to 107.
constexpr int WallBottom = 54;
constexpr double OpeningLeft = 50;
constexpr double OpeningWidth = 300;

struct OpeningGapCase
{
    const char *name;
    TLineType lineType;
    double gap; // drawing units of wall left showing at each end
};

// Interior and default lines leave the same 1.5 units of wall at each end. Without a line type the
// white line runs the full width, from 50 to 350 units.
const OpeningGapCase openingGapCases[] = {
    {"Exterior", ltExterior, 4}, // 400 / 300 percent of 300 units
    {"Interior", ltInterior, 1.5},
    {"Default", ltDefault, 1.5},
    {"None", ltNone, 0},
};

class OpeningGapTest : public sketchtest::SketchTestWithParam<OpeningGapCase>
{
};

CASE_TEST(OpeningGapTest, TheWallShowsAtEachEnd)
{
    TatDiagram diagram;
    auto &opening = diagram.Insert(std::make_unique<TPlovexOpeningSymbolBlock>());
    opening.Left = OpeningLeft;
    // Centres the opening on the band: with a fixed height of 16 its top is at 42, so its middle
    // lies at y = 50.
    opening.Top = 50 - opening.FixHeight() / 2;
    opening.setWidth(OpeningWidth);
    opening.setLineType(GetParam().lineType);

    // The image is built by hand because paintedDiagram draws the diagram alone, and here a wall
    // has to lie beneath it.
    QImage image(800, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(SymbolZoom, SymbolZoom);
    // The wall must be painted before the diagram: the opening shows only as white drawn over the
    // dark band.
    painter.fillRect(QRectF(0, WallTop, 400, WallBottom - WallTop), sketchtest::DarkBlue);
    diagram.Paint(painter);
    painter.end();

    // One pixel either side of where the white line starts and ends.
    const int row = 100;
    // For the exterior line the white starts at (50 + 4) x 2 = 108 and ends at (350 - 4) x 2 =
    // 692. The pixels read are 106 and 109, then 690 and 693, which leaves out those touching the
    // boundary, where colours may blend.
    const double start = (OpeningLeft + GetParam().gap) * SymbolZoom;
    const double end = (OpeningLeft + OpeningWidth - GetParam().gap) * SymbolZoom;
    EXPECT_EQ(image.pixelColor(static_cast<int>(start) - 2, row), sketchtest::DarkBlue);
    EXPECT_EQ(image.pixelColor(static_cast<int>(start) + 1, row), sketchtest::White);
    EXPECT_EQ(image.pixelColor(static_cast<int>(end) - 2, row), sketchtest::White);
    EXPECT_EQ(image.pixelColor(static_cast<int>(end) + 1, row), sketchtest::DarkBlue);
    // The white line is 9 units wide: it covers the whole wall band.
    EXPECT_EQ(image.pixelColor(400, WallTop * 2), sketchtest::White);
    // Row 107 is the band's last. The white line reaches from 45.5 to 54.5 units, half a unit
    // beyond the wall on both sides.
    EXPECT_EQ(image.pixelColor(400, WallBottom * 2 - 1), sketchtest::White);
}

INSTANTIATE_CASES(LineTypes, OpeningGapTest, openingGapCases,
    [](const testing::TestParamInfo<OpeningGapCase> &row) { return std::string(row.param.name); });

struct FixHeightCase
{
    const char *name;
    // A plain function pointer, so each row can make a fresh symbol of its own class for the
    // diagram to take over.
    std::unique_ptr<TPlovexFixSymbolBlock> (*create)();
    double fixHeight;
    const char *hint;
};

// The lambdas convert to the base pointer explicitly, because their return type must match the
// function pointer's exactly.
const FixHeightCase fixHeightCases[] = {
    {"Window", [] { return std::unique_ptr<TPlovexFixSymbolBlock>(std::make_unique<TPlovexWindowSymbolBlock>()); }, 10,
        "Window"},
    {"Door", [] { return std::unique_ptr<TPlovexFixSymbolBlock>(std::make_unique<TPlovexDoorSymbolBlock>()); }, 12,
        "Door"},
    {"Opening", [] { return std::unique_ptr<TPlovexFixSymbolBlock>(std::make_unique<TPlovexOpeningSymbolBlock>()); },
        16, "Opening"},
};

class FixHeightTest : public sketchtest::SketchTestWithParam<FixHeightCase>
{
};

CASE_TEST(FixHeightTest, KeepsItsHeightAndStretchesOnlyAtItsEnds)
{
    TatDiagram diagram;
    auto &symbol = diagram.Insert(GetParam().create());
    EXPECT_EQ(symbol.Height(), GetParam().fixHeight);
    EXPECT_EQ(symbol.Hint, GetParam().hint);
    EXPECT_TRUE(symbol.ShowHint);
    // A height set from outside is ignored, whereas a width is accepted but raised to the minimum.
    symbol.setHeight(40);
    EXPECT_EQ(symbol.Height(), GetParam().fixHeight);
    symbol.setWidth(5);
    EXPECT_EQ(symbol.Width(), 10); // the least width of a symbol
    // The left and right middle handles stay; the left one and the rotation centre are magenta.
    for (int handle = 0; handle < StretchHandleCount; ++handle)
        EXPECT_EQ(symbol.Handles.at(static_cast<std::size_t>(handle)).Visible, handle == 3 || handle == 7) << handle;
    EXPECT_EQ(symbol.Handles[7].Color, clMagenta);
    // Positions are percentages of the block: the symbol turns about the middle of its left end,
    // and its two link points sit at the middle of each end, whatever the fixed height.
    EXPECT_EQ(symbol.RotationCenter, QPointF(0, 50));
    EXPECT_EQ(symbol.LinkPoints, (std::vector<TLinkPoint>{{0, 50, aoNone}, {100, 50, aoNone}}));
}

INSTANTIATE_CASES(Symbols, FixHeightTest, fixHeightCases,
    [](const testing::TestParamInfo<FixHeightCase> &row) { return std::string(row.param.name); });

class SymbolDrawingTest : public sketchtest::SketchTest
{
};

// The diagram is painted after each change of ParentControl and before Restrictions is read, so
// the test describes the state after a drawing, not straight after the assignment.
TEST_F(SymbolDrawingTest, AnAttachedSymbolCannotBeResizedUntilItIsFreeAgain)
{
    TatDiagram diagram;
    auto &wall = diagram.Insert(std::make_unique<TPlovexShapeSquare>());
    auto &closet = diagram.Insert(std::make_unique<TPlovexClosetSymbolBlock>());
    closet.ParentControl = &wall;
    (void)sketchtest::paintedDiagram(diagram, QSize(10, 10), 1);
    EXPECT_TRUE(closet.Restrictions.contains(crNoResize));
    closet.ParentControl = nullptr;
    (void)sketchtest::paintedDiagram(diagram, QSize(10, 10), 1);
    EXPECT_FALSE(closet.Restrictions.contains(crNoResize));
}

struct SmoothOnlyCase
{
    const char *name;
    std::unique_ptr<TDiagramBlock> (*create)();
};

const SmoothOnlyCase smoothOnlyCases[] = {
    {"Closet", [] { return std::unique_ptr<TDiagramBlock>(std::make_unique<TPlovexClosetSymbolBlock>()); }},
    {"Offset", [] { return std::unique_ptr<TDiagramBlock>(std::make_unique<TPlovexOffsetSymbolBlock>()); }},
};

class SmoothOnlySymbolTest : public sketchtest::SketchTestWithParam<SmoothOnlyCase>
{
};

// The smooth picture comes first to prove that the symbol is visible at this place and size. The
// blank plain picture then comes from the painter setting alone.
CASE_TEST(SmoothOnlySymbolTest, DrawsOnlyThroughTheSmoothPainter)
{
    TatDiagram diagram;
    auto &symbol = diagram.Insert(GetParam().create());
    symbol.Left = 10;
    symbol.Top = 10;
    // Block colours hold blue in the high byte and red in the low one. Pure green reads the same
    // either way round, so it matches QColor(0, 255, 0).
    symbol.Brush = TBlockBrush{0x00FF00, bsSolid};
    const QImage smooth = sketchtest::paintedDiagram(diagram, QSize(80, 80), 1);
    // The walls of the top edge, the fill inside.
    EXPECT_EQ(smooth.pixelColor(35, 10), sketchtest::Gray);
    EXPECT_EQ(smooth.pixelColor(35, 35), QColor(0, 255, 0));
    diagram.setSmoothDrawing(false);
    const QImage plain = sketchtest::paintedDiagram(diagram, QSize(80, 80), 1);
    EXPECT_EQ(sketchtest::countPixels(plain, sketchtest::White), 80 * 80);
}

INSTANTIATE_CASES(Symbols, SmoothOnlySymbolTest, smoothOnlyCases,
    [](const testing::TestParamInfo<SmoothOnlyCase> &row) { return std::string(row.param.name); });

// At the zoom of 2 the closet's front runs from pixel 20 to 220, and its white part from (10 +
// 1.5) x 2 = 23 to (110 - 1.5) x 2 = 217. The pixels read lie on both sides of these two limits.
TEST_F(SymbolDrawingTest, TheClosetFrontIsOpenButForItsEnds)
{
    TatDiagram diagram;
    auto &closet = diagram.Insert(std::make_unique<TPlovexClosetSymbolBlock>());
    closet.Left = 10;
    closet.Top = 10;
    closet.setWidth(100);
    closet.setHeight(40);
    QImage image(240, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(2, 2);
    // Without this strip an open front could not be told from the white background. It covers y =
    // 48 to 52, so row 100 runs through its middle.
    painter.fillRect(QRectF(0, 48, 120, 4), sketchtest::Gray); // the room's wall under the front
    diagram.Paint(painter);
    painter.end();
    // The front (y = 50) is white from 1.5 units in to 1.5 units before the end.
    EXPECT_EQ(image.pixelColor(21, 100), sketchtest::Gray);
    EXPECT_EQ(image.pixelColor(25, 100), sketchtest::White);
    EXPECT_EQ(image.pixelColor(214, 100), sketchtest::White);
    EXPECT_EQ(image.pixelColor(218, 100), sketchtest::Gray);
}

} // namespace
