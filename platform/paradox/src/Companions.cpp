#include "Companions.h"

#include <algorithm>
#include <cctype>

namespace paradox {

std::string lowered(std::string text)
{
    std::transform(
        text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::filesystem::path companionFile(const std::filesystem::path &dbFile, const std::string &extension)
{
    const std::filesystem::path folder = dbFile.has_parent_path() ? dbFile.parent_path() : std::filesystem::path(".");
    const std::string stem = lowered(dbFile.stem().string());
    const std::string wanted = "." + lowered(extension);
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        const std::filesystem::path &candidate = entry.path();
        if (lowered(candidate.stem().string()) == stem && lowered(candidate.extension().string()) == wanted)
            return candidate;
    }
    const std::string dbExtension = dbFile.extension().string();
    const bool lowerCase = !dbExtension.empty() && std::islower(static_cast<unsigned char>(dbExtension.back()));
    std::filesystem::path made = dbFile;
    made.replace_extension(lowerCase ? wanted : "." + extension);
    return made;
}

} // namespace paradox
