#include "Journal.h"

#include "Bytes.h"
#include "Companions.h"
#include "Locks.h"

#include <files/SharedTree.h>
#include <text/Errors.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <list>
#include <set>
#include <system_error>

namespace paradox {

void syncFolder(const std::filesystem::path &folder)
{
    // The folder a part at a time, as its files are opened: a link put in its place leads elsewhere.
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (files::liesInSharedFolder(folder) ? O_NOFOLLOW : 0);
    const int fd = files::openInSharedTree(folder, flags);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

namespace {

constexpr std::string_view journalMagic = "PXJOURNAL4";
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
    // What the change's steps write at offset 0, in order: with the old bytes there, they tell
    // whether the file is still the one the change was made on.
    std::vector<std::string> newHeads;
    // The open file the change writes; in a journal read back, the file the replay found at the
    // name, and none before it looks.
    File *file = nullptr;
};

// Each file under its name in `names` (in the same order), which the journal knows it by.
std::string encodeJournal(const std::vector<SavedFile> &files, const std::vector<std::filesystem::path> &names)
{
    std::string body;
    bytes::appendLe64(body, files.size());
    for (std::size_t index = 0; index < files.size(); ++index) {
        const SavedFile &file = files[index];
        const std::string path = names[index].string();
        bytes::appendLe64(body, path.size());
        body += path;
        bytes::appendLe64(body, file.size);
        bytes::appendLe64(body, file.regions.size());
        for (const auto &[offset, data] : file.regions) {
            bytes::appendLe64(body, offset);
            bytes::appendLe64(body, data.size());
            body += data;
        }
        bytes::appendLe64(body, file.newHeads.size());
        for (const std::string &head : file.newHeads) {
            bytes::appendLe64(body, head.size());
            body += head;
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
        if (!reader.has(8))
            return std::nullopt;
        const std::uint64_t headCount = reader.u64();
        for (std::uint64_t h = 0; h < headCount; ++h) {
            if (!reader.has(8))
                return std::nullopt;
            const std::uint64_t headLength = reader.u64();
            if (!reader.has(headLength))
                return std::nullopt;
            file.newHeads.emplace_back(reader.take(headLength));
        }
        files.push_back(std::move(file));
    }
    return files;
}

// Makes the folder and the missing folders above it, each flushed into its parent, so that a
// journal written there is still found after a power cut.
void makeFolders(const std::filesystem::path &folder)
{
    std::vector<std::filesystem::path> missing;
    std::error_code error;
    for (std::filesystem::path at = folder; !at.empty() && !std::filesystem::exists(at, error); at = at.parent_path()) {
        missing.push_back(at);
        if (at == at.parent_path())
            break;
    }
    for (auto made = missing.rbegin(); made != missing.rend(); ++made) {
        if (std::filesystem::create_directory(*made, error)) {
            syncFolder(made->parent_path());
            continue;
        }
        // A file or link where a folder should be is left to requireRealFolder, which names it.
        if (error && error != std::errc::file_exists) {
            const std::string where = *made == folder ? "" : "\"" + made->string() + "\": ";
            throw platform::DatabaseError(
                "The journal folder \"" + folder.string() + "\" cannot be made: " + where + error.message());
        }
    }
}

// Rolling back copies a journal's bytes into the table; a link in place of the journal folder
// could lead its journals anywhere.
void requireRealFolder(const std::filesystem::path &folder)
{
    makeFolders(folder);
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0)
        throw platform::DatabaseError(
            "The journal folder \"" + folder.string() + "\" cannot be made: " + std::strerror(errno));
    if (!S_ISDIR(status.st_mode))
        throw platform::DatabaseError(
            "The journal folder \"" + folder.string() + "\" is not a folder; tables are not changed through it");
}

// Why the journal open at its name may not be written or read as a journal; none when it may. A
// journal this layer makes and clears has that one name. A second name makes it another file as
// well: a hard link that whoever may write the journal folder can put at the name, to a file of
// this user's that the other user may write, would take the journal's bytes into that file.
// Judged at the name, which must still lead to the file open there.
std::optional<std::string> journalNameRefusal(const File &journal)
{
    struct stat atName
    {
    };
    if (::lstat(journal.path().c_str(), &atName) != 0)
        return std::string("it was removed while it was opened");
    const FileIdentity named{static_cast<std::uint64_t>(atName.st_dev), static_cast<std::uint64_t>(atName.st_ino)};
    if (named != journal.identity())
        return std::string("it was replaced while it was opened");
    if (atName.st_nlink > 1)
        return std::string("it is another file's name as well");
    return std::nullopt;
}

// The journal at its name, opened for writing, raising DatabaseError, as a file that cannot be
// opened, where it may not be written as one.
File openJournalAtName(const std::filesystem::path &journal)
{
    File file(journal, FileAccess::ReadWrite);
    if (const std::optional<std::string> refusal = journalNameRefusal(file))
        throw platform::DatabaseError(journal.string() + ": cannot open: " + *refusal);
    return file;
}

// The journal file stays for the next change: creating and removing a file per change would
// cost two flushes of the folder each time.
File openJournal(const std::filesystem::path &journal)
{
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(journal, error)))
        return openJournalAtName(journal);
    requireRealFolder(journal.parent_path());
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

// Why this process may not take the file out of its folder, as an errno value; 0 when it may: a
// folder it may write, whose sticky bit, when set, leaves another user's file to that user and the
// folder's owner.
int removalRefusal(const std::filesystem::path &file)
{
    const std::filesystem::path folder = file.parent_path();
    struct stat folderStatus
    {
    };
    struct stat fileStatus
    {
    };
    if (::stat(folder.c_str(), &folderStatus) != 0 || ::lstat(file.c_str(), &fileStatus) != 0)
        return errno;
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return errno;
    if ((folderStatus.st_mode & S_ISVTX) == 0)
        return 0;
    const uid_t user = ::geteuid();
    return fileStatus.st_uid == user || folderStatus.st_uid == user ? 0 : EPERM;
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

// The database a journal folder serves: the folder that holds it, as the claims programs keep their
// journals in the database's "Network" folder.
std::filesystem::path databaseFolderOf(const std::filesystem::path &journalFolder)
{
    return canonicalTablePath(journalFolder).parent_path();
}

// The file's path relative to the database folder; empty when it lies outside.
std::filesystem::path nameInDatabase(const std::filesystem::path &databaseFolder, const std::filesystem::path &file)
{
    if (databaseFolder.empty() || !file.is_absolute())
        return {};
    const std::filesystem::path normal = file.lexically_normal();
    auto [folderAt, fileAt] = std::mismatch(databaseFolder.begin(), databaseFolder.end(), normal.begin(), normal.end());
    if (folderAt != databaseFolder.end() || fileAt == normal.end())
        return {};
    std::filesystem::path name;
    for (; fileAt != normal.end(); ++fileAt)
        name /= *fileAt;
    return name;
}

// The journal's file name, from the table's name as the journal knows it.
std::string journalFileName(const std::filesystem::path &table)
{
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.journal", static_cast<unsigned long long>(bytes::hash(table.string())));
    return name;
}

bool isHex(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// .DB, .MB, .PX, .Xnn/.Ynn (hex field number) and .XGn/.YGn: the files a change of a table writes.
bool isTableFileExtension(const std::string &extension)
{
    if (extension == ".db" || extension == ".mb" || extension == ".px")
        return true;
    if (extension.size() != 4 || (extension[1] != 'x' && extension[1] != 'y'))
        return false;
    if (extension[2] == 'g')
        return std::isalnum(static_cast<unsigned char>(extension[3])) != 0;
    return isHex(extension[2]) && isHex(extension[3]);
}

// Whether `current` (the file's first bytes now) is what the change found or what one of its steps
// wrote, taken per disk sector, since a power cut may have left a header half written.
bool isOldOrNewHead(std::string_view current, std::string_view oldHead, const std::vector<std::string> &newHeads)
{
    constexpr std::size_t sector = 512;
    std::size_t length = oldHead.size();
    for (const std::string &head : newHeads)
        length = std::max(length, head.size());
    for (std::size_t at = 0; at < length; at += sector) {
        const std::string_view now = current.substr(std::min(at, current.size()), sector);
        const auto matches = [&](std::string_view head) {
            const std::string_view part = head.substr(std::min(at, head.size()), sector);
            return now.substr(0, part.size()) == part;
        };
        if (!matches(oldHead) && std::none_of(newHeads.begin(), newHeads.end(), matches))
            return false;
    }
    return true;
}

// The journal's refusal of the table: it is left as it is.
[[noreturn]] void refuseJournal(
    const std::filesystem::path &journal, const std::filesystem::path &dbFile, const std::string &why)
{
    throw platform::DamagedInputError(journal.string() + ": the rollback journal " + why + "; the table "
        + dbFile.string() + " is left as it is. Check the table, then remove the journal");
}

// Whether the file's first bytes are what the change found there or what one of its steps wrote;
// true where the journal knows neither, as for a file the change made.
bool holdsHeadOfTheChange(const File &file, const SavedFile &saved)
{
    const auto head = std::find_if(
        saved.regions.begin(), saved.regions.end(), [](const auto &region) { return region.first == 0; });
    const std::string_view oldHead = head == saved.regions.end() ? std::string_view() : head->second;
    std::size_t headBytes = oldHead.size();
    for (const std::string &newHead : saved.newHeads)
        headBytes = std::max(headBytes, newHead.size());
    return headBytes == 0 || isOldOrNewHead(file.readAt(0, headBytes), oldHead, saved.newHeads);
}

// A journal may only ever write into the files of the table it was found for, and only while the
// table is still the one the change was made on: not a copy restored from a backup or a table
// made anew under the same name. Its head is read through `table`, the .DB the caller holds the
// write lock on, which the put-back then writes: what another program renames in at its name
// later is judged as a copy. Names relative to the database folder become the paths this process
// reaches the files by.
void requireJournalOfTable(const std::filesystem::path &journal, const File &table,
    const std::filesystem::path &databaseFolder, std::vector<SavedFile> &files)
{
    const std::filesystem::path &dbFile = table.path();
    const auto refuse = [&](const std::string &why) { refuseJournal(journal, dbFile, why); };
    const SavedFile *tableEntry = nullptr;
    for (SavedFile &saved : files) {
        if (saved.path.is_relative()) {
            const bool inside = !saved.path.empty()
                && std::none_of(saved.path.begin(), saved.path.end(),
                    [](const std::filesystem::path &part) { return part == ".." || part == "." || part.empty(); });
            if (!inside)
                refuse("names the relative path \"" + saved.path.string() + "\", which is no file of the database");
            saved.path = databaseFolder / saved.path;
        }
        const bool companion = saved.path.parent_path() == dbFile.parent_path()
            && lowered(saved.path.stem().string()) == lowered(dbFile.stem().string())
            && isTableFileExtension(lowered(saved.path.extension().string()));
        if (!companion)
            refuse("names \"" + saved.path.string() + "\", which is not a file of the table");
        if (saved.path == dbFile)
            tableEntry = &saved;
    }
    const bool hasHead = tableEntry
        && std::any_of(tableEntry->regions.begin(), tableEntry->regions.end(),
            [](const auto &region) { return region.first == 0; });
    if (!tableEntry || tableEntry->size == fileWasAbsent || !hasHead)
        refuse("holds no header of the table");
    if (!identityAt(dbFile))
        refuse("belongs to a table that is gone");
    if (!holdsHeadOfTheChange(table, *tableEntry))
        refuse("belongs to other content of the table (restored or made anew since)");
}

} // namespace

std::filesystem::path canonicalTablePath(const std::filesystem::path &dbFile)
{
    // Inside the shared tree no part is resolved through a link: another user may have put one in
    // place of a claim folder, and the table would be taken from wherever it leads.
    if (std::optional<std::filesystem::path> shared = files::canonicalInSharedTree(dbFile))
        return *std::move(shared);
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(dbFile), error);
    if (error)
        return std::filesystem::absolute(dbFile).lexically_normal();
    return canonical;
}

std::filesystem::path journalPath(const std::filesystem::path &folder, const std::filesystem::path &dbFile)
{
    // Every process must find the same journal for the same table, whatever path it opened.
    return journalPathOfCanonical(folder, canonicalTablePath(dbFile));
}

std::filesystem::path journalPathOfCanonical(
    const std::filesystem::path &folder, const std::filesystem::path &canonicalDbFile)
{
    const std::filesystem::path base = folder.empty() ? defaultJournalFolder() : folder;
    requireRealFolder(base);
    // Workstations that mount the database at different paths, or a database restored elsewhere
    // with its journal folder, know the table by the same name inside the database only.
    const std::filesystem::path name = nameInDatabase(databaseFolderOf(base), canonicalDbFile);
    if (name.empty() && !folder.empty()) {
        // No table of the shared database: a run's own scratch table, whose folder goes when the
        // run ends. Its journal goes with it; in the shared folder it would name a table that is
        // gone, for good.
        return canonicalDbFile.parent_path() / journalFileName(canonicalDbFile);
    }
    return base / journalFileName(name.empty() ? canonicalDbFile : name);
}

std::filesystem::path journalPathByAbsoluteName(
    const std::filesystem::path &folder, const std::filesystem::path &canonicalDbFile)
{
    const std::filesystem::path base = folder.empty() ? defaultJournalFolder() : folder;
    requireRealFolder(base);
    return base / journalFileName(canonicalDbFile);
}

namespace {

BetweenStepsHook &betweenStepsHook()
{
    static BetweenStepsHook hook;
    return hook;
}

void betweenSteps(std::size_t stepsWritten, std::size_t steps)
{
    if (betweenStepsHook())
        betweenStepsHook()(stepsWritten, steps);
}

// One entry per file, however many steps write it: its old size and the old bytes under every
// write, all read before any step begins.
std::vector<SavedFile> savedContent(const std::vector<FileChange> &changes)
{
    std::vector<SavedFile> saved;
    std::vector<std::set<std::pair<std::uint64_t, std::size_t>>> savedRegions;
    for (const FileChange &change : changes) {
        if (change.changes.isEmpty())
            continue;
        auto file = std::find_if(
            saved.begin(), saved.end(), [&](const SavedFile &entry) { return entry.path == change.file->path(); });
        if (file == saved.end()) {
            saved.push_back({change.file->path(), change.file->size(), {}, {}, change.file});
            savedRegions.emplace_back();
            file = saved.end() - 1;
        }
        if (change.changes.isNewFile)
            file->size = fileWasAbsent;
        auto &regions = savedRegions[static_cast<std::size_t>(file - saved.begin())];
        for (const auto &[offset, data] : change.changes.orderedWrites()) {
            if (file->size == fileWasAbsent || offset >= file->size)
                continue;
            const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(data.size(), file->size - offset));
            if (regions.insert({offset, length}).second)
                file->regions.emplace_back(offset, change.file->readAt(offset, length));
        }
        // A file the step shortens, as an index of fewer blocks is, loses its end: put back, it
        // would have its old size with zeros there.
        const std::optional<std::uint64_t> newSize = change.changes.newSize;
        if (file->size != fileWasAbsent && newSize && *newSize < file->size) {
            const auto length = static_cast<std::size_t>(file->size - *newSize);
            if (regions.insert({*newSize, length}).second)
                file->regions.emplace_back(*newSize, change.file->readAt(*newSize, length));
        }
        if (const auto head = change.changes.writes.find(0); head != change.changes.writes.end())
            file->newHeads.push_back(head->second);
    }
    return saved;
}

File writeJournal(const std::filesystem::path &journal, const std::vector<SavedFile> &saved)
{
    // Named as every workstation finds them, whatever path it reaches the database by.
    const std::filesystem::path database = databaseFolderOf(journal.parent_path());
    std::vector<std::filesystem::path> names;
    for (const SavedFile &file : saved) {
        std::filesystem::path name = nameInDatabase(database, file.path);
        names.push_back(name.empty() ? file.path : std::move(name));
    }
    File journalFile = openJournal(journal);
    journalFile.writeAt(0, encodeJournal(saved, names));
    journalFile.sync();
    return journalFile;
}

// A file the change wrote whose name now leads to another file, or to none: what was written there
// is in a file no other program finds.
void requireWrittenFilesAtPaths(const std::vector<SavedFile> &saved)
{
    for (const SavedFile &entry : saved) {
        switch (entry.file->pathStatus()) {
        case PathStatus::SameFile:
            break;
        case PathStatus::OtherFile:
            throw platform::DatabaseError(
                entry.file->path().string() + ": the file was replaced while it was written; open the table again");
        case PathStatus::NoFile:
            throw platform::DatabaseError(entry.file->path().string() + ": the file was removed while it was written");
        }
    }
}

using Writes = std::vector<std::pair<std::uint64_t, std::string_view>>;

// Every step's writes to the file, whatever their order.
Writes writesTo(const File *file, const std::vector<FileChange> &changes)
{
    Writes writes;
    for (const FileChange &change : changes) {
        if (change.file != file)
            continue;
        const Writes ordered = change.changes.orderedWrites();
        writes.insert(writes.end(), ordered.begin(), ordered.end());
    }
    return writes;
}

// What a file found at the name of a file the change wrote holds of the change.
enum class CopyOfWrittenFile {
    // Bytes the change neither found nor wrote: another program's own file.
    No,
    // The file as the change found it.
    AsFound,
    // Some or all of what the change wrote: a copy taken while the change went on.
    WithTheChange,
};

// `found` against the file the change wrote, which holds the whole change. A copy taken at any
// point of the change holds at every offset what the change found there or what one of its steps
// wrote there, and past the file's old end the zeros of a file grown before its step writes. A
// file another program has written bytes of its own into does not, unless they are the change's.
// Past the old end and up to `cutFrom` lie the bytes the put-back cut off the file the change
// wrote without knowing them: a copy taken before the cut holds them there, and with nothing left
// to compare them with they are taken for the change's. Judged a slice at a time, as a blob file
// may be as large as the claim's documents.
CopyOfWrittenFile judgeCopy(const File &found, const SavedFile &entry, const Writes &writes, std::uint64_t cutFrom)
{
    constexpr std::size_t slice = std::size_t{1} << 20;
    const std::uint64_t oldSize = entry.size == fileWasAbsent ? 0 : entry.size;
    const std::uint64_t size = found.size();
    // Where the change found no file, a file at the name is of the change however little it holds:
    // a copy taken after the change made the file and before a step wrote it holds nothing.
    bool holdsTheChange = size != oldSize || entry.size == fileWasAbsent;
    std::string bytes;
    std::string written;
    std::string old;
    std::vector<bool> isOldKnown;
    std::vector<bool> isExplained;
    for (std::uint64_t start = 0; start < size; start += slice) {
        bytes = found.readAt(start, slice);
        if (bytes.empty())
            break;
        const std::uint64_t end = start + bytes.size();
        written = entry.file->readAt(start, bytes.size());
        // What the change found here, where it is known: under the bytes the journal saved, and
        // elsewhere below the old end what the written file still holds.
        old = written;
        old.resize(bytes.size(), '\0');
        isOldKnown.assign(bytes.size(), false);
        for (std::size_t at = 0; at < written.size() && start + at < oldSize; ++at)
            isOldKnown[at] = true;
        for (const auto &[offset, data] : entry.regions) {
            for (std::uint64_t at = std::max(offset, start); at < std::min(offset + data.size(), end); ++at) {
                old[at - start] = data[at - offset];
                isOldKnown[at - start] = true;
            }
        }
        isExplained.assign(bytes.size(), false);
        for (const auto &[offset, data] : writes) {
            for (std::uint64_t at = std::max(offset, start); at < std::min(offset + data.size(), end); ++at)
                isExplained[at - start] = isExplained[at - start] || bytes[at - start] == data[at - offset];
        }
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            const bool isOld = isOldKnown[at] && bytes[at] == old[at];
            const bool isGrown = start + at >= oldSize && bytes[at] == '\0';
            const bool isWritten = at < written.size() && bytes[at] == written[at];
            const bool isCutOff = start + at >= oldSize && start + at < cutFrom;
            if (!isOld && !isGrown && !isWritten && !isCutOff && !isExplained[at])
                return CopyOfWrittenFile::No;
            holdsTheChange = holdsTheChange || (start + at < oldSize && !isOld);
        }
    }
    return holdsTheChange ? CopyOfWrittenFile::WithTheChange : CopyOfWrittenFile::AsFound;
}

