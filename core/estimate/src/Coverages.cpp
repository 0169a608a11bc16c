#include "core/Coverages.h"

#include "CalcTables.h"
#include "core/ClaimTables.h"
#include "core/Misc_Funcs.h"

#include <files/Paths.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace core {

namespace {

constexpr ContextMessageId CoverageContext = GeneralDatabaseException;
constexpr int DecimalDigits = 32;
// Estimates of this kind never count toward a coverage's loss.
constexpr int NeverCountedEstimateType = 1000;
constexpr int ALEEstimateType = 10;

// Deductible types of a top-level coverage; a child knows only the first two, the second meaning
// "what remains of the deductible parent's deductible".
constexpr int FixedDeductible = 1;
constexpr int PercentDeductible = 2;
constexpr int RemainingDeductible = 2;
constexpr int SharedDeductible = 3;
constexpr int PercentOfParentLimit = 1;
constexpr int OwnLimit = 2;

double clippedAtZero(double value)
{
    return std::max(value, 0.0);
}

// The part of `deductible` a loss absorbs. A loss below 0 (salvage above the estimate, a credit
// estimate) absorbs nothing: a negative applicable deductible would raise the net claim of every
// estimate under the coverage and grow the deductible left for the coverages sharing it.
double absorbedDeductible(double loss, double deductible)
{
    const double absorbing = clippedAtZero(loss);
    return absorbing >= deductible ? deductible : absorbing;
}

// The part of the limit a net claim uses.
double usedLimit(double netClaim, double limit)
{
    return netClaim >= limit ? limit : netClaim;
}

struct CoverageLoss
{
    double loss = 0;
    double removalProtection = 0;
};

double salvageOf(db::Dataset &estimate)
{
    return flagOf(estimate, "ORSalvage") ? amountOf(estimate, "UserSalvage") : amountOf(estimate, "Salvage");
}

double acvTotalOf(db::Dataset &estimate)
{
    return amountOf(estimate, "ACV") + amountOf(estimate, "MCA_ACV") + amountOf(estimate, "APT_ACV")
        + amountOf(estimate, "O_ACV") + amountOf(estimate, "P_ACV") + amountOf(estimate, "ADD_ACV")
        + amountOf(estimate, "ST_ACV");
}

// Only the first counting estimate in the table's order makes the coverage's loss: a claim keeps
// one estimate per coverage, and a second one under the same coverage is a copy (a revision, a
// supplement worked up beside it) that must not be counted twice.
CoverageLoss coverageLoss(db::Dataset &estimates, int coverageId)
{
    estimates.setFiltered(false);
    estimates.setFilter("(coverage = " + std::to_string(coverageId) + ") and (UseOnForms = True) and "
        + "(EstimateType <> " + std::to_string(NeverCountedEstimateType) + ") and (UniqueTransaction > 0)");
    estimates.setFiltered(true);
    estimates.first();
    if (estimates.eof())
        return {};
    return {acvTotalOf(estimates) - salvageOf(estimates), amountOf(estimates, "RemovalProtection")};
}

// What later steps read of another coverage (a parent) by its key.
struct LookedUpCoverage
{
    double limitAmount = 0;
    double actualLimit = 0;
    double actualDeductible = 0;
    double applicableLimit = 0;
    double applicableDeductible = 0;
};

using CoverageLookup = std::map<int, LookedUpCoverage>;

const LookedUpCoverage *findCoverage(const CoverageLookup &lookup, int coverageId)
{
    const auto found = lookup.find(coverageId);
    return found == lookup.end() ? nullptr : &found->second;
}

bool everyRow(db::Dataset &)
{
    return true;
}

auto hasDeductibleType(int type)
{
    return [type](db::Dataset &row) { return integerOf(row, "DeductibleType") == type; };
}

auto hasDeductibleTypeOtherThan(int type)
{
    return [type](db::Dataset &row) { return integerOf(row, "DeductibleType") != type; };
}

// Every row one recalculation changes is written as one change (cached updates on the walk), each
// row held before the first is changed: a row held by another user leaves all of them as they
// were. The passes read each other's results, the later ones through the lookup, taken from the
// walk with its kept edits at the points where the results so far count.
class CoverageRecalculation
{
public:
    explicit CoverageRecalculation(const std::filesystem::path &folder)
        : m_walk(folder, "coverage.db", CoverageContext)
        , m_estimates(folder, "estimate.db", CoverageContext, {}, db::OpenMode::ReadOnly)
    {
        m_walk->setCachedUpdates(true);
    }

