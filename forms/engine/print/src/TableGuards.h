// Table states the form tables are given back in on every path, error paths included.
#pragma once

#include <db/Dataset.h>

#include <filesystem>
#include <string_view>

namespace formsprint {

// Closes the table, (re)bound to the file in the folder, and opens it through the guarded step.
void reopenFormTable(db::Dataset &table, const std::filesystem::path &folder, std::string_view fileName);
void editFormRow(db::Dataset &table);
void postFormRow(db::Dataset &table);

// Gives a table back closed: an edit a failed step left open is cancelled first, so that nothing
// half-written is posted on the way out.
class ClosedOnExit
{
public:
    explicit ClosedOnExit(db::Dataset &table)
        : m_table(table)
    {
    }
    ~ClosedOnExit();
    ClosedOnExit(const ClosedOnExit &) = delete;
    ClosedOnExit &operator=(const ClosedOnExit &) = delete;

private:
    db::Dataset &m_table;
};

} // namespace formsprint
