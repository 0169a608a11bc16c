// The print queue VTPrintQueue.DB of the claims database: every PDF of the unattended run and the
// claim archive become a row there, which the upload tray tool sends and marks uploaded.
#pragma once

#include "printing/PdfOutput.h"

#include <db/Dataset.h>
#include <text/DateTime.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace printing {

// The catalogue entries of VTPrintQueue.DB (the claim core's) and the report queue Queue.db, for
// the fixture tools and for tables without index files.
void RegisterPrintQueueTables();

struct PrintQueueRow
{
    text::TDateTime PrintDate;
    std::int32_t UserID = 0;
    std::int32_t ClaimID = 0;
    std::string ClaimNumber;
    std::string Policy_Number;
    std::string Insured_Name;
    std::string TaskID;
    bool Uploaded = false;
    std::int32_t CompanyID = 0;
    std::optional<std::string> AttachmentType;
    std::string AttachmentName;
    std::string ShortDescription;
    std::string LongDescription;
    // The claim's texts above as claims.db stores them: a queue of the same code page takes them as
    // they are (read in Windows-1252 they hold "?" for what it lacks), another converts them. Used
    // while the text above still reads as they do.
    std::optional<db::CodePageText> StoredClaimNumber;
    std::optional<db::CodePageText> StoredPolicy_Number;
    std::optional<db::CodePageText> StoredInsured_Name;

    friend bool operator==(const PrintQueueRow &, const PrintQueueRow &) = default;
};

// The row of a stored PDF, from the open claim (core::ClaimTable) and its settings.
PrintQueueRow PdfQueueRow(text::TDateTime printDate, const DocumentCode &code, std::string_view pdfFileName);
// The row of the claim archive.
PrintQueueRow ArchiveQueueRow(text::TDateTime printDate);
// "Archive_" + yyyymmdd_hhnnss + ".RQX".
std::string ArchiveAttachmentName(text::TDateTime printDate);

// Appends the row with the file's bytes as AttachmentData, posts it and returns its AttachmentID
// (also left in core::LastAttachmentID). Texts are cut to their fields' sizes. A row that cannot be
// finished is cancelled, never posted later. Raises platform::Error; a failed guarded operation has
// shown its box and raises an empty DatabaseError.
std::int32_t StoreQueueRow(const PrintQueueRow &row, const std::filesystem::path &attachmentFile);

} // namespace printing
