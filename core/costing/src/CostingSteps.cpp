/*
 * Tests for a regular file in a folder; an empty folder path or a failed check counts as absent.
 */
#include "CostingSteps.h"

#include <files/Paths.h>

#include <system_error>

namespace core::costing {

bool fileExists(const std::filesystem::path &folder, std::string_view fileName)
{
    if (folder.empty())
        return false;
    std::error_code error;
    return std::filesystem::is_regular_file(files::resolvePath(folder, fileName), error);
}

} // namespace core::costing
