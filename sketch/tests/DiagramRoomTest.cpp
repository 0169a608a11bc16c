// The room polygon: cleaning and normalising its points, drawing from stored coordinates, window
// bands, and rooms that cannot be framed.
#include "DiagramTestSupport.h"

#include <testcases/TestCases.h>

#include "blocks/ADiagRoom.h"

namespace {

using namespace sketch;

class RoomTest : public sketchtest::SketchTest
{
protected:
    // A room block 200 by 200 units at the diagram's origin.
    TPlovexHybDiagramBlock &insertRoom(TPoints points)
    {
        auto &room = diagram.Insert(std::make_unique<TPlovexHybDiagramBlock>());
        room.setWidth(200);
        room.setHeight(200);
        room.Points = std::move(points);
        return room;
    }
    QImage paint() { return sketchtest::paintedDiagram(diagram, QSize(220, 220), 1); }

    TatDiagram diagram;
};

TEST_F(RoomTest, FirstDrawingCleansAndNormalisesThePoints)
{
    TPlovexHybDiagramBlock &room = insertRoom({{10, 10}, {10, 10}, {40, 10}, {40, 30}, {10, 30}});
    room.WindowPoints = {{10, 20, 10, 25}};
    room.Wings = {{20, 10, 30, 10, 30, 14, 20, 14}};
    (void)paint();
    EXPECT_EQ(room.Points, (TPoints{{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
    EXPECT_DOUBLE_EQ(room.PointXFactor, 100.0 / 30);
    EXPECT_DOUBLE_EQ(room.PointYFactor, 5);
    // Spans and wings move with the polygon: (10, 20) is 0 across and 10 x 5 down.
    EXPECT_EQ(room.WindowPoints, (TLinePoints{{0, 50, 0, 75}}));
    EXPECT_DOUBLE_EQ(room.Wings[0].X3, 20 * 100.0 / 30);
    EXPECT_DOUBLE_EQ(room.Wings[0].Y3, 20);
    EXPECT_TRUE(room.PointsRecalculated);
    // A link point at each corner, each window end and each wing corner.
    EXPECT_EQ(room.LinkPoints.size(), 4u + 2u + 4u);
    EXPECT_EQ(room.LinkPoints[5], (TLinkPoint{0, 75, aoNone}));
}

struct DuplicateCase
{
    const char *name;
    TPoints points;
    TPoints kept;
};

const DuplicateCase duplicateCases[] = {
    {"FirstRepeated", {{1, 1}, {1, 1}, {2, 1}, {2, 2}}, {{1, 1}, {2, 1}, {2, 2}}},
    // The index moves on after a removal, so the third of three equal points stays.
    {"ThreeInARow", {{1, 1}, {1, 1}, {1, 1}, {2, 1}, {2, 2}}, {{1, 1}, {1, 1}, {2, 1}, {2, 2}}},
    // The last two points are never compared.
    {"LastRepeated", {{1, 1}, {2, 1}, {2, 2}, {2, 2}}, {{1, 1}, {2, 1}, {2, 2}, {2, 2}}},
    {"TwoPoints", {{1, 1}, {1, 1}}, {{1, 1}, {1, 1}}},
    {"Empty", {}, {}},
};

class DuplicatePointTest : public testcases::TestWithCase<DuplicateCase>
{
};

CASE_TEST(DuplicatePointTest, RemovesAPointEqualToTheNext)
{
    TPlovexHybDiagramBlock room;
    room.Points = GetParam().points;
    room.RemoveDuplicatePoints();
    EXPECT_EQ(room.Points, GetParam().kept);
}

INSTANTIATE_CASES(Rooms, DuplicatePointTest, duplicateCases,
    [](const testing::TestParamInfo<DuplicateCase> &row) { return std::string(row.param.name); });

TEST_F(RoomTest, RecalculatedPointsAreDrawnAsStored)
{
    // Stored in the frame already: the right wall at 50 % of 200 units, x = 100.
    TPlovexHybDiagramBlock &room = insertRoom({{0, 0}, {50, 0}, {50, 50}, {0, 50}});
    room.PointXFactor = 10;
    room.PointYFactor = 10;
    room.PointsRecalculated = true;
    const QImage image = paint();
    EXPECT_EQ(room.Points, (TPoints{{0, 0}, {50, 0}, {50, 50}, {0, 50}}));
    EXPECT_EQ(room.PointXFactor, 10);
    EXPECT_EQ(image.pixelColor(100, 50), sketchtest::Gray);
    EXPECT_TRUE(room.LinkPoints.empty());
}

TEST_F(RoomTest, TheSameRoomNotYetRecalculatedFillsTheBlock)
{
    TPlovexHybDiagramBlock &room = insertRoom({{0, 0}, {50, 0}, {50, 50}, {0, 50}});
    const QImage image = paint();
    EXPECT_EQ(room.Points, (TPoints{{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
    EXPECT_EQ(image.pixelColor(100, 50), sketchtest::White);
    EXPECT_EQ(image.pixelColor(199, 100), sketchtest::Gray);
}

struct WindowCase
{
    const char *name;
    TLineDotItem span;
    bool band;
};

const WindowCase windowCases[] = {
    {"Vertical", {0, 20, 0, 60}, true},
    {"Horizontal", {20, 100, 60, 100}, true},
    {"Slanted", {20, 20, 60, 60}, false},
};

class RoomWindowTest : public RoomTest, public testcases::WithCase<WindowCase>
{
};

CASE_TEST(RoomWindowTest, GlassLineAlwaysBandOnlyAlongAnAxis)
{
    TPlovexHybDiagramBlock &room = insertRoom({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    // Bands 10.5 % wide: their outlines' sides fall on whole pixels.
    room.PointXFactor = 10.5;
    room.PointYFactor = 10.5;
    room.PointsRecalculated = true;
    room.WindowPoints = {GetParam().span};
    const QImage image = paint();
    // The glass line's middle (two pixels to a percent): gray.
    const TLineDotItem &span = GetParam().span;
    const QPointF middle((span.X1 + span.X2) / 2 * 2, (span.Y1 + span.Y2) / 2 * 2);
    EXPECT_EQ(image.pixelColor(middle.toPoint()), sketchtest::Gray);
    // The band's green outline shows only along an axis.
    EXPECT_EQ(sketchtest::countPixels(image, sketchtest::Green) > 0, GetParam().band);
}

INSTANTIATE_CASES(Spans, RoomWindowTest, windowCases,
    [](const testing::TestParamInfo<WindowCase> &row) { return std::string(row.param.name); });

struct DegenerateCase
{
    const char *name;
    TPoints points;
};

const DegenerateCase degenerateCases[] = {
    {"OneX", {{10, 10}, {10, 40}, {10, 70}}},
    {"OneY", {{10, 10}, {40, 10}, {70, 10}}},
    {"OnePoint", {{25, 25}}},
};

class DegenerateRoomTest : public RoomTest, public testcases::WithCase<DegenerateCase>
{
};

CASE_TEST(DegenerateRoomTest, KeepsItsPointsAndDrawsNothing)
{
    TPlovexHybDiagramBlock &room = insertRoom(GetParam().points);
    room.DoorPoints = {{10, 20, 10, 30}};
    const QImage image = paint();
    EXPECT_EQ(room.Points, GetParam().points);
    EXPECT_EQ(room.DoorPoints, (TLinePoints{{10, 20, 10, 30}}));
    EXPECT_FALSE(room.PointsRecalculated);
    EXPECT_EQ(sketchtest::countPixels(image, sketchtest::White), 220 * 220);
}

INSTANTIATE_CASES(Rooms, DegenerateRoomTest, degenerateCases,
    [](const testing::TestParamInfo<DegenerateCase> &row) { return std::string(row.param.name); });

TEST_F(RoomTest, ThePlainCanvasDrawsNoRoomAndLeavesItsPoints)
{
    TPlovexHybDiagramBlock &room = insertRoom({{10, 10}, {40, 10}, {40, 30}});
    diagram.setSmoothDrawing(false);
    const QImage image = paint();
    EXPECT_EQ(room.Points, (TPoints{{10, 10}, {40, 10}, {40, 30}}));
    EXPECT_FALSE(room.PointsRecalculated);
    EXPECT_EQ(sketchtest::countPixels(image, sketchtest::White), 220 * 220);
}

TEST_F(RoomTest, OpeningsLeaveTheWallShowingAtTheirEnds)
{
    // An opening along the top wall from 20 % to 60 %: 40 to 120 units, less 1.5 units at each end.
    TPlovexHybDiagramBlock &room = insertRoom({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    room.Top = 10;
    room.PointsRecalculated = true;
    room.OpeningPoints = {{60, 0, 20, 0}};
    const QImage image = paint();
    EXPECT_EQ(image.pixelColor(40, 10), sketchtest::Gray);
    EXPECT_EQ(image.pixelColor(42, 10), sketchtest::White);
    EXPECT_EQ(image.pixelColor(117, 10), sketchtest::White);
    EXPECT_EQ(image.pixelColor(119, 10), sketchtest::Gray);
}

} // namespace
