#include <estimate/AreaHeaderRules.h>

namespace estimate {

std::string GroupLevelLabel(int level)
{
    return level == 1 ? std::string("Main Grouping:") : "Sub-group #" + std::to_string(level - 1) + ":";
}

} // namespace estimate
