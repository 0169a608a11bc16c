// The files of one table lie beside its .DB under the same base name, in any letter case (not API).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace paradox {

// The file with the .DB's base name and `extension` ("MB", "PX", "X02"), found without regard to
// case; when there is none, the name a new one gets (its extension in the case of the .DB's).
std::filesystem::path companionFile(const std::filesystem::path &dbFile, const std::string &extension);

// Every file beside the .DB with its base name in any letter case, the .DB among them, in the
// order the folder lists them: one reading of the folder for a caller that looks for several.
std::vector<std::filesystem::path> companionFiles(const std::filesystem::path &dbFile);
// companionFile() among `companions`, as companionFiles() gave them for `file` or a file of the
// same base name.
std::filesystem::path companionFile(const std::vector<std::filesystem::path> &companions,
    const std::filesystem::path &file, const std::string &extension);

// ASCII letters in lower case, for comparing file and field names.
std::string lowered(std::string text);

} // namespace paradox
