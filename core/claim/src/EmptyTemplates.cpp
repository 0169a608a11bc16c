#include "core/EmptyTemplates.h"

#include "core/GuardedTables.h"
#include "core/Misc_Funcs.h"
#include "core/ProgInfo.h"

#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <files/Durable.h>
#include <files/Paths.h>
#include <files/SharedFile.h>
#include <files/SharedTree.h>
#include <text/Errors.h>
#include <text/Strings.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace core {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view TemplateFolderName = "EMPTY";
// Between a table's name and the unique part of its files' temporary names, and in its lock file's
// name: "ALEAdvances~creating1f2e3d4c.db", "ALEAdvances~creating.lck".
constexpr std::string_view UnfinishedMark = "~creating";
constexpr std::string_view TableLockExtension = ".lck";
constexpr std::string_view DataExtension = ".DB";

std::string_view withoutTrailingSeparator(std::string_view folder)
{
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.remove_suffix(1);
    return folder;
}

fs::path folderPath(std::string_view folder)
{
    const std::string_view trimmed = withoutTrailingSeparator(folder);
    if (trimmed.empty())
        throw platform::FileError("No claim folder given");
    return files::toPath(trimmed);
}

const fs::path &requireFolder(const fs::path &folder)
{
    if (folder.empty())
        throw platform::FileError("No claim folder given");
    return folder;
}

fs::path templateFolder()
{
    return files::resolvePath(
        files::toPath(withoutTrailingSeparator(GetAliasPath(ClaimsDatabaseAlias))), TemplateFolderName);
}

// The templates folder may hold the database engine's own log and lock notes; they are no part of
// any table and must never reach a claim folder.
bool isEngineNote(const std::string &fileName)
{
    const std::string upper = text::UpperCase(fileName);
    return upper == "ERRORLOG.TXT" || upper == "LOCKOUT.TXT";
}

// Whatever is no folder by its own name: a link is judged, and refused, where it is read.
bool isFile(const fs::path &entry)
{
    std::error_code error;
    return !fs::is_directory(fs::symlink_status(entry, error));
}

bool existsIgnoringCase(const fs::path &folder, std::string_view fileName)
{
    std::error_code error;
    return fs::exists(files::resolvePath(folder, fileName), error);
}

std::string changedExtension(std::string_view fileName, std::string_view extension)
{
    const std::size_t dot = fileName.find_last_of('.');
    return std::string(fileName.substr(0, dot)) + std::string(extension);
}

std::string extensionOf(const std::string &fileName)
{
    const std::size_t dot = fileName.find_last_of('.');
    return dot == std::string::npos ? std::string() : fileName.substr(dot);
}

std::string stemOf(const std::string &fileName)
{
    return fileName.substr(0, fileName.find_last_of('.'));
}

std::string nameOf(const fs::path &file)
{
    return files::fromPath(file.filename());
}

bool isDataFile(const std::string &fileName)
{
    return text::UpperCase(extensionOf(fileName)) == DataExtension;
}

