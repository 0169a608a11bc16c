/*
 * Brings up a touch keyboard when the user presses an editable control on a dialog in touch mode.
 * Each form filters the application's events, and eventFilter hands presses in its own window to
 * FormMouseActivate, which finds the control and opens the keyboard for it. KeyboardShown then
 * blocks a second keyboard until the first one closes and resets it. Touch mode is read from the
 * registered main window's touchMode property.
 */
#include "core/TPlovexTouchForm.h"

#include "core/TPlovexTouchKeyboard.h"
#include "core/TXXMeasureDBEdit.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace core {

namespace {

constexpr int KeyboardAftermathMs = 200;

// The QPointer turns null when the window is destroyed, and IsTouchMode then answers false.
QPointer<QWidget> &mainWindowSlot()
{
    static QPointer<QWidget> mainWindow;
    return mainWindow;
}

QList<TPlovexTouchForm *> &formRegistry()
{
    static QList<TPlovexTouchForm *> forms;
    return forms;
}

// A line edit that is part of a combo box or spin box is edited through its owner.
bool isInnerLineEdit(const QWidget *control)
{
    const QWidget *owner = control->parentWidget();
    return qobject_cast<const QComboBox *>(owner) || qobject_cast<const QAbstractSpinBox *>(owner);
}

bool isTextEdit(const QWidget *control)
{
    if (qobject_cast<const QLineEdit *>(control))
        return !isInnerLineEdit(control);
    return qobject_cast<const QTextEdit *>(control) || qobject_cast<const QPlainTextEdit *>(control)
        || qobject_cast<const QAbstractSpinBox *>(control);
}

bool isReadOnly(const QWidget *control)
{
    // A widget without this property yields an invalid variant and counts as writable.
    const QVariant readOnly = control->property("readOnly");
    return readOnly.isValid() && readOnly.toBool();
}

} // namespace

void SetApplicationMainWindow(QWidget *mainWindow)
{
    mainWindowSlot() = mainWindow;
}

QWidget *ApplicationMainWindow()
{
    return mainWindowSlot();
}

bool IsTouchMode(const QWidget *mainWindow)
{
    return mainWindow && mainWindow->property("touchMode").toBool();
}

bool IsKeyboardEditable(const QWidget *control)
{
    return control && (isTextEdit(control) || qobject_cast<const TXXMeasureDBEdit *>(control));
}

QWidget *FindControlAtPoint(QWidget *container, QPoint point)
{
    const QObjectList &children = container->children();
    // Later children lie on top.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto *child = qobject_cast<QWidget *>(*it);
        // Windows are skipped because their geometry is in screen coordinates, not the
        // container's.
        if (!child || child->isWindow() || child->isHidden() || !child->geometry().contains(point))
            continue;
        // An editable control is returned whole, even if it has inner widgets, so the keyboard
        // gets the measure edit and not a part of it.
        if (IsKeyboardEditable(child) || child->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty())
            return child;
        // For a child at (100, 50) the point (120, 60) becomes (20, 10). The search stays with
        // this topmost child: an empty spot in it gives null, whatever lies beneath.
        return FindControlAtPoint(child, point - child->pos());
    }
    return nullptr;
}

TPlovexTouchForm::TPlovexTouchForm(QWidget *parent)
    : QDialog(parent)
{
    TimerAfterKeyboard = new QTimer(this);
    TimerAfterKeyboard->setObjectName(QStringLiteral("TimerAfterKeyboard"));
    TimerAfterKeyboard->setInterval(KeyboardAftermathMs);
    connect(TimerAfterKeyboard, &QTimer::timeout, this, &TPlovexTouchForm::TimerAfterKeyboardTimer);
    // Stops the timer, so the timer has to exist by now.
    FormCreate();
    formRegistry().append(this);
    // Presses reach the control under the mouse, not the form: the form looks at them on the way.
    qApp->installEventFilter(this);
}

TPlovexTouchForm::~TPlovexTouchForm()
{
    formRegistry().removeOne(this);
}

QList<TPlovexTouchForm *> TPlovexTouchForm::liveForms()
{
    return formRegistry();
}

void TPlovexTouchForm::FormCreate()
{
    KeyboardShown = false;
    EnlargeFont = true;
    EditedControl = nullptr;
    TimerAfterKeyboard->stop();
}

// Returns true when a keyboard was opened; eventFilter then swallows the press. EditedControl is
// reset even by a press that opens nothing.
bool TPlovexTouchForm::FormMouseActivate(QPoint point)
{
    EditedControl = nullptr;
    if (!IsTouchMode(ApplicationMainWindow()) || KeyboardShown)
        return false;
    QWidget *control = FindControlAtPoint(this, point);
    if (!control || !control->isEnabled() || isReadOnly(control) || !IsKeyboardEditable(control))
        return false;
    EditedControl = control;
    activateWindow();
    // Not stored, because the keyboard deletes itself on closing.
    auto *keyboard = new TPlovexTouchKeyboard(this, control);
    keyboard->show();
    KeyboardShown = true;
    return true;
}

// The timer repeats by default; stopping it here gives one tick per start.
void TPlovexTouchForm::TimerAfterKeyboardTimer()
{
    TimerAfterKeyboard->stop();
}

bool TPlovexTouchForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
        return QDialog::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    // All live forms see every press, so each handles only those in its own window.
    if (widget->window() != this)
        return QDialog::eventFilter(watched, event);
    const auto *press = static_cast<QMouseEvent *>(event);
    // The event's own position is relative to the pressed widget, hence the way through global
    // coordinates.
    return FormMouseActivate(mapFromGlobal(press->globalPosition().toPoint()));
}

} // namespace core
