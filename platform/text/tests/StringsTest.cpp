/*
 * Pins down case mapping, case-blind comparison and trimming for single-byte cp1252 text. Each
 * parameterised test has a table of rows, a fixture carrying the row type and a body that reads
 * its row through GetParam(), so a new case is a new row in the table. Many rows aim at bytes
 * where a plain 0x20 offset between lower and upper case would go wrong, and at empty or all-blank
 * input.
 */
#include "text/Strings.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

namespace {

struct CaseCase
{
    // Unsigned, because a byte such as 0xE9 does not fit a signed char and would be rejected as
    // narrowing in the table's braces.
    unsigned char lower;
    unsigned char upper;
    const char *why;
};

// Pairs of cp1252 letters; a byte without a partner appears as its own pair.
const CaseCase casePairs[] = {
    {'a', 'A', "ASCII"},
    {'z', 'Z', "ASCII"},
    {0xE9, 0xC9, "e acute"},
    {0xE0, 0xC0, "a grave, first of the Latin-1 lower letters"},
    {0xFE, 0xDE, "thorn, last of the Latin-1 pairs"},
    {0x9A, 0x8A, "s caron sits apart from Latin-1"},
    {0x9C, 0x8C, "oe ligature"},
    {0x9E, 0x8E, "z caron"},
    {0xFF, 0x9F, "y diaeresis: its upper case is 0x9F"},
    {0xF7, 0xF7, "division sign is no letter"},
    {0xD7, 0xD7, "multiplication sign is no letter"},
    {0xDF, 0xDF, "sharp s has no single-byte upper case"},
    {0xB5, 0xB5, "micro sign has no single-byte upper case"},
    {'1', '1', "digit"},
    {0x80, 0x80, "euro sign"},
};

class Cp1252Case : public testcases::TestWithCase<CaseCase>
{
};

CASE_TEST(Cp1252Case, UpperAndLowerCaseMapBothWays)
{
    const std::string lower(1, static_cast<char>(GetParam().lower));
    const std::string upper(1, static_cast<char>(GetParam().upper));
    // For a pair of equal bytes the checks demand no change: 0xF7 must stay 0xF7, although 0xD7
    // lies exactly 0x20 below it.
    EXPECT_EQ(text::UpperCase(lower), upper) << GetParam().why;
    EXPECT_EQ(text::LowerCase(upper), lower) << GetParam().why;
    EXPECT_TRUE(text::SameText(lower, upper)) << GetParam().why;
}

INSTANTIATE_CASES(Letters, Cp1252Case, casePairs);

TEST(Cp1252Case, ChangesOnlyLettersInLongerText)
{
    EXPECT_EQ(text::UpperCase("Estimate.db 12 \xE9t\xE9"), "ESTIMATE.DB 12 \xC9T\xC9");
    EXPECT_EQ(text::LowerCase("VTPrintQueue.DB"), "vtprintqueue.db");
}

struct CompareCase
{
    const char *a;
    const char *b;
    int sign;
};

const CompareCase compareCases[] = {
    {"Estimate.DB", "estimate.db", 0},
    {"abc", "abd", -1},
    {"b", "A", 1},
    {"ab", "abc", -1},
    {"abc", "ab", 1},
    {"", "", 0},
    {"\xC9T\xC9", "\xE9t\xE9", 0},
    // After upper-casing, '_' (0x5F) sorts after the letters (0x41..0x5A).
    {"a_", "AZ", 1},
};

class CompareText : public testcases::TestWithCase<CompareCase>
{
};

CASE_TEST(CompareText, IgnoresCase)
{
    const int result = text::CompareText(GetParam().a, GetParam().b);
    // Only the sign is compared, so the magnitude is free: a result of 7 gives 1 - 0 = 1, and -7
    // gives 0 - 1 = -1.
    EXPECT_EQ((result > 0) - (result < 0), GetParam().sign);
    EXPECT_EQ(text::SameText(GetParam().a, GetParam().b), GetParam().sign == 0);
}

INSTANTIATE_CASES(Pairs, CompareText, compareCases);

struct TrimCase
{
    const char *input;
    const char *both;
    // Named after the side that is trimmed: "  a b  " keeps its trailing blanks here.
    const char *left;
    const char *right;
};

const TrimCase trimCases[] = {
    {"  a b  ", "a b", "a b  ", "  a b"},
    {"\t\r\nvalue\r\n", "value", "value\r\n", "\t\r\nvalue"},
    {"", "", "", ""},
    {"   ", "", "", ""},
    // The no-break space (0xA0) is a character, not a blank.
    {"\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"},
};

class Trim : public testcases::TestWithCase<TrimCase>
{
};

CASE_TEST(Trim, RemovesBlanksAndControlCharacters)
{
    EXPECT_EQ(text::Trim(GetParam().input), GetParam().both);
    EXPECT_EQ(text::TrimLeft(GetParam().input), GetParam().left);
    EXPECT_EQ(text::TrimRight(GetParam().input), GetParam().right);
}

INSTANTIATE_CASES(Texts, Trim, trimCases);

} // namespace
