/*
 * Runs the claimdb command line: it picks the command from the first argument, sends results to
 * one stream and problems to the other, and returns the exit status. runCommand takes the journal
 * option off first, so each command is recognised by its name and the number of arguments left.
 * Status 0 means that all went well, 1 that something failed or was left out, and 2 that the
 * arguments fit no command. Standard exceptions end here as a single message.
 */
#include "claimdb/ClaimDb.h"

#include <exception>
#include <ostream>

namespace claimdb {
namespace {

constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

constexpr const char *usageText =
    "usage: claimdb build DESCRIPTION.json FOLDER\n"
    "       claimdb dump [--journal FOLDER] TABLE.db\n"
    "       claimdb blobs [--journal FOLDER] TABLE.db FIELD NAMEFIELD FOLDER\n"
    "\n"
    "build writes the tables, folders and files the description names into FOLDER. A table\n"
    "given by its file and rows alone takes its fields, key and indexes from the claim core's\n"
    "table catalogue.\n"
    "dump prints the table as JSON lines: a schema line, then one line per row. A blob or memo\n"
    "value that cannot be read is shown as {\"damaged\": true} and named on stderr, and claimdb\n"
    "ends with status 1.\n"
    "blobs writes the blob or memo field FIELD of each row into a file of FOLDER (made when\n"
    "missing) named by the row's text field NAMEFIELD, in UTF-8; a row whose FIELD is blank\n"
    "writes no file. A name that is not a plain file name (empty, \".\" or \"..\", holding \"/\",\n"
    "\"\\\" or a NUL, starting with a drive letter such as \"C:\"), a name whose file exists\n"
    "already (a second row of the same name) and a value the .MB file does not hold as its row\n"
    "says are refused: that row is left out and named on stderr, the others are written, and\n"
    "claimdb ends with status 1.\n"
    "\n"
    "Before dump and blobs read a table, they roll back a change that a claims program left\n"
    "unfinished, as the programs do. The programs keep their journals in the \"Network\" folder\n"
    "of the claims database: claimdb takes the nearest folder named \"Network\" in the table's\n"
    "folder or a folder above it (a claim's tables lie in sub-folders of the database).\n"
    "--journal FOLDER names the journal folder instead. Without either, claimdb uses the\n"
    "user's own journal folder, where no claims program leaves journals.\n";

int usage(std::ostream &err)
{
    err << usageText;
    return ExitUsage;
}

int blobs(const std::vector<std::string> &arguments, const ReadOptions &options, std::ostream &out, std::ostream &err)
{
    // The order is table, field, name field, folder; runCommand has already made sure that there
    // are four.
    const BlobFiles files = writeBlobFiles(arguments[0], arguments[1], arguments[2], arguments[3], options);
    for (const std::string &name : files.written)
        out << name << '\n';
    for (const std::string &refusal : files.refused)
        err << "claimdb: " << refusal << '\n';
    // Flushing before the stream is tested makes a failed write, such as to a full disk, count as
    // a failure in the status.
    out << std::flush;
    return files.refused.empty() && out ? ExitDone : ExitFailed;
}

// A damaged blob is marked in its row and named here; the rows around it are still worth seeing.
int runDump(const std::string &table, const ReadOptions &options, std::ostream &out, std::ostream &err)
{
    const TableDump dumped = dumpEveryRecord(table, options);
    out << dumped.text << std::flush;
    for (const DamagedBlob &blob : dumped.damagedBlobs)
        err << "claimdb: record " << blob.record << ", field " << blob.field << ": " << blob.reason << '\n';
    // Damage gives status 1 although the whole dump has been printed, so a script can tell a
    // complete dump from one with marked values.
    return dumped.damagedBlobs.empty() && out ? ExitDone : ExitFailed;
}

} // namespace

int runCommand(
    const std::vector<std::string> &arguments, std::ostream &out, std::ostream &err, const BuildOptions &buildOptions)
{
    if (arguments.empty())
        return usage(err);
    const std::string &command = arguments[0];
    std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    ReadOptions options;
    // The option is recognised only directly after the command: "dump --journal J T.db" leaves
    // just "T.db", which matches the single argument dump needs. For build it is not taken off, so
    // "build --journal J D F" keeps four arguments and ends in the usage text.
    if (command != "build" && rest.size() >= 2 && rest[0] == "--journal") {
        options.journalFolder = rest[1];
        rest.erase(rest.begin(), rest.begin() + 2);
    }
    try {
        if (command == "build" && rest.size() == 2) {
            buildFromFile(rest[0], rest[1], buildOptions);
            return ExitDone;
        }
        if (command == "dump" && rest.size() == 1)
            return runDump(rest[0], options, out, err);
        if (command == "blobs" && rest.size() == 4)
            return blobs(rest, options, out, err);
    } catch (const std::exception &error) {
        err << "claimdb: " << error.what() << '\n';
        return ExitFailed;
    }
    // Reached when the command is unknown or has the wrong number of arguments.
    return usage(err);
}

} // namespace claimdb
