/*
 * Tests the field editor through the stored data: a queued step plays the user in the dialog,
 * EditFormField runs it, and the result, the item row and the message boxes are checked. The step
 * must be queued before EditFormField is called, because the dialog is shown and answered inside
 * that call. An item keeps its answers in one text, a backslash ending each, and Integer3 marks
 * changed answers by bit. The later tests show the dialog for real and click through its window,
 * to check the layout and what a person can reach.
 */
#include "PrintFixture.h"

#include <testcases/TestCases.h>

#include <formsprint/TFormFieldEditDlg.h>

#include <language/Interpreter2.h>

#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include <ostream>

namespace formsprinttest {
namespace {

constexpr std::int32_t SingleItem = 2303; // GET('Remarks'), "first words\", 0.5 inch high
constexpr std::int32_t AmountItem = 2304; // GETMONEY('Amount'), "$1,500.00\"
constexpr std::int32_t PartsItem = 2305; // three GETs, "a\", "b\", "c\"

using Step = std::function<void(formsprint::TFormFieldEditDlg &)>;

// Adds an interpreter to the print fixture for the length of each test.
class EditorTest : public PrintFixture
{
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        m_interpreter.emplace();
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp, so the interpreter is gone before the base
        // fixture takes its own parts down.
        m_interpreter.reset();
        PrintFixture::TearDown();
    }

