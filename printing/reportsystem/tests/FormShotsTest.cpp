// The claim printer's own dialogs as a person sees them, shown offscreen in a fixed look: every
// control whole and apart, the window on the screen, and the screenshot as kept in
// reportsystem/tests/golden (UPDATE_GOLDEN=1 rewrites it; look at it before keeping it).
#include "FormGeometry.h"
#include "GoldenPage.h"
#include "ReportSystemFixture.h"
#include "TestApplication.h"

#include <testcases/TestCases.h>

#include <printing/AttachmentEditor.h>
#include <printing/AuditMessageForm.h>
#include <printing/RtfMessageDialog.h>
#include <printing/TMTSetupForm.h>
#include <text/DateTime.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

[[maybe_unused]] const testing::Environment *const shotsEnvironment =
    testing::AddGlobalTestEnvironment(new testapp::QtApplicationEnvironment);

// A screenshot may differ this much with another FreeType build's glyphs.
constexpr double DialogShotChangedShare = 0.004;

using printing::MsgDlgBtn;
using printing::MsgDlgType;

struct DialogShot
{
    const char *name;
    std::function<std::unique_ptr<QWidget>()> make;
};

text::TDateTime shotDay()
{
    return text::TDateTime{text::EncodeDate(2026, 12, 14).days};
}

const DialogShot dialogShots[] = {
    {"AuditMessage",
        [] {
            auto form = std::make_unique<printing::TAuditMessageForm>();
            form->MessageLabel->setText(QStringLiteral("The estimate's totals differ from the claim's coverage "
                                                       "amounts. Print anyway?"));
            return std::unique_ptr<QWidget>(std::move(form));
        }},
    {"RtfWarning",
        [] {
            return std::unique_ptr<QWidget>(printing::CreateRtfMessageDialog(
                "{\\rtf1 The flood audit found {\\b three} items without a coverage.\\par Print the claim anyway?}",
                MsgDlgType::Warning, MsgDlgBtn::Yes | MsgDlgBtn::No | MsgDlgBtn::Cancel));
        }},
    {"RtfInformation",
        [] {
            return std::unique_ptr<QWidget>(
                printing::CreateRtfMessageDialog("Nothing to print", MsgDlgType::Information, MsgDlgBtn::OK));
        }},
    {"AttachmentInfo",
        [] { return std::unique_ptr<QWidget>(std::make_unique<printing::TVT_AttachmentInfo>(shotDay)); }},
};

void expectShownWhole(QWidget &dialog, const std::string &name)
{
    dialog.show();
    QApplication::processEvents();
    EXPECT_THAT(formcheck::layoutFaults(dialog), testing::IsEmpty());
    golden::expectGoldenImage(dialog.grab().toImage(),
        std::filesystem::path(PROJECT_SOURCE_DIR) / "printing/reportsystem/tests/golden" / (name + ".png"),
        DialogShotChangedShare);
}

class DialogShotTest : public testcases::TestWithCase<DialogShot>
{
};

CASE_TEST(DialogShotTest, ShowsEveryControlWhole)
{
    const formcheck::FixedLook look;
    const std::unique_ptr<QWidget> dialog = GetParam().make();
    expectShownWhole(*dialog, GetParam().name);
}

// Made in the system's own font, wider than the screenshots': every caption still whole.
CASE_TEST(DialogShotTest, ShowsEveryCaptionWholeInTheSystemFont)
{
    const formcheck::FixedLook look(formcheck::systemFont());
    const std::unique_ptr<QWidget> dialog = GetParam().make();
    dialog->show();
    QApplication::processEvents();
    EXPECT_THAT(formcheck::layoutFaults(*dialog), testing::IsEmpty());
}

INSTANTIATE_CASES(Dialogs, DialogShotTest, dialogShots,
    [](const testing::TestParamInfo<DialogShot> &shot) { return std::string(shot.param.name); });

// The setup dialog as a report run shows it: the report system's printers and formats filled in.
class SetupDialogShotTest : public reportsystemtest::ReportSystemFixture
{
};

TEST_F(SetupDialogShotTest, ShowsEveryControlWhole)
{
    const formcheck::FixedLook look;
    m_forms.queueStep([](QDialog &form) {
        // The file destination starts in this machine's documents folder: the picture shows one
        // home folder wherever it is taken.
        for (QLineEdit *edit : form.findChildren<QLineEdit *>())
            edit->setText(edit->text().replace(QDir::homePath(), QStringLiteral("/home/adjuster")));
        expectShownWhole(form, "ReportSetup");
        dynamic_cast<printing::TMTSetupForm &>(form).CancelBB->click();
    });
    m_system.ExecuteForUser("ADJUSTER", 7);
}

TEST_F(SetupDialogShotTest, ShowsEveryCaptionWholeInTheSystemFont)
{
    const formcheck::FixedLook look(formcheck::systemFont());
    m_forms.queueStep([](QDialog &form) {
        form.show();
        QApplication::processEvents();
        EXPECT_THAT(formcheck::layoutFaults(form), testing::IsEmpty());
        dynamic_cast<printing::TMTSetupForm &>(form).CancelBB->click();
    });
    m_system.ExecuteForUser("ADJUSTER", 7);
}

} // namespace
