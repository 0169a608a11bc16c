/*
 * Runs key presses, pastes, middle clicks and drops through one set of character rules, KeyPress,
 * which judges a single character against the present text. QLineEdit inserts an accepted
 * character, and its textChanged signal runs Change, which takes back a sign or bracket that
 * landed in the wrong place. KeyPress leaves the key, the text and the caret in member fields for
 * Change, so m_key has to be empty when the text changes for any other reason. Losing the focus
 * completes the number and raises it to the range's least.
 */
#include "tnedit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace uploader {

namespace {

constexpr QChar OpeningParenthesis = u'(';
constexpr QChar ClosingParenthesis = u')';
constexpr QChar Minus = u'-';
constexpr QChar Point = u'.';

// The line edit's own commands by keyboard: they type nothing and bring nothing in.
bool isEditCommand(const QKeyEvent &event)
{
    return event.matches(QKeySequence::SelectAll) || event.matches(QKeySequence::Copy)
        || event.matches(QKeySequence::Cut) || event.matches(QKeySequence::Undo);
}

// The character a key press types, as the edit's key rules see it; none for keys that type
// nothing (arrows, Delete) and for those the dialog acts on (Enter, Escape, Tab). Any other
// control combination types its control character, which the rules refuse.
std::optional<QChar> typedCharacter(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return std::nullopt;
    default:
        break;
    }
    const Qt::KeyboardModifiers modifiers = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    // Shift is masked out, and Alt must be up, so a character typed with Ctrl+Alt still goes by
    // its text below. Ctrl+B gives 2, which KeyPress refuses, so QLineEdit does not see it.
    if (modifiers == Qt::ControlModifier && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
        return QChar(static_cast<char16_t>(event.key() - Qt::Key_A + 1));
    const QString text = event.text();
    if (text.size() != 1 || text[0] == QChar(0x7F))
        return std::nullopt;
    return text[0];
}

// The standard menu's Paste item, known by its caption: "&Paste", a tab and its shortcut.
bool isPasteItem(const QAction &item)
{
    // Compared in QLineEdit's own translation, so the item is found in a translated program too.
    return item.text().section(u'\t', 0, 0) == QLineEdit::tr("&Paste");
}

Qt::Alignment qtAlignment(tnedit::TAlignment alignment)
{
    switch (alignment) {
    case tnedit::TAlignment::LeftJustify:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case tnedit::TAlignment::RightJustify:
        return Qt::AlignRight | Qt::AlignVCenter;
    case tnedit::TAlignment::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

tnedit::tnedit(QWidget *owner)
    : QLineEdit(owner)
{
    // Set directly, because SetAlignment returns early for the value the field already holds.
    setAlignment(qtAlignment(m_alignment));
    // The signal is delivered during the insertion itself, while m_key still names the character
    // that caused it.
    connect(this, &QLineEdit::textChanged, this, &tnedit::Change);
}

void tnedit::SetAlignment(TAlignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    setAlignment(qtAlignment(alignment));
}

void tnedit::keyPressEvent(QKeyEvent *event)
{
    // Keys that type nothing, such as Backspace, leave this empty, so Change lets their result
    // stand.
    m_key.reset();
    // Ctrl+V and Shift+Insert alike: the line edit's own paste would bring in any text.
    if (event->matches(QKeySequence::Paste)) {
        pasteAsTyped();
        event->accept();
        return;
    }
    if (isEditCommand(*event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A Backspace is never filtered: it must always be able to take back what was typed.
    const std::optional<QChar> typed = typedCharacter(*event);
    // A refused key is accepted as an event so that it does not travel on to the parent widget; an
    // allowed one falls through to QLineEdit, which inserts it.
    if (typed && KeyPress(*typed)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void tnedit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    for (QAction *item : menu->actions()) {
        if (!isPasteItem(*item))
            continue;
        // Drops the item's standard connection; otherwise the unfiltered paste would run beside
        // pasteAsTyped.
        disconnect(item, &QAction::triggered, nullptr, nullptr);
        connect(item, &QAction::triggered, this, &tnedit::pasteAsTyped);
    }
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void tnedit::mouseReleaseEvent(QMouseEvent *event)
{
    // Where the system keeps a selection, a middle click pastes it.
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly()) {
        setCursorPosition(cursorPositionAt(event->position().toPoint()));
        typeText(clipboard->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void tnedit::dropEvent(QDropEvent *event)
{
    if (isReadOnly() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    typeText(event->mimeData()->text());
    event->acceptProposedAction();
}

void tnedit::pasteAsTyped()
{
    if (!isReadOnly())
        typeText(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
}

void tnedit::typeText(const QString &text)
{
    // Kept because, with a range, the text is taken whole or not at all.
    const QString before = this->text();
    const int caretBefore = cursorPosition();
    bool refused = false;
    for (const QChar character : text) {
        m_key.reset();
        // A refused character is passed over, as a refused key is: the rest may still fit.
        if (KeyPress(character))
            refused = true;
        else
            insert(QString(character));
    }
    // Without this, the setText below would reach Change as if the last character had been typed.
    m_key.reset();
    // Pasting "1,234" into an empty edit without a range passes over the comma and leaves "1234";
    // with a range the refused comma brings the old text back.
    if (m_range && refused) {
        setText(before);
        setCursorPosition(caretBefore);
    }
}

// Judges the key without changing the text, and first records the state Change may have to
// restore.
bool tnedit::KeyPress(QChar key)
{
    m_key = key;
    m_textBeforeKey = text();
    m_caretBeforeKey = cursorPosition();
    const QString current = text();
    // Typing replaces a selection, so the character will land at the selection's start.
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    // Nothing may follow the closing bracket: in "(5)" a digit is refused at the end but allowed
    // before the ")".
    if (current.left(caret).contains(ClosingParenthesis))
        return true;
    // "(" and "-" both mark a negative number, so either one shuts out the other.
    const bool holdsSign = current.contains(OpeningParenthesis) || current.contains(Minus);
    if ((key == OpeningParenthesis || key == Minus) && holdsSign)
        return true;
    if (key == ClosingParenthesis && current.contains(ClosingParenthesis))
        return true;
    if (key == Point && (m_intOnly || current.contains(Point)))
        return true;
    const bool special = key == OpeningParenthesis || key == Minus || key == ClosingParenthesis || key == Point;
    if (!special && !(key >= u'0' && key <= u'9'))
        return true;
    if (!m_range)
        return false;
    const bool sign = key == OpeningParenthesis || key == Minus || key == ClosingParenthesis;
    // ")" counts as a sign here because it only goes with a leading "("; with a least of 0 all
    // three are refused.
    if (sign && m_range->first >= 0)
        return true;
    QString next = current;
    if (hasSelectedText())
        next.replace(selectionStart(), selectedText().size(), key);
    else
        next.insert(caret, key);
    // Only the most is tested while typing. With a range of 5 to 100, "1" must pass as the start
    // of "10"; DoExit deals with a number left too low.
    return passesMost(next);
}

// Signs are stripped first, so the most limits the size on both sides of zero: with a most of 100,
// "-101" is refused as "101" is.
bool tnedit::passesMost(const QString &number) const
{
    QString digits = number;
    digits.remove(OpeningParenthesis).remove(ClosingParenthesis).remove(Minus);
    // A lone sign or point is no number yet, and would be refused below, so "-5" or ".5" could
    // never be begun.
    if (digits.isEmpty() || digits == QString(Point))
        return false;
    bool isNumber = false;
    const double value = digits.toDouble(&isNumber);
    return !isNumber || value > m_range->second;
}

void tnedit::Change()
{
    if (!m_key)
        return;
    const QString now = text();
    // Typing "-" at the end of "5" gives "5-", which does not start with the minus, so the text
    // returns to "5" and the caret to 1.
    const bool misplaced =
        ((*m_key == OpeningParenthesis || *m_key == ClosingParenthesis) && !now.startsWith(OpeningParenthesis))
        || (*m_key == Minus && !now.startsWith(Minus));
    // The setText below calls this method again with m_key still set; the equal text ends that
    // inner call.
    if (!misplaced || now == m_textBeforeKey)
        return;
    setText(m_textBeforeKey);
    setCursorPosition(m_caretBeforeKey);
}

void tnedit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Leaving the edit for another control of the form, not the whole window for another one.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        DoExit();
}

void tnedit::DoExit()
{
    FormatNumberText();
    // Needs the completed text: with a least of 1, an emptied edit becomes "0" and then "1". With
    // ZeroBlank the empty text also reads as 0 and is raised.
    if (m_range && text().toDouble() < m_range->first)
        setText(QString::number(m_range->first));
}

void tnedit::FormatNumberText()
{
    // The texts set below are not typed, so Change must not measure them against the last key.
    m_key.reset();
    QString number = text();
    if (number.isEmpty()) {
        setText(m_zeroBlank ? QString() : QStringLiteral("0"));
        return;
    }
    if (number.endsWith(Minus))
        number += QStringLiteral("0.0");
    // Comes before the brackets are completed: "(5." becomes "(5.0" here and "(5.0)" below.
    if (number.endsWith(Point))
        number += u'0';
    if (number.startsWith(Point))
        number.prepend(u'0');
    if (number.startsWith(OpeningParenthesis) && !number.endsWith(ClosingParenthesis))
        number += ClosingParenthesis;
    if (!number.startsWith(OpeningParenthesis) && number.endsWith(ClosingParenthesis))
        number.prepend(OpeningParenthesis);
    if (number.startsWith(QStringLiteral("(.")))
        number = QStringLiteral("(0.") + number.mid(2);
    if (number.startsWith(QStringLiteral("-.")))
        number = QStringLiteral("-0.") + number.mid(2);
    // In "(5.)" the point is not the last character, so the earlier step passed it by.
    if (number.endsWith(QStringLiteral(".)"))) {
        number.chop(2);
        number += QStringLiteral(".0)");
    }
    setText(number);
}

} // namespace uploader
