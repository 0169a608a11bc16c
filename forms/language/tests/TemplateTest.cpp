/*
 * Runs templates through TInterpreter2 and checks the printed text, message boxes, call codes and
 * collected prompts and answers against one row. These results come from separate calls, and the
 * rows show where they part: GET('a') GET('b') lists two prompts but gives one code. A second
 * table repeats some calls with zero amounts set to print blank. Two single tests cover the
 * repeated money box and the limit on recorded codes.
 */
#include "TestSupport.h"

#include <testcases/TestCases.h>

#include "language/FieldTemplateLexer.h"
#include "language/TInterpreter2.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using language::CallCode;
using languagetest::errorBox;

struct TemplateCase
{
    std::string prompt;
    std::string answers;
    // What the installed callback knows.
    std::map<std::string, std::string> fields;
    std::string output;
    std::vector<CallCode> codes; // none when the template does not tokenize
    // In template order; collectedAnswers holds the answer at the same position, empty when there
    // is none.
    std::vector<std::string> prompts;
    std::vector<std::string> collectedAnswers;
    // Defaulted so that a row without boxes can leave it out; the test then demands that none was
    // shown.
    std::vector<std::string> errorBoxes = {};
};

void PrintTo(const TemplateCase &row, std::ostream *out)
{
    *out << '<' << row.prompt << '>';
}

// Computed stands for GETNUMBER, CURRENCY and CURRENCYZERO. Other covers plain field names,
// GETNUMBER3, GETNUMBERZERO, GETNUMBERZERO3 and GETIMAGE, and also a call with a broken argument
// list, such as GET().
constexpr CallCode Get = CallCode::Get;
constexpr CallCode Money = CallCode::GetMoney;
constexpr CallCode Computed = CallCode::Computed;
constexpr CallCode Other = CallCode::Other;

// Supplied through a field because a minus at the start of an expression does not negate:
// CURRENCY('-5') gives $0.00. The ZERO calls turn this amount into 0.
const std::map<std::string, std::string> negative = {{"N", "-1,234.5"}};

// "1+1+...+1": 256 ones in 511 characters; one more digit makes 512.
const std::string longestSum = [] {
    // Appending 0 in the table turns the last term into 10, so a cut back to 511 characters would
    // quietly give 256 instead of the expected error.
    std::string sum;
    for (int term = 0; term < 255; ++term)
        sum += "1+";
    return sum + "1";
}();

