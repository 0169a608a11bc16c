// The area walk of the estimate printouts, the insurer's and the contractor's: the master shell
// over the estimate's areas and, under it, the detail shell over an area's line items, wired to the
// events both forms name alike. The sections are the numbered tab sets and fonts both layouts save:
// the area header box in tab set 1 and font 2, the line items in tab set 2, the area totals in tab
// set 3 and font 4.
#pragma once

#include <report/DataShell.h>

namespace estimate {

// areaRowValid is the form's own: cleared by the area header to skip the area's line items, set
// again as each area's header starts.
template <class Form> void WireAreaShells(Form &form, bool &areaRowValid)
{
    report::DataShell &areas = form.MasterShell1;
    report::DataShell &lineItems = form.DetailShell2;
    areas.bodyBefore = [&form](report::Canvas &report) { form.ReportShell1ReportBefore(report); };
    areas.groupAfter = [&form](report::Canvas &report) { return form.ReportShell1GroupAfter(report); };
    areas.bodyAfter = [&form](report::Canvas &report) { form.ReportShell1ReportAfter(report); };
    areas.groupAfterLast = [&form](report::Canvas &report) { form.MasterShell1GroupAfterLast(report); };
    areas.rowSection = {1, 2, 1};
    areas.footerSection = {3, 4, 1};
    areas.reprintMasterRow = true;
    areas.rowPrint = [&form, &areaRowValid](report::Canvas &report, report::RowPrint print) {
        if (print == report::RowPrint::First)
            areaRowValid = true;
        form.MasterShell1RowPrint(report, print, areaRowValid);
    };
    areas.groupFooter = [&form](report::Canvas &report) { form.DetailShell1BodyFooter(report); };
    areas.detail = &lineItems;
    lineItems.rowSection = {2, 2, 2};
    lineItems.bodyBefore = [&form](report::Canvas &report) { form.DetailShell2BodyBefore(report); };
    lineItems.rowBefore = [&form](report::Canvas &report) { return form.DetailShell2RowBefore(report); };
    lineItems.rowPrint = [&form](report::Canvas &report, report::RowPrint) { form.DetailShell1RowPrint(report); };
    lineItems.rowAfter = [&form](report::Canvas &report) { return form.DetailShell1RowAfter(report); };
}

} // namespace estimate