    // Plays the user in the editor (step), then presses the button; the result of the edit.
    bool edit(std::int32_t itemIndex, Step step, const char *button = "OKBtn", std::int32_t formId = EditorForm)
    {
        // The step and the button name are captured by value, as the lambda is kept in the queue
        // and runs later, inside EditFormField.
        m_forms->queueStep([step, button](QDialog &dialog) {
            auto &editor = static_cast<formsprint::TFormFieldEditDlg &>(dialog);
            if (step)
                step(editor);
            // The button is found by its object name, so a renamed button breaks the tests that
            // rely on it.
            QTest::mouseClick(editor.findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
        });
        return formsprint::EditFormField(claimFolder(), formId, itemIndex);
    }

    std::vector<std::string> boxTexts() const
    {
        std::vector<std::string> texts;
        for (const dialogs::Message &message : m_messages->messages())
            texts.push_back(message.text);
        return texts;
    }

private:
    // Optional, so that its life follows SetUp and TearDown and not that of the test object.
    std::optional<language::Interpreter2Owner> m_interpreter;
};

void typeMemo(formsprint::TFormFieldEditDlg &editor, const char *text)
{
    editor.DBMemo1->setPlainText(QString::fromLatin1(text));
}

void typeMoney(formsprint::TFormFieldEditDlg &editor, const char *text)
{
    editor.MoneyDBEdit->setText(QString::fromLatin1(text));
}

TEST_F(EditorTest, OkWithoutTouchingASingleAnswerChangesNothing)
{
    // An empty step only presses OK.
    EXPECT_FALSE(edit(SingleItem, {}));
    EXPECT_EQ(item(EditorForm, SingleItem).Integer3, 0);
}

TEST_F(EditorTest, ChangingTheSecondOfThreeAnswersMarksBitOne)
{
    EXPECT_TRUE(edit(PartsItem, [](formsprint::TFormFieldEditDlg &editor) {
        EXPECT_EQ(editor.Notebook1->currentWidget()->objectName(), QStringLiteral("Multiple"));
        // Column 0 is read-only; the answer is typed in column 1.
        EXPECT_FALSE(editor.DBGrid1->item(1, 0)->flags() & Qt::ItemIsEditable);
        editor.DBGrid1->item(1, 1)->setText(QStringLiteral("b2"));
    }));
    const ItemRow row = item(EditorForm, PartsItem);
    EXPECT_EQ(row.Text, "a\\\r\nb2\\\r\nc\\\r\n");
    // The second answer has index 1, so its mark is 1 << 1 = 2. The untouched answers leave bits 0
    // and 2 clear.
    EXPECT_EQ(row.Integer3, 2);
}

// More answers than Integer3 has bits: answer j is marked in bit j mod 32, the bit the fill-in and
// the value callback read.
constexpr int ManyParts = 34;

struct WrappedEditCase
{
    // Becomes the test's name, so it must be unique and hold only letters and digits.
    const char *what;
    int changedRow;
    std::int32_t integer3;
};

// Row 33 gives 33 mod 32 = 1, so 1 << 1 = 2; row 32 gives 0, so 1 << 0 = 1. With 34 answers, row
// 33 is the last one.
const WrappedEditCase wrappedEditCases[] = {
    {"ThirtyThreeMarksBitOne", 33, 2},
    {"ThirtyTwoMarksBitZero", 32, 1},
};

class WrappedEditTest : public EditorTest, public testcases::WithCase<WrappedEditCase>
{
};

CASE_TEST(WrappedEditTest, MarksTheAnswerInItsBitModuloThirtyTwo)
{
    // Part 0 stands before the loop because the others are joined to it with " & ". Prompt and
    // answers grow together, so that answer j belongs to GET number j.
    std::string prompt = "GET('Part 0')";
    std::string answers = "p0\\\r\n";
    for (int j = 1; j < ManyParts; ++j) {
        prompt += " & GET('Part " + std::to_string(j) + "')";
        answers += "p" + std::to_string(j) + "\\\r\n";
    }
    rewriteItem(EditorForm, PartsItem, prompt, answers, 0);
    const int changedRow = GetParam().changedRow;
    EXPECT_TRUE(edit(PartsItem, [changedRow](formsprint::TFormFieldEditDlg &editor) {
        // A failed ASSERT leaves only this lambda: edit still presses OK afterwards. It keeps the
        // next line from reaching for a row that is not there.
        ASSERT_EQ(editor.DBGrid1->rowCount(), ManyParts);
        editor.DBGrid1->item(changedRow, 1)->setText(QStringLiteral("typed"));
    }));
    EXPECT_EQ(item(EditorForm, PartsItem).Integer3, GetParam().integer3);
}

INSTANTIATE_CASES(AnswersPastThirtyTwo, WrappedEditTest, wrappedEditCases,
    [](const testing::TestParamInfo<WrappedEditCase> &edit) { return std::string(edit.param.what); });

TEST_F(EditorTest, AnAmountOfTheSameValueIsStoredAsTypedWithoutAChange)
{
    // The amounts are compared by value: "$1,500.00" and "1,500.00" are equal, so the result is
    // false although the text is written. A false result therefore does not mean that the table is
    // unchanged.
    EXPECT_FALSE(edit(AmountItem, [](formsprint::TFormFieldEditDlg &editor) {
        EXPECT_EQ(editor.MoneyDBEdit->text(), QStringLiteral("$1,500.00"));
        EXPECT_EQ(editor.size(), QSize(270, 110));
        typeMoney(editor, "1,500.00");
    }));
    const ItemRow row = item(EditorForm, AmountItem);
    // An amount is stored just as typed, with no closing backslash or line break.
    EXPECT_EQ(row.Text, "1,500.00");
    EXPECT_EQ(row.Integer3, 0);
}

TEST_F(EditorTest, AnotherAmountIsAChange)
{
    // An amount in parentheses is accepted as numeric and keeps its parentheses in the table.
    EXPECT_TRUE(edit(AmountItem, [](formsprint::TFormFieldEditDlg &editor) { typeMoney(editor, "(20.50)"); }));
    const ItemRow row = item(EditorForm, AmountItem);
    EXPECT_EQ(row.Text, "(20.50)");
    EXPECT_EQ(row.Integer3, 1);
}

TEST_F(EditorTest, AnAmountThatDoesNotReadIsRefused)
{
    EXPECT_FALSE(edit(AmountItem, [](formsprint::TFormFieldEditDlg &editor) { typeMoney(editor, "12 dollars"); }));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"This Entry MUST be a Numeric Value"});
    // The stored text still has its dollar sign, backslash and line break, so the refused entry
    // did not replace it.
    EXPECT_EQ(item(EditorForm, AmountItem).Text, "$1,500.00\\\r\n");
}

