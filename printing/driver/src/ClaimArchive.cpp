/*
 * Packs the current claim into a temporary zip: the files of its folder, then an arcs1 table that
 * holds a copy of its claims.db row. BuildClaimArchive drives the steps in a fixed order, since
 * arcs1 must be created empty, then filled, and only then zipped. A guard object deletes the arcs1
 * files again however the build ends. A file that cannot be added is reported in a box and the
 * rest still go in, whereas a claim missing from claims.db throws and ends the build.
 */
#include "printing/ClaimArchive.h"

#include "printing/ReportBlocks.h"

#include <archive/Zip.h>
#include <core/ClaimTables.h>
#include <core/EmptyTemplates.h>
#include <core/GuardedTables.h>
#include <core/Misc_Funcs.h>
#include <dialogs/MessageBox.h>
#include <files/Paths.h>
#include <text/Errors.h>
#include <text/Strings.h>

#include <algorithm>
#include <iostream>
#include <vector>

namespace printing {

namespace fs = std::filesystem;

namespace {

// Takes in the table file and its companions with other extensions; the cleanup and the zipping
// share it, so what is packed is also what gets deleted.
constexpr std::string_view ArcsMask = "arcs1.*";
constexpr std::string_view ArchiveComment = "Varentis Archive";

void showError(const std::string &text)
{
    dialogs::showMessage(dialogs::Style::Error, "Error", text, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

// arcs1 holds a copy of the claim's row: it leaves the private folder with the archive, never
// stays behind.
class ArcsFilesGuard
{
public:
    explicit ArcsFilesGuard(std::string folder)
        : m_folder(std::move(folder))
    {
    }
    // Runs during unwinding too, when a second exception leaving the destructor would end the
    // program, so a failed deletion is only written to the error stream.
    ~ArcsFilesGuard()
    {
        try {
            core::DeleteFolderFilesByMask(m_folder, ArcsMask);
        } catch (const platform::Error &error) {
            std::cerr << error.what() << '\n';
        }
    }
    // A copy would delete the files a second time, possibly while they are still being used.
    ArcsFilesGuard(const ArcsFilesGuard &) = delete;
    ArcsFilesGuard &operator=(const ArcsFilesGuard &) = delete;

private:
    std::string m_folder;
};

// Finds the current claim by its ClaimId and copies its row into the empty arcs1 table. Both
// datasets are local, so they are gone before the caller starts zipping the arcs1 files.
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
    // Copies from the row locate stopped on into the row just appended, so it has to stand between
    // append and post.
    core::CopyMatchingFields(claims, arcs);
    arcs.post();
}

// Regular files only: a link could lead out of the claim folder into files that are not the
// claim's.
std::vector<fs::path> filesUnder(const fs::path &folder)
{
    std::vector<fs::path> found;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && !entry.is_symlink())
            found.push_back(entry.path());
    }
    // Directory iteration has no defined order; sorting gives the entries the same order on each
    // run.
    std::sort(found.begin(), found.end());
    return found;
}

void addFile(archive::ZipWriter &zip, const fs::path &file, const std::string &entryName)
{
    if (IsSkippedArchiveFile(file.filename().string()))
        return;
    // A failure does not stop the archive: the user sees one box per file that failed, and the
    // loop in the caller goes on.
    if (const auto failure = zip.addFile(file, entryName))
        showError(ArchiveFailureText("Add: ", *failure));
}

void addClaimFolder(archive::ZipWriter &zip, const fs::path &databaseFolder)
{
    const fs::path claimFolder = files::toPath(core::GetClaimFolder());
    // Entry names are relative to the database folder, not the claim folder, so the claim folder's
    // own name is kept: C1/NOTES.DB rather than NOTES.DB. generic_string puts forward slashes in
    // them.
    for (const fs::path &file : filesUnder(claimFolder))
        addFile(zip, file, file.lexically_relative(databaseFolder).generic_string());
}

void addArcsFiles(archive::ZipWriter &zip, const fs::path &privateFolder)
{
    // These entries carry the bare file name and so lie at the top of the zip, beside the claim's
    // folder.
    for (const fs::path &file : files::findByMask(privateFolder, ArcsMask)) {
        if (fs::is_regular_file(file))
            addFile(zip, file, file.filename().string());
    }
}

} // namespace

// Compares in upper case. The two text names match anywhere in the file name, so
// "old_errorlog.txt.bak" is skipped as well, but an extension counts only after the last dot:
// "a.lck" is skipped and "a.lck.db" is kept.
bool IsSkippedArchiveFile(std::string_view fileName)
{
    const std::string name = text::UpperCase(fileName);
    const std::size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    return name.find("LOCKOUT.TXT") != std::string::npos || name.find("ERRORLOG.TXT") != std::string::npos
        || extension == ".LCK" || extension == ".NET";
}

std::string ArchiveFailureText(std::string_view operation, const archive::AddFailure &failure)
{
    const std::string fileName = failure.file.filename().string();
    std::string text = std::string(operation) + "ErrorCode : " + std::to_string(failure.code) + " - " + failure.text
        + "\r\nFilename: " + fileName;
    const std::string upper = text::UpperCase(fileName);
    // The hint is added only when one of these two files could not be opened; another failure code
    // on the same file gets the plain text.
    if (failure.code == archive::AddFailure::CannotOpen && (upper == "IMAGE.MB" || upper == "SCNDOC.MB"))
        text += "\r\nVerify your Images and Scan Documents for this claim.";
    return text;
}

// Returns the finished zip, or nothing if the empty arcs1 table could not be made, which the user
// has then been told. Nothing here deletes the returned file.
std::optional<fs::path> BuildClaimArchive()
{
    const fs::path archiveFile = files::toPath(MakeTempFileName("RQX"));
    const std::string privateFolderText = core::TempFolder;
    const fs::path privateFolder = files::toPath(privateFolderText);
    const fs::path databaseFolder = files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias));

    // Leftovers of an earlier run would match the mask and end up in this claim's archive.
    core::DeleteFolderFilesByMask(privateFolderText, ArcsMask);
    // Set up before the table is created, so a creation that fails halfway is cleaned up too.
    ArcsFilesGuard arcsGuard(privateFolderText);
    if (!core::MakeTempEmptyCopy(privateFolderText, "Claims", "Arcs1")) {
        showError("Could not create RQX file for Closing Report Upload");
        return std::nullopt;
    }

    archive::ZipWriter zip(archiveFile, archive::Compression::Fastest);
    copyClaimRow(databaseFolder, privateFolder);
    addClaimFolder(zip, databaseFolder);
    addArcsFiles(zip, privateFolder);
    zip.setComment(ArchiveComment);
    // Closed before the return, while the arcs1 files still exist; the guard removes them
    // afterwards.
    zip.close();
    return archiveFile;
}

} // namespace printing