    void run()
    {
        holdEveryRow();
        m_walk.setFilter("parent = 0");
        eachRow(everyRow, [](db::Dataset &row) { setAmount(row, "ActualLimit", amountOf(row, "LimitAmount")); });
        eachRow(hasDeductibleTypeOtherThan(SharedDeductible), [](db::Dataset &row) { setOwnDeductible(row); });

        takeLookup();
        eachRow(hasDeductibleType(SharedDeductible), [this](db::Dataset &row) {
            setAmount(row, "ActualDeductible", lookupActualDeductible(integerOf(row, "deductibleparent")));
        });
        absorbTopLevelDeductibles();
        eachRow(everyRow, [this](db::Dataset &row) {
            const CoverageLoss loss = lossOf(row);
            const double netClaim =
                clippedAtZero(loss.loss - amountOf(row, "ApplicableDeductible")) + loss.removalProtection;
            setAmount(row, "ApplicableLimit", usedLimit(netClaim, amountOf(row, "ActualLimit")));
        });

        takeLookup();
        m_walk.setFilter("parent <> 0");
        setChildLimits();
        // The children's deductibles come before their used limits, which are taken after the
        // deductible: the stored deductible of the previous run would lag one edit behind.
        setChildDeductibles();
        takeLookup();
        setChildUsedLimits();

        requireSuccess(ApplyUpdatesGuarded(&*m_walk, CoverageContext));
        m_estimates.close();
        m_walk.close();
    }

private:
    template <typename Condition, typename Change> void eachRow(Condition handles, Change change)
    {
        for (m_walk->first(); !m_walk->eof(); m_walk->next()) {
            if (!handles(*m_walk))
                continue;
            requireSuccess(EditTableGuarded(&*m_walk, CoverageContext));
            change(*m_walk);
            requireSuccess(PostTableGuarded(&*m_walk, CoverageContext));
        }
    }

    static void setOwnDeductible(db::Dataset &row)
    {
        switch (integerOf(row, "DeductibleType")) {
        case FixedDeductible:
            setAmount(row, "ActualDeductible", amountOf(row, "DeductibleAmount"));
            break;
        case PercentDeductible:
            setAmount(row, "ActualDeductible",
                RoundAtPlaces(2, amountOf(row, "LimitAmount") * amountOf(row, "DeductiblePercent") / 100));
            break;
        default:
            break;
        }
    }

    // The kept rows are written whole at the end as they were read at their first edit: every
    // row is read and held at once, before anything is changed, so that no other user's change
    // to a row read early can be written over.
    void holdEveryRow()
    {
        for (m_walk->first(); !m_walk->eof(); m_walk->next()) {
            requireSuccess(EditTableGuarded(&*m_walk, CoverageContext));
            requireSuccess(PostTableGuarded(&*m_walk, CoverageContext));
        }
    }

    CoverageLoss lossOf(db::Dataset &row) { return coverageLoss(*m_estimates, integerOf(row, "UniqueTransaction")); }

    // Every row as the recalculation has it so far; the walk's filter stays, its place does not.
    void takeLookup()
    {
        db::Dataset &rows = *m_walk;
        m_lookup.clear();
        rows.setFiltered(false);
        for (rows.first(); !rows.eof(); rows.next()) {
            m_lookup[integerOf(rows, "UniqueTransaction")] = {amountOf(rows, "LimitAmount"),
                amountOf(rows, "ActualLimit"), amountOf(rows, "ActualDeductible"), amountOf(rows, "ApplicableLimit"),
                amountOf(rows, "ApplicableDeductible")};
        }
        rows.setFiltered(true);
    }

