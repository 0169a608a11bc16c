// Zip archives as the claim archive needs them: written into a file that already exists (the
// caller made it so that nobody else could take the name), entries added from files on disk or
// from bytes, a comment; and read back entry by entry. Names inside the archive are UTF-8 with
// "/" separators. Errors are platform::FileError naming the archive or the file concerned.
#pragma once

#include <files/SharedFile.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace archive {

enum class Compression {
    // Deflate at level 1 where it gains: an entry that does not shrink (photos, other compressed
    // data) is stored as it is, judged by a trial over the whole entry.
    Fastest,
    Stored,
};

// Why a file could not be added; the codes are the ones the claim archive's messages show.
struct AddFailure
{
    static constexpr int CannotOpen = 4;

    int code = 0;
    std::string text;
    std::filesystem::path file;
};

// Gives a file of the archive again while the archive is written, opened and judged as it was when
// it was added: empty when the file is gone; raises files::SharedFileError when it is refused or
// cannot be opened.
using FileOpener = std::function<std::optional<files::SharedFile>()>;

class ZipWriter
{
public:
    // Empties the file and starts a new archive in it. The file keeps its identity (no delete and
    // re-create, no rename over it). REQUIRES: the file exists.
    explicit ZipWriter(const std::filesystem::path &archiveFile, Compression compression = Compression::Fastest);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // Adds the file under the name, opened as a file of a shared folder (files/SharedFile.h), now and
    // again by its path when the archive is written. A file that cannot be opened, or is no regular
    // file, is not added: the result says why.
    [[nodiscard]] std::optional<AddFailure> addFile(const std::filesystem::path &file, std::string_view entryName);
    // Adds the open file under the name: whether it is worth deflating, its size, time and mode are
    // taken from it now. The archive holds no descriptor of it after this: so that an archive may
    // hold more files than the process may keep open, `openAgain` gives the file when the archive is
    // written, and the entry takes what that file then holds.
    [[nodiscard]] std::optional<AddFailure> addFile(const files::SharedFile &file, std::string_view entryName,
                                                    FileOpener openAgain);
    void addBytes(std::string_view bytes, std::string_view entryName);
    void setComment(std::string_view comment);

    // Writes the archive; nothing is written before. A file that cannot be opened again then, or is
    // no regular file by then, is left out of the archive: the result says which and why. Raises
    // platform::FileError when writing fails.
    [[nodiscard]] std::vector<AddFailure> close();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

struct Entry
{
    std::string name;
    std::uint64_t size = 0;
    bool operator==(const Entry &) const = default;
};

class ZipReader
{
public:
    // Raises platform::FileError when the file is no zip archive.
    explicit ZipReader(const std::filesystem::path &archiveFile);
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    std::vector<Entry> entries() const;
    std::string comment() const;
    // Raises platform::FileError for a name the archive lacks or data that does not check out.
    std::string read(std::string_view entryName) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace archive
