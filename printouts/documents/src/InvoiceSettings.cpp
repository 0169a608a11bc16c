/*
 * Opens the claim's invoice settings and gives an empty table its first row, then reads rates from
 * it as numbers. InvoiceRate reads the current row, so OpenInvoiceSettings has to have run on the
 * table before.
 */
#include "InvoiceSettings.h"

#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>
#include <files/Paths.h>
#include <text/Errors.h>

namespace documents {

namespace {

// Cancels the new row unless it was posted.
class PendingRow
{
public:
    explicit PendingRow(db::Dataset &table)
        : m_table(table)
    {
    }
    ~PendingRow()
    {
        // A posted row is no longer being edited, so after success this does nothing; on an
        // exception it cancels the row while the stack unwinds.
        if (m_table.isEditing())
            core::CancelTableGuarded(&m_table, core::GeneralDatabaseException);
    }
    PendingRow(const PendingRow &) = delete;
    PendingRow &operator=(const PendingRow &) = delete;

private:
    db::Dataset &m_table;
};

} // namespace

void OpenInvoiceSettings(db::Dataset &table)
{
    table.setDatabaseName(files::toPath(core::GetClaimFolder()));
    table.setTableName("MTINV.DB");
    if (core::OpenTableGuarded(&table, core::GeneralDatabaseException))
        core::RaiseGuardedFailure();
    if (!table.isEmpty())
        return;
    // Both values are read before the append, so an error in reading them leaves no row begun.
    const bool timeAndExpense = core::GetUserPrefBool("R-Basis", true);
    const std::string note = printing::LoadInvoiceNoteText();
    // Declared before the append so that a failure in any later step reaches its destructor.
    const PendingRow pending(table);
    if (core::AppendTableGuarded(&table, core::GeneralDatabaseException))
        core::RaiseGuardedFailure();
    table.fieldByName("TandE Boolean").setAsBoolean(timeAndExpense);
    printing::SetMemoText(table.fieldByName("comment"), note);
    if (core::PostTableGuarded(&table, core::GeneralDatabaseException))
        core::RaiseGuardedFailure();
}

double InvoiceRate(db::Dataset &table, std::string_view fieldName)
{
    return core::ParseMoneyText(table.fieldByName(fieldName).asString(), InvoiceRateDecimals);
}

} // namespace documents
