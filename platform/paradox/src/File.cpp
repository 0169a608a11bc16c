/*
 * Opens regular files by descriptor, turning away links and special files, and does positioned
 * reads, writes and range locks on them. The constructor checks the descriptor itself before the
 * object can be used; after that, reads and writes loop over partial transfers. A descriptor has
 * one owner and passes on by move. Bytes read are tallied per path in one process-wide map behind
 * a mutex.
 */
#include "File.h"

#include "paradox/Table.h"

#include <files/SharedTree.h>
#include <text/Errors.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace paradox {

namespace {

// Reads errno, so it has to run straight after the failing call, before a close() can overwrite
// the value.
std::string systemError(const std::filesystem::path &path, const char *what)
{
    return path.string() + ": " + what + ": " + std::strerror(errno);
}

// Never waiting on what stands at the name, nor following a link there, nor taking a terminal.
constexpr int judgingFlags = O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;

int openFlags(FileAccess access)
{
    switch (access) {
    case FileAccess::ReadOnly:
        return O_RDONLY | judgingFlags;
    case FileAccess::ReadWrite:
        return O_RDWR | judgingFlags;
    case FileAccess::CreateNew:
        // O_EXCL refuses a name that is already taken, even by a link, so an existing file is not
        // opened as a new one.
        return O_RDWR | O_CREAT | O_EXCL | judgingFlags;
    }
    return O_RDONLY | judgingFlags;
}

// For modes already known not to be regular: whatever matches no test, a regular file included,
// would be called a device.
const char *kindOfNoFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISLNK(mode))
        return "a link";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    return "a device";
}

OpenError noFileError(const std::filesystem::path &path, mode_t mode)
{
    return OpenError(path, OpenFailure::NoFile, std::string("it is ") + kindOfNoFile(mode) + ", not a file");
}

struct ReadTally
{
    std::mutex mutex;
    std::map<std::filesystem::path, std::uint64_t> bytes;
};

ReadTally &readTally()
{
    static ReadTally tally;
    return tally;
}

void countRead(const std::filesystem::path &path, std::size_t bytes)
{
    ReadTally &tally = readTally();
    const std::lock_guard lock(tally.mutex);
    tally.bytes[path] += bytes;
}

} // namespace

// Returns a copy made under the lock, so the caller can walk it while other threads go on reading
// files.
std::map<std::filesystem::path, std::uint64_t> bytesReadByFile()
{
    ReadTally &tally = readTally();
    const std::lock_guard lock(tally.mutex);
    return tally.bytes;
}

// The base class is built before the members, so the message uses the reason before it is moved
// away.
OpenError::OpenError(const std::filesystem::path &path, OpenFailure failure, std::string reason)
    : platform::FileError(path.string() + ": cannot open: " + reason)
    , m_failure(failure)
    , m_reason(std::move(reason))
{
}

File::File(const std::filesystem::path &path, FileAccess access)
    : m_path(path)
{
    // Tables lie in the folders the office shares: no folder on the way is taken through a link.
    files::SharedPathRefusal refusal;
    m_fd = files::openInSharedTree(path, openFlags(access), 0666, &refusal);
    if (m_fd < 0) {
        // Kept at once, because the calls below may change errno.
        const int reason = errno;
        if (!refusal.part.empty())
            throw OpenError(path, OpenFailure::NoFile,
                            "the folder " + files::describeRefusal(refusal));
        // A folder refuses writing and a link or a socket any open: what stands there says why.
        struct stat atName
        {
        };
        // lstat() shows a link as itself. If a regular file or nothing stands at the name, the
        // error of the open is the one to report.
        if (::lstat(path.c_str(), &atName) == 0 && !S_ISREG(atName.st_mode))
            throw noFileError(path, atName.st_mode);
        throw OpenError(path, OpenFailure::System, std::strerror(reason));
    }
    struct stat opened
    {
    };
    // A constructor that throws gets no destructor call, so each failure from here on closes the
    // descriptor itself. The error text is made first, as close() may change errno.
    if (::fstat(m_fd, &opened) != 0) {
        const std::string error = systemError(path, "cannot read the status");
        close();
        throw platform::FileError(error);
    }
    // A folder opens for reading and a pipe opens without waiting, so a valid descriptor does not
    // yet mean a regular file.
    if (!S_ISREG(opened.st_mode)) {
        close();
        throw noFileError(path, opened.st_mode);
    }
    // Judged a regular file, it is read and written as one: the flag that kept the open from waiting
    // has no further say.
    const int flags = ::fcntl(m_fd, F_GETFL);
    if (flags < 0 || ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const std::string error = systemError(path, "cannot open");
        close();
        throw platform::FileError(error);
    }
}

File::File(File &&other) noexcept
    : m_path(std::move(other.m_path))
    , m_fd(other.m_fd)
{
    // Leaves the source without a descriptor, so that its destructor does not close the one handed
    // over.
    other.m_fd = -1;
}

