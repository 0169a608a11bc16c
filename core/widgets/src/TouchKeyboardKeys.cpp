/*
 * Lays out a grid of push buttons and turns clicks on them into key presses and releases sent to
 * the bound widget. A click goes through pressKey(), which either flips Shift, Caps Lock or a
 * modifier, or sends a key by way of sendKey(); holding a letter that has accents opens a menu
 * whose choices are sent the same way. The modifier state is shared: it is read while a key is
 * sent, and releaseOneShotKeys() clears it only afterwards, so Shift and Ctrl apply to one key
 * while Caps Lock stays.
 */
#include "TouchKeyboardKeys.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace core {

namespace {

constexpr int KeySpacing = 5; // pixels between keys
constexpr int KeyFontPointSize = 14;
constexpr int AccentHoldMs = 500;

using KeyKind = TouchKeyboardKeys::KeyKind;
using KeyDefinition = TouchKeyboardKeys::KeyDefinition;

KeyDefinition character(QChar plain, QChar shifted)
{
    // A letter key shows its capital whatever it will type, so 'a' is captioned "A"; other keys
    // show the plain character.
    return KeyDefinition{KeyKind::Character, QString(plain.isLetter() ? shifted : plain), plain, shifted, 1};
}

// The two strings pair up by position and must be equally long: plain sets the count and shifted
// is indexed with it. In the top row '1' pairs with '!'.
std::vector<KeyDefinition> characters(QStringView plain, QStringView shifted)
{
    std::vector<KeyDefinition> keys;
    for (qsizetype i = 0; i < plain.size(); ++i)
        keys.push_back(character(plain[i], shifted[i]));
    return keys;
}

KeyDefinition function(KeyKind kind, const char *caption, int columns)
{
    return KeyDefinition{kind, QString::fromLatin1(caption), QChar(), QChar(), columns};
}

std::vector<KeyDefinition> joined(std::vector<KeyDefinition> first, const std::vector<KeyDefinition> &second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// What a held letter key offers; every one of them is a Windows-1252 character.
QStringView accentsOf(QChar letter)
{
    // The cases are lower-case letters, as in KeyDefinition::plain; a capital, digit or sign gets
    // the empty view, which means no menu. The views point at literals, so they stay valid after
    // the return.
    switch (letter.unicode()) {
    case 'a':
        return u"\u00E0\u00E1\u00E2\u00E3\u00E4\u00E5\u00E6";
    case 'c':
        return u"\u00E7";
    case 'e':
        return u"\u00E8\u00E9\u00EA\u00EB";
    case 'i':
        return u"\u00EC\u00ED\u00EE\u00EF";
    case 'n':
        return u"\u00F1";
    case 'o':
        return u"\u00F2\u00F3\u00F4\u00F5\u00F6\u00F8\u0153";
    case 's':
        return u"\u0161\u00DF";
    case 'u':
        return u"\u00F9\u00FA\u00FB\u00FC";
    case 'y':
        return u"\u00FD\u00FF";
    case 'z':
        return u"\u017E";
    default:
        return {};
    }
}

// Qt's key codes for Latin-1 characters are the upper-case characters themselves.
int keyCodeOf(QChar typed)
{
    const QChar upper = typed.toUpper();
    // é becomes É (0xC9), which is its own code, but œ becomes Œ (U+0152), above 0xFF, and goes
    // out as Key_unknown with only its text to tell it.
    return upper.unicode() <= 0xFF ? upper.unicode() : int(Qt::Key_unknown);
}

bool isOneShotModifier(KeyKind kind)
{
    return kind == KeyKind::Control || kind == KeyKind::Alt || kind == KeyKind::AltGr || kind == KeyKind::Win;
}

// AltGr maps to GroupSwitchModifier, not to Ctrl plus Alt, so typeCharacter() does not take it for
// a shortcut and still sends text.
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

TouchKeyboardKeys::TouchKeyboardKeys(QWidget *parent)
    : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setSpacing(KeySpacing);
    grid->setContentsMargins(0, 0, 0, 0);
    // The grid is 15 columns wide: here 13 characters and a Back of 2. A changed span needs its
    // row's sum checked again.
    addRow(grid, 0, 0, joined(characters(u"`1234567890-=", u"~!@#$%^&*()_+"), {function(KeyKind::Back, "Back", 2)}));
    addRow(grid, 1, 1, characters(u"qwertyuiop[]\\", u"QWERTYUIOP{}|"));
    addRow(grid, 2, 0,
        joined(joined({function(KeyKind::CapsLock, "Caps Lock", 2)}, characters(u"asdfghjkl;'", u"ASDFGHJKL:\"")),
            {function(KeyKind::Enter, "Enter", 2)}));
    addRow(grid, 3, 0,
        joined(joined({function(KeyKind::Shift, "Shift", 2)}, characters(u"zxcvbnm,./", u"ZXCVBNM<>?")),
            {function(KeyKind::Shift, "Shift", 3)}));
    addRow(grid, 4, 0,
        {function(KeyKind::Control, "Ctrl", 2), function(KeyKind::Win, "Win", 1), function(KeyKind::Alt, "Alt", 1),
            function(KeyKind::Space, " ", 7), function(KeyKind::AltGr, "Alt Gr", 1), function(KeyKind::Menu, "Menu", 1),
            function(KeyKind::Control, "Ctrl", 2)});
}

void TouchKeyboardKeys::addRow(QGridLayout *grid, int row, int firstColumn, const std::vector<KeyDefinition> &keys)
{
    int column = firstColumn;
    for (const KeyDefinition &definition : keys) {
        auto *button = new QPushButton(definition.caption, this);
        // The keys never take the focus: it stays in the box they type into.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        QFont font = button->font();
        font.setPointSize(KeyFontPointSize);
        button->setFont(font);
        if (definition.kind == KeyKind::CapsLock || definition.kind == KeyKind::Shift
            || isOneShotModifier(definition.kind)) {
            button->setCheckable(true);
            m_modifierKeys.push_back(button);
        }
        // The definition is captured by copy because the row's vector does not outlive the
        // constructor. A checkable button has already flipped its checked look when clicked
        // arrives, so pressKey() only flips the state behind it.
        connect(button, &QPushButton::clicked, this, [this, button, definition] {
            // A press held long enough to open the accents types nothing itself.
            if (!button->property("held").toBool())
                pressKey(definition);
        });
        if (definition.kind == KeyKind::Character)
            addAccents(button, accentsOf(definition.plain));
        grid->addWidget(button, row, column, 1, definition.columns);
        column += definition.columns;
    }
}

void TouchKeyboardKeys::addAccents(QPushButton *button, QStringView accents)
{
    if (accents.isEmpty())
        return;
    auto *menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("Accents"));
    QFont font = menu->font();
    font.setPointSize(KeyFontPointSize);
    menu->setFont(font);
    for (QChar accent : accents)
        menu->addAction(QString(accent), this, [this, accent] { typeAccent(accent); });

