#include "printing/ClaimArchive.h"

#include "printing/ReportBlocks.h"
#include "printing/RunStages.h"

#include "Boxes.h"

#include <archive/Zip.h>
#include <core/ClaimTables.h>
#include <core/EmptyTemplates.h>
#include <core/GuardedTables.h>
#include <core/Misc_Funcs.h>
#include <files/Paths.h>
#include <files/SharedFile.h>
#include <text/Errors.h>
#include <text/Strings.h>

#include <algorithm>
#include <iostream>
#include <vector>

namespace printing {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view ArcsMask = "arcs1.*";
constexpr std::string_view ArchiveComment = "Varentis Archive";

// arcs1 holds a copy of the claim's row: it leaves the private folder with the archive, never
// stays behind.
class ArcsFilesGuard
{
public:
    explicit ArcsFilesGuard(fs::path folder)
        : m_folder(std::move(folder))
    {
    }
    ~ArcsFilesGuard()
    {
        try {
            core::DeleteFolderFilesByMask(m_folder, ArcsMask);
        } catch (const platform::Error &error) {
            std::cerr << error.what() << '\n';
        }
    }
    ArcsFilesGuard(const ArcsFilesGuard &) = delete;
    ArcsFilesGuard &operator=(const ArcsFilesGuard &) = delete;

private:
    fs::path m_folder;
};

void copyClaimRow(const fs::path &databaseFolder, const fs::path &privateFolder)
{
    db::Dataset claims;
    claims.setDatabaseName(databaseFolder);
    claims.setTableName("claims.db");
    claims.setOpenMode(db::OpenMode::ReadOnly);
    claims.open();
    db::Dataset arcs;
    arcs.setDatabaseName(privateFolder);
    arcs.setTableName("arcs1.db");
    arcs.setOpenMode(db::OpenMode::Exclusive);
    arcs.open();
    const std::int32_t claimId = core::ClaimTable->fieldByName("ClaimId").asInteger();
    if (!claims.locate("ClaimId", {claimId}))
        throw platform::DatabaseError("claims.db: no claim " + std::to_string(claimId) + " to archive");
    arcs.append();
    core::CopyMatchingFields(claims, arcs);
    arcs.post();
}

// A file of the claim folder as the walk found it: opened, or why it could not be.
struct ClaimFile
{
    fs::path relativeName; // to the claim folder
    std::optional<files::SharedFile> file;
    std::optional<archive::AddFailure> failure;
};

// What the archive takes from the claim folder: its regular files, and the sub-folders that could
// not be read.
struct ClaimFiles
{
    std::vector<ClaimFile> files;
    std::vector<archive::AddFailure> unreadableFolders;
};

// Regular files only: a link could lead out of the claim folder into files that are not the
// claim's, and a pipe or a device never ends. Other users share the folder and may swap any name
// for a link while the walk goes on, so each entry is opened by the descriptor of its folder, never
// through a link, and the archive takes what that descriptor reads. A sub-folder that cannot be
// read is noted and the walk goes on without it.
void collectFiles(const files::SharedFolder &folder, const fs::path &relativeName, ClaimFiles &found)
{
    std::vector<std::string> names;
    try {
        names = folder.names();
    } catch (const files::SharedFileError &error) {
        found.unreadableFolders.push_back({archive::AddFailure::CannotOpen, error.reason(), folder.path()});
        return;
    }
    for (const std::string &name : names) {
        try {
            files::SharedEntry entry = folder.entry(name);
            if (entry.folder)
                collectFiles(*entry.folder, relativeName / name, found);
            else if (entry.file && !IsSkippedArchiveFile(name))
                found.files.push_back({relativeName / name, std::move(entry.file), std::nullopt});
        } catch (const files::SharedFileError &error) {
            if (!IsSkippedArchiveFile(name))
                found.files.push_back({relativeName / name, std::nullopt,
                    archive::AddFailure{archive::AddFailure::CannotOpen, error.reason(), folder.path() / name}});
        }
    }
}

void reportLeftOut(const archive::AddFailure &failure, int &filesLeftOut)
{
    showError(ArchiveFailureText("Add: ", failure));
    ++filesLeftOut;
}

void addFile(archive::ZipWriter &zip, const fs::path &file, const std::string &entryName, int &filesLeftOut)
{
    if (IsSkippedArchiveFile(file.filename().string()))
        return;
    if (const auto failure = zip.addFile(file, entryName))
        reportLeftOut(*failure, filesLeftOut);
}

// The claim folder opened from the database folder a part at a time, never through a link: the
// folder's name was checked, and a link put in its place since would lead elsewhere.
files::SharedFolder openClaimFolder(const fs::path &databaseFolder, const fs::path &claimFolder)
{
    const fs::path inside = claimFolder.lexically_relative(databaseFolder);
    if (inside.empty() || *inside.begin() == "..")
        return files::SharedFolder::open(claimFolder);
    files::SharedFolder folder = files::SharedFolder::open(databaseFolder);
    for (const fs::path &part : inside) {
        if (part == ".")
            continue;
        files::SharedEntry entry = folder.entry(part.string());
        if (!entry.folder)
            throw platform::FileError("Cannot open the folder \"" + files::displayName(folder.path() / part)
                                      + "\": it is no folder");
        folder = std::move(*entry.folder);
    }
    return folder;
}

void addClaimFolder(archive::ZipWriter &zip, const fs::path &databaseFolder, int &filesLeftOut)
{
    const fs::path claimFolder = files::toPath(core::GetClaimFolder());
    ClaimFiles found;
    try {
        collectFiles(openClaimFolder(databaseFolder, claimFolder), {}, found);
    } catch (const files::SharedFileError &error) {
        found.unreadableFolders.push_back({archive::AddFailure::CannotOpen, error.reason(), claimFolder});
    } catch (const platform::FileError &error) {
        found.unreadableFolders.push_back({archive::AddFailure::CannotOpen, error.what(), claimFolder});
    }
    for (const archive::AddFailure &failure : found.unreadableFolders)
        reportLeftOut(failure, filesLeftOut);
    std::sort(found.files.begin(), found.files.end(),
        [](const ClaimFile &left, const ClaimFile &right) { return left.relativeName < right.relativeName; });
    for (ClaimFile &claimFile : found.files) {
        const std::string entryName = (claimFolder / claimFile.relativeName).lexically_relative(databaseFolder)
                                          .generic_string();
        std::optional<archive::AddFailure> failure = claimFile.failure;
        if (claimFile.file)
            failure = zip.addFile(std::move(*claimFile.file), entryName);
        if (failure)
            reportLeftOut(*failure, filesLeftOut);
    }
}

void addArcsFiles(archive::ZipWriter &zip, const fs::path &privateFolder, int &filesLeftOut)
{
    for (const fs::path &file : files::findByMask(privateFolder, ArcsMask)) {
        if (fs::is_regular_file(file))
            addFile(zip, file, file.filename().string(), filesLeftOut);
    }
}

} // namespace

