/*
 * Runs a report's callbacks, skipping unset ones, on one canvas and returns the document handed to
 * it.
 */
#include "report/Report.h"

namespace report {

Document generateReport(const ReportEvents &events, DeviceBorders borders)
{
    Document document;
    Canvas canvas(events, borders);
    // Runs before the canvas is given the document.
    if (events.beforeRun)
        events.beforeRun(canvas);
    canvas.beginReport(document);
    if (events.print)
        events.print(canvas);
    canvas.endReport();
    if (events.afterRun)
        events.afterRun(canvas);
    return document;
}

} // namespace report
