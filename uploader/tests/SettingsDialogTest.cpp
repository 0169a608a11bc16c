/*
 * Drives the real settings dialog and its user picker against the fixture's settings file and user
 * table, then checks the widgets, the machine-user globals and the bytes on disk. A test sets
 * MachineUserName first, because FormShow loads that user's settings into the edits, and then
 * works the buttons or keys. Forms that open modally are handled by steps queued beforehand in
 * m_forms, and message boxes are collected in m_boxes, so nothing waits for a person. A pick in
 * the picker takes effect at once, while the edits are stored only by OK.
 */
#include "UploaderFixture.h"

#include <testcases/TestCases.h>

#include "Tfrm_pick_name.h"
#include "tnedit.h"
#include "uploader/Scrambler.h"
#include "uploader/Settings.h"
#include "uploader/Tfrm_VTUserInfo.h"

#include <dialogs/ModalForms.h>
#include <files/IniFile.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QTest>

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>

namespace {

using namespace uploadertest;

// The text comes back as UTF-8. There is one overload for each widget class because QLabel and
// QLineEdit have no common base that offers text().
std::string shown(const QLabel *label)
{
    return label->text().toStdString();
}

std::string shown(const QLineEdit *edit)
{
    return edit->text().toStdString();
}

class SettingsDialogTest : public UploaderTest
{
protected:
    // Makes a new IniFile on each call, so the tests read the settings through an object of their
    // own rather than through the one the dialog saves with.
    files::IniFile userSettings() const { return files::IniFile(userSettingsFile()); }

