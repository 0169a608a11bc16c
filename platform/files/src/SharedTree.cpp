/*
 * Opens paths below registered shared folders one part at a time, each from the descriptor of the
 * folder before it, so that a link standing in for a sub-folder is refused instead of followed.
 * Lookups normalize the path and copy its shared folder out of a table that a mutex guards, then
 * work without the lock. A path in no registered folder is opened the ordinary way, so folders
 * have to be registered before their files are opened.
 */
#include "files/SharedTree.h"

#include "files/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace files {

namespace fs = std::filesystem;

namespace {

// A path as a comparable whole: absolute, without "." or ".." parts, without a trailing separator.
fs::path normalized(const fs::path &path)
{
    fs::path whole = path;
    if (!whole.is_absolute()) {
        std::error_code error;
        const fs::path current = fs::current_path(error);
        if (error)
            return {};
        whole = current / whole;
    }
    whole = whole.lexically_normal();
    // "/db/sub/" still ends in an empty part here and becomes "/db/sub"; a bare root stays as it
    // is.
    if (!whole.has_filename() && whole.has_parent_path() && whole != whole.root_path())
        whole = whole.parent_path();
    return whole;
}

struct Registry
{
    std::mutex mutex;
    // Each shared folder as it was given and, where it differs, as the file system resolves it:
    // the table layer names its files by their resolved paths.
    std::map<std::string, std::vector<fs::path>> folders;
};

Registry &registry()
{
    static Registry shared;
    return shared;
}

// The relative parts of `path` below `folder`, or nothing when the path does not lie in it.
std::optional<std::vector<fs::path>> partsBelow(const fs::path &folder, const fs::path &path)
{
    auto inFolder = folder.begin();
    auto inPath = path.begin();
    for (; inFolder != folder.end(); ++inFolder, ++inPath) {
        // Whole parts are compared, not characters: "/db2/x" does not lie in "/db". A path equal
        // to the folder gives an empty list, not nullopt.
        if (inPath == path.end() || *inFolder != *inPath)
            return std::nullopt;
    }
    std::vector<fs::path> parts;
    for (; inPath != path.end(); ++inPath) {
        if (!inPath->empty())
            parts.push_back(*inPath);
    }
    return parts;
}

struct Placed
{
    fs::path folder;
    std::vector<fs::path> parts;
};

// The outermost shared folder holding the path: a shared folder inside another (the templates
// folder inside the database folder) is itself reached part by part.
std::optional<Placed> place(const fs::path &path)
{
    const fs::path whole = normalized(path);
    if (whole.empty())
        return std::nullopt;
    Registry &shared = registry();
    const std::lock_guard lock(shared.mutex);
    std::optional<Placed> best;
    for (const auto &[key, forms] : shared.folders) {
        for (const fs::path &folder : forms) {
            std::optional<std::vector<fs::path>> parts = partsBelow(folder, whole);
            // More parts left over means a shorter shared folder: "/db/templates/a.txt" leaves two
            // parts below "/db" and one below "/db/templates", so "/db" wins and "templates" is
            // itself opened without following a link.
            if (parts && (!best || parts->size() > best->parts.size()))
                best = Placed{folder, std::move(*parts)};
        }
    }
    return best;
}

int openFolderByPath(const fs::path &folder)
{
    int descriptor = -1;
    // Links are followed here, so a shared folder may itself be reached through one. An empty
    // path, the parent of a bare file name, means the current folder.
    do
        descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// Walks from the shared folder through `count` parts, each a folder opened from the one before it
// without following a link. Returns the last folder's descriptor or -1 with errno.
int walk(const Placed &placed, std::size_t count, SharedPathRefusal *refusal)
{
    int folder = openFolderByPath(placed.folder);
    fs::path reached = placed.folder;
    for (std::size_t index = 0; index < count && folder >= 0; ++index) {
        const fs::path &part = placed.parts[index];
        reached /= part;
        int next = -1;
        do
            next = ::openat(folder, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        while (next < 0 && errno == EINTR);
        int error = errno;
        // Which of the two errors a link gives depends on the system; callers get ENOTDIR for
        // both. The entry is looked at only to name its kind, and if that fails the refusal stays
        // unfilled.
        if (next < 0 && (error == ELOOP || error == ENOTDIR)) {
            struct stat status = {};
            if (::fstatat(folder, part.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && refusal)
                *refusal = SharedPathRefusal{reached, kindOfEntry(status.st_mode)};
            error = ENOTDIR;
        }
        ::close(folder);
        folder = next;
        // close may have changed errno, so the error of openat is put back after it.
        errno = error;
    }
    return folder;
}

} // namespace

std::string kindOfEntry(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISREG(mode))
        return "a file";
    if (S_ISLNK(mode))
        return "a link";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "something else";
}

std::string describeRefusal(const SharedPathRefusal &refusal)
{
    return "\"" + displayName(refusal.part) + "\" is " + refusal.kind + ", not a folder";
}

void setSharedFolder(std::string_view key, const fs::path &folder)
{
    std::vector<fs::path> forms;
    if (!folder.empty()) {
        const fs::path given = normalized(folder);
        if (!given.empty())
            forms.push_back(given);
        std::error_code error;
        // Resolves what exists and keeps the rest, so a folder not made yet can be registered.
        // With "/data" a link to "/mnt/data", "/data/db" is stored beside "/mnt/data/db" and paths
        // of either form are found.
        const fs::path resolved = fs::weakly_canonical(given, error);
        if (!error && !resolved.empty() && resolved != given)
            forms.push_back(normalized(resolved));
    }
    Registry &shared = registry();
    const std::lock_guard lock(shared.mutex);
    // An empty folder, or one that cannot be made absolute, takes the key out of the table.
    if (forms.empty())
        shared.folders.erase(std::string(key));
    else
        shared.folders[std::string(key)] = std::move(forms);
}

void clearSharedFolders()
{
    Registry &shared = registry();
    const std::lock_guard lock(shared.mutex);
    shared.folders.clear();
}

int openInSharedTree(const fs::path &path, int flags, mode_t mode, SharedPathRefusal *refusal)
{
    const std::optional<Placed> placed = place(path);
    // Outside the shared folders, or at a shared folder itself, the caller's flags alone decide
    // whether a link is followed.
    if (!placed || placed->parts.empty()) {
        int descriptor = -1;
        do
            descriptor = ::open(path.c_str(), flags, mode);
        while (descriptor < 0 && errno == EINTR);
        return descriptor;
    }
    const int folder = walk(*placed, placed->parts.size() - 1, refusal);
    if (folder < 0)
        return -1;
    // The walk stopped one part short: the last part gets the caller's flags, so a link there is
    // followed unless they hold O_NOFOLLOW.
    const fs::path &last = placed->parts.back();
    int descriptor = -1;
    do
        descriptor = ::openat(folder, last.c_str(), flags, mode);
    while (descriptor < 0 && errno == EINTR);
    const int error = errno;
    // The refusal says "not a folder", so it is filled in only for callers that asked for a folder
    // without following links.
    const bool wantedFolder = (flags & O_DIRECTORY) != 0 && (flags & O_NOFOLLOW) != 0;
    if (descriptor < 0 && wantedFolder && (error == ELOOP || error == ENOTDIR) && refusal) {
        struct stat status = {};
        if (::fstatat(folder, last.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
            *refusal = SharedPathRefusal{normalized(path), kindOfEntry(status.st_mode)};
    }
    ::close(folder);
    errno = error;
    return descriptor;
}

bool liesInSharedFolder(const fs::path &path)
{
    const std::optional<Placed> placed = place(path);
    return placed && !placed->parts.empty();
}

std::optional<fs::path> canonicalInSharedTree(const fs::path &path)
{
    const std::optional<Placed> placed = place(path);
    if (!placed)
        return std::nullopt;
    std::error_code error;
    // Only the shared folder is resolved. The parts below it are appended as named, so a link
    // among them is not followed into another place.
    fs::path canonical = fs::weakly_canonical(placed->folder, error);
    if (error)
        canonical = placed->folder;
    for (const fs::path &part : placed->parts)
        canonical /= part;
    return canonical;
}

int openSharedParent(const fs::path &path, SharedPathRefusal *refusal)
{
    const std::optional<Placed> placed = place(path);
    if (!placed || placed->parts.empty())
        return openFolderByPath(path.parent_path());
    // For a file directly in the shared folder the count is 0 and the walk returns the shared
    // folder's own descriptor.
    return walk(*placed, placed->parts.size() - 1, refusal);
}

} // namespace files
