/*
 * Shows a captioned column of radio buttons whose ids are the item positions, and lets both a
 * click and setItemIndex reach the same idToggled handler, which updates the index before it
 * signals.
 */
#include "core/RadioGroup.h"

#include <QGridLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace core {

RadioGroup::RadioGroup(const QString &caption, const QStringList &items, QWidget *parent)
    : QGroupBox(caption, parent)
    , m_buttons(new QButtonGroup(this))
{
    auto *layout = new QVBoxLayout(this);
    for (int index = 0; index < items.size(); ++index) {
        auto *button = new QRadioButton(items[index], this);
        layout->addWidget(button);
        m_buttons->addButton(button, index);
    }
    connect(m_buttons, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked && id != m_index) {
            m_index = id;
            emit ItemIndexChanged(id);
        }
    });
}

int RadioGroup::ItemIndex() const
{
    return m_index;
}

void RadioGroup::setItemIndex(int index)
{
    if (index == m_index)
        return;
    if (QAbstractButton *button = m_buttons->button(index)) {
        button->setChecked(true);
        return;
    }
    // None selected: an exclusive group cannot uncheck its last button by itself.
    m_buttons->setExclusive(false);
    // The handler ignores unchecking, so the index and the signal are dealt with by hand below.
    if (QAbstractButton *checked = m_buttons->checkedButton())
        checked->setChecked(false);
    m_buttons->setExclusive(true);
    m_index = -1;
    emit ItemIndexChanged(-1);
}

int RadioGroup::count() const
{
    return static_cast<int>(m_buttons->buttons().size());
}

void RadioGroup::setColumns(int columns)
{
    // Read before the delete, because a widget takes a new layout only once its old one is gone.
    const QMargins margins = layout()->contentsMargins();
    const int spacing = layout()->spacing();
    delete layout();
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(margins);
    grid->setVerticalSpacing(spacing);
    // Rounds up and fills column by column: 5 items in 2 columns give 3 rows, and item 3 lands in
    // row 0, column 1. The column count must not be 0.
    const int rows = (count() + columns - 1) / columns;
    for (int index = 0; index < count(); ++index)
        grid->addWidget(m_buttons->button(index), index % rows, index / rows);
}

} // namespace core
