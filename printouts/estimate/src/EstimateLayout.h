// The numbered tab sets and fonts every part of the estimate printout prints into. They are built
// at the start of each shell run from the printable width, the header shade and the line-item
// options that add columns.
#pragma once

#include <report/Values.h>

#include <vector>

namespace report {
class Canvas;
}

namespace estimate {

struct LayoutChoice
{
    double width = 0; // printable width W, inches
    double left = 0; // the left margin, where every set starts
    int shade = 0; // percent, the header shade S
    bool contents = false;
    bool numbers = false; // "Number Items" / "Tracking #s": column N
    bool marks = false; // unit cost overrides, custom items or the price audit: column M
    bool depreciation = false; // "Depreciation %": column D
};

// The set numbers in the order they are built and saved.
std::vector<int> TabSetOrder(bool contents);
// REQUIRES: number is one TabSetOrder gives for the choice's kind.
report::TabSet EstimateTabSet(int number, const LayoutChoice &choice);
// Builds and saves the tab sets and the five fonts on the report.
void SaveEstimateLayout(report::Canvas &report, const LayoutChoice &choice);

} // namespace estimate
