#include <estimate/SummaryHeadings.h>

#include <core/ClaimTables.h>
#include <report/Canvas.h>

namespace estimate {

namespace {

constexpr const char *ContinuedSuffix = " (Continued)";

} // namespace

void PrintAppendixTitleLines(report::Canvas &report, const std::vector<std::string> &lines, bool continued)
{
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (index > 0)
            report.newLine();
        const bool last = index + 1 == lines.size();
        report.printCenter(lines[index] + (continued && last ? ContinuedSuffix : ""), report.pageWidth() / 2);
    }
}

const char *EstimateKindLabel()
{
    if (!core::IsNonContentsEstimate())
        return "Contents Estimate";
    return core::IsAPSEstimate() ? "A.P.S Estimate" : "Building Estimate";
}

} // namespace estimate
