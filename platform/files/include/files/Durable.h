// Files that other runs rely on after this one is killed or the machine stops: flushed to disk,
// moved into place without replacing what is there, and made by one run at a time. Other
// programs, other users and other workstations share the folders these files live in, so every
// step here is one a run can be killed after and the next run can pick up from.
#pragma once

#include <filesystem>

namespace files {

// Flushes the file's content to disk. Raises platform::FileError naming the file.
void syncFile(const std::filesystem::path &file);

// Flushes the folder's list of names, so that a file made, renamed or removed there stays so after
// a power cut. Raises platform::FileError naming the folder.
void syncFolder(const std::filesystem::path &folder);

// Renames `from` to `to`, in the same folder or another on the same volume, unless a file of that
// name is there: then nothing moves and the result is false. Raises platform::FileError for any
// other failure.
[[nodiscard]] bool moveIntoPlace(const std::filesystem::path &from, const std::filesystem::path &to);

// An exclusive lock that makes one run at a time do a step among all processes and workstations
// that share the lock file's folder: held from construction, waiting for the holder before, to
// destruction. The lock file is removed on release, so it stays behind only where a run was
// killed holding it; the next run takes it over.
class LockFile
{
public:
    // Raises platform::FileError naming the file when it cannot be made or locked.
    explicit LockFile(std::filesystem::path file);
    ~LockFile();
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;

    // Removes a lock file a killed run left when no run holds it; nothing when there is none.
    // Never waits.
    static void removeAbandoned(const std::filesystem::path &file);

private:
    std::filesystem::path m_file;
    int m_descriptor = -1;
};

} // namespace files
