#include "text/Encoding.h"
#include "text/Errors.h"

#include <gtest/gtest.h>

namespace {

std::string allBytes()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    return bytes;
}

TEST(Cp1252, EveryByteSurvivesTheRoundTripThroughUtf8AndQString)
{
    const std::string bytes = allBytes();
    EXPECT_EQ(text::fromUtf8(text::toUtf8(bytes)), bytes);
    EXPECT_EQ(text::fromQString(text::toQString(bytes)), bytes);
}

struct CharacterCase
{
    unsigned char byte;
    const char *utf8;
};

const CharacterCase characterCases[] = {
    {0x80, "\u20AC"}, // euro sign
    {0x81, "\u0081"}, // undefined in cp1252: Windows maps it to the C1 control of the same value
    {0x9F, "\u0178"},
    {0xE9, "\u00E9"},
    {0xA0, "\u00A0"},
};

class Cp1252Character : public testing::TestWithParam<CharacterCase>
{
};

TEST_P(Cp1252Character, MapsAsWindowsDoes)
{
    EXPECT_EQ(text::toUtf8(std::string(1, static_cast<char>(GetParam().byte))), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Bytes, Cp1252Character, testing::ValuesIn(characterCases));

TEST(Cp1252, RefusesCharactersItCannotHold)
{
    EXPECT_THROW(text::fromUtf8("\u0416"), platform::EncodingError); // Cyrillic Zhe
    EXPECT_THROW(text::fromUtf8("\xC3"), platform::EncodingError);   // cut short
}

TEST(CodePages, DecodeMarksUndefinedBytes)
{
    EXPECT_EQ(text::decode("\x81", 1252), "\uFFFD");
    EXPECT_EQ(text::decode("a\xE9", 0), "a\uFFFD");
    EXPECT_EQ(text::decode("\x8E", 437), "\u00C4");
    EXPECT_EQ(text::decode("\x80", 866), "\u0410");
}

TEST(CodePages, TableTextConvertsToCp1252AndBack)
{
    // cp850 0x81 is u-umlaut (cp1252 0xFC); cp866 0x80 is Cyrillic A, which cp1252 lacks.
    EXPECT_EQ(text::toCp1252("\x81", 850), "\xFC");
    EXPECT_EQ(text::toCp1252("\x80", 866), "?");
    EXPECT_EQ(text::fromCp1252("\xFC", 850), "\x81");
    EXPECT_THROW(text::fromCp1252("\x80", 866), platform::EncodingError); // euro: cp866 lacks it
}

} // namespace
