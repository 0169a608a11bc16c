/*
 * Drives the numeric edit tnedit through the ways text can get into it: typed keys, control keys,
 * the clipboard, the context menu, a drop and loss of focus. Most tests are tables whose rows give
 * a starting text, an action and the text expected afterwards. They settle three things: which
 * characters are refused or undone as they arrive, how a range turns away a number as a whole, and
 * how an unfinished number is completed when the edit is left.
 */
#include "UploaderFixture.h"

#include <testcases/TestCases.h>

#include "tnedit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QWidget>

#include <algorithm>

namespace {

using uploader::tnedit;

struct FormatCase
{
    const char *name;
    const char *text;
    // Decides what an empty text becomes: "0" when false, while it stays empty when true.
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

class FormatNumberTextTest : public testcases::TestWithCase<FormatCase>
{
protected:
    // Qt widgets can be built only once an application object exists, so it is made sure of here,
    // before the test body creates any.
    FormatNumberTextTest() { uploadertest::ensureApplication(); }
};

CASE_TEST(FormatNumberTextTest, CompletesTheNumber)
{
    QWidget form;
    tnedit edit(&form);
    edit.setZeroBlank(GetParam().zeroBlank);
    edit.setText(QString::fromLatin1(GetParam().text));
    // Called directly, so no focus is needed; LeavingTheEditCompletesTheNumber reaches the same
    // result by moving the focus away.
    edit.FormatNumberText();
    EXPECT_EQ(edit.text().toStdString(), GetParam().expected);
}

INSTANTIATE_CASES(Texts, FormatNumberTextTest, formatCases,
    [](const testing::TestParamInfo<FormatCase> &row) { return std::string(row.param.name); });

struct KeyCase
{
    const char *name;
    bool intOnly;
    const char *text;
    // The place matters to the rules, not just the character: "-" typed at 0 in front of "5" stays
    // and gives "-5", typed at 1 behind it the sign is taken back.
    int caret;
    const char *typed;
    const char *expected;
    // Checked as well as the text, since a refused or undone key must also leave the caret where
    // it was: "5.2" with the caret at 3 keeps it at 3 after a second point.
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

class TypedKeyTest : public testcases::TestWithCase<KeyCase>
{
protected:
    TypedKeyTest() { uploadertest::ensureApplication(); }
};

CASE_TEST(TypedKeyTest, FollowsTheKeyRules)
{
    QWidget form;
    tnedit edit(&form);
    edit.setIntOnly(GetParam().intOnly);
    edit.setText(QString::fromLatin1(GetParam().text));
    // setText() puts the caret at the end, so the row's position has to be set after it.
    edit.setCursorPosition(GetParam().caret);
    QTest::keyClicks(&edit, QString::fromLatin1(GetParam().typed));
    EXPECT_EQ(edit.text().toStdString(), GetParam().expected);
    EXPECT_EQ(edit.cursorPosition(), GetParam().expectedCaret);
}

INSTANTIATE_CASES(Keys, TypedKeyTest, keyCases,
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

// One row is played in a fixed order: typedBefore, then the control key with Ctrl, then
// typedAfter. So "123" with Ctrl+A and then "4" ends as "4", because the digit replaces the
// selection.
struct EditCommandCase
{
    const char *name;
    const char *text;
    int selectionStart;
    int selectionLength; // 0: the caret at the end
    // Setting a line edit's text clears its undo history, so what Ctrl+Z is to take back must
    // really be typed: "12" is set, "3" typed, and undo returns to "12".
    const char *typedBefore;
    Qt::Key control; // pressed with Ctrl
    const char *typedAfter;
    const char *expected;
    const char *clipboard; // afterwards; it held "clip"
};

// The line edit's own commands by their control keys: they type nothing the rules could refuse.
const EditCommandCase editCommandCases[] = {
    {"SelectAllThenTypeReplaces", "123", 0, 0, "", Qt::Key_A, "4", "4", "clip"},
    {"CopyLeavesTheText", "123", 1, 2, "", Qt::Key_C, "", "123", "23"},
    {"CutTakesTheSelection", "123", 1, 2, "", Qt::Key_X, "", "1", "23"},
    {"UndoTakesBackTheLastDigit", "12", 0, 0, "3", Qt::Key_Z, "", "12", "clip"},
};

class EditCommandTest : public testcases::TestWithCase<EditCommandCase>
{
protected:
    EditCommandTest() { uploadertest::ensureApplication(); }
};

CASE_TEST(EditCommandTest, WorksByItsControlKey)
{
    const EditCommandCase &row = GetParam();
    QWidget form;
    tnedit edit(&form);
    edit.setIntOnly(true);
    edit.setText(QString::fromLatin1(row.text));
    // With length 0 the caret stays at the end, where setText() left it. Start 1 and length 2 in
    // "123" select "23", so cutting leaves "1".
    if (row.selectionLength > 0)
        edit.setSelection(row.selectionStart, row.selectionLength);
    // The clipboard is shared by the whole application and outlives a test. A known text lets the
    // rows for select-all and undo show that they did not touch it.
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    QTest::keyClicks(&edit, QString::fromLatin1(row.typedBefore));
    QTest::keyClick(&edit, row.control, Qt::ControlModifier);
    QTest::keyClicks(&edit, QString::fromLatin1(row.typedAfter));
    EXPECT_EQ(edit.text().toStdString(), row.expected);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), row.clipboard);
}

INSTANTIATE_CASES(Keys, EditCommandTest, editCommandCases,
    [](const testing::TestParamInfo<EditCommandCase> &row) { return std::string(row.param.name); });

enum class PasteBy { ShiftInsert, ControlV, ContextMenu, Drop };

// The edit starts as "7" and the text comes in behind it. For "1.5.2" without intOnly it grows to
// "71", "71." and "71.5", the second point is refused, and the 2 still follows, giving "71.52".
struct PasteCase
{
    const char *name;
    PasteBy by;
    bool intOnly;
    const char *clipboard; // also the text dropped
    const char *expected; // brought in at the end of "7"
};

// Each pasted character meets the rules a typed one meets, in order.
const PasteCase pasteCases[] = {
    {"LettersByShiftInsert", PasteBy::ShiftInsert, true, "xyz", "7"},
    {"LettersByControlV", PasteBy::ControlV, true, "abc", "7"},
    {"DigitsByControlV", PasteBy::ControlV, true, "250", "7250"},
    {"DigitsAmongLettersByControlV", PasteBy::ControlV, true, "a1b2", "712"},
    {"LettersByTheMenu", PasteBy::ContextMenu, true, "xyz", "7"},
    {"DigitsByShiftInsert", PasteBy::ShiftInsert, true, "12", "712"},
    {"DigitsByTheMenu", PasteBy::ContextMenu, true, "12", "712"},
    {"IntOnlyDropsThePoint", PasteBy::ShiftInsert, true, "3.5", "735"},
    {"OnePointOnly", PasteBy::ContextMenu, false, "1.5.2", "71.52"},
    // The minus cannot stand after the seven and is undone; the digits after it stay.
    {"MinusInsideIsUndone", PasteBy::ShiftInsert, false, "-5", "75"},
    {"DigitsAmongLetters", PasteBy::ContextMenu, true, "a1b2", "712"},
    {"LettersDropped", PasteBy::Drop, true, "xyz", "7"},
    {"DigitsDropped", PasteBy::Drop, true, "1x2", "712"},
};

class PastedTextTest : public testcases::TestWithCase<PasteCase>
{
protected:
    PastedTextTest() { uploadertest::ensureApplication(); }
};

// Opens the edit's context menu and clicks its Paste item with the mouse. A failed ASSERT leaves
// just this function; the calling test goes on to its own comparison of the text.
void pasteByMenu(tnedit &edit)
{
    const QPoint inside = edit.rect().center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, inside, edit.mapToGlobal(inside));
    QApplication::sendEvent(&edit, &request);
    // The menu is searched for below the edit in the object tree, so it is found only while it has
    // the edit as an ancestor.
    auto *menu = edit.findChild<QMenu *>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    const QList<QAction *> items = menu->actions();
    // A standard Qt item can carry its shortcut behind the word, so only the beginning of the text
    // is compared.
    const auto paste = std::find_if(items.begin(), items.end(),
        [](const QAction *item) { return item->text().startsWith(QStringLiteral("&Paste")); });
    ASSERT_NE(paste, items.end());
    // Qt's standard line edit menu enables Paste only while there is something to paste, so the
    // clipboard has to be filled before the menu is opened.
    ASSERT_TRUE((*paste)->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(*paste).center());
}

// Dropped after the "7": at the edit's right end.
void dropText(tnedit &edit, const QString &text)
{
    QMimeData data;
    data.setText(text);
    // Two pixels inside the right edge and halfway down, which lies beyond the single "7", so the
    // drop position falls behind it.
    const QPoint rightEnd(edit.width() - 2, edit.height() / 2);
    // A drop reaches only the widget that took the drag when it entered.
    QDragEnterEvent enter(rightEnd, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&edit, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(rightEnd), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&edit, &drop);
    EXPECT_TRUE(drop.isAccepted());
}

CASE_TEST(PastedTextTest, MeetsTheKeyRules)
{
    QWidget form;
    tnedit edit(&form);
    edit.setIntOnly(GetParam().intOnly);
    // The form is shown before the text comes in, since the menu and the drop work with the edit's
    // position and size.
    form.show();
    edit.setText(QStringLiteral("7"));
    edit.setCursorPosition(1);
    // Set for the drop rows too, although dropText() carries the same text in its own mime data
    // and does not use the clipboard.
    QGuiApplication::clipboard()->setText(QString::fromLatin1(GetParam().clipboard));
    switch (GetParam().by) {
    case PasteBy::ShiftInsert:
        QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case PasteBy::ControlV:
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        break;
    case PasteBy::ContextMenu:
        pasteByMenu(edit);
        break;
    case PasteBy::Drop:
        dropText(edit, QString::fromLatin1(GetParam().clipboard));
        break;
    }
    EXPECT_EQ(edit.text().toStdString(), GetParam().expected);
}

INSTANTIATE_CASES(Pastes, PastedTextTest, pasteCases,
    [](const testing::TestParamInfo<PasteCase> &row) { return std::string(row.param.name); });

// Left brings in no text: the focus moves to another widget, and the row's input is not used.
enum class BringIn { Typed, Pasted, PastedByControlV, Left };

// With a range, a paste is judged by the number it would make. "0000" behind "5" would give 50000,
// above 35000, so nothing of it is taken, whereas without a range pasteCases lets the fitting
// characters through one by one.
struct RangeCase
{
    const char *name;
    const char *text; // the caret at its end
    BringIn how;
    const char *input;
    const char *expected;
};

// The minutes box's range, 1 to 35,000 minutes.
const RangeCase rangeCases[] = {
    {"ADigitWithinTheMostIsTaken", "3500", BringIn::Typed, "0", "35000"},
    {"ADigitPastTheMostIsRefused", "3500", BringIn::Typed, "1", "3500"},
    {"ASignIsRefused", "", BringIn::Typed, "-(", ""},
    {"APastedNumberWithinTheRangeIsTaken", "", BringIn::Pasted, "15", "15"},
    {"ANumberPastedByControlVIsTaken", "", BringIn::PastedByControlV, "250", "250"},
    {"AnAddressPastedByControlVIsRefusedWhole", "5", BringIn::PastedByControlV, "https://127.0.0.1:3772", "5"},
    // Its digits would make 5127001363772 minutes.
    {"APastedAddressIsRefusedWhole", "5", BringIn::Pasted, "https://127.0.0.1:3772", "5"},
    {"APastedNumberPastTheMostIsRefusedWhole", "5", BringIn::Pasted, "0000", "5"},
    {"LeftEmptyShowsTheLeast", "", BringIn::Left, "", "1"},
    {"LeftAtZeroShowsTheLeast", "0", BringIn::Left, "", "1"},
    {"LeftWithinTheRangeStays", "90", BringIn::Left, "", "90"},
};

class RangeTest : public testcases::TestWithCase<RangeCase>
{
protected:
    RangeTest() { uploadertest::ensureApplication(); }
};

CASE_TEST(RangeTest, RefusesWhatLiesOutsideIt)
{
    QWidget form;
    tnedit edit(&form);
    // Exists to take the focus from the edit in the Left rows.
    QWidget next(&form);
    next.setFocusPolicy(Qt::StrongFocus);
    edit.setIntOnly(true);
    // Both ends belong to the range: "3500" may grow to 35000 but not to 35001.
    edit.setRange(1, 35'000);
    form.show();
    // Qt gives keyboard focus to a widget in the active window. Without this the edit might never
    // hold the focus, and the Left rows would have none to take away.
    QApplication::setActiveWindow(&form);
    edit.setFocus(Qt::OtherFocusReason);
    edit.setText(QString::fromLatin1(GetParam().text));
    edit.setCursorPosition(static_cast<int>(edit.text().size()));
    switch (GetParam().how) {
    case BringIn::Typed:
        QTest::keyClicks(&edit, QString::fromLatin1(GetParam().input));
        break;
    case BringIn::Pasted:
        QGuiApplication::clipboard()->setText(QString::fromLatin1(GetParam().input));
        QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case BringIn::PastedByControlV:
        QGuiApplication::clipboard()->setText(QString::fromLatin1(GetParam().input));
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        break;
    case BringIn::Left:
        // The edit loses the focus here, and that is when a value below the least is replaced: ""
        // and "0" become "1", while "90" stays.
        next.setFocus(Qt::TabFocusReason);
        break;
    }
    EXPECT_EQ(edit.text().toStdString(), GetParam().expected);
}

INSTANTIATE_CASES(Minutes, RangeTest, rangeCases,
    [](const testing::TestParamInfo<RangeCase> &row) { return std::string(row.param.name); });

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
    // While the edit has the focus the unfinished text stays as typed. This check separates typing
    // from leaving, so the zeros are known to come from the change of focus.
    EXPECT_EQ(edit.text(), QStringLiteral("(."));
    next.setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit.text(), QStringLiteral("(0.0)"));
}

} // namespace