    double lookupActualDeductible(int coverageId) const
    {
        const LookedUpCoverage *found = findCoverage(m_lookup, coverageId);
        return found ? found->actualDeductible : 0.0;
    }

    // Each top-level coverage with its own deductible leaves what its loss did not absorb to the
    // coverages that share it; those use it up in table order.
    void absorbTopLevelDeductibles()
    {
        db::Dataset pool = db::Dataset::inMemory(
            {{{"Index", paradox::FieldType::Long, 4}, {"CurDed", paradox::FieldType::Number, 8}}, 0, {}});
        eachRow(hasDeductibleTypeOtherThan(SharedDeductible), [this, &pool](db::Dataset &row) {
            const double deductible = amountOf(row, "ActualDeductible");
            const double absorbed = absorbedDeductible(lossOf(row).loss, deductible);
            setAmount(row, "ApplicableDeductible", absorbed);
            pool.append();
            pool.fieldByName("Index").setAsInteger(integerOf(row, "UniqueTransaction"));
            pool.fieldByName("CurDed").setAsFloat(clippedAtZero(deductible - absorbed));
            pool.post();
        });
        eachRow(hasDeductibleType(SharedDeductible), [this, &pool](db::Dataset &row) {
            // A shared deductible whose parent keeps no deductible of its own has nothing left to
            // give: charging the whole deductible again would take it twice from one loss.
            if (!pool.locate("Index", {integerOf(row, "deductibleparent")})) {
                setAmount(row, "ApplicableDeductible", 0.0);
                return;
            }
            const double remaining = amountOf(pool, "CurDed");
            const double absorbed = absorbedDeductible(lossOf(row).loss, remaining);
            setAmount(row, "ApplicableDeductible", absorbed);
            pool.edit();
            pool.fieldByName("CurDed").setAsFloat(remaining - absorbed);
            pool.post();
        });
    }

    void setChildLimits()
    {
        eachRow(everyRow, [this](db::Dataset &row) {
            switch (integerOf(row, "LimitType")) {
            case PercentOfParentLimit: {
                const LookedUpCoverage *parent = findCoverage(m_lookup, integerOf(row, "limitparent"));
                const double limit =
                    parent ? RoundAtPlaces(2, parent->limitAmount * amountOf(row, "LimitPercent") / 100) : 0.0;
                setAmount(row, "ActualLimit", limit);
                break;
            }
            case OwnLimit:
                setAmount(row, "ActualLimit", amountOf(row, "LimitAmount"));
                break;
            default:
                break;
            }
        });
    }

    void setChildDeductibles()
    {
        eachRow(hasDeductibleType(FixedDeductible),
            [](db::Dataset &row) { setAmount(row, "ActualDeductible", amountOf(row, "DeductibleAmount")); });
        takeLookup();
        eachRow(hasDeductibleType(RemainingDeductible), [this](db::Dataset &row) {
            setAmount(row, "ActualDeductible", lookupActualDeductible(integerOf(row, "deductibleparent")));
        });
        eachRow(hasDeductibleType(FixedDeductible), [this](db::Dataset &row) {
            setAmount(
                row, "ApplicableDeductible", absorbedDeductible(lossOf(row).loss, amountOf(row, "ActualDeductible")));
        });
        takeLookup();
        eachRow(hasDeductibleType(RemainingDeductible), [this](db::Dataset &row) {
            const LookedUpCoverage *parent = findCoverage(m_lookup, integerOf(row, "deductibleparent"));
            if (!parent) {
                setAmount(row, "ApplicableDeductible", 0.0);
                return;
            }
            // Left unclipped: a parent that absorbed more than its deductible passes the overdraft on.
            const double remaining = parent->actualDeductible - parent->applicableDeductible;
            setAmount(row, "ApplicableDeductible", absorbedDeductible(lossOf(row).loss, remaining));
        });
    }

