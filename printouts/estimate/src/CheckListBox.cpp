/*
 * Raises ClickCheck for an item change that arrives while one of the base list's mouse or key
 * handlers is running; at other times itemChanged passes without it.
 */
#include "CheckListBox.h"

namespace estimate {

CheckListBox::CheckListBox(QWidget *parent)
    : QListWidget(parent)
{
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (m_userInput)
            emit ClickCheck(item);
    });
}

// The earlier value is put back, not false, so a handler entered inside another leaves the outer
// one counted as user input.
template <typename Handler> void CheckListBox::asUser(Handler handler)
{
    const bool outer = m_userInput;
    m_userInput = true;
    handler();
    m_userInput = outer;
}

void CheckListBox::mousePressEvent(QMouseEvent *event)
{
    asUser([&] { QListWidget::mousePressEvent(event); });
}

void CheckListBox::mouseReleaseEvent(QMouseEvent *event)
{
    asUser([&] { QListWidget::mouseReleaseEvent(event); });
}

void CheckListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    asUser([&] { QListWidget::mouseDoubleClickEvent(event); });
}

void CheckListBox::keyPressEvent(QKeyEvent *event)
{
    asUser([&] { QListWidget::keyPressEvent(event); });
}

} // namespace estimate
