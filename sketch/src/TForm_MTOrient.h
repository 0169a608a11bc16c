// "Compass Heading": picks the diagram record's Orientation from the five headings; a double-click
// on a heading accepts it. The diagram form posts the record later.
#pragma once

#include <core/TPlovexTouchForm.h>

class QLabel;
class QListWidget;
class QPushButton;

namespace db {
class Dataset;
}

namespace sketch {

class TForm_MTOrient : public core::TPlovexTouchForm
{
    Q_OBJECT

public:
    // DS_Diagram: the diagram table, its record in edit; not owned.
    explicit TForm_MTOrient(db::Dataset &DS_Diagram, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    // Data-aware on Orientation: picking an item writes it.
    QListWidget *DBListBox1 = nullptr;
    QPushButton *BtnOK = nullptr;

private:
    void showStoredHeading();
    void HeadingPicked(int row);
    void HeadingDoubleClicked();

    db::Dataset &m_diagram;
};

} // namespace sketch