// Must stay below negative and longestSum: namespace-scope objects of one file are initialized in
// the order of their definitions, and the rows copy both. Error 1 marks a GET without a string
// argument, 2 and 4 a missing closing parenthesis after GETMONEY and GETNUMBER, 3 an expression
// without a usable value, and 5 an item that is neither text nor a known field. What was printed
// before an error stays in front of it.
const TemplateCase templateCases[] = {
    {"'A' & GET('x') & 'B'", "one\\\r\n", {}, "AoneB", {Get}, {"x"}, {"one"}},
    {"'A' & GET('x') & 'B'", "", {}, "AB", {Get}, {"x"}, {""}},
    // The second GET is the skipped separator; its "(" is then an item.
    {"GET('a') GET('b')", "", {}, "(SyntaxError 5", {Get}, {"a", "b"}, {"", ""}},
    // A number item ends the evaluation.
    {"'Total: ' & 12 & 'x'", "", {}, "Total: 12", {}, {}, {}},
    {"12 & NOSUCH", "", {}, "12", {Other}, {}, {}},
    {"GETMONEY('Amount')", "", {}, "$0.00", {Money}, {"Amount"}, {""}},
    {"GETMONEY('Amount')", "$1,234.5\\\r\n", {}, "$1,234.50", {Money}, {"Amount"}, {"$1,234.5"}},
    {"GETMONEY('Amount')", "1,2O0\\\r\n", {}, "$1,200.00", {Money}, {"Amount"}, {"1,2O0"}},
    {"GETMONEY('Amount')", "   \\\r\n", {}, "$0.00", {Money}, {"Amount"}, {"   "}},
    // The negative form the currency format prints and the one-field editor stores reads back.
    {"GETMONEY('Amount')", "($1,234.50)\\\r\n", {}, "($1,234.50)", {Money}, {"Amount"}, {"($1,234.50)"}},
    {"GETMONEY('Amount')", "(1,2O0)\\\r\n", {}, "($1,200.00)", {Money}, {"Amount"}, {"(1,2O0)"}},
    {"CURRENCY('A+B')", "", {{"A", "($1,000.00)"}, {"B", "250"}}, "($750.00)", {Computed}, {}, {}},
    {"GETMONEY('Cost')", "abc\\\r\n", {}, "$0.00", {Money}, {"Cost"}, {"abc"},
        {"\"abc\" is not a valid currency amount."}},
    {"GETMONEY('Cost')", "1e999\\\r\n", {}, "$0.00", {Money}, {"Cost"}, {"1e999"},
        {"\"1e999\" is not a valid currency amount."}},
    {"CURRENCY('A+B')", "", {{"A", "$1,000"}, {"B", "250"}}, "$1,250.00", {Computed}, {}, {}},
    {"CURRENCY('A/0')", "", {{"A", "$1,000"}}, "SyntaxError 3", {Computed}, {}, {}},
    {"NOSUCHFIELD", "", {{"A", "1"}}, "SyntaxError 5", {Other}, {}, {}},
    {"'Insured: ' & INSURED NAME", "", {{"INSURED NAME", "Jane Roe"}}, "Insured: Jane Roe", {Other}, {}, {}},
    // Refused at character 16 (index 15): characters 5 to 14 print.
    {"ABCDEFGHIJKLMNO%", "", {}, "EFGHIJKLMN", {}, {}, {}},
    {"'abc", "", {}, "'abc", {}, {}, {}},
    {"GET('Name') & GETMONEY('Amount') & TOTAL", "John\\\r\n$5\\\r\n", {{"TOTAL", "12"}}, "John$5.0012",
        {Get, Money, Other}, {"Name", "Amount"}, {"John", "$5"}},
    {"GET('a') & GETNUMBER('B') & TOTAL", "x\\\r\n", {{"B", "3"}, {"TOTAL", "T"}}, "x3.00T", {Get, Computed, Other},
        {"a"}, {"x"}},
    // The codes lose step after GETNUMBER3's unparsed argument list.
    {"GETNUMBER3('C') & GET('a')", "q\\\r\n", {{"C", "2.5"}}, "2.500q", {Other}, {"a"}, {"q"}},
    // No precedence: (2 + 3) * 4.
    {"GETNUMBER('2+3*4')", "", {}, "20.00", {Computed}, {}, {}},
    {"GET()", "", {}, "SyntaxError 1", {Other}, {}, {}},
    {"GETMONEY('a'", "", {}, "SyntaxError 2", {Other}, {}, {}},
    {"GETNUMBER('1'", "", {}, "SyntaxError 4", {Other}, {}, {}},
    {"CURRENCY('1','2')", "", {}, "$1.00", {Computed}, {}, {}},
    {"GETNUMBER('N')", "", negative, "-1234.50", {Computed}, {}, {}},
    {"GETNUMBER3('N')", "", negative, "-1234.500", {Other}, {}, {}},
    {"GETNUMBERZERO('N')", "", negative, "0.00", {Other}, {}, {}},
    {"GETNUMBERZERO3('N')", "", negative, "0.000", {Other}, {}, {}},
    {"CURRENCY('N')", "", negative, "($1,234.50)", {Computed}, {}, {}},
    {"CURRENCYZERO('N')", "", negative, "$0.00", {Computed}, {}, {}},
    {"GETNUMBER('1850')", "", {}, "1850.00", {Computed}, {}, {}},
    // Rounded half away from zero on the decimal digits; a figure that rounds to zero has no sign.
    {"GETNUMBER('0.125')", "", {}, "0.13", {Computed}, {}, {}},
    {"GETNUMBER('0-0.001')", "", {}, "0.00", {Computed}, {}, {}},
    {"GETNUMBER3('1234567.8916')", "", {}, "1234567.892", {Other}, {}, {}},
    // A leading minus makes the token count even, which reads as 0.
    {"CURRENCY('-5')", "", {}, "$0.00", {Computed}, {}, {}},
    {"CURRENCY('$1,000+5')", "", {}, "$1,005.00", {Computed}, {}, {}},
    {"CURRENCY('A&B')", "", {{"A", "1"}, {"B", "2"}}, "SyntaxError 3", {Computed}, {}, {}},
    {"CURRENCY('''x''')", "", {}, "SyntaxError 3", {Computed}, {}, {}},
    {"GETNUMBER('NOPE+1')", "", {}, "SyntaxError 3", {Computed}, {}, {}},
    {"CURRENCY('BIG*BIG')", "", {{"BIG", "1e300"}}, "SyntaxError 3", {Computed}, {}, {}},
    {"CURRENCY('HUGE+2')", "", {{"HUGE", "1e999"}}, "$2.00", {Computed}, {}, {},
        {"Invalid number:  1e999\nAnswer set to 0.0"}},
    {"CURRENCY('" + longestSum + "')", "", {}, "$256.00", {Computed}, {}, {}},
    // Never cut: the cut could name another field.
    {"CURRENCY('" + longestSum + "0')", "", {}, "SyntaxError 3", {Computed}, {}, {}},
    // The separator is skipped unexamined.
    {"'a' 'b' 'c'", "", {}, "ac", {}, {}, {}},
    {"& 'a'", "", {}, "&SyntaxError 5", {}, {}, {}},
    // Listed as a prompt for the fill-in, printed as a field name.
    {"GETIMAGE('Photo')", "pic.jpg\\\r\n", {}, "SyntaxError 5", {Other}, {"Photo"}, {"pic.jpg"}},
    {"get('a') & Currency('1')", "v\\\r\n", {}, "v$1.00", {Get, Computed}, {"a"}, {"v"}},
};

class TemplateTest : public testcases::TestWithCase<TemplateCase>
{
};

