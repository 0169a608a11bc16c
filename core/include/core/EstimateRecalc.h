// The estimate's adjustments and the claim totals. Once the totaller has stored an estimate's base
// totals, its further charges are recomputed from them and stored in the same row: overhead and
// profit, APT, add-ons, removal protection and sales tax; then the claim's totals in claims.db
// follow from the estimate's coverage figures. The settings and rates always come from the
// current estimate row (EstimateTable); the amounts are read from and written to the target row,
// which is the estimate row itself or, for the mold share, its sub-estimate row.
#pragma once

#include "core/EstimateTotals.h"
#include "core/GuardedTables.h"

#include <db/Dataset.h>

namespace core {

// The recalculation of an estimate row as one change of the row (one journal commit, not a post
// per step). While it lasts, what is posted to the row is kept on the dataset (cached updates),
// the row held against other editors, and reads of the row give the kept values; apply() writes
// all of it at once. Ended without apply() (a step failed), nothing kept is written and an edit
// of the row is dropped. Over a change already open on the dataset it joins that one, which its
// opener ends: a caller opens it before building the totals (the totaller posts them to the row)
// to make them part of the recalculation's change, and ends it before putting the row in edit for
// anything else. Other cursors on the table see none of it until it is applied.
class EstimateRowChange
{
public:
    explicit EstimateRowChange(db::Dataset &row);
    EstimateRowChange(const EstimateRowChange &) = delete;
    EstimateRowChange &operator=(const EstimateRowChange &) = delete;
    ~EstimateRowChange();

    // Raises the empty platform::DatabaseError when the write failed (the user was told, with
    // the context given); what is kept then stays kept.
    void apply(ContextMessageId context);

private:
    db::Dataset &m_row;
    const bool m_opened;
};

// The whole chain for the current estimate row and CurrentEstimateTotals, in order: overhead and
// profit, APT, add-ons, removal protection, sales tax, claim totals. The estimate row's steps are
// written together, with what an open EstimateRowChange kept of the row before, before the claim
// totals are taken (those read the estimate table from disk). A failed step ends the chain with a
// platform::DatabaseError, nothing of the row's steps written. Raises one before anything is
// written when EstimateTable is not open or CurrentEstimateTotals was not built.
void RecalculateEstimate();

// The chain a step runs in decides the context message of its failed table steps: in the
// estimate's own chain, overhead, profit and APT report as "Common:RetotalOP" and add-ons and
// sales tax as "Common:RetotalAddons"; in a sub-estimate's chain every step reports as "General
// Database Exception".
enum class RecalcChain {
    Estimate,
    SubEstimate,
};

void RecalculateOverheadAndProfit(db::Dataset &target, const TKRVEstimate &totals, RecalcChain chain);

enum class AptOverride {
    Use,
    Skip, // a sub-estimate takes no share of an entered APT amount
};
void RecalculateAPT(db::Dataset &target, const TKRVEstimate &totals, AptOverride aptOverride, RecalcChain chain);

void RecalculateAddons(db::Dataset &target, TotalsMode mode, RecalcChain chain);
// Always on the current estimate row.
void RecalculateRemovalProtection();
void RecalculateSalesTax(db::Dataset &target, TotalsMode mode, RecalcChain chain);
// Building, A.P.S. or contents claim totals of the claim row from the current estimate.
void UpdateClaimTotals();

struct TradeTotals
{
    double RCV = 0;
    double Recoverable = 0;
    double NonRecoverable = 0;
    double ACV = 0;

    friend bool operator==(const TradeTotals &, const TradeTotals &) = default;
};

enum class TradePart {
    Whole,
    ExcludedOnly, // the cells marked excluded in Trades.db, and line items excluded one by one
};

inline constexpr int AllTrades = -1;

// A trade's totals (any trade below 0: the whole estimate's) or the part of them left out of the
// overhead-and-profit base. `trades` is the claim folder's open Trades.db; its position is kept.
TradeTotals SumExcludedTradeTotals(TradePart part, db::Dataset &trades, int trade, const TKRVEstimate &totals);
// The same on CurrentEstimateTotals; raises platform::DatabaseError when it was not built.
TradeTotals GetExcludedTradeTotals(TradePart part, db::Dataset &trades, int trade);

} // namespace core