TEST_F(EditorTest, AnItemHalfAnInchHighGetsAMemoOfFourLines)
{
    // The result of the edit is not checked: only the memo's layout matters here.
    edit(SingleItem, [](formsprint::TFormFieldEditDlg &editor) {
        EXPECT_EQ(editor.Notebook1->currentWidget()->objectName(), QStringLiteral("Single"));
        EXPECT_EQ(editor.DBMemo1->toPlainText(), QStringLiteral("first words"));
        const int lineHeight = QFontInfo(editor.DBMemo1->font()).pixelSize() + 2;
        // The height is four lines of the font's pixel size plus 2, but at least 20. A 12 pixel
        // font gives 4 * 14 = 56.
        EXPECT_EQ(editor.DBMemo1->height(), std::max(4 * lineHeight, 20));
    });
}

TEST_F(EditorTest, CancelAfterTypingKeepsTheStoredText)
{
    EXPECT_FALSE(edit(
        SingleItem, [](formsprint::TFormFieldEditDlg &editor) { typeMemo(editor, "typed"); }, "CancelBtn"));
    EXPECT_EQ(item(EditorForm, SingleItem).Text, "first words\\\r\n");
}

// An answer the user shortened keeps the rest of its older text after a NUL: the editor shows the
// answer up to it, and OK without a change keeps the stored bytes.
TEST_F(EditorTest, AnAnswerShowsUpToItsNulAndOkWithoutAChangeKeepsItsBytes)
{
    // The NUL is appended as a char: inside a plain string literal it would end the text there,
    // and the older answer would be lost from the test data.
    const std::string stored = std::string("first words") + '\0' + "older answer\\\r\n";
    rewriteItem(EditorForm, SingleItem, "GET('Remarks')", stored, 0);
    EXPECT_FALSE(edit(SingleItem, [](formsprint::TFormFieldEditDlg &editor) {
        EXPECT_EQ(editor.DBMemo1->toPlainText(), QStringLiteral("first words"));
    }));
    EXPECT_EQ(item(EditorForm, SingleItem).Text, stored);
}

// Answers in a table's code page, with characters Windows-1252 lacks (shown as "?"), and their
// stored bytes.
struct StoredAnswerCase
{
    const char *name;
    int codePage;
    const char *answer; // UTF-8
    // The bytes expected in the file. A hex escape takes in any hex digits that follow it, so a
    // new case with such a character right after an escape must split the literal.
    std::string stored;
};

const StoredAnswerCase storedAnswerCases[] = {
    {"CodePage850", 850, "Yıldız Sıla", "Y\xD5ld\xD5z S\xD5la"},
    {"CodePage866", 866, "Иванова Анна", "\x88\xA2\xA0\xAD\xAE\xA2\xA0 \x80\xAD\xAD\xA0"},
    {"CodePage437", 437, "≥ 5 π", "\xF2 5 \xE3"},
};

// GoogleTest finds this by the argument's type and prints the case name in its messages instead of
// the raw members. It must stay in the namespace of StoredAnswerCase.
void PrintTo(const StoredAnswerCase &row, std::ostream *out)
{
    *out << row.name;
}

class StoredAnswerTest : public EditorTest, public testcases::WithCase<StoredAnswerCase>
{
};

