#include "TableSteps.h"

namespace core {

StepTable::StepTable(const std::filesystem::path &folder, std::string_view fileName, ContextMessageId context,
    std::string_view indexName, db::OpenMode mode)
    : m_context(context)
{
    m_table.setDatabaseName(folder);
    m_table.setTableName(fileName);
    m_table.setOpenMode(mode);
    if (!indexName.empty())
        requireSuccess(SetIndexNameGuarded(&m_table, indexName, context));
    requireSuccess(OpenTableGuarded(&m_table, context));
}

StepTable::~StepTable()
{
    // Never raises: a failure has shown its box, and the error that ended the step goes on.
    CloseTableGuarded(&m_table, m_context);
}

void StepTable::setFilter(std::string_view filter)
{
    setFilterOn(m_table, filter);
}

void StepTable::close()
{
    requireSuccess(CloseTableGuarded(&m_table, m_context));
}

} // namespace core
