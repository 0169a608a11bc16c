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

// Zips the open claim's folder (entries relative to the claims database folder, "/" separated)
// and arcs1.* at the root into a new file in the temporary folder, with the comment
// "Varentis Archive". nullopt, after the box, when arcs1 cannot be prepared. A file that cannot
// be read is left out after its box. Raises platform::Error when the archive cannot be written.
std::optional<std::filesystem::path> BuildClaimArchive();

} // namespace printing