// Where the name of a file the change wrote now leads to, as the put-back judged it, and what it
// does there. A copy that holds some of the change is put back as the file the change wrote is:
// the bytes the change found, the size it found, and no file for one the change made. Left alone,
// a copy of the records would point at blob values the put-back takes out of the blob file, or a
// copy of the blob file lack the values the records point to. Another program's own file, and a
// copy as the change found it, are left as they are.
struct NameAtPutBack
{
    const SavedFile *entry = nullptr;
    // The file the name led to when it was judged; none when it led to no file.
    std::optional<FileIdentity> found;
    bool holdsTheChange = false;
    // The copy to put back, open for writing; none for a copy of a file the change made, which goes.
    std::optional<File> copy;
};

// A file of the table as its put-back knows it: what the journal saved of it, the file the change
// wrote (`saved->file`), and what the change wrote into that file as far as the put-back knows it.
// With the saved bytes, the writes tell a copy of the file that holds some of the change from
// another program's own file.
struct PutBackFile
{
    const SavedFile *saved = nullptr;
    Writes writes;
    // Whether `writes` are every write of the change, as the undo of a refused change knows them; a
    // replay knows only the bytes under what the journal saved.
    bool knowsEveryWrite = false;
    // The size the file had before the put-back cut off what the change grew it by, where it does
    // not know those bytes; 0 while nothing is cut off.
    std::uint64_t cutFrom = 0;
};

