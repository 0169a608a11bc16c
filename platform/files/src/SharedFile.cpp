#include "files/SharedFile.h"

#include "files/Paths.h"
#include "files/SharedTree.h"

#include <text/Errors.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

namespace files {

namespace fs = std::filesystem;

namespace {

// O_NONBLOCK: opening a pipe waits for its other end, and a planted pipe has none. O_NOCTTY: a
// terminal device never becomes the program's own. Both only until the file is judged.
constexpr int SharedOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr mode_t NewFileMode = 0666; // the umask decides, as for every other file of the folder

int accessFlags(SharedAccess access)
{
    switch (access) {
    case SharedAccess::Read:
        return O_RDONLY;
    case SharedAccess::Write:
        return O_RDWR;
    case SharedAccess::Create:
        return O_RDWR | O_CREAT;
    case SharedAccess::Append:
        return O_WRONLY | O_APPEND | O_CREAT;
    }
    return O_RDONLY;
}

int openAt(int folder, const char *name, int flags)
{
    int descriptor = -1;
    do
        descriptor = ::openat(folder, name, flags | SharedOpenFlags, NewFileMode);
    while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

std::string sharedReason(int error)
{
    return std::strerror(error);
}


[[noreturn]] void refuse(const fs::path &file, const std::string &kind)
{
    const std::string reason = "it is " + kind + ", not a regular file";
    throw SharedFileError("The file \"" + displayName(file) + "\" is damaged: " + reason, reason);
}

// A folder on the way to a file that is no folder: a link put in place of a shared sub-folder
// would lead into a folder of the link maker's choosing.
[[noreturn]] void refusePart(const SharedPathRefusal &refusal)
{
    const std::string reason = describeRefusal(refusal);
    throw SharedFileError("The folder " + reason, reason);
}

[[noreturn]] void failOn(std::string_view doing, const fs::path &file, int error)
{
    throw SharedFileError("Cannot " + std::string(doing) + " \"" + displayName(file) + "\": " + sharedReason(error),
                          sharedReason(error));
}

// An open that failed because of what stands at the name: a link (O_NOFOLLOW), or a pipe that
// nobody reads (a write-only open without waiting). Looked at by name only to say which.
bool isRefusedKind(int error)
{
    return error == ELOOP || error == ENXIO;
}

[[noreturn]] void refuseByName(int folder, const fs::path &file, const char *name)
{
    struct stat status = {};
    if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(status.st_mode))
        refuse(file, kindOfEntry(status.st_mode));
    refuse(file, "a link or a pipe");
}

// The descriptor made blocking again once it is known to be a regular file: O_NONBLOCK has no
// meaning there, except under locks some file systems enforce, where a read would fail at once.
bool makeBlocking(int descriptor)
{
    const int flags = ::fcntl(descriptor, F_GETFL);
    return flags >= 0 && ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

struct SharedDescriptorCloser
{
    int descriptor;
    ~SharedDescriptorCloser()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
};

} // namespace

SharedFile::SharedFile(fs::path path, int descriptor)
    : m_path(std::move(path))
    , m_descriptor(descriptor)
{
}

SharedFile::SharedFile(SharedFile &&other) noexcept
    : m_path(std::move(other.m_path))
    , m_descriptor(std::exchange(other.m_descriptor, -1))
{
}

SharedFile &SharedFile::operator=(SharedFile &&other) noexcept
{
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_path = std::move(other.m_path);
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

SharedFile::~SharedFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

std::optional<SharedFile> SharedFile::open(const fs::path &file, SharedAccess access)
{
    const std::string_view failing = access == SharedAccess::Read ? "read the file" : "write the file";
    SharedPathRefusal refusal;
    const int folder = openSharedParent(file, &refusal);
    if (folder < 0) {
        const int error = errno;
        if (!refusal.part.empty())
            refusePart(refusal);
        if (error == ENOENT && (access == SharedAccess::Read || access == SharedAccess::Write))
            return std::nullopt;
        failOn(failing, file, error);
    }
    const SharedDescriptorCloser folderCloser{folder};
    return openInFolder(folder, file, file.filename().string(), access);
}

std::optional<SharedFile> SharedFile::openInFolder(int folder, const fs::path &file, const std::string &name,
                                                   SharedAccess access)
{
    const std::string_view failing = access == SharedAccess::Read ? "read the file" : "write the file";
    const int descriptor = openAt(folder, name.c_str(), accessFlags(access));
    if (descriptor < 0) {
        const int error = errno;
        if (error == ENOENT && (access == SharedAccess::Read || access == SharedAccess::Write))
            return std::nullopt;
        if (error == EISDIR)
            failOn(failing, file, error);
        if (isRefusedKind(error))
            refuseByName(folder, file, name.c_str());
        failOn(failing, file, error);
    }
    SharedFile opened(file, descriptor);
    const std::string_view doing = access == SharedAccess::Read ? "read" : "write";
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0)
        opened.fail(doing, errno);
    // A folder is refused as a write to it is, by the system's own words.
    if (S_ISDIR(status.st_mode))
        opened.fail(doing, EISDIR);
    if (!S_ISREG(status.st_mode))
        refuse(file, kindOfEntry(status.st_mode));
    if (!makeBlocking(descriptor))
        opened.fail(doing, errno);
    return opened;
}

std::uint64_t SharedFile::size() const
{
    struct stat status = {};
    if (::fstat(m_descriptor, &status) != 0)
        fail("look at", errno);
    return static_cast<std::uint64_t>(status.st_size);
}

bool SharedFile::hasOtherNames() const
{
    struct stat status = {};
    if (::fstat(m_descriptor, &status) != 0)
        fail("look at", errno);
    return status.st_nlink > 1;
}

std::string SharedFile::readAll(std::size_t limit, std::string_view what) const
{
    // One byte past the bound tells a file that holds more from one that is exactly full, and the
    // file is read by its bytes, not by its size: a file that grows while it is read stops too.
    std::string bytes;
    std::array<char, 64 * 1024> buffer;
    std::uint64_t offset = 0;
    while (bytes.size() <= limit) {
        const std::size_t wanted = std::min(buffer.size(), limit + 1 - bytes.size());
        const ssize_t got = ::pread(m_descriptor, buffer.data(), wanted, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail("read", errno);
        if (got == 0)
            return bytes;
        bytes.append(buffer.data(), static_cast<std::size_t>(got));
        offset += static_cast<std::uint64_t>(got);
    }
    const std::string reason =
        "it holds more than " + std::to_string(limit) + " bytes, more than " + std::string(what) + " holds";
    throw SharedFileError("The file \"" + displayName(m_path) + "\" is damaged: " + reason, reason);
}

void SharedFile::append(std::string_view bytes)
{
    ssize_t written = -1;
    do
        written = ::write(m_descriptor, bytes.data(), bytes.size());
    while (written < 0 && errno == EINTR);
    if (written < 0)
        fail("write", errno);
    if (static_cast<std::size_t>(written) != bytes.size()) {
        const std::string reason =
            "only " + std::to_string(written) + " of " + std::to_string(bytes.size()) + " bytes were written";
        throw SharedFileError("Cannot write the file \"" + displayName(m_path) + "\": " + reason, reason);
    }
}

void SharedFile::replaceAll(std::string_view bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::pwrite(m_descriptor, bytes.data() + written, bytes.size() - written,
                                       static_cast<off_t>(written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            fail("write", errno);
        written += static_cast<std::size_t>(count);
    }
    if (::ftruncate(m_descriptor, static_cast<off_t>(bytes.size())) != 0)
        fail("write", errno);
}

void SharedFile::sync()
{
    int result = 0;
    do
        result = ::fsync(m_descriptor);
    while (result != 0 && errno == EINTR);
    if (result != 0)
        fail("flush", errno);
}

int SharedFile::release()
{
    return std::exchange(m_descriptor, -1);
}

void SharedFile::fail(std::string_view doing, int error) const
{
    failOn(std::string(doing) + " the file", m_path, error);
}

std::optional<std::string> readSharedFile(const fs::path &file, std::size_t limit, std::string_view what)
{
    const std::optional<SharedFile> opened = SharedFile::open(file, SharedAccess::Read);
    if (!opened)
        return std::nullopt;
    return opened->readAll(limit, what);
}

SharedFolder::SharedFolder(fs::path path, int descriptor)
    : m_path(std::move(path))
    , m_descriptor(descriptor)
{
}

SharedFolder::SharedFolder(SharedFolder &&other) noexcept
    : m_path(std::move(other.m_path))
    , m_descriptor(std::exchange(other.m_descriptor, -1))
{
}

SharedFolder &SharedFolder::operator=(SharedFolder &&other) noexcept
{
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_path = std::move(other.m_path);
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

SharedFolder::~SharedFolder()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

SharedFolder SharedFolder::open(const fs::path &folder)
{
    // Below a shared folder, the folder's own name is no link either.
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (liesInSharedFolder(folder) ? O_NOFOLLOW | O_NONBLOCK : 0);
    SharedPathRefusal refusal;
    const int descriptor = openInSharedTree(folder, flags, 0, &refusal);
    if (descriptor < 0) {
        const int error = errno;
        if (!refusal.part.empty())
            refusePart(refusal);
        failOn("open the folder", folder, error);
    }
    return SharedFolder(folder, descriptor);
}

std::vector<std::string> SharedFolder::names() const
{
    // The listing reads through a descriptor of its own: closedir closes what it was given.
    const int listing = ::fcntl(m_descriptor, F_DUPFD_CLOEXEC, 0);
    std::unique_ptr<DIR, int (*)(DIR *)> folder(listing >= 0 ? ::fdopendir(listing) : nullptr, ::closedir);
    if (!folder) {
        const int error = errno;
        if (listing >= 0)
            ::close(listing);
        failOn("read the folder", m_path, error);
    }
    ::rewinddir(folder.get());
    std::vector<std::string> names;
    errno = 0;
    while (const dirent *entry = ::readdir(folder.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
        errno = 0;
    }
    if (errno != 0) {
        const int error = errno;
        failOn("read the folder", m_path, error);
    }
    std::sort(names.begin(), names.end());
    return names;
}

SharedEntry SharedFolder::entry(const std::string &name) const
{
    const fs::path path = m_path / name;
    const int descriptor = openAt(m_descriptor, name.c_str(), O_RDONLY);
    if (descriptor < 0) {
        const int error = errno;
        if (error == ENOENT || isRefusedKind(error))
            return {};
        failOn("open the file", path, error);
    }
    SharedDescriptorCloser closer{descriptor};
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0) {
        const int error = errno;
        failOn("look at the file", path, error);
    }
    SharedEntry found;
    if (S_ISDIR(status.st_mode))
        found.folder = SharedFolder(path, std::exchange(closer.descriptor, -1));
    else if (S_ISREG(status.st_mode) && makeBlocking(descriptor))
        found.file = SharedFile(path, std::exchange(closer.descriptor, -1));
    return found;
}

std::optional<SharedFile> SharedFolder::file(const std::string &name) const
{
    return SharedFile::openInFolder(m_descriptor, m_path / name, name, SharedAccess::Read);
}

} // namespace files
