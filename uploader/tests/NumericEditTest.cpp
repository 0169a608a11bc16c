#include "UploaderFixture.h"

#include "tnedit.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWidget>

namespace {

using uploader::tnedit;

struct FormatCase
{
    const char *name;
    const char *text;
    bool zeroBlank;
    const char *expected;
};

const FormatCase formatCases[] = {
    {"Minus", "-", false, "-0.0"},
    {"ParenthesisPoint", "(.", false, "(0.0)"},
    {"TrailingPoint", "5.", false, "5.0"},
    {"LeadingPoint", ".5", false, "0.5"},
    {"MinusPoint", "-.5", false, "-0.5"},
    {"OpenParenthesis", "(5", false, "(5)"},
    {"CloseParenthesis", "5)", false, "(5)"},
    {"PointBeforeParenthesis", "(5.)", false, "(5.0)"},
    {"EmptyIsZero", "", false, "0"},
    {"EmptyStaysEmptyWithZeroBlank", "", true, ""},
    {"WholeNumberStays", "15", false, "15"},
};

class FormatNumberTextTest : public testing::TestWithParam<FormatCase>
{
protected:
    FormatNumberTextTest() { uploadertest::ensureApplication(); }
};

TEST_P(FormatNumberTextTest, CompletesTheNumber)
{
    QWidget form;
    tnedit edit(&form);
    edit.setZeroBlank(GetParam().zeroBlank);
    edit.setText(QString::fromLatin1(GetParam().text));
    edit.FormatNumberText();
    EXPECT_EQ(edit.text().toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, FormatNumberTextTest, testing::ValuesIn(formatCases),
    [](const testing::TestParamInfo<FormatCase> &row) { return std::string(row.param.name); });

struct KeyCase
{
    const char *name;
    bool intOnly;
    const char *text;
    int caret;
    const char *typed;
    const char *expected;
    int expectedCaret;
};

const KeyCase keyCases[] = {
    {"IntOnlyRefusesAPoint", true, "5", 1, ".", "5", 1},
    {"OnePointIsTaken", false, "5", 1, ".", "5.", 2},
    {"ASecondPointIsRefused", false, "5.2", 3, ".", "5.2", 3},
    {"MinusAfterTheFiveIsUndone", false, "5", 1, "-", "5", 1},
    {"MinusIntoAnEmptyEditStays", false, "", 0, "-", "-", 1},
    {"MinusInFrontOfTheFiveStays", false, "5", 0, "-", "-5", 1},
    {"ASecondSignIsRefused", false, "-5", 0, "(", "-5", 0},
    {"ClosingParenthesisAfterALeadingOne", false, "(5", 2, ")", "(5)", 3},
    {"ClosingParenthesisWithoutALeadingOneIsUndone", false, "5", 1, ")", "5", 1},
    {"NothingAfterAClosingParenthesis", false, "(5)", 3, "3", "(5)", 3},
    {"DigitsBeforeTheClosingParenthesis", false, "(5)", 2, "3", "(53)", 3},
    {"LettersAreRefused", false, "5", 1, "a", "5", 1},
};

class TypedKeyTest : public testing::TestWithParam<KeyCase>
{
protected:
    TypedKeyTest() { uploadertest::ensureApplication(); }
};

TEST_P(TypedKeyTest, FollowsTheKeyRules)
{
    QWidget form;
    tnedit edit(&form);
    edit.setIntOnly(GetParam().intOnly);
    edit.setText(QString::fromLatin1(GetParam().text));
    edit.setCursorPosition(GetParam().caret);
    QTest::keyClicks(&edit, QString::fromLatin1(GetParam().typed));
    EXPECT_EQ(edit.text().toStdString(), GetParam().expected);
    EXPECT_EQ(edit.cursorPosition(), GetParam().expectedCaret);
}

INSTANTIATE_TEST_SUITE_P(Keys, TypedKeyTest, testing::ValuesIn(keyCases),
    [](const testing::TestParamInfo<KeyCase> &row) { return std::string(row.param.name); });

class NumericEditTest : public testing::Test
{
protected:
    NumericEditTest() { uploadertest::ensureApplication(); }
};

// The key rules would refuse it after the ")"; taking back must always work.
TEST_F(NumericEditTest, BackspaceIsNeverFiltered)
{
    QWidget form;
    tnedit edit(&form);
    edit.setText(QStringLiteral("(5)"));
    edit.setCursorPosition(3);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("(5"));
}

// Ctrl+V types a control character, which the rules refuse: a paste that way would bring in any text.
TEST_F(NumericEditTest, APasteByControlKeyIsRefused)
{
    QWidget form;
    tnedit edit(&form);
    edit.setText(QStringLiteral("5"));
    edit.setCursorPosition(1);
    QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("5"));
}

TEST_F(NumericEditTest, LeavingTheEditCompletesTheNumber)
{
    QWidget form;
    tnedit edit(&form);
    QWidget next(&form);
    next.setFocusPolicy(Qt::StrongFocus);
    form.show();
    QApplication::setActiveWindow(&form);
    edit.setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(&edit, QStringLiteral("(."));
    EXPECT_EQ(edit.text(), QStringLiteral("(."));
    next.setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit.text(), QStringLiteral("(0.0)"));
}

} // namespace
