// The database aliases of this process and the alias file beside the program.
#include "core/Misc_Funcs.h"

#include "AliasCache.h"

#include <text/Encoding.h>
#include <text/Errors.h>
#include <text/Strings.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <system_error>

namespace core {

namespace {

// Alias names are kept upper-cased so that any spelling finds them.
std::map<std::string, std::string> &aliases()
{
    static std::map<std::string, std::string> registry;
    return registry;
}

struct AliasCacheEntry
{
    std::string alias;
    std::string path;
};

// One entry, as the claim code asks for the same alias over and over.
std::optional<AliasCacheEntry> aliasCache;

const std::string &aliasFolder(const std::string &upperAlias)
{
    const auto found = aliases().find(upperAlias);
    if (found == aliases().end())
        throw platform::DatabaseError("Unknown database alias: " + upperAlias);
    return found->second;
}

} // namespace

void forgetCachedAlias()
{
    aliasCache.reset();
}

void setAliasPath(std::string_view alias, std::string_view folder)
{
    aliases()[text::UpperCase(alias)] = std::string(folder);
    // A cached answer for the old folder would send the claim code to the wrong database.
    aliasCache.reset();
}

void clearAliases()
{
    aliases().clear();
    aliasCache.reset();
}

std::string GetAliasPath(std::string_view alias)
{
    const std::string upperAlias = text::UpperCase(alias);
    if (aliasCache && aliasCache->alias == upperAlias)
        return aliasCache->path;
    const std::string path = aliasFolder(upperAlias);
    aliasCache = AliasCacheEntry{upperAlias, path};
    return path;
}

std::string ReadAliasPathRaw(std::string_view alias)
{
    return aliasFolder(text::UpperCase(alias));
}

std::filesystem::path AliasFilePath()
{
    return files::joinPath(ApplicationFolder, AliasFileName);
}

std::string ReadAliasFileText()
{
    const std::filesystem::path file = AliasFilePath();
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        return {};
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof())
        throw platform::FileError("Cannot read " + files::displayName(file));
    return text::fromUtf8OrCp1252(bytes);
}

} // namespace core
