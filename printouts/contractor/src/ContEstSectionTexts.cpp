/*
 * Builds the printed texts of a section from its row of measurements. A room section's type picks
 * which of the five values in m appear and in which order, while a custom section lists plain
 * figures with their units. A roof or elevation section gives a fixed-width amount, its unit and
 * its shape. The functions keep no state between calls, and the two leader functions only join a
 * name to DotLeader.
 */
#include "ContEstSectionTexts.h"
#include "ContractorPrintShared.h"

#include <estimate/AreaHeaderRules.h>
#include <printing/ReportBlocks.h>

#include <core/Misc_Funcs.h>

#include <algorithm>
#include <vector>

namespace contractor {

namespace {

constexpr int FigureWidth = 10;

std::string feet(double value)
{
    return printing::FeetInchesText(value);
}

std::string plain(int decimals, double value)
{
    return core::FormatFixed(1, decimals, value);
}

// Windows and doors carry a count in M1 when there is more than one.
std::string countPrefix(double count)
{
    return count > 1 ? plain(0, count) + " @ " : std::string();
}

std::string customText(const std::array<double, 5> &m)
{
    static const std::array<const char *, 5> units{" Floor SF", " Wall SF", " Ceiling SF", " Lower LF", " Upper LF"};
    std::string text;
    for (std::size_t i = 0; i < m.size(); ++i) {
        if (m[i] == 0)
            continue;
        if (!text.empty())
            text += ", ";
        text += plain(1, m[i]) + units[i];
    }
    return text;
}

} // namespace

std::string RoomSectionText(const SectionRow &section, bool mainDims)
{
    const auto &m = section.m;
    if (section.type == estimate::Custom)
        return customText(m);
    // Custom sections are dealt with above because their first measure may be zero while others
    // are not; for the other types a zero first value means nothing to print.
    if (m[0] == 0)
        return {};
    const std::string a = feet(m[0]);
    const std::string b = feet(m[1]);
    const std::string c = feet(m[2]);
    const std::string d = feet(m[3]);
    const std::string e = feet(m[4]);
    switch (section.type) {
    case estimate::MainArea:
        return a + " x " + b + " x " + c + (section.isVaulted ? " - (" + d + " High At " + e + " )" : std::string());
    case estimate::Offset:
        return a + " x " + b + " x " + c;
    case estimate::Closet:
        return mainDims ? a + " x " + b + " x " + c : estimate::ClosetOpeningText(section);
    case estimate::Window:
        return countPrefix(m[0]) + b + " x " + c + " (Sill Height: " + d + " )";
    case estimate::Door:
        return countPrefix(m[0]) + b + " x " + c;
    case estimate::Opening:
        return a + " x " + b;
    case estimate::WingWall:
        return m[2] != 0 ? a + " x " + c + " x " + b : a + " x " + b;
    default:
        return {};
    }
}

RoofSectionTexts RoofSectionText(const SectionRow &section, bool elevation)
{
    RoofSectionTexts texts;
    texts.area = core::FormatFixed(FigureWidth, 2, elevation ? section.wallSquareFeet : section.roofingSquares);
    texts.unit = elevation ? " SF  " : " SQ  ";
    texts.shape = estimate::RoofShapeText(section, estimate::RoofShapes::WithSilo);
    return texts;
}

std::string LeaderLabel(const std::string &name)
{
    // Besides keeping long names whole, this test stops the unsigned subtraction below from
    // wrapping round.
    if (name.size() >= DotLeader.size())
        return name;
    return name + DotLeader.substr(0, DotLeader.size() - name.size());
}

std::string WholeLeaderLabel(const std::string &name)
{
    return name + DotLeader;
}

} // namespace contractor
