// The keys of the on-screen keyboard (not API): a QWERTY block whose presses arrive at the bound
// widget as ordinary key events, so an edit handles them as it handles a real keyboard.
#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

class QGridLayout;
class QMenu;
class QPushButton;

namespace core {

class TouchKeyboardKeys : public QWidget
{
    Q_OBJECT

public:
    explicit TouchKeyboardKeys(QWidget *parent = nullptr);

    // Key presses go to this widget; none drops them.
    void bind(QWidget *target);
    QWidget *boundWidget() const { return m_target; }

    // The key with this caption ("A", "1", "'", "Back", "Shift"), or none.
    QPushButton *key(const QString &caption) const;
    // The accented letters a letter key offers while it is held ("E": è é ê ë), or none. They
    // type in the case the key itself would.
    QMenu *accentMenu(const QString &caption) const;

    enum class KeyKind { Character, Back, Enter, Space, CapsLock, Shift, Control, Alt, AltGr, Win, Menu };
    struct KeyDefinition
    {
        KeyKind kind = KeyKind::Character;
        QString caption;
        QChar plain; // what the key types
        QChar shifted; // what it types with Shift (letters: the upper case)
        int columns = 1;
    };

private:
    void addRow(QGridLayout *grid, int row, int firstColumn, const std::vector<KeyDefinition> &keys);
    void pressKey(const KeyDefinition &definition);
    void typeCharacter(const KeyDefinition &definition);
    void addAccents(QPushButton *button, QStringView accents);
    void typeAccent(QChar accent);
    bool typesUpperCase(bool letter) const;
    void sendKey(int key, const QString &text);
    void releaseOneShotKeys();

    QPointer<QWidget> m_target;
    std::vector<QPushButton *> m_modifierKeys;
    bool m_shift = false;
    bool m_capsLock = false;
    Qt::KeyboardModifiers m_modifiers;
};

} // namespace core
