/*
 * Runs the engine's Base64 stream functions through two string helpers, so table rows can hold
 * plain bytes and text. One table is checked in both directions and against the size function, a
 * second feeds the decoder irregular text, and a generated run of bytes goes out and back at
 * lengths around the 2,736-byte block.
 */
#include <testcases/TestCases.h>

#include <engine/Base64.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace formstest {
namespace {

std::string encode(const std::string &bytes)
{
    std::istringstream source(bytes);
    std::ostringstream target;
    engine::Base64EncodeStream(source, target);
    return target.str();
}

std::string decode(const std::string &text)
{
    std::istringstream source(text);
    std::ostringstream target;
    engine::Base64DecodeStream(source, target);
    return target.str();
}

struct CodecCase
{
    // Built with an explicit length where needed, so that a zero byte survives: the row for "ABCD"
    // starts with 0x00, which would end a plain C string.
    std::string bytes;
    std::string text;
};

// RFC 4648's examples, and bytes that use the last letters of the alphabet.
const CodecCase codecCases[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {std::string("\xFB\xEF\xFF", 3), "++//"},
    {std::string("\x00\x10\x83", 3), "ABCD"},
};

class CodecTest : public testcases::TestWithCase<CodecCase>
{
};

CASE_TEST(CodecTest, EncodesAndDecodes)
{
    EXPECT_EQ(encode(GetParam().bytes), GetParam().text);
    EXPECT_EQ(decode(GetParam().text), GetParam().bytes);
    EXPECT_EQ(engine::Base64EncodedSize(GetParam().bytes.size()), GetParam().text.size());
}

INSTANTIATE_CASES(Rfc4648, CodecTest, codecCases);

struct DecodeCase
{
    const char *name;
    std::string text;
    std::string bytes;
};

// A letter carries 6 bits and only whole bytes come out at the end: three pending letters hold 18
// bits and give two bytes, two hold 12 and give one, a single one holds 6 and gives none.
const DecodeCase decodeCases[] = {
    {"LineBreaksAndBlanksSkipped", "Zm9v\r\nYmFy\n Zm9v\tYg==", "foobarfoob"},
    // "=" is skipped as any other stranger, wherever it stands.
    {"PaddingInsideSkipped", "Zm=9v", "foo"},
    {"ThreePendingGiveTwoBytes", "Zm9vYmE", "fooba"},
    {"TwoPendingGiveOneByte", "Zm9vYg", "foob"},
    {"OnePendingGivesNone", "Zm9vY", "foo"},
    {"NothingButStrangers", "==\r\n!!", ""},
    {"BytesAbove127Skipped",
        "Zm\xC3\xA9"
        "9v",
        "foo"},
};

class DecodeTest : public testcases::TestWithCase<DecodeCase>
{
};

CASE_TEST(DecodeTest, Decodes)
{
    EXPECT_EQ(decode(GetParam().text), GetParam().bytes);
}

INSTANTIATE_CASES(Rules, DecodeTest, decodeCases,
    [](const testing::TestParamInfo<DecodeCase> &row) { return std::string(row.param.name); });

TEST(Base64SizeTest, FourCharactersPerStartedGroup)
{
    EXPECT_EQ(engine::Base64EncodedSize(0), 0u);
    EXPECT_EQ(engine::Base64EncodedSize(1), 4u);
    EXPECT_EQ(engine::Base64EncodedSize(3), 4u);
    EXPECT_EQ(engine::Base64EncodedSize(4), 8u);
    // 2,736 bytes are 912 full groups, 912 * 4 = 3,648; one byte more starts group 913 and adds
    // four characters.
    EXPECT_EQ(engine::Base64EncodedSize(2736), 3648u);
    EXPECT_EQ(engine::Base64EncodedSize(2737), 3652u);
}

class RoundTripTest : public testcases::TestWithCase<std::size_t>
{
};

CASE_TEST(RoundTripTest, BytesComeBackAcrossBlocks)
{
    std::string bytes(GetParam(), '\0');
    // The fixed start gives the same bytes on every run, so a failure can be repeated; the
    // unsigned product wraps by definition.
    unsigned state = 12345;
    for (char &byte : bytes) {
        state = state * 1103515245u + 12345u;
        // Takes bits 16 to 23, as the lowest bits of such a generator repeat after short cycles.
        byte = static_cast<char>(state >> 16);
    }
    const std::string text = encode(bytes);
    EXPECT_EQ(text.size(), engine::Base64EncodedSize(bytes.size()));
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(decode(text), bytes);
    // A line break in front moves every group across the decoder's block edge.
    EXPECT_EQ(decode("\n" + text), bytes);
}

// 2,736 bytes is the block; 3,648 characters its text.
INSTANTIATE_CASES(
    Sizes, RoundTripTest, testing::Values(0u, 1u, 2u, 3u, 4u, 2735u, 2736u, 2737u, 2738u, 2739u, 3000u));

} // namespace
} // namespace formstest
