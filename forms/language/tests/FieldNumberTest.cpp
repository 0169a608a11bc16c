/*
 * Checks how field values reach template arithmetic: reading a text as a number, reporting one
 * that does not read, and stopping on failure. Most tests install a field callback, evaluate, and
 * compare the result, some also the message boxes recorded on the way. The list of reported texts
 * lives in the interpreter across evaluations until a callback is installed, so the order of calls
 * within a test matters.
 */
#include "TestSupport.h"

#include "language/TInterpreter2.h"

#include <text/Errors.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using languagetest::errorBox;
using languagetest::fieldTexts;
using languagetest::warningBox;

const std::string invalidNA = "Invalid number:  n/a\nAnswer set to 0.0";

TEST(InvalidNumberTest, ReportedOncePerTextUntilTheCallbackIsInstalledAgain)
{
    dialogs::ScriptedMessages boxes;
    language::TInterpreter2 interpreter;
    const auto fields = fieldTexts({{"BAD", "n/a"}, {"LOUD", "N/A"}, {"OTHER", "none"}, {"ONE", "1"}});
    interpreter.SetFieldValueCallback(fields);

    // BAD reads as 0 twice, so 0+1+0 prints $1.00, yet only one box is shown.
    EXPECT_EQ(interpreter.EvaluateTemplate("CURRENCY('BAD+ONE+BAD')", ""), "$1.00");
    // The same text in other letters has been reported already.
    EXPECT_EQ(interpreter.EvaluateTemplate("GETNUMBER('LOUD')", ""), "0.00");
    // Only "none" is new here; "n/a" is already on the list.
    EXPECT_EQ(interpreter.EvaluateTemplate("GETNUMBER('OTHER+BAD')", ""), "0.00");
    EXPECT_EQ(boxes.messages(),
        (std::vector<dialogs::Message>{errorBox(invalidNA), errorBox("Invalid number:  none\nAnswer set to 0.0")}));
    EXPECT_EQ(interpreter.ReportedInvalidNumbers(), (std::vector<std::string>{"n/a", "none"}));

    interpreter.SetFieldValueCallback(fields);
    EXPECT_TRUE(interpreter.ReportedInvalidNumbers().empty());
    EXPECT_EQ(interpreter.EvaluateTemplate("CURRENCY('BAD')", ""), "$0.00");
    ASSERT_EQ(boxes.messages().size(), 3u);
    EXPECT_EQ(boxes.messages().back(), errorBox(invalidNA));
}

TEST(FieldAccessTest, NothingWithoutACallback)
{
    dialogs::ScriptedMessages boxes;
    language::TInterpreter2 interpreter;
    EXPECT_EQ(interpreter.GetFieldValue("A"), std::nullopt);
    EXPECT_EQ(interpreter.GetFieldNumber("A"), std::nullopt);
    // A missing value gives error 5 as a plain item and error 3 inside an expression; the x
    // printed before it stays.
    EXPECT_EQ(interpreter.EvaluateTemplate("'x' & A", ""), "xSyntaxError 5");
    EXPECT_EQ(interpreter.EvaluateTemplate("CURRENCY('A')", ""), "SyntaxError 3");

    interpreter.SetFieldValueCallback(fieldTexts({{"A", "$2,5O0"}}));
    EXPECT_EQ(interpreter.GetFieldValue("A"), "$2,5O0");
    // The dollar sign and comma are dropped and the letter O reads as 0, while GetFieldValue hands
    // back the text untouched.
    EXPECT_EQ(interpreter.GetFieldNumber("A"), 2500.0);
    EXPECT_EQ(interpreter.GetFieldValue("a"), std::nullopt);
    interpreter.SetFieldValueCallback({});
    EXPECT_EQ(interpreter.GetFieldValue("A"), std::nullopt);
    EXPECT_TRUE(boxes.messages().empty());
}

TEST(EvalMathTest, AnErrorOfTheCallbackLeavesTheValueSoFar)
{
    dialogs::ScriptedMessages boxes;
    language::TInterpreter2 interpreter;
    interpreter.SetFieldValueCallback({[](const std::string &name) -> std::optional<std::string> {
        if (name == "LOCKED")
            throw platform::LockError("Record locked by another user.");
        return "5";
    }});
    // 5+5 is summed before LOCKED throws; the last A is not added.
    EXPECT_EQ(interpreter.EvaluateTemplate("CURRENCY('A+A+LOCKED+A')", ""), "$10.00");
    EXPECT_EQ(
        boxes.messages(), std::vector<dialogs::Message>{warningBox("Interp.EvalMath: Record locked by another user.")});
}

TEST(EvalMathTest, LeftToRightWithoutPrecedence)
{
    language::TInterpreter2 interpreter;
    interpreter.SetFieldValueCallback(fieldTexts({{"Q", "4"}}));
    // (10-2)/4 is 2; with the usual precedence it would be 9.5.
    EXPECT_EQ(interpreter.EvalMath("10-2/Q"), 2.0);
    EXPECT_EQ(interpreter.EvalMath("1.5*Q"), 6.0);
    EXPECT_EQ(interpreter.EvalMath(""), 0.0);
    // Two tokens, an even count, read as 0, as does the empty text.
    EXPECT_EQ(interpreter.EvalMath("Q+"), 0.0);
    // The blank joins both letters into one name, "Q Q", which the callback does not know.
    EXPECT_EQ(interpreter.EvalMath("Q Q"), std::nullopt);
    EXPECT_EQ(interpreter.EvalMath("1/0"), std::nullopt);
}

} // namespace
