// The table catalogue entries of the claim-folder tables the estimate calculation reads and
// writes beside estimate.db and claims.db: the areas, the line items, the trade settings, the
// add-ons, the sub-estimates and the coverages. Programs and tests call RegisterEstimateTables()
// once, with RegisterClaimTables(), before they open or create such tables.
#pragma once

namespace core {

// Registering again replaces the earlier descriptions with the same ones.
void RegisterEstimateTables();

} // namespace core
