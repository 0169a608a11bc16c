/*
 * Works out which of a claim's documents the next upload asks for, and trims a source tree to
 * match. ReadUploadSelection takes the last row of the uploads table, turns its flags into print
 * kinds and, only when the report flag is among them, scans the reports table for the ids stored
 * under the same UID. keepNamedReports then applies those ids to the report group of a tree. Both
 * tables are read through UploadTable, so a missing one counts as nothing asked for, while one
 * that fails to open raises.
 */
#include "UploadList.h"

#include "printing/TForm_GPrint.h"

#include "PrintKinds.h"

#include <core/GuardedTables.h>
#include <files/Paths.h>
#include <text/Errors.h>

#include <algorithm>
#include <string_view>

namespace printing {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view UploadsTable = "BL_Uploads.DB";
constexpr std::string_view UploadReportsTable = "BL_Reports.DB";

struct UploadFlag
{
    const char *field;
    int kind;
};

// Each flag of an upload row and the print kind of the documents it sends.
constexpr UploadFlag uploadFlags[] = {
    {"Proc_Bldg", 7},
    {"Proc_APS", 9},
    {"Proc_UPP", 8},
    {"Proc_ALE", 10},
    {"Proc_SFVal", 11},
    {"Proc_Reports", ReportKind},
    {"Proc_Diagrams", 2},
    {"Proc_Photos", 4},
};

// A table of the claim folder opened with the guarded operations; closed on every path. Empty
// when the folder has no such table.
class UploadTable
{
public:
    UploadTable(const fs::path &claimFolder, std::string_view tableName)
    {
        m_table.setDatabaseName(claimFolder);
        m_table.setTableName(tableName);
    }
    ~UploadTable()
    {
        // The table is inactive when open() found no file, was never called or failed, and then
        // there is nothing to close.
        if (m_table.isActive())
            core::CloseTableGuarded(&m_table, core::GeneralDatabaseException);
    }
    UploadTable(const UploadTable &) = delete;
    UploadTable &operator=(const UploadTable &) = delete;

    // The pointer leads into this object, so it must not be used after the UploadTable is gone.
    db::Dataset *open()
    {
        if (!fs::exists(files::resolvePath(m_table.databaseName(), m_table.tableName())))
            return nullptr;
        // A nonzero result means the open failed; raising here keeps callers from reading an
        // inactive dataset.
        if (core::OpenTableGuarded(&m_table, core::GeneralDatabaseException))
            core::RaiseGuardedFailure();
        return &m_table;
    }

private:
    db::Dataset m_table;
};

std::set<std::int32_t> reportsOfUpload(const fs::path &claimFolder, std::int32_t uid)
{
    std::set<std::int32_t> reportIds;
    UploadTable table(claimFolder, UploadReportsTable);
    db::Dataset *rows = table.open();
    if (!rows)
        return reportIds;
    for (rows->first(); !rows->eof(); rows->next()) {
        if (rows->fieldByName("UID").asInteger() == uid)
            reportIds.insert(rows->fieldByName("Report_ID").asInteger());
    }
    return reportIds;
}

} // namespace

void UploadSelection::keepNamedReports(std::vector<SourceNode> &sourceList) const
{
    // The header has no increment because erase already gives the following group; stepping again
    // would skip one.
    for (auto group = sourceList.begin(); group != sourceList.end();) {
        if (group->groupKind != ReportKind) {
            ++group;
            continue;
        }
        // A report without an ident cannot be matched to an id, so it goes too.
        std::erase_if(group->children,
            [this](const SourceNode &report) { return !report.ident || !reportIds.contains(report.ident->ID); });
        group = group->children.empty() ? sourceList.erase(group) : group + 1;
    }
}

UploadSelection ReadUploadSelection(const fs::path &claimFolder)
{
    UploadSelection selection;
    std::int32_t uid = 0;
    {
        // The inner block closes the uploads table before the reports table is opened; only the
        // UID is carried out of it.
        UploadTable table(claimFolder, UploadsTable);
        db::Dataset *uploads = table.open();
        if (!uploads || uploads->isEmpty())
            return selection;
        uploads->last();
        // A row with its date has gone out: the next upload has not been prepared yet.
        if (!uploads->fieldByName("Date_Uploaded").isNull())
            return selection;
        for (const UploadFlag &flag : uploadFlags) {
            if (uploads->fieldByName(flag.field).asBoolean())
                selection.kinds.insert(flag.kind);
        }
        uid = uploads->fieldByName("UID").asInteger();
    }
    // Without the report flag reportIds stays empty, even if the reports table has rows for this
    // UID.
    if (selection.lists(ReportKind))
        selection.reportIds = reportsOfUpload(claimFolder, uid);
    return selection;
}

} // namespace printing
