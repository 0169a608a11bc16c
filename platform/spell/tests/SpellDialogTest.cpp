/*
 * Drives the spelling dialog and the pop-up menu as a user would and checks the resulting text,
 * choices and user dictionary. Both block until they are closed, so every answer is arranged
 * beforehand: dialog steps are queued in the fixture's script, and menu picks wait on a timer. The
 * last test checks the dialog's layout and its stored image.
 */
#include "spell/SpellCheck.h"

#include "FormGeometry.h"
#include "GoldenPage.h"
#include "TestApplication.h"

#include <dialogs/ModalForms.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Static initialisation registers the environment before the tests run, and googletest takes
// ownership of it. The fixture holds a QTextEdit, which needs a QApplication before it is
// constructed.
[[maybe_unused]] const testing::Environment *const qtEnvironment =
    testing::AddGlobalTestEnvironment(new testapp::QtApplicationEnvironment);

class SpellDialogTest : public testing::Test
{
protected:
    std::filesystem::path folder() const { return m_folder.path().toStdString(); }

    // Queues a step that notes the word the dialog asks about, optionally types a replacement, and
    // clicks a button.
    void answer(const char *button, const QString &changeTo = {})
    {
        // The step runs later, inside checkSpelling, so button and changeTo are captured by value.
        // The button names passed in are literals and outlive the call.
        m_script.queueStep([this, button, changeTo](QDialog &dialog) {
            m_asked.append(dialog.findChild<QLabel *>(QStringLiteral("NotFound"))->text());
            // Without a replacement the field keeps what the dialog put there.
            if (!changeTo.isEmpty())
                dialog.findChild<QLineEdit *>(QStringLiteral("ChangeTo"))->setText(changeTo);
            // The click closes the dialog through its own handler, which lets checkSpelling go on
            // to the next word.
            QTest::mouseClick(dialog.findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
        });
    }

    QTemporaryDir m_folder;
    dialogs::ScriptedForms m_script;
    QStringList m_asked;
    QTextEdit m_editor;
};

TEST_F(SpellDialogTest, WalksTheMisspeltWordsFromTheStart)
{
    m_editor.setPlainText(QStringLiteral("I recieve teh claim.\nThe adjster, 12 rooms."));
    // The cursor is put at the end to show that the check starts from the beginning of the
    // document, wherever the cursor stands.
    m_editor.moveCursor(QTextCursor::End);
    spell::SpellChecker checker(folder());
    answer("ChangeButton", QStringLiteral("receive"));
    answer("IgnoreButton");
    // "adjster" starts at 25 and its replacement has eight letters, so the search resumes at 33,
    // on the comma. "12" is not asked about because it has no letter.
    answer("ChangeButton", QStringLiteral("adjuster"));
    EXPECT_EQ(spell::checkSpelling(m_editor, checker), spell::CheckResult::Completed);
    EXPECT_EQ(m_asked, (QStringList{QStringLiteral("recieve"), QStringLiteral("teh"), QStringLiteral("adjster")}));
    EXPECT_EQ(m_editor.toPlainText(), QStringLiteral("I receive teh claim.\nThe adjuster, 12 rooms."));
    // Every queued answer was used, so no expected dialog failed to appear.
    EXPECT_EQ(m_script.stepsLeft(), 0U);
}

TEST_F(SpellDialogTest, CancelEndsTheCheck)
{
    m_editor.setPlainText(QStringLiteral("recieve teh"));
    spell::SpellChecker checker(folder());
    answer("CancelButton");
    EXPECT_EQ(spell::checkSpelling(m_editor, checker), spell::CheckResult::Cancelled);
    // One form only: "teh" is not reached after the cancel.
    EXPECT_EQ(m_script.formsShown().size(), 1U);
    EXPECT_EQ(m_editor.toPlainText(), QStringLiteral("recieve teh"));
}

TEST_F(SpellDialogTest, AddedAndIgnoredWordsAreNotAskedAgain)
{
    // Both unknown words occur twice, the second time in reverse order, so each choice has a later
    // copy to suppress.
    m_editor.setPlainText(QStringLiteral("Zorblax met Grumbleton; Grumbleton met Zorblax."));
    spell::SpellChecker checker(folder());
    answer("AddButton");
    answer("IgnoreAllButton");
    EXPECT_EQ(spell::checkSpelling(m_editor, checker), spell::CheckResult::Completed);
    EXPECT_EQ(m_asked, (QStringList{QStringLiteral("Zorblax"), QStringLiteral("Grumbleton")}));
    std::ifstream added(spell::userDictionaryFile(folder()), std::ios::binary);
    // Only the added word is in the file; the ignored one lives in the checker alone.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(added), {}), "Zorblax\r\n");
}

TEST_F(SpellDialogTest, WithNoUserEachWordIsIgnored)
{
    m_editor.setPlainText(QStringLiteral("recieve teh"));
    spell::SpellChecker checker(folder());
    // No step is queued, so both dialogs are closed without an answer from the test. The check
    // still completes and the text is unchanged.
    EXPECT_EQ(spell::checkSpelling(m_editor, checker), spell::CheckResult::Completed);
    EXPECT_EQ(m_script.formsShown().size(), 2U);
    EXPECT_EQ(m_editor.toPlainText(), QStringLiteral("recieve teh"));
}

// Picks the menu entry once the pop-up is open.
void chooseFromPopup(const QString &entry)
{
    // The timer fires only once an event loop runs, here the one inside menu.exec. The call must
    // therefore come before showSpellPopup, which does not return until the menu closes.
    QTimer::singleShot(0, [entry] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), QStringLiteral("SpellPopupMenu"));
        for (QAction *action : menu->actions())
            if (action->text() == entry) {
                // Return triggers the active action, so exec hands back this entry.
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        ADD_FAILURE() << entry.toStdString() << " is not offered";
        // Closing the menu lets exec return; otherwise the test would hang after the failure.
        menu->close();
    });
}

