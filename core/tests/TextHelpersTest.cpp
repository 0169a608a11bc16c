/*
 * Checks the small text, number, colour and cursor helpers with literal inputs and results. The
 * cases stand alone, apart from the cursor test, which needs a running Qt application and creates
 * its own.
 */
#include "core/Misc_Funcs.h"

#include <testcases/TestCases.h>

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

TEST(TextHelpersTest, NumericAndBlankTexts)
{
    // An empty text counts as numeric, yet a minus sign does not, so a true answer promises
    // neither a value nor that negatives are accepted.
    EXPECT_TRUE(core::IsNumericText(""));
    EXPECT_TRUE(core::IsNumericText("$1,234.50"));
    EXPECT_FALSE(core::IsNumericText("-5"));
    EXPECT_FALSE(core::IsNumericText("12 00"));
    EXPECT_TRUE(core::IsBlank(""));
    EXPECT_TRUE(core::IsBlank(" \t\r\n"));
    EXPECT_FALSE(core::IsBlank(" x "));
}

TEST(TextHelpersTest, TrimsBlanksButKeepsTabs)
{
    EXPECT_EQ(core::TrimBlanks("  \tName  "), "\tName");
    EXPECT_EQ(core::TrimLeadingBlanks("  a b  "), "a b  ");
    // Only the final blank goes; the tab before it stops the trimming.
    EXPECT_EQ(core::TrimTrailingBlanks("  a b \t "), "  a b \t");
    EXPECT_EQ(core::TrimBlanks("   "), "");
}

TEST(TextHelpersTest, NearlyEqualIsStrict)
{
    // The difference is exactly 0.5, equal to the tolerance in the first argument, and must be
    // below it to count.
    EXPECT_FALSE(core::NearlyEqual(0.5, 1, 1.5));
    EXPECT_TRUE(core::NearlyEqual(0.001, 2.0004, 2.0));
    EXPECT_FALSE(core::NearlyEqual(0.0001, 2.0, 2.001));
}

TEST(TextHelpersTest, FormatFixedPadsOnTheLeft)
{
    EXPECT_EQ(core::FormatFixed(0, 2, 1234.5), "1234.50");
    // The first number is a minimum width: "-3.25" has five characters and gets three blanks to
    // reach 8.
    EXPECT_EQ(core::FormatFixed(8, 2, -3.25), "   -3.25");
}

TEST(TextHelpersTest, FormatFixedRoundsHalvesAwayFromZero)
{
    // Whole quantities of the material listing: exact halves never round to the even neighbour.
    EXPECT_EQ(core::FormatFixed(1, 0, 2.5), "3");
    EXPECT_EQ(core::FormatFixed(1, 0, 3.5), "4");
    EXPECT_EQ(core::FormatFixed(1, 0, -2.5), "-3");
    EXPECT_EQ(core::FormatFixed(1, 0, 2.4), "2");
    // 0.125 is exact in binary, so this is a true half.
    EXPECT_EQ(core::FormatFixed(0, 2, 0.125), "0.13");
}

struct ColourCase
{
    int index;
    int red, green, blue;
};

// An index outside 0 to 15, here -1, falls back to white.
const ColourCase colourCases[] = {
    {0, 0, 0, 0},       {1, 128, 0, 0},     {2, 0, 128, 0},     {3, 128, 128, 0},     {4, 0, 0, 128},
    {5, 128, 0, 128},   {6, 0, 128, 128},   {7, 128, 128, 128}, {8, 192, 192, 192},   {9, 255, 0, 0},
    {10, 0, 255, 0},    {11, 255, 255, 0},  {12, 0, 0, 255},    {13, 255, 0, 255},    {14, 0, 255, 255},
    {15, 255, 255, 255}, {-1, 255, 255, 255},
};

class ColourTest : public testcases::TestWithCase<ColourCase>
{
};

CASE_TEST(ColourTest, MapsTheIndexToItsColour)
{
    EXPECT_EQ(core::ColorFromIndex(GetParam().index), QColor(GetParam().red, GetParam().green, GetParam().blue));
}

INSTANTIATE_CASES(SixteenColours, ColourTest, colourCases);

TEST(CursorTest, HourglassAndBack)
{
    // QGuiApplication keeps references to argc and argv, so both must outlive it.
    int argc = 1;
    char name[] = "core_tests";
    char *argv[] = {name, nullptr};
    // Has to be set before the application is constructed, which loads the platform plugin;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const Qt::CursorShape previous = core::ShowHourglass();
    EXPECT_EQ(previous, Qt::ArrowCursor);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(core::ShowHourglass(), Qt::WaitCursor);
    core::SetScreenCursor(previous);
    // Two hourglass calls are undone by one restore: the override is replaced, not stacked.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
