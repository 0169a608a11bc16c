// One row of an area's sections in roofs.db, as the area headers of the insurer's and the
// contractor's estimates read it for their dimension and amount texts.
#pragma once

#include <array>

namespace db {
class Dataset;
}

namespace estimate {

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

} // namespace estimate
