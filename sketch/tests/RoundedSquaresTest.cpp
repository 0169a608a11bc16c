/*
 * Checks how GetRoundedSquares turns an area and a waste percentage into squares of 100 square
 * feet, rounded as two text fields of a record say. Each row is written into a fresh in-memory
 * dataset and posted, then the dataset goes to the function with the row's area and waste.
 */
#include "sketch/RoundedSquares.h"

#include <testcases/TestCases.h>

#include "db/Dataset.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct RoundingCase
{
    const char *name;
    double area;
    double wastePct;
    // The step: "0" quarters, "1" thirds, "2" halves, "3" whole squares; another value such as "7"
    // leaves the squares unrounded.
    std::string roundTo; // FontSize
    // "0" rounds down, "1" goes up to the next step, and "2" keeps 6.27 as it is.
    std::string round; // FontColor
    double squares;
};

// GoogleTest finds this overload by argument lookup and prints the row's name in messages instead
// of its raw bytes.
void PrintTo(const RoundingCase &row, std::ostream *out)
{
    *out << row.name;
}

// 570 square feet with 10 % waste are 6.27 squares.
const RoundingCase roundingCases[] = {
    {"QuartersDown", 570, 10, "0", "0", 6.25},
    {"QuartersUp", 570, 10, "0", "1", 6.5},
    {"ThirdsDown", 570, 10, "1", "0", 6.0},
    {"ThirdsUp", 570, 10, "1", "1", 6.33},
    {"HalvesDown", 570, 10, "2", "0", 6.0},
    {"HalvesUp", 570, 10, "2", "1", 6.5},
    {"FullDown", 570, 10, "3", "0", 6},
    {"FullUp", 570, 10, "3", "1", 7},
    {"NoneLeavesSquares", 570, 10, "3", "2", 6.27},
    {"UnknownStepLeavesSquares", 570, 10, "7", "1", 6.27},
    // 6.70 squares: 70 hundredths hold two thirds; up makes three, which round to a whole square.
    {"TwoThirdsDown", 670, 0, "1", "0", 6.66},
    {"ThreeThirdsUpRoundToWhole", 670, 0, "1", "1", 7},
    // Exactly 12 squares: up still adds a step.
    {"FullUpOnAStep", 1200, 0, "3", "1", 13},
    {"QuarterUpOnAStep", 1225, 0, "0", "1", 12.5},
};

class RoundedSquaresTest : public testcases::TestWithCase<RoundingCase>
{
};

CASE_TEST(RoundedSquaresTest, RoundsByTheRecordsChoices)
{
    db::Dataset diagram = db::Dataset::inMemory(
        {{{"FontSize", paradox::FieldType::Alpha, 10}, {"FontColor", paradox::FieldType::Alpha, 10}}, 0, {}});
    diagram.append();
    diagram.fieldByName("FontSize").setAsString(GetParam().roundTo);
    diagram.fieldByName("FontColor").setAsString(GetParam().round);
    diagram.post();

    EXPECT_NEAR(sketch::GetRoundedSquares(diagram, GetParam().area, GetParam().wastePct), GetParam().squares, 1e-9);
}

INSTANTIATE_CASES(AreaCalculator, RoundedSquaresTest, roundingCases,
    [](const testing::TestParamInfo<RoundingCase> &row) { return std::string(row.param.name); });

} // namespace