// Judging a name again when it has moved on meanwhile: another program replacing a table's files
// one after the other moves each once, not without end.
constexpr int judgementsOfAMovingName = 8;

UndoStepsHook &undoStepsHook()
{
    static UndoStepsHook hook;
    return hook;
}

// Before each of the put-back's steps on the files; counts them.
void putBackStep(std::size_t &stepsDone)
{
    if (undoStepsHook())
        undoStepsHook()(stepsDone);
    ++stepsDone;
}

bool hasMovedOn(const std::filesystem::path &name, const std::optional<FileIdentity> &judged)
{
    return identityAt(name) != judged;
}

bool isMadeByTheChange(const SavedFile &entry)
{
    return entry.size == fileWasAbsent;
}

// What the put-back came to do at a name, as its refusals say it.
const char *putBackDoing(const SavedFile &entry)
{
    return isMadeByTheChange(entry) ? "cannot remove" : "cannot put back";
}

// The file at the name, opened as File opens any: the put-back writes and removes regular files
// only, judged on the descriptor it then uses. A folder at a name is no file of the table, and
// what it holds is another program's; a pipe there would hold the put-back up; a link would lead
// it into a file that may be no file of the table. None when nothing stands at the name.
std::optional<File> openAtName(const std::filesystem::path &name, FileAccess access, const char *doing)
{
    try {
        return File(name, access);
    } catch (const OpenError &error) {
        if (error.failure() == OpenFailure::NoFile)
            throw platform::DatabaseError(name.string() + ": " + doing + ": " + error.reason());
        if (!identityAt(name))
            return std::nullopt;
        throw platform::DatabaseError(error.what());
    }
}

