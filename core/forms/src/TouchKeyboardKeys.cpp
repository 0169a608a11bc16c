/*
 * Lays out an on-screen keyboard as a grid of push buttons and turns their clicks into Qt key
 * events for the widget given to bind. Each button's click handler carries its KeySpec to
 * pressKey, which either changes the modifier state or sends a press and a release through
 * sendKey. Shift, Ctrl, Alt, Alt Gr and Win apply to the next ordinary key and are then released,
 * while Caps Lock stays until pressed again. Until a target is bound, keys send nothing.
 */
#include "TouchKeyboardKeys.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace core {

namespace {

constexpr int KeySpacing = 5; // pixels between keys
constexpr int KeyFontPointSize = 14;

using KeyKind = TouchKeyboardKeys::KeyKind;
using KeySpec = TouchKeyboardKeys::KeySpec;

// Letters are captioned with their capital and other keys with the unshifted character: the q key
// reads Q, the 1 key reads 1.
KeySpec character(QChar plain, QChar shifted)
{
    return KeySpec{KeyKind::Character, QString(plain.isLetter() ? shifted : plain), plain, shifted, 1};
}

// Pairs the two rows by index, so shifted must be at least as long as plain.
std::vector<KeySpec> characters(QStringView plain, QStringView shifted)
{
    std::vector<KeySpec> keys;
    for (qsizetype i = 0; i < plain.size(); ++i)
        keys.push_back(character(plain[i], shifted[i]));
    return keys;
}

KeySpec function(KeyKind kind, const char *caption, int columns)
{
    return KeySpec{kind, QString::fromLatin1(caption), QChar(), QChar(), columns};
}

std::vector<KeySpec> joined(std::vector<KeySpec> first, const std::vector<KeySpec> &second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Shift is missing here because it has its own flag, m_shift, and no bit in m_modifiers.
bool isOneShotModifier(KeyKind kind)
{
    return kind == KeyKind::Control || kind == KeyKind::Alt || kind == KeyKind::AltGr || kind == KeyKind::Win;
}

Qt::KeyboardModifier modifierOf(KeyKind kind)
{
    switch (kind) {
    case KeyKind::Control:
        return Qt::ControlModifier;
    case KeyKind::Alt:
        return Qt::AltModifier;
    case KeyKind::AltGr:
        return Qt::GroupSwitchModifier;
    case KeyKind::Win:
        return Qt::MetaModifier;
    default:
        return Qt::NoModifier;
    }
}

} // namespace

// The rows share a grid 15 columns wide, for example 13 characters + Back 2, or 2 + 10 + 3 in the
// Shift row. The Q row starts at column 1 and fills 13, leaving a column free at both ends. A
// changed key width has to be balanced within its row.
TouchKeyboardKeys::TouchKeyboardKeys(QWidget *parent)
    : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setSpacing(KeySpacing);
    grid->setContentsMargins(0, 0, 0, 0);
    addRow(grid, 0, 0,
           joined(characters(u"`1234567890-=", u"~!@#$%^&*()_+"), {function(KeyKind::Back, "Back", 2)}));
    addRow(grid, 1, 1, characters(u"qwertyuiop[]\\", u"QWERTYUIOP{}|"));
    addRow(grid, 2, 0,
           joined(joined({function(KeyKind::CapsLock, "Caps Lock", 2)}, characters(u"asdfghjkl;'", u"ASDFGHJKL:\"")),
                  {function(KeyKind::Enter, "Enter", 2)}));
    addRow(grid, 3, 0,
           joined(joined({function(KeyKind::Shift, "Shift", 2)}, characters(u"zxcvbnm,./", u"ZXCVBNM<>?")),
                  {function(KeyKind::Shift, "Shift", 3)}));
    addRow(grid, 4, 0,
           {function(KeyKind::Control, "Ctrl", 2), function(KeyKind::Win, "Win", 1), function(KeyKind::Alt, "Alt", 1),
            function(KeyKind::Space, " ", 7), function(KeyKind::AltGr, "Alt Gr", 1),
            function(KeyKind::Menu, "Menu", 1), function(KeyKind::Control, "Ctrl", 2)});
}

