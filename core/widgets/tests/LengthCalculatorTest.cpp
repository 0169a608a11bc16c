// The linear-measure calculator: reading and writing lengths, and its keys as a user presses them.
#include "FormsTestSupport.h"

#include <testcases/TestCases.h>

#include <core/TMagicCalcLM.h>
#include <dialogs/MessageBox.h>
#include <text/Errors.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

namespace {

using core::TMagicCalcLM;
using formstest::WidgetTest;
using formstest::WidgetTestWithParam;

struct LengthParseCase
{
    const char *text;
    // For a text ending in m this is the number as written: "3.5m" reads as 3.5, not converted to
    // feet.
    double feet;
};

// A bare number is feet and a part after the foot mark is inches, with or without the inch mark:
// 5'6 is 5 + 6/12 = 5.5, and 66" is 66/12 = 5.5. A leading minus covers both parts unless the
// inches have a sign of their own, so -5'6 is -5.5 but -5'+6 is -5 + 0.5 = -4.5.
const LengthParseCase lengthParseCases[] = {
    {"12", 12},
    {"5'6\"", 5.5},
    {"5'6", 5.5},
    {"66\"", 5.5},
    {"5'", 5},
    {"'6", 0.5},
    {"5'6.75\"", 5 + 6.75 / 12},
    {"3.5m", 3.5},
    {"3.5M", 3.5},
    // What "+/-" makes of 5'6: minus five feet six inches, not minus five plus six inches.
    {"-5'6", -5.5},
    {"-5'6\"", -5.5},
    {"-0'6", -0.5},
    // An inch part with its own sign counts as written, as the formatted negative lengths carry.
    {"-5'-6.00\"", -5.5},
    {"0'-6.00\"", -0.5},
    {"-5'+6", -4.5},
    {"5'-6", 4.5},
};

// ParseLength() is static and these cases make no widget, so the plain base without the
// application is enough.
class ParseLengthTest : public testcases::TestWithCase<LengthParseCase>
{
};

CASE_TEST(ParseLengthTest, ReadsTheLengthInFeet)
{
    EXPECT_DOUBLE_EQ(TMagicCalcLM::ParseLength(GetParam().text), GetParam().feet);
}

INSTANTIATE_CASES(Texts, ParseLengthTest, lengthParseCases);

struct BadLengthCase
{
    const char *text;
    const char *message; // empty: the platform's conversion message
};

// The first two misplace the marks, with a second foot mark or a digit after the inch mark, and
// have a message of their own. The others fail as numbers, the empty text included.
const BadLengthCase badLengthCases[] = {
    {"5'6'", "Invalid Linear Measure Value"},
    {"6\"5", "Invalid Linear Measure Value"},
    {"5'x", ""},
    {"abc", ""},
    {"", ""},
    {"3m5", ""},
};

class BadLengthTest : public testcases::TestWithCase<BadLengthCase>
{
};

CASE_TEST(BadLengthTest, RaisesTheConversionError)
{
    // Another exception type is not caught here and fails the test by itself, so a row checks the
    // type as well as the message.
    try {
        (void)TMagicCalcLM::ParseLength(GetParam().text);
        FAIL() << "no error for " << GetParam().text;
    } catch (const platform::ConvertError &error) {
        // Without an expected message the type alone is checked.
        if (*GetParam().message) {
            EXPECT_STREQ(error.what(), GetParam().message);
        }
    }
}

INSTANTIATE_CASES(Texts, BadLengthTest, badLengthCases);

struct LengthFormatCase
{
    double feet;
    bool metric;
    const char *text;
};

// Whole feet come first and the rest is written as inches with two decimals: 5.5 leaves 0.5 * 12 =
// 6.00. At -5.5 both parts carry the minus, while -0.5 has 0 feet and shows its sign on the inches
// alone. Metres are written without padding.
const LengthFormatCase lengthFormatCases[] = {
    {5.5, false, "5'6.00\""},
    {6, false, "6'0.00\""},
    {0.25, false, "0'3.00\""},
    {-5.5, false, "-5'-6.00\""},
    {-0.5, false, "0'-6.00\""},
    {1.5, true, "1.5m"},
    {3.048, true, "3.048m"},
    {-2, true, "-2m"},
};

class FormatLengthTest : public WidgetTestWithParam<LengthFormatCase>
{
};

CASE_TEST(FormatLengthTest, WritesTheDisplayText)
{
    TMagicCalcLM calculator;
    if (GetParam().metric)
        calculator.MetricItem->setChecked(true);
    EXPECT_EQ(calculator.FormatLength(GetParam().feet), GetParam().text);
}

INSTANTIATE_CASES(Values, FormatLengthTest, lengthFormatCases);

// Negative lengths written by the calculator read back as themselves, and so does what "+/-"
// makes of a positive length.
const double negativeLengths[] = {-5.5, -0.5, -1, -10.25, -12.75, -3.125, -0.0625};

// Each value is a whole number of hundredths of an inch (-0.0625 feet is -0.75 inches), so the two
// decimals lose nothing.
class NegativeRoundTripTest : public WidgetTestWithParam<double>
{
};

CASE_TEST(NegativeRoundTripTest, FormatThenParseGivesTheValueBack)
{
    TMagicCalcLM calculator;
    const double value = GetParam();
    EXPECT_DOUBLE_EQ(TMagicCalcLM::ParseLength(calculator.FormatLength(value)), value);
    // Here a single minus stands in front of 5'6.00" and has to cover feet and inches together.
    EXPECT_DOUBLE_EQ(TMagicCalcLM::ParseLength("-" + calculator.FormatLength(-value)), value);
}

INSTANTIATE_CASES(Values, NegativeRoundTripTest, negativeLengths);

// ---- Keys ---------------------------------------------------------------------------------------

void press(TMagicCalcLM &calculator, const std::vector<const char *> &buttons)
{
    for (const char *name : buttons) {
        // Buttons are found by object name. A failed ASSERT leaves only this function, not the
        // test that called it.
        auto *button = calculator.findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        // click() does nothing on a disabled button, so a sequence gets no further than a user
        // would.
        button->click();
    }
}

struct KeyCase
{
    const char *name;
    std::vector<const char *> buttons;
    const char *display;
    // Counted from the right end: 0 is behind the last character, 1 just before it.
    std::size_t cursor;
};

// Results are shown formatted with the cursor at 1, before the inch mark, which is why a digit
// typed after 6'0.00" gives 6'0.001". Bare numbers count as feet: 1 minus 1'6 is -0.5, shown as
// 0'-6.00". In BackDeletesLeftOfCursor two steps left in 123 put the cursor behind the 1, so Back
// removes it and 2 characters stay on its right.
const KeyCase keyCases[] = {
    {"FeetInchesPlusInches", {"Btn5", "BtnFeet", "Btn6", "BtnInch", "BtnPlus", "Btn6", "BtnInch", "BtnEquals"},
        "6'0.00\"", 1},
    {"DigitAfterResultGoesBeforeInchMark", {"Btn5", "BtnFeet", "BtnPlus", "Btn1", "BtnFeet", "BtnEquals", "Btn1"},
        "6'0.001\"", 1},
    {"LeadingZeroDropped", {"Btn0", "Btn5"}, "5", 0},
    {"ZeroBeforePointKept", {"Btn0", "BtnPoint", "Btn5"}, "0.5", 0},
    {"BackDeletesLeftOfCursor", {"Btn1", "Btn2", "Btn3", "BtnLeft", "BtnLeft", "BtnBack"}, "23", 2},
    {"BackToEmptyShowsZero", {"Btn1", "BtnBack"}, "0", 0},
    {"InsertAtCursor", {"Btn1", "Btn3", "BtnLeft", "Btn2"}, "123", 1},
    {"RightArrowStopsAtEnd", {"Btn1", "BtnRight", "BtnRight", "Btn2"}, "12", 0},
    {"SignOnZeroDoesNothing", {"BtnSign"}, "0", 0},
    {"SignAddsMinus", {"Btn5", "BtnSign"}, "-5", 0},
    {"SignRemovesMinus", {"Btn5", "BtnSign", "BtnSign"}, "5", 0},
    {"NegatedFeetInchesCalculate", {"Btn5", "BtnFeet", "Btn6", "BtnSign", "BtnPlus", "Btn0", "BtnEquals"}, "-5'-6.00\"",
        1},
    {"MinusGivesNegative", {"Btn1", "BtnMinus", "Btn1", "BtnFeet", "Btn6", "BtnEquals"}, "0'-6.00\"", 1},
    {"Multiply", {"Btn2", "BtnFeet", "Btn6", "BtnMultiply", "Btn2", "BtnEquals"}, "5'0.00\"", 1},
    {"DivideByZero", {"Btn5", "BtnDivide", "Btn0", "BtnEquals"}, "Error", 0},
    {"ClearAfterError", {"Btn5", "BtnDivide", "Btn0", "BtnEquals", "BtnC", "Btn7"}, "7", 0},
    {"OperatorChains", {"Btn1", "BtnPlus", "Btn2", "BtnPlus", "Btn3", "BtnEquals"}, "6'0.00\"", 1},
    {"MemoryStoreAndRecall", {"Btn5", "BtnM", "BtnC", "BtnMR"}, "5'0.00\"", 1},
    {"MemoryAdd", {"Btn2", "BtnM", "BtnCE", "Btn3", "BtnMPlus", "BtnMR"}, "5'0.00\"", 1},
    {"MemoryClear", {"Btn2", "BtnM", "BtnMC", "BtnMR"}, "0'0.00\"", 1},
    {"ClearEntryKeepsOperator", {"Btn4", "BtnPlus", "Btn9", "BtnCE", "Btn2", "BtnEquals"}, "6'0.00\"", 1},
};

class CalculatorKeysTest : public WidgetTestWithParam<KeyCase>
{
};

CASE_TEST(CalculatorKeysTest, LeavesTheDisplayAndCursor)
{
    TMagicCalcLM calculator;
    press(calculator, GetParam().buttons);
    EXPECT_EQ(calculator.GetDisplayText(), GetParam().display);
    EXPECT_EQ(calculator.cursor(), GetParam().cursor);
    // The text is spread over two labels, which joined must give it whole, with nothing lost or
    // doubled between them.
    const std::string shown = (calculator.DisplayLeft->text() + calculator.DisplayRight->text()).toStdString();
    EXPECT_EQ(shown, GetParam().display);
}

INSTANTIATE_CASES(Sequences, CalculatorKeysTest, keyCases,
    [](const testing::TestParamInfo<KeyCase> &row) { return std::string(row.param.name); });

class CalculatorTest : public WidgetTest
{
protected:
    QPushButton *button(const char *name) { return m_calculator.findChild<QPushButton *>(QString::fromLatin1(name)); }
    TMagicCalcLM m_calculator;
};

TEST_F(CalculatorTest, ErrorDisablesTheKeysUntilClear)
{
    press(m_calculator, {"Btn5", "BtnDivide", "Btn0", "BtnEquals"});
    // BtnCE is locked too; the way out tested here is BtnC.
    for (const char *name : {"Btn1", "BtnPoint", "BtnPlus", "BtnEquals", "BtnBack", "BtnCE", "OKBtn"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    EXPECT_TRUE(button("BtnC")->isEnabled());
    press(m_calculator, {"BtnC"});
    for (const char *name : {"Btn1", "BtnPoint", "BtnPlus", "BtnEquals", "BtnBack", "BtnCE", "OKBtn"})
        EXPECT_TRUE(button(name)->isEnabled()) << name;
}

TEST_F(CalculatorTest, MarksAreOneEachAndInchesEndTheDigits)
{
    press(m_calculator, {"Btn5", "BtnFeet"});
    EXPECT_FALSE(button("BtnFeet")->isEnabled());
    EXPECT_TRUE(button("Btn6")->isEnabled());
    press(m_calculator, {"Btn6", "BtnPoint", "Btn5", "BtnInch"});
    // The cursor now stands behind the inch mark of 5'6.5", where no digit may follow.
    EXPECT_FALSE(button("BtnPoint")->isEnabled());
    EXPECT_FALSE(button("BtnInch")->isEnabled());
    EXPECT_FALSE(button("Btn6")->isEnabled());
    // One step left puts the cursor before the mark, and digits are allowed again.
    press(m_calculator, {"BtnLeft"});
    EXPECT_TRUE(button("Btn6")->isEnabled());
}

TEST_F(CalculatorTest, DisplayStopsAtTwentyFiveCharacters)
{
    for (int i = 0; i < 30; ++i)
        press(m_calculator, {"Btn1"});
    EXPECT_EQ(m_calculator.GetDisplayText(), std::string(25, '1'));
}

TEST_F(CalculatorTest, MetricAndBackConvertOnce)
{
    press(m_calculator, {"Btn1", "Btn0", "BtnFeet"});
    m_calculator.MetricItem->setChecked(true);
    EXPECT_EQ(m_calculator.GetDisplayText(), "3.048m");
    EXPECT_EQ(button("BtnFeet")->text(), QStringLiteral("m"));
    // The calculator is not shown in this test, so isVisible() would be false for its buttons;
    // isVisibleTo() asks whether one would show along with its parent.
    EXPECT_FALSE(button("BtnInch")->isVisibleTo(&m_calculator));
    // The item is already checked; converting again would give 3.048 * 0.3048, about 0.929.
    m_calculator.MetricItem->trigger();
    EXPECT_EQ(m_calculator.GetDisplayText(), "3.048m");
    m_calculator.EnglishItem->setChecked(true);
    EXPECT_EQ(m_calculator.GetDisplayText(), "10'0.00\"");
    EXPECT_TRUE(button("BtnInch")->isVisibleTo(&m_calculator));
}

TEST_F(CalculatorTest, MemoryFollowsTheUnits)
{
    press(m_calculator, {"Btn1", "Btn0", "BtnM"});
    m_calculator.MetricItem->setChecked(true);
    press(m_calculator, {"BtnMR"});
    // The 10 feet stored before the switch come back as 10 * 0.3048 metres.
    EXPECT_EQ(m_calculator.GetDisplayText(), "3.048m");
}

TEST_F(CalculatorTest, UnitSwitchOfErrorKeepsTheUnit)
{
    // Has to exist before the switch, whose message it collects.
    dialogs::ScriptedMessages messages;
    press(m_calculator, {"Btn5", "BtnDivide", "Btn0", "BtnEquals"});
    m_calculator.MetricItem->setChecked(true);
    ASSERT_EQ(messages.messages().size(), 1u);
    // "Error" has no value to convert, so the switch is undone, the checked item included.
    EXPECT_EQ(m_calculator.unitMode(), core::TLengthUnitMode::English);
    EXPECT_TRUE(m_calculator.EnglishItem->isChecked());
    EXPECT_EQ(m_calculator.GetDisplayText(), "Error");
}

TEST_F(CalculatorTest, SetDisplayTextTakesOnlyLengths)
{
    m_calculator.SetDisplayText("7'3\"");
    EXPECT_EQ(m_calculator.GetDisplayText(), "7'3\"");
    m_calculator.SetDisplayText("seven feet");
    EXPECT_EQ(m_calculator.GetDisplayText(), "7'3\"");
    // Blank text counts as zero, not as a bad length, which would leave 7'3" standing.
    m_calculator.SetDisplayText("  ");
    EXPECT_EQ(m_calculator.GetDisplayText(), "0");
}

TEST_F(CalculatorTest, PasteTakesOnlyLengths)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("not a length"));
    m_calculator.PasteItem->trigger();
    EXPECT_EQ(m_calculator.GetDisplayText(), "0");
    QGuiApplication::clipboard()->setText(QStringLiteral("12'4\""));
    m_calculator.PasteItem->trigger();
    EXPECT_EQ(m_calculator.GetDisplayText(), "12'4\"");
    press(m_calculator, {"BtnC", "Btn9"});
    m_calculator.CopyItem->trigger();
    // Copy takes the text as displayed, not formatted to 9'0.00".
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("9"));
}