// Whether this process may take the file at the name away, weighed before anything is put back.
void requireRemovable(const std::filesystem::path &name)
{
    if (const int refusal = removalRefusal(name))
        throw platform::DatabaseError(name.string() + ": cannot remove: " + std::strerror(refusal));
}

// Takes the file out of its folder for good: flushed, the removal is not undone by a power cut
// after the journal that made it due is cleared. unlink, unlike std::filesystem::remove, never
// takes a folder away.
void removeFile(const std::filesystem::path &name)
{
    if (::unlink(name.c_str()) != 0 && errno != ENOENT)
        throw platform::DatabaseError(name.string() + ": cannot remove: " + std::strerror(errno));
    syncFolder(name.parent_path());
}

// What stands at the name now, opened and judged through that descriptor against the file the
// change wrote. A copy that holds some of the change is opened for writing here, and written only
// where that descriptor is the file judged, or its removal weighed, as is the removal of a file the
// change made, so that a name this process may not put back holds the put-back back before
// anything is put back.
NameAtPutBack judgeName(const PutBackFile &file)
{
    const SavedFile &entry = *file.saved;
    const std::filesystem::path &name = entry.file->path();
    const FileIdentity written = entry.file->identity();
    for (int judgement = 0; judgement < judgementsOfAMovingName; ++judgement) {
        NameAtPutBack at{&entry, std::nullopt, false, std::nullopt};
        const std::optional<File> found = openAtName(name, FileAccess::ReadOnly, putBackDoing(entry));
        if (!found)
            return at;
        at.found = found->identity();
        if (*at.found == written) {
            if (isMadeByTheChange(entry))
                requireRemovable(name);
            return at;
        }
        if (judgeCopy(*found, entry, file.writes, file.cutFrom) != CopyOfWrittenFile::WithTheChange)
            return at;
        at.holdsTheChange = true;
        if (isMadeByTheChange(entry)) {
            requireRemovable(name);
            return at;
        }
        try {
            at.copy = openAtName(name, FileAccess::ReadWrite, putBackDoing(entry));
        } catch (const platform::DatabaseError &) {
            if (hasMovedOn(name, at.found))
                continue;
            throw;
        }
        // Written only where it is the file judged.
        if (at.copy && at.copy->identity() == *at.found)
            return at;
    }
    throw platform::DatabaseError(name.string() + ": replaced again and again while the change was undone");
}

