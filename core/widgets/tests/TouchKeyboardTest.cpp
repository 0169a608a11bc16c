// The touch form and its on-screen keyboard: when a tap opens it, what it does to the tapped box,
// and that its keys type into that box.
#include "FormsTestSupport.h"
#include "TouchKeyboardKeys.h"

#include "FormGeometry.h"
#include "GoldenPage.h"

#include <core/TPlovexTouchForm.h>
#include <core/TPlovexTouchKeyboard.h>
#include <core/TXXMeasureDBEdit.h>

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gmock/gmock.h>

#include <filesystem>

namespace {

using core::TPlovexTouchForm;
using core::TPlovexTouchKeyboard;
using core::TXXMeasureDBEdit;
using formstest::WidgetTest;

TEST(TouchModeTest, OnlyAMainWindowThatSaysSo)
{
    // No fixture does this here, and a QWidget cannot be created before the application exists.
    formstest::ensureApplication();
    // No main window at all counts as touch mode off, and so does a window that lacks the
    // property.
    EXPECT_FALSE(core::IsTouchMode(nullptr));
    QWidget plain;
    EXPECT_FALSE(core::IsTouchMode(&plain));
    QWidget touch;
    touch.setProperty("touchMode", true);
    EXPECT_TRUE(core::IsTouchMode(&touch));
    touch.setProperty("touchMode", false);
    EXPECT_FALSE(core::IsTouchMode(&touch));
}

TEST(TouchKeysTest, HeldLetterOffersItsAccentsInTheKeysCase)
{
    formstest::ensureApplication();
    core::TouchKeyboardKeys keys;
    QLineEdit box;
    keys.bind(&box);
    // Looked up by the key's capital caption, although the accents are offered in lower case until
    // Shift or Caps Lock is pressed. Keys without accents give nullptr, so callers must check.
    QMenu *accents = keys.accentMenu(QStringLiteral("E"));
    ASSERT_NE(accents, nullptr);
    QStringList offered;
    for (QAction *action : accents->actions())
        offered << action->text();
    EXPECT_EQ(offered,
        QStringList(
            {QStringLiteral("\u00E8"), QStringLiteral("\u00E9"), QStringLiteral("\u00EA"), QStringLiteral("\u00EB")}));
    EXPECT_EQ(keys.accentMenu(QStringLiteral("Q")), nullptr);
    EXPECT_EQ(keys.accentMenu(QStringLiteral("1")), nullptr);

    accents->actions()[1]->trigger();
    keys.key(QStringLiteral("Shift"))->click();
    // The menu fetched earlier is used again after Shift: the same entry that typed the small
    // letter now types its capital, so the case is settled when the entry is chosen.
    accents->actions()[1]->trigger();
    keys.accentMenu(QStringLiteral("S"))->actions()[1]->trigger();
    keys.key(QStringLiteral("Caps Lock"))->click();
    keys.accentMenu(QStringLiteral("O"))->actions()[6]->trigger();
    // Sharp s has no capital: it stays as it is.
    EXPECT_EQ(box.text(), QStringLiteral("\u00E9\u00C9\u00DF\u0152"));
}

// A form laid out by hand: a group box holding a panel holding a text box, a measurement edit, a
// label, and read-only and disabled boxes.
class TouchFormTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // Touch mode is read from the main window, not from the form, so the window is marked and
        // registered before a test taps. It need not be shown.
        m_mainWindow.setProperty("touchMode", true);
        core::SetApplicationMainWindow(&m_mainWindow);

