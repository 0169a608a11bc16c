// Report margins against the device's unprintable border.
#include "printing/ReportBlocks.h"

#include <testcases/TestCases.h>

#include <report/Report.h>

#include <gtest/gtest.h>

namespace {

// One row asks SetReportMargins for four margins and tells what it should leave behind. A request
// of 0 keeps the margin already set, here 1.0; any other request below the device's border is
// raised to that border.
struct MarginCase
{
    const char *name;
    double top, bottom, left, right; // asked for
    double expectedTop, expectedBottom, expectedLeft, expectedRight;
    // The expected return value, false as soon as one request had to be raised. In "topraised" the
    // 0.1 becomes 0.3 and gives false, while its three zeros would not.
    bool withinBorders;
};

// Borders: left 0.2, top 0.3, right 0.25, bottom 0.4; every margin starts at 1.0.
const MarginCase marginCases[] = {
    {"halfinch", 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, true},
    {"topraised", 0.1, 0, 0, 0, 0.3, 1.0, 1.0, 1.0, false},
    {"zerosleave", 0, 0, 0, 0, 1.0, 1.0, 1.0, 1.0, true},
    {"exactborders", 0.3, 0.4, 0.2, 0.25, 0.3, 0.4, 0.2, 0.25, true},
    {"rightraised", 0.6, 0.5, 0.5, 0.1, 0.6, 0.5, 0.5, 0.25, false},
    {"negative", 0.5, -0.5, 0.5, 0.5, 0.5, 0.4, 0.5, 0.5, false},
};

class ReportMarginsTest : public testcases::TestWithCase<MarginCase>
{
};

CASE_TEST(ReportMarginsTest, KeepsTheMarginsOutsideTheBorders)
{
    const report::ReportEvents events;
    // DeviceBorders takes left, top, right, bottom, but SetReportMargins takes top, bottom, left,
    // right.
    report::Canvas canvas(events, report::DeviceBorders{0.2, 0.3, 0.25, 0.4});
    canvas.setMargins(1.0, 1.0, 1.0, 1.0);
    // A section away from the margins, with edges that no row expects, so the section checks below
    // pass only if SetReportMargins moved it.
    canvas.setSection(2.0, 2.0, 3.0, 3.0);
    const MarginCase &row = GetParam();
    EXPECT_EQ(printing::SetReportMargins(canvas, row.top, row.bottom, row.left, row.right), row.withinBorders);
    EXPECT_DOUBLE_EQ(canvas.marginTop(), row.expectedTop);
    EXPECT_DOUBLE_EQ(canvas.marginBottom(), row.expectedBottom);
    EXPECT_DOUBLE_EQ(canvas.marginLeft(), row.expectedLeft);
    EXPECT_DOUBLE_EQ(canvas.marginRight(), row.expectedRight);
    // The section follows the margins again.
    EXPECT_DOUBLE_EQ(canvas.sectionLeft(), row.expectedLeft);
    EXPECT_DOUBLE_EQ(canvas.sectionTop(), row.expectedTop);
    // The right and bottom edges are measured from the page's left and top on an 8.5 x 11 page:
    // "rightraised" expects 8.5 - 0.25 = 8.25.
    EXPECT_DOUBLE_EQ(canvas.sectionRight(), 8.5 - row.expectedRight);
    EXPECT_DOUBLE_EQ(canvas.sectionBottom(), 11.0 - row.expectedBottom);
}

INSTANTIATE_CASES(Borders, ReportMarginsTest, marginCases,
    [](const testing::TestParamInfo<MarginCase> &row) { return std::string(row.param.name); });

} // namespace