// The table's write lock on the .DB its name leads to now, where that is another file than the one
// the change holds it on: a writer that opened the table since takes its lock there, and must find
// no copy half put back. A .DB this process may only read is locked shared, which keeps out every
// writer and every reader that finds the journal, as both need the lock whole.
class LockAtTableName
{
public:
    explicit LockAtTableName(const File &table)
        : m_path(table.path())
        , m_found(identityAt(m_path))
    {
        if (!m_found || *m_found == table.identity())
            return;
        LockKind kind = LockKind::Exclusive;
        try {
            m_file.emplace(m_path, FileAccess::ReadWrite);
        } catch (const OpenError &error) {
            if (error.failure() == OpenFailure::NoFile)
                throw platform::DatabaseError(m_path.string() + ": cannot put back: " + error.reason());
            kind = LockKind::Shared;
            m_file = openAtName(m_path, FileAccess::ReadOnly, "cannot put back");
        }
        m_found = m_file ? std::optional(m_file->identity()) : std::nullopt;
        // The caller's own lock is on that file: a second one, on a descriptor of its own, would
        // wait on it.
        if (!m_file || *m_found == table.identity()) {
            m_file.reset();
            return;
        }
        m_file->lock(tableLockOffset, 1, kind, LockWait::Wait);
    }
    LockAtTableName(const LockAtTableName &) = delete;
    LockAtTableName &operator=(const LockAtTableName &) = delete;
    ~LockAtTableName()
    {
        if (m_file)
            m_file->unlock(tableLockOffset, 1);
    }