        m_form = std::make_unique<TPlovexTouchForm>();
        m_form->resize(600, 400);
        auto *group = new QGroupBox(QStringLiteral("Owner"), m_form.get());
        group->setGeometry(10, 10, 400, 200);
        auto *panel = new QFrame(group);
        panel->setGeometry(20, 30, 300, 150);
        m_name = new QLineEdit(panel);
        m_name->setObjectName(QStringLiteral("EditName"));
        m_name->setGeometry(10, 10, 120, 24);
        m_name->setText(QStringLiteral("Smith"));
        m_label = new QLabel(QStringLiteral("Name"), panel);
        m_label->setGeometry(140, 10, 60, 24);
        m_readOnly = new QLineEdit(m_form.get());
        m_readOnly->setReadOnly(true);
        m_readOnly->setGeometry(10, 220, 120, 24);
        m_disabled = new QLineEdit(m_form.get());
        m_disabled->setEnabled(false);
        m_disabled->setGeometry(150, 220, 120, 24);
        // Placed directly on the form, outside the group and below the other boxes, so no other
        // control lies under its points.
        m_measure = new TXXMeasureDBEdit(m_form.get());
        m_measure->setGeometry(10, 260, 160, 26);
        m_form->show();
    }

    // The registered pointer is global, so it is cleared before the fixture destroys the window it
    // points to.
    void TearDown() override { core::SetApplicationMainWindow(nullptr); }

    // A tap somewhere inside the widget.
    static void tap(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, 5)); }

    // Searches anew on each call and gives nullptr once the keyboard is gone, so tests can ask
    // again after closing without holding a stale pointer.
    TPlovexTouchKeyboard *keyboard() const { return m_form->findChild<TPlovexTouchKeyboard *>(); }

    // The keyboard opened by a tap on the name box and shown, as a user first sees it.
    TPlovexTouchKeyboard *shownKeyboard()
    {
        // May return nullptr if the tap opened nothing. AttachControl is called directly instead
        // of waiting on Timer1, and processing events afterwards lets the layout settle before the
        // keys are measured or drawn.
        tap(m_name);
        TPlovexTouchKeyboard *opened = keyboard();
        if (opened != nullptr) {
            opened->AttachControl();
            opened->show();
            QApplication::processEvents();
        }
        return opened;
    }

    // The OK button closes the keyboard, which frees itself once events are next processed.
    void closeKeyboard()
    {
        keyboard()->AdvGlowButton1->click();
        // Deferred deletes are sent by name because processing events outside a running event loop
        // leaves them queued. Without this line keyboard() would still find the closed keyboard.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Captions are those on the unshifted keys, so "J" types j unless Shift or Caps Lock came
    // first. A missing key ends this helper but not the test that called it, whose later checks
    // still run.
    void typeKeys(const std::vector<const char *> &captions)
    {
        for (const char *caption : captions) {
            QPushButton *key = keyboard()->AdvSmoothTouchKeyBoard1->key(QString::fromLatin1(caption));
            ASSERT_NE(key, nullptr) << caption;
            key->click();
        }
    }

    QWidget m_mainWindow;
    std::unique_ptr<TPlovexTouchForm> m_form;
    // These pointers own nothing: the boxes belong to the form through their parents, and move to
    // the keyboard while it is editing them.
    QLineEdit *m_name = nullptr;
    QLabel *m_label = nullptr;
    QLineEdit *m_readOnly = nullptr;
    QLineEdit *m_disabled = nullptr;
    TXXMeasureDBEdit *m_measure = nullptr;
};

TEST_F(TouchFormTest, FindsTheBoxThroughNestedContainers)
{
    // Form (10,10) + group (20,30) + panel (10,10) puts the text box at (40,50) on the form.
    EXPECT_EQ(core::FindControlAtPoint(m_form.get(), QPoint(45, 55)), m_name);
    // The label starts at 10 + 20 + 140 = 170, so 175 is 5 pixels inside it. The search also
    // returns labels and disabled boxes; turning those away is left to the tap. Bare form gives
    // nullptr, not the form itself.
    EXPECT_EQ(core::FindControlAtPoint(m_form.get(), QPoint(175, 55)), m_label);
    EXPECT_EQ(core::FindControlAtPoint(m_form.get(), QPoint(155, 225)), m_disabled);
    EXPECT_EQ(core::FindControlAtPoint(m_form.get(), QPoint(580, 380)), nullptr);
}

TEST_F(TouchFormTest, FindsTheMeasurementEditAsAWhole)
{
    // The point lies over the inner box, yet the search must stop at the edit around it, because
    // that is the control the keyboard takes over.
    EXPECT_EQ(core::FindControlAtPoint(m_form.get(), QPoint(15, 265)), m_measure);
}

