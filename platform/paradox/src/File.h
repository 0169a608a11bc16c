// An open file with positioned reads and writes and Linux open-file-description locks (not API).
// OFD locks belong to the open file, not to the process: closing another descriptor of the same
// file elsewhere in the process leaves them in place, and two File objects conflict with each
// other even inside one process.
#pragma once

#include <text/Errors.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace paradox {

enum class FileAccess { ReadOnly, ReadWrite, CreateNew };
enum class LockKind { Shared, Exclusive };
enum class LockWait { Wait, DontWait };

// Which file a name leads to: one device and inode are one file, whatever name reaches it.
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity &) const = default;
};

// What stands at `path` now, a link being a thing of its own there; none when nothing does.
std::optional<FileIdentity> identityAt(const std::filesystem::path &path);

// What a name leads to now, against the file it led to: another program may have put a new file
// in its place by rename, or taken it away.
enum class PathStatus { SameFile, OtherFile, NoFile };
PathStatus pathStatus(const std::filesystem::path &path, const FileIdentity &expected);

// Why a name could not be opened as a file: the system refused, or what stands there is no
// regular file (a link, a folder, a pipe, a socket, a device).
enum class OpenFailure { System, NoFile };

// The message names the file; `reason()` says why alone.
class OpenError : public platform::FileError
{
public:
    OpenError(const std::filesystem::path &path, OpenFailure failure, std::string reason);
    OpenFailure failure() const { return m_failure; }
    // "it is a pipe, not a file", or the system's words.
    const std::string &reason() const { return m_reason; }

private:
    OpenFailure m_failure;
    std::string m_reason;
};

class File
{
public:
    File() = default;
    // Opens the regular file at `path`. A table's files lie in folders others write: what stands at
    // the name is judged on the descriptor opened, never waited on (a pipe would hold the open up
    // for good) and never followed (a link would lead the writes into another file). Raises
    // OpenError for a link, folder, pipe, socket or device there.
    File(const std::filesystem::path &path, FileAccess access);
    File(File &&other) noexcept;
    File &operator=(File &&other) noexcept;
    File(const File &) = delete;
    File &operator=(const File &) = delete;
    ~File();

    bool isOpen() const { return m_fd >= 0; }
    const std::filesystem::path &path() const { return m_path; }
    std::uint64_t size() const;
    // Which file this is and how it stands, from one status call.
    struct Stamp
    {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::int64_t modified = 0; // nanoseconds since the epoch of the last change of the content
        // Nanoseconds since the epoch of the inode's last change. Every write moves it, and so does
        // setting the modification time back: an edit that keeps the size and gives the file its
        // old time still shows here.
        std::int64_t changed = 0;
        bool operator==(const Stamp &) const = default;
    };
    Stamp stamp() const;
    FileIdentity identity() const;
    // What the path leads to now, against this open file, which stays open whatever happens to
    // its name.
    PathStatus pathStatus() const { return paradox::pathStatus(m_path, identity()); }

    // Reads up to `length` bytes at `offset`; fewer only at the end of the file.
    std::string readAt(std::uint64_t offset, std::size_t length) const;
    // The same into `buffer`, which need not be cleared first; returns the bytes read.
    std::size_t readAt(std::uint64_t offset, char *buffer, std::size_t length) const;
    void writeAt(std::uint64_t offset, std::string_view data);
    void truncate(std::uint64_t size);
    void sync();

    // false when another holder blocks a DontWait request.
    bool lock(std::uint64_t offset, std::uint64_t length, LockKind kind, LockWait wait);
    void unlock(std::uint64_t offset, std::uint64_t length);

private:
    void close();
    std::filesystem::path m_path;
    int m_fd = -1;
};

} // namespace paradox