    // None where the table's name leads to no file: its other files are then no table's.
    bool leadsToATable() const { return m_found.has_value(); }
    bool isStillAtTheName() const { return !hasMovedOn(m_path, m_found); }

private:
    std::filesystem::path m_path;
    std::optional<FileIdentity> m_found;
    std::optional<File> m_file;
};

// Every name judged before anything is put back: one this process may not put back then leaves
// the files at the names agreeing with each other as they did.
std::vector<NameAtPutBack> judgeNames(const LockAtTableName &lock, const std::vector<PutBackFile> &files)
{
    std::vector<NameAtPutBack> names;
    for (const PutBackFile &file : files) {
        if (lock.leadsToATable())
            names.push_back(judgeName(file));
        else
            names.push_back({file.saved, identityAt(file.saved->file->path()), false, std::nullopt});
    }
    return names;
}

// The bytes and the size the change found.
void putBackContent(File &file, const SavedFile &entry)
{
    for (const auto &[offset, data] : entry.regions)
        file.writeAt(offset, data);
    file.truncate(entry.size);
    file.sync();
}

// The bytes the change found, through the file it wrote, and its old size where it shortened it.
// What it grew the file by stays until the names are judged and the copies there put back: a copy
// is judged against the file, so that the put-back holds none of it in memory.
void putBackFoundBytes(File &file, const SavedFile &entry)
{
    for (const auto &[offset, data] : entry.regions)
        file.writeAt(offset, data);
    if (file.size() < entry.size)
        file.truncate(entry.size);
    file.sync();
}

// The copies judged to hold some of the change, put back. The removals go first: one that fails
// all the same leaves every other name as the put-back found it.
void putBackCopiesAtNames(std::vector<NameAtPutBack> &names, std::size_t &stepsDone)
{
    for (const NameAtPutBack &at : names) {
        if (!at.holdsTheChange || at.copy)
            continue;
        const std::filesystem::path &name = at.entry->file->path();
        putBackStep(stepsDone);
        // Renamed over once more since it was judged: the file now there was not, and the last
        // judgement takes it.
        if (!hasMovedOn(name, at.found))
            removeFile(name);
    }
    for (NameAtPutBack &at : names) {
        if (!at.copy)
            continue;
        putBackStep(stepsDone);
        putBackContent(*at.copy, *at.entry);
    }
}

// Puts back what the change found, through the files it wrote, whichever names lead to them now:
// the files still in place then hold no record that points into a file taken away. A file the
// change made goes, unless its name has been given to another file meanwhile.
void putBackWrittenFiles(const std::vector<PutBackFile> &files, std::size_t &stepsDone)
{
    for (const PutBackFile &written : files) {
        const SavedFile &entry = *written.saved;
        File &file = *entry.file;
        putBackStep(stepsDone);
        if (!isMadeByTheChange(entry))
            putBackFoundBytes(file, entry);
        else if (file.pathStatus() == PathStatus::SameFile)
            removeFile(file.path());
    }
}

// The files the change grew, cut back to the sizes it found: the last of the put-back's writes,
// so that its last look at the names follows every one of them. A copy taken before the cut and
// renamed in after it is judged in the next round, which finds the bytes cut off no longer.
void cutBackGrownFiles(std::vector<PutBackFile> &files, std::size_t &stepsDone)
{
    for (PutBackFile &written : files) {
        const SavedFile &entry = *written.saved;
        const std::uint64_t grownTo = entry.file->size();
        if (isMadeByTheChange(entry) || grownTo <= entry.size)
            continue;
        putBackStep(stepsDone);
        if (!written.knowsEveryWrite)
            written.cutFrom = std::max(written.cutFrom, grownTo);
        entry.file->truncate(entry.size);
        entry.file->sync();
    }
}

// What the name leads to once the put-back has done its steps there.
std::optional<FileIdentity> identityLeft(const NameAtPutBack &at)
{
    const bool isTakenAway =
        isMadeByTheChange(*at.entry) && (at.holdsTheChange || (at.found && *at.found == at.entry->file->identity()));
    return isTakenAway ? std::nullopt : at.found;
}

