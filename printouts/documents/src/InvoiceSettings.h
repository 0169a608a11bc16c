// The claim's invoice settings (MTINV.DB in the claim folder), which the activity log and the
// invoice both read their rates from (not API).
#pragma once

#include <db/Dataset.h>

namespace documents {

// Opens the table in the claim folder; an empty table gets its first row, billed by time and
// expense unless the user's "R-Basis" option says otherwise and carrying the user's invoice note.
// The row is appended, filled and posted as one step: when any part fails it is cancelled, so no
// half row is left to be read as the settings later. A failed guarded step has shown its box and
// raises an empty platform::DatabaseError.
void OpenInvoiceSettings(db::Dataset &table);

// The decimals the invoice rates are kept at, also while they are printed.
inline constexpr int InvoiceRateDecimals = 4;

// A rate stored as money text, "$" and "," dropped, rounded at InvoiceRateDecimals.
double InvoiceRate(db::Dataset &table, std::string_view fieldName);

} // namespace documents
