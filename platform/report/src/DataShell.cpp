/*
 * Drives a report's row loop through optional callbacks; one that is not set is skipped or answers
 * with a default. execute runs the outer shell and, for each row, hands control to the detail
 * shell's runAsDetail, passing itself so that the detail can print the master row again after a
 * page break.
 */
#include "report/DataShell.h"

#include <cassert>

namespace report {

namespace {

void call(const std::function<void(Canvas &)> &event, Canvas &canvas)
{
    if (event)
        event(canvas);
}

bool ask(const std::function<bool(Canvas &)> &event, Canvas &canvas, bool otherwise)
{
    return event ? event(canvas) : otherwise;
}

} // namespace

void DataShell::startSection(Canvas &canvas, const ShellSection &section)
{
    if (section.tabSet)
        canvas.restoreTabs(*section.tabSet);
    if (section.font)
        canvas.restoreFont(*section.font);
    canvas.adjustLine();
    if (canvas.linesLeft() < section.minimumLines)
        canvas.newPage();
}

void DataShell::execute(Canvas &canvas)
{
    call(bodyBefore, canvas);
    for (;;) {
        if (!ask(rowBefore, canvas, true))
            break;
        startSection(canvas, rowSection);
        if (rowPrint)
            rowPrint(canvas, RowPrint::First);
        if (detail != nullptr)
            detail->runAsDetail(canvas, *this);
        if (groupFooter) {
            startSection(canvas, footerSection);
            groupFooter(canvas);
        }
        // Without groupAfter the answer is false and the loop ends after one pass, even if
        // rowBefore would go on.
        if (!ask(groupAfter, canvas, false))
            break;
    }
    call(groupAfterLast, canvas);
    call(bodyAfter, canvas);
}

void DataShell::runAsDetail(Canvas &canvas, DataShell &master)
{
    assert((rowBefore || rowAfter) && "a detail shell needs rowBefore or rowAfter to end");
    call(bodyBefore, canvas);
    while (ask(rowBefore, canvas, true)) {
        const int page = canvas.pageNumber();
        startSection(canvas, rowSection);
        // A changed page number shows that startSection broke the page. The master row then heads
        // the new page, and this row's section is started again because the master's tabs and font
        // have replaced its own.
        if (canvas.pageNumber() != page && master.reprintMasterRow && master.rowPrint) {
            startSection(canvas, master.rowSection);
            master.rowPrint(canvas, RowPrint::Reprint);
            startSection(canvas, rowSection);
        }
        if (rowPrint)
            rowPrint(canvas, RowPrint::First);
        if (!ask(rowAfter, canvas, true))
            break;
    }
    call(bodyAfter, canvas);
}

} // namespace report
