/*
 * Draws the shared parts of the boxed header blocks on a report canvas: font and tab stops are
 * saved and restored around a block, rows of labels and values fill its box, and the margins can
 * grow to keep the body clear of it.
 */
#include "BlockDrawing.h"

namespace printing {

BlockStateGuard::BlockStateGuard(report::Canvas &report)
    : m_report(report)
{
    m_report.pushFont();
    m_report.pushTabs();
}

BlockStateGuard::~BlockStateGuard()
{
    // Popped in the reverse order of the pushes.
    m_report.popTabs();
    m_report.popFont();
    // The caller's lines go on in the caller's font.
    m_report.adjustLine();
}

void setBlockFont(report::Canvas &report, double points)
{
    report::ReportFont font;
    font.name = "Arial";
    font.size = points;
    report.setFont(font);
    report.adjustLine();
}

void printHeaderRows(report::Canvas &report, double left, double top, const std::vector<HeaderRow> &rows)
{
    report.gotoXY(left, top);
    for (const HeaderRow &row : rows) {
        report.newLine();
        report.printTab(row.left.label);
        report.printTab(": " + row.left.value);
        if (row.right) {
            report.printTab(row.right->label);
            report.printTab(": " + row.right->value);
        }
    }
}

void moveBodyBelow(report::Canvas &report, double topGrowth, double bottomGrowth)
{
    // Added to the current margins, so repeated calls accumulate; home() comes last to use the new
    // ones.
    report.setMarginTop(report.marginTop() + topGrowth);
    report.setMarginBottom(report.marginBottom() + bottomGrowth);
    report.home();
}

} // namespace printing
