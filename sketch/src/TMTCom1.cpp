/*
 * Edits the comment field of a diagram record in a small form of fixed size. FormShow loads the
 * field and remembers the text the editor then holds; on closing, done calls closeRecord, which
 * writes a changed text back, posts or cancels the record and puts it into edit again. The guarded
 * table calls report a failure by returning true; closeRecord raises it as an exception, and done
 * catches that to keep the form open. Line ends are converted on the way in and on the way out.
 */
#include "TMTCom1.h"

#include <core/GuardedTables.h>
#include <core/KRVDBRegistry.h>
#include <core/Misc_Funcs.h>
#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <files/Paths.h>
#include <spell/SpellCheck.h>
#include <text/Encoding.h>
#include <text/Errors.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>

#include <algorithm>

namespace sketch {

namespace {

// The form as designed with its hidden parts left out, in pixels.
constexpr int CommentFormWidth = 330;
constexpr int CommentFormHeight = 247;
constexpr int CommentMargin = 8;
constexpr int MemoHeight = 190;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int ButtonGap = 10;

// The memo keeps its lines apart with CR LF; the editor with a line feed.
QString editorText(std::string stored)
{
    std::string text;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        // Only a CR directly before an LF is dropped: "a\r\nb" becomes "a\nb", while a CR standing
        // alone is copied.
        if (stored[i] == '\r' && i + 1 < stored.size() && stored[i + 1] == '\n')
            continue;
        text += stored[i];
    }
    return text::toQString(text);
}

// Puts a CR before each line feed, so "a\nb" is stored as "a\r\nb". The input must hold bare line
// feeds; a CR LF pair already in it would gain a second CR.
std::string storedText(const QString &edited)
{
    std::string text;
    for (char c : text::fromQString(edited)) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    return text;
}

} // namespace

TMTCom1::TMTCom1(db::Dataset &DS_Diagram, QWidget *parent)
    : TPlovexTouchForm(parent)
    , DBMemo1(new QTextEdit(this))
    , BtnSpellCheck(new QPushButton(QStringLiteral("Spell Check"), this))
    , BtnDone(new QPushButton(QStringLiteral("Done"), this))
    , BtnCancel(new QPushButton(QStringLiteral("Cancel"), this))
    , Memo1(new QPlainTextEdit(this))
    , CheckBox1(new QCheckBox(this))
    , Label1(new QLabel(this))
    , BtnRecompute(new QPushButton(QStringLiteral("Recompute area"), this))
    , m_diagram(DS_Diagram)
{
    setObjectName(QStringLiteral("MTCom1"));
    setWindowTitle(QStringLiteral("Comments for Diagram"));
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    // Only plain text is stored, so pasted formatting is not taken in.
    DBMemo1->setAcceptRichText(false);
    BtnSpellCheck->setObjectName(QStringLiteral("BtnSpellCheck"));
    BtnDone->setObjectName(QStringLiteral("BtnDone"));
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Label1->setObjectName(QStringLiteral("Label1"));
    BtnRecompute->setObjectName(QStringLiteral("BtnRecompute"));
    // The casts give the braced list one element type, without which the loop would not compile.
    // The explicit hide() keeps these children from appearing when the form is shown.
    for (QWidget *hidden : {static_cast<QWidget *>(Memo1), static_cast<QWidget *>(CheckBox1),
             static_cast<QWidget *>(Label1), static_cast<QWidget *>(BtnRecompute)})
        hidden->hide();
    connect(BtnSpellCheck, &QPushButton::clicked, this, &TMTCom1::SpellCheckClick);
    connect(BtnDone, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    layOutButtons();
}

void TMTCom1::layOutButtons()
{
    resize(CommentFormWidth, CommentFormHeight);
    DBMemo1->setGeometry(CommentMargin, CommentMargin, CommentFormWidth - 2 * CommentMargin, MemoHeight);
    // The button row starts at 8 + 190 + 10 = 208.
    const int top = CommentMargin + MemoHeight + ButtonGap;
    // A button keeps its designed width unless its caption needs more in the machine's font.
    const auto centreAt = [&](QPushButton *button, int centre) {
        const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button) * 2;
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        const int width =
            std::max(ButtonWidth, button->fontMetrics().horizontalAdvance(button->text()) + frame + margin);
        button->setGeometry(centre - width / 2, top, width, ButtonHeight);
    };
    // The centres fall at 72, 165 and 257, so buttons of 75 pixels leave gaps of 18 and 17. A
    // longer caption widens its button about equally to both sides and eats into these gaps.
    centreAt(BtnSpellCheck, CommentFormWidth / 4 - ButtonGap);
    centreAt(BtnDone, CommentFormWidth / 2);
    centreAt(BtnCancel, CommentFormWidth * 3 / 4 + ButtonGap);
    // The height becomes 190 + 25 + 20 = 235 and replaces the one set at the top; the buttons end
    // at 208 + 25 = 233, just inside it.
    setFixedSize(CommentFormWidth, MemoHeight + ButtonHeight + 2 * ButtonGap);
}

void TMTCom1::FormShow()
{
    core::DisableCloseButton(this);
    DBMemo1->setPlainText(editorText(m_diagram.fieldByName("Comment").asText()));
    // Read back from the editor and not taken from the field, because the conversion may alter the
    // text; closeRecord would otherwise see a change where nobody typed.
    m_shownComment = DBMemo1->toPlainText();
    DBMemo1->setFocus();
    DBMemo1->moveCursor(QTextCursor::Start);
}

void TMTCom1::SpellCheckClick()
{
    // The alias lookup and the making of the checker are inside the try as well, so a
    // platform::Error from either ends in the message box and the form stays open.
    try {
        const std::filesystem::path claims = files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias));
        spell::SpellChecker checker(files::resolvePath(claims, "editor"));
        // The read-only memo is checked instead only where it shows, which nothing here makes it do.
        (void)spell::checkSpelling(*DBMemo1, checker);
    } catch (const platform::Error &error) {
        dialogs::showMessage(dialogs::Style::Error, "Error", error.what(), dialogs::Buttons::Ok, dialogs::Button::Ok);
    }
}

// The base class runs only when closeRecord returns normally, so after a database error no result
// is set and the form does not close. Other kinds of exception pass through to the caller.
void TMTCom1::done(int result)
{
    try {
        closeRecord(result);
    } catch (const platform::DatabaseError &) {
        // The guarded step has shown its box; the comment stays to be tried again.
        return;
    }
    TPlovexTouchForm::done(result);
}

void TMTCom1::closeRecord(int result)
{
    constexpr core::ContextMessageId Context = core::GeneralDatabaseException;
    if (result == QDialog::Accepted) {
        if (DBMemo1->toPlainText() != m_shownComment)
            m_diagram.fieldByName("Comment").setBytes(storedText(DBMemo1->toPlainText()));
        // The || stops at the first failure: after a failed post the record is not put into edit
        // by the second call.
        if (core::PostTableGuarded(&m_diagram, Context) || core::EditTableGuarded(&m_diagram, Context))
            core::RaiseGuardedFailure();
    } else {
        if (core::CancelTableGuarded(&m_diagram, Context) || core::EditTableGuarded(&m_diagram, Context))
            core::RaiseGuardedFailure();
        Memo1->undo();
    }
}

} // namespace sketch