TEST_F(TouchFormTest, TouchModeOffLeavesTheTapAlone)
{
    // Switched off after the form was built and shown, so the mode has to be looked up at the tap.
    m_mainWindow.setProperty("touchMode", false);
    tap(m_name);
    EXPECT_FALSE(m_form->KeyboardShown);
    EXPECT_EQ(keyboard(), nullptr);
}

TEST_F(TouchFormTest, NoMainWindowIsTouchModeOff)
{
    core::SetApplicationMainWindow(nullptr);
    tap(m_name);
    EXPECT_EQ(keyboard(), nullptr);
}

TEST_F(TouchFormTest, ReadOnlyAndDisabledBoxesOpenNothing)
{
    // One check after three taps is enough: a keyboard opened by one of them would still be there.
    tap(m_readOnly);
    tap(m_disabled);
    tap(m_label);
    EXPECT_FALSE(m_form->KeyboardShown);
    EXPECT_EQ(keyboard(), nullptr);
}

TEST_F(TouchFormTest, TapOpensTheKeyboardAndItTypesIntoTheBox)
{
    // Taken before the tap, because attaching changes the parent, the geometry and the font, and
    // closing must bring back all three.
    const QRect geometry = m_name->geometry();
    QWidget *home = m_name->parentWidget();
    const int pointSize = m_name->font().pointSize();
    tap(m_name);
    ASSERT_NE(keyboard(), nullptr);
    EXPECT_TRUE(m_form->KeyboardShown);
    EXPECT_EQ(m_form->EditedControl, m_name);
    EXPECT_TRUE(keyboard()->Timer1->isActive());
    // The keys are disabled until the box has been attached, so early taps cannot type.
    EXPECT_FALSE(keyboard()->AdvSmoothTouchKeyBoard1->isEnabled());

    keyboard()->AttachControl();
    EXPECT_EQ(m_name->parentWidget(), keyboard()->Panel3);
    // 120 x 24 grows by 1.4 to 168 x 34 and is centred in the 870 x 101 panel.
    EXPECT_EQ(m_name->geometry(), QRect((870 - 168) / 2, (101 - 34) / 2, 168, 34));
    EXPECT_EQ(m_name->font().pointSize(), static_cast<int>(std::lround(pointSize * 1.2)));

    // Shift holds for one key: J comes out as a capital and R as a small letter.
    typeKeys({" ", "Shift", "J", "R"});
    EXPECT_EQ(m_name->text(), QStringLiteral("Smith Jr"));
    // Back removes the r, and Caps Lock stays on until pressed again, so R is now a capital. Shift
    // on the quote key gives the inch mark.
    typeKeys({"Back", "Caps Lock", "R", "Caps Lock", "1", "Shift", "'"});
    EXPECT_EQ(m_name->text(), QStringLiteral("Smith JR1\""));

    closeKeyboard();
    EXPECT_EQ(keyboard(), nullptr);
    EXPECT_FALSE(m_form->KeyboardShown);
    EXPECT_TRUE(m_form->TimerAfterKeyboard->isActive());
    EXPECT_EQ(m_name->parentWidget(), home);
    EXPECT_EQ(m_name->geometry(), geometry);
    EXPECT_EQ(m_name->font().pointSize(), pointSize);
}

TEST_F(TouchFormTest, FurtherTapsWhileOpenDoNothing)
{
    tap(m_name);
    TPlovexTouchKeyboard *first = keyboard();
    // Tapping a different box shows that the open keyboard keeps its first control and that no
    // second keyboard is made.
    tap(m_measure->comboBox());
    EXPECT_EQ(m_form->findChildren<TPlovexTouchKeyboard *>().size(), 1);
    EXPECT_EQ(keyboard(), first);
}

