#include "estimate/TotalPageRules.h"

#include <core/ClaimTables.h>
#include <report/Canvas.h>

namespace estimate {

TotalPageFrame TotalPageFrameOf(const report::Canvas &report, int shade)
{
    return TotalPageFrame{report.marginLeft(), report.pageWidth() - (report.marginLeft() + report.marginRight()), shade,
        !core::IsNonContentsEstimate()};
}

const char *TotalPageTitle(bool contents)
{
    return contents ? "INVENTORY TOTALS" : "ESTIMATE TOTALS";
}

const char *TotalPageItemsHeading(bool contents)
{
    return contents ? "INVENTORY SUMMARY ITEMS" : "ESTIMATE TOTAL PAGE ITEMS";
}

} // namespace estimate
