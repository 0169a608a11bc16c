// Coverage limits and deductibles. A claim's policy coverages live in the claim folder's
// coverage.db: top-level coverages stand alone, child coverages (sub-limits) draw their limit and
// deductible from a top-level one. This unit recomputes how much of each coverage's limit and
// deductible the claim's estimates use, and gives an estimate its figures against its coverage:
// deductible, net claim after deductible and limit, excess over the limit, remaining limit.
#pragma once

#include <db/Dataset.h>

#include <filesystem>
#include <optional>

namespace core {

// The value rounded to `places` decimals on its 32-digit decimal form, half away from zero, as
// the database engine's decimal conversion rounds. The decimal form is that of the binary value,
// so 2.675 (stored as 2.67499999...) gives 2.67 where RoundDecimals gives 2.68.
double RoundAtPlaces(int places, double value);

// Recomputes ActualLimit, ActualDeductible, ApplicableLimit and ApplicableDeductible of every row
// of coverage.db in the folder from the estimates in the folder's estimate.db. Nothing when the
// folder has no coverage.db; all four 0 when it has no estimate.db.
void RecalculateCoverages(const std::filesystem::path &folder);
// The same on the claim folder.
void RecalculateClaimCoverages();

enum class CoverageRecalc {
    UseStored,
    RecalculateFirst,
};

// An estimate's figures against its coverage.
struct EstimateCoverageFigures
{
    bool UseOnForms = false;
    bool ApplyCoverage = false;
    bool RccApplies = false;
    bool RccHolds = false;
    double ActualLimit = 0;
    double Salvage = 0;
    double Deductible = 0;
    double NetClaim = 0;
    double ExcessOverLimit = 0;
    double WithheldRecoverable = 0;
    double RCVTotal = 0;
    double RecoverableTotal = 0;
    double NonRecoverableTotal = 0;
    double ACVTotal = 0;
    double LimitRemaining = 0;

    friend bool operator==(const EstimateCoverageFigures &, const EstimateCoverageFigures &) = default;
};

// REQUIRES: the row's dataset is open on estimate.db.
EstimateCoverageFigures CalcEstimateCoverageFigures(db::Dataset &estimateRow, CoverageRecalc recalc);
// The same for the current row of EstimateTable; empty figures when it is not open.
EstimateCoverageFigures GetCurrentEstimateCoverageFigures(CoverageRecalc recalc);

struct CoverageLimit
{
    bool applies = false;
    double limit = 0;

    friend bool operator==(const CoverageLimit &, const CoverageLimit &) = default;
};

// A child coverage's limit reads as 0 here.
CoverageLimit GetEstimateCoverageLimit(db::Dataset &estimateRow);

struct CoverageTerms
{
    bool applies = false;
    double limit = 0;
    double deductible = 0;
    // Only a top-level coverage gives its reserve; otherwise the caller keeps its own.
    std::optional<double> reserve;

    friend bool operator==(const CoverageTerms &, const CoverageTerms &) = default;
};

CoverageTerms GetEstimateCoverageTerms(db::Dataset &estimateRow);
// The same for the current row of EstimateTable; nothing applies when it is not open.
CoverageTerms GetCoverageTerms();

// The terms without the reserve.
struct CoverageLimitAndDeductible
{
    bool applies = false;
    double limit = 0;
    double deductible = 0;

    friend bool operator==(const CoverageLimitAndDeductible &, const CoverageLimitAndDeductible &) = default;
};

// GetCoverageTerms for the current row of EstimateTable without the reserve; nothing applies when
// it is not open.
CoverageLimitAndDeductible GetCoverageLimitAndDeductible();

} // namespace core
