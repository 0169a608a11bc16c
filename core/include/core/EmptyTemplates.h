// Empty claim tables on demand. The claims database folder keeps a folder "EMPTY" with an empty
// copy of every claim table (each with all its files: data, primary index, secondary indexes,
// memo); a table a claim has never used is copied from there into the claim folder when first
// needed, and work tables are made from the same templates under other names.
//
// A claim folder is cp1252 path text ("\" or "/"), with or without a trailing separator. Work
// tables may also be made in a folder of this machine (the claim printer's private folder), which
// never passes through Windows-1252: those calls take a file-system path.
//
// A run may be killed at any moment, and the existence of a table's .db is what says the table was
// made. So a table is made whole or not at all: its files are copied under temporary names (the
// table's name with "~creating" and a unique part), filled, flushed to disk and renamed into place
// with the .db last, one run at a time (a lock file "<table>~creating.lck" beside them). What a
// killed run left under temporary names is removed when the table is next made.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace db {
class Dataset;
}

namespace core {

// A table's first rows, written while the table still has its temporary name: the table is open
// on `table`. An error it raises leaves the table unmade and reaches the caller as it is.
using TableSeed = std::function<void(db::Dataset &table)>;

// Makes sure the table the mask names ("INIData.*") exists in the folder: when the folder already
// holds the table's .db file nothing is copied, else every template file the mask matches and the
// folder lacks is copied, and `seed`, when given, fills the new table before it takes its name; a
// table that exists is never seeded again. A failure shows an error box naming the support
// contact and gives false, leaving the table unmade.
bool CopyEmptyClaimComponent(std::string_view folder, std::string_view mask, const TableSeed &seed = {});

// Copies the empty table `name` into the folder as `newName`, each file keeping its extension
// (("roofs", "mtroofs") gives "mtroofs.db", "mtroofs.px", ...). Files that exist are left as they
// are. A failure shows an error box and gives false.
bool MakeTempEmptyCopy(const std::filesystem::path &folder, std::string_view name, std::string_view newName);

// Whether the file (a name) belongs to a table still being made from the templates, or left by a
// run killed while making one: such files are no part of the claim.
bool IsUnfinishedTableFile(std::string_view fileName);

// Deletes the files of the folder the mask matches; sub-folders stay. True when every delete
// worked (and when nothing matched); the first failed delete ends the deleting and gives false.
// Raises platform::FileError for an empty folder, which would name the working folder.
bool DeleteFolderFilesByMask(const std::filesystem::path &folder, std::string_view mask);

} // namespace core
