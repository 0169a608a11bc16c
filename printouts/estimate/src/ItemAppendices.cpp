// The item appendices after the total page: the additional (or non-deductible) items, the
// overhead-and-profit exclusions, the salvage report and the trade breakdown, each in a file of its
// own. Each starts on a page of its own kind, checks before every line that the line fits, and
// otherwise continues on a new page under its title with " (Continued)", where the same line is
// printed. Here: the title and the column headings they share.
#include "EstimateLayout.h"
#include "EstimatePrintShared.h"
#include "EstimateTables.h"
#include "ItemAppendixKit.h"
#include "TForm_EstimatePrint.h"
#include "estimate/AppendixWalks.h"
#include "estimate/SummaryHeadings.h"

#include <core/ClaimTables.h>
#include <core/EstimateRecalc.h>
#include <core/EstimateTotals.h>
#include <dialogs/MessageBox.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <text/Errors.h>

#include <algorithm>
#include <utility>

namespace estimate {

using namespace itemappendix;

void TForm_EstimatePrint::printAppendixTitle(report::Canvas &report, const std::vector<std::string> &lines,
    bool continued, std::uint8_t pageKind, int linesAfter)
{
    report.pushFont();
    report.setFont("Arial", TitleSize);
    report.setBold(true);
    report.adjustLine();
    const double titleFoot = PrintAppendixTitleLines(report, lines, continued);
    Page.setKind(pageKind);
    PageEmpty = 0;
    report.setBold(false);
    report.popFont();
    report.adjustLine();
    PrintLinesAfterTitle(report, linesAfter, titleFoot);
}

void TForm_EstimatePrint::printAppendixColumnHeadings(report::Canvas &report, const std::string &first)
{
    const bool fairMarket = CB_FMV->isChecked();
    report.setBold(true);
    report.printTab(first);
    report.printTab("RCV");
    report.printTab(fairMarket ? "ADJ" : "DEP");
    report.printTab(fairMarket ? "FMV" : "ACV");
}

} // namespace estimate
