// The folders whose trees other users of the office share: the claims database folder with its
// sub-folders. Any of those users may rename a sub-folder away and put a link in its place, which
// an open of the whole path would follow into whatever folder the link names, a private one of
// this user's among them. A path inside a shared folder is therefore reached from that folder one
// part at a time by descriptor, no link followed at any part; the shared folder itself is the
// configured one and is opened by its path, as it was given.
//
// Paths outside every shared folder (the program's own folder, temporary and user folders) are
// opened as given.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace files {

// Makes `folder` the shared folder known as `key` (an alias name), in place of any folder known so
// before. An empty folder forgets the key.
void setSharedFolder(std::string_view key, const std::filesystem::path &folder);
void clearSharedFolders();

// Why a part of a path between its shared folder and its last part was refused: what stands there
// in place of a folder.
struct SharedPathRefusal
{
    std::filesystem::path part;
    std::string kind; // "a link", "a regular file", ...
};

// What stands at a name, by its mode, in words: "a folder", "a file", "a link", "a pipe", ...
std::string kindOfEntry(mode_t mode);

// The refusal in words, naming the part: "\"/db/Varentis\" is a link, not a folder".
std::string describeRefusal(const SharedPathRefusal &refusal);

// Opens the path as ::open(path, flags, mode) would, but inside a shared folder each folder on the
// way is opened from the one before with O_NOFOLLOW | O_DIRECTORY, and the last part from the
// folder that holds it. Returns the descriptor, or -1 with errno set: ENOENT when a folder on the
// way is missing, ENOTDIR when something else stands at a part, with `refusal` (when given) saying
// which part and what it is. `flags` apply to the last part only; with O_DIRECTORY and
// O_NOFOLLOW among them, a link or no folder at the last part is said in `refusal` too.
int openInSharedTree(const std::filesystem::path &path, int flags, mode_t mode = 0666,
                     SharedPathRefusal *refusal = nullptr);

// Whether the path lies below a shared folder (not the shared folder itself).
bool liesInSharedFolder(const std::filesystem::path &path);

// The path with its shared folder resolved as the file system resolves it and the parts below taken
// as they stand, none followed as a link: the one name of a file of the shared tree, whatever path
// it was reached by. Nothing for a path outside every shared folder.
std::optional<std::filesystem::path> canonicalInSharedTree(const std::filesystem::path &path);

// The folder holding the path's last part, reached as openInSharedTree reaches it, opened
// O_RDONLY | O_DIRECTORY; -1 with errno (and `refusal`) as there. The caller closes it.
int openSharedParent(const std::filesystem::path &path, SharedPathRefusal *refusal = nullptr);

} // namespace files
