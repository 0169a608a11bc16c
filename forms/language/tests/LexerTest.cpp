#include "language/FieldTemplateLexer.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using language::TokenCharClass;
using language::TTokenType;

struct Token
{
    TTokenType type;
    std::string text;

    friend bool operator==(const Token &, const Token &) = default;
    friend std::ostream &operator<<(std::ostream &out, const Token &token)
    {
        return out << language::tokenTypeName(token.type) << " <" << token.text << ">";
    }
};

constexpr TTokenType S = TTokenType::String;
constexpr TTokenType N = TTokenType::Number;
constexpr TTokenType I = TTokenType::Ident;
constexpr TTokenType O = TTokenType::Operator;

struct LexerCase
{
    std::string text;
    bool succeeded;
    std::size_t errorPos;
    std::vector<Token> tokens;
};

void PrintTo(const LexerCase &row, std::ostream *out)
{
    *out << '<' << row.text << '>';
}

const LexerCase lexerCases[] = {
    {"", true, 0, {}},
    {"GET('Insured Name')", true, 19, {{I, "GET"}, {O, "("}, {S, "Insured Name"}, {O, ")"}}},
    {"'It''s'", true, 7, {{S, "It's"}}},
    // The comma inside a number is dropped and must be followed by a digit.
    {"1,250.50", true, 8, {{N, "1250.50"}}},
    {"1, ", false, 2, {}},
    {"$12", true, 3, {{N, "$12"}}},
    // The "(" after "+" is dropped without a token.
    {"A+(B)", true, 5, {{I, "A"}, {O, "+"}, {I, "B"}, {O, ")"}}},
    // A comma after a parenthesis fails; the ")" was still pending and is lost.
    {"GET('a'),GET('b')", false, 8, {{I, "GET"}, {O, "("}, {S, "a"}}},
    {"A\tB", false, 1, {}},
    // The unterminated string is not emitted.
    {"'abc", false, 4, {}},
    // A second blank inside an identifier is dropped.
    {"INSURED  NAME", true, 13, {{I, "INSURED NAME"}}},
    // A letter after the closing quote is dropped, what follows joins the string.
    {"'abc'def", true, 8, {{S, "abcef"}}},
    {"+(", true, 2, {{O, "+"}}},
    // A comma after a blank fails.
    {"'a' ,'b'", false, 4, {}},
    {"'a''%", false, 4, {}},
    // After a number's point a quote is dropped and the string's characters join the number.
    {"12.'x'", true, 6, {{N, "12.x"}}},
    {"(", false, 0, {}},
    {"'caf\xE9'", true, 6, {{S, "caf\xE9"}}},
    {"caf\xE9", false, 3, {}},
    {"'a'\0'b'"s, true, 3, {{S, "a"}}},
    // A blank after a doubled quote ends the string.
    {"'a'' b", true, 6, {{S, "a'"}, {I, "b"}}},
    // "$" after an identifier's blank fails, yet the scan goes on and ends at the terminator.
    {"AB $12", false, 6, {{I, "AB 12"}}},
    {"A$1", true, 3, {{I, "A"}, {N, "$1"}}},
    {"12$", false, 2, {}},
    // A comma after an identifier or its blank is the argument separator.
    {"A ,B", true, 4, {{I, "A"}, {O, ","}, {I, "B"}}},
    {"'x' & 3 & Y_1", true, 13, {{S, "x"}, {O, "&"}, {N, "3"}, {O, "&"}, {I, "Y_1"}}},
    {"''", true, 2, {{S, ""}}},
};

std::vector<Token> tokensOf(const language::TTokenList &list)
{
    std::vector<Token> tokens;
    for (std::size_t index = 0; index < list.count(); ++index)
        tokens.push_back({list.type(index), list.text(index)});
    return tokens;
}

class LexerTest : public testcases::TestWithCase<LexerCase>
{
};

CASE_TEST(LexerTest, GivesTheTokensAndWhereItStopped)
{
    const language::TokenizeResult result = language::TokenizeFieldText(GetParam().text);
    EXPECT_EQ(result.succeeded, GetParam().succeeded);
    EXPECT_EQ(result.ErrorPos, GetParam().errorPos);
    EXPECT_EQ(tokensOf(result.Tokens), GetParam().tokens);
}

