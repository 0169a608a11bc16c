#include "Reading.h"

#include <text/Errors.h>

#include <system_error>

namespace claimdb {

namespace {

// The claim printer's name for the folder, beside its claims database.
constexpr const char *networkFolderName = "Network";

} // namespace

std::filesystem::path claimsJournalFolder(const std::filesystem::path &dbFile)
{
    std::error_code error;
    const std::filesystem::path table = std::filesystem::absolute(dbFile, error);
    if (error)
        return {};
    for (std::filesystem::path folder = table.parent_path();; folder = folder.parent_path()) {
        const std::filesystem::path candidate = folder / networkFolderName;
        if (std::filesystem::is_directory(candidate, error))
            return candidate;
        if (folder == folder.parent_path())
            return {};
    }
}

paradox::Table openForReading(const std::filesystem::path &dbFile, const ReadOptions &options)
{
    // The journal layer makes a missing folder; a mistyped one would then silently hold nothing.
    std::error_code error;
    if (!options.journalFolder.empty() && !std::filesystem::is_directory(options.journalFolder, error))
        throw platform::FileError("the journal folder \"" + options.journalFolder.string() + "\" does not exist");
    paradox::OpenOptions open;
    open.mode = paradox::OpenMode::ReadOnly;
    open.journalFolder = options.journalFolder.empty() ? claimsJournalFolder(dbFile) : options.journalFolder;
    return paradox::Table::open(dbFile, open);
}

} // namespace claimdb
