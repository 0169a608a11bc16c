// How the sub-estimate and cost-database code reaches its tables: each step goes through the
// guarded table operations, and a failed one (which has told the user) ends the work with the
// database error of empty text.
#pragma once

#include "core/GuardedTables.h"

#include <db/Dataset.h>
#include <text/Errors.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace core::costing {

inline void requireStep(bool stepFailed)
{
    if (stepFailed)
        throw platform::DatabaseError(std::string());
}

// Whether the folder holds the file, its name matched without regard to case.
bool fileExists(const std::filesystem::path &folder, std::string_view fileName);

// Closes the table when the work ends, by an error too; an edit still pending is posted by the
// close. A failed close has shown its box; the error that ended the work goes on.
class CloseOnExit
{
public:
    CloseOnExit(db::Dataset &table, ContextMessageId context)
        : m_table(table)
        , m_context(context)
    {
    }
    CloseOnExit(const CloseOnExit &) = delete;
    CloseOnExit &operator=(const CloseOnExit &) = delete;
    ~CloseOnExit()
    {
        if (m_table.isActive())
            CloseTableGuarded(&m_table, m_context);
    }

private:
    db::Dataset &m_table;
    const ContextMessageId m_context;
};

inline double amountOf(db::Dataset &row, std::string_view field)
{
    return row.fieldByName(field).asFloat();
}

inline void setFilterOn(db::Dataset &table, std::string_view filter)
{
    table.setFiltered(false);
    table.setFilter(filter);
    table.setFiltered(true);
    table.first();
}

} // namespace core::costing
