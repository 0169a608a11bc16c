#include "FormValueCache.h"

#include "values/FormFieldValues.h"

#include <printing/ReportBlocks.h>
#include <text/Errors.h>
#include <text/Strings.h>

namespace values {

namespace {

// The phone book marks a deliberately blank value with a leading non-breaking space, as printing
// reads it.
constexpr char NonBreakingSpace = '\xA0';

FormValueCache *activeCache = nullptr;

std::string withoutBlankMark(std::string value)
{
    return !value.empty() && value.front() == NonBreakingSpace ? std::string() : value;
}

std::optional<db::Dataset> &entryOf(FormValueCache &cache, std::string_view role)
{
    auto known = cache.phoneBook.find(role);
    if (known != cache.phoneBook.end())
        return known->second;
    std::optional<db::Dataset> entry;
    try {
        entry = printing::OpenPhoneBookEntry(role);
    } catch (const platform::DatabaseError &) {
        // The same error stands for a role no row plays (an empty answer) and for a damaged book
        // or a missing flag column (an error): the plain read tells them apart, raising for the latter.
        printing::GetPhoneBookPersonName(role);
    }
    return cache.phoneBook.emplace(std::string(role), std::move(entry)).first->second;
}

} // namespace

FormValueCacheScope::FormValueCacheScope()
    : m_cache(std::make_unique<FormValueCache>())
    , m_outer(activeCache)
{
    activeCache = m_cache.get();
}

FormValueCacheScope::~FormValueCacheScope()
{
    activeCache = m_outer;
}

FormValueCache *ActiveFormValueCache()
{
    return activeCache;
}

std::string PhoneBookField(std::string_view role, std::string_view field, int line)
{
    if (activeCache == nullptr)
        return printing::GetPhoneBookField(role, field, line);
    std::optional<db::Dataset> &entry = entryOf(*activeCache, role);
    if (!entry)
        return {};
    return withoutBlankMark(printing::GetFieldLine(entry->fieldByName(field), line));
}

int CountPhoneBookFieldLines(std::string_view role, std::string_view field)
{
    if (activeCache == nullptr)
        return printing::CountPhoneBookFieldLines(role, field);
    std::optional<db::Dataset> &entry = entryOf(*activeCache, role);
    if (!entry)
        return 0;
    return printing::CountFieldLines(entry->fieldByName(field));
}

std::string PhoneBookPersonName(std::string_view role)
{
    if (activeCache == nullptr)
        return printing::GetPhoneBookPersonName(role);
    std::optional<db::Dataset> &entry = entryOf(*activeCache, role);
    if (!entry)
        return {};
    const std::string first = withoutBlankMark(printing::GetFieldLine(entry->fieldByName("First Name"), 0));
    const std::string initial = withoutBlankMark(printing::GetFieldLine(entry->fieldByName("MI"), 0));
    const std::string last = withoutBlankMark(printing::GetFieldLine(entry->fieldByName("Last Name"), 0));
    return printing::FormatPersonName(first, text::UpperCase(initial), last, printing::NameOrder::FirstLast);
}

} // namespace values
