/*
 * Pins how TInterpreter2 cuts an answer text into positions, counts the input calls of a template,
 * and lines up collected prompts with their answers. The first two run over tables of rows; the
 * last builds its templates in the tests. Prompt and answer are tied by position alone, so a slip
 * in cutting or listing would shift the pairs after it.
 */
#include "language/TInterpreter2.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using namespace std::string_literals;

struct AnswerCase
{
    std::string answers;
    std::size_t index;
    std::string expected;
};

void PrintTo(const AnswerCase &row, std::ostream *out)
{
    *out << "answer " << row.index << " of <" << row.answers << '>';
}

// A backslash closes an answer, and a carriage return right after it is skipped with one more
// character. A position past the end gives an empty string, so the result does not tell a blank
// answer from a missing one.
const AnswerCase answerCases[] = {
    {"X", 0, "X"},
    {"X", 1, ""},
    {"a\\\r\nb\\\r\n", 0, "a"},
    {"a\\\r\nb\\\r\n", 1, "b"},
    {"a\\\r\nb\\\r\n", 2, ""},
    {"a\\\r\nb\\\r\n", 7, ""},
    {"a\\b\\c", 2, "c"},
    {"a\\\r\n\\\r\nc", 1, ""},
    {"a\\\r\n\\\r\nc", 2, "c"},
    // The character after the carriage return goes with it, whatever it is.
    {"a\\\rxb\\", 1, "b"},
    // Even a separator: it is not counted.
    {"a\\\r\\b\\c", 1, "b"},
    {"a\\\r\\b\\c", 2, "c"},
    {"a\\\r", 1, ""},
    {"\\\r\n", 0, ""},
    // A byte 0 ends the text.
    {"a\\b\0c\\d"s, 1, "b"},
    {"a\\b\0c\\d"s, 2, ""},
    {"", 0, ""},
};

class GetNthAnswerTest : public testcases::TestWithCase<AnswerCase>
{
};

CASE_TEST(GetNthAnswerTest, AnswerByPosition)
{
    EXPECT_EQ(language::TInterpreter2::GetNthAnswer(GetParam().index, GetParam().answers), GetParam().expected);
}

INSTANTIATE_CASES(AnswersTexts, GetNthAnswerTest, answerCases);

struct CountCase
{
    std::string prompt;
    int inputCalls;
};

void PrintTo(const CountCase &row, std::ostream *out)
{
    *out << '<' << row.prompt << '>';
}

// GET and GETMONEY count in any letter case; GETNUMBER and GETIMAGE do not, nor does the word GET
// inside a string.
const CountCase countCases[] = {
    {"GET('a') & GETMONEY('b') & GETNUMBER('c') & TOTAL", 2},
    // Every token counts, separators too.
    {"GET('a') GET('b')", 2},
    {"getmoney('x')", 1},
    {"GET()", 1},
    {"GETIMAGE('p')", 0},
    {"'GET'", 0},
    // Does not tokenize.
    {"GET('a'),GET('b')", 0},
    {"", 0},
};

class CountInputCallsTest : public testcases::TestWithCase<CountCase>
{
};

CASE_TEST(CountInputCallsTest, CountsGetAndGetMoney)
{
    language::TInterpreter2 interpreter;
    EXPECT_EQ(interpreter.CountInputCalls(GetParam().prompt), GetParam().inputCalls);
    EXPECT_EQ(interpreter.HasInputCalls(GetParam().prompt), GetParam().inputCalls > 0);
    // The prompt is kept even when it does not tokenize and the count is 0.
    EXPECT_EQ(interpreter.PromptText(), GetParam().prompt);
}

INSTANTIATE_CASES(Templates, CountInputCallsTest, countCases);

TEST(CollectPromptsAndAnswersTest, PositionsBelongTogetherForTheFloodAudit)
{
    // The flood audit takes the answer at the position of the prompt it looks for.
    language::TInterpreter2 interpreter;
    // The literal ' ' takes no position while GETIMAGE does, so its empty answer keeps x beside
    // the third prompt.
    const language::PromptsAndAnswers collected = interpreter.CollectPromptsAndAnswers(
        "GET('SEASONAL RESIDENCE X') & ' ' & GETIMAGE('Photo') & GETMONEY('GEN PROP FORM X')", "X\\\r\n\\\r\nx\\\r\n");
    const language::PromptsAndAnswers expected = {{"SEASONAL RESIDENCE X", "Photo", "GEN PROP FORM X"}, {"X", "", "x"}};
    EXPECT_EQ(collected, expected);
}

TEST(CollectPromptsAndAnswersTest, DoubledApostrophesReadAsOne)
{
    language::TInterpreter2 interpreter;
    // The second argument, 'unused', is not collected as a prompt.
    const language::PromptsAndAnswers collected =
        interpreter.CollectPromptsAndAnswers("GET('Owner''s Name','unused')", "Jo\\\r\n");
    const language::PromptsAndAnswers expected = {{"Owner's Name"}, {"Jo"}};
    EXPECT_EQ(collected, expected);
}

} // namespace
