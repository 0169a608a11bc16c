#include "files/PrivateFolder.h"

#include "FileLocks.h"
#include "files/Paths.h"

#include <text/Errors.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <stdlib.h>

namespace files {

namespace fs = std::filesystem;

namespace {

// Inside the folder; what a run's lock is held on.
constexpr char RunLockName[] = ".lock";
// mkdtemp's unique part: as many letters and digits as the pattern has X.
constexpr std::string_view UniquePattern = "XXXXXX";

// The folder the environment names for temporary files, in the order the standard library looks:
// what the message names when that is no folder.
fs::path namedTemporaryFolder()
{
    for (const char *name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
        const char *value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return "/tmp";
}

fs::path temporaryParent()
{
    try {
        return fs::temp_directory_path();
    } catch (const fs::filesystem_error &error) {
        throw platform::FileError("Cannot make a private folder under " + displayName(namedTemporaryFolder()) + ": "
            + error.code().message());
    }
}

// A name mkdtemp made from the prefix; the program's other folders and files there are not.
bool isPrivateFolderName(std::string_view name, std::string_view prefix)
{
    if (name.size() != prefix.size() + UniquePattern.size() || !name.starts_with(prefix))
        return false;
    const std::string_view unique = name.substr(prefix.size());
    return std::all_of(
        unique.begin(), unique.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

bool isOwnFolder(const fs::path &folder)
{
    struct stat status = {};
    return ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid();
}

// A folder without its lock file is left alone: a run of an earlier build holds no lock, and
// nothing shows that it has ended. A run killed between making its folder and its lock file
// leaves at most an empty folder behind.
void removeIfAbandoned(const fs::path &folder)
{
    if (!isOwnFolder(folder))
        return;
    const fs::path lockFile = folder / RunLockName;
    const int lock = openLockFile(lockFile, LockFileCreation::OpenOnly);
    if (lock < 0)
        return;
    // Removed while the lock is held: no run takes the folder up again meanwhile.
    if (lockDescriptor(lock, LockWait::DontWait) && isLinkedAt(lock, lockFile)) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    ::close(lock);
}

void removeAbandonedFolders(const fs::path &parent, std::string_view prefix)
{
    std::error_code error;
    for (fs::directory_iterator it(parent, error), end; !error && it != end; it.increment(error)) {
        if (isPrivateFolderName(it->path().filename().string(), prefix))
            removeIfAbandoned(it->path());
    }
}

[[noreturn]] void failToMake(const fs::path &parent, int error)
{
    throw platform::FileError(
        "Cannot make a private folder under " + displayName(parent) + ": " + std::strerror(error));
}

} // namespace

PrivateFolder::PrivateFolder(std::string_view namePrefix)
{
    const fs::path parent = temporaryParent();
    removeAbandonedFolders(parent, namePrefix);
    // mkdtemp makes the folder with mode 0700 and fails rather than take a name that exists.
    std::string pattern = (parent / (std::string(namePrefix) + std::string(UniquePattern))).string();
    if (!::mkdtemp(pattern.data()))
        failToMake(parent, errno);
    const fs::path made = pattern;
    // The lock file takes its name only once it is locked: another run's sweep never finds it free.
    const fs::path unlocked = made / (std::string(RunLockName) + "-new");
    const int lock = openLockFile(unlocked, LockFileCreation::CreateNew, 0600);
    const bool held = lock >= 0 && lockDescriptor(lock, LockWait::DontWait)
        && ::rename(unlocked.c_str(), (made / RunLockName).c_str()) == 0;
    if (!held) {
        const int error = errno;
        if (lock >= 0)
            ::close(lock);
        std::error_code ignored;
        fs::remove_all(made, ignored);
        failToMake(parent, error);
    }
    m_path = made;
    m_lock = lock;
}

PrivateFolder::~PrivateFolder()
{
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
    ::close(m_lock);
}

bool PrivateFolder::isInUse(const fs::path &folder)
{
    const int lock = openLockFile(folder / RunLockName, LockFileCreation::OpenOnly);
    if (lock < 0)
        return errno != ENOENT && errno != ENOTDIR;
    const bool taken = lockDescriptor(lock, LockWait::DontWait);
    ::close(lock);
    return !taken;
}

} // namespace files
