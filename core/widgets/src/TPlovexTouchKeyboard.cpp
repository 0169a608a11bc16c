/*
 * Shows a frameless keyboard window and lends it the control being edited. Showing the window
 * starts a short timer, after which AttachControl moves the real control from its form onto
 * Panel3, enlarged if it is not a measure edit, and binds the keys to it. Closing the window or
 * destroying it runs restoreControl, which puts the control back in its old place. m_attached
 * records which side the control is on, so each move happens once.
 */
#include "core/TPlovexTouchKeyboard.h"

#include "TouchKeyboardKeys.h"
#include "core/TPlovexTouchForm.h"
#include "core/TXXMeasureDBEdit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace core {

namespace {

constexpr QSize KeyboardClientSize(1027, 434);
constexpr int Margin = 7;
constexpr QSize EditPanelSize(870, 101);
constexpr QSize OkButtonSize(127, 101);
constexpr int OkFontPointSize = 16;
constexpr int AttachDelayMs = 100;
constexpr double BoxEnlargement = 1.4;
constexpr double FontEnlargement = 1.2;

int scaled(int value, double factor)
{
    return static_cast<int>(std::lround(value * factor));
}

// Centred along one axis when it fits; otherwise it fills the panel less 2 pixels on each side.
std::pair<int, int> centredSpan(int size, int available)
{
    if (size < available)
        return {(available - size) / 2, size};
    return {2, available - 4};
}

// The layout of the parent that holds the widget, searched through nested layouts.
QLayout *layoutHolding(QWidget *parent, QWidget *widget)
{
    if (!parent || !parent->layout())
        return nullptr;
    QList<QLayout *> pending{parent->layout()};
    while (!pending.isEmpty()) {
        QLayout *layout = pending.takeFirst();
        // indexOf sees only a layout's direct items, which is why nested layouts are queued below.
        if (layout->indexOf(widget) >= 0)
            return layout;
        for (int i = 0; i < layout->count(); ++i)
            if (QLayout *inner = layout->itemAt(i)->layout())
                pending.append(inner);
    }
    return nullptr;
}

} // namespace

TPlovexTouchKeyboard::TPlovexTouchKeyboard(TPlovexTouchForm *touchForm, QWidget *control)
    : QDialog(touchForm, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_touchForm(touchForm)
    , m_control(control)
{
    setObjectName(QStringLiteral("PlovexTouchKeyboard"));
    // Its creator keeps no pointer, so closing has to free the window.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(KeyboardClientSize);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(Margin, Margin, Margin, Margin);
    auto *top = new QHBoxLayout;
    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedSize(EditPanelSize);
    top->addWidget(Panel3);
    AdvGlowButton1 = new QPushButton(QStringLiteral("OK"), this);
    AdvGlowButton1->setObjectName(QStringLiteral("AdvGlowButton1"));
    AdvGlowButton1->setFixedSize(OkButtonSize);
    // Pressing OK must not take the focus away from the edited box.
    AdvGlowButton1->setFocusPolicy(Qt::NoFocus);
    QFont okFont = AdvGlowButton1->font();
    okFont.setPointSize(OkFontPointSize);
    okFont.setBold(true);
    AdvGlowButton1->setFont(okFont);
    connect(AdvGlowButton1, &QPushButton::clicked, this, &QDialog::close);
    top->addWidget(AdvGlowButton1);
    outer->addLayout(top);

    AdvSmoothTouchKeyBoard1 = new TouchKeyboardKeys(this);
    AdvSmoothTouchKeyBoard1->setObjectName(QStringLiteral("AdvSmoothTouchKeyBoard1"));
    // Stays off until AttachControl has a control to bind the keys to.
    AdvSmoothTouchKeyBoard1->setEnabled(false);
    outer->addWidget(AdvSmoothTouchKeyBoard1, 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(AttachDelayMs);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TPlovexTouchKeyboard::AttachControl);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TPlovexTouchKeyboard::~TPlovexTouchKeyboard()
{
    // The box lives on the keyboard while attached: it must go home before the keyboard dies.
    restoreControl();
}

void TPlovexTouchKeyboard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_attached)
        Timer1->start();
}

