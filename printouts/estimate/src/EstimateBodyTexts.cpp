/*
 * Turns section measurements, amounts and heading choices into the strings an estimate prints. A
 * room section is handled in two calls: SectionDimLineCount decides how many lines it gets, then
 * RoomSectionText builds each one, so the type switches behind both must stay in step. Roof
 * sections get their amount, unit and shape together from RoofSectionText. What an entry of m
 * measures depends on the section type, and a type without a case yields an empty string.
 */
#include "EstimateBodyTexts.h"

#include <estimate/AreaHeaderRules.h>
#include <estimate/EstimateKit.h>

#include <printing/ReportBlocks.h>

#include <core/Misc_Funcs.h>

#include <algorithm>

namespace estimate {

namespace {

constexpr int FigureWidth = 10; // characters of a right-aligned amount

std::string feet(double value)
{
    return printing::FeetInchesText(value);
}

std::string fixed(int decimals, double value)
{
    // Width 1 is never wider than the figure, so the text gets no leading blanks and can stand
    // inside a sentence.
    return core::FormatFixed(1, decimals, value);
}

bool allZero(const SectionDimensions &section)
{
    return std::all_of(section.m.begin(), section.m.end(), [](double value) { return value == 0; });
}

// Windows and doors give a count in M1 when there is more than one.
std::string countPrefix(const SectionDimensions &section)
{
    return section.m[0] > 1 ? fixed(0, section.m[0]) + " @ " : std::string();
}

std::string roomLineOne(const SectionDimensions &s)
{
    const auto &m = s.m;
    switch (s.type) {
    case MainArea:
    case Offset:
    case Closet:
        return feet(m[0]) + " x " + feet(m[1]) + " x " + feet(m[2]);
    case Window:
        return countPrefix(s) + feet(m[1]) + " x " + feet(m[2]) + " (Sill @ " + feet(m[3]) + ")";
    case Door:
        return countPrefix(s) + feet(m[1]) + " x " + feet(m[2]);
    case Opening:
        return feet(m[0]) + " x " + feet(m[1]);
    case WingWall:
        // The third measure of a wing wall is optional: a zero drops it from the text instead of
        // printing a zero length.
        return m[2] != 0 ? feet(m[0]) + " x " + feet(m[1]) + " x " + feet(m[2]) : feet(m[0]) + " x " + feet(m[1]);
    case Custom:
        return fixed(1, m[0]) + " FSF, " + fixed(1, m[1]) + " WSF, " + fixed(1, m[2]) + " CSF";
    default:
        return {};
    }
}

std::string roomLineTwo(const SectionDimensions &s)
{
    const auto &m = s.m;
    switch (s.type) {
    case MainArea:
        return s.isVaulted ? "(" + feet(m[3]) + " High at " + feet(m[4]) + " )" : std::string();
    case Closet:
        return "Opening: " + ClosetOpeningText(s);
    case Custom:
        return fixed(1, m[3]) + " LLF, " + fixed(1, m[4]) + " ULF";
    default:
        return {};
    }
}

} // namespace

std::string WithoutLineBreaks(std::string text)
{
    // The breaks are removed, not replaced by a blank, so "roof\nwall" becomes "roofwall".
    std::erase_if(text, [](char c) { return c == '\n' || c == '\v' || c == '\f' || c == '\r'; });
    return text;
}

// Types 1 to 7 give a text whatever shapes says; it decides only over 9 and 12. Types without a
// case, such as 8, give an empty string.
std::string RoofShapeText(const SectionDimensions &section, RoofShapes shapes)
{
    const auto &m = section.m;
    switch (section.type) {
    case 1:
        return "(Rectangle: " + feet(m[0]) + " x " + feet(m[1]) + " )";
    case 2:
        return "(Parallelogram: " + feet(m[0]) + " x " + feet(m[1]) + " )";
    case 3:
        return "(Trapezoid: " + feet(m[0]) + " and " + feet(m[1]) + " Bases," + feet(m[2]) + " High)";
    case 4:
        return "(Triangle: " + feet(m[0]) + " x " + feet(m[1]) + " High)";
    case 5:
        return "(Circle: " + feet(m[0]) + " Radius)";
    case 6:
        return "(Cone: " + feet(m[0]) + " Dia. Base, " + feet(m[1]) + " Slope)";
    case 7:
        return "(Ground: " + feet(m[0]) + " Run, " + feet(m[1]) + " Rise, " + feet(m[2]) + " Eave, " + feet(m[3])
            + " Length)";
    case 9:
        if (shapes == RoofShapes::UpToGround)
            return {};
        return "(Silo: " + feet(m[0]) + " Diameter, " + feet(m[1]) + " High)";
    case 12:
        if (shapes != RoofShapes::WithSiloAndOpening)
            return {};
        return "(Opening: " + feet(m[0]) + " x " + feet(m[1]) + " )";
    default:
        return {};
    }
}

int SectionDimLineCount(const SectionDimensions &section)
{
    if (section.type < FirstRoomSection || section.type > LastRoomSection)
        return 0;
    // Any one of a Custom section's figures may be zero while others count, so the section is
    // dropped only when all of m is zero.
    if (section.type == Custom)
        return allZero(section) ? 0 : 2;
    // Windows and doors keep their count in this entry, so a count of 0 prints no line even when
    // the sizes are filled in.
    if (section.m[0] == 0)
        return 0;
    switch (section.type) {
    case MainArea:
        return section.isVaulted ? 2 : 1;
    case Closet:
        return HasClosetOpening(section) ? 2 : 1;
    default:
        return 1;
    }
}

std::string RoomSectionText(const SectionDimensions &section, int line)
{
    if (line == 1)
        return roomLineOne(section);
    if (line == 2)
        return roomLineTwo(section);
    return {};
}

RoofSectionTexts RoofSectionText(const SectionDimensions &section, bool elevation)
{
    const double amount = elevation ? section.wallSquareFeet : section.roofingSquares;
    // The deduct flag looks at the unrounded amount, so -0.001 sets it although two decimals show
    // no such figure.
    return {core::FormatFixed(FigureWidth, 2, amount), elevation ? " SF  " : " SQ  ",
        RoofShapeText(section, RoofShapes::WithSiloAndOpening), amount < 0};
}

std::string SquaresWithWasteText(double squares, double wastePercent)
{
    // 20 squares with 15 percent waste give 20 * 1.15 = 23.00, padded on the left to ten
    // characters.
    return core::FormatFixed(FigureWidth, 2, core::RoundDecimals(2, squares * (1 + wastePercent / 100)));
}

std::string WallExtraText(int uomCode, double walls, double height, bool elevationArea)
{
    const std::string w = fixed(1, walls);
    const std::string h = fixed(1, height);
    const bool wall = IsWallPercentUOM(uomCode);
    const bool tall = IsHeightUOM(uomCode);
    // An elevation area leaves the height out when the unit has both. With walls 50 and height 8,
    // such a unit gives " (50.0%)" there and " (50.0% / 8.0')" elsewhere.
    if (wall && (!tall || elevationArea))
        return " (" + w + "%)";
    if (wall && tall)
        return " (" + w + "% / " + h + "')";
    if (tall)
        return " (" + h + "')";
    return {};
}

// Each optional column moves those after it one tab along, so the tab stops must be set from the
// same choices. Numbers and marker alone give "\t #\tQuantity\tDescription\tUnit
// Cost\t*\tRCV\tDEP\tACV".
std::string ColumnHeadingText(const HeadingChoice &choice)
{
    std::string text;
    if (choice.contents)
        text = choice.numbers ? "\t#\tT #" : "\t#";
    else if (choice.numbers)
        text = "\t #";
    text += choice.contents ? "\tDescription\tAge\tQuantity\tUnit Cost" : "\tQuantity\tDescription\tUnit Cost";
    if (choice.marker)
        text += "\t*";
    text += "\tRCV";
    // The ADJ heading takes precedence: materialsOnly has no effect when subFmvForAcv is set.
    if (choice.subFmvForAcv)
        text += "\tADJ";
    else
        text += choice.materialsOnly ? "\tDEP (Materials)" : "\tDEP";
    if (choice.depreciationPercent)
        text += "\t%";
    text += choice.subFmvForAcv ? "\tFMV" : "\tACV";
    return text;
}

} // namespace estimate