    auto *hold = new QTimer(button);
    hold->setSingleShot(true);
    hold->setInterval(AccentHoldMs);
    connect(button, &QPushButton::pressed, hold, [button, hold] {
        // Cleared on each press, so a click after an earlier long hold types again.
        button->setProperty("held", false);
        hold->start();
    });
    connect(button, &QPushButton::released, hold, &QTimer::stop);
    connect(hold, &QTimer::timeout, button, [button, menu] {
        button->setProperty("held", true);
        button->setDown(false);
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
}

QMenu *TouchKeyboardKeys::accentMenu(const QString &caption) const
{
    QPushButton *button = key(caption);
    return button ? button->findChild<QMenu *>(QStringLiteral("Accents")) : nullptr;
}

void TouchKeyboardKeys::typeAccent(QChar accent)
{
    // Passing true treats the accent as a letter: with Shift or Caps Lock on é becomes É, with
    // both it stays é.
    const QChar typed = typesUpperCase(true) ? accent.toUpper() : accent;
    sendKey(keyCodeOf(typed), QString(typed));
    releaseOneShotKeys();
}

bool TouchKeyboardKeys::typesUpperCase(bool letter) const
{
    // For a letter the two cancel out: Shift with Caps Lock gives 'a'. Other characters ignore
    // Caps Lock, so '1' needs Shift to become '!'.
    return letter ? m_shift != m_capsLock : m_shift;
}

void TouchKeyboardKeys::bind(QWidget *target)
{
    m_target = target;
}

QPushButton *TouchKeyboardKeys::key(const QString &caption) const
{
    // Two keys are captioned "Shift" and two "Ctrl"; the one added first, on the left, is
    // returned.
    for (QPushButton *button : findChildren<QPushButton *>())
        if (button->text() == caption)
            return button;
    return nullptr;
}

void TouchKeyboardKeys::pressKey(const KeyDefinition &definition)
{
    switch (definition.kind) {
    case KeyKind::Character:
        typeCharacter(definition);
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
        // Caps Lock and the modifiers return without releasing anything, so Ctrl, then Shift, then
        // a letter add up to one combination.
        m_capsLock = !m_capsLock;
        return;
    case KeyKind::Shift:
        m_shift = !m_shift;
        return;
    case KeyKind::Control:
    case KeyKind::Alt:
    case KeyKind::AltGr:
    case KeyKind::Win:
        // Exclusive or makes a second press take the modifier back.
        m_modifiers ^= modifierOf(definition.kind);
        return;
    }
    releaseOneShotKeys();
}

void TouchKeyboardKeys::typeCharacter(const KeyDefinition &definition)
{
    const QChar typed = typesUpperCase(definition.plain.isLetter()) ? definition.shifted : definition.plain;
    // With Ctrl or Alt held the key is a shortcut (Ctrl+A), not text.
    const bool shortcut = (m_modifiers & (Qt::ControlModifier | Qt::AltModifier)) != Qt::NoModifier;
    sendKey(keyCodeOf(typed), shortcut ? QString() : QString(typed));
    releaseOneShotKeys();
}

void TouchKeyboardKeys::sendKey(int key, const QString &text)
{
    if (!m_target)
        return;
    // Taken once, so the press and the release carry the same modifiers.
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
    // setChecked() does not raise clicked, so pressKey() is not run again from here. Caps Lock is
    // recognised by its caption, which must match the one given in the constructor.
    for (QPushButton *button : m_modifierKeys)
        if (button->text() != QStringLiteral("Caps Lock"))
            button->setChecked(false);
}

} // namespace core
