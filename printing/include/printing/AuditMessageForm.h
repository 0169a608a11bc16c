// The audit message dialog: a warning text, "Always Show this Message in this claim" and the
// buttons "Ignore Warning" (accepts) and "Cancel" (rejects). The caller fills in the text, shows it
// modally and frees it.
#pragma once

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;

namespace printing {

class TAuditMessageForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAuditMessageForm(QWidget *owner = nullptr);

    QLabel *MessageLabel;
    QCheckBox *AlwaysShowCheck;
    QPushButton *IgnoreButton;
    QPushButton *CancelButton;
};

// Hidden, centred on the screen. With an owner, free the form before the owner goes.
std::unique_ptr<TAuditMessageForm> CreateAuditMessageForm(QWidget *owner);

} // namespace printing
