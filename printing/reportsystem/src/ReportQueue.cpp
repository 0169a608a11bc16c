/*
 * Describes the table that holds queued reports, with the report itself in a blob beside its name,
 * date, time and user, and registers it with the database layer.
 */
#include "printing/ReportQueue.h"

#include "printing/TDBReportSystem.h"

namespace printing {

db::TableDescription ReportQueueDescription()
{
    using paradox::FieldType;
    return {std::string(ReportQueueTable),
        {{"MTFile", FieldType::Blob, 10}, {"MTName", FieldType::Alpha, 40}, {"MTDate", FieldType::Date, 4},
            {"MTTime", FieldType::Time, 4}, {"UserID", FieldType::Long, 4}},
        0, {}};
}

void RegisterReportQueueTable()
{
    db::registerTable(ReportQueueDescription());
}

} // namespace printing
