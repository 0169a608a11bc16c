#include "FileLocks.h"

#include "files/SharedTree.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace files {

int openLockFile(const std::filesystem::path &file, LockFileCreation creation, mode_t mode)
{
    const int creationFlags = creation == LockFileCreation::OpenOnly ? 0
        : creation == LockFileCreation::Create                       ? O_CREAT
                                                                     : O_CREAT | O_EXCL;
    // Lock files and notes lie in folders other users share: a pipe planted at the name must not
    // hold the open, and only a regular file is one of ours.
    const int flags = creationFlags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int descriptor = openInSharedTree(file, flags | O_RDWR, mode);
    if (descriptor < 0 && errno == EACCES)
        descriptor = openInSharedTree(file, flags | O_RDONLY, mode);
    if (descriptor < 0)
        return descriptor;
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        errno = EINVAL;
        return -1;
    }
    return descriptor;
}

bool lockDescriptor(int descriptor, LockWait wait)
{
    const int operation = wait == LockWait::Wait ? LOCK_EX : LOCK_EX | LOCK_NB;
    int result = 0;
    do
        result = ::flock(descriptor, operation);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

bool isLinkedAt(int descriptor, const std::filesystem::path &file)
{
    struct stat held = {};
    struct stat named = {};
    return ::fstat(descriptor, &held) == 0 && held.st_nlink > 0 && ::lstat(file.c_str(), &named) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

} // namespace files
