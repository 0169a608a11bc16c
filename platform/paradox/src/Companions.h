// The files of one table lie beside its .DB under the same base name, in any letter case (not API).
#pragma once

#include <filesystem>
#include <string>

namespace paradox {

// The file with the .DB's base name and `extension` ("MB", "PX", "X02"), found without regard to
// case; when there is none, the name a new one gets (its extension in the case of the .DB's).
std::filesystem::path companionFile(const std::filesystem::path &dbFile, const std::string &extension);

// ASCII letters in lower case, for comparing file and field names.
std::string lowered(std::string text);

} // namespace paradox
