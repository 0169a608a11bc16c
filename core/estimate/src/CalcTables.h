// How the estimate calculation opens, walks and leaves the claim tables: every step goes through
// the guarded table operations, and a failed one (which has told the user) ends the calculation
// with the database error of empty text.
#pragma once

#include "core/GuardedTables.h"

#include <db/Dataset.h>
#include <text/Errors.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace core {

inline void requireSuccess(bool stepFailed)
{
    if (stepFailed)
        throw platform::DatabaseError(std::string());
}

// Whether the folder holds the table, its name matched without regard to case.
bool tableExists(const std::filesystem::path &folder, std::string_view fileName);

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

// The row's amount, null read as 0.
inline double amountOf(db::Dataset &row, std::string_view field)
{
    return row.fieldByName(field).asFloat();
}
inline bool flagOf(db::Dataset &row, std::string_view field)
{
    return row.fieldByName(field).asBoolean();
}
inline int integerOf(db::Dataset &row, std::string_view field)
{
    return row.fieldByName(field).asInteger();
}
inline void setAmount(db::Dataset &row, std::string_view field, double value)
{
    row.fieldByName(field).setAsFloat(value);
}

} // namespace core