// A measure edit is typed into through its combo box; other controls take the keys themselves.
QWidget *TPlovexTouchKeyboard::keyTarget() const
{
    if (auto *measureEdit = qobject_cast<TXXMeasureDBEdit *>(m_control.data()))
        return measureEdit->comboBox();
    return m_control;
}

void TPlovexTouchKeyboard::AttachControl()
{
    Timer1->stop();
    // The control may have been destroyed during the delay.
    if (m_attached || !m_control)
        return;
    AdvSmoothTouchKeyBoard1->setEnabled(true);
    AdvSmoothTouchKeyBoard1->bind(keyTarget());

    QWidget *box = m_control;
    // Parent, geometry and font are saved before the move, since the lines below change all three
    // or some of them.
    m_savedParent = box->parentWidget();
    m_savedGeometry = box->geometry();
    m_savedFont = box->font();
    if (QLayout *layout = layoutHolding(m_savedParent, box)) {
        // An empty widget of the same size keeps the slot in the form's layout, so the other
        // controls do not shift and restoreControl can find the place again.
        m_placeholder = new QWidget(m_savedParent);
        m_placeholder->setFixedSize(box->size());
        // replaceWidget hands the old layout item to the caller; deleting it does not delete the
        // control.
        delete layout->replaceWidget(box, m_placeholder);
    }
    box->setParent(Panel3);

    const bool measureEdit = qobject_cast<TXXMeasureDBEdit *>(box) != nullptr;
    QSize size = box->size();
    if (!measureEdit) {
        // A box of 200 by 30 becomes 280 by 42. A measure edit skips this block and keeps its size
        // and font.
        size = QSize(scaled(size.width(), BoxEnlargement), scaled(size.height(), BoxEnlargement));
        if (m_touchForm && m_touchForm->EnlargeFont) {
            QFont font = box->font();
            // A font set in pixels reports a point size of -1, so it is scaled by its pixel size.
            // 10 points become 12.
            if (font.pointSizeF() > 0)
                font.setPointSize(scaled(font.pointSize(), FontEnlargement));
            else
                font.setPixelSize(scaled(font.pixelSize(), FontEnlargement));
            box->setFont(font);
        }
    }
    const auto [top, height] = centredSpan(size.height(), Panel3->height());
    const auto [left, width] = centredSpan(size.width(), Panel3->width());
    box->setGeometry(left, top, width, height);
    // setParent hides a widget, so it has to be shown again.
    box->show();

    keyTarget()->setFocus(Qt::OtherFocusReason);
    // Puts the text cursor at the end without selecting anything.
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        edit->end(false);
    m_attached = true;
}

void TPlovexTouchKeyboard::closeEvent(QCloseEvent *event)
{
    // The control goes home before the form is told that another keyboard may open.
    restoreControl();
    if (m_touchForm) {
        m_touchForm->KeyboardShown = false;
        m_touchForm->TimerAfterKeyboard->start();
    }
    QDialog::closeEvent(event);
}

void TPlovexTouchKeyboard::restoreControl()
{
    if (!m_attached)
        return;
    // Cleared first, so the destructor's call after a close returns at once and the control is not
    // moved twice.
    m_attached = false;
    AdvSmoothTouchKeyBoard1->bind(nullptr);
    // With its home gone (the form is being torn down) the box dies with the keyboard, as it
    // would have died with its parent.
    if (!m_control || !m_savedParent)
        return;
    QWidget *box = m_control;
    box->setParent(m_savedParent);
    // Without a placeholder the control was in no layout, and its saved geometry alone puts it
    // back.
    if (m_placeholder) {
        if (QLayout *layout = layoutHolding(m_savedParent, m_placeholder))
            delete layout->replaceWidget(m_placeholder, box);
        delete m_placeholder;
    }
    box->setGeometry(m_savedGeometry);
    if (!qobject_cast<TXXMeasureDBEdit *>(box))
        box->setFont(m_savedFont);
    box->show();
}

} // namespace core
