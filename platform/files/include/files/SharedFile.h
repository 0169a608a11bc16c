// Files of the folders that other users share with this one: the claims database folder with its
// Varentis, Network, Graphics and claim folders. Any user of the office may put a name there, so a
// name may stand for a link to another user's private file, a pipe that never answers or a device
// that never ends. Each file is therefore opened once, never through a link and without waiting
// for a pipe's other end, judged as a regular file by the descriptor it was opened as, and read or
// written only through that descriptor: a look by name and a later open by name could meet two
// different files. Reads are bounded by what the file is there to hold.
//
// A name that is no regular file is refused with platform::FileError, as a file that cannot be
// read is, naming the file and what stands in its place, never quoting what it holds.
#pragma once

#include <text/Errors.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace files {

// The file error of a shared file, with the reason apart for a caller that words its own message.
class SharedFileError : public platform::FileError
{
public:
    SharedFileError(const std::string &message, std::string reason)
        : platform::FileError(message)
        , m_reason(std::move(reason))
    {
    }
    // The system's reason, or what stands at the name ("it is a pipe, not a regular file").
    const std::string &reason() const { return m_reason; }

private:
    std::string m_reason;
};

enum class SharedAccess {
    Read, // nothing when the file is missing
    Write, // read and written in place; nothing when the file is missing
    Create, // read and written in place; made empty when missing
    Append, // each write goes to the end; made empty when missing
};

class SharedFile
{
public:
    // Opens the file the path names, refusing a link at its last part and anything but a regular
    // file. The result is empty when the file is missing and `access` makes none. Raises
    // SharedFileError naming the file when it cannot be opened or is refused.
    [[nodiscard]] static std::optional<SharedFile> open(const std::filesystem::path &file, SharedAccess access);

    SharedFile(SharedFile &&other) noexcept;
    SharedFile &operator=(SharedFile &&other) noexcept;
    ~SharedFile();
    SharedFile(const SharedFile &) = delete;
    SharedFile &operator=(const SharedFile &) = delete;

    const std::filesystem::path &path() const { return m_path; }
    int descriptor() const { return m_descriptor; }
    // The size now, by the descriptor.
    std::uint64_t size() const;
    // Whether the file has a name besides this one (a hard link): a file the programs make and
    // remove themselves never has.
    bool hasOtherNames() const;

    // The whole file, from its start. Raises SharedFileError naming the file when it cannot be
    // read or holds more than `limit` bytes, `what` saying what the file is there to hold; no more
    // than `limit` + 1 bytes are ever read.
    std::string readAll(std::size_t limit, std::string_view what) const;
    // Writes all the bytes at the end in one call, so that entries of two programs never
    // interleave. REQUIRES: opened with SharedAccess::Append.
    void append(std::string_view bytes);
    // Writes the bytes over the file in place and cuts it after them: the file keeps its identity,
    // so that other programs holding it open, with their locks, see the change.
    void replaceAll(std::string_view bytes);
    // Flushes the file's content to disk.
    void sync();

    // Gives the descriptor to the caller, who closes it.
    [[nodiscard]] int release();

private:
    friend class SharedFolder;
    SharedFile(std::filesystem::path path, int descriptor);
    // The name opened from the folder's descriptor and judged; `file` is the path it is known by.
    static std::optional<SharedFile> openInFolder(int folder, const std::filesystem::path &file,
                                                  const std::string &name, SharedAccess access);
    [[noreturn]] void fail(std::string_view doing, int error) const;

    std::filesystem::path m_path;
    int m_descriptor = -1;
};

// The whole of a file of a shared folder, at most `limit` bytes (see SharedFile::readAll); empty
// when the file is missing.
std::optional<std::string> readSharedFile(const std::filesystem::path &file, std::size_t limit,
                                          std::string_view what);

struct SharedEntry;

// A folder walked by descriptor: each entry is opened relative to the folder itself, never through
// a link, so that a folder or file swapped for a link during the walk leads nowhere else.
class SharedFolder
{
public:
    // The folder the path names. Links in the path are followed: the caller has checked it (the
    // configured database folder, a claim folder found inside it). Raises platform::FileError.
    static SharedFolder open(const std::filesystem::path &folder);

    SharedFolder(SharedFolder &&other) noexcept;
    SharedFolder &operator=(SharedFolder &&other) noexcept;
    ~SharedFolder();
    SharedFolder(const SharedFolder &) = delete;
    SharedFolder &operator=(const SharedFolder &) = delete;

    const std::filesystem::path &path() const { return m_path; }

    // The names the folder holds, without "." and "..", sorted. Raises SharedFileError naming
    // the folder when it cannot be read.
    std::vector<std::string> names() const;

    // An entry opened for reading: a regular file or a folder. Neither for a link, a pipe, a device
    // or a name that went away. Raises SharedFileError naming the entry when it cannot be
    // opened.
    SharedEntry entry(const std::string &name) const;

    // The regular file of that name, opened for reading and judged as SharedFile::open judges a
    // path, but relative to this folder. Empty when the file is missing. Raises SharedFileError
    // naming the file when it is refused or cannot be opened.
    std::optional<SharedFile> file(const std::string &name) const;

private:
    SharedFolder(std::filesystem::path path, int descriptor);

    std::filesystem::path m_path;
    int m_descriptor = -1;
};

struct SharedEntry
{
    std::optional<SharedFile> file;
    std::optional<SharedFolder> folder;
};

} // namespace files