CASE_TEST(TemplateTest, PrintsListsAndCodes)
{
    const TemplateCase &row = GetParam();
    dialogs::ScriptedMessages boxes;
    language::TInterpreter2 interpreter;
    interpreter.SetFieldValueCallback(languagetest::fieldTexts(row.fields));

    EXPECT_EQ(interpreter.EvaluateTemplate(row.prompt, row.answers), row.output);
    EXPECT_EQ(interpreter.OutputText(), row.output);
    std::vector<dialogs::Message> expectedBoxes;
    for (const std::string &text : row.errorBoxes)
        expectedBoxes.push_back(errorBox(text));
    // Compared as a whole list, so an unexpected box fails the row too. The check comes before
    // prompts are collected, so it speaks for the evaluation alone.
    EXPECT_EQ(boxes.messages(), expectedBoxes);

    const language::TokenizeResult tokenized = language::TokenizeFieldText(row.prompt);
    // A failed result can still hold the tokens read before the stop, so codes are taken only from
    // a successful one.
    const std::vector<CallCode> codes =
        tokenized.succeeded ? language::TInterpreter2::GetCallCodes(tokenized.Tokens) : std::vector<CallCode>{};
    EXPECT_EQ(codes, row.codes);

    // Collecting does not depend on printing: GETIMAGE('Photo') prints SyntaxError 5, yet its
    // prompt and pic.jpg are listed.
    const language::PromptsAndAnswers collected = interpreter.CollectPromptsAndAnswers(row.prompt, row.answers);
    EXPECT_EQ(collected.Prompts, row.prompts);
    EXPECT_EQ(collected.Answers, row.collectedAnswers);
    EXPECT_EQ(interpreter.PromptText(), row.prompt);
}

INSTANTIATE_CASES(Templates, TemplateTest, templateCases);

struct BlankZeroCase
{
    std::string prompt;
    std::string answers;
    std::string output;
};

void PrintTo(const BlankZeroCase &row, std::ostream *out)
{
    *out << '<' << row.prompt << '>';
}

// A zero amount keeps its dollar sign, followed by blanks up to 25 characters in all.
const std::string blankAmount = "$" + std::string(24, ' ');

const BlankZeroCase blankZeroCases[] = {
    {"GETMONEY('A')", "", blankAmount},
    {"GETMONEY('A')", "0\\\r\n", blankAmount},
    {"GETMONEY('A')", "2\\\r\n", "$2.00"},
    {"GETNUMBER('0')", "", "0.0"},
    {"GETNUMBER3('1-1')", "", "0.0"},
    {"GETNUMBERZERO3('N')", "", "0.0"},
    {"GETNUMBER('2')", "", "2.00"},
    {"CURRENCY('0')", "", blankAmount},
    {"CURRENCYZERO('N')", "", blankAmount},
    {"CURRENCY('2')", "", "$2.00"},
};

class BlankZeroValuesTest : public testcases::TestWithCase<BlankZeroCase>
{
};

CASE_TEST(BlankZeroValuesTest, ZeroPrintsBlank)
{
    // A named object, so it lasts through the evaluation below; without it a GETMONEY with no
    // answer prints $0.00, as templateCases shows.
    const languagetest::BlankZeroValuesOn blankZero;
    language::TInterpreter2 interpreter;
    interpreter.SetFieldValueCallback(languagetest::fieldTexts(negative));
    EXPECT_EQ(interpreter.EvaluateTemplate(GetParam().prompt, GetParam().answers), GetParam().output);
}

INSTANTIATE_CASES(Templates, BlankZeroValuesTest, blankZeroCases);

TEST(GetMoneyTest, ShowsItsBoxAtEveryEvaluation)
{
    dialogs::ScriptedMessages boxes;
    language::TInterpreter2 interpreter;
    // Unlike the invalid number of a field, which is reported once per text, the same bad answer
    // gives a box per evaluation, two here.
    for (int evaluation = 0; evaluation < 2; ++evaluation)
        EXPECT_EQ(interpreter.EvaluateTemplate("GETMONEY('Cost')", "n/a\\\r\n"), "$0.00");
    const std::vector<dialogs::Message> expected(2, errorBox("\"n/a\" is not a valid currency amount."));
    EXPECT_EQ(boxes.messages(), expected);
}

TEST(CallCodesTest, RecordsNoMoreThanTheCapacity)
{
    // The first call differs from the other 39, so the front of the result shows that the earliest
    // codes are kept and later ones dropped.
    std::string prompt = "GET('a')";
    for (int call = 1; call < 40; ++call)
        prompt += " & GETMONEY('b')";
    const language::TokenizeResult tokenized = language::TokenizeFieldText(prompt);
    ASSERT_TRUE(tokenized.succeeded);
    // CallCodeCapacity has to be below 40 for the cut to show; above 40 this list would outgrow
    // the template's calls and the test would fail.
    std::vector<CallCode> expected(language::CallCodeCapacity, Money);
    expected.front() = Get;
    EXPECT_EQ(language::TInterpreter2::GetCallCodes(tokenized.Tokens), expected);
}

} // namespace
