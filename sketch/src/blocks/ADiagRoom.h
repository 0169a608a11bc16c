// Not API. The room block: a polygon of walls with its windows, doors, openings and wings, held in
// point collections. A room is stored in the units it was drawn in; the first drawing moves it
// into the block frame (0 to 100 both ways) and remembers how far one stored unit reaches there.
#pragma once

#include "blocks/ADiagBlocks.h"

#include <vector>

namespace sketch {

struct TDotItem
{
    double X = 0;
    double Y = 0;

    friend bool operator==(const TDotItem &, const TDotItem &) = default;
};

// One window, door or opening span.
struct TLineDotItem
{
    double X1 = 0;
    double Y1 = 0;
    double X2 = 0;
    double Y2 = 0;

    friend bool operator==(const TLineDotItem &, const TLineDotItem &) = default;
};

// The four corners of a wing; it draws as the rectangle from corner 1 to corner 3.
struct TWingItem
{
    double X1 = 0;
    double Y1 = 0;
    double X2 = 0;
    double Y2 = 0;
    double X3 = 0;
    double Y3 = 0;
    double X4 = 0;
    double Y4 = 0;

    friend bool operator==(const TWingItem &, const TWingItem &) = default;
};

// The room owns its collections; assigning one copies the items.
using TPoints = std::vector<TDotItem>;
using TLinePoints = std::vector<TLineDotItem>;
using TWings = std::vector<TWingItem>;

class TPlovexHybDiagramBlock : public TPlovexCustomAreaBlock
{
public:
    TPlovexHybDiagramBlock();
    std::string_view ClassName() const override { return "TPlovexHybDiagramBlock"; }
    // The floor, the walls, then windows, openings, doors and wings on them. A room whose points
    // do not span both ways has no frame to be drawn in: it keeps its points and draws nothing.
    void DrawShape(TBlockCanvas &canvas) override;
    void UpdateLinkPoints() override;

    // A point equal to the one after it goes. The index moves on after a removal too and the last
    // two points are never compared: the cleaning every stored room has been through.
    void RemoveDuplicatePoints();
    // Moves everything into the block frame and sets the two factors; false, and nothing moved,
    // when the points share one X or one Y.
    [[nodiscard]] bool NormalisePoints();

    std::int32_t ID = 0;
    std::int32_t AreaID = 0;
    double M1 = 0;
    double M2 = 0;
    TPoints Points;
    bool SavedVersion = false;
    TLinePoints WindowPoints;
    TLinePoints DoorPoints;
    TLinePoints OpeningPoints;
    // How far one stored unit reaches in the block frame, across and down.
    double PointXFactor = 0;
    double PointYFactor = 0;
    bool PointsRecalculated = false;
    TWings Wings;

private:
    void drawFloor(TBlockCanvas &canvas) const;
    void drawWalls(TBlockCanvas &canvas) const;
    void drawWindows(TBlockCanvas &canvas) const;
    void drawOpenings(TBlockCanvas &canvas) const;
    void drawDoors(TBlockCanvas &canvas) const;
    void drawWings(TBlockCanvas &canvas) const;
};

} // namespace sketch
