// The steps the estimate, sub-estimate and cost-database code takes on its tables: each goes
// through the guarded table operations, and a failed one (which has told the user) ends the work
// with the error that names its cause again (core::RaiseGuardedFailure).
#pragma once

#include "core/GuardedTables.h"

#include <db/Dataset.h>
#include <text/Errors.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace core {

inline void requireSuccess(bool stepFailed)
{
    if (stepFailed)
        RaiseGuardedFailure();
}

// The row's amount, null read as 0.
inline double amountOf(db::Dataset &row, std::string_view field)
{
    return row.fieldByName(field).asFloat();
}

// The sum of the row's amounts.
inline double sumOf(db::Dataset &row, std::initializer_list<const char *> fields)
{
    double sum = 0;
    for (const char *field : fields)
        sum += amountOf(row, field);
    return sum;
}

// Replaces the table's filter and goes to the first row it lets through.
inline void setFilterOn(db::Dataset &table, std::string_view filter)
{
    table.setFiltered(false);
    table.setFilter(filter);
    table.setFiltered(true);
    table.first();
}

// A claim table opened for one step and closed (an edit posted) when the step ends, also when it
// ends by an error.
class StepTable
{
public:
    StepTable(const std::filesystem::path &folder, std::string_view fileName, ContextMessageId context,
        std::string_view indexName = {}, db::OpenMode mode = db::OpenMode::ReadWrite);
    StepTable(const StepTable &) = delete;
    StepTable &operator=(const StepTable &) = delete;
    ~StepTable();

    db::Dataset &operator*() { return m_table; }
    db::Dataset *operator->() { return &m_table; }

    void setFilter(std::string_view filter);
    void close();

private:
    db::Dataset m_table;
    const ContextMessageId m_context;
};

} // namespace core
