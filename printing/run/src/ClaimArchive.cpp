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
#include <paradox/Table.h>
#include <text/Errors.h>
#include <text/Strings.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

// The claim folder's tree, its folders reached by their path below the claim folder a part at a
// time by descriptor, never through a link. Only the claim folder and the last few folders of the
// path in use stay open, so that neither a deep tree nor a wide one holds more than a few
// descriptors; a folder let go is opened again from the nearest one still open when it is needed.
// The walk and the archive's writing go through the tree in the order of its names, so that a
// folder is rarely opened more than once.
class ClaimTree
{
public:
    explicit ClaimTree(files::SharedFolder claimFolder)
        : m_claimFolder(std::move(claimFolder))
    {
    }

    const fs::path &path() const { return m_claimFolder.path(); }
    fs::path pathOf(const fs::path &relativeName) const
    {
        return relativeName.empty() ? path() : path() / relativeName;
    }

    // The folder at the path below the claim folder; valid until the next call. Raises
    // files::SharedFileError naming a part that is no folder or cannot be opened.
    const files::SharedFolder &folder(const fs::path &relativeName)
    {
        std::vector<std::string> parts;
        for (const fs::path &part : relativeName)
            parts.push_back(part.string());
        std::size_t kept = 0;
        while (kept < parts.size() && kept < m_parts.size() && parts[kept] == m_parts[kept])
            ++kept;
        // The folders held are the last few of the path in use: the common part is held to its end
        // or not at all.
        if (kept > 0 && !m_opened[kept - 1])
            kept = 0;
        // A part is taken into the path in use only once its folder is open, so that a part that
        // cannot be opened leaves the path at its parent.
        m_parts.resize(kept);
        m_opened.resize(kept);
        for (std::size_t level = kept; level < parts.size(); ++level) {
            const files::SharedFolder &parent = level == 0 ? m_claimFolder : *m_opened[level - 1];
            files::SharedEntry entry = parent.entry(parts[level]);
            if (!entry.folder)
                refuseFolder(parts, level);
            m_parts.push_back(parts[level]);
            m_opened.push_back(std::move(entry.folder));
            if (level >= HeldFolders)
                m_opened[level - HeldFolders].reset();
        }
        return m_opened.empty() ? m_claimFolder : *m_opened.back();
    }

    // The regular file at the path below the claim folder, judged; empty when it is missing. Raises
    // files::SharedFileError naming what is refused or cannot be opened.
    std::optional<files::SharedFile> file(const fs::path &relativeName)
    {
        return folder(relativeName.parent_path()).file(relativeName.filename().string());
    }

private:
    static constexpr std::size_t HeldFolders = 8;

    // A part gone or no longer a folder: worded for the files below it too, whose boxes show it.
    [[noreturn]] void refuseFolder(const std::vector<std::string> &parts, std::size_t level) const
    {
        fs::path relativeName;
        for (std::size_t part = 0; part <= level; ++part)
            relativeName /= parts[part];
        const std::string reason = "the folder \"" + files::displayName(relativeName) + "\" is gone or is no folder";
        throw files::SharedFileError(
            "Cannot open the folder \"" + files::displayName(path() / relativeName) + "\": " + reason, reason);
    }

    files::SharedFolder m_claimFolder;
    std::vector<std::string> m_parts; // of the folder in use
    std::vector<std::optional<files::SharedFolder>> m_opened; // each part's folder, the last few held
};

