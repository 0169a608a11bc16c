// A captioned group of radio buttons with one selected item, found and set by its ItemIndex
// property; -1 selects none. Setting the index from code runs the same rules as a click:
// ItemIndexChanged fires either way.
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

namespace core {

class RadioGroup : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE setItemIndex NOTIFY ItemIndexChanged)

public:
    explicit RadioGroup(const QString &caption, const QStringList &items, QWidget *parent = nullptr);

    int ItemIndex() const;
    // An index outside the items selects none.
    void setItemIndex(int index);
    int count() const;
    // The items in this many columns, filled top to bottom and then left to right.
    void setColumns(int columns);

signals:
    void ItemIndexChanged(int index);

private:
    QButtonGroup *m_buttons;
    int m_index = -1;
};

} // namespace core