CASE_TEST(StoredAnswerTest, AnswersLeftAloneKeepTheirStoredBytes)
{
    const std::string kept = std::string(GetParam().answer) + "\\\r\n";
    // Both items are written in the case's code page: one has the special answer between two plain
    // ones, the other has it first with more text after its end.
    rebuildFormItems(GetParam().codePage, {{PartsItem, "a\\\r\n" + kept + "c\\\r\n"}, {SingleItem, kept + "older"}});
    // One of three answers typed: the other two go back as stored.
    EXPECT_TRUE(edit(PartsItem,
        [](formsprint::TFormFieldEditDlg &editor) { editor.DBGrid1->item(0, 1)->setText(QStringLiteral("x")); }));
    // Compared as stored bytes. An answer written back from the text on screen would have a "?"
    // for each character the editor could not show.
    EXPECT_EQ(storedItemText(EditorForm, PartsItem), "x\\\r\n" + GetParam().stored + "\\\r\nc\\\r\n");
    EXPECT_EQ(item(EditorForm, PartsItem).Integer3, 1);
    // The one answer of an item, left as shown.
    EXPECT_FALSE(edit(SingleItem, {}));
    // Characters shown as "?" do not count as a change, and the answer's own bytes are expected up
    // to its backslash.
    EXPECT_EQ(storedItemText(EditorForm, SingleItem), GetParam().stored + "\\");
}

INSTANTIATE_CASES(CodePages, StoredAnswerTest, storedAnswerCases,
    [](const testing::TestParamInfo<StoredAnswerCase> &row) { return std::string(row.param.name); });

// The memo box gives its line breaks as LF; the answers keep CR LF, as the other programs write them.
TEST_F(EditorTest, ATypedLineBreakIsStoredAsCrLf)
{
    EXPECT_TRUE(
        edit(SingleItem, [](formsprint::TFormFieldEditDlg &editor) { typeMemo(editor, "line one\nline two"); }));
    // The LF typed in the memo is CR LF in the table, and the single answer ends at its backslash
    // with no line break after it.
    EXPECT_EQ(storedItemText(EditorForm, SingleItem), "line one\r\nline two\\");
    // Shown again and left as it is, it is no change.
    EXPECT_FALSE(edit(SingleItem, {}));
    EXPECT_EQ(storedItemText(EditorForm, SingleItem), "line one\r\nline two\\");
}

TEST_F(EditorTest, ATypedBackslashIsStoredAsASlash)
{
    // The C++ literal holds one backslash. Since a backslash ends an answer in the stored text, a
    // typed one must not be stored as it is.
    EXPECT_TRUE(edit(SingleItem, [](formsprint::TFormFieldEditDlg &editor) { typeMemo(editor, "this\\that"); }));
    const ItemRow row = item(EditorForm, SingleItem);
    EXPECT_EQ(row.Text, "this/that\\");
    EXPECT_EQ(row.Integer3, 1);
}

TEST_F(EditorTest, ABackslashInOneOfSeveralAnswersKeepsTheOthersInPlace)
{
    EXPECT_TRUE(edit(PartsItem,
        [](formsprint::TFormFieldEditDlg &editor) { editor.DBGrid1->item(0, 1)->setText(QStringLiteral("x\\y")); }));
    // Stored unchanged, "x\y" would read as two answers, "x" and "y", and move "b" and "c" one
    // place down.
    EXPECT_EQ(item(EditorForm, PartsItem).Text, "x/y\\\r\nb\\\r\nc\\\r\n");
}

TEST_F(EditorTest, SpellCheckChecksTheSingleAnswersMemo)
{
    // Two steps are queued because the dialogs nest: the click on BitBtn2 opens the spell dialog
    // while this step is still running, and the second step closes it. Only then does this step go
    // on to reject the editor.
    m_forms->queueStep([](QDialog &dialog) {
        auto &editor = static_cast<formsprint::TFormFieldEditDlg &>(dialog);
        typeMemo(editor, "teh words");
        QTest::mouseClick(editor.BitBtn2, Qt::LeftButton);
        dialog.reject();
    });
    m_forms->queueStep([](QDialog &dialog) { dialog.reject(); });
    EXPECT_FALSE(formsprint::EditFormField(claimFolder(), EditorForm, SingleItem));
    EXPECT_EQ(m_forms->formsShown(), (std::vector<std::string>{"FormFieldEditDlg", "SpellDialog"}));
}

// An edit that is turned down before the editor opens. An empty boxes list means that it is turned
// down without a message.
struct RefusedCase
{
    const char *what;
    std::int32_t formId;
    std::int32_t itemIndex;
    std::vector<std::string> boxes;
};

