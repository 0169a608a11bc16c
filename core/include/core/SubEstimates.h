// Mold sub-estimates. An estimate's line items may carry, beside their normal amounts, the share
// that belongs to mold remediation. That share is kept in the claim folder's subest.db as the
// estimate's mold row (kind 1), which gets its own overhead and profit, APT, add-ons and sales tax
// and gives the claim row its mold totals; a summary row (kind 2) holds what is left of the
// estimate once every other sub-estimate is taken out. Both work on the current estimate row
// (EstimateTable) of the claim being printed (ClaimTable).
#pragma once

#include "core/EstimateTotals.h"

#include <db/Dataset.h>

namespace core {

enum class SubEstimateKind {
    Estimate = 0, // the estimate itself: RecalculateEstimate
    Mold = 1,
    Summary = 2,
};

// Recomputes one kind of sub-estimate of the current estimate and posts it. Kinds 1 and 2 do
// nothing when the claim folder has no subest.db. For kind 1, `moldTotals` is the estimate's
// totaller in mold mode; without one a totaller is built here (which writes the mold row) and
// freed again. A failed table step has shown its box and raises GuardedStepFailed naming its
// cause; a missing estimate row raises a database error naming the problem.
void RecalculateSubEstimate(SubEstimateKind kind, TKRVEstimate *moldTotals = nullptr);

// The claim row's mold totals of the current estimate's kind from a mold row of subest.db: the
// plain sums of its RCV and ACV figures, no salvage, deductible or limit applied. Other
// sub-estimate rows and estimates of other kinds change nothing; nor does a closed ClaimTable.
void UpdateMoldClaimTotals(db::Dataset &subEstimateRow);

} // namespace core
