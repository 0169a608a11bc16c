#include "EstimateWaitBar.h"

#include "core/TWaitForm.h"

#include <QApplication>
#include <QGuiApplication>

namespace core {

namespace {

// Widgets need a widget application, and a bar on a screen nobody sees only costs time.
bool canShowWidgets()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal");
}

} // namespace

EstimateWaitBar::EstimateWaitBar(const std::string &caption)
{
    if (canShowWidgets())
        m_form = ShowWaitBar(caption, "Please Wait");
}

EstimateWaitBar::~EstimateWaitBar()
{
    TForm_WaitAnim::HideAndFree(m_form);
}

void EstimateWaitBar::tick()
{
    if (m_form)
        m_form->Tick();
}

} // namespace core
