// Not API: a failure of the archive's reader or writer, told with the archive's name.
#pragma once

#include <files/Paths.h>
#include <text/Errors.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace archive {

[[noreturn]] inline void raise(const std::filesystem::path &archiveFile, std::string_view problem)
{
    throw platform::FileError("Zip archive " + files::displayName(archiveFile) + ": " + std::string(problem));
}

} // namespace archive