// Only the locked form tells the user why; the other cases return false silently.
const RefusedCase refusedCases[] = {
    {"LockedForm", 21, 2103, {"Form contents are locked!"}},
    {"NoOutline", EditorForm, 2306, {}},
    {"BlankPrompt", EditorForm, 2308, {}},
    {"NoInputCalls", 20, 206, {}},
    {"MissingItem", EditorForm, 9999, {}},
};

class RefusedEditTest : public EditorTest, public testcases::WithCase<RefusedCase>
{
};

CASE_TEST(RefusedEditTest, ShowsNoEditorAndWritesNothing)
{
    // The whole file is compared, not just the item's row, so that a write anywhere in it would be
    // noticed.
    const std::string before = fileBytes("FORMITEM.DB");
    EXPECT_FALSE(formsprint::EditFormField(claimFolder(), GetParam().formId, GetParam().itemIndex));
    EXPECT_TRUE(m_forms->formsShown().empty());
    EXPECT_EQ(boxTexts(), GetParam().boxes);
    EXPECT_EQ(fileBytes("FORMITEM.DB"), before);
}

INSTANTIATE_CASES(Items, RefusedEditTest, refusedCases,
    [](const testing::TestParamInfo<RefusedCase> &refused) { return std::string(refused.param.what); });

// The controls a person sees: visible named widgets, Qt's own inner parts (scroll bars, the
// grid's viewport) aside.
QList<QWidget *> shownControls(const QWidget &parent)
{
    QList<QWidget *> controls;
    // Direct children only: expectLaidOut calls itself for the deeper levels, and geometries can
    // be compared only between widgets with the same parent.
    for (QWidget *child : parent.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QString name = child->objectName();
        // isVisible is false until the window is shown. Without show first, the list would be
        // empty and the layout check would pass without looking at anything.
        if (child->isVisible() && !name.isEmpty() && !name.startsWith(QStringLiteral("qt_")))
            controls.push_back(child);
    }
    return controls;
}

// Every shown control lies inside its parent, overlaps none of its siblings, and shows its whole
// caption; the same below it.
void expectLaidOut(const QWidget &parent)
{
    const QList<QWidget *> controls = shownControls(parent);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const QWidget &control = *controls[i];
        const std::string name = control.objectName().toStdString();
        // geometry is given in the parent's coordinates, as is the parent's rect, so the two
        // compare directly.
        EXPECT_TRUE(parent.rect().contains(control.geometry()))
            << name << " at " << control.x() << "," << control.y() << " " << control.width() << "x" << control.height()
            << " outside " << parent.objectName().toStdString();
        // Starting at i + 1 takes each pair once. Controls that only touch do not intersect and
        // are accepted.
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(control.geometry().intersects(controls[j]->geometry()))
                << name << " overlaps " << controls[j]->objectName().toStdString();
        if (qobject_cast<const QLabel *>(&control) != nullptr || qobject_cast<const QPushButton *>(&control) != nullptr
            || qobject_cast<const QLineEdit *>(&control) != nullptr) {
            // A control smaller than its minimum size hint has too little room for its content.
            EXPECT_GE(control.width(), control.minimumSizeHint().width()) << name << " cut";
            EXPECT_GE(control.height(), control.minimumSizeHint().height()) << name << " cut";
        }
        expectLaidOut(control);
    }
}

// A click where the button shows, as a person clicks: the window finds what lies under the pointer.
void clickOnScreen(QDialog &dialog, const QPushButton &button)
{
    // The click goes to the window, not the button, so a control lying over the button would get
    // it and the test would fail. windowHandle is null before the dialog has been shown, so show
    // must come first.
    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, button.mapTo(&dialog, button.rect().center()));
}

struct PageCase
{
    // Serves both as the object name of the expected notebook page and as the test's name.
    const char *page;
    std::int32_t itemIndex;
};

// The item's prompt decides the page: one GET, several GETs, or a GETMONEY.
const PageCase pageCases[] = {{"Single", SingleItem}, {"Multiple", PartsItem}, {"Money", AmountItem}};