TEST_F(SpellDialogTest, PopupReplacesTheWordUnderThePoint)
{
    m_editor.resize(400, 200);
    m_editor.setPlainText(QStringLiteral("claim recieve"));
    m_editor.show();
    spell::SpellChecker checker(folder());
    QTextCursor inWord(m_editor.document());
    // "recieve" covers positions 6 to 12, so 9 lies inside it.
    inWord.setPosition(9);
    const QPoint point = m_editor.cursorRect(inWord).center();

    chooseFromPopup(QStringLiteral("receive"));
    EXPECT_EQ(spell::showSpellPopup(m_editor, point, checker), spell::WordChoice::Replaced);
    EXPECT_EQ(m_editor.toPlainText(), QStringLiteral("claim receive"));

    chooseFromPopup(QStringLiteral("Add to Dictionary"));
    // The text may still change after the pick was arranged, as no event loop has run yet.
    // "Zorblax" also starts at 6 and has seven letters, so the same point is used again.
    m_editor.setPlainText(QStringLiteral("claim Zorblax"));
    EXPECT_EQ(spell::showSpellPopup(m_editor, point, checker), spell::WordChoice::Added);
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("Zorblax")));

    QTextCursor correctWord(m_editor.document());
    correctWord.setPosition(2);
    // Position 2 is inside "claim", which is correct. No menu opens, so no pick is arranged.
    EXPECT_EQ(spell::showSpellPopup(m_editor, m_editor.cursorRect(correctWord).center(), checker),
        spell::WordChoice::NoWord);
}

} // namespace

namespace {

// The dialog as a person sees it, offscreen in a fixed look: every control whole and apart, and
// the screenshot as kept in golden/ (UPDATE_GOLDEN=1 rewrites it; look at it before keeping it).
TEST_F(SpellDialogTest, ShowsEveryControlWhole)
{
    // Made in the screenshots' font and in the system's own, wider: the screenshot is of the first.
    for (const QFont &font : {formcheck::screenshotFont(), formcheck::systemFont()}) {
        const formcheck::FixedLook look(font);
        const bool screenshot = font == formcheck::screenshotFont();
        m_editor.setPlainText(QStringLiteral("I recieve the claim."));
        spell::SpellChecker checker(folder());
        // Layout is settled only after the dialog is shown and its events are processed, so
        // measuring and grabbing come after both.
        m_script.queueStep([screenshot, font](QDialog &dialog) {
            dialog.show();
            QApplication::processEvents();
            EXPECT_THAT(formcheck::layoutFaults(dialog), testing::IsEmpty()) << font.family().toStdString();
            if (screenshot)
                golden::expectGoldenImage(dialog.grab().toImage(),
                    std::filesystem::path(TEST_SOURCE_DIR) / "golden" / "spelling-dialog.png", 0.004);
            // Rejecting without a button leaves the choice at Cancel, which ends the check after
            // this one word.
            dialog.reject();
        });
        EXPECT_EQ(spell::checkSpelling(m_editor, checker), spell::CheckResult::Cancelled);
    }
}

} // namespace
