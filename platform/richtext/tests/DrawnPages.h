// Every page of a rich-text document drawn, one report page each, as a printout draws them.
#pragma once

#include "richtext/RichDocument.h"

#include <report/Canvas.h>
#include <report/Report.h>

#include <QRectF>

namespace rtftest {

inline report::Document drawnPages(const richtext::RichDocument &document, const QRectF &inches)
{
    report::ReportEvents events;
    events.print = [&](report::Canvas &canvas) {
        for (int page = 0; page < document.pageCount(); ++page) {
            if (page > 0)
                canvas.newPage();
            document.drawPage(canvas, page, inches);
        }
    };
    return report::generateReport(events);
}

} // namespace rtftest
