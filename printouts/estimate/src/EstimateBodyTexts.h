// The texts of the estimate body that depend on nothing but their values: the dimension lines of an
// area's sections, the line-item description extras and the column heading texts.
#pragma once

#include <estimate/LineItemRules.h>
#include <estimate/SectionDimensions.h>

#include <array>
#include <string>

namespace estimate {

// The text with every line feed, vertical tab, form feed and carriage return taken out.
std::string WithoutLineBreaks(std::string text);

// 0, 1 or 2: how many dimension lines a room section prints.
int SectionDimLineCount(const SectionDimensions &section);
// Line 1 or 2 of a room section; empty for any other line or type.
std::string RoomSectionText(const SectionDimensions &section, int line);

struct RoofSectionTexts
{
    std::string amount; // right-aligned in ten characters
    std::string unit;
    std::string shape;
    bool deduct = false; // the amount is negative
};
RoofSectionTexts RoofSectionText(const SectionDimensions &section, bool elevation);

// The wall-percent extra of a building line item's description; empty when its unit has none.
std::string WallExtraText(int uomCode, double walls, double height, bool elevationArea);

struct HeadingChoice
{
    bool contents = false;
    bool numbers = false; // CBTrackNum
    bool marker = false; // the marker column is present
    bool subFmvForAcv = false; // CB_FMV
    bool materialsOnly = false; // the estimate's DepMatOnly
    bool depreciationPercent = false; // CBDep
};
// Tab-separated, each column introduced by a tab.
std::string ColumnHeadingText(const HeadingChoice &choice);

} // namespace estimate
