// The report queue Queue.db of the claims database: each row holds a report stored for later
// printing (the report file bytes), its job name, when it was stored and by whom.
#pragma once

#include <db/Catalogue.h>

namespace printing {

// MTFile blob, MTName alpha 40, MTDate date, MTTime time, UserID long; no key.
db::TableDescription ReportQueueDescription();
// The catalogue entry of Queue.db, for the fixture tools and for tables without index files.
void RegisterReportQueueTable();

} // namespace printing
