/*
 * Prints centred title lines and places what follows them, and picks the label for the kind of
 * estimate. PrintAppendixTitleLines returns the foot of the title, a position that suits the lower
 * limit PrintLinesAfterTitle takes.
 */
#include <estimate/SummaryHeadings.h>

#include <core/ClaimTables.h>
#include <report/Canvas.h>

namespace estimate {

namespace {

constexpr const char *ContinuedSuffix = " (Continued)";

} // namespace

double PrintAppendixTitleLines(report::Canvas &report, const std::vector<std::string> &lines, bool continued)
{
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (index > 0)
            report.newLine();
        // Of three continued lines, only the third gets the suffix.
        const bool last = index + 1 == lines.size();
        report.printCenter(lines[index] + (continued && last ? ContinuedSuffix : ""), report.pageWidth() / 2);
    }
    return report.lineTop() + report.lineHeight() - report.roomUnderText() + report::RuledRowRoom;
}

void PrintLinesAfterTitle(report::Canvas &report, int linesAfter, double titleFoot)
{
    for (int line = 0; line < linesAfter; ++line)
        report.newLine();
    // The line only moves down here: a larger gap from linesAfter stays as it is.
    if (report.lineTop() < titleFoot)
        report.setLineTop(titleFoot);
}

const char *EstimateKindLabel()
{
    if (!core::IsNonContentsEstimate())
        return "Contents Estimate";
    return core::IsAPSEstimate() ? "A.P.S Estimate" : "Building Estimate";
}

} // namespace estimate
