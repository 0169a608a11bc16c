/*
 * Offers five compass headings in a list and writes the picked one into the diagram record's
 * Orientation field. The constructor fills the list and selects the stored heading before it
 * connects the signals, so that first selection writes nothing back. From then on every change of
 * row goes into the record at once, and OK or a double-click only closes the dialog as accepted.
 */
#include "TForm_MTOrient.h"

#include <db/Dataset.h>
#include <text/Encoding.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace sketch {

namespace {

constexpr std::array<const char *, 5> Headings = {"No Clue", "North", "South", "East", "West"};

} // namespace

TForm_MTOrient::TForm_MTOrient(db::Dataset &DS_Diagram, QWidget *parent)
    : TPlovexTouchForm(parent)
    , Label1(new QLabel(QStringLiteral("Select Compass Heading"), this))
    , DBListBox1(new QListWidget(this))
    , BtnOK(new QPushButton(QStringLiteral("OK"), this))
    , m_diagram(DS_Diagram)
{
    setObjectName(QStringLiteral("Form_MTOrient"));
    setWindowTitle(QStringLiteral("Compass Heading"));
    Label1->setObjectName(QStringLiteral("Label1"));
    DBListBox1->setObjectName(QStringLiteral("DBListBox1"));
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    for (const char *heading : Headings)
        DBListBox1->addItem(QString::fromLatin1(heading));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(DBListBox1);
    layout->addWidget(BtnOK);
    showStoredHeading();
    connect(DBListBox1, &QListWidget::currentRowChanged, this, &TForm_MTOrient::HeadingPicked);
    connect(DBListBox1, &QListWidget::itemDoubleClicked, this, &TForm_MTOrient::HeadingDoubleClicked);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TForm_MTOrient::showStoredHeading()
{
    const QString stored = text::toQString(m_diagram.fieldByName("Orientation").asString());
    const QList<QListWidgetItem *> found = DBListBox1->findItems(stored, Qt::MatchExactly);
    // A stored text that equals none of the five headings, or an empty one, gives row -1: nothing
    // is selected and the field keeps its text.
    DBListBox1->setCurrentRow(found.isEmpty() ? -1 : DBListBox1->row(found.front()));
}

void TForm_MTOrient::HeadingPicked(int row)
{
    // Row -1 means that no item is current; item(-1) would return null.
    if (row >= 0)
        m_diagram.fieldByName("Orientation").setAsString(text::fromQString(DBListBox1->item(row)->text()));
}

void TForm_MTOrient::HeadingDoubleClicked()
{
    BtnOK->setFocus();
    accept();
}

} // namespace sketch