void TouchKeyboardKeys::addRow(QGridLayout *grid, int row, int firstColumn, const std::vector<KeySpec> &keys)
{
    int column = firstColumn;
    for (const KeySpec &spec : keys) {
        auto *button = new QPushButton(spec.caption, this);
        // The keys never take the focus: it stays in the box they type into.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        QFont font = button->font();
        font.setPointSize(KeyFontPointSize);
        button->setFont(font);
        if (spec.kind == KeyKind::CapsLock || spec.kind == KeyKind::Shift || isOneShotModifier(spec.kind)) {
            button->setCheckable(true);
            m_modifierKeys.push_back(button);
        }
        // The spec is captured by value: the vector it comes from is a temporary that is gone once
        // the row is built.
        connect(button, &QPushButton::clicked, this, [this, spec] { pressKey(spec); });
        grid->addWidget(button, row, column, 1, spec.columns);
        column += spec.columns;
    }
}

void TouchKeyboardKeys::bind(QWidget *target)
{
    m_target = target;
}

// Matches the caption exactly, so letters are found by their capital. Of the two Shift or Ctrl
// keys it returns the first found, and null when no key has the caption.
QPushButton *TouchKeyboardKeys::key(const QString &caption) const
{
    for (QPushButton *button : findChildren<QPushButton *>())
        if (button->text() == caption)
            return button;
    return nullptr;
}

// Cases that break have sent a key and release the one-shot modifiers below. Modifier keys return
// early, as they would otherwise release themselves; characters return because typeCharacter does
// the release.
void TouchKeyboardKeys::pressKey(const KeySpec &spec)
{
    switch (spec.kind) {
    case KeyKind::Character:
        typeCharacter(spec);
        return;
    case KeyKind::Back:
        sendKey(Qt::Key_Backspace, QString());
        break;
    case KeyKind::Enter:
        sendKey(Qt::Key_Return, QStringLiteral("\r"));
        break;
    case KeyKind::Space:
        sendKey(Qt::Key_Space, QStringLiteral(" "));
        break;
    case KeyKind::Menu:
        sendKey(Qt::Key_Menu, QString());
        break;
    case KeyKind::CapsLock:
        m_capsLock = !m_capsLock;
        return;
    case KeyKind::Shift:
        m_shift = !m_shift;
        return;
    case KeyKind::Control:
    case KeyKind::Alt:
    case KeyKind::AltGr:
    case KeyKind::Win:
        // Toggles one bit, so Ctrl then Alt holds both, and Ctrl pressed twice holds neither.
        m_modifiers ^= modifierOf(spec.kind);
        return;
    }
    releaseOneShotKeys();
}

void TouchKeyboardKeys::typeCharacter(const KeySpec &spec)
{
    const bool letter = spec.plain.isLetter();
    // For letters, Shift reverses Caps Lock: both on gives a lower-case letter. Digits and signs
    // ignore Caps Lock.
    const bool upper = letter ? (m_shift != m_capsLock) : m_shift;
    const QChar typed = upper ? spec.shifted : spec.plain;
    // Qt's codes for the printable ASCII keys are the characters themselves, letters in upper case.
    const int code = typed.toUpper().unicode();
    // With Ctrl or Alt held the key is a shortcut (Ctrl+A), not text.
    const bool shortcut = (m_modifiers & (Qt::ControlModifier | Qt::AltModifier)) != Qt::NoModifier;
    sendKey(code, shortcut ? QString() : QString(typed));
    releaseOneShotKeys();
}

// Shift is reported as a modifier but Caps Lock is not; it shows only in the text. sendEvent
// delivers before it returns, so the events can live on the stack.
void TouchKeyboardKeys::sendKey(int key, const QString &text)
{
    if (!m_target)
        return;
    const Qt::KeyboardModifiers modifiers = m_modifiers | (m_shift ? Qt::ShiftModifier : Qt::NoModifier);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(m_target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(m_target, &release);
}

void TouchKeyboardKeys::releaseOneShotKeys()
{
    m_shift = false;
    m_modifiers = Qt::NoModifier;
    // Caps Lock is told apart by its caption, which must match the one given in the constructor.
    // setChecked does not emit clicked, so pressKey is not entered again.
    for (QPushButton *button : m_modifierKeys)
        if (button->text() != QStringLiteral("Caps Lock"))
            button->setChecked(false);
}

} // namespace core
