/*
 * Lets the user pick one row of the CONTROL.DB table and saves it as the machine user. The caller
 * runs FormShow before showing the dialog; it opens the table and copies the names into a grid.
 * From then on the table's cursor follows the grid's current row, so OK reads its fields straight
 * from the table. Grid rows must therefore stay in table order, one per record.
 */
#include "Tfrm_pick_name.h"

#include "Boxes.h"
#include "uploader/Settings.h"

#include <files/Paths.h>
#include <text/Encoding.h>
#include <text/Errors.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace uploader {

namespace {

constexpr int UserNameColumnWidth = 190;

} // namespace

Tfrm_pick_name::Tfrm_pick_name(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_pick_name"));
    setWindowTitle(QStringLiteral("Select User"));
    setFont(QFont(QStringLiteral("Tahoma")));

    Label1 = new QLabel(
        QStringLiteral("Select the Plovex User used \r\nwhen uploading claims to the \r\nPlovex Data Warehouse."),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));

    DBGrid1 = new QTableWidget(0, 1, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("UserName")});
    DBGrid1->setColumnWidth(0, UserNameColumnWidth);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    // Reports keyboard moves as well as clicks, so the cursor follows both.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { followGrid(row); });

    BitBtn2 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setDefault(true);
    BitBtn1 = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(BitBtn2, &QPushButton::clicked, this, &Tfrm_pick_name::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_pick_name::BitBtn1Click);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(DBGrid1);
    layout->addLayout(buttons);
}

Tfrm_pick_name::~Tfrm_pick_name() = default;

void Tfrm_pick_name::FormShow()
{
    // Closed first, so a repeated call can set the path and name again and reads fresh records.
    tbl_Control.close();
    tbl_Control.setDatabaseName(files::toPath(GetClaimsDBPath()));
    tbl_Control.setTableName("CONTROL.DB");
    tbl_Control.open();

    DBGrid1->setRowCount(0);
    for (tbl_Control.first(); !tbl_Control.eof(); tbl_Control.next()) {
        const int row = DBGrid1->rowCount();
        DBGrid1->insertRow(row);
        DBGrid1->setItem(row, 0, new QTableWidgetItem(text::toQString(tbl_Control.fieldByName("UserName").asString())));
    }
    // The fill loop leaves the cursor past the last record.
    tbl_Control.first();
    tbl_Control.locate("UserName", {MachineUserName}, db::LocateOption::CaseInsensitive);
    // Record numbers count from 1 and grid rows from 0: record 3 is row 2.
    if (!tbl_Control.isEmpty())
        DBGrid1->selectRow(static_cast<int>(tbl_Control.recNo()) - 1);
}

void Tfrm_pick_name::followGrid(int row)
{
    // Qt passes row -1 when the grid has no current cell.
    if (row < 0 || !tbl_Control.isActive())
        return;
    // Counted from the first record: row 2 moves two on, to the third.
    tbl_Control.first();
    tbl_Control.moveBy(row);
}

void Tfrm_pick_name::BitBtn2Click()
{
    try {
        // Must come before accept(), which closes the table through done(). If saving throws, the
        // dialog stays open.
        SaveMachineUser(tbl_Control.fieldByName("UserName").asString(), tbl_Control.fieldByName("UserID").asInteger(),
            tbl_Control.fieldByName("AccessLevel").asInteger());
        accept();
    } catch (const std::exception &error) {
        showApplicationError(error.what());
    }
}

void Tfrm_pick_name::BitBtn1Click()
{
    reject();
}

void Tfrm_pick_name::FormClose()
{
    tbl_Control.close();
}

// OK, Cancel, Escape and the window's close button all end here, so the table is closed whichever
// is used.
void Tfrm_pick_name::done(int result)
{
    FormClose();
    QDialog::done(result);
}

} // namespace uploader
