// A room section's one line as the contractor estimate's area header and its area dimension summary
// both print it: the dimensions, a closet's opening after them in parentheses only when the opening
// has both its width (M4) and its height (M5). Texts worked out by hand, in feet and inches.
#include "AreaHeaderRows.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

namespace contractortest {

namespace {

using contractor::SectionRow;

struct LineCase
{
    const char *name;
    int type;
    std::array<double, 5> m;
    const char *line;
};

const LineCase lineCases[] = {
    {"ClosetWithOpening", 102, {3, 2, 8, 3, 6.5}, "3' x 2' x 8' (Opening: 3' x 6' 6.0\")"},
    {"ClosetOpeningWithoutHeight", 102, {3, 2, 8, 3, 0}, "3' x 2' x 8'"},
    {"ClosetOpeningWithoutWidth", 102, {3, 2, 8, 0, 6.5}, "3' x 2' x 8'"},
    // A closet without its first dimension shows nothing, its opening neither.
    {"ClosetWithoutDimensions", 102, {0, 2, 8, 3, 6.5}, ""},
    // Only a closet has an opening: an offset's M4 and M5 are not one.
    {"OffsetWithFourthAndFifth", 101, {6, 4, 8, 3, 6.5}, "6' x 4' x 8'"},
    {"RoofShape", 1, {12, 10, 0, 0, 0}, ""},
};

class RoomSectionLineTest : public testcases::TestWithCase<LineCase>
{
};

CASE_TEST(RoomSectionLineTest, ReadsAsWorkedOut)
{
    SectionRow section;
    section.type = GetParam().type;
    section.m = GetParam().m;
    EXPECT_EQ(contractor::RoomSectionLine(section), GetParam().line);
}

INSTANTIATE_CASES(Sections, RoomSectionLineTest, lineCases,
    [](const testing::TestParamInfo<LineCase> &testInfo) { return std::string(testInfo.param.name); });

} // namespace

} // namespace contractortest
