#include "dialogs/ModalForms.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A form as the programs build them: an edit, an OK button (the default) and a Cancel button.
class SmallForm : public QDialog
{
public:
    explicit SmallForm(const char *name)
    {
        setObjectName(QString::fromLatin1(name));
        setWindowTitle(QStringLiteral("Small Form"));
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("NameEdit"));
        auto *ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("OKButton"));
        ok->setDefault(true);
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName(QStringLiteral("CancelButton"));
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }

    void click(const char *button) { findChild<QPushButton *>(QString::fromLatin1(button))->click(); }

    QLineEdit *edit;
};

// Each test has its own offscreen application: another test of the binary needs none at all.
class ModalFormsTest : public testing::Test
{
protected:
    ModalFormsTest()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        m_application.emplace(m_argc, m_argv);
    }

private:
    int m_argc = 1;
    char m_name[14] = "dialogs_tests";
    char *m_argv[2] = {m_name, nullptr};
    std::optional<QApplication> m_application;
};

TEST_F(ModalFormsTest, AScriptPlaysTheUserFormByFormAndRecordsTheFormsShown)
{
    dialogs::ScriptedForms script;
    script.queueStep([](QDialog &form) {
        static_cast<SmallForm &>(form).edit->setText(QStringLiteral("typed"));
        static_cast<SmallForm &>(form).click("CancelButton");
    });
    SmallForm first("FirstForm");
    SmallForm second("SecondForm");

    EXPECT_TRUE(dialogs::formsMeetAUser());
    EXPECT_EQ(dialogs::showModal(first), QDialog::Rejected);
    EXPECT_EQ(first.edit->text(), QStringLiteral("typed"));
    // The queue is empty: the second form is answered with its default button, OK.
    EXPECT_EQ(dialogs::showModal(second), QDialog::Accepted);
    EXPECT_EQ(script.formsShown(), (std::vector<std::string>{"FirstForm", "SecondForm"}));
    EXPECT_EQ(script.stepsLeft(), 0u);
}

TEST_F(ModalFormsTest, WithoutADisplayAFormIsAnsweredWithItsDefaultButtonOnStderr)
{
    SmallForm form("SettingsForm");
    EXPECT_FALSE(dialogs::formsMeetAUser());
    testing::internal::CaptureStderr();
    EXPECT_EQ(dialogs::showModal(form), QDialog::Accepted);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Form \"Small Form\" answered with its default button\n");
}

} // namespace