class EditorPageTest : public EditorTest, public testcases::WithCase<PageCase>
{
};

CASE_TEST(EditorPageTest, ShowsEveryControlApartAndInsideItsParent)
{
    const QString page = QString::fromLatin1(GetParam().page);
    m_forms->queueStep([page](QDialog &dialog) {
        auto &editor = static_cast<formsprint::TFormFieldEditDlg &>(dialog);
        // Shown and exposed before anything is measured, so that the layout has its final
        // geometry.
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        EXPECT_EQ(editor.Notebook1->currentWidget()->objectName(), page);
        expectLaidOut(editor);
        EXPECT_TRUE(editor.HelpBtn->isVisible());
        clickOnScreen(editor, *editor.CancelBtn);
        // Checked inside the step, while the dialog is sure to exist still.
        EXPECT_FALSE(editor.isVisible());
    });
    EXPECT_FALSE(formsprint::EditFormField(claimFolder(), EditorForm, GetParam().itemIndex));
    EXPECT_EQ(m_forms->formsShown(), std::vector<std::string>{"FormFieldEditDlg"});
}

INSTANTIATE_CASES(Pages, EditorPageTest, pageCases,
    [](const testing::TestParamInfo<PageCase> &page) { return std::string(page.param.page); });

TEST_F(EditorTest, TheMoneyPageKeepsItsSizeOnScreen)
{
    m_forms->queueStep([](QDialog &dialog) {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // The same size as in the amount test above, but read once the window is on screen, where
        // showing it could have changed it.
        EXPECT_EQ(dialog.size(), QSize(270, 110));
        dialog.reject();
    });
    EXPECT_FALSE(formsprint::EditFormField(claimFolder(), EditorForm, AmountItem));
}

TEST_F(EditorTest, OkClickedOnScreenStoresTheTypedAnswer)
{
    m_forms->queueStep([](QDialog &dialog) {
        auto &editor = static_cast<formsprint::TFormFieldEditDlg &>(dialog);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        typeMemo(editor, "typed on screen");
        // Clicked through the window, where edit clicks the button widget directly and would
        // succeed even if the button were covered.
        clickOnScreen(editor, *editor.OKBtn);
    });
    EXPECT_TRUE(formsprint::EditFormField(claimFolder(), EditorForm, SingleItem));
    EXPECT_EQ(item(EditorForm, SingleItem).Text, "typed on screen\\");
}

TEST_F(EditorTest, CancelClickedOnScreenKeepsTheStoredText)
{
    m_forms->queueStep([](QDialog &dialog) {
        auto &editor = static_cast<formsprint::TFormFieldEditDlg &>(dialog);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        typeMemo(editor, "typed on screen");
        clickOnScreen(editor, *editor.CancelBtn);
        EXPECT_FALSE(editor.isVisible());
    });
    EXPECT_FALSE(formsprint::EditFormField(claimFolder(), EditorForm, SingleItem));
    // The line break after the backslash shows that the item was not written again: a typed answer
    // would end at its backslash, as in the OK test above.
    EXPECT_EQ(item(EditorForm, SingleItem).Text, "first words\\\r\n");
}

TEST_F(EditorTest, TheEditorsControlsCarryTheirHints)
{
    // Built directly, without EditFormField, so the values checked are those the dialog has before
    // any item is loaded.
    formsprint::TFormFieldEditDlg editor;
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Edit Field Data"));
    EXPECT_EQ(editor.OKBtn->toolTip(), QStringLiteral("Accept Edit Field Data"));
    EXPECT_EQ(editor.CancelBtn->toolTip(), QStringLiteral("Cancel Edit"));
    EXPECT_EQ(editor.HelpBtn->toolTip(), QStringLiteral("Help On Edit Field Data"));
    EXPECT_EQ(editor.BitBtn2->toolTip(), QStringLiteral("Spell Check"));
    EXPECT_EQ(editor.HelpContext, 4242);
    EXPECT_EQ(editor.SpellDictionaryFolder, folder() / "editor");
}

} // namespace
} // namespace formsprinttest