// One round of the put-back: every name judged, then the copies there put back, then the files the
// change wrote, then what it grew them by cut off. True when every name still leads where the
// round left it.
bool putBackOnce(const File &table, std::vector<PutBackFile> &files, std::size_t &stepsDone)
{
    const LockAtTableName lock(table);
    std::vector<NameAtPutBack> names = judgeNames(lock, files);
    putBackCopiesAtNames(names, stepsDone);
    putBackWrittenFiles(files, stepsDone);
    cutBackGrownFiles(files, stepsDone);
    // A copy taken before its name was put back may have been renamed in since.
    putBackStep(stepsDone);
    return lock.isStillAtTheName() && std::none_of(names.begin(), names.end(), [](const NameAtPutBack &at) {
        return hasMovedOn(at.entry->file->path(), identityLeft(at));
    });
}

// The one way back for a change, refused after its steps were written or found unfinished in its
// journal: the files at the table's names first, judged against the files the change wrote, then
// the files it wrote; the names are judged again, until none has moved on, before the journal is
// cleared. A crash in between leaves the journal for the next replay, which puts back the same.
// Where a name cannot be put back, nothing at the names is put back in that round: the files there
// agree with each other as they did, and the journal stays for a program that may write them.
// Raises DatabaseError naming the file and why then; nothing otherwise.
void putBack(const File &table, std::vector<PutBackFile> &files, File &journalFile, std::size_t &stepsDone)
{
    for (int round = 0; round < judgementsOfAMovingName; ++round) {
        if (putBackOnce(table, files, stepsDone)) {
            clearJournal(journalFile);
            return;
        }
    }
    throw platform::DatabaseError(
        table.path().string() + ": its files were replaced again and again while the change was undone");
}

// A change refused after its steps are written, put back through the files it wrote, whose
// writes it knows.
void undoRefusedChange(File &table, const std::vector<SavedFile> &saved, const std::vector<FileChange> &changes,
    File &journalFile, const std::string &refusal)
{
    std::vector<PutBackFile> files;
    for (const SavedFile &entry : saved)
        files.push_back({&entry, writesTo(entry.file, changes), true, 0});
    try {
        std::size_t stepsDone = 0;
        putBack(table, files, journalFile, stepsDone);
    } catch (const platform::Error &error) {
        throw platform::DatabaseError(refusal
            + "; the change is undone when a program that may write the table's files opens the table: "
            + error.what());
    }
}

} // namespace

void setBetweenStepsHook(BetweenStepsHook hook)
{
    betweenStepsHook() = std::move(hook);
}

void setUndoStepsHook(UndoStepsHook hook)
{
    undoStepsHook() = std::move(hook);
}

std::optional<File> saveForRollback(const std::filesystem::path &journal, const std::vector<FileChange> &changes)
{
    const std::vector<SavedFile> saved = savedContent(changes);
    if (saved.empty())
        return std::nullopt;
    return writeJournal(journal, saved);
}

void commitChanges(const std::filesystem::path &journal, File &table, std::vector<FileChange> &changes,
    const std::function<void()> &confirm)
{
    const std::vector<SavedFile> saved = savedContent(changes);
    if (saved.empty())
        return;
    File journalFile = writeJournal(journal, saved);
    std::set<File *> unflushed;
    for (std::size_t step = 0; step < changes.size(); ++step) {
        FileChange &change = changes[step];
        betweenSteps(step, changes.size());
        if (change.changes.isEmpty())
            continue;
        File &file = *change.file;
        const std::optional<std::uint64_t> newSize = change.changes.newSize;
        if (newSize && *newSize > file.size())
            file.truncate(*newSize);
        for (const auto &[offset, data] : change.changes.orderedWrites())
            file.writeAt(offset, data);
        if (newSize && *newSize < file.size())
            file.truncate(*newSize);
        unflushed.insert(&file);
        if (change.flush == Flush::BeforeNextStep) {
            for (File *written : unflushed)
                written->sync();
            unflushed.clear();
        }
    }
    for (File *written : unflushed)
        written->sync();
    // A file the change created must be in its folder for good before the journal, which would
    // remove it, goes.
    for (const FileChange &change : changes) {
        if (change.changes.isNewFile)
            syncFolder(change.file->path().parent_path());
    }
    betweenSteps(changes.size(), changes.size());
    // The check before the change began does not cover the time the change took: a file renamed
    // over one of the table's meanwhile took the change's writes into a file nobody finds. The
    // change is then undone, and the journal goes.
    try {
        confirm();
        requireWrittenFilesAtPaths(saved);
    } catch (const platform::Error &refusal) {
        undoRefusedChange(table, saved, changes, journalFile, refusal.what());
        throw;
    }
    clearJournal(journalFile);
}

bool hasHotJournal(const std::filesystem::path &journal)
{
    std::error_code unseen;
    if (!std::filesystem::exists(std::filesystem::symlink_status(journal, unseen)))
        return false;
    // What stands at a journal's name is judged as a table's files are: a pipe there would hold
    // every open of the table up.
    const File file(journal, FileAccess::ReadOnly);
    return file.readAt(0, journalMagic.size()) == journalMagic;
}

namespace {

// Whether the journal holds no change, read as the close of a table reads it before taking an
// idle journal away: what is no file there is not taken away.
bool isIdleJournal(const std::filesystem::path &journal)
{
    try {
        return File(journal, FileAccess::ReadOnly).readAt(0, journalMagic.size()) != journalMagic;
    } catch (const platform::FileError &) {
        return false;
    }
}

} // namespace