bool IsSkippedArchiveFile(std::string_view fileName)
{
    const std::string name = text::UpperCase(fileName);
    const std::size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    return name.find("LOCKOUT.TXT") != std::string::npos || name.find("ERRORLOG.TXT") != std::string::npos
        || extension == ".LCK" || extension == ".NET" || core::IsUnfinishedTableFile(fileName);
}

std::string ArchiveFailureText(std::string_view operation, const archive::AddFailure &failure)
{
    const std::string fileName = files::displayName(failure.file.filename());
    std::string text = std::string(operation) + "ErrorCode : " + std::to_string(failure.code) + " - " + failure.text
        + "\r\nFilename: " + fileName;
    const std::string upper = text::UpperCase(fileName);
    if (failure.code == archive::AddFailure::CannotOpen && (upper == "IMAGE.MB" || upper == "SCNDOC.MB"))
        text += "\r\nVerify your Images and Scan Documents for this claim.";
    return text;
}

std::optional<ClaimArchiveFile> BuildClaimArchive()
{
    const StageTimer timer(RunStage::Archive);
    ClaimArchiveFile archive{MakeTempFileName("RQX"), 0};
    const fs::path &privateFolder = core::TempFolder;
    const fs::path databaseFolder = files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias));

    core::DeleteFolderFilesByMask(privateFolder, ArcsMask);
    ArcsFilesGuard arcsGuard(privateFolder);
    if (!core::MakeTempEmptyCopy(privateFolder, "Claims", "Arcs1")) {
        // The copy's own box has gone by; this one is what an unattended run's reader meets first.
        showError("Could not create RQX file for Closing Report Upload\r\n" + core::ShownFailureCause());
        return std::nullopt;
    }

    archive::ZipWriter zip(archive.file, archive::Compression::Fastest);
    copyClaimRow(databaseFolder, privateFolder);
    addClaimFolder(zip, databaseFolder, archive.filesLeftOut);
    addArcsFiles(zip, privateFolder, archive.filesLeftOut);
    zip.setComment(ArchiveComment);
    zip.close();
    return archive;
}

} // namespace printing
