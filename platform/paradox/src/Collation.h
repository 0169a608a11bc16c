// Where the order we write keys in is the engine's own (not API).
#pragma once

#include <string>
#include <vector>

namespace paradox {

// Keys are written in the order of their bytes. That is the engine's order for the "ascii" driver
// and for every non-alpha type. Under another driver it still agrees while no alpha value holds a
// character above ASCII and the letters keep to one case; otherwise the engine's collation, which
// we do not know, may differ. `alphaValues` are the alpha key values, without their trailing NULs.
bool byteOrderIsExact(const std::vector<std::string> &alphaValues, int sortOrder);
// Whether the sort order's collation of alpha values may differ from their byte order for some
// values: true for every driver but "ascii".
bool collationMayDifferFromBytes(int sortOrder);

} // namespace paradox
