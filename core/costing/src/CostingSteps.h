// How the sub-estimate and cost-database code reaches its tables, beside the steps in TableSteps.h.
#pragma once

#include "TableSteps.h"
#include "core/GuardedTables.h"

#include <db/Dataset.h>

#include <filesystem>
#include <string_view>

namespace core::costing {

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

} // namespace core::costing
