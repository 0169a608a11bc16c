/*
 * Checks small helpers of the sketch code: rounding to pixels, fixed-point text, style names,
 * colour conversion and temp file names. The numeric helpers run over tables whose rows give an
 * input and its exact result. The temp file tests share the global core::TempFolder, which their
 * fixture points at a private folder before each test and puts back afterwards.
 */
#include "SketchTestSupport.h"

#include <testcases/TestCases.h>

#include <sketch/QKCommon.h>

#include <core/Misc_Funcs.h>
#include <text/Errors.h>

#include <cmath>
#include <limits>

namespace {

using namespace sketch;

struct RoundCase
{
    double value;
    int pixel;
};

// The sum with a half is cut, not floored: -0.6 + 0.5 = -0.1 gives 0, and 2.49 + 0.5 = 2.99 gives
// 2. Values beyond int stop at its limits and NaN gives 0, since converting such values to int
// directly is undefined.
const RoundCase roundCases[] = {
    {-0.6, 0},
    {-1.6, -1}, // the integer part of -1.1: toward zero
    {2.5, 3},
    {2.49, 2},
    {1e300, std::numeric_limits<int>::max()},
    {-1e300, std::numeric_limits<int>::min()},
    {std::numeric_limits<double>::quiet_NaN(), 0},
    {std::numeric_limits<double>::infinity(), std::numeric_limits<int>::max()},
};

class RoundToPixelTest : public testcases::TestWithCase<RoundCase>
{
};

CASE_TEST(RoundToPixelTest, AddsAHalfAndCutsTowardZeroWithinInt)
{
    EXPECT_EQ(RoundToPixel(GetParam().value), GetParam().pixel);
}

INSTANTIATE_CASES(Values, RoundToPixelTest, roundCases);

struct FixedCase
{
    // A minimum: "-3.14" has five characters and gets two spaces to reach 7, while "123" stays
    // whole at width 2.
    int width;
    int decimals;
    double value;
    const char *text;
};

const FixedCase fixedCases[] = {
    {2, 0, 5.2, " 5"},
    {2, 0, 123.0, "123"},
    {2, 0, 0.5, " 1"}, // halves away from zero
    {7, 2, -3.14159, "  -3.14"},
    {0, 1, 11.25, "11.3"},
};

class FloatToFixedStrTest : public testcases::TestWithCase<FixedCase>
{
};

CASE_TEST(FloatToFixedStrTest, PadsFixedPointTextOnTheLeft)
{
    EXPECT_EQ(FloatToFixedStr(GetParam().width, GetParam().decimals, GetParam().value), GetParam().text);
}

INSTANTIATE_CASES(Values, FloatToFixedStrTest, fixedCases);

TEST(StyleNamesTest, EveryStyleReadsBackFromItsName)
{
    for (int style = 0; style <= static_cast<int>(bsDiagCross); ++style)
        EXPECT_EQ(NameToBrushStyle(BrushStyleToName(static_cast<TBrushStyle>(style))), static_cast<TBrushStyle>(style));
    for (int style = 0; style <= static_cast<int>(psInsideFrame); ++style)
        EXPECT_EQ(NameToPenStyle(PenStyleToName(static_cast<TPenStyle>(style))), static_cast<TPenStyle>(style));
    // Fixed spellings, because a round trip alone would also pass with two names swapped in both
    // directions.
    EXPECT_EQ(BrushStyleToName(bsFDiagonal), "bsFDiagonal");
    EXPECT_EQ(PenStyleToName(psDashDotDot), "psDashDotDot");
}

TEST(ColorTest, RedIsTheLowByte)
{
    EXPECT_EQ(ColorToQColor(255), QColor(255, 0, 0));
    EXPECT_EQ(ColorToQColor(0x00FF8040), QColor(0x40, 0x80, 0xFF));
}

class TempFileNameTest : public testing::Test
{
protected:
    TempFileNameTest()
    {
        // mkdtemp writes the unique name over the X's, so the pattern has to be a writable array.
        char pattern[] = "/tmp/sketch-temp-XXXXXX";
        m_folder = mkdtemp(pattern);
        m_savedTempFolder = core::TempFolder;
        core::TempFolder = m_folder;
    }
    ~TempFileNameTest() override
    {
        core::TempFolder = m_savedTempFolder;
        std::filesystem::remove_all(m_folder);
    }

    std::filesystem::path m_folder;
    std::filesystem::path m_savedTempFolder;
};

TEST_F(TempFileNameTest, TwoCallsGiveTwoNewEmptyFilesNamedAfterThePrefix)
{
    const std::string first = QKCommon::MakeTempFileName("KRV");
    // The prefix counts for three letters, so no E may follow KRV in the file name.
    const std::string second = QKCommon::MakeTempFileName("KRVExtra");
    EXPECT_NE(first, second);
    for (const std::string &name : {first, second}) {
        const std::filesystem::path file(name);
        EXPECT_EQ(file.parent_path(), m_folder);
        EXPECT_TRUE(file.filename().string().starts_with("KRV")) << name;
        EXPECT_FALSE(file.filename().string().starts_with("KRVE")) << name;
        ASSERT_TRUE(std::filesystem::is_regular_file(file)) << name;
        EXPECT_EQ(std::filesystem::file_size(file), 0u);
    }
}

TEST_F(TempFileNameTest, AMissingFolderRaises)
{
    core::TempFolder = m_folder / "gone";
    EXPECT_THROW(static_cast<void>(QKCommon::MakeTempFileName("KRV")), platform::FileError);
}

} // namespace