void dropIdleJournal(const std::filesystem::path &journal) noexcept
{
    // A journal whose removal is lost in a power cut comes back cleared, which means nothing.
    if (isIdleJournal(journal))
        (void)::unlink(journal.c_str());
}

namespace {

// The files the journal names: the .DB the caller holds the write lock on, and the others as the
// replay finds them at their names. Each is taken for the file the change wrote, as far as the
// change got: the put-back writes through it whichever name leads to it then, and judges a copy
// renamed in meanwhile against it. What it holds under the bytes the journal saved is read before
// anything is put back, as the undo of a refused change knows it from the change itself; what the
// change grew it by stays in the file until the put-back is done. A name that leads to no file has
// nothing to put back.
class FilesAtNames
{
public:
    FilesAtNames(std::vector<SavedFile> &saved, File &table)
    {
        for (SavedFile &entry : saved) {
            if (entry.path == table.path()) {
                entry.file = &table;
            } else {
                std::optional<File> opened = openAtName(
                    entry.path, isMadeByTheChange(entry) ? FileAccess::ReadOnly : FileAccess::ReadWrite,
                    putBackDoing(entry));
                if (!opened)
                    continue;
                entry.file = &m_open.emplace_back(std::move(*opened));
            }
            m_files.push_back({&entry, heldBytes(entry), false, 0});
        }
    }

    std::vector<PutBackFile> &files() { return m_files; }

    // Every file found at a name holds at its start what the change found there or what one of its
    // steps wrote: another table's file renamed in before the replay opened it is not written.
    void requireFilesOfTheChange(const std::filesystem::path &journal, const std::filesystem::path &dbFile) const
    {
        for (const PutBackFile &file : m_files) {
            if (!holdsHeadOfTheChange(*file.saved->file, *file.saved))
                refuseJournal(journal, dbFile,
                    "belongs to other content of \"" + file.saved->path.filename().string()
                        + "\" (replaced, restored or made anew since)");
        }
    }

private:
    Writes heldBytes(const SavedFile &entry)
    {
        Writes held;
        for (const auto &[offset, data] : entry.regions)
            held.emplace_back(offset, m_held.emplace_back(entry.file->readAt(offset, data.size())));
        return held;
    }

    // Lists: the put-back holds on to their elements by address.
    std::list<File> m_open;
    std::list<std::string> m_held;
    std::vector<PutBackFile> m_files;
};

} // namespace

bool rollBack(const std::filesystem::path &journal, File &table)
{
    if (!hasHotJournal(journal))
        return false;
    const std::filesystem::path &dbFile = table.path();
    File journalFile = openJournalAtName(journal);
    const std::string content = journalFile.readAt(0, static_cast<std::size_t>(journalFile.size()));
    std::optional<std::vector<SavedFile>> files = decodeJournal(content);
    if (!files) {
        // Cut short, the journal never reached the table.
        clearJournal(journalFile);
        return true;
    }
    requireJournalOfTable(journal, table, databaseFolderOf(journal.parent_path()), *files);
    std::size_t stepsDone = 0;
    putBackStep(stepsDone);
    const auto cannotPutBack = [&](const platform::Error &error) {
        return platform::DatabaseError(dbFile.string()
            + ": a change that did not finish is undone when a program that may write the table's files opens "
              "the table: "
            + error.what());
    };
    // The journal is cleared only once every name is put back: until then it stays for a program
    // that may write the files.
    std::optional<FilesAtNames> found;
    try {
        found.emplace(*files, table);
    } catch (const platform::Error &error) {
        throw cannotPutBack(error);
    }
    found->requireFilesOfTheChange(journal, dbFile);
    try {
        putBack(table, found->files(), journalFile, stepsDone);
    } catch (const platform::Error &error) {
        throw cannotPutBack(error);
    }
    return true;
}

void requireJournalFolder(const std::filesystem::path &journalFolder)
{
    requireRealFolder(journalFolder.empty() ? defaultJournalFolder() : journalFolder);
}

void requireUsableJournal(const std::filesystem::path &journalFolder, const std::filesystem::path &dbFile)
{
    const std::filesystem::path journal = journalPath(journalFolder, dbFile);
    std::error_code unseen;
    if (!std::filesystem::exists(std::filesystem::symlink_status(journal, unseen)))
        return;
    std::string reason;
    try {
        const File writable(journal, FileAccess::ReadWrite);
        const std::optional<std::string> refusal = journalNameRefusal(writable);
        if (!refusal)
            return;
        reason = *refusal;
    } catch (const OpenError &error) {
        reason = error.reason();
        // What is no file there is neither written nor taken away by a table's change.
        if (error.failure() == OpenFailure::NoFile)
            throw platform::DatabaseError("The journal \"" + journal.string() + "\" of "
                + dbFile.filename().string() + " can be neither written nor removed: " + reason);
    }
    // Holding no change, it goes when the table is next closed, and the change after that makes
    // a journal of its own.
    if (isIdleJournal(journal) && removalRefusal(journal) == 0)
        return;
    throw platform::DatabaseError("The journal \"" + journal.string() + "\" of " + dbFile.filename().string()
        + " can be neither written nor removed: " + reason);
}

} // namespace paradox
