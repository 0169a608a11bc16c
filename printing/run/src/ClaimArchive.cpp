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

// What the archive takes from the claim folder: its regular files, and the sub-folders that could
// not be read.
struct ClaimFiles
{
    std::vector<fs::path> files;
    std::vector<archive::AddFailure> unreadableFolders;
};

// Regular files only: a link could lead out of the claim folder into files that are not the
// claim's. A sub-folder that cannot be read is noted and the walk goes on without it.
void collectFiles(const fs::path &folder, ClaimFiles &found)
{
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code statusError;
        const fs::file_status status = it->symlink_status(statusError);
        if (fs::is_directory(status))
            collectFiles(it->path(), found);
        else if (fs::is_regular_file(status))
            found.files.push_back(it->path());
    }
    if (error)
        found.unreadableFolders.push_back({archive::AddFailure::CannotOpen, error.message(), folder});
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

void addClaimFolder(archive::ZipWriter &zip, const fs::path &databaseFolder, int &filesLeftOut)
{
    ClaimFiles found;
    collectFiles(files::toPath(core::GetClaimFolder()), found);
    for (const archive::AddFailure &failure : found.unreadableFolders)
        reportLeftOut(failure, filesLeftOut);
    std::sort(found.files.begin(), found.files.end());
    for (const fs::path &file : found.files)
        addFile(zip, file, file.lexically_relative(databaseFolder).generic_string(), filesLeftOut);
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
