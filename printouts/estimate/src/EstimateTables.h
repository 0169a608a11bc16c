// Claim-folder tables the estimate form opens for a question or two and closes again, through the
// guarded operations.
#pragma once

#include <core/GuardedTables.h>
#include <db/Dataset.h>
#include <text/Errors.h>

#include <filesystem>
#include <string_view>

namespace estimate {

// A guarded step has shown its box when it fails; the form then stops with an empty database error.
inline void requireSuccess(bool failed)
{
    if (failed)
        throw platform::DatabaseError("");
}

// Closed (guarded) when it goes out of scope, also on an error path.
class ScopedTable
{
public:
    ScopedTable(const std::filesystem::path &folder, std::string_view tableName)
    {
        m_table.setDatabaseName(folder);
        m_table.setTableName(tableName);
    }
    ~ScopedTable()
    {
        if (m_table.isActive())
            core::CloseTableGuarded(&m_table, core::GeneralDatabaseException);
    }
    ScopedTable(const ScopedTable &) = delete;
    ScopedTable &operator=(const ScopedTable &) = delete;

    db::Dataset &open(std::string_view indexName = {})
    {
        if (!indexName.empty())
            m_table.setIndexName(indexName);
        requireSuccess(core::OpenTableGuarded(&m_table, core::GeneralDatabaseException));
        return m_table;
    }
    // The rows the filter keeps, the cursor on the first of them.
    db::Dataset &filter(std::string_view expression)
    {
        m_table.setFilter(expression);
        m_table.setFiltered(true);
        m_table.first();
        return m_table;
    }
    void close() { requireSuccess(core::CloseTableGuarded(&m_table, core::GeneralDatabaseException)); }
    db::Dataset &operator*() { return m_table; }
    db::Dataset *operator->() { return &m_table; }

private:
    db::Dataset m_table;
};

} // namespace estimate