    void setChildUsedLimits()
    {
        eachRow(everyRow, [this](db::Dataset &row) {
            const LookedUpCoverage *parent = findCoverage(m_lookup, integerOf(row, "limitparent"));
            if (!parent) {
                setAmount(row, "ApplicableLimit", 0.0);
                return;
            }
            const double parentRemaining = clippedAtZero(parent->actualLimit - parent->applicableLimit);
            const CoverageLoss loss = lossOf(row);
            const double netClaim =
                clippedAtZero(loss.loss - amountOf(row, "ApplicableDeductible")) + loss.removalProtection;
            if (parentRemaining < amountOf(row, "ActualLimit"))
                setAmount(row, "ActualLimit", parentRemaining);
            setAmount(row, "ApplicableLimit", usedLimit(netClaim, amountOf(row, "ActualLimit")));
        });
    }

    StepTable m_walk;
    StepTable m_estimates;
    CoverageLookup m_lookup;
};

void zeroCoverageResults(const std::filesystem::path &folder)
{
    StepTable coverages(folder, "coverage.db", CoverageContext);
    // One change, as a recalculation is.
    coverages->setCachedUpdates(true);
    for (coverages->first(); !coverages->eof(); coverages->next()) {
        requireSuccess(EditTableGuarded(&*coverages, CoverageContext));
        for (const char *field : {"ActualLimit", "ActualDeductible", "ApplicableLimit", "ApplicableDeductible"})
            setAmount(*coverages, field, 0.0);
        requireSuccess(PostTableGuarded(&*coverages, CoverageContext));
    }
    requireSuccess(ApplyUpdatesGuarded(&*coverages, CoverageContext));
    coverages.close();
}

// The estimate's coverage row, read through its own cursor on coverage.db.
struct CoverageRow
{
    int id = 0;
    int parent = 0;
    int limitParent = 0;
    int limitType = 0;
    int deductibleType = 0;
    double limitAmount = 0;
    double limitPercent = 0;
    double deductibleAmount = 0;
    double deductiblePercent = 0;
    double reserveAmount = 0;
    double actualLimit = 0;
    double applicableLimit = 0;
    double applicableDeductible = 0;
};

CoverageRow readCoverage(db::Dataset &row)
{
    CoverageRow coverage;
    coverage.id = integerOf(row, "UniqueTransaction");
    coverage.parent = integerOf(row, "parent");
    coverage.limitParent = integerOf(row, "limitparent");
    coverage.limitType = integerOf(row, "LimitType");
    coverage.deductibleType = integerOf(row, "DeductibleType");
    coverage.limitAmount = amountOf(row, "LimitAmount");
    coverage.limitPercent = amountOf(row, "LimitPercent");
    coverage.deductibleAmount = amountOf(row, "DeductibleAmount");
    coverage.deductiblePercent = amountOf(row, "DeductiblePercent");
    coverage.reserveAmount = amountOf(row, "ReserveAmount");
    coverage.actualLimit = amountOf(row, "ActualLimit");
    coverage.applicableLimit = amountOf(row, "ApplicableLimit");
    coverage.applicableDeductible = amountOf(row, "ApplicableDeductible");
    return coverage;
}

// A claim folder without coverage.db has no coverage to apply.
std::optional<CoverageRow> lookUpCoverage(const std::filesystem::path &folder, int coverageId)
{
    if (!tableExists(folder, "coverage.db"))
        return std::nullopt;
    StepTable coverages(folder, "coverage.db", CoverageContext, {}, db::OpenMode::ReadOnly);
    if (!coverages->findKey({coverageId}))
        return std::nullopt;
    return readCoverage(*coverages);
}

// What of the coverage's limit is left beside the first sub-limit drawing on it.
double limitRemaining(const std::filesystem::path &folder, const CoverageRow &coverage)
{
    StepTable children(folder, "coverage.db", CoverageContext, {}, db::OpenMode::ReadOnly);
    children.setFilter("LimitParent = " + std::to_string(coverage.id));
    if (children->eof())
        return coverage.actualLimit - coverage.applicableLimit;
    return coverage.actualLimit - (coverage.applicableLimit + amountOf(*children, "ApplicableLimit"));
}

void applyCoverage(db::Dataset &row, const CoverageRow &coverage, EstimateCoverageFigures &figures)
{
    figures.LimitRemaining = limitRemaining(row.databaseName(), coverage);
    figures.RccApplies = flagOf(row, "RccApplies");
    const double coinsuranceLimit = RoundAtPlaces(2, amountOf(row, "coinsurance") / 100 * amountOf(row, "VRCV"));
    figures.RccHolds =
        coverage.actualLimit >= coinsuranceLimit && coinsuranceLimit > 0 ? true : flagOf(row, "ForceRCC");
    figures.WithheldRecoverable = figures.RecoverableTotal;
    figures.Deductible = flagOf(row, "ORDeductible") ? amountOf(row, "UserDeductible") : coverage.applicableDeductible;
    figures.NetClaim =
        clippedAtZero(figures.ACVTotal - figures.Salvage - figures.Deductible) + amountOf(row, "RemovalProtection");
    figures.ActualLimit = coverage.actualLimit;
    // An A.L.E. estimate is capped only by a coverage that has a limit in force.
    if (integerOf(row, "EstimateType") == ALEEstimateType && figures.ActualLimit == 0)
        return;
    if (coverage.applicableLimit < figures.NetClaim) {
        figures.ExcessOverLimit = figures.NetClaim - coverage.applicableLimit;
        figures.NetClaim = coverage.applicableLimit;
    }
}

void applyNoCoverage(db::Dataset &row, EstimateCoverageFigures &figures)
{
    figures.Deductible = flagOf(row, "ORDeductible") ? amountOf(row, "UserDeductible") : 0.0;
    figures.NetClaim =
        clippedAtZero(figures.ACVTotal - figures.Salvage - figures.Deductible) + amountOf(row, "RemovalProtection");
}

} // namespace

