#include "files/Durable.h"

#include "FileLocks.h"
#include "files/Paths.h"
#include "files/SharedTree.h"

#include <text/Errors.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace files {

namespace fs = std::filesystem;

namespace {

std::string reasonOf(int error)
{
    return std::strerror(error);
}

// Flushes what the descriptor names; false with errno set when that failed.
bool flushDescriptor(int descriptor)
{
    int result = 0;
    do
        result = ::fsync(descriptor);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

// A volume that cannot refuse to replace a name (a network share without the call) still moves
// nothing over an existing file: the link fails when the name is taken.
bool linkIntoPlace(const fs::path &from, const fs::path &to)
{
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    const int linkError = errno;
    if (linkError == EEXIST)
        return false;
    if (linkError != EPERM && linkError != EOPNOTSUPP && linkError != ENOSYS)
        throw platform::FileError(
            "Cannot move " + displayName(from) + " to " + displayName(to) + ": " + reasonOf(linkError));
    // Neither: the callers hold the step's lock, so only a program that knows no lock could take
    // the name between the look and the rename.
    std::error_code error;
    if (fs::exists(fs::symlink_status(to, error)))
        return false;
    if (::rename(from.c_str(), to.c_str()) != 0) {
        const int renameError = errno;
        throw platform::FileError(
            "Cannot move " + displayName(from) + " to " + displayName(to) + ": " + reasonOf(renameError));
    }
    return true;
}

} // namespace

void syncFile(const fs::path &file)
{
    // O_NONBLOCK: a pipe put at the name in a shared folder must not hold the run.
    SharedPathRefusal refusal;
    const int descriptor = openInSharedTree(file, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0, &refusal);
    if (descriptor < 0 && !refusal.part.empty())
        throw platform::FileError("Cannot flush " + displayName(file) + " to disk: the folder " + describeRefusal(refusal));
    if (descriptor < 0 || !flushDescriptor(descriptor)) {
        const int error = errno;
        if (descriptor >= 0)
            ::close(descriptor);
        throw platform::FileError("Cannot flush " + displayName(file) + " to disk: " + reasonOf(error));
    }
    ::close(descriptor);
}

void syncFolder(const fs::path &folder)
{
    SharedPathRefusal refusal;
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (liesInSharedFolder(folder) ? O_NOFOLLOW : 0);
    const int descriptor = openInSharedTree(folder, flags, 0, &refusal);
    if (descriptor < 0 && !refusal.part.empty())
        throw platform::FileError("Cannot flush the folder " + displayName(folder) + " to disk: the folder "
                                  + describeRefusal(refusal));
    // Some network file systems keep no list of their own to flush and say so with EINVAL.
    if (descriptor < 0 || (!flushDescriptor(descriptor) && errno != EINVAL)) {
        const int error = errno;
        if (descriptor >= 0)
            ::close(descriptor);
        throw platform::FileError("Cannot flush the folder " + displayName(folder) + " to disk: " + reasonOf(error));
    }
    ::close(descriptor);
}

bool moveIntoPlace(const fs::path &from, const fs::path &to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    const int error = errno;
    if (error == EEXIST)
        return false;
    if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP)
        return linkIntoPlace(from, to);
    throw platform::FileError("Cannot move " + displayName(from) + " to " + displayName(to) + ": " + reasonOf(error));
}

LockFile::LockFile(fs::path file)
    : m_file(std::move(file))
{
    for (;;) {
        const int descriptor = openLockFile(m_file, LockFileCreation::Create);
        if (descriptor < 0) {
            const int error = errno;
            throw platform::FileError("Cannot make the lock file " + displayName(m_file) + ": " + reasonOf(error));
        }
        if (!lockDescriptor(descriptor, LockWait::Wait)) {
            const int error = errno;
            ::close(descriptor);
            throw platform::FileError("Cannot lock " + displayName(m_file) + ": " + reasonOf(error));
        }
        // The holder before removes the file as it lets go: the lock then guards a file no other
        // run can find, and the wait starts over on the file that is there now.
        if (isLinkedAt(descriptor, m_file)) {
            m_descriptor = descriptor;
            return;
        }
        ::close(descriptor);
    }
}

LockFile::~LockFile()
{
    // Removed while still held: a waiter then finds its file gone and starts over.
    ::unlink(m_file.c_str());
    ::close(m_descriptor);
}

void LockFile::removeAbandoned(const fs::path &file)
{
    const int descriptor = openLockFile(file, LockFileCreation::OpenOnly);
    if (descriptor < 0)
        return;
    if (lockDescriptor(descriptor, LockWait::DontWait) && isLinkedAt(descriptor, file))
        ::unlink(file.c_str());
    ::close(descriptor);
}

} // namespace files
