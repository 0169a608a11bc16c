#include "core/KRVDBRegistry.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// The window system's own close command (caption button, system menu, Alt+F4) reaches a window as
// a spontaneous event, which the offscreen platform cannot produce; these tests hold what the
// program sees: the button hint is gone, the window stays shown, and the program still closes it.
class DisableCloseButtonTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!QCoreApplication::instance())
            m_application.emplace(m_argc, m_argv);
        m_window = std::make_unique<QWidget>();
        m_window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        m_window->show();
    }

    int m_argc = 1;
    char m_name[11] = "core_tests";
    char *m_argv[2] = {m_name, nullptr};
    std::optional<QApplication> m_application;
    // Made once the application exists, and gone before it goes.
    std::unique_ptr<QWidget> m_window;
};

TEST_F(DisableCloseButtonTest, TheCloseButtonGoesAndTheOtherCaptionItemsStay)
{
    core::DisableCloseButton(m_window.get());
    const Qt::WindowFlags flags = m_window->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(m_window->isVisible()) << "changing the flags must not hide a shown window";
}

TEST_F(DisableCloseButtonTest, AHiddenWindowStaysHidden)
{
    m_window->hide();
    core::DisableCloseButton(m_window.get());
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_FALSE(m_window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

TEST_F(DisableCloseButtonTest, TheProgramStillClosesTheWindow)
{
    core::DisableCloseButton(m_window.get());
    EXPECT_TRUE(m_window->close());
    EXPECT_FALSE(m_window->isVisible());
}

} // namespace
