// The claim archive: the claim folder and a one-row copy of the claim's claims.db row (arcs1) in
// one zip file, stored as the last print-queue row of the unattended run.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace archive {
struct AddFailure;
}

namespace printing {

// Lock files, error logs and the database engine's control files stay out of the archive:
// LOCKOUT.TXT or ERRORLOG.TXT anywhere in the name, or the extension .LCK or .NET, in any case.
bool IsSkippedArchiveFile(std::string_view fileName);

// The box text of a file that could not be put into the archive.
std::string ArchiveFailureText(std::string_view operation, const archive::AddFailure &failure);

struct ClaimArchiveFile
{
    std::filesystem::path file;
    // Files and sub-folders that could not be read and were left out, each after its box.
    int filesLeftOut = 0;
};

// Zips the open claim's folder (entries relative to the claims database folder, "/" separated)
// and arcs1.* at the root into a new file in the temporary folder, with the comment
// "Varentis Archive". A file or sub-folder that cannot be read is left out after its box and the
// archive goes on. nullopt, after the box, when arcs1 cannot be prepared or a table's file (or
// the claim folder itself) was left out: the archive is then not the claim. Raises platform::Error
// when the archive cannot be written.
std::optional<ClaimArchiveFile> BuildClaimArchive();

} // namespace printing
