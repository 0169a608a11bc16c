// The SectionType codes of an area's rows in roofs.db.
#pragma once

namespace estimate {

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

} // namespace estimate
