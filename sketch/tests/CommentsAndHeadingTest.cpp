// The diagram's comments form with its spell check, and the compass heading form, on a diagram
// record of a real DIAGS.DB.
#include "DiagramToolsSupport.h"

#include "../src/TForm_MTOrient.h"
#include "../src/TMTCom1.h"

#include <dialogs/ModalForms.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include <fstream>
#include <iterator>

namespace {

using sketch::TForm_MTOrient;
using sketch::TMTCom1;

// Each test starts with record 1 open and the form already filled from it. Tests that need other
// stored text must build a form of their own, because this one has read its text before the test
// body runs.
class CommentsTest : public sketchtest::DiagramToolsTest
{
protected:
    void SetUp() override
    {
        DiagramToolsTest::SetUp();
        openDiagram(1);
        comments = std::make_unique<TMTCom1>(diagrams);
        comments->FormShow();
    }

    // Held by pointer because it can be built only once SetUp has opened the record.
    std::unique_ptr<TMTCom1> comments;
    dialogs::ScriptedForms forms;
};

TEST_F(CommentsTest, ShowsTheStoredCommentWithTheCaretAtItsStart)
{
    EXPECT_EQ(comments->DBMemo1->toPlainText(), QStringLiteral("Stored comment"));
    // Position 0 is before the first character, so a long comment opens at its top.
    EXPECT_EQ(comments->DBMemo1->textCursor().position(), 0);
    EXPECT_EQ(comments->windowTitle(), QStringLiteral("Comments for Diagram"));
    EXPECT_TRUE(comments->BtnRecompute->isHidden());
    EXPECT_TRUE(comments->Memo1->isHidden());
}

TEST_F(CommentsTest, CancelLeavesTheStoredCommentAndTheRecordInEdit)
{
    comments->DBMemo1->setPlainText(QStringLiteral("Typed and thrown away"));
    comments->BtnCancel->click();
    EXPECT_EQ(comments->result(), QDialog::Rejected);
    EXPECT_EQ(storedField(1, "Comment"), "Stored comment");
    // The table's row and the open record are checked apart: Cancel must change neither, and must
    // leave the record in edit.
    EXPECT_EQ(diagrams.fieldByName("Comment").asBytes(), "Stored comment");
    EXPECT_TRUE(diagrams.isEditing());
}

TEST_F(CommentsTest, DonePostsTheCommentWithItsLineEnds)
{
    comments->DBMemo1->setPlainText(QStringLiteral("Hail on the north slope\nGutters bent"));
    comments->BtnDone->click();
    EXPECT_EQ(comments->result(), QDialog::Accepted);
    // The memo separates lines with a single line feed and the table with a CR LF pair, so these
    // 36 typed characters are stored as 37.
    EXPECT_EQ(storedField(1, "Comment"), "Hail on the north slope\r\nGutters bent");
    // Done posts, yet hands the record back in edit, the same state Cancel leaves it in.
    EXPECT_TRUE(diagrams.isEditing());
}

// A comment the user shortened keeps the rest of its older text after a NUL: the form shows the
// text up to it, and Done with nothing typed keeps the stored bytes.
TEST_F(CommentsTest, ShowsTheCommentUpToItsNulAndKeepsItsBytesWhenLeftAsShown)
{
    // The NUL is appended as a single character, because a string literal added to a std::string
    // ends at its first NUL and would lose the older note.
    const std::string stored = std::string("Hail on the north slope\r\nGutters bent") + '\0' + "\r\nolder note";
    diagrams.fieldByName("Comment").setBytes(stored);
    // A second form is needed, as the fixture's form took its text before these bytes were set.
    TMTCom1 shortened(diagrams);
    shortened.FormShow();
    EXPECT_EQ(shortened.DBMemo1->toPlainText(), QStringLiteral("Hail on the north slope\nGutters bent"));
    shortened.BtnDone->click();
    EXPECT_EQ(shortened.result(), QDialog::Accepted);
    // Comparing with a std::string covers its whole length, so the bytes behind the NUL count too.
    EXPECT_EQ(storedField(1, "Comment"), stored);
}

TEST_F(CommentsTest, SpellCheckOffersAMisspeltWordAndAddsItToTheUserDictionary)
{
    comments->DBMemo1->setPlainText(QStringLiteral("Shingles lifted near the chimny"));
    QString offered;
    // Queued before the click, because the click does not return until the spell dialog has
    // closed. The word is read inside the step, while the label still exists and before Add acts
    // on it.
    forms.queueStep([&offered](QDialog &dialog) {
        offered = dialog.findChild<QLabel *>(QStringLiteral("NotFound"))->text();
        dialog.findChild<QPushButton *>(QStringLiteral("AddButton"))->click();
    });
    comments->BtnSpellCheck->click();
    // A single dialog is expected, since the other words of the sentence are spelt correctly.
    EXPECT_EQ(forms.formsShown(), std::vector<std::string>{"SpellDialog"});
    EXPECT_EQ(offered, QStringLiteral("chimny"));
    std::ifstream userDictionary(root() / "editor" / "USERDCT.TXT", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string words((std::istreambuf_iterator<char>(userDictionary)), std::istreambuf_iterator<char>());
    EXPECT_NE(words.find("chimny"), std::string::npos);
}

class CompassHeadingTest : public sketchtest::DiagramToolsTest
{
};

TEST_F(CompassHeadingTest, DoubleClickingAHeadingClosesWithIt)
{
    openDiagram(1);
    TForm_MTOrient compass(diagrams);
    EXPECT_EQ(compass.windowTitle(), QStringLiteral("Compass Heading"));
    EXPECT_EQ(compass.Label1->text(), QStringLiteral("Select Compass Heading"));
    EXPECT_EQ(compass.DBListBox1->currentItem()->text(), QStringLiteral("North"));
    // The form has to be on screen first: the rows need their final places before a point is
    // taken, and the closing check on isVisible would prove nothing for a form that was never
    // shown.
    compass.show();
    QListWidgetItem *east = compass.DBListBox1->findItems(QStringLiteral("East"), Qt::MatchExactly).front();
    const QPoint centre = compass.DBListBox1->visualItemRect(east).center();
    QWidget *viewport = compass.DBListBox1->viewport();
    // An item view gets its mouse events through its viewport, so they are sent there and not to
    // the list. sendEvent handles the event before it returns and does not take ownership, so an
    // event on the stack will do.
    const auto send = [viewport, centre](QEvent::Type type, Qt::MouseButtons held) {
        QMouseEvent event(
            type, QPointF(centre), viewport->mapToGlobal(QPointF(centre)), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    // Qt reports the second press of a double click as MouseButtonDblClick, hence this order of
    // four. The second argument is the buttons still down after the event, which is none for a
    // release.
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(compass.result(), QDialog::Accepted);
    EXPECT_FALSE(compass.isVisible());
    EXPECT_EQ(diagrams.fieldByName("Orientation").asString(), "East");
}

} // namespace
