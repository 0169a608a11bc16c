#include "uploader/Tfrm_VTUserInfo.h"

#include "Boxes.h"
#include "Tfrm_pick_name.h"
#include "tnedit.h"
#include "uploader/Scrambler.h"
#include "uploader/Settings.h"
#include "uploader/TfrmVTMain.h"

#include <dialogs/ModalForms.h>
#include <text/Encoding.h>
#include <text/Errors.h>

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace uploader {

namespace {

constexpr int ClientWidth = 564;
constexpr int ClientHeight = 246;

template <typename Widget> Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

Tfrm_VTUserInfo::Tfrm_VTUserInfo(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_VTUserInfo"));
    setWindowTitle(QStringLiteral("Varentis User Information"));
    setFont(QFont(QStringLiteral("Arial")));
    resize(ClientWidth, ClientHeight);

    Label5 = named(new QLabel(QStringLiteral("PLOVEX Varentis Login Information"), this), "Label5");
    QFont bold = Label5->font();
    bold.setBold(true);
    Label5->setFont(bold);
    Label9 = named(new QLabel(QStringLiteral("Plovex User"), this), "Label9");
    Label10 = named(new QLabel(QStringLiteral("MANAGER"), this), "Label10");
    BitBtn2 = named(new QPushButton(QStringLiteral("Select User"), this), "BitBtn2");
    Label3 = named(new QLabel(QStringLiteral("User Name"), this), "Label3");
    NameEdit = named(new QLineEdit(this), "NameEdit");
    Label7 = named(new QLabel(QStringLiteral("Password"), this), "Label7");
    PasswordEdit = named(new QLineEdit(this), "PasswordEdit");
    PasswordEdit->setEchoMode(QLineEdit::Password);
    PasswordEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    PasswordNotice =
        named(new QLabel(QStringLiteral("The stored password could not be read: please type it again."), this),
            "PasswordNotice");
    PasswordNotice->hide();
    Label4 = named(new QLabel(QStringLiteral("URL "), this), "Label4");
    URLEdit = named(new QLineEdit(this), "URLEdit");
    Label1 = named(new QLabel(QStringLiteral("Check for new Varentis Claims every :"), this), "Label1");
    tnedit1 = named(new tnedit(this), "tnedit1");
    tnedit1->setIntOnly(true);
    tnedit1->setRange(LeastCheckMinutes, MostCheckMinutes);
    tnedit1->setText(QStringLiteral("5"));
    Label2 = named(new QLabel(QStringLiteral("minutes."), this), "Label2");
    BitBtn3 = named(new QPushButton(QStringLiteral("OK"), this), "BitBtn3");
    BitBtn3->setDefault(true);
    BitBtn1 = named(new QPushButton(QStringLiteral("Cancel"), this), "BitBtn1");
    connect(BitBtn2, &QPushButton::clicked, this, &Tfrm_VTUserInfo::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &Tfrm_VTUserInfo::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    auto *grid = new QGridLayout;
    grid->addWidget(Label9, 0, 0);
    grid->addWidget(Label10, 0, 1);
    grid->addWidget(BitBtn2, 0, 2);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(NameEdit, 1, 1, 1, 2);
    grid->addWidget(Label7, 2, 0);
    grid->addWidget(PasswordEdit, 2, 1, 1, 2);
    grid->addWidget(PasswordNotice, 3, 1, 1, 2);
    grid->addWidget(Label4, 4, 0);
    grid->addWidget(URLEdit, 4, 1, 1, 2);
    auto *period = new QHBoxLayout;
    period->addWidget(Label1);
    period->addWidget(tnedit1);
    period->addWidget(Label2);
    period->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label5);
    layout->addLayout(grid);
    layout->addLayout(period);
    layout->addLayout(buttons);
    // Tab goes top to bottom, and the dialog opens at the top: a dialog whose first control is a
    // button otherwise gives the first focus to its default button, which left "Select User" the
    // last stop of the chain.
    QWidget *const tabOrder[] = {BitBtn2, NameEdit, PasswordEdit, URLEdit, tnedit1, BitBtn3, BitBtn1};
    for (std::size_t index = 1; index < std::size(tabOrder); ++index)
        setTabOrder(tabOrder[index - 1], tabOrder[index]);
    BitBtn2->setFocus(Qt::OtherFocusReason);
    // Centred on the screen, at the size it will show in: a dialog is otherwise centred on its
    // parent, the tray tool's hidden main form.
    if (const QScreen *display = QGuiApplication::primaryScreen())
        move(display->availableGeometry().center()
            - QRect(QPoint(0, 0), size().expandedTo(minimumSizeHint())).center());
}

Tfrm_VTUserInfo::~Tfrm_VTUserInfo() = default;

void Tfrm_VTUserInfo::FormShow()
{
    showLogin();
    const std::string offered = ReadUserSetting("DEFVTURLV2", DefaultServiceURL);
    URLEdit->setText(text::toQString(ReadUserSetting("VTURLV2", offered)));
    tnedit1->setText(text::toQString(ReadUserSetting("CheckMinutes", "5")));
}

void Tfrm_VTUserInfo::showLogin()
{
    Label10->setText(text::toQString(MachineUserName));
    NameEdit->setText(text::toQString(ReadUserSetting("VTUser", "")));
    // A damaged code must not lock the user out of the one place where the password is typed again;
    // what is stored stays as it is until the dialog is saved.
    try {
        PasswordEdit->setText(text::toQString(UnscrambleCodes(ReadUserSetting("VTPass", ""))));
        PasswordNotice->hide();
    } catch (const platform::ConvertError &) {
        PasswordEdit->clear();
        PasswordNotice->show();
    }
}

void Tfrm_VTUserInfo::BitBtn2Click()
{
    try {
        Tfrm_pick_name picker(this);
        picker.FormShow();
        if (dialogs::showModal(picker) == QDialog::Accepted)
            showLogin();
    } catch (const std::exception &error) {
        showApplicationError(error.what());
    }
}

void Tfrm_VTUserInfo::BitBtn3Click()
{
    try {
        // Enter reaches OK with the caret still in the minutes: the bounds a click on OK applies,
        // by taking the focus from the edit, apply here too.
        tnedit1->DoExit();
        // Every text converted before the first write: a character Windows-1252 lacks must not
        // leave the settings half written.
        const std::string user = text::fromQString(NameEdit->text());
        const std::string password = ScrambleToCodes(text::fromQString(PasswordEdit->text()));
        const std::string url = text::fromQString(URLEdit->text());
        const std::string minutes = text::fromQString(tnedit1->text());
        WriteUserSetting("VTUser", user);
        WriteUserSetting("VTPass", password);
        WriteUserSetting("VTURLV2", url);
        WriteUserSetting("CheckMinutes", minutes);
        accept();
    } catch (const std::exception &error) {
        showApplicationError(error.what());
    }
}

void ShowSettingsDialog(QWidget *parent)
{
    Tfrm_VTUserInfo form(parent);
    try {
        form.FormShow();
    } catch (const platform::Error &error) {
        showApplicationError(error.what());
        return;
    }
    dialogs::showModal(form);
}

} // namespace uploader
