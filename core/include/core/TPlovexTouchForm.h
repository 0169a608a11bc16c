// The base of the programs' own forms. On a touch screen a tap on an editable text box of such a
// form opens the on-screen keyboard (TPlovexTouchKeyboard) with the box moved onto it, enlarged,
// until the keyboard is closed. Touch mode is the `touchMode` property of the application's main
// window; a main window that does not set it (the claim printer's) keeps the keyboard shut.
#pragma once

#include <QDialog>
#include <QPointer>

class QTimer;

namespace core {

// The window the program names as its main window at start-up; none until then.
void SetApplicationMainWindow(QWidget *mainWindow);
QWidget *ApplicationMainWindow();

// True only when the window carries the property `touchMode` and it is true.
bool IsTouchMode(const QWidget *mainWindow);

// The box the keyboard edits: a text edit, or a measurement edit taken as a whole.
bool IsKeyboardEditable(const QWidget *control);

// The direct child of the container under the point (container coordinates), hidden children
// aside, disabled ones included; inside a child that is not itself an editable box the search goes
// on with the point made relative to it. None when nothing lies there.
QWidget *FindControlAtPoint(QWidget *container, QPoint point);

class TPlovexTouchForm : public QDialog
{
    Q_OBJECT

public:
    explicit TPlovexTouchForm(QWidget *parent = nullptr);
    ~TPlovexTouchForm() override;

    bool KeyboardShown = false;
    // A form that keeps the edited box's font size on the keyboard sets this false.
    bool EnlargeFont = false;
    QPointer<QWidget> EditedControl;
    // Runs once, 200 ms after a keyboard closes.
    QTimer *TimerAfterKeyboard = nullptr;

    void FormCreate();
    // A mouse press at the point (form coordinates) that would activate the form. Returns true
    // when the press opened the keyboard and is to be swallowed.
    bool FormMouseActivate(QPoint point);
    void TimerAfterKeyboardTimer();

    // Live touch forms in the order they were made; the form panel finds its forms here.
    static QList<TPlovexTouchForm *> liveForms();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace core
