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

class PrinterFolder
{
public:
    // Copies the program into the folder and writes the claims database from the fixture.
    PrinterFolder(const std::filesystem::path &program, const std::string &fixture);

    std::filesystem::path folder() const;
    std::filesystem::path database() const { return folder() / "db"; }
    std::filesystem::path temporaryFolder() const { return folder() / "tmp"; }

    // Runs the copy with the arguments, no DISPLAY, no WAYLAND_DISPLAY, no platform choice and
    // TMPDIR pointing at the test's own temporary folder.
    RunResult run(const std::vector<std::string> &arguments) const;

    std::vector<QueueRow> queueRows() const;

private:
    QTemporaryDir m_folder;
    std::filesystem::path m_program;
};

// pdfinfo's page count of the bytes, or nullopt when pdfinfo rejects them.
std::optional<int> pdfPageCount(const std::string &pdfBytes, const std::filesystem::path &scratchFolder);
std::string pdfText(const std::string &pdfBytes, const std::filesystem::path &scratchFolder);

text::TDateTime dateTime(int year, int month, int day, int hour, int minute, int second);

} // namespace endtoend
