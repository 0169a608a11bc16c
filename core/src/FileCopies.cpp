// Paths and file copies of the claim code.
#include "core/Misc_Funcs.h"

#include <text/Errors.h>

#include <system_error>

namespace core {

std::string GetShortPath(std::string_view path)
{
    // The path comes back unchanged; nothing is shortened.
    return std::string(path);
}

void CopyFileChecked(const std::filesystem::path &source, const std::filesystem::path &destination)
{
    std::error_code error;
    // With an error_code a failed copy does not throw filesystem_error, so callers get
    // platform::FileError instead; an existing destination is replaced.
    std::filesystem::copy_file(source, destination, std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        throw platform::FileError(error.message() + " : Error Copying File : " + files::displayName(source));
}

} // namespace core
