// The texts of the estimate body that depend on values alone: section dimension lines, roof and
// elevation amounts, the wall-percent extra of a line item and the column heading texts.
#include "EstimateBodyTexts.h"

#include <testcases/TestCases.h>

#include <estimate/EstimateKit.h>

#include <gtest/gtest.h>

#include <set>

namespace estimatetest {

namespace {

using estimate::HeadingChoice;
using estimate::SectionDimensions;

// Sets the type, the five measures and the vaulted flag; other fields keep their defaults. What a
// measure means depends on the type: the first is a length for a main area (100) but a count for a
// window (103) or a door (104).
SectionDimensions section(int type, std::array<double, 5> m, bool vaulted = false)
{
    SectionDimensions dimensions;
    dimensions.type = type;
    dimensions.m = m;
    dimensions.isVaulted = vaulted;
    return dimensions;
}

// One section with the number of lines it should print and their wording. Texts beyond that number
// stay empty and are not compared.
struct RoomCase
{
    const char *name;
    SectionDimensions section;
    int lines;
    const char *first;
    const char *second;
};

const RoomCase roomCases[] = {
    {"MainArea", section(100, {12, 10, 8, 0, 0}), 1, "12' x 10' x 8'", ""},
    {"VaultedMainArea", section(100, {12, 10, 8, 10, 8.5}, true), 2, "12' x 10' x 8'", "(10' High at 8' 6.0\" )"},
    {"Offset", section(101, {4, 3.5, 8, 0, 0}), 1, "4' x 3' 6.0\" x 8'", ""},
    // A closet prints its opening only when both of its sizes are given.
    {"ClosetWithOpening", section(102, {3, 2, 8, 2.5, 6.5}), 2, "3' x 2' x 8'", "Opening: 2' 6.0\" x 6' 6.0\""},
    {"ClosetWithoutOpeningHeight", section(102, {3, 2, 8, 2.5, 0}), 1, "3' x 2' x 8'", ""},
    {"WindowCount", section(103, {2, 3, 4, 3, 0}), 1, "2 @ 3' x 4' (Sill @ 3')", ""},
    {"SingleWindow", section(103, {1, 3, 4, 2.5, 0}), 1, "3' x 4' (Sill @ 2' 6.0\")", ""},
    {"DoorCount", section(104, {3, 3, 6.75, 0, 0}), 1, "3 @ 3' x 6' 9.0\"", ""},
    {"SingleDoor", section(104, {1, 3, 6.75, 0, 0}), 1, "3' x 6' 9.0\"", ""},
    {"Opening", section(105, {6, 7, 0, 0, 0}), 1, "6' x 7'", ""},
    {"WingWallWithHeight", section(106, {2, 0.5, 8, 0, 0}), 1, "2' x 0' 6.0\" x 8'", ""},
    {"WingWallWithoutHeight", section(106, {2, 0.5, 0, 0, 0}), 1, "2' x 0' 6.0\"", ""},
    // One value of five is enough for the custom section's two lines.
    {"CustomOneValue", section(107, {0, 0, 0, 0, 12.5}), 2, "0.0 FSF, 0.0 WSF, 0.0 CSF", "0.0 LLF, 12.5 ULF"},
    {"CustomAllZero", section(107, {0, 0, 0, 0, 0}), 0, "", ""},
    {"NoLengthNoLine", section(101, {0, 3, 8, 0, 0}), 0, "", ""},
    {"RoofTypeIsNoRoom", section(1, {10, 8, 0, 0, 0}), 0, "", ""},
};

class RoomSectionTest : public testcases::TestWithCase<RoomCase>
{
};

// Checks the line count and the wording together, since the count tells which line numbers may be
// asked for.
CASE_TEST(RoomSectionTest, CountsAndWordsItsDimensionLines)
{
    const RoomCase &row = GetParam();
    EXPECT_EQ(estimate::SectionDimLineCount(row.section), row.lines);
    // Only the lines the section has are ever printed.
    if (row.lines >= 1) {
        // Lines are numbered from 1, not from 0.
        EXPECT_EQ(estimate::RoomSectionText(row.section, 1), row.first);
    }
    if (row.lines == 2) {
        EXPECT_EQ(estimate::RoomSectionText(row.section, 2), row.second);
    }
}

// The name column becomes part of the test name, so it has to be unique within the table and made
// of letters, digits or underscores.
INSTANTIATE_CASES(SectionTypes, RoomSectionTest, roomCases,
    [](const testing::TestParamInfo<RoomCase> &testInfo) { return std::string(testInfo.param.name); });

// One roof or elevation section with the four results expected for it.
struct RoofCase
{
    const char *name;
    SectionDimensions section;
    // Chooses the source of the amount: roofing squares on a roof, wall square feet on an
    // elevation.
    bool elevation;
    // Ten characters, right aligned, with two decimals; the blanks are part of the expected text.
    const char *amount;
    const char *unit;
    const char *shape;
    bool deduct;
};

// Builds on section() and adds the two stored amounts. Wall square feet default to 0, so a roof
// row gives squares only.
SectionDimensions roof(int type, std::array<double, 5> m, double squares, double wall = 0)
{
    SectionDimensions dimensions = section(type, m);
    dimensions.roofingSquares = squares;
    dimensions.wallSquareFeet = wall;
    return dimensions;
}

// The amounts are passed in, not worked out from the measures, yet they are kept in step with
// them: 30 x 12 feet are 360 square feet or 3.6 squares, and the trapezoid has (10 + 8) / 2 x 4 =
// 36 square feet or 0.36. The elevation row has 0 squares and 240 wall square feet, so its amount
// can only come from the wall. A type without a shape text, such as 8, still gives amount and
// unit.
const RoofCase roofCases[] = {
    {"Rectangle", roof(1, {30, 12, 0, 0, 0}, 3.6), false, "      3.60", " SQ  ", "(Rectangle: 30' x 12' )", false},
    {"Parallelogram", roof(2, {10, 5, 0, 0, 0}, 0.5), false, "      0.50", " SQ  ", "(Parallelogram: 10' x 5' )",
        false},
    // No blank after "Bases,".
    {"Trapezoid", roof(3, {10, 8, 4, 0, 0}, 0.36), false, "      0.36", " SQ  ",
        "(Trapezoid: 10' and 8' Bases,4' High)", false},
    {"Triangle", roof(4, {12, 6, 0, 0, 0}, 0.36), false, "      0.36", " SQ  ", "(Triangle: 12' x 6' High)", false},
    {"Circle", roof(5, {4, 0, 0, 0, 0}, 0.5), false, "      0.50", " SQ  ", "(Circle: 4' Radius)", false},
    {"Cone", roof(6, {8, 5, 0, 0, 0}, 0.63), false, "      0.63", " SQ  ", "(Cone: 8' Dia. Base, 5' Slope)", false},
    {"Ground", roof(7, {12, 4, 1, 30, 0}, 3.8), false, "      3.80", " SQ  ",
        "(Ground: 12' Run, 4' Rise, 1' Eave, 30' Length)", false},
    {"Silo", roof(9, {10, 20, 0, 0, 0}, 6.28), false, "      6.28", " SQ  ", "(Silo: 10' Diameter, 20' High)", false},
    {"OpeningDeducts", roof(12, {3, 2, 0, 0, 0}, -0.06), false, "     -0.06", " SQ  ", "(Opening: 3' x 2' )", true},
    {"ElevationWall", roof(1, {30, 8, 0, 0, 0}, 0, 240), true, "    240.00", " SF  ", "(Rectangle: 30' x 8' )", false},
    {"UnknownShape", roof(8, {1, 1, 0, 0, 0}, 1), false, "      1.00", " SQ  ", "", false},
};

class RoofSectionTest : public testcases::TestWithCase<RoofCase>
{
};

// The texts are compared exactly, so a lost blank in the padding or around the unit fails the row.
CASE_TEST(RoofSectionTest, GivesAmountUnitAndShape)
{
    const RoofCase &row = GetParam();
    const estimate::RoofSectionTexts texts = estimate::RoofSectionText(row.section, row.elevation);
    EXPECT_EQ(texts.amount, row.amount);
    EXPECT_EQ(texts.unit, row.unit);
    EXPECT_EQ(texts.shape, row.shape);
    EXPECT_EQ(texts.deduct, row.deduct);
}

INSTANTIATE_CASES(Shapes, RoofSectionTest, roofCases,
    [](const testing::TestParamInfo<RoofCase> &testInfo) { return std::string(testInfo.param.name); });

TEST(SquaresWithWasteTest, AddsTheWasteRoundedToTheCentRightAlignedInTenCharacters)
{
    // 20 x 1.10 = 22.00, five characters, so five blanks go in front.
    EXPECT_EQ(estimate::SquaresWithWasteText(20, 10), "     22.00");
    // 13.33 x 1.15 = 15.3295: rounded half away from zero on its decimal text.
    EXPECT_EQ(estimate::SquaresWithWasteText(13.33, 15), "     15.33");
    // 3.33 x 1.15 = 3.8295
    EXPECT_EQ(estimate::SquaresWithWasteText(3.33, 15), "      3.83");
}

// A unit code, whether the section is an elevation, and the text expected. Percent and height are
// not columns: the test passes 75 and 8.5 for every row.
struct WallCase
{
    int code;
    bool elevation;
    const char *extra;
};

// Codes 3, 24 and 58 have both a wall share and a height, 0 has a share only, and 5 and 72 have
// neither and give an empty text. The height stays in decimal feet here, 8.5', unlike the feet and
// inches of the section lines.
const WallCase wallCases[] = {
    {0, false, " (75.0%)"},
    {58, false, " (75.0% / 8.5')"}, // a wall share with a height, in a room
    {58, true, " (75.0%)"}, // the same unit on an elevation shows the share only
    {3, false, " (75.0% / 8.5')"},
    {24, true, " (75.0%)"},
    {5, false, ""},
    {72, false, ""},
};

class WallExtraTest : public testcases::TestWithCase<WallCase>
{
};

CASE_TEST(WallExtraTest, ShowsTheWallShareAndHeightItsUnitHas)
{
    EXPECT_EQ(estimate::WallExtraText(GetParam().code, 75, 8.5, GetParam().elevation), GetParam().extra);
}

// The rows have no name column, so no naming function is passed.
INSTANTIATE_CASES(UnitCodes, WallExtraTest, wallCases);

// Tests both functions against full lists, so that a code added to or dropped from either one
// shows up.
TEST(UnitSetsTest, HoldExactlyTheirCodes)
{
    const std::set<int> wall{0, 1, 2, 3, 4, 10, 11, 21, 24, 46, 47, 50, 52, 54, 56, 58};
    // Each of these is in the wall list too: a unit with a height also has a wall share.
    const std::set<int> height{3, 10, 24, 58};
    // Runs from below the lowest code to well past 58, the highest one listed, so codes that
    // belong to neither set are checked as well. EXPECT lets the loop go on, and the code printed
    // after each check tells which ones differ.
    for (int code = -1; code <= 80; ++code) {
        EXPECT_EQ(estimate::IsWallPercentUOM(code), wall.count(code) == 1) << code;
        EXPECT_EQ(estimate::IsHeightUOM(code), height.count(code) == 1) << code;
    }
}

struct HeadingCase
{
    HeadingChoice choice;
    const char *text;
};

// The flags are passed on by position and must follow the member order of HeadingChoice. All six
// are bool, so two swapped flags would still compile and only show as a wrong heading.
HeadingChoice heading(bool contents, bool numbers, bool marker, bool fmv, bool materials, bool percent)
{
    return {contents, numbers, marker, fmv, materials, percent};
}

// Contents puts "#" first, adds "Age" and moves "Quantity" behind "Description". Numbers adds "
// #", or "T #" after the contents number. Marker adds "*" behind "Unit Cost", and percent adds "%"
// before the last column. With fmv the tail reads ADJ and FMV in place of DEP and ACV. The first
// row has marker, materials and percent on, hence "*", "DEP (Materials)" and "%".
const HeadingCase headingCases[] = {
    {heading(false, false, true, false, true, true),
        "\tQuantity\tDescription\tUnit Cost\t*\tRCV\tDEP (Materials)\t%\tACV"},
    {heading(true, false, false, true, false, false), "\t#\tDescription\tAge\tQuantity\tUnit Cost\tRCV\tADJ\tFMV"},
    {heading(false, false, false, false, false, false), "\tQuantity\tDescription\tUnit Cost\tRCV\tDEP\tACV"},
    {heading(false, true, false, false, false, false), "\t #\tQuantity\tDescription\tUnit Cost\tRCV\tDEP\tACV"},
    // Sub FMV for ACV wins over the materials-only heading.
    {heading(false, true, true, true, true, true), "\t #\tQuantity\tDescription\tUnit Cost\t*\tRCV\tADJ\t%\tFMV"},
    {heading(true, true, true, false, false, true),
        "\t#\tT #\tDescription\tAge\tQuantity\tUnit Cost\t*\tRCV\tDEP\t%\tACV"},
    {heading(true, false, false, false, true, false),
        "\t#\tDescription\tAge\tQuantity\tUnit Cost\tRCV\tDEP (Materials)\tACV"},
};

class HeadingTextTest : public testcases::TestWithCase<HeadingCase>
{
};

// An exact comparison in which the tabs count as well: each heading begins with one, and one
// stands between columns.
CASE_TEST(HeadingTextTest, JoinsPrefixBodyAndTail)
{
    EXPECT_EQ(estimate::ColumnHeadingText(GetParam().choice), GetParam().text);
}

INSTANTIATE_CASES(Options, HeadingTextTest, headingCases);

} // namespace

} // namespace estimatetest
