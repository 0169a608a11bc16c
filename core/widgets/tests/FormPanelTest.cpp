// The form panel: embedding a live form given directly or by its class name, and the change
// events around a swap.
#include "FormsTestSupport.h"

#include <core/TPlovexTouchForm.h>
#include <core/TcsFormPanel.h>
#include <text/Errors.h>

#include <QSignalSpy>

#include <memory>

namespace formstest {

// Option pages as the print screen hosts them.
class TForm_EstimateOptions : public core::TPlovexTouchForm
{
    Q_OBJECT

public:
    using TPlovexTouchForm::TPlovexTouchForm;
};

class TForm_PhotoOptions : public core::TPlovexTouchForm
{
    Q_OBJECT

public:
    using TPlovexTouchForm::TPlovexTouchForm;
};

} // namespace formstest

namespace {

using core::TcsFormPanel;
using formstest::TForm_EstimateOptions;
using formstest::TForm_PhotoOptions;

class FormPanelTest : public formstest::WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        m_panel = std::make_unique<TcsFormPanel>();
        m_panel->resize(400, 300);
        m_panel->show();
        m_estimateOptions = std::make_unique<TForm_EstimateOptions>();
        m_photoOptions = std::make_unique<TForm_PhotoOptions>();
        // Recording form() at the moment of the signal shows which form the panel holds then, so a
        // test checks order and state together.
        QObject::connect(m_panel.get(), &TcsFormPanel::OnBeforeFormChanged, [this] {
            m_events.push_back({"before", m_panel->form()});
        });
        QObject::connect(m_panel.get(), &TcsFormPanel::OnAfterFormChanged, [this] {
            m_events.push_back({"after", m_panel->form()});
        });
    }

    // The panel looks for its named form when it paints.
    void paintPanel()
    {
        (void)m_panel->grab();
        // Grabbing runs the paint, but the embedding arrives as a queued call; delivering it here
        // spares the tests an event loop.
        QCoreApplication::sendPostedEvents(m_panel.get(), QEvent::MetaCall);
    }

    struct Event
    {
        std::string name;
        QWidget *embedded;
        // Lets EXPECT_EQ compare whole event lists; forms are compared by address.
        bool operator==(const Event &) const = default;
    };

    // Declared before the forms, so it outlives them when the fixture goes.
    std::unique_ptr<TcsFormPanel> m_panel;
    // The caller owns its forms.
    std::unique_ptr<TForm_EstimateOptions> m_estimateOptions;
    std::unique_ptr<TForm_PhotoOptions> m_photoOptions;
    std::vector<Event> m_events;
};

TEST_F(FormPanelTest, EmbedsTheNamedFormOnItsNextPaint)
{
    // The name is the class name without its leading T, and case does not matter:
    // "form_estimateOptions" finds TForm_EstimateOptions, though FormName() gives it back with
    // just the first letter capitalised.
    m_panel->setFormName(QStringLiteral("form_estimateOptions"));
    EXPECT_EQ(m_panel->FormName(), QStringLiteral("Form_estimateOptions"));
    EXPECT_EQ(m_panel->form(), nullptr);
    paintPanel();
    ASSERT_EQ(m_panel->form(), m_estimateOptions.get());
    EXPECT_EQ(m_estimateOptions->parentWidget(), m_panel.get());
    // A form made without a parent is a window of its own; embedded, it must be a plain child.
    EXPECT_FALSE(m_estimateOptions->isWindow());
    EXPECT_TRUE(m_estimateOptions->isVisible());
    EXPECT_EQ(m_estimateOptions->geometry(), m_panel->contentsRect());
}

TEST_F(FormPanelTest, EmbeddedFormFollowsThePanelsSize)
{
    m_panel->SetForm(m_photoOptions.get());
    // No paint in between: the resize alone must refit the form.
    m_panel->resize(250, 120);
    EXPECT_EQ(m_photoOptions->geometry(), m_panel->contentsRect());
}

TEST_F(FormPanelTest, UnknownNameEmbedsNothing)
{
    m_panel->setFormName(QStringLiteral("NoSuchOptions"));
    paintPanel();
    EXPECT_EQ(m_panel->form(), nullptr);
    // A failed lookup is no change, so not even the before event is raised.
    EXPECT_TRUE(m_events.empty());
}

TEST_F(FormPanelTest, SwapHidesTheOldFormBetweenTheEvents)
{
    m_panel->SetForm(m_estimateOptions.get());
    m_events.clear();
    m_panel->SetForm(m_photoOptions.get());
    // The before event still sees the old form, the after event the new one.
    const std::vector<Event> expected = {{"before", m_estimateOptions.get()}, {"after", m_photoOptions.get()}};
    EXPECT_EQ(m_events, expected);
    EXPECT_FALSE(m_estimateOptions->isVisible());
    EXPECT_TRUE(m_photoOptions->isVisible());
}

TEST_F(FormPanelTest, SameFormRaisesNoEvents)
{
    m_panel->SetForm(m_estimateOptions.get());
    m_events.clear();
    m_panel->SetForm(m_estimateOptions.get());
    EXPECT_TRUE(m_events.empty());
}

TEST_F(FormPanelTest, NoneRaisesBothEvents)
{
    m_panel->SetForm(m_estimateOptions.get());
    m_events.clear();
    m_panel->SetForm(nullptr);
    // Embedding nothing counts as a change, so the after event comes too, with a null form.
    const std::vector<Event> expected = {{"before", m_estimateOptions.get()}, {"after", nullptr}};
    EXPECT_EQ(m_events, expected);
    EXPECT_FALSE(m_estimateOptions->isVisible());
}

TEST_F(FormPanelTest, NewNameLetsTheFormGoAndFindsTheNext)
{
    m_panel->setFormName(QStringLiteral("Form_EstimateOptions"));
    paintPanel();
    m_panel->setFormName(QStringLiteral("form_PhotoOptions"));
    // The old form goes at once with the new name; the next one is looked up only at a paint.
    EXPECT_EQ(m_panel->form(), nullptr);
    EXPECT_FALSE(m_estimateOptions->isVisible());
    paintPanel();
    EXPECT_EQ(m_panel->form(), m_photoOptions.get());
}

TEST_F(FormPanelTest, FormsFromLibrariesAreRefused)
{
    // Turning it on is the error; setting false is accepted.
    EXPECT_THROW(m_panel->setFormInDLL(true), platform::Error);
    EXPECT_NO_THROW(m_panel->setFormInDLL(false));
    EXPECT_FALSE(m_panel->FormInDLL());
}

TEST_F(FormPanelTest, ThePanelGoingLeavesTheFormToItsOwner)
{
    m_panel->SetForm(m_estimateOptions.get());
    m_panel.reset();
    // A widget deletes its children when it goes, so the panel has to unparent the form first;
    // otherwise the fixture's unique_ptr would delete it a second time.
    EXPECT_EQ(m_estimateOptions->parentWidget(), nullptr);
    EXPECT_FALSE(m_estimateOptions->isVisible());
}

} // namespace

#include "FormPanelTest.moc"
