/*
 * Gives each form to the innermost live script, else to the user through exec, else to its own
 * default button. The message box mode is read here too, so one setMode call governs both boxes
 * and forms.
 */
#include "dialogs/ModalForms.h"

#include "dialogs/MessageBox.h"

#include <QApplication>
#include <QPushButton>

#include <cstdio>

namespace dialogs {

namespace {

ScriptedForms *activeFormScript = nullptr;

bool canShowForms()
{
    if (dialogs::mode() == dialogs::Mode::Headless)
        return false;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    // Interactive skips the platform test below but not the need for a QApplication.
    if (dialogs::mode() == dialogs::Mode::Interactive)
        return true;
    const QString platform = QGuiApplication::platformName();
    return platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal");
}

// What a user who only pressed Enter would get: the enabled default button, else a cancel.
int answerWithDefault(QDialog &form)
{
    std::fprintf(stderr, "Form \"%s\" answered with its default button\n", form.windowTitle().toUtf8().constData());
    std::fflush(stderr);
    // Stands when no enabled default button exists, or when its click neither accepts nor rejects
    // the form.
    form.setResult(QDialog::Rejected);
    for (QPushButton *button : form.findChildren<QPushButton *>()) {
        if (button->isDefault() && button->isEnabled()) {
            button->click();
            break;
        }
    }
    return form.result();
}

} // namespace

int showModal(QDialog &form)
{
    if (activeFormScript)
        return activeFormScript->play(form);
    if (canShowForms())
        return form.exec();
    return answerWithDefault(form);
}

bool formsMeetAUser()
{
    return activeFormScript != nullptr || canShowForms();
}

ScriptedForms::ScriptedForms()
    : m_previous(activeFormScript)
{
    activeFormScript = this;
}

ScriptedForms::~ScriptedForms()
{
    activeFormScript = m_previous;
}

void ScriptedForms::queueStep(Step step)
{
    m_steps.push_back(std::move(step));
}

int ScriptedForms::play(QDialog &form)
{
    m_formsShown.push_back(form.objectName().toStdString());
    if (m_steps.empty())
        return answerWithDefault(form);
    // Taken off the queue before it runs, so a form opened from within the step gets the following
    // step.
    const Step step = std::move(m_steps.front());
    m_steps.pop_front();
    // Clears the result of an earlier showing; a step that closes nothing counts as a cancel.
    form.setResult(QDialog::Rejected);
    step(form);
    return form.result();
}

} // namespace dialogs
