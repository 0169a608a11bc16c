/*
 * Puts a roof or elevation section out as one finished line, while a room section's label is
 * returned as text for the caller to print.
 */
#include "SectionRows.h"
#include "EstimatePrintShared.h"

#include <report/Canvas.h>

namespace estimate {

void PrintRoofSectionRow(report::Canvas &report, const std::string &name, const RoofSectionTexts &texts)
{
    report.printTab(name + (texts.deduct ? " (DEDUCT):" : ":"));
    report.printFigure(texts.amount);
    report.printTab(texts.unit);
    report.printTab(texts.shape);
    report.newLine();
}

std::string RoomSectionLabel(const std::string &areaName, const std::string &sectionName, int type, int sectionLevel)
{
    if (type == MainArea)
        return areaName + DotLeader;
    std::string indent;
    // A section at level 3 gets two indents, one at level 1 none.
    for (int level = 1; level < sectionLevel; ++level)
        indent += PathLevelIndent;
    return indent + sectionName + DotLeader;
}

} // namespace estimate
