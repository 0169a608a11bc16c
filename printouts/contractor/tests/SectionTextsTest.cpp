// The section texts of roofs.db rows as the contractor estimate's area header prints them, against
// the texts worked out by hand from the dimensions (feet and inches, whole feet without inches).
#include "ContEstSectionTexts.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

namespace contractortest {

namespace {

using contractor::SectionRow;

struct RoomCase
{
    const char *name;
    SectionRow row;
    // For a closet, true asks for its own dimensions and false for its opening.
    bool mainDims;
    const char *text;
};

SectionRow room(int type, std::array<double, 5> m, bool vaulted = false)
{
    SectionRow row;
    row.type = type;
    row.m = m;
    row.isVaulted = vaulted;
    return row;
}

// The type decides what each of the five numbers means. For windows and doors (103, 104) the first
// is a count, printed as "3 @ " but left out when it is 1. A wing wall (106) prints its third
// number, the thickness, between the other two: {10, 4, 0.5} gives 10' x 0' 6.0" x 4'. A custom
// section (107) lists its amounts with their units and leaves out those that are zero.
const RoomCase roomCases[] = {
    {"MainArea", room(100, {12, 10, 8, 0, 0}), true, "12' x 10' x 8'"},
    {"Vaulted", room(100, {12, 10, 8, 10, 6.5}, true), true, "12' x 10' x 8' - (10' High At 6' 6.0\" )"},
    {"VaultFlagOnOtherType", room(101, {6, 4, 8, 10, 6}, true), true, "6' x 4' x 8'"},
    {"NoFirstDimension", room(101, {0, 4, 8, 0, 0}), true, ""},
    {"ClosetMain", room(102, {3, 2, 8, 3, 6.5}), true, "3' x 2' x 8'"},
    {"ClosetOpening", room(102, {3, 2, 8, 3, 6.5}), false, "3' x 6' 6.0\""},
    {"WindowOfThree", room(103, {3, 3, 4, 2.5, 0}), true, "3 @ 3' x 4' (Sill Height: 2' 6.0\" )"},
    {"WindowOfOne", room(103, {1, 3, 4, 2.5, 0}), true, "3' x 4' (Sill Height: 2' 6.0\" )"},
    {"DoorsOfTwo", room(104, {2, 3, 7, 0, 0}), true, "2 @ 3' x 7'"},
    {"Opening", room(105, {5, 7, 0, 0, 0}), true, "5' x 7'"},
    {"WingWallWithThickness", room(106, {10, 4, 0.5, 0, 0}), true, "10' x 0' 6.0\" x 4'"},
    {"WingWallFlat", room(106, {10, 4, 0, 0, 0}), true, "10' x 4'"},
    {"CustomFloorAndCeiling", room(107, {120, 0, 120, 0, 0}), true, "120.0 Floor SF, 120.0 Ceiling SF"},
    {"CustomAll", room(107, {1, 2, 3, 4, 5.5}), true,
        "1.0 Floor SF, 2.0 Wall SF, 3.0 Ceiling SF, 4.0 Lower LF, 5.5 Upper LF"},
    {"CustomWithoutFloor", room(107, {0, 0, 0, 0, 32}), true, "32.0 Upper LF"},
    {"CustomEmpty", room(107, {0, 0, 0, 0, 0}), true, ""},
    {"OtherType", room(99, {12, 10, 8, 0, 0}), true, ""},
};

class RoomSectionTextTest : public testcases::TestWithCase<RoomCase>
{
};

CASE_TEST(RoomSectionTextTest, ReadsAsWorkedOut)
{
    EXPECT_EQ(contractor::RoomSectionText(GetParam().row, GetParam().mainDims), GetParam().text);
}

// The case names become part of the test names, so they need to be unique and free of blanks.
INSTANTIATE_CASES(Sections, RoomSectionTextTest, roomCases,
    [](const testing::TestParamInfo<RoomCase> &testInfo) { return std::string(testInfo.param.name); });

struct RoofCase
{
    const char *name;
    SectionRow row;
    // True prints the wall's square feet with SF in place of the roofing squares with SQ.
    bool elevation;
    // Right-aligned to ten characters with two decimals, a minus sign included, so the leading
    // blanks in the table matter.
    const char *area;
    const char *unit;
    const char *shape;
};

// The squares are passed in and not worked out from the dimensions. A square is 100 square feet:
// the 30 by 8 rectangle is 240 square feet, or 2.4 squares, and the trapezoid (10 + 8) / 2 * 4 =
// 36, or 0.36.
SectionRow roof(int type, std::array<double, 5> m, double squares, double wall = 0)
{
    SectionRow row;
    row.type = type;
    row.m = m;
    row.roofingSquares = squares;
    row.wallSquareFeet = wall;
    return row;
}

// Types 8 and 12 have no shape text but still print their area and unit. The elevation row takes
// its area from the wall, 240.00, while its shape text still comes from the dimensions.
const RoofCase roofCases[] = {
    {"Rectangle", roof(1, {30, 8, 0, 0, 0}, 2.4), false, "      2.40", " SQ  ", "(Rectangle: 30' x 8' )"},
    {"Trapezoid", roof(3, {10, 8, 4, 0, 0}, 0.36), false, "      0.36", " SQ  ",
        "(Trapezoid: 10' and 8' Bases,4' High)"},
    {"NegativeSkylight", roof(1, {2, 2, 0, 0, 0}, -0.04), false, "     -0.04", " SQ  ", "(Rectangle: 2' x 2' )"},
    {"NoShapeForType8", roof(8, {10, 10, 0, 0, 0}, 1), false, "      1.00", " SQ  ", ""},
    {"Silo", roof(9, {12, 20.5, 0, 0, 0}, 7.54), false, "      7.54", " SQ  ", "(Silo: 12' Diameter, 20' 6.0\" High)"},
    {"NoOpeningType12", roof(12, {3, 4, 0, 0, 0}, 0.12), false, "      0.12", " SQ  ", ""},
    {"ElevationUsesWall", roof(1, {30, 8, 0, 0, 0}, 2.4, 240), true, "    240.00", " SF  ", "(Rectangle: 30' x 8' )"},
};

class RoofSectionTextTest : public testcases::TestWithCase<RoofCase>
{
};

// The three texts are checked one by one, so a failure tells which of them is wrong.
CASE_TEST(RoofSectionTextTest, ReadsAsWorkedOut)
{
    const contractor::RoofSectionTexts texts = contractor::RoofSectionText(GetParam().row, GetParam().elevation);
    EXPECT_EQ(texts.area, GetParam().area);
    EXPECT_EQ(texts.unit, GetParam().unit);
    EXPECT_EQ(texts.shape, GetParam().shape);
}

INSTANTIATE_CASES(Sections, RoofSectionTextTest, roofCases,
    [](const testing::TestParamInfo<RoofCase> &testInfo) { return std::string(testInfo.param.name); });

TEST(SectionLabelTest, DotLeaderFillsTo69Characters)
{
    // Seven letters, one blank and 61 dots make 69.
    EXPECT_EQ(contractor::LeaderLabel("Kitchen"), "Kitchen " + std::string(61, '.'));
    const std::string indented = "    Pantry";
    EXPECT_EQ(contractor::LeaderLabel(indented).size(), 69U);
    // At 75 characters the name is already past the leader's width: it comes back whole, neither
    // cut nor given a blank or dots.
    const std::string longName(75, 'x');
    EXPECT_EQ(contractor::LeaderLabel(longName), longName);
}

TEST(SectionLabelTest, WallShareOfABuildingItemName)
{
    // Code 10 carries a wall share and a height; an elevation has no height to show.
    EXPECT_EQ(contractor::WallHeightText(10, 50, 8, false), " (50.0%/8.0')");
    EXPECT_EQ(contractor::WallHeightText(10, 50, 8, true), " (50.0%)");
    // Code 1 carries a wall share only; code 5 none.
    EXPECT_EQ(contractor::WallHeightText(1, 75, 8, false), " (75.0%)");
    // A code without a wall share gives an empty text, with no empty parentheses, even though a
    // share and a height are passed.
    EXPECT_EQ(contractor::WallHeightText(5, 50, 8, false), "");
    // Code 58 prints both values as code 10 does, each with one decimal.
    EXPECT_EQ(contractor::WallHeightText(58, 33.3, 9.5, false), " (33.3%/9.5')");
}

} // namespace

} // namespace contractortest
