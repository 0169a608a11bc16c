// The numbered tab sets and fonts every part of the estimate printout prints into. They are built
// at the start of each shell run from the printable width, the header shade and the line-item
// options that add columns.
#pragma once

#include <estimate/MeasureTabSets.h>

#include <report/Canvas.h>
#include <report/Values.h>

#include <QColor>

#include <vector>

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

// The sets the area rows print into besides the measure rows' (UomPairs, Measures), and the font of
// their text.
enum AreaTabSet : int { AreaTabs = 1, RoomDimensions = 8, HeaderPath = 12 };
enum LayoutFont : int { BodyFont = 2 };

// The cell lines of a column that runs down the page.
inline constexpr report::BoxLine LeftRight = report::BoxLine::Left | report::BoxLine::Right;

// The set numbers in the order they are built and saved.
std::vector<int> TabSetOrder(bool contents);
// REQUIRES: number is one TabSetOrder gives for the choice's kind.
report::TabSet EstimateTabSet(int number, const LayoutChoice &choice);
// Builds and saves the tab sets and the five fonts on the report.
void SaveEstimateLayout(report::Canvas &report, const LayoutChoice &choice);

// The shaded cells print in `color` while it lives; the colour they had comes back on every path.
class TabShadeColorScope
{
public:
    TabShadeColorScope(report::Canvas &report, const QColor &color)
        : m_report(report)
        , m_previous(report.tabShadeColor())
    {
        m_report.setTabShadeColor(color);
    }
    ~TabShadeColorScope() { m_report.setTabShadeColor(m_previous); }
    TabShadeColorScope(const TabShadeColorScope &) = delete;
    TabShadeColorScope &operator=(const TabShadeColorScope &) = delete;

private:
    report::Canvas &m_report;
    const QColor m_previous;
};

} // namespace estimate
