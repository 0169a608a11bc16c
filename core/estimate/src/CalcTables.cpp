/*
 * Lets callers test for a table file before opening it.
 */
#include "CalcTables.h"

#include <files/Paths.h>

namespace core {

bool tableExists(const std::filesystem::path &folder, std::string_view fileName)
{
    if (folder.empty())
        return false;
    // A directory of that name counts as no table.
    return std::filesystem::is_regular_file(files::resolvePath(folder, fileName));
}

} // namespace core
