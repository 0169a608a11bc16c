/*
 * Finds the estimate of a given kind that may appear on forms and turns its figures into text or
 * numbers. EstimateUsedOnForms does the search and leaves the shared EstimateTable on the row
 * found, which the readers rely on. Within a cache scope the row's bookmark and its figures are
 * kept, so later prompts skip the filtered search.
 */
#include "EstimateValues.h"

#include "FormValueCache.h"

#include <core/ClaimTables.h>
#include <text/Format.h>

#include <optional>

namespace values {

namespace {

// The enum's number goes straight into the filter, so renumbering EstimateKind would select other
// rows.
std::string kindFilter(EstimateKind kind)
{
    return "(UniqueTransaction > 0) and (EstimateType = " + std::to_string(static_cast<int>(kind)) + ")";
}

// The filter comes off on every path, also when reading the row fails.
class FilterGuard
{
public:
    explicit FilterGuard(db::Dataset &table, std::string_view filter)
        : m_table(table)
    {
        m_table.setFilter(filter);
        m_table.setFiltered(true);
    }
    ~FilterGuard()
    {
        // Leaves the table unfiltered; a filter set before the guard is not restored.
        m_table.setFiltered(false);
        m_table.setFilter("");
    }
    FilterGuard(const FilterGuard &) = delete;
    FilterGuard &operator=(const FilterGuard &) = delete;

private:
    db::Dataset &m_table;
};

// The bookmark finds the row again once the filter is off.
std::optional<db::Bookmark> findUsedRow(db::Dataset &table, EstimateKind kind)
{
    FilterGuard filter(table, kindFilter(kind));
    table.first();
    if (table.eof())
        return std::nullopt;
    // Only the first matching row counts. If it lacks either flag, no later row of the kind is
    // tried.
    if (!table.fieldByName("ApplyCoverage").asBoolean() || !table.fieldByName("UseOnForms").asBoolean())
        return std::nullopt;
    return table.bookmark();
}

} // namespace

bool EstimateUsedOnForms(EstimateKind kind)
{
    db::Dataset *table = core::EstimateTable.get();
    // A claim printed without its estimate table has no estimate on any form.
    if (table == nullptr || !table->isActive())
        return false;
    FormValueCache *cache = ActiveFormValueCache();
    if (cache != nullptr) {
        if (const auto kept = cache->estimates.find(kind); kept != cache->estimates.end()) {
            // A failed search is kept too, so a missing estimate is not looked for again.
            if (!kept->second.row)
                return false;
            if (table->gotoBookmark(*kept->second.row))
                return true;
            // The kept bookmark no longer leads to a row, so its figures go with it and the search
            // starts afresh.
            cache->estimates.erase(kept);
        }
    }
    const std::optional<db::Bookmark> found = findUsedRow(*table, kind);
    if (cache != nullptr)
        cache->estimates[kind] = EstimateOnForms{found, {}, {}, {}, {}};
    // Needed after the search as well, because the row must be current with the filter off.
    return found && table->gotoBookmark(*found);
}

std::string MoneyText(double amount)
{
    return text::Format("%m", {amount});
}

std::string EstimateMoneyText(EstimateKind kind, std::string_view column)
{
    if (!EstimateUsedOnForms(kind))
        return MoneyText(0);
    return MoneyText(core::EstimateTable->fieldByName(column).asFloat());
}

// A missing estimate gives empty text here, not a zero amount.
std::string EstimateFieldText(EstimateKind kind, std::string_view column)
{
    if (!EstimateUsedOnForms(kind))
        return {};
    return core::EstimateTable->fieldByName(column).asString();
}

double EstimateFieldValue(EstimateKind kind, std::string_view column)
{
    if (!EstimateUsedOnForms(kind))
        return 0;
    return core::EstimateTable->fieldByName(column).asFloat();
}

std::optional<core::EstimateCoverageFigures> FiguresOf(EstimateKind kind)
{
    if (!EstimateUsedOnForms(kind))
        return std::nullopt;
    return KeptFigure<core::EstimateCoverageFigures>(kind, &EstimateOnForms::figures,
        [] { return core::GetCurrentEstimateCoverageFigures(core::CoverageRecalc::UseStored); });
}

// Does not look for the estimate itself: the caller must already have put EstimateTable on the row
// of this kind.
core::CoverageLimit EstimateCoverageLimit(EstimateKind kind)
{
    return KeptFigure<core::CoverageLimit>(
        kind, &EstimateOnForms::coverageLimit, [] { return core::GetEstimateCoverageLimit(*core::EstimateTable); });
}

namespace {

// Callers check EstimateUsedOnForms first, which also sets the current row.
core::CoverageLimitAndDeductible limitAndDeductible(EstimateKind kind)
{
    return KeptFigure(kind, &EstimateOnForms::limitAndDeductible, core::GetCoverageLimitAndDeductible);
}

} // namespace

std::string LimitText(EstimateKind kind)
{
    if (!EstimateUsedOnForms(kind))
        return MoneyText(0);
    return MoneyText(limitAndDeductible(kind).limit);
}

std::string DeductibleText(EstimateKind kind)
{
    if (!EstimateUsedOnForms(kind))
        return MoneyText(0);
    return MoneyText(limitAndDeductible(kind).deductible);
}

std::string ReserveText(EstimateKind kind)
{
    if (!EstimateUsedOnForms(kind))
        return MoneyText(0);
    const core::CoverageTerms terms = KeptFigure(kind, &EstimateOnForms::terms, core::GetCoverageTerms);
    // Terms that do not apply and a missing reserve both print as zero.
    return MoneyText(terms.applies ? terms.reserve.value_or(0) : 0);
}

} // namespace values