INSTANTIATE_CASES(Templates, LexerTest, lexerCases);

struct ClassCase
{
    unsigned char byte;
    TokenCharClass expected;
};

const ClassCase classCases[] = {
    {0, TokenCharClass::End},
    {1, TokenCharClass::Control},
    {7, TokenCharClass::Control},
    {8, TokenCharClass::Blank},
    {9, TokenCharClass::Control},
    {10, TokenCharClass::Control},
    {13, TokenCharClass::Control},
    {31, TokenCharClass::Control},
    {' ', TokenCharClass::Blank},
    {'A', TokenCharClass::Letter},
    {'Z', TokenCharClass::Letter},
    {'a', TokenCharClass::Letter},
    {'z', TokenCharClass::Letter},
    {'_', TokenCharClass::Letter},
    {'0', TokenCharClass::Digit},
    {'9', TokenCharClass::Digit},
    {'$', TokenCharClass::Dollar},
    {',', TokenCharClass::Comma},
    {'.', TokenCharClass::Point},
    {'&', TokenCharClass::Operator},
    {'*', TokenCharClass::Operator},
    {'+', TokenCharClass::Operator},
    {'-', TokenCharClass::Operator},
    {'/', TokenCharClass::Operator},
    {'\'', TokenCharClass::Quote},
    {'(', TokenCharClass::Open},
    {')', TokenCharClass::Close},
    {'%', TokenCharClass::Other},
    {'!', TokenCharClass::Other},
    {'"', TokenCharClass::Other},
    {'#', TokenCharClass::Other},
    {';', TokenCharClass::Other},
    {':', TokenCharClass::Other},
    {'@', TokenCharClass::Other},
    {'\\', TokenCharClass::Other},
    {127, TokenCharClass::Other},
    {128, TokenCharClass::Other},
    {0xC9, TokenCharClass::Other},
    {255, TokenCharClass::Other},
};

class ClassifyTokenCharTest : public testcases::TestWithCase<ClassCase>
{
};

CASE_TEST(ClassifyTokenCharTest, ClassOfTheByte)
{
    EXPECT_EQ(language::ClassifyTokenChar(static_cast<char>(GetParam().byte)), GetParam().expected)
        << "byte " << int(GetParam().byte);
}

INSTANTIATE_CASES(Bytes, ClassifyTokenCharTest, classCases);

TEST(EmitTokenTest, TrimsAllButStringsAndDropsUnknown)
{
    language::TTokenList tokens;
    language::EmitToken(tokens, TTokenType::Unknown, "lost");
    language::EmitToken(tokens, TTokenType::String, "  kept as is ");
    language::EmitToken(tokens, TTokenType::String, "");
    language::EmitToken(tokens, TTokenType::Ident, "NAME  ");
    language::EmitToken(tokens, TTokenType::Number, " 12");
    language::EmitToken(tokens, TTokenType::Operator, "&");
    const std::vector<Token> expected = {{S, "  kept as is "}, {S, ""}, {I, "NAME"}, {N, "12"}, {O, "&"}};
    EXPECT_EQ(tokensOf(tokens), expected);
    tokens.Clear();
    EXPECT_TRUE(tokens.isEmpty());
}

TEST(TokenGridTest, ListsHeaderThenEveryTokenWithItsReference)
{
    const language::TokenizeResult result = language::TokenizeFieldText("GET('a') & 12");
    ASSERT_TRUE(result.succeeded);
    const std::vector<language::TTokenList::GridRow> expected = {
        {"Token Type", "Token Ref.", "Token Value"},
        {"Ident", "0", "GET"},
        {"Operator", "0", "("},
        {"String", "0", "a"},
        {"Operator", "0", ")"},
        {"Operator", "0", "&"},
        {"Number", "0", "12"},
    };
    EXPECT_EQ(result.Tokens.ShowInGrid(), expected);
    EXPECT_STREQ(language::tokenTypeName(TTokenType::Unknown), "Unknown");
}

} // namespace