TEST_F(TouchFormTest, MeasurementEditKeepsItsSizeAndTakesTheKeys)
{
    const QRect geometry = m_measure->geometry();
    const QFont font = m_measure->font();
    // The tap lands on the inner box, but the whole edit is moved, while the keys are bound to
    // that inner box. Unlike a plain text box, the edit is neither enlarged nor given a larger
    // font.
    tap(m_measure->comboBox());
    ASSERT_NE(keyboard(), nullptr);
    EXPECT_EQ(m_form->EditedControl, m_measure);
    keyboard()->AttachControl();
    EXPECT_EQ(m_measure->size(), geometry.size());
    EXPECT_EQ(m_measure->font(), font);
    EXPECT_EQ(keyboard()->AdvSmoothTouchKeyBoard1->boundWidget(), m_measure->comboBox());

    m_measure->comboBox()->setEditText(QString());
    typeKeys({"6", "Shift", "'", "X"});
    // The measurement edit's own filter turns the letter away.
    EXPECT_EQ(m_measure->text(), QStringLiteral("6\""));

    closeKeyboard();
    EXPECT_EQ(m_measure->geometry(), geometry);
    EXPECT_EQ(m_measure->font(), font);
}

TEST_F(TouchFormTest, WithoutEnlargeFontTheFontKeepsItsSize)
{
    // Set before the tap and the attach. Just the font is held back: the box still widens to 120 x
    // 1.4 = 168.
    m_form->EnlargeFont = false;
    const int pointSize = m_name->font().pointSize();
    tap(m_name);
    keyboard()->AttachControl();
    EXPECT_EQ(m_name->font().pointSize(), pointSize);
    EXPECT_EQ(m_name->width(), 168);
}

TEST_F(TouchFormTest, ABoxInALayoutGoesBackToItsPlace)
{
    auto *holder = new QWidget(m_form.get());
    holder->setGeometry(300, 250, 250, 100);
    auto *layout = new QVBoxLayout(holder);
    auto *first = new QLineEdit(holder);
    auto *second = new QLineEdit(holder);
    layout->addWidget(first);
    layout->addWidget(second);
    holder->show();
    tap(second);
    ASSERT_NE(keyboard(), nullptr);
    keyboard()->AttachControl();
    EXPECT_EQ(second->parentWidget(), keyboard()->Panel3);
    closeKeyboard();
    EXPECT_EQ(second->parentWidget(), holder);
    // Back at index 1 with two items in all: the box is neither appended at the end nor entered
    // twice.
    EXPECT_EQ(layout->indexOf(second), 1);
    EXPECT_EQ(layout->count(), 2);
}

TEST_F(TouchFormTest, ClosingTheFormWithTheKeyboardOpenLosesNothing)
{
    tap(m_name);
    keyboard()->AttachControl();
    // At this moment the box sits in the keyboard's panel, not in its old place. The QPointer
    // turns null when the box is destroyed, so it shows that the box went with the form instead of
    // being left behind.
    QPointer<QLineEdit> name = m_name;
    m_form.reset();
    EXPECT_TRUE(name.isNull());
}

constexpr QSize TabletDisplay(1280, 800);

// The keyboard as a person sees it, offscreen in a fixed look: every key whole and apart, the
// window on the screen, and the screenshot as kept in golden/ (UPDATE_GOLDEN=1 rewrites it; look
// at it before keeping it).
TEST_F(TouchFormTest, TheKeyboardShowsEveryKeyWhole)
{
    // Chosen before the keyboard is made, so that the keyboard is laid out and drawn with this
    // look from the start.
    const formcheck::FixedLook look;
    ASSERT_NE(shownKeyboard(), nullptr);
    // Touch mode runs on tablets: the keyboard is 1027 pixels wide, wider than a 1024 display.
    EXPECT_THAT(formcheck::layoutFaults(*keyboard(), TabletDisplay), testing::IsEmpty());
    golden::expectGoldenImage(keyboard()->grab().toImage(),
        std::filesystem::path(PROJECT_SOURCE_DIR) / "core/widgets/tests/golden/TouchKeyboard.png", 0.004);
    closeKeyboard();
}

TEST_F(TouchFormTest, TheKeyboardShowsEveryKeyWholeInTheSystemFont)
{
    // No screenshot is compared here, since the system font differs from one machine to the next;
    // the layout must hold with it all the same.
    const formcheck::FixedLook look(formcheck::systemFont());
    ASSERT_NE(shownKeyboard(), nullptr);
    EXPECT_THAT(formcheck::layoutFaults(*keyboard(), TabletDisplay), testing::IsEmpty());
    closeKeyboard();
}

} // namespace
