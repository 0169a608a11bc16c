// Claims databases from small JSON descriptions, and tables printed back as JSON lines: the data
// of every test, the demo and the benchmarks, and the way to compare a table with another
// reader's view of it.
//
// A description:
//   {"tables": [{"file": "claims.db", "codepage": 1252, "key": 1,
//                "fields": [{"name": "ClaimId", "type": "I"}, {"name": "Name", "type": "A", "size": 40},
//                           {"name": "Notes", "type": "M", "size": 20}],
//                "indexes": [{"name": "ByName", "fields": ["Name"], "caseInsensitive": true}],
//                "rows": [{"ClaimId": 1, "Name": "Smith", "Notes": "text"}]}],
//    "folders": {"CL0001": {...the same shape...}},
//    "files": {"UserP.ini": "[MANAGER]\r\n", "logo.bmp": {"base64": "Qk0..."}}}
//
// Field "type" is the Paradox letter (A D S I $ N L M B F O G T @ + # Y); "size" is the size byte
// of alpha, bytes and blob fields (for blobs the in-record leader + 10); BCD fields give
// "decimals". "key" counts the leading fields of the primary key; "codepage" defaults to 1252 (a table
// the catalogue knows, described by rows only, may give "codepage" too).
// Row values: numbers; text in UTF-8, stored in the table's code page; dates "YYYY-MM-DD", times
// "HH:MM:SS.mmm", timestamps "YYYY-MM-DDTHH:MM:SS.mmm"; BCD as decimal text; bytes as hex; blobs
// as {"base64": ...} or {"file": path relative to the description}, memos also as plain text;
// graphic and OLE data get their stored prefix added; null or a missing field is NULL.
// Plain text in "files" is written in Windows-1252, as the product keeps its ini files.
#pragma once

#include <paradox/Table.h>

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace claimdb {

// The field list of a table the description names by file only ("CL0001/Estimate.DB" names
// "Estimate.DB"); nullopt when it knows none.
using TableCatalogue = std::function<std::optional<paradox::TableDefinition>(const std::string &fileName)>;

struct BuildOptions
{
    TableCatalogue catalogue;
};

// Writes the tables, sub-folders and files of `description` into `folder` (created when missing;
// a table that exists already is an error). `baseDir` resolves relative blob and file paths.
// Errors are platform::Error and name the table, row and field concerned.
void buildDatabase(const nlohmann::json &description, const std::filesystem::path &folder,
    const std::filesystem::path &baseDir, const BuildOptions &options = {});
void buildFromFile(const std::filesystem::path &descriptionFile, const std::filesystem::path &folder,
    const BuildOptions &options = {});

// The journal folder the claims programs use for a table: the "Network" folder of the claims
// database. The database is the table's folder or a folder above it (a claim's tables lie in its
// sub-folders), so the nearest folder named "Network" in the table's folder or above it is the
// one; empty when there is none, and then no program has left a journal for the table.
std::filesystem::path claimsJournalFolder(const std::filesystem::path &dbFile);

struct ReadOptions
{
    // Where a change another program left unfinished is found and rolled back before reading.
    // Empty: claimsJournalFolder(table), or, without a "Network" folder, the user's own.
    std::filesystem::path journalFolder;
};

// The table as JSON lines: a schema line, then one object per record in the order of the
// data-block chain; text decoded from the table's own code page, blobs as length and SHA-256 of
// the stored bytes.
// Raises platform::DamagedInputError for a blob the .MB file does not hold as its record says.
std::string dumpTable(const std::filesystem::path &dbFile, const ReadOptions &options = {});

// A blob or memo value that could not be read: its record (from 1, in dump order), its field
// (UTF-8) and why.
struct DamagedBlob
{
    std::size_t record = 0;
    std::string field;
    std::string reason;

    bool operator==(const DamagedBlob &) const = default;
};

struct TableDump
{
    std::string text;
    std::vector<DamagedBlob> damagedBlobs;
};

// The dump of dumpTable, but a damaged blob does not end it: every record is printed, each damaged
// value shown as {"damaged": true} and listed in damagedBlobs.
TableDump dumpEveryRecord(const std::filesystem::path &dbFile, const ReadOptions &options = {});

// What writeBlobFiles did: the files it wrote (names in UTF-8, in the table's order) and a message
// for each row it left out.
struct BlobFiles
{
    std::vector<std::string> written;
    std::vector<std::string> refused;
};

// Writes the blob or memo field `field` of each row into a file of `folder` (made when missing),
// named by the row's text field `nameField` converted from the table's code page to UTF-8. A row
// whose blob is NULL writes no file. A row whose name is not a plain file name (empty, "." or "..",
// holding "/", "\" or a NUL, starting with a drive letter), or names a file that exists already
// (another row of the same name), is left out with a message and the other rows are written: a
// name from table data never reaches outside `folder` and never replaces a file. So is a row whose
// value (or memo name) the .MB does not hold as its record says. Field names are
// matched without regard to case. Raises platform::Error for a table that cannot be read and for
// fields it lacks or of the wrong type.
BlobFiles writeBlobFiles(const std::filesystem::path &dbFile, std::string_view field, std::string_view nameField,
    const std::filesystem::path &folder, const ReadOptions &options = {});

// The command line tool (main.cpp): `arguments` without the program's name; `build` builds with
// `buildOptions`. Returns the exit status.
int runCommand(const std::vector<std::string> &arguments, std::ostream &out, std::ostream &err,
    const BuildOptions &buildOptions = {});

} // namespace claimdb
