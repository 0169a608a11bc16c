// A report run: the events a report system hangs its print forms on, and the run that calls them
// and collects the pages.
#pragma once

#include "report/Canvas.h"
#include "report/Document.h"

#include <functional>

namespace report {

// At the start of the run: beforeRun, then the first page (newPage, pageHeader), then print (the
// body). Each Canvas::newPage, and the end of the run, closes the page with pageFooter; a further
// page then fires newPage before pageHeader, so a new-page handler can switch what the header
// and the rest of the body print. afterRun comes after the last footer.
struct ReportEvents
{
    std::function<void(Canvas &)> beforeRun;
    std::function<void(Canvas &)> print;
    std::function<void(Canvas &)> newPage;
    std::function<void(Canvas &)> pageHeader;
    std::function<void(Canvas &)> pageFooter;
    std::function<void(Canvas &)> afterRun;
};

// Runs the events once and returns the pages drawn. Exceptions from the events leave the run.
[[nodiscard]] Document generateReport(const ReportEvents &events, DeviceBorders borders = {});

} // namespace report