double RoundAtPlaces(int places, double value)
{
    if (!std::isfinite(value) || value == 0)
        return value;
    // to_chars, not printf: the process locale (set by Qt from the environment) must not matter.
    char buffer[64];
    char *end = std::to_chars(buffer, buffer + sizeof buffer, std::abs(value), std::chars_format::scientific,
                              DecimalDigits - 1).ptr;
    const std::string scientific(buffer, end); // d.ddd...de+XX
    const std::size_t exponentAt = scientific.find('e');
    const std::string digits = scientific.substr(0, 1) + scientific.substr(2, exponentAt - 2);
    const int exponent = std::stoi(scientific.substr(exponentAt + 1));
    // Digits up to the last kept decimal place.
    const int keep = exponent + 1 + places;
    if (keep >= DecimalDigits)
        return value;
    if (keep < 0)
        return 0.0;
    std::string kept = digits.substr(0, static_cast<std::size_t>(keep));
    if (digits[static_cast<std::size_t>(keep)] >= '5') {
        std::size_t at = kept.size();
        bool carry = true;
        while (carry && at > 0) {
            --at;
            carry = kept[at] == '9';
            kept[at] = carry ? '0' : static_cast<char>(kept[at] + 1);
        }
        if (carry)
            kept.insert(0, 1, '1');
    }
    if (kept.empty())
        return 0.0;
    const std::string text = kept + "e" + std::to_string(exponent + 1 - keep);
    double rounded = 0;
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    return value < 0 ? -rounded : rounded;
}

void RecalculateCoverages(const std::filesystem::path &folder)
{
    if (!tableExists(folder, "coverage.db"))
        return;
    if (!tableExists(folder, "estimate.db")) {
        zeroCoverageResults(folder);
        return;
    }
    CoverageRecalculation(folder).run();
}

void RecalculateClaimCoverages()
{
    RecalculateCoverages(files::toPath(GetClaimFolder()));
}

