// The database aliases of this process and the alias file beside the program.
#include "core/Misc_Funcs.h"

#include "AliasCache.h"

#include <files/Paths.h>
#include <files/SharedTree.h>
#include <text/Encoding.h>
#include <text/Errors.h>
#include <text/Strings.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
    // An alias names a folder the office shares: what lies in it is reached from it a part at a time.
    files::setSharedFolder(text::UpperCase(alias), folder.empty() ? std::filesystem::path() : files::toPath(folder));
    // A cached answer for the old folder would send the claim code to the wrong database.
    aliasCache.reset();
}

void clearAliases()
{
    aliases().clear();
    files::clearSharedFolders();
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
    // Read through the descriptor so that the system's reason (no permission, a folder) reaches
    // the message; a stream only says that it failed, or throws a text of its own.
    const auto failure = [&file](int reason) {
        return platform::FileError(std::string(AliasFileName) + " beside the program (" + files::displayName(file)
            + ") cannot be read: " + std::strerror(reason));
    };
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throw failure(errno);
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int reason = errno;
            ::close(descriptor);
            throw failure(reason);
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(descriptor);
    return text::fromUtf8OrCp1252(bytes);
}

void RequireDatabaseFolder(const std::string &folder)
{
    const std::filesystem::path path = files::toPath(folder);
    const auto refusal = [&path](const std::string &reason) {
        return platform::FileError("The claims database folder \"" + files::displayName(path) + "\" named in "
            + std::string(AliasFileName) + " cannot be used: " + reason);
    };
    struct stat status = {};
    int reason = 0;
    if (::stat(path.c_str(), &status) != 0)
        reason = errno;
    else if (!S_ISDIR(status.st_mode))
        reason = ENOTDIR;
    if (reason != 0)
        throw refusal(std::strerror(reason));
    // An empty folder is as good as none: the mount point of a share that is not mounted.
    const std::filesystem::path claimsTable = files::resolvePath(path, ClaimsTableFileName);
    if (::stat(claimsTable.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        throw refusal("it holds no " + std::string(ClaimsTableFileName));
}

} // namespace core
