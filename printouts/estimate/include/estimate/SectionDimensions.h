// One row of an area's sections in roofs.db, as the area headers of the insurer's and the
// contractor's estimates read it for their dimension and amount texts.
#pragma once

#include <array>
#include <string>

namespace db {
class Dataset;
}

namespace estimate {

// The SectionType codes of an area's room sections; a roof or elevation section holds its shape's
// number instead.
enum SectionType : int {
    MainArea = 100,
    Offset = 101,
    Closet = 102,
    Window = 103,
    Door = 104,
    Opening = 105,
    WingWall = 106,
    Custom = 107,
};
inline constexpr int FirstRoomSection = MainArea;
inline constexpr int LastRoomSection = Custom;

struct SectionDimensions
{
    int type = 0; // SectionType
    std::array<double, 5> m{}; // M1 to M5: decimal feet, plain numbers for type 107
    bool isVaulted = false;
    double wallSquareFeet = 0;
    double roofingSquares = 0;
};

// The current row of roofs.
SectionDimensions ReadSectionDimensions(db::Dataset &roofs);

// The shapes whose text a printout's roof and elevation lines know. Every printout knows shapes 1
// to 7; the estimates know the silo (9) too, and only the insurer's estimate the opening (12): the
// contractor's printouts show an opening on the room section that has one instead.
enum class RoofShapes { UpToGround, WithSilo, WithSiloAndOpening };
// The shape of a roof or elevation section in parentheses, its lengths in feet and inches; empty
// for a shape the printout does not know.
std::string RoofShapeText(const SectionDimensions &section, RoofShapes shapes);

} // namespace estimate
