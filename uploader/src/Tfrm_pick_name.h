// "Select User" (not API): the users of the claims database's CONTROL.DB, one of whom becomes the
// machine user. The grid's current row is the table's current row, as a data-aware grid keeps it.
#pragma once

#include <db/Dataset.h>

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace uploader {

class Tfrm_pick_name : public QDialog
{
    Q_OBJECT

public:
    explicit Tfrm_pick_name(QWidget *parent = nullptr);
    ~Tfrm_pick_name() override;

    // Opens CONTROL.DB in the GetClaimsDBPath folder, lists its users and makes the first whose
    // UserName equals MachineUserName (letter case aside) the current row. Raises platform::Error
    // when the table cannot be opened.
    void FormShow();
    void FormClose();

    QLabel *Label1;
    QTableWidget *DBGrid1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn1;
    db::Dataset tbl_Control;

public slots:
    // The current row becomes the machine user (Varentis.ini is written at once); no password is asked.
    void BitBtn2Click();
    void BitBtn1Click();

protected:
    void done(int result) override;

private:
    void followGrid(int row);
};

} // namespace uploader
