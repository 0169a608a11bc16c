#include "Journal.h"

#include "Bytes.h"

#include <text/Errors.h>

#include <cstdlib>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace paradox {

namespace {

constexpr std::string_view journalMagic = "PXJOURNAL2";
constexpr std::size_t journalHead = 10 + 8 + 8; // magic, body length, body checksum
constexpr std::uint64_t fileWasAbsent = ~std::uint64_t{0};

class JournalReader
{
public:
    explicit JournalReader(std::string_view data)
        : m_data(data)
    {
    }
    bool has(std::size_t length) const { return m_offset + length <= m_data.size(); }
    std::uint64_t u64()
    {
        std::uint64_t value =
            bytes::le32(m_data, m_offset) | (static_cast<std::uint64_t>(bytes::le32(m_data, m_offset + 4)) << 32);
        m_offset += 8;
        return value;
    }
    std::string_view take(std::size_t length)
    {
        const std::string_view part = m_data.substr(m_offset, length);
        m_offset += length;
        return part;
    }

private:
    std::string_view m_data;
    std::size_t m_offset = 0;
};

struct SavedFile
{
    std::filesystem::path path;
    std::uint64_t size = 0;
    std::vector<std::pair<std::uint64_t, std::string>> regions;
};

std::string encodeJournal(const std::vector<SavedFile> &files)
{
    std::string body;
    bytes::appendLe64(body, files.size());
    for (const SavedFile &file : files) {
        const std::string path = file.path.string();
        bytes::appendLe64(body, path.size());
        body += path;
        bytes::appendLe64(body, file.size);
        bytes::appendLe64(body, file.regions.size());
        for (const auto &[offset, data] : file.regions) {
            bytes::appendLe64(body, offset);
            bytes::appendLe64(body, data.size());
            body += data;
        }
    }
    std::string out(journalMagic);
    bytes::appendLe64(out, body.size());
    bytes::appendLe64(out, bytes::hash(body));
    return out + body;
}

// Empty when the journal holds no complete change: then no change touched the table. Bytes after
// the body are left from an earlier, longer change and mean nothing.
std::optional<std::vector<SavedFile>> decodeJournal(std::string_view data)
{
    if (data.size() < journalHead || data.substr(0, journalMagic.size()) != journalMagic)
        return std::nullopt;
    JournalReader head(data.substr(journalMagic.size(), 16));
    const std::uint64_t length = head.u64();
    const std::uint64_t checksum = head.u64();
    if (length > data.size() - journalHead)
        return std::nullopt;
    const std::string_view body = data.substr(journalHead, static_cast<std::size_t>(length));
    if (bytes::hash(body) != checksum)
        return std::nullopt;

    JournalReader reader(body);
    std::vector<SavedFile> files;
    if (!reader.has(8))
        return std::nullopt;
    const std::uint64_t fileCount = reader.u64();
    for (std::uint64_t f = 0; f < fileCount; ++f) {
        SavedFile file;
        if (!reader.has(8))
            return std::nullopt;
        const std::uint64_t pathLength = reader.u64();
        if (!reader.has(pathLength + 16))
            return std::nullopt;
        file.path = std::string(reader.take(pathLength));
        file.size = reader.u64();
        const std::uint64_t regionCount = reader.u64();
        for (std::uint64_t r = 0; r < regionCount; ++r) {
            if (!reader.has(16))
                return std::nullopt;
            const std::uint64_t offset = reader.u64();
            const std::uint64_t regionLength = reader.u64();
            if (!reader.has(regionLength))
                return std::nullopt;
            file.regions.emplace_back(offset, std::string(reader.take(regionLength)));
        }
        files.push_back(std::move(file));
    }
    return files;
}

void syncFolder(const std::filesystem::path &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The journal file stays for the next change: creating and removing a file per change would
// cost two flushes of the folder each time.
File openJournal(const std::filesystem::path &journal)
{
    std::error_code error;
    if (std::filesystem::exists(journal, error))
        return File(journal, FileAccess::ReadWrite);
    std::filesystem::create_directories(journal.parent_path(), error);
    std::filesystem::permissions(journal.parent_path(), std::filesystem::perms::owner_all, error);
    File file(journal, FileAccess::CreateNew);
    syncFolder(journal.parent_path());
    return file;
}

// The commit point: a journal without its magic holds no change.
void clearJournal(File &journal)
{
    journal.writeAt(0, std::string(journalMagic.size(), '\0'));
    journal.sync();
}

} // namespace

namespace {

// A journal outlives a crash and its reboot, so by default it lives in the user's state folder,
// not in a temporary folder that a reboot empties.
std::filesystem::path defaultJournalFolder()
{
    if (const char *state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        return std::filesystem::path(state) / "paradox-journals";
    if (const char *home = std::getenv("HOME"); home && *home == '/')
        return std::filesystem::path(home) / ".local" / "state" / "paradox-journals";
    return std::filesystem::temp_directory_path() / ("paradox-journal-" + std::to_string(::getuid()));
}

// Rolling back copies a journal's bytes into the table, so a journal folder that someone else
// could write to (or swap for a link) would let them write into the claims database.
void requirePrivateFolder(const std::filesystem::path &folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        throw platform::DatabaseError("The journal folder \"" + folder.string() + "\" cannot be made");
    if (status.st_uid != ::geteuid() || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        throw platform::DatabaseError("The journal folder \"" + folder.string()
                                      + "\" is not private to this user; tables are not changed through it");
}

} // namespace

std::filesystem::path journalPath(const std::filesystem::path &folder, const std::filesystem::path &dbFile)
{
    const std::filesystem::path base = folder.empty() ? defaultJournalFolder() : folder;
    requirePrivateFolder(base);
    // Every process must find the same journal for the same table, whatever path it opened.
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(dbFile), error);
    if (error)
        canonical = std::filesystem::absolute(dbFile).lexically_normal();
    const std::string absolute = canonical.string();
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.journal", static_cast<unsigned long long>(bytes::hash(absolute)));
    return base / name;
}

std::optional<File> saveForRollback(const std::filesystem::path &journal, const std::vector<FileChange> &changes)
{
    std::vector<SavedFile> saved;
    for (const FileChange &change : changes) {
        if (change.changes.isEmpty())
            continue;
        SavedFile file{change.file->path(), change.changes.isNewFile ? fileWasAbsent : change.file->size(), {}};
        for (const auto &[offset, data] : change.changes.writes) {
            if (file.size == fileWasAbsent || offset >= file.size)
                continue;
            const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(data.size(), file.size - offset));
            file.regions.emplace_back(offset, change.file->readAt(offset, length));
        }
        saved.push_back(std::move(file));
    }
    if (saved.empty())
        return std::nullopt;
    File journalFile = openJournal(journal);
    journalFile.writeAt(0, encodeJournal(saved));
    journalFile.sync();
    return journalFile;
}

void commitChanges(const std::filesystem::path &journal, std::vector<FileChange> &changes)
{
    std::optional<File> journalFile = saveForRollback(journal, changes);
    if (!journalFile)
        return;
    for (FileChange &change : changes) {
        for (const auto &[offset, data] : change.changes.writes)
            change.file->writeAt(offset, data);
        if (change.changes.newSize && *change.changes.newSize != change.file->size())
            change.file->truncate(*change.changes.newSize);
        if (!change.changes.isEmpty())
            change.file->sync();
    }
    clearJournal(*journalFile);
}

bool hasHotJournal(const std::filesystem::path &journal)
{
    std::error_code error;
    if (!std::filesystem::exists(journal, error))
        return false;
    const File file(journal, FileAccess::ReadOnly);
    return file.readAt(0, journalMagic.size()) == journalMagic;
}

void dropIdleJournal(const std::filesystem::path &journal) noexcept
{
    // A journal whose removal is lost in a power cut comes back cleared, which means nothing.
    std::ifstream in(journal, std::ios::binary);
    if (!in)
        return;
    std::string magic(journalMagic.size(), '\0');
    in.read(magic.data(), static_cast<std::streamsize>(magic.size()));
    if (in && magic == journalMagic)
        return;
    in.close();
    std::error_code error;
    std::filesystem::remove(journal, error);
}

bool rollBack(const std::filesystem::path &journal)
{
    if (!hasHotJournal(journal))
        return false;
    File journalFile(journal, FileAccess::ReadWrite);
    const std::string content = journalFile.readAt(0, static_cast<std::size_t>(journalFile.size()));
    if (const auto files = decodeJournal(content)) {
        for (const SavedFile &saved : *files) {
            std::error_code error;
            if (!std::filesystem::exists(saved.path, error))
                continue;
            if (saved.size == fileWasAbsent) {
                std::filesystem::remove(saved.path, error);
                continue;
            }
            File file(saved.path, FileAccess::ReadWrite);
            for (const auto &[offset, data] : saved.regions)
                file.writeAt(offset, data);
            file.truncate(saved.size);
            file.sync();
        }
    }
    clearJournal(journalFile);
    return true;
}

} // namespace paradox
