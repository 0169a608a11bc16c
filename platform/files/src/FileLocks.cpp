#include "FileLocks.h"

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
    const int flags = creationFlags | O_NOFOLLOW | O_CLOEXEC;
    const int descriptor = ::open(file.c_str(), flags | O_RDWR, mode);
    if (descriptor >= 0 || errno != EACCES)
        return descriptor;
    return ::open(file.c_str(), flags | O_RDONLY, mode);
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
