// Empty claim tables on demand. The claims database folder keeps a folder "EMPTY" with an empty
// copy of every claim table (each with all its files: data, primary index, secondary indexes,
// memo); a table a claim has never used is copied from there into the claim folder when first
// needed, and work tables are made from the same templates under other names.
//
// A claim folder is cp1252 path text ("\" or "/"), with or without a trailing separator. Work
// tables may also be made in a folder of this machine (the claim printer's private folder), which
// never passes through Windows-1252: those calls take a file-system path.
#pragma once

#include <filesystem>
#include <string_view>

namespace core {

// Makes sure the table the mask names ("INIData.*") exists in the folder: when the folder already
// holds the table's .db file nothing is copied, else every template file the mask matches and the
// folder lacks is copied. A failure shows an error box naming the support contact and gives false;
// files copied before it stay.
bool CopyEmptyClaimComponent(std::string_view folder, std::string_view mask);

// Copies the empty table `name` into the folder as `newName`, each file keeping its extension
// (("roofs", "mtroofs") gives "mtroofs.db", "mtroofs.px", ...). Files that exist are left as they
// are. A failure shows an error box and gives false.
bool MakeTempEmptyCopy(const std::filesystem::path &folder, std::string_view name, std::string_view newName);

// Deletes the files of the folder the mask matches; sub-folders stay. True when every delete
// worked (and when nothing matched); the first failed delete ends the deleting and gives false.
// Raises platform::FileError for an empty folder, which would name the working folder.
bool DeleteFolderFilesByMask(const std::filesystem::path &folder, std::string_view mask);

} // namespace core
