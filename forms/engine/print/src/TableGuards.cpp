/*
 * Opens, edits and posts form tables through the core's guarded calls, handing each result to
 * RequireGuardedStep, while the closing guard works on the table directly.
 */
#include "TableGuards.h"

#include <engine/FormTables.h>

#include <core/GuardedTables.h>

namespace formsprint {

void reopenFormTable(db::Dataset &table, const std::filesystem::path &folder, std::string_view fileName)
{
    // The folder and file name are changed only while the table is closed.
    table.close();
    table.setDatabaseName(folder);
    table.setTableName(fileName);
    engine::RequireGuardedStep(core::OpenTableGuarded(&table, engine::FormTableContext));
}

void editFormRow(db::Dataset &table)
{
    engine::RequireGuardedStep(core::EditTableGuarded(&table, engine::FormTableContext));
}

void postFormRow(db::Dataset &table)
{
    engine::RequireGuardedStep(core::PostTableGuarded(&table, engine::FormTableContext));
}

ClosedOnExit::~ClosedOnExit()
{
    if (m_table.isEditing())
        m_table.cancel();
    m_table.close();
}

} // namespace formsprint