// A regular file of the claim folder as the walk found it, or why it could not be looked at.
struct ClaimFile
{
    fs::path relativeName; // to the claim folder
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
// claim's, and a pipe or a device never ends; one at a name is left out after its box, as an
// unreadable file is. Other users share the folder and may swap any name for a link while the walk
// goes on, so each entry is opened by the descriptor of its folder, never through a link. A
// sub-folder that cannot be read is noted and the walk goes on without it. The walk goes depth
// first in the order of the names, with the folders still to look at in hand, not open.
ClaimFiles collectFiles(ClaimTree &tree)
{
    struct Pending
    {
        fs::path relativeName;
        std::vector<std::string> names;
        std::size_t next = 0;
    };
    ClaimFiles found;
    std::vector<Pending> pending;
    const auto enter = [&](const fs::path &relativeName) {
        try {
            pending.push_back({relativeName, tree.folder(relativeName).names()});
        } catch (const files::SharedFileError &error) {
            found.unreadableFolders.push_back(
                {archive::AddFailure::CannotOpen, error.reason(), tree.pathOf(relativeName)});
        }
    };
    enter({});
    while (!pending.empty()) {
        Pending &folder = pending.back();
        if (folder.next == folder.names.size()) {
            pending.pop_back();
            continue;
        }
        // A copy: entering a folder below adds to `pending`, which may move `folder`.
        const std::string name = folder.names[folder.next++];
        const fs::path relativeName = folder.relativeName / name;
        try {
            const files::SharedFolder &parent = tree.folder(folder.relativeName);
            const files::SharedEntry entry = parent.entry(name);
            if (entry.folder) {
                enter(relativeName);
                continue;
            }
            // Neither a file nor a folder: opened as a file, to be refused with what stands there,
            // unless it went away meanwhile.
            if (!IsSkippedArchiveFile(name) && (entry.file || parent.file(name)))
                found.files.push_back({relativeName, std::nullopt});
        } catch (const files::SharedFileError &error) {
            if (!IsSkippedArchiveFile(name))
                found.files.push_back({relativeName,
                    archive::AddFailure{archive::AddFailure::CannotOpen, error.reason(), tree.pathOf(relativeName)}});
        }
    }
    return found;
}

struct LeftOut
{
    int files = 0;
    std::vector<std::string> tables; // file names
};

void reportLeftOut(const archive::AddFailure &failure, LeftOut &leftOut)
{
    showError(ArchiveFailureText("Add: ", failure));
    ++leftOut.files;
    const std::string name = failure.file.filename().string();
    if (paradox::isTableFileName(name))
        leftOut.tables.push_back(files::displayName(name));
}

void addFile(archive::ZipWriter &zip, const fs::path &file, const std::string &entryName, LeftOut &leftOut)
{
    if (IsSkippedArchiveFile(file.filename().string()))
        return;
    if (const auto failure = zip.addFile(file, entryName))
        reportLeftOut(*failure, leftOut);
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

// A file of the claim folder, judged when it is added and again when the archive is written, when
// it is read through the tree.
std::optional<archive::AddFailure> addClaimFile(
    archive::ZipWriter &zip, ClaimTree &tree, const fs::path &relativeName, const std::string &entryName)
{
    const auto openAgain = [&tree, relativeName] { return tree.file(relativeName); };
    try {
        const std::optional<files::SharedFile> file = openAgain();
        if (!file)
            return archive::AddFailure{
                archive::AddFailure::CannotOpen, std::strerror(ENOENT), tree.pathOf(relativeName)};
        return zip.addFile(*file, entryName, openAgain);
    } catch (const files::SharedFileError &error) {
        return archive::AddFailure{archive::AddFailure::CannotOpen, error.reason(), tree.pathOf(relativeName)};
    }
}

// The claim folder's tree; nothing, after the box, when the claim folder cannot be opened: then
// none of the claim's tables can go into the archive.
std::optional<ClaimTree> openClaimTree(const fs::path &databaseFolder, LeftOut &leftOut)
{
    const fs::path claimFolder = files::toPath(core::GetClaimFolder());
    std::optional<archive::AddFailure> failure;
    try {
        return ClaimTree(openClaimFolder(databaseFolder, claimFolder));
    } catch (const files::SharedFileError &error) {
        failure = archive::AddFailure{archive::AddFailure::CannotOpen, error.reason(), claimFolder};
    } catch (const platform::FileError &error) {
        failure = archive::AddFailure{archive::AddFailure::CannotOpen, error.what(), claimFolder};
    }
    reportLeftOut(*failure, leftOut);
    leftOut.tables.push_back(files::displayName(claimFolder.filename()));
    return std::nullopt;
}

void addClaimFolder(archive::ZipWriter &zip, ClaimTree &tree, const fs::path &databaseFolder, LeftOut &leftOut)
{
    ClaimFiles found = collectFiles(tree);
    for (const archive::AddFailure &failure : found.unreadableFolders)
        reportLeftOut(failure, leftOut);
    if (!found.unreadableFolders.empty() && found.unreadableFolders.front().file == tree.path())
        leftOut.tables.push_back(files::displayName(tree.path().filename()));
    std::sort(found.files.begin(), found.files.end(),
        [](const ClaimFile &left, const ClaimFile &right) { return left.relativeName < right.relativeName; });
    for (const ClaimFile &claimFile : found.files) {
        const std::string entryName =
            (tree.path() / claimFile.relativeName).lexically_relative(databaseFolder).generic_string();
        std::optional<archive::AddFailure> failure = claimFile.failure;
        if (!failure)
            failure = addClaimFile(zip, tree, claimFile.relativeName, entryName);
        if (failure)
            reportLeftOut(*failure, leftOut);
    }
}

void addArcsFiles(archive::ZipWriter &zip, const fs::path &privateFolder, LeftOut &leftOut)
{
    for (const fs::path &file : files::findByMask(privateFolder, ArcsMask)) {
        if (fs::is_regular_file(file))
            addFile(zip, file, file.filename().string(), leftOut);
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
    LeftOut leftOut;
    // Read again through the tree while the archive is written: it outlives the writing.
    std::optional<ClaimTree> tree = openClaimTree(databaseFolder, leftOut);
    if (tree)
        addClaimFolder(zip, *tree, databaseFolder, leftOut);
    addArcsFiles(zip, privateFolder, leftOut);
    zip.setComment(ArchiveComment);
    for (const archive::AddFailure &failure : zip.close())
        reportLeftOut(failure, leftOut);
    archive.filesLeftOut = leftOut.files;
    // A claim without one of its tables is not the claim: such an archive never goes out as if whole.
    if (!leftOut.tables.empty()) {
        std::string names;
        for (const std::string &name : leftOut.tables)
            names += (names.empty() ? "" : ", ") + name;
        showError("Could not create RQX file for Closing Report Upload\r\nLeft out of the archive: " + names);
        return std::nullopt;
    }
    return archive;
}

} // namespace printing
