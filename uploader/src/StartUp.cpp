#include "uploader/Settings.h"

#include "Boxes.h"

#include <core/Misc_Funcs.h>
#include <db/Catalogue.h>
#include <files/Paths.h>
#include <files/PrivateFolder.h>
#include <text/Errors.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <optional>

#include <unistd.h>

namespace uploader {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view EmptyTemplatesAlias = "KRVEMPTY";
constexpr std::string_view NewSetupAlias = "KRVNEWSETUP";
constexpr std::string_view PrivateFolderPrefix = "Varentis-";

std::optional<files::PrivateFolder> privateFolder;

// The folder the system names for temporary files, whether or not it is usable: it serves when no
// private folder can be made there, and it is what the message names.
fs::path temporaryFolder()
{
    return fs::path(QFile::encodeName(QDir::tempPath()).toStdString());
}

// A sub-folder of the claims database folder; none while that folder is unknown, as "/Empty" alone
// would name a folder at the root of the file system.
std::string subFolder(const std::string &folder, std::string_view name)
{
    return folder.empty() ? std::string() : folder + "/" + std::string(name);
}

void setupNetworkFolder()
{
    const std::string databaseFolder = core::GetAliasPath(core::ClaimsDatabaseAlias);
    const std::string shownFolder = databaseFolder + "/Network";
    try {
        const fs::path database = files::toPath(databaseFolder);
        const fs::path network = files::joinPath(database, "Network");
        // Only the folder itself: the claims database folder is never made (start-up checked it).
        std::error_code error;
        if (!fs::is_directory(database, error))
            throw platform::FileError("The claims database folder " + files::displayName(database) + " is not there");
        // Every program of the product journals its table changes there, so that one rolls back
        // what another left unfinished. It stays the journal folder even when it cannot serve: the
        // tables are then refused, as the claim printer refuses them, instead of being changed
        // through a journal elsewhere that no other program would find after a kill.
        db::setJournalFolder(network);
        db::requireJournalFolder();
    } catch (const platform::Error &error) {
        showPlainMessage("Net Directory was not set\n\rNet Directory: " + shownFolder + "\n\r" + error.what()
            + "\n\r\n\rPlease call Tech Support.");
    }
}

} // namespace

void SetupBDEAliases(std::string_view aliasName)
{
    const std::string folder = ReadAliasFromIni(aliasName);
    core::setAliasPath(core::ClaimsDatabaseAlias, folder);
    core::setAliasPath(EmptyTemplatesAlias, subFolder(folder, "Empty"));
    core::setAliasPath(NewSetupAlias, subFolder(folder, "NewSetup"));
    setupNetworkFolder();
}

void SetupPrivateDir()
{
    // A fresh folder holds no lock files a database engine left behind: there are none to clear.
    privateFolder.reset();
    try {
        privateFolder.emplace(PrivateFolderPrefix);
        core::TempFolder = privateFolder->path();
    } catch (const platform::Error &error) {
        core::TempFolder = temporaryFolder();
        const fs::path wanted = temporaryFolder() / (std::string(PrivateFolderPrefix) + "XXXXXX");
        showErrorBox("Could not set BDE Private Directory to\r\n  " + files::displayName(wanted) + "\r\n"
            + "ERROR: " + error.what() + "\r\n" + "Please contact Technical Support");
    }
}

std::optional<std::string> SharedTablesRefusal()
{
    try {
        db::requireJournalFolder();
    } catch (const platform::Error &error) {
        return error.what();
    }
    // A folder that may be read but not written takes no journal: every change of a table would be
    // refused at its start, and each pass would meet the refusal again.
    const fs::path folder = db::journalFolder();
    if (!folder.empty() && ::access(folder.c_str(), W_OK | X_OK) != 0)
        return "The journal folder \"" + files::displayName(folder) + "\" cannot be written: " + std::strerror(errno);
    // The same for a journal another user left in it, which this one may neither write nor take
    // away, of a table the passes change. The claims list's stamp is left out: its failure costs
    // nothing but the stamp.
    const fs::path claims = files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias));
    for (const std::string_view table : {"VTPrintQueue.DB", "ClaimMilestones.DB"}) {
        try {
            db::requireUsableJournal(files::resolvePath(claims, table));
        } catch (const platform::Error &error) {
            return error.what();
        }
    }
    return std::nullopt;
}

fs::path PrivateDirectory()
{
    return privateFolder ? privateFolder->path() : temporaryFolder();
}

void ReleasePrivateDir()
{
    if (privateFolder && core::TempFolder == privateFolder->path())
        core::TempFolder = temporaryFolder();
    privateFolder.reset();
}

} // namespace uploader
