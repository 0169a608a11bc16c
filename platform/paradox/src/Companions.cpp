/*
 * Finds the files that share a table's base name by listing the folder once and comparing
 * lowercased names, then picks one by extension or makes up the name for one that is absent.
 * Whether a name belongs to a table at all is judged separately, from its extension alone.
 */
#include "Companions.h"

#include "paradox/Table.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include <dirent.h>

namespace paradox {

namespace {

// The name's base name as std::filesystem::path::stem() gives it, compared with one in lower case.
bool hasLoweredStem(std::string_view name, std::string_view stem)
{
    // A dot in first place starts the name, not an extension: ".db" is its own stem, while
    // "a.b.DB" has the stem "a.b".
    const std::size_t dot = name.rfind('.');
    const std::string_view base = dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
    return base.size() == stem.size() && std::equal(base.begin(), base.end(), stem.begin(), [](char c, char lower) {
        return std::tolower(static_cast<unsigned char>(c)) == lower;
    });
}

} // namespace

std::string lowered(std::string text)
{
    std::transform(
        text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isTableFileName(std::string_view fileName)
{
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string extension = lowered(std::string(fileName.substr(dot)));
    if (extension == ".db" || extension == ".mb" || extension == ".px")
        return true;
    // Four characters with the dot: x or y, then two hex digits as in ".x02", or a g and a letter
    // or digit as in ".yg0".
    if (extension.size() != 4 || (extension[1] != 'x' && extension[1] != 'y'))
        return false;
    const auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    if (extension[2] == 'g')
        return std::isalnum(static_cast<unsigned char>(extension[3])) != 0;
    return isHex(extension[2]) && isHex(extension[3]);
}

std::vector<std::filesystem::path> companionFiles(const std::filesystem::path &dbFile)
{
    const std::filesystem::path folder = dbFile.has_parent_path() ? dbFile.parent_path() : std::filesystem::path(".");
    const std::string stem = lowered(dbFile.stem().string());
    std::vector<std::filesystem::path> found;
    // Read by hand: a table is opened again and again in a claim folder of dozens of files, and a
    // path made for every name, as a directory_iterator makes them, costs more than the names do.
    const std::unique_ptr<DIR, int (*)(DIR *)> listing(::opendir(folder.c_str()), &::closedir);
    // A folder that cannot be opened gives an empty list, not an error.
    if (!listing)
        return found;
    while (const dirent *entry = ::readdir(listing.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != ".." && hasLoweredStem(name, stem))
            found.push_back(folder / name);
    }
    return found;
}

std::filesystem::path companionFile(const std::vector<std::filesystem::path> &companions,
    const std::filesystem::path &file, const std::string &extension)
{
    const std::string wanted = "." + lowered(extension);
    // When two names differ only in letter case, the one listed first wins.
    for (const std::filesystem::path &candidate : companions) {
        if (lowered(candidate.extension().string()) == wanted)
            return candidate;
    }
    const std::string fileExtension = file.extension().string();
    // The last character of the file's extension decides: "PX" becomes T.px beside T.db and T.PX
    // beside T.DB. Without an extension, the wanted one is used as passed.
    const bool lowerCase = !fileExtension.empty() && std::islower(static_cast<unsigned char>(fileExtension.back()));
    std::filesystem::path made = file;
    made.replace_extension(lowerCase ? wanted : "." + extension);
    return made;
}

std::filesystem::path companionFile(const std::filesystem::path &dbFile, const std::string &extension)
{
    return companionFile(companionFiles(dbFile), dbFile, extension);
}

} // namespace paradox
