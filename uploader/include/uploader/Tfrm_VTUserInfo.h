// "Varentis User Information": the machine user's web API settings in UserP.ini (service user name,
// password, address and check period) and the choice of the machine user. Every control keeps its
// component name as objectName.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace uploader {

class tnedit;

class Tfrm_VTUserInfo : public QDialog
{
    Q_OBJECT

public:
    explicit Tfrm_VTUserInfo(QWidget *parent = nullptr);
    ~Tfrm_VTUserInfo() override;

    // Fills the controls from the machine user's section. A stored password that is not in code form
    // leaves the password empty and shows PasswordNotice.
    void FormShow();

    QLabel *Label5;
    QLabel *Label9;
    QLabel *Label10;
    QPushButton *BitBtn2;
    QLabel *Label3;
    QLineEdit *NameEdit;
    QLabel *Label7;
    QLineEdit *PasswordEdit;
    // Shown while the stored password could not be read.
    QLabel *PasswordNotice;
    QLabel *Label4;
    QLineEdit *URLEdit;
    QLabel *Label1;
    tnedit *tnedit1;
    QLabel *Label2;
    QPushButton *BitBtn3;
    QPushButton *BitBtn1;

public slots:
    // "Select User": the picker; after a pick the new machine user's name and login are shown.
    void BitBtn2Click();
    // "OK": the four settings written, then the dialog closes.
    void BitBtn3Click();

private:
    void showLogin();
};

// The tray menu's "Settings": the dialog filled and shown modally. When it cannot be filled the
// application's error box says why and the dialog is not shown.
void ShowSettingsDialog(QWidget *parent);

} // namespace uploader