    // Takes the queued steps in order, one for each modal form that opens, and records the names
    // of the forms. A step has to be queued before the call that opens its form, since that call
    // returns only when the form is closed.
    dialogs::ScriptedForms m_forms;
};

TEST_F(SettingsDialogTest, ShowsTheMachineUsersSettings)
{
    // Must be set before FormShow, which picks the section of the settings file by this name.
    uploader::MachineUserName = "ESTIMATOR2";
    uploader::Tfrm_VTUserInfo form;
    form.FormShow();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Varentis User Information"));
    EXPECT_EQ(shown(form.Label10), "ESTIMATOR2");
    EXPECT_EQ(shown(form.NameEdit), "est2-login");
    EXPECT_EQ(shown(form.PasswordEdit), "Ab");
    // The form is never shown in this test, so isVisible() would be false whatever the notice's
    // state. isVisibleTo asks whether it would appear if the form did.
    EXPECT_FALSE(form.PasswordNotice->isVisibleTo(&form));
    EXPECT_EQ(shown(form.URLEdit), "https://claims.example/v2/jwd-api");
    EXPECT_EQ(shown(form.tnedit1), "15");
    EXPECT_TRUE(form.tnedit1->IntOnly());
    // The edit holds the readable password; the echo mode alone hides it on the screen. The mask
    // character comes from the widget's style, so the next check asks the style and not the edit.
    EXPECT_EQ(form.PasswordEdit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(
        form.PasswordEdit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, form.PasswordEdit), '*');
}

// A machine user and the address the dialog must show for him. The rows go down the order of
// preference: the user's own key, then the section's default key, then the built-in address.
struct UrlCase
{
    const char *user;
    const char *expected; // nullptr: the built-in DefaultServiceURL
};

const UrlCase urlCases[] = {
    {"ESTIMATOR2", "https://claims.example/v2/jwd-api"}, // VTURLV2
    {"MANAGER", "https://default.example/v2/jwd-api"}, // only DEFVTURLV2
    {"Estimator1", nullptr}, // neither
};

// UploaderTest already is a GoogleTest fixture, so only the parameter part is mixed in here; a
// second Test base would make the class ambiguous.
class ServiceUrlTest : public UploaderTest, public testcases::WithCase<UrlCase>
{
};

CASE_TEST(ServiceUrlTest, ComesFromTheSectionItsDefaultOrTheBuiltInAddress)
{
    uploader::MachineUserName = GetParam().user;
    uploader::Tfrm_VTUserInfo form;
    form.FormShow();
    // The null pointer has to be tested before a string is made of it, since building a
    // std::string from null is undefined.
    const std::string expected = GetParam().expected ? GetParam().expected : std::string(uploader::DefaultServiceURL);
    EXPECT_EQ(shown(form.URLEdit), expected);
}

INSTANTIATE_CASES(Sections, ServiceUrlTest, urlCases,
    [](const testing::TestParamInfo<UrlCase> &row) { return std::string(row.param.user); });

// The tray tool's main form is never shown; the dialog is its child.
TEST_F(SettingsDialogTest, OpensCentredOnTheScreenNotOnItsHiddenOwner)
{
    QWidget owner;
    // Small and in the corner: its centre is near (28, 25), so a dialog centred on its owner would
    // lie far from the middle of the screen and fail clearly.
    owner.setGeometry(0, 0, 58, 52);
    uploader::Tfrm_VTUserInfo form(&owner);
    form.FormShow();
    form.show();
    // The window system adds the frame only when the window appears, so frame sizes read earlier
    // would not count it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Centred before it has a frame: off by no more than the frame adds (on the hidden owner's
    // centre it stood hundreds of pixels away).
    const QSize frame = form.frameGeometry().size() - form.size();
    // The distance is the horizontal plus the vertical offset. If the frame adds 2 pixels in width
    // and 28 in height, a total offset of up to 30 passes.
    EXPECT_LE((form.frameGeometry().center() - screenCentre).manhattanLength(), frame.width() + frame.height())
        << form.frameGeometry().x() << "," << form.frameGeometry().y();
    form.hide();
}

// Pasted over the five, an address's digits are no number of minutes.
TEST_F(SettingsDialogTest, TheMinutesRefuseAPastedAddress)
{
    uploader::Tfrm_VTUserInfo form;
    form.FormShow();
    form.show();
    form.tnedit1->setFocus(Qt::OtherFocusReason);
    // With everything selected, an accepted paste would replace the 5 completely, so a 5 that is
    // still there means the paste was refused as a whole. Keeping just the digits would have given
    // 1270013772.
    form.tnedit1->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("https://127.0.0.1:3772"));
    // Shift+Insert sends the paste through the edit's own input handling, which setText would not
    // test.
    QTest::keyClick(form.tnedit1, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(shown(form.tnedit1), "5");
    form.hide();
}

TEST_F(SettingsDialogTest, OkWritesTheFourSettingsInOrder)
{
    uploader::MachineUserName = "Estimator1";
    uploader::Tfrm_VTUserInfo form;
    form.FormShow();
    // The spaces around the name are there to be trimmed: the file must hold "VTUser=new-login".
    form.NameEdit->setText(QStringLiteral(" new-login "));
    // Holds a character outside ASCII, which must be stored as the single Windows-1252 byte E9,
    // and a semicolon, which is also the separator of the stored code and must survive as part of
    // the password.
    form.PasswordEdit->setText(QStringLiteral("s\u00e9cret;12"));
    form.URLEdit->setText(QStringLiteral("https://mine.example/v2/jwd-api"));
    form.tnedit1->setText(QStringLiteral("30"));
    m_forms.queueStep([](QDialog &dialog) { dialog.findChild<QPushButton *>(QStringLiteral("BitBtn3"))->click(); });
    EXPECT_EQ(dialogs::showModal(form), QDialog::Accepted);

    const std::string storedPassword = userSettings().ReadString("Estimator1", "VTPass", "");
    // The literal is split because a hex escape takes every hex digit that follows: "\xE9cret"
    // would read the "c" as part of the number.
    EXPECT_EQ(uploader::UnscrambleCodes(storedPassword),
        "s\xE9"
        "cret;12");
    // Estimator1 has no stored settings, so his section is new and stands at the end of the file.
    // Comparing the bytes fixes the order of the keys and the CRLF line ends as well as the
    // values.
    EXPECT_THAT(fileBytes(userSettingsFile()),
        testing::EndsWith("[Estimator1]\r\nVTUser=new-login\r\nVTPass=" + storedPassword
            + "\r\nVTURLV2=https://mine.example/v2/jwd-api\r\nCheckMinutes=30\r\n"));
}

TEST_F(SettingsDialogTest, APasswordWithACharacterWindows1252LacksWritesNothing)
{
    uploader::MachineUserName = "ESTIMATOR2";
    uploader::Tfrm_VTUserInfo form;
    form.FormShow();
    const std::string before = fileBytes(userSettingsFile());
    // VTUser comes before VTPass in the file. A save that noticed the bad password only on
    // reaching it would already have stored this name, which the comparison of the bytes would
    // show.
    form.NameEdit->setText(QStringLiteral("changed"));
    form.PasswordEdit->setText(QStringLiteral("\u0416"));
    form.BitBtn3->click();
    EXPECT_EQ(fileBytes(userSettingsFile()), before);
    // An ASSERT, because the next line reads the first message and there must be one.
    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_EQ(m_boxes.messages()[0].style, dialogs::Style::Error);
}

TEST_F(SettingsDialogTest, APickedUserIsShownAndSavedEvenWhenTheDialogIsThenCancelled)
{
    uploader::MachineUserName = "ESTIMATOR2";
    uploader::Tfrm_VTUserInfo form;
    form.FormShow();
    m_forms.queueStep([](QDialog &dialog) {
        // The cast is unchecked and relies on the order of the steps: this one is queued first,
        // and the picker is the first form to open.
        auto &picker = static_cast<uploader::Tfrm_pick_name &>(dialog);
        picker.DBGrid1->selectRow(0);
        picker.BitBtn2->click();
    });
    // Left waiting while the picker runs; it is used when the settings dialog itself is shown
    // modally below.
    m_forms.queueStep([](QDialog &dialog) { dialog.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click(); });
    form.BitBtn2->click();
    EXPECT_EQ(shown(form.Label10), "MANAGER");
    EXPECT_EQ(shown(form.NameEdit), "manager-login");
    EXPECT_EQ(shown(form.PasswordEdit), "");
    EXPECT_EQ(dialogs::showModal(form), QDialog::Rejected);

    EXPECT_EQ(m_forms.formsShown(), (std::vector<std::string>{"frm_pick_name", "frm_VTUserInfo"}));
    // The pick has already changed the globals and written the machine-user file, so cancelling
    // the settings dialog does not bring the former user back.
    EXPECT_EQ(uploader::MachineUserName, "MANAGER");
    EXPECT_EQ(uploader::MachineUID, 1);
    EXPECT_EQ(uploader::MachineAccessLevel, 10);
    EXPECT_EQ(fileBytes(uploader::MachineUserFile()), "[MachineUser]\r\nUser=MANAGER\r\nUID=1\r\nALevel=10\r\n");
}

// The row counts from 0, as the grid does.
struct PreselectionCase
{
    const char *machineUser;
    int expectedRow;
};

const PreselectionCase preselectionCases[] = {
    {"ESTIMATOR2", 2}, {"estimator2", 2}, // letter case aside
    {"NOBODY", 0}, // none found: the first row
};

class PickerPreselectionTest : public UploaderTest, public testcases::WithCase<PreselectionCase>
{
};

CASE_TEST(PickerPreselectionTest, StartsOnTheMachineUser)
{
    uploader::MachineUserName = GetParam().machineUser;
    uploader::Tfrm_pick_name picker;
    picker.FormShow();
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Select User"));
    ASSERT_EQ(picker.DBGrid1->rowCount(), 4);
    EXPECT_EQ(picker.DBGrid1->item(1, 0)->text(), QStringLiteral("Estimator1"));
    EXPECT_EQ(picker.DBGrid1->currentRow(), GetParam().expectedRow);
    // The grid and the table behind it must stand on the same user, because OK takes the current
    // one. Records count from 1 and grid rows from 0, so ESTIMATOR2 is row 2 and record 3.
    EXPECT_EQ(picker.tbl_Control.recNo(), static_cast<std::size_t>(GetParam().expectedRow + 1));
}

INSTANTIATE_CASES(MachineUsers, PickerPreselectionTest, preselectionCases,
    [](const testing::TestParamInfo<PreselectionCase> &row) { return std::string(row.param.machineUser); });

using PickerTest = SettingsDialogTest;

TEST_F(PickerTest, OkMakesTheCurrentRowTheMachineUserWithoutAPassword)
{
    uploader::MachineUserName = "MANAGER";
    uploader::Tfrm_pick_name picker;
    picker.FormShow();
    picker.DBGrid1->selectRow(2);
    // No form step is queued: the click alone completes the pick, with no question for a password
    // in between.
    picker.BitBtn2->click();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_FALSE(picker.tbl_Control.isActive());
    EXPECT_EQ(uploader::MachineUserName, "ESTIMATOR2");
    EXPECT_EQ(uploader::MachineUID, 7);
    EXPECT_EQ(uploader::MachineAccessLevel, 3);
    EXPECT_EQ(fileBytes(uploader::MachineUserFile()), "[MachineUser]\r\nUser=ESTIMATOR2\r\nUID=7\r\nALevel=3\r\n");
}

TEST_F(PickerTest, CancelChangesNothing)
{
    // All three globals start from the MANAGER's values, and the row selected below is another
    // user's, so a cancel that still took over the selection would show.
    uploader::MachineUserName = "MANAGER";
    uploader::MachineUID = 1;
    uploader::MachineAccessLevel = 10;
    uploader::Tfrm_pick_name picker;
    picker.FormShow();
    picker.DBGrid1->selectRow(2);
    picker.BitBtn1->click();
    EXPECT_EQ(picker.result(), QDialog::Rejected);
    EXPECT_FALSE(picker.tbl_Control.isActive());
    EXPECT_EQ(uploader::MachineUserName, "MANAGER");
    EXPECT_EQ(uploader::MachineUID, 1);
    EXPECT_FALSE(fs::exists(uploader::MachineUserFile()));
}

// The stored code consists of numbers, so a notice free of digits cannot quote any of it. The cast
// is needed because isdigit is undefined for negative values, which a plain char can have in UTF-8
// text.
bool holdsADigit(const std::string &text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The dialog is where a damaged password is typed again: it opens with the password empty and a
// notice that quotes nothing of the code, and a cancel leaves the stored code alone.
TEST_F(SettingsDialogTest, ADamagedPasswordOpensTheDialogEmptyWithANoticeWithoutTheCodeText)
{
    uploader::MachineUserName = "BROKEN";
    // Starts with a text the dialog never shows. If the step did not run, this would stay and the
    // check for an empty password would fail instead of passing by accident.
    std::string password = "not read";
    std::string notice;
    // ShowSettingsDialog makes the form itself and returns after it has closed, so the widgets can
    // be read only from inside the step.
    m_forms.queueStep([&](QDialog &dialog) {
        const auto &form = static_cast<uploader::Tfrm_VTUserInfo &>(dialog);
        password = shown(form.PasswordEdit);
        if (form.PasswordNotice->isVisibleTo(&dialog))
            notice = shown(form.PasswordNotice);
        dialog.reject();
    });
    uploader::ShowSettingsDialog(nullptr);
    EXPECT_EQ(m_forms.formsShown(), std::vector<std::string>{"frm_VTUserInfo"});
    EXPECT_TRUE(m_boxes.messages().empty());
    EXPECT_EQ(password, "");
    EXPECT_FALSE(notice.empty());
    EXPECT_FALSE(holdsADigit(notice)) << notice;
    EXPECT_EQ(userSettings().ReadString("BROKEN", "VTPass", ""), "12;x4;7;");
}

TEST_F(SettingsDialogTest, AMissingUserTableGivesTheDatabaseErrorBox)
{
    uploader::MachineUserName = "ESTIMATOR2";
    // Without the user table the picker cannot list anyone. The click must end in one error box
    // naming the file, with no picker opened and the former user still shown.
    fs::remove(database() / "CONTROL.DB");
    uploader::Tfrm_VTUserInfo form;
    form.FormShow();
    form.BitBtn2->click();
    EXPECT_TRUE(m_forms.formsShown().empty());
    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_EQ(m_boxes.messages()[0].style, dialogs::Style::Error);
    EXPECT_THAT(m_boxes.messages()[0].text, testing::HasSubstr("CONTROL.DB"));
    EXPECT_EQ(shown(form.Label10), "ESTIMATOR2");
}

// --- The settings by keyboard

class SettingsKeyboardTest : public SettingsDialogTest
{
protected:
    // The dialog shown and active, the machine user Estimator1's (no settings stored).
    void showForm()
    {
        uploader::MachineUserName = "Estimator1";
        m_form.FormShow();
        m_form.show();
        // Key events and focusWidget() need an active window; until there is one the application
        // has no focus widget.
        QApplication::setActiveWindow(&m_form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_form));
    }
    static std::string focusName()
    {
        // There may be no focus widget, and then a readable placeholder appears in the list of
        // stops rather than a null pointer being followed.
        const QWidget *focus = QApplication::focusWidget();
        return focus ? focus->objectName().toStdString() : std::string("(none)");
    }

    uploader::Tfrm_VTUserInfo m_form;
};

TEST_F(SettingsKeyboardTest, TabGoesTopToBottomFromSelectUser)
{
    showForm();
    std::vector<std::string> stops{focusName()};
    // Seven Tabs give eight stops with the starting one. The last must be the first again, which
    // shows that the ring closes and has no further stop.
    for (int step = 0; step < 7; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops.push_back(focusName());
    }
    EXPECT_EQ(stops, (std::vector<std::string>{"BitBtn2", "NameEdit", "PasswordEdit", "URLEdit", "tnedit1", "BitBtn3",
                         "BitBtn1", "BitBtn2"}));
    m_form.hide();
}

struct EnterCase
{
    const char *name;
    const char *typed; // over the whole text
    const char *stored;
};

// Enter in the minutes reaches OK without leaving the edit: the bounds are those of a click.
const EnterCase enterCases[] = {
    {"Zero", "0", "1"},
    {"Emptied", "", "1"},
    {"WithinTheRange", "250", "250"},
    {"TheMost", "35000", "35000"},
};

class EnterTest : public SettingsKeyboardTest, public testcases::WithCase<EnterCase>
{
};

CASE_TEST(EnterTest, SavesTheMinutesWithinTheBounds)
{
    showForm();
    m_form.tnedit1->setFocus(Qt::TabFocusReason);
    // The old number is cleared and the new one typed key by key, so the edit's own filter sees
    // each character. In the row "Emptied" nothing is typed and Enter meets a blank edit.
    QTest::keyClick(m_form.tnedit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_form.tnedit1, Qt::Key_Delete);
    QTest::keyClicks(m_form.tnedit1, QString::fromLatin1(GetParam().typed));
    QTest::keyClick(m_form.tnedit1, Qt::Key_Return);

    EXPECT_EQ(m_form.result(), QDialog::Accepted);
    // The default "(none)" tells a key that was not written from one that was. The value is
    // brought up to the lower bound before it is stored, so 0 and blank both give 1, and the edit
    // must show the stored number too.
    EXPECT_EQ(userSettings().ReadString("Estimator1", "CheckMinutes", "(none)"), GetParam().stored);
    EXPECT_EQ(shown(m_form.tnedit1), GetParam().stored);
}

INSTANTIATE_CASES(Minutes, EnterTest, enterCases,
    [](const testing::TestParamInfo<EnterCase> &row) { return std::string(row.param.name); });

// --- Where the settings are and what a write that fails says

TEST_F(SettingsDialogTest, TheProductsSpellingOfTheAliasKeyShowsAndSavesTheSettings)
{
    // Rewrites the alias file so that this spelling is the one entry in it; the settings can then
    // be found by no other key.
    writeFile(aliasFile(), "[BDEAlias]\r\nKRVCLAIMSDB=" + database().string() + "\r\n");
    uploader::MachineUserName = "ESTIMATOR2";
    uploader::Tfrm_VTUserInfo form;
    form.FormShow();
    EXPECT_EQ(shown(form.NameEdit), "est2-login");
    form.NameEdit->setText(QStringLiteral("typed-login"));
    form.BitBtn3->click();

    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(userSettings().ReadString("ESTIMATOR2", "VTUser", ""), "typed-login");
    EXPECT_TRUE(m_boxes.messages().empty());
}

TEST_F(SettingsDialogTest, AWriteThatFailsIsSaidWithTheFileAndCauseAndTheDialogStaysOpen)
{
    uploader::MachineUserName = "ESTIMATOR2";
    uploader::Tfrm_VTUserInfo form;
    form.FormShow();
    // Closes the program's hold on the settings file before the file is replaced, so that the save
    // has to open it again and meets the obstacle.
    uploader::CloseUserSettings();
    fs::remove(userSettingsFile());
    // A directory under the file's name makes opening it for writing fail for any account, even
    // one that file permissions would not stop, and gives a known cause for the message.
    fs::create_directory(userSettingsFile());
    form.NameEdit->setText(QStringLiteral("typed-login"));
    form.BitBtn3->click();

    EXPECT_NE(form.result(), QDialog::Accepted);
    const dialogs::Message expected{dialogs::Style::Error, "Varentis Utility",
        "Cannot read the file \"" + userSettingsFile().string() + "\": Is a directory", dialogs::Buttons::Ok,
        dialogs::Button::Ok};
    // Comparing the whole list also proves that there was a single box: a second one for the same
    // failure would not pass.
    EXPECT_EQ(m_boxes.messages(), std::vector<dialogs::Message>{expected});
}

} // namespace
