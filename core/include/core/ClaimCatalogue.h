// The table catalogue entries of the claim tables the claim core reads and writes: the claims
// list, the estimate row, the history, the per-claim settings, the price-database tables, the
// database's users, the print queue and milestones that the claim printer and the tray tool share,
// and the claim forms' tables that the forms engine and the print screen read.
// Programs and tests call RegisterClaimTables() once before they open or create such tables; the
// catalogue then supplies their named indexes and lets the fixture tools create them.
#pragma once

namespace core {

// Registering again replaces the earlier descriptions with the same ones.
void RegisterClaimTables();
// The square-foot valuation's tables: the claim folder's and those of the cost-data folders.
// RegisterClaimTables registers them too.
void RegisterValuationTables();

} // namespace core