EstimateCoverageFigures CalcEstimateCoverageFigures(db::Dataset &estimateRow, CoverageRecalc recalc)
{
    EstimateCoverageFigures figures;
    db::Dataset &row = estimateRow;
    figures.ApplyCoverage = flagOf(row, "ApplyCoverage");
    figures.UseOnForms = flagOf(row, "UseOnForms");
    const int coverageId = integerOf(row, "coverage");
    if (recalc == CoverageRecalc::RecalculateFirst && figures.ApplyCoverage)
        RecalculateCoverages(row.databaseName());

    figures.Salvage = salvageOf(row);
    figures.RCVTotal = sumOf(row, {"RCV", "MCA_RCV", "APT_RCV", "O_RCV", "P_RCV", "ADD_RCV", "ST_RCV"});
    figures.RecoverableTotal = sumOf(row, {"Recoverable", "MCA_REC", "APT_REC", "O_REC", "P_REC", "ADD_REC", "ST_REC"});
    figures.NonRecoverableTotal =
        sumOf(row, {"Nonrecoverable", "MCA_NON", "APT_NON", "O_NON", "P_NON", "ADD_NON", "ST_NON"});
    figures.ACVTotal = acvTotalOf(row);

    std::optional<CoverageRow> coverage;
    if (figures.ApplyCoverage)
        coverage = lookUpCoverage(row.databaseName(), coverageId);
    figures.ApplyCoverage = coverage.has_value();
    if (coverage)
        applyCoverage(row, *coverage, figures);
    else
        applyNoCoverage(row, figures);
    return figures;
}

EstimateCoverageFigures GetCurrentEstimateCoverageFigures(CoverageRecalc recalc)
{
    if (!EstimateTable || !EstimateTable->isActive())
        return {};
    return CalcEstimateCoverageFigures(*EstimateTable, recalc);
}

CoverageLimit GetEstimateCoverageLimit(db::Dataset &estimateRow)
{
    CoverageLimit result{flagOf(estimateRow, "ApplyCoverage"), 0.0};
    if (!result.applies)
        return result;
    const std::optional<CoverageRow> coverage =
        lookUpCoverage(estimateRow.databaseName(), integerOf(estimateRow, "coverage"));
    result.applies = coverage.has_value();
    if (coverage && coverage->parent == 0)
        result.limit = coverage->limitAmount;
    return result;
}

CoverageTerms GetEstimateCoverageTerms(db::Dataset &estimateRow)
{
    CoverageTerms terms;
    terms.applies = flagOf(estimateRow, "ApplyCoverage");
    if (!terms.applies)
        return terms;
    const std::filesystem::path folder = estimateRow.databaseName();
    const std::optional<CoverageRow> coverage = lookUpCoverage(folder, integerOf(estimateRow, "coverage"));
    terms.applies = coverage.has_value();
    if (!coverage)
        return terms;
    if (coverage->parent == 0) {
        terms.limit = coverage->limitAmount;
        terms.reserve = coverage->reserveAmount;
        if (coverage->deductibleType == FixedDeductible)
            terms.deductible = coverage->deductibleAmount;
        else if (coverage->deductibleType == PercentDeductible)
            terms.deductible = RoundDecimals(2, coverage->deductiblePercent / 100 * coverage->limitAmount);
        return terms;
    }
    if (coverage->deductibleType == FixedDeductible)
        terms.deductible = coverage->deductibleAmount;
    if (coverage->limitType == PercentOfParentLimit) {
        const std::optional<CoverageRow> limitParent = lookUpCoverage(folder, coverage->limitParent);
        terms.limit = limitParent ? RoundDecimals(2, limitParent->limitAmount * coverage->limitPercent / 100) : 0.0;
    } else if (coverage->limitType == OwnLimit) {
        terms.limit = coverage->limitAmount;
    }
    return terms;
}

CoverageTerms GetCoverageTerms()
{
    if (!EstimateTable || !EstimateTable->isActive())
        return {};
    return GetEstimateCoverageTerms(*EstimateTable);
}

CoverageLimitAndDeductible GetCoverageLimitAndDeductible()
{
    const CoverageTerms terms = GetCoverageTerms();
    return {terms.applies, terms.limit, terms.deductible};
}

} // namespace core
