// The rules an area header follows in every estimate printout, the insurer's and the contractor's,
// in the body and in the area dimension summary alike. Each is decided here once, so that the forms
// cannot drift apart.
#pragma once

#include <string>

namespace estimate {

// The label of the group at `level` of an area's path: "Main Grouping:" for the first level,
// "Sub-group #1:" for the second, and so on.
std::string GroupLevelLabel(int level);

} // namespace estimate
