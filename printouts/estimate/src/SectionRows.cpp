#include "SectionRows.h"

#include <report/Canvas.h>

namespace estimate {

void PrintRoofSectionRow(report::Canvas &report, const std::string &name, const RoofSectionTexts &texts)
{
    report.printTab(name + (texts.deduct ? " (DEDUCT):" : ":"));
    report.printTab(texts.amount);
    report.printTab(texts.unit);
    report.printTab(texts.shape);
    report.newLine();
}

} // namespace estimate