File &File::operator=(File &&other) noexcept
{
    // Assigning to itself would otherwise close the very descriptor it is to keep.
    if (this != &other) {
        close();
        m_path = std::move(other.m_path);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

File::~File()
{
    close();
}

// May be called repeatedly: after the first call the descriptor is -1 and nothing is closed twice.
void File::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

std::uint64_t File::size() const
{
    struct stat status
    {
    };
    if (::fstat(m_fd, &status) != 0)
        throw platform::FileError(systemError(m_path, "cannot read the size"));
    return static_cast<std::uint64_t>(status.st_size);
}

File::Stamp File::stamp() const
{
    struct stat status
    {
    };
    if (::fstat(m_fd, &status) != 0)
        throw platform::FileError(systemError(m_path, "cannot read the status"));
    // Seconds and nanoseconds are folded into one number: 2 s and 5 ns become 2000000005.
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
        static_cast<std::uint64_t>(status.st_size),
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
        static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec};
}

FileIdentity File::identity() const
{
    const Stamp open = stamp();
    return {open.device, open.inode};
}

std::optional<FileIdentity> identityAt(const std::filesystem::path &path)
{
    struct stat atPath
    {
    };
    if (::lstat(path.c_str(), &atPath) != 0) {
        // No such name, or a parent that is no folder, means nothing stands there. Other errors
        // are raised, so that a refused lookup is not mistaken for a missing file.
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        throw platform::FileError(systemError(path, "cannot read the status"));
    }
    return FileIdentity{static_cast<std::uint64_t>(atPath.st_dev), static_cast<std::uint64_t>(atPath.st_ino)};
}

PathStatus pathStatus(const std::filesystem::path &path, const FileIdentity &expected)
{
    const std::optional<FileIdentity> found = identityAt(path);
    if (!found)
        return PathStatus::NoFile;
    return *found == expected ? PathStatus::SameFile : PathStatus::OtherFile;
}

std::string File::readAt(std::uint64_t offset, std::size_t length) const
{
    std::string data(length, '\0');
    // Cut to what was read: 100 bytes asked for 40 bytes before the end give a string of 40.
    data.resize(readAt(offset, data.data(), length));
    return data;
}

std::size_t File::readAt(std::uint64_t offset, char *buffer, std::size_t length) const
{
    std::size_t done = 0;
    // A call may deliver less than asked: after 60 of 100 bytes the next one asks for 40 at offset
    // + 60. Zero bytes mean the end of the file, and an interrupted call is repeated.
    while (done < length) {
        const ssize_t got = ::pread(m_fd, buffer + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw platform::FileError(systemError(m_path, "cannot read"));
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    // Reached only when no call failed, so a read that raises adds nothing to the tally.
    countRead(m_path, done);
    return done;
}

// Continues after a partial write until all is written. When it raises, the bytes already written
// stay in the file.
void File::writeAt(std::uint64_t offset, std::string_view data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t put = ::pwrite(m_fd, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            throw platform::FileError(systemError(m_path, "cannot write"));
        }
        done += static_cast<std::size_t>(put);
    }
}

void File::truncate(std::uint64_t size)
{
    if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0)
        throw platform::FileError(systemError(m_path, "cannot set the size"));
}

void File::sync()
{
    if (::fdatasync(m_fd) != 0)
        throw platform::FileError(systemError(m_path, "cannot flush"));
}

bool File::lock(std::uint64_t offset, std::uint64_t length, LockKind kind, LockWait wait)
{
    // The empty braces also zero l_pid, which Linux demands of open-file-description locks.
    struct flock request
    {
    };
    request.l_type = kind == LockKind::Shared ? F_RDLCK : F_WRLCK;
    request.l_whence = SEEK_SET;
    request.l_start = static_cast<off_t>(offset);
    // A length of 0 means up to the end of the file, however far it grows.
    request.l_len = static_cast<off_t>(length);
    const int command = wait == LockWait::Wait ? F_OFD_SETLKW : F_OFD_SETLK;
    while (::fcntl(m_fd, command, &request) != 0) {
        if (errno == EINTR)
            continue;
        // The range is held in a conflicting mode, which is an answer and not an error. Other
        // failures raise, such as an exclusive lock on a file opened read-only.
        if (errno == EAGAIN || errno == EACCES)
            return false;
        throw platform::DatabaseError(systemError(m_path, "cannot lock"));
    }
    return true;
}

void File::unlock(std::uint64_t offset, std::uint64_t length)
{
    struct flock request
    {
    };
    request.l_type = F_UNLCK;
    request.l_whence = SEEK_SET;
    request.l_start = static_cast<off_t>(offset);
    request.l_len = static_cast<off_t>(length);
    ::fcntl(m_fd, F_OFD_SETLK, &request);
}

} // namespace paradox
