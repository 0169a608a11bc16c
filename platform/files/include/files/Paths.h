// Paths as the claim code meets them: stored and configured with "\" or "/", table and file names
// in any letter case, masks in the Windows style, and claim folders named by table data. Inside
// the programs a path is cp1252 text or a std::filesystem::path; the conversion to the file
// system's UTF-8 happens here and nowhere else.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace files {

// A cp1252 path, "\" and "/" both separators, as a file-system path.
std::filesystem::path toPath(std::string_view cp1252Path);
// The path as cp1252 text with "/" separators; raises platform::EncodingError for a name
// Windows-1252 cannot hold.
std::string fromPath(const std::filesystem::path &path);
// The path as cp1252 text for messages: a character Windows-1252 lacks becomes "?".
std::string displayName(const std::filesystem::path &path);

// The folder joined with a relative name whose parts may be separated by "\" or "/". Raises
// platform::FileError when the folder is empty: a name alone would land in the working folder.
std::filesystem::path joinPath(const std::filesystem::path &folder, std::string_view relativeName);

// The folder joined with a relative name, each part matched against what is on disk without regard
// to letter case. A part with no match keeps the given spelling, so new files are created with the
// name as given. Raises platform::FileError when the folder is empty.
std::filesystem::path resolvePath(const std::filesystem::path &folder, std::string_view relativeName);

// Windows masks: "*" any run of characters, "?" one character (or none at a dot or at the end of
// the name), letter case ignored; a mask that ends in ".*" also matches the name without any
// extension ("*.*" matches every name).
bool matchesMask(std::string_view fileName, std::string_view mask);

// Entries of the folder (files and sub-folders) whose names match the mask, sorted by name; an
// unreadable or missing folder has none.
std::vector<std::filesystem::path> findByMask(const std::filesystem::path &folder, std::string_view mask);

// Deletes the files that the last part of the path (a mask) finds in the folder the path names.
// Sub-folders are left alone; nothing is reported, because callers use it to clear away scratch
// files that may or may not be there. A mask without a folder deletes nothing.
void DeleteFilesByMask(std::string_view pathWithMask);

// The claim folder of a claim row: the claims database folder joined with the row's `ClaimDir`
// and `ClaimSubDir`, each part found on disk without regard to case. Empty parts (a doubled or
// trailing separator) are ignored, as they were where the names were written. The names come from
// table data, so they are checked before use: no value may begin with a separator (an absolute
// path), no part may be "." or ".." or carry a drive letter, at least one part must remain, and
// the folder must lie inside the database folder (no link leading out). Raises
// platform::DamagedInputError naming the value otherwise, and platform::FileError when the
// database folder is empty.
std::filesystem::path claimFolderPath(const std::filesystem::path &databaseFolder, std::string_view claimDir,
                                      std::string_view claimSubDir);

// The system's folder for temporary files. Raises platform::FileError naming the folder, the
// variable that names it and the reason when it is no usable folder.
std::filesystem::path tempFolder();

// Creates a new empty file named prefix + a unique part + extension (".pdf") in the folder and
// returns its path; the file exists on return, so no other process can take the name. Raises
// platform::FileError when the folder cannot hold it.
std::filesystem::path createTempFile(const std::filesystem::path &folder, std::string_view prefix,
                                     std::string_view extension);

} // namespace files