// Executes the calculator and, once its dialog runs, lets `answer` work it.
template <typename Answer> bool executeAnswering(TMagicCalcLM &calculator, Answer answer)
{
    // Execute() blocks until the dialog closes, so the answer is queued first and runs from the
    // dialog's event loop. An answer has to close the dialog, or the test hangs.
    QTimer::singleShot(0, [answer] {
        auto *dialog = qobject_cast<TMagicCalcLM *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
    return calculator.Execute();
}

TEST_F(CalculatorTest, ExecuteTakesTheDialogResultInItsOwnUnits)
{
    m_calculator.setWindowTitle(QStringLiteral("Run of Rafter"));
    m_calculator.SetDisplayText("10'");
    QString dialogCaption;
    std::string dialogDisplay;
    const bool accepted = executeAnswering(m_calculator, [&](TMagicCalcLM &dialog) {
        dialogCaption = dialog.windowTitle();
        dialogDisplay = dialog.GetDisplayText();
        // The dialog turns 10' into 3.048 metres and is accepted like that; the calculator stays
        // in feet and shows the same length, now formatted.
        dialog.MetricItem->setChecked(true);
        dialog.OKBtn->click();
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(dialogCaption, QStringLiteral("Run of Rafter"));
    EXPECT_EQ(dialogDisplay, "10'");
    EXPECT_EQ(m_calculator.GetDisplayText(), "10'0.00\"");
}

TEST_F(CalculatorTest, ExecuteCancelledChangesNothing)
{
    m_calculator.SetDisplayText("4'");
    const bool accepted = executeAnswering(m_calculator, [](TMagicCalcLM &dialog) {
        // The 9 would show up in the calculator's display if a cancelled edit were taken over.
        press(dialog, {"Btn9"});
        dialog.CancelBtn->click();
    });
    EXPECT_FALSE(accepted);
    EXPECT_EQ(m_calculator.GetDisplayText(), "4'");
}

} // namespace
