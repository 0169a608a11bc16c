/*
 * Builds the rows of VTPrintQueue.DB and stores them, each with the file it stands for. Two
 * builders, one for a PDF and one for the claim archive, start from the same claim values and add
 * what differs. Those values come from the current record of core::ClaimTable, so that table must
 * be open and standing on the claim before a row is built. StoreQueueRow then opens the queue
 * table for one row, fills it, loads the file, posts and closes.
 */
#include "printing/PrintQueue.h"

#include "printing/ReportBlocks.h"
#include "printing/ReportQueue.h"
#include "printing/RunStages.h"

#include "Boxes.h"

#include <core/ClaimCatalogue.h>
#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <core/Misc_Funcs.h>
#include <db/Catalogue.h>
#include <files/Paths.h>
#include <text/Encoding.h>
#include <text/Errors.h>
#include <text/Format.h>

#include <cstdio>
#include <iostream>

namespace printing {

namespace {

using paradox::FieldType;

// The table was made outside the system: a text longer than its field is cut to fit.
void setText(db::Dataset &table, std::string_view fieldName, std::string_view value,
    const std::optional<db::CodePageText> &stored = std::nullopt)
{
    db::Field field = table.fieldByName(fieldName);
    // The stored bytes go in only while they still decode to the value being written. A row whose
    // text was changed after it was built falls through and is written as plain text.
    if (stored && text::toCp1252(stored->bytes, stored->codePage) == value) {
        field.setStoredText(*stored);
        return;
    }
    // Other field types take the whole value. In an alpha field of size 25 a value of 30 bytes
    // keeps its first 25.
    if (field.type() == FieldType::Alpha && value.size() > static_cast<std::size_t>(field.size()))
        value = value.substr(0, static_cast<std::size_t>(field.size()));
    field.setAsString(value);
}

// Sets what the row carries; the AttachmentData field is loaded by StoreQueueRow, and AttachmentID
// is not set here at all. The table must already be in an appended row.
void fillRow(db::Dataset &table, const PrintQueueRow &row)
{
    table.fieldByName("PrintDate").setAsDateTime(row.PrintDate);
    table.fieldByName("UserID").setAsInteger(row.UserID);
    table.fieldByName("ClaimID").setAsInteger(row.ClaimID);
    setText(table, "ClaimNumber", row.ClaimNumber, row.StoredClaimNumber);
    setText(table, "Policy_Number", row.Policy_Number, row.StoredPolicy_Number);
    setText(table, "Insured_Name", row.Insured_Name, row.StoredInsured_Name);
    setText(table, "TaskID", row.TaskID);
    table.fieldByName("Uploaded").setAsBoolean(row.Uploaded);
    table.fieldByName("CompanyID").setAsInteger(row.CompanyID);
    // A row without an attachment type leaves the field as the append left it, which differs from
    // writing an empty text.
    if (row.AttachmentType)
        setText(table, "AttachmentType", *row.AttachmentType);
    setText(table, "AttachmentName", row.AttachmentName);
    setText(table, "ShortDescription", row.ShortDescription);
    // A memo in our catalogue; an alpha field in tables made by older installations.
    if (paradox::isBlobType(table.fieldByName("LongDescription").type()))
        table.fieldByName("LongDescription").setBytes(row.LongDescription);
    else
        setText(table, "LongDescription", row.LongDescription);
}

// A row begun for an item that then fails is dropped here, so that no later post stores it as a
// finished row.
class UnfinishedRowGuard
{
public:
    explicit UnfinishedRowGuard(db::Dataset &table)
        : m_table(table)
    {
    }
    ~UnfinishedRowGuard()
    {
        // An exception leaving a destructor would end the program, so a failing cancel or close is
        // only logged. After a normal store the table is already closed and neither step runs.
        try {
            if (m_table.isEditing())
                m_table.cancel();
            if (m_table.isActive())
                m_table.close();
        } catch (const platform::Error &error) {
            std::cerr << "VTPrintQueue.DB: " << error.what() << '\n';
        }
    }
    UnfinishedRowGuard(const UnfinishedRowGuard &) = delete;
    UnfinishedRowGuard &operator=(const UnfinishedRowGuard &) = delete;

private:
    // Not owned: the table must outlive the guard, so it is declared first.
    db::Dataset &m_table;
};

// Fills the part that PDF and archive rows share. The caller still has to set CompanyID and the
// attachment and description fields.
PrintQueueRow claimRowValues(text::TDateTime printDate)
{
    db::Dataset &claim = *core::ClaimTable;
    PrintQueueRow row;
    row.PrintDate = printDate;
    row.UserID = core::CurrentUserID;
    row.ClaimID = claim.fieldByName("ClaimId").asInteger();
    row.ClaimNumber = claim.fieldByName("UsersClaimName").asString();
    row.Policy_Number = claim.fieldByName("PolicyNumber").asString();
    row.Insured_Name = FormatPersonNameFields(
        claim, "Primary Ins First Name", "Primary Ins Initial", "Primary Ins Last Name", NameOrder::LastFirst);
    // Beside each decoded text go its bytes as the claim table holds them, with their code page,
    // so that setText can copy them unchanged into the queue.
    row.StoredClaimNumber = claim.fieldByName("UsersClaimName").storedText();
    row.StoredPolicy_Number = claim.fieldByName("PolicyNumber").storedText();
    // The name is joined with ASCII only, alike in every code page.
    row.StoredInsured_Name =
        db::CodePageText{FormatPersonName(claim.fieldByName("Primary Ins First Name").asStoredBytes(),
                             claim.fieldByName("Primary Ins Initial").asStoredBytes(),
                             claim.fieldByName("Primary Ins Last Name").asStoredBytes(), NameOrder::LastFirst),
            claim.codePage()};
    row.TaskID = GetExtraClaimSetting("Varentis", "ClaimTask_TaskID", "0");
    row.Uploaded = false;
    return row;
}

} // namespace

void RegisterPrintQueueTables()
{
    // The claim core owns VTPrintQueue.DB's entry (the tray tool reads the same rows), the report
    // system the report queue's.
    core::RegisterClaimTables();
    RegisterReportQueueTable();
}

// Only builds the row: the file name is recorded as text, and the PDF itself is read later from
// the path given to StoreQueueRow.
PrintQueueRow PdfQueueRow(text::TDateTime printDate, const DocumentCode &code, std::string_view pdfFileName)
{
    PrintQueueRow row = claimRowValues(printDate);
    row.CompanyID = IsExchangeTaskClaim() ? 1 : 0;
    row.AttachmentType = code.attachmentType;
    row.AttachmentName = std::string(pdfFileName);
    row.ShortDescription = code.shortDescription;
    row.LongDescription = "Brisklet Upload";
    return row;
}

PrintQueueRow ArchiveQueueRow(text::TDateTime printDate)
{
    PrintQueueRow row = claimRowValues(printDate);
    row.CompanyID = 1;
    row.AttachmentType = "RQX";
    // The name is made from the same time as PrintDate, so the two agree in the stored row.
    row.AttachmentName = ArchiveAttachmentName(printDate);
    row.ShortDescription = "Archive";
    row.LongDescription = "Plovex Archive";
    return row;
}

std::string ArchiveAttachmentName(text::TDateTime printDate)
{
    // In this pattern "nn" is the minutes, as "mm" is the month: 5 March 2024, 14:07:09 gives
    // Archive_20240305_140709.RQX. Two archives made within one second get the same name.
    return "Archive_" + text::FormatDateTime("yyyymmdd_hhnnss", printDate) + ".RQX";
}

std::int32_t StoreQueueRow(const PrintQueueRow &row, const std::filesystem::path &attachmentFile)
{
    const StageTimer timer(RunStage::QueueRows);
    db::Dataset table;
    table.setDatabaseName(files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias)));
    table.setTableName("VTPrintQueue.DB");
    // Declared after the table, so it is destroyed first and can still cancel and close it when a
    // later step throws.
    UnfinishedRowGuard guard(table);
    check(core::OpenTableGuarded(&table, core::GeneralDatabaseException));
    check(core::AppendTableGuarded(&table, core::GeneralDatabaseException));
    fillRow(table, row);
    // Loaded before the post, so that the row and its file are stored together; a file that cannot
    // be read leaves no row.
    table.fieldByName("AttachmentData").loadFromFile(attachmentFile);
    check(core::PostTableGuarded(&table, core::GeneralDatabaseException));
    // Read after the post and before the close: the number is the table's own, as fillRow gives
    // none, and a closed table has no current row to read.
    core::LastAttachmentID = table.fieldByName("AttachmentID").asInteger();
    check(core::CloseTableGuarded(&table, core::GeneralDatabaseException));
    return core::LastAttachmentID;
}

} // namespace printing
