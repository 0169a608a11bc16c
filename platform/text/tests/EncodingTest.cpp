#include "text/Encoding.h"
#include "text/Errors.h"

#include <testcases/TestCases.h>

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

class Cp1252Character : public testcases::TestWithCase<CharacterCase>
{
};

CASE_TEST(Cp1252Character, MapsAsWindowsDoes)
{
    EXPECT_EQ(text::toUtf8(std::string(1, static_cast<char>(GetParam().byte))), GetParam().utf8);
}

INSTANTIATE_CASES(Bytes, Cp1252Character, characterCases);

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

struct EditorTextCase
{
    const char *name;
    const char *bytes;
    const char *cp1252;
};

const EditorTextCase editorTextCases[] = {
    {"PlainAscii", "D:\\Claims", "D:\\Claims"},
    {"Utf8", "D:\\Sch\xC3\xA4tze \xC3\xAB", "D:\\Sch\xE4tze \xEB"},
    {"Windows1252", "D:\\Sch\xE4tze \xEB", "D:\\Sch\xE4tze \xEB"},
    // An overlong form is no UTF-8: the bytes stand as Windows-1252.
    {"OverlongIsNoUtf8", "\xC0\xAE", "\xC0\xAE"},
    // C3 AB is both e diaeresis in UTF-8 and two Windows-1252 letters: valid UTF-8 wins.
    {"ValidUtf8Wins", "\xC3\xAB", "\xEB"},
};

class EditorText : public testcases::TestWithCase<EditorTextCase>
{
};

CASE_TEST(EditorText, IsReadAsUtf8WhenItIsElseAsWindows1252)
{
    EXPECT_EQ(text::fromUtf8OrCp1252(GetParam().bytes), GetParam().cp1252);
}

INSTANTIATE_CASES(Encodings, EditorText, editorTextCases,
    [](const testing::TestParamInfo<EditorTextCase> &row) { return std::string(row.param.name); });

TEST(EditorTextRefusal, Utf8NamingACharacterWindows1252LacksIsRefused)
{
    EXPECT_THROW(text::fromUtf8OrCp1252("D:\\\xD0\x96"), platform::EncodingError); // Cyrillic Zhe
}

} // namespace
