/*
 * Ties two wait boxes to the lifetime of an object, so that leaving the scope takes the box away.
 * Both constructors ask canShowWidgets first; if it refuses, m_form stays null and the later
 * updates do nothing.
 */
#include "WaitBoxes.h"

#include "core/TWaitForm.h"

#include <QApplication>
#include <QGuiApplication>

namespace core {

namespace {

// Widgets need a widget application, and a box on a screen nobody sees only costs time.
bool canShowWidgets()
{
    // The cast also gives null when no application object exists yet.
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

namespace costing {

CostLoadProgress::CostLoadProgress(const std::string &title, const std::string &message, int stepPercent)
{
    if (!canShowWidgets())
        return;
    m_form = std::make_unique<TWaitForm>();
    m_form->SetTitle(title);
    m_form->SetMessage(message);
    m_form->SetStep(stepPercent);
    m_form->SetProgress(0, 0);
}

// Defined here because unique_ptr needs the complete TWaitForm to delete it, and the header only
// declares it. The form is freed after this body has hidden it.
CostLoadProgress::~CostLoadProgress()
{
    if (m_form)
        m_form->hide();
}

void CostLoadProgress::setProgress(int done, int total)
{
    if (m_form)
        m_form->SetProgress(done, total);
}

} // namespace costing

} // namespace core
