/*
 * Pins down, mostly in tables of cases, how lenient the JSON helpers are with replies. Parsing is
 * strict: one complete value or nothing. The readers applied to a parsed value are more tolerant,
 * taking numbers and booleans written as texts and member names in any letter case. The table
 * tests for the readers first pass their input through parseJson, so a fault there shows up in
 * them as well.
 */
#include <testcases/TestCases.h>

#include <net/Json.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace net {
namespace {

struct ParseCase
{
    const char *name;
    std::string text;
    bool parses;
};

class ParseJsonTest : public testcases::TestWithCase<ParseCase>
{
};

CASE_TEST(ParseJsonTest, AcceptsOnlyOneStrictValue)
{
    // Only success or failure is compared. Bad input has to come back as an empty optional, since
    // an exception would fail the test.
    EXPECT_EQ(parseJson(GetParam().text).has_value(), GetParam().parses);
}

// "InvalidUtf8" ends its text after 0xC3, which opens a two-byte character that never comes.
// "BracketsInText" puts an escaped quote after its 100 brackets: a depth count that took it for
// the end of the text would go wrong from there.
INSTANTIATE_CASES(Replies, ParseJsonTest,
    ::testing::Values(ParseCase{"Empty", "", false}, ParseCase{"Blank", " \r\n", false},
        ParseCase{"EmptyArray", "[]", true}, ParseCase{"Object", R"({"packetuid":812})", true},
        ParseCase{"Truncated", R"({"packetuid":8)", false}, ParseCase{"Html", "<html><body>502</body></html>", false},
        ParseCase{"Xml", "<?xml version=\"1.0\"?><a/>", false}, ParseCase{"TwoValues", "{} {}", false},
        ParseCase{"TrailingComma", "[1,]", false}, ParseCase{"SingleQuotes", "{'a':1}", false},
        ParseCase{"Comment", "{} // note", false}, ParseCase{"InvalidUtf8", "[\"\xC3\"]", false},
        // The limit is 64 levels; a bracket inside a text does not count.
        ParseCase{"Depth64", std::string(64, '[') + std::string(64, ']'), true},
        ParseCase{"Depth65", std::string(65, '[') + std::string(65, ']'), false},
        ParseCase{"BracketsInText", "[\"" + std::string(100, '[') + "\\\"\"]", true}),
    [](const ::testing::TestParamInfo<ParseCase> &row) { return std::string(row.param.name); });

struct IntegerCase
{
    const char *name;
    const char *member;
    // Empty when the value is no whole number in the 32-bit range.
    std::optional<std::int32_t> expected;
};

class Int32OfTest : public testcases::TestWithCase<IntegerCase>
{
};

CASE_TEST(Int32OfTest, ReadsNumbersAndTextsHoldingThem)
{
    const std::optional<Json> value = parseJson(GetParam().member);
    // Ends the test before the dereference below when the row itself is not valid JSON.
    ASSERT_TRUE(value);
    EXPECT_EQ(int32Of(*value), GetParam().expected);
}

// A plain 812 is a JSON number and R"("812")" a text. The plus sign is tried only in a text,
// because JSON allows none before a number. The smallest value is written as -2147483647 - 1 since
// 2147483648 does not fit an int, and the minus would be applied only after the literal has its
// type.
INSTANTIATE_CASES(Values, Int32OfTest,
    ::testing::Values(IntegerCase{"Number", "812", 812}, IntegerCase{"Text", R"("812")", 812},
        IntegerCase{"Negative", "-400", -400}, IntegerCase{"SignedText", R"("+7")", 7},
        IntegerCase{"Largest", "2147483647", 2147483647}, IntegerCase{"TooLarge", "2147483648", std::nullopt},
        IntegerCase{"TooLargeText", R"("2147483648")", std::nullopt},
        IntegerCase{"Smallest", "-2147483648", -2147483647 - 1}, IntegerCase{"TooSmall", "-2147483649", std::nullopt},
        IntegerCase{"Exponent", "1e20", std::nullopt}, IntegerCase{"Fraction", "8.5", std::nullopt},
        IntegerCase{"Letters", R"("abc")", std::nullopt}, IntegerCase{"DigitsThenLetters", R"("12a")", std::nullopt},
        IntegerCase{"EmptyText", R"("")", std::nullopt}, IntegerCase{"Blank", R"(" 12")", std::nullopt},
        IntegerCase{"TwoSigns", R"("+-5")", std::nullopt}, IntegerCase{"Boolean", "true", std::nullopt},
        IntegerCase{"Null", "null", std::nullopt}, IntegerCase{"Array", "[1]", std::nullopt}),
    [](const ::testing::TestParamInfo<IntegerCase> &row) { return std::string(row.param.name); });

struct FlagCase
{
    const char *member;
    bool expected;
};

class ReadsAsTrueTest : public testcases::TestWithCase<FlagCase>
{
};

CASE_TEST(ReadsAsTrueTest, BooleanOrTextTrue)
{
    const std::optional<Json> value = parseJson(GetParam().member);
    ASSERT_TRUE(value);
    EXPECT_EQ(readsAsTrue(*value), GetParam().expected);
}

// Letter case is ignored but a leading blank is not, and neither the number 1 nor an array holding
// true counts as true.
INSTANTIATE_CASES(Values, ReadsAsTrueTest,
    ::testing::Values(FlagCase{"true", true}, FlagCase{"false", false}, FlagCase{R"("TRUE")", true},
        FlagCase{R"("True")", true}, FlagCase{R"("false")", false}, FlagCase{R"("yes")", false},
        FlagCase{R"(" true")", false}, FlagCase{"1", false}, FlagCase{"null", false}, FlagCase{"[true]", false}));

TEST(JsonTest, MemberIsFoundInAnyLetterCase)
{
    const Json reply = *parseJson(R"({"PacketUID":"812","Error":false})");

    ASSERT_NE(memberAnyCase(reply, "packetuid"), nullptr);
    EXPECT_EQ(*memberAnyCase(reply, "packetuid"), "812");
    EXPECT_EQ(*memberAnyCase(reply, "ERROR"), false);
    EXPECT_EQ(memberAnyCase(reply, "message"), nullptr);
    // A value that is not an object has no members, so the lookup gives null instead of failing.
    EXPECT_EQ(memberAnyCase(*parseJson("[1]"), "packetuid"), nullptr);
}

TEST(JsonTest, TextOfEachKind)
{
    const Json reply = *parseJson(R"(["caf\u00e9",17,true,null,{"a":[1]}])");

    EXPECT_EQ(textOf(reply[0]), "caf\xC3\xA9");
    EXPECT_EQ(textOf(reply[1]), "17");
    EXPECT_EQ(textOf(reply[2]), "true");
    // Null gives an empty text, not the word "null".
    EXPECT_EQ(textOf(reply[3]), "");
    // An object comes back as compact JSON without added spaces.
    EXPECT_EQ(textOf(reply[4]), R"({"a":[1]})");
}

} // namespace
} // namespace net
