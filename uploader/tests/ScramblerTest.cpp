#include "uploader/Scrambler.h"

#include <testcases/TestCases.h>

#include <text/Errors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace {

std::string allBytes()
{
    std::string bytes;
    for (int value = 0; value < 256; ++value)
        bytes += static_cast<char>(value);
    return bytes;
}

// A text of 1,000 bytes, every value many times over and in no simple order.
std::string longText()
{
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += static_cast<char>((i * 37 + i / 7) % 256);
    return text;
}

TEST(ScramblerTest, UnscramblingGivesBackEveryByteValueAndALongText)
{
    const uploader::ScrambleConstants k = uploader::scrambleConstants();
    for (const std::string &text : {allBytes(), longText()}) {
        const std::string scrambled =
            uploader::ScrambleText(text, k.ScrambleStartKey, k.ScrambleMultiplier, k.ScrambleAddend);
        EXPECT_EQ(scrambled.size(), text.size());
        EXPECT_NE(scrambled, text);
        EXPECT_EQ(
            uploader::UnscrambleText(scrambled, k.ScrambleStartKey, k.ScrambleMultiplier, k.ScrambleAddend), text);
        EXPECT_EQ(uploader::UnscrambleCodes(uploader::ScrambleToCodes(text)), text);
    }
}

TEST(ScramblerTest, TheEmptyTextHasTheEmptyCode)
{
    EXPECT_EQ(uploader::ScrambleToCodes(""), "");
    EXPECT_EQ(uploader::UnscrambleCodes(""), "");
}

// With the built-in constants: start key 0x5A17, multiplier 0x3C6B (15467), addend 0x1D4F (7503).
//   "A" (0x41) XOR 0x5A (high byte of the key) = 0x1B = 27;
//   key := (27 + 0x5A17) x 15467 + 7503 = 23090 x 15467 + 7503 = 357,140,533;
//          357,140,533 - 5449 x 65536 = 34,869 = 0x8835;
//   "b" (0x62) XOR 0x88 = 0xEA = 234.
TEST(ScramblerTest, AVectorWorkedByHand)
{
    EXPECT_EQ(uploader::ScrambleToCodes("Ab"), "27;234;");
    EXPECT_EQ(uploader::UnscrambleCodes("27;234;"), "Ab");
}

// Characters after the last ";" are no number: "12;200;7" holds two bytes.
TEST(ScramblerTest, ANumberWithoutItsClosingSemicolonIsIgnored)
{
    const uploader::ScrambleConstants k = uploader::scrambleConstants();
    const std::string expected =
        uploader::UnscrambleText("\x0C\xC8", k.ScrambleStartKey, k.ScrambleMultiplier, k.ScrambleAddend);
    EXPECT_EQ(uploader::UnscrambleCodes("12;200;7"), expected);
    EXPECT_EQ(expected.size(), 2u);
}

TEST(ScramblerTest, OtherConstantsReplaceTheBuiltInOnes)
{
    const uploader::ScrambleConstants builtIn = uploader::scrambleConstants();
    // Key 0x1234, multiplier 1, addend 0: "\0" gives 0x12; the key becomes 0x12 + 0x1234 = 0x1246,
    // so "\0" gives 0x12 again.
    uploader::setScrambleConstants({0x1234, 1, 0});
    EXPECT_EQ(uploader::ScrambleToCodes(std::string(2, '\0')), "18;18;");
    uploader::setScrambleConstants(builtIn);
    EXPECT_EQ(uploader::ScrambleToCodes("Ab"), "27;234;");
}

class DamagedCodeTest : public testcases::TestWithCase<const char *>
{
};

// The code text is the password in another form: the error may not quote it.
CASE_TEST(DamagedCodeTest, RaisesAConversionErrorThatQuotesNoDigitOfIt)
{
    try {
        uploader::UnscrambleCodes(GetParam());
        FAIL() << "no error for " << GetParam();
    } catch (const platform::ConvertError &error) {
        const std::string message = error.what();
        EXPECT_FALSE(message.empty());
        EXPECT_TRUE(std::none_of(message.begin(), message.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        })) << message;
    }
}

INSTANTIATE_CASES(CodeTexts, DamagedCodeTest,
    testing::Values("12;x4;7;", "12;;7;", "12;256;", "1 2;", "-5;", "+5;", "$1F;", "99999999999999999999;"));

} // namespace
