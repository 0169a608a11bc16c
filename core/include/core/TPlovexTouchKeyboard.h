// The on-screen keyboard a touch form opens for one editable box: a borderless window, the box
// moved into its top panel (a text edit enlarged, a measurement edit as it is), an "OK" button
// that closes it, and a QWERTY keyboard whose keys type into the box. Closing puts the box back.
#pragma once

#include <QDialog>
#include <QPointer>

class QFrame;
class QPushButton;
class QTimer;
class QLayout;

namespace core {

class TPlovexTouchForm;
class TouchKeyboardKeys;

class TPlovexTouchKeyboard : public QDialog
{
    Q_OBJECT

public:
    // The window belongs to the touch form; the keys start disabled and bound to nothing.
    TPlovexTouchKeyboard(TPlovexTouchForm *touchForm, QWidget *control);
    ~TPlovexTouchKeyboard() override;

    // Moves the box onto the keyboard and binds the keys to it; Timer1 calls it 100 ms after the
    // window shows.
    void AttachControl();
    bool isAttached() const { return m_attached; }

    QFrame *Panel3 = nullptr;
    QPushButton *AdvGlowButton1 = nullptr;
    TouchKeyboardKeys *AdvSmoothTouchKeyBoard1 = nullptr;
    QTimer *Timer1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void restoreControl();
    QWidget *keyTarget() const;

    QPointer<TPlovexTouchForm> m_touchForm;
    QPointer<QWidget> m_control;
    QPointer<QWidget> m_savedParent;
    // Holds the box's place in its parent's layout while the box is away.
    QPointer<QWidget> m_placeholder;
    QRect m_savedGeometry;
    QFont m_savedFont;
    bool m_attached = false;
};

} // namespace core