void showTemplateFailure(const platform::Error &error, std::string_view operation)
{
    std::string text = error.what();
    text += "\r\n";
    text += operation;
    text += " Failed, Call ";
    text += GetSupportName();
    text += '.';
    NoteShownFailure(std::string(operation) + " failed: " + error.what());
    dialogs::showMessage(dialogs::Style::Error, "Error", text, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

// A table's template files and the name the table takes in the target folder.
struct TemplateTable
{
    std::string name; // cp1252, without extension
    std::vector<fs::path> sources;
};

// The template files the mask matches, by table: files of one base name, whatever its case.
std::vector<TemplateTable> templateTables(std::string_view mask)
{
    std::map<std::string, TemplateTable> tables;
    for (const fs::path &entry : files::findByMask(templateFolder(), mask)) {
        const std::string name = files::fromPath(entry.filename());
        if (!isFile(entry) || isEngineNote(name))
            continue;
        TemplateTable &table = tables[text::UpperCase(stemOf(name))];
        if (table.name.empty())
            table.name = stemOf(name);
        table.sources.push_back(entry);
    }
    std::vector<TemplateTable> found;
    for (auto &[key, table] : tables)
        found.push_back(std::move(table));
    return found;
}

std::string lockFileName(const std::string &table)
{
    return table + std::string(UnfinishedMark) + std::string(TableLockExtension);
}

// What a run killed while it made the table left: its files under temporary names, and the files
// it had renamed into place before its .db, which belong to no table.
void removeUnfinishedFiles(const fs::path &folder, const std::string &table)
{
    const std::string unfinishedStem = text::UpperCase(table + std::string(UnfinishedMark));
    const std::string lockName = text::UpperCase(lockFileName(table));
    bool dataFileLeft = false;
    for (const fs::path &entry : files::findByMask(folder, table + "~*.*")) {
        const std::string name = text::UpperCase(files::fromPath(entry.filename()));
        if (!isFile(entry) || name == lockName || !name.starts_with(unfinishedStem))
            continue;
        dataFileLeft = dataFileLeft || isDataFile(name);
        fs::remove(entry);
    }
    if (!dataFileLeft || existsIgnoringCase(folder, table + std::string(DataExtension)))
        return;
    for (const fs::path &entry : files::findByMask(folder, table + ".*")) {
        if (isFile(entry))
            fs::remove(entry);
    }
}

std::string uniqueSuffix()
{
    thread_local std::mt19937 generator{std::random_device{}()};
    char unique[9];
    std::snprintf(unique, sizeof unique, "%08x", static_cast<unsigned>(generator()));
    return unique;
}

// Copies the open file's bytes into a new file at `target`, flushed before it returns.
void copyBytes(const files::SharedFile &source, const fs::path &target)
{
    files::SharedPathRefusal refusal;
    const int out = files::openInSharedTree(target, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666, &refusal);
    if (out < 0) {
        const int error = errno;
        if (!refusal.part.empty())
            throw files::SharedFileError("The folder " + files::describeRefusal(refusal), files::describeRefusal(refusal));
        throw files::SharedFileError(std::strerror(error), std::strerror(error));
    }
    struct Closer
    {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } const closer{out};
    std::array<char, 64 * 1024> buffer;
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(source.descriptor(), buffer.data(), buffer.size(), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw files::SharedFileError(std::strerror(errno), std::strerror(errno));
        if (got == 0)
            break;
        for (ssize_t written = 0; written < got;) {
            const ssize_t count = ::write(out, buffer.data() + written, static_cast<std::size_t>(got - written));
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                throw files::SharedFileError(std::strerror(errno), std::strerror(errno));
            written += count;
        }
        offset += got;
    }
    if (::fsync(out) != 0)
        throw files::SharedFileError(std::strerror(errno), std::strerror(errno));
}

// An error of the seed, carried past the template box to the caller as it was raised.
struct SeedFailure
{
    std::exception_ptr error;
};

// The files of one table under their temporary names. Whatever is not renamed into place goes
// with this object, also when a step fails.
class UnfinishedTable
{
public:
    UnfinishedTable(fs::path folder, std::string name)
        : m_folder(std::move(folder))
        , m_name(std::move(name))
        , m_temporaryName(m_name + std::string(UnfinishedMark) + uniqueSuffix())
    {
    }
    ~UnfinishedTable()
    {
        for (const fs::path &file : madeFiles()) {
            std::error_code ignored;
            fs::remove(file, ignored);
        }
    }
    UnfinishedTable(const UnfinishedTable &) = delete;
    UnfinishedTable &operator=(const UnfinishedTable &) = delete;

    // The template is read through its descriptor and never through a link: the templates folder
    // lies in the folder every user of the office writes, so a link put at a template's name (or in
    // place of the folder) would copy a file of the link maker's choosing into the claim or the
    // archive. The copy is a file this program makes, with the mode the office's umask gives, not
    // the template's own.
    void copy(const fs::path &source)
    {
        const fs::path file = files::joinPath(m_folder, m_temporaryName + extensionOf(nameOf(source)));
        try {
            const std::optional<files::SharedFile> opened = files::SharedFile::open(source, files::SharedAccess::Read);
            if (!opened)
                throw files::SharedFileError(std::make_error_code(std::errc::no_such_file_or_directory).message(),
                                             "");
            copyBytes(*opened, file);
        } catch (const files::SharedFileError &error) {
            // The folder written to goes with the reason, as for any failed copy.
            throw platform::FileError(error.what() + std::string(" : Error Copying File : ")
                                      + files::displayName(source) + " to " + files::displayName(m_folder));
        }
    }

    bool hasDataFile() const { return existsIgnoringCase(m_folder, m_temporaryName + std::string(DataExtension)); }

    void seed(const TableSeed &seed)
    {
        {
            db::Dataset table;
            table.setDatabaseName(m_folder);
            table.setTableName(m_temporaryName + std::string(DataExtension));
            table.setOpenMode(db::OpenMode::Exclusive);
            table.open();
            try {
                seed(table);
            } catch (...) {
                throw SeedFailure{std::current_exception()};
            }
        }
        // Every file of the table now, with any a write made that the templates lack.
        for (const fs::path &file : madeFiles())
            files::syncFile(file);
    }

    // Renames the files into place, each only where the folder has no file of that name, and the
    // .db last, once the other names are on disk: until then the table does not exist.
    void place()
    {
        std::vector<fs::path> order = madeFiles();
        std::stable_partition(
            order.begin(), order.end(), [](const fs::path &file) { return !isDataFile(nameOf(file)); });
        for (const fs::path &file : order) {
            const std::string fileName = nameOf(file);
            if (isDataFile(fileName))
                files::syncFolder(m_folder);
            // The folder's own file stays; the copy goes with this object.
            const std::string placedName = m_name + extensionOf(fileName);
            if (!existsIgnoringCase(m_folder, placedName))
                (void)files::moveIntoPlace(file, files::joinPath(m_folder, placedName));
        }
        files::syncFolder(m_folder);
    }

private:
    std::vector<fs::path> madeFiles() const { return files::findByMask(m_folder, m_temporaryName + ".*"); }

    fs::path m_folder;
    std::string m_name;
    std::string m_temporaryName;
};

enum class ExistingTable {
    LeftWhole, // its .db there: nothing is copied
    Completed, // the files it lacks are copied
};

// A folder that is not there fails the copy of the table's first file, as it always did.
void requireTargetFolder(const fs::path &folder, const TemplateTable &table)
{
    std::error_code error;
    if (!fs::is_directory(folder, error))
        throw platform::FileError(std::make_error_code(std::errc::no_such_file_or_directory).message()
            + " : Error Copying File : " + files::displayName(table.sources.front()) + " to "
            + files::displayName(folder));
}

void makeTable(const fs::path &folder, const TemplateTable &table, const TableSeed &seed, ExistingTable existing)
{
    requireTargetFolder(folder, table);
    const files::LockFile lock(files::joinPath(folder, lockFileName(table.name)));
    if (existing == ExistingTable::LeftWhole && existsIgnoringCase(folder, table.name + std::string(DataExtension)))
        return;
    removeUnfinishedFiles(folder, table.name);
    UnfinishedTable unfinished(folder, table.name);
    for (const fs::path &source : table.sources) {
        if (!existsIgnoringCase(folder, table.name + extensionOf(nameOf(source))))
            unfinished.copy(source);
    }
    if (seed && unfinished.hasDataFile())
        unfinished.seed(seed);
    unfinished.place();
}

} // namespace

bool CopyEmptyClaimComponent(std::string_view folder, std::string_view mask, const TableSeed &seed)
{
    try {
        const fs::path target = folderPath(folder);
        // The data file decides: a claim whose table lost an index file keeps the table as it is.
        const std::string dataFile = changedExtension(mask, ".db");
        if (existsIgnoringCase(target, dataFile)) {
            files::LockFile::removeAbandoned(files::resolvePath(target, lockFileName(changedExtension(mask, ""))));
            return true;
        }
        for (const TemplateTable &table : templateTables(mask))
            makeTable(target, table, seed, ExistingTable::LeftWhole);
        return true;
    } catch (const platform::Error &error) {
        showTemplateFailure(error, "CopyEmptyClaimComponent");
        return false;
    } catch (const fs::filesystem_error &error) {
        showTemplateFailure(platform::FileError(error.what()), "CopyEmptyClaimComponent");
        return false;
    } catch (const SeedFailure &failure) {
        std::rethrow_exception(failure.error);
    }
}

bool MakeTempEmptyCopy(const fs::path &folder, std::string_view name, std::string_view newName)
{
    try {
        const fs::path &target = requireFolder(folder);
        for (TemplateTable table : templateTables(std::string(name) + ".*")) {
            table.name = std::string(newName);
            makeTable(target, table, {}, ExistingTable::Completed);
        }
        return true;
    } catch (const platform::Error &error) {
        showTemplateFailure(error, "MakeTempEmptyCopy");
        return false;
    } catch (const fs::filesystem_error &error) {
        showTemplateFailure(platform::FileError(error.what()), "MakeTempEmptyCopy");
        return false;
    }
}

bool IsUnfinishedTableFile(std::string_view fileName)
{
    return text::UpperCase(fileName).find(text::UpperCase(UnfinishedMark)) != std::string::npos;
}

bool DeleteFolderFilesByMask(const fs::path &folder, std::string_view mask)
{
    bool allDeleted = true;
    for (const fs::path &entry : files::findByMask(requireFolder(folder), mask)) {
        if (!allDeleted)
            break;
        if (!isFile(entry))
            continue;
        std::error_code error;
        allDeleted = fs::remove(entry, error) && !error;
    }
    return allDeleted;
}

} // namespace core
