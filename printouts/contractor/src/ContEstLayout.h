// The numbered tab sets and fonts the contractor estimate's Condensed and Formal rows print into,
// built when the body starts from the printable width, the header shade and the options that add
// line-item columns.
#pragma once

#include <estimate/MeasureTabSets.h>

#include <report/Values.h>

#include <string>
#include <vector>

namespace report {
class Canvas;
}

namespace contractor {

struct LayoutChoice
{
    double width = 0; // printable width W, inches
    double left = 0; // the left margin, where every set starts
    int shade = 0; // percent, the header shade s
    bool contents = false;
    bool numbers = false; // Number Line Items: the item number column of a building row
    bool unitCost = true; // unless No Unit Cost Col.
    bool marker = false; // Unit Cost Overrides or Show GPT Differences
    bool laborMaterialEquipment = false;
    bool tradeCodes = false;
    std::string fontName = "Arial";
};

// The numbers the tab sets and fonts are saved under, as the rows restore them.
enum ContEstTabSetNumber : int {
    TitleLine = 1,
    LineItemSet = 2,
    AreaTotalsSet = 3,
    HeadingSet = 6,
    UomPairs = estimate::UomPairs,
    RoomDimensions = 8,
    Measures = estimate::Measures,
    TotalsBlockSet = 10,
    SubRowSet = 11,
    HeaderPath = 12
};
enum ContEstFontNumber : int { BodyFont = 2, HeadingFont = 4, SubRowFont = 5 };

// The set numbers in the order they are built and saved.
std::vector<int> TabSetOrder(bool contents);
// REQUIRES: number is one TabSetOrder gives for the choice's kind.
report::TabSet ContEstTabSet(int number, const LayoutChoice &choice);
// Builds and saves the tab sets, then the five fonts.
void SaveContEstLayout(report::Canvas &report, const LayoutChoice &choice);

} // namespace contractor
