// The unexpected-exception box and the audit message dialog.
#include "printing/AuditMessageForm.h"
#include "printing/ReportBlocks.h"

#include <testcases/TestCases.h>

#include <core/ProgInfo.h>
#include <dialogs/MessageBox.h>

#include <FormGeometry.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(UnexpectedExceptionTest, ShowsAnErrorBoxNamingWhomToNotify)
{
    dialogs::ScriptedMessages boxes;
    printing::ShowUnexpectedException("Disk full");
    ASSERT_EQ(boxes.messages().size(), 1u);
    const dialogs::Message &box = boxes.messages().front();
    EXPECT_EQ(box.style, dialogs::Style::Error);
    EXPECT_EQ(box.buttons, dialogs::Buttons::Ok);
    EXPECT_EQ(box.text, "Unexpected Exception\r\nDisk full\r\nPlease Notify " + core::GetSupportName());
}

struct Geometry
{
    const char *control;
    QRect rect;
};

// In the font the screenshots are kept in, whose caption fits the check box as the original's did
// (a wider font widens the box: the dialog's shot checks its caption in the system font).
// Label at (20, 10), 345 x 140; the check box 10 below it, 220 x 17; the buttons at
// 10 + 140 + 17 + 20 = 187, centred at a quarter and three quarters of 400:
// 100 - 107 / 2 = 46.5 and 300 - 75 / 2 = 262.5, whole parts.
const Geometry geometries[] = {
    {"MessageLabel", QRect(20, 10, 345, 140)},
    {"AlwaysShowCheck", QRect(20, 160, 220, 17)},
    {"IgnoreButton", QRect(46, 187, 107, 25)},
    {"CancelButton", QRect(262, 187, 75, 25)},
};

class AuditFormGeometryTest : public testcases::TestWithCase<Geometry>
{
};

CASE_TEST(AuditFormGeometryTest, PlacesTheControl)
{
    const formcheck::FixedLook look;
    const std::unique_ptr<printing::TAuditMessageForm> form = printing::CreateAuditMessageForm(nullptr);
    const auto *control = form->findChild<QWidget *>(QString::fromLatin1(GetParam().control));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->geometry(), GetParam().rect);
}

INSTANTIATE_CASES(Controls, AuditFormGeometryTest, geometries);

TEST(AuditFormTest, IsAHiddenDialogReadyToBeFilledIn)
{
    const std::unique_ptr<printing::TAuditMessageForm> form = printing::CreateAuditMessageForm(nullptr);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->size(), QSize(400, 270));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Audit Message"));
    EXPECT_TRUE(form->MessageLabel->text().isEmpty());
    EXPECT_TRUE(form->MessageLabel->wordWrap());
    EXPECT_EQ(form->MessageLabel->font().pointSize(), 8);
    EXPECT_EQ(form->AlwaysShowCheck->text(), QStringLiteral("Always Show this Message in this claim"));
    EXPECT_TRUE(form->AlwaysShowCheck->isChecked());
    EXPECT_EQ(form->IgnoreButton->text(), QStringLiteral("Ignore Warning"));
    EXPECT_EQ(form->CancelButton->text(), QStringLiteral("Cancel"));
}

TEST(AuditFormTest, IgnoreAcceptsAndCancelRejects)
{
    const std::unique_ptr<printing::TAuditMessageForm> form = printing::CreateAuditMessageForm(nullptr);
    form->IgnoreButton->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    form->CancelButton->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

TEST(AuditFormTest, AnOwnerKeepsNoFormFreedBeforeIt)
{
    QWidget owner;
    {
        const std::unique_ptr<printing::TAuditMessageForm> form = printing::CreateAuditMessageForm(&owner);
        EXPECT_EQ(form->parentWidget(), &owner);
    }
    EXPECT_TRUE(owner.findChildren<printing::TAuditMessageForm *>().isEmpty());
}

} // namespace
