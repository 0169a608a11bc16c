// What a FormValueCacheScope keeps (not API): per phone-book role its entry, per estimate kind the
// row used on forms and the figures read on it. Every read goes through the functions below, which
// read the tables themselves when no scope is open.
#pragma once

#include "EstimateValues.h"

#include <core/Coverages.h>
#include <db/Dataset.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace values {

struct EstimateOnForms
{
    std::optional<db::Bookmark> row; // none: the kind is not used on forms
    std::optional<core::EstimateCoverageFigures> figures;
    std::optional<core::CoverageLimitAndDeductible> limitAndDeductible;
    std::optional<core::CoverageTerms> terms;
    std::optional<core::CoverageLimit> coverageLimit;
};

class FormValueCache
{
public:
    // An entry with no dataset: no row plays the role.
    std::map<std::string, std::optional<db::Dataset>, std::less<>> phoneBook;
    std::map<EstimateKind, EstimateOnForms> estimates;
};

// The cache of the innermost open scope; null without one.
FormValueCache *ActiveFormValueCache();

// As printing's phone-book reads of the same names, the role's entry kept by the open scope.
std::string PhoneBookField(std::string_view role, std::string_view field, int line);
int CountPhoneBookFieldLines(std::string_view role, std::string_view field);
std::string PhoneBookPersonName(std::string_view role);

// The kind's value kept by the open scope, else read now. REQUIRES: EstimateTable stands on the
// kind's estimate used on forms.
template <typename Value>
Value KeptFigure(EstimateKind kind, std::optional<Value> EstimateOnForms::*slot, Value (*read)())
{
    FormValueCache *cache = ActiveFormValueCache();
    if (cache == nullptr)
        return read();
    std::optional<Value> &kept = cache->estimates[kind].*slot;
    if (!kept)
        kept = read();
    return *kept;
}

} // namespace values
