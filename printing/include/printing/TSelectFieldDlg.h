// "Select Merge Field": the dialog through which a document editor picks a merge field. The left
// grid lists the merge-field groups of RFGROUPS.DB offered in this product, the right grid the
// fields of the current group from RPTFIELD.DB. SelectMergeField (MergeFields.h) makes, shows and
// frees it; the grids' current rows are the tables' current rows, as data-aware grids keep them.
#pragma once

#include <core/TPlovexTouchForm.h>
#include <db/Dataset.h>

class QPushButton;
class QTableWidget;
class QTimer;
class QWidget;

namespace printing {

class TSelectFieldDlg : public core::TPlovexTouchForm
{
    Q_OBJECT

public:
    // Posted by a double-click on the field grid; its handler starts the accept timer.
    static constexpr int AcceptFieldMessage = 1124;
    static constexpr int AcceptDelayMs = 500;

    // REQUIRES: the claims database alias is set (the help topic is read from it).
    explicit TSelectFieldDlg(QWidget *parent = nullptr);
    ~TSelectFieldDlg() override;

    // Lists the groups of the open, filtered group table and makes the first current.
    void FormShow();

    db::Dataset FieldTable; // RPTFIELD.DB
    db::Dataset GroupTable; // RFGROUPS.DB
    // Null until the constructor makes them: the form's event filter sees events before that.
    QWidget *TopPanel = nullptr;
    QPushButton *HelpBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *OKBtn = nullptr;
    QTableWidget *GroupGrid = nullptr;
    QTableWidget *FieldGrid = nullptr;
    QTimer *AcceptTimer = nullptr;
    int HelpContext = 0;

public slots:
    void GroupChanged(int row);
    void FieldChanged(int row);
    void FieldGridDblClick();
    void AcceptTimerTimer();

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void listFields();
};

} // namespace printing
