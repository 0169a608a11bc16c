// Support for the tests that run the claim printer as a separate process: each test gets its own
// folder with a claims database written by claimdb, its own copy of the program, its own
// DBAlias.ini and its own temporary folder, and runs the program with no display.
#pragma once

#include <text/DateTime.h>

#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace endtoend {

struct QueueRow
{
    std::int32_t AttachmentID = 0;
    text::TDateTime PrintDate;
    std::int32_t UserID = -1;
    std::int32_t ClaimID = 0;
    std::string ClaimNumber;
    std::string Policy_Number;
    std::string Insured_Name;
    std::string TaskID;
    bool Uploaded = true;
    std::int32_t CompanyID = -1;
    std::string AttachmentType;
    std::string AttachmentName;
    std::string ShortDescription;
    std::string LongDescription;
    std::string AttachmentData;
};

struct RunResult
{
    int exitCode = -1;
    std::string standardError;
};

enum class AliasEncoding {
    Utf8, // as an editor saves it
    Windows1252, // as the product's set-up writes it
};

// Where the test puts things, each name (UTF-8) inside the test's own folder.
struct PrinterLayout
{
    std::string programFolder = "."; // the program's copy and its DBAlias.ini
    std::string databaseFolder = "db";
    std::string temporaryFolder = "tmp"; // the run's TMPDIR
    AliasEncoding aliasEncoding = AliasEncoding::Utf8;
};

enum class RuntimeFolder {
    Inherited, // XDG_RUNTIME_DIR as the test has it
    Unset,
};

enum class FileModes {
    Bypassed, // whatever the user may do
    Enforced, // also for root: the run cannot read what the file modes forbid
};

struct RunOptions
{
    RuntimeFolder runtimeFolder = RuntimeFolder::Inherited;
    FileModes fileModes = FileModes::Bypassed;
};

class PrinterFolder
{
public:
    // Copies the program into its folder, writes the claims database from the fixture and a
    // DBAlias.ini naming it beside the program.
    PrinterFolder(const std::filesystem::path &program, const std::string &fixture, PrinterLayout layout = {});

    std::filesystem::path folder() const;
    std::filesystem::path program() const { return m_program; }
    std::filesystem::path database() const;
    std::filesystem::path temporaryFolder() const;

    // Runs the copy with the arguments, no DISPLAY, no WAYLAND_DISPLAY, no platform choice and
    // TMPDIR pointing at the test's own temporary folder.
    RunResult run(const std::vector<std::string> &arguments, RunOptions options = {}) const;
    // The most descriptors each later run may hold, soft and hard limit alike (the test's own
    // limits before).
    void limitOpenFiles(unsigned limit) { m_openFileLimit = limit; }

    std::vector<QueueRow> queueRows() const;

private:
    QTemporaryDir m_folder;
    PrinterLayout m_layout;
    std::filesystem::path m_program;
    std::optional<unsigned> m_openFileLimit;
};

// The rows of VTPrintQueue.DB in the claims database folder, in key order.
std::vector<QueueRow> queueRowsOf(const std::filesystem::path &database);

// Whether a process run with FileModes::Enforced is refused the file, as the tests that take
// access away need.
bool fileModesHoldFor(const std::filesystem::path &unreadableFile);

// The names of the entries of the zip archive held in the bytes.
std::vector<std::string> archiveEntryNames(const std::string &archiveBytes, const std::filesystem::path &scratchFolder);
// The names of the regular files under the folder, relative to `base`, "/" separated.
std::vector<std::string> filesUnder(const std::filesystem::path &folder, const std::filesystem::path &base);

// pdfimages' list of the images in the PDF: one "width x height" per image, in page order.
std::vector<std::string> pdfImageSizes(const std::string &pdfBytes, const std::filesystem::path &scratchFolder);
// pdfinfo's page count of the bytes, or nullopt when pdfinfo rejects them.
std::optional<int> pdfPageCount(const std::string &pdfBytes, const std::filesystem::path &scratchFolder);
std::string pdfText(const std::string &pdfBytes, const std::filesystem::path &scratchFolder);

text::TDateTime dateTime(int year, int month, int day, int hour, int minute, int second);

} // namespace endtoend
