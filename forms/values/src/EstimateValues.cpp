#include "EstimateValues.h"

#include <core/ClaimTables.h>
#include <text/Format.h>

#include <optional>

namespace values {

namespace {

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
        m_table.setFiltered(false);
        m_table.setFilter("");
    }
    FilterGuard(const FilterGuard &) = delete;
    FilterGuard &operator=(const FilterGuard &) = delete;

private:
    db::Dataset &m_table;
};

} // namespace

bool EstimateUsedOnForms(EstimateKind kind)
{
    db::Dataset *table = core::EstimateTable.get();
    // A claim printed without its estimate table has no estimate on any form.
    if (table == nullptr || !table->isActive())
        return false;
    std::optional<db::Bookmark> found;
    {
        FilterGuard filter(*table, kindFilter(kind));
        table->first();
        if (table->eof())
            return false;
        if (!table->fieldByName("ApplyCoverage").asBoolean() || !table->fieldByName("UseOnForms").asBoolean())
            return false;
        found = table->bookmark();
    }
    return table->gotoBookmark(*found);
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
    return core::GetCurrentEstimateCoverageFigures(core::CoverageRecalc::UseStored);
}

std::string LimitText(EstimateKind kind)
{
    if (!EstimateUsedOnForms(kind))
        return MoneyText(0);
    return MoneyText(core::GetCoverageLimitAndDeductible().limit);
}

std::string DeductibleText(EstimateKind kind)
{
    if (!EstimateUsedOnForms(kind))
        return MoneyText(0);
    return MoneyText(core::GetCoverageLimitAndDeductible().deductible);
}

std::string ReserveText(EstimateKind kind)
{
    if (!EstimateUsedOnForms(kind))
        return MoneyText(0);
    const core::CoverageTerms terms = core::GetCoverageTerms();
    return MoneyText(terms.applies ? terms.reserve.value_or(0) : 0);
}

} // namespace values
