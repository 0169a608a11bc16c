#include "text/Encoding.h"
#include "text/Errors.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

#include <ostream>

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

// Characters of a document's code page, a byte at a time: the Windows pages, the OEM pages and a
// byte a page leaves undefined.
struct DocumentByteCase
{
    const char *name;
    int codePage;
    unsigned char byte;
    char16_t character;
};

const DocumentByteCase documentByteCases[] = {
    {"Cyrillic1251", 1251, 0xC8, u'\u0418'},
    {"CentralEuropean1250", 1250, 0xA3, u'\u0141'},
    {"Greek1253", 1253, 0xE1, u'\u03B1'},
    {"Turkish1254", 1254, 0xFD, u'\u0131'},
    {"Hebrew1255", 1255, 0xE0, u'\u05D0'},
    {"Arabic1256", 1256, 0xC7, u'\u0627'},
    {"Baltic1257", 1257, 0xE0, u'\u0105'},
    {"Vietnamese1258", 1258, 0xE0, u'\u00E0'},
    {"Thai874", 874, 0xA1, u'\u0E01'},
    {"Oem852", 852, 0x9F, u'\u010D'},
    {"Oem866", 866, 0x80, u'\u0410'},
    {"Windows1252", 1252, 0x80, u'\u20AC'},
    {"UndefinedIn1252", 1252, 0x81, u'\uFFFD'},
    {"UndefinedIn874", 874, 0xDB, u'\uFFFD'},
    {"Ascii", 1251, 'A', u'A'},
};

void PrintTo(const DocumentByteCase &row, std::ostream *out)
{
    *out << row.name;
}

class DocumentByteTest : public testcases::TestWithCase<DocumentByteCase>
{
};

CASE_TEST(DocumentByteTest, ReadsAsTheCodePageHasIt)
{
    const auto characters = text::codePageCharacters(GetParam().codePage);
    ASSERT_TRUE(characters);
    EXPECT_EQ(static_cast<unsigned>((*characters)[GetParam().byte]), static_cast<unsigned>(GetParam().character));
}

INSTANTIATE_CASES(CodePages, DocumentByteTest, documentByteCases,
    [](const testing::TestParamInfo<DocumentByteCase> &row) { return std::string(row.param.name); });

TEST(CodePages, ADoubleBytePageOrAnUnknownOneHasNoCharacters)
{
    for (const int codePage : {932, 936, 65001, 0, -1, 1249, 99999})
        EXPECT_FALSE(text::codePageCharacters(codePage)) << codePage;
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
