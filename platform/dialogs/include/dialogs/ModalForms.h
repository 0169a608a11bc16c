// How the programs' modal forms (the report system's setup dialog, preview, save dialog and printer
// setup; the tray tool's settings dialog and user picker) are met: a real modal dialog with a
// display; without one (an unattended run) the form is answered with its default button and a
// line on stderr; in tests a script plays the user.
#pragma once

#include <QDialog>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace dialogs {

// Shows the form modally and returns its result (QDialog::Accepted or QDialog::Rejected).
int showModal(QDialog &form);

// Whether a user (or a script playing one) meets the forms: windows that only inform, such as a
// status window, are made only then.
[[nodiscard]] bool formsMeetAUser();

// While an instance lives, each form shown is handed to the next queued step instead, which acts
// as the user would (sets controls, clicks buttons) while the form is open; a form met with the
// queue empty is answered as without a display. The object names of the forms shown are recorded.
class ScriptedForms
{
public:
    using Step = std::function<void(QDialog &)>;

    ScriptedForms();
    ~ScriptedForms();
    ScriptedForms(const ScriptedForms &) = delete;
    ScriptedForms &operator=(const ScriptedForms &) = delete;

    void queueStep(Step step);
    const std::vector<std::string> &formsShown() const { return m_formsShown; }
    [[nodiscard]] std::size_t stepsLeft() const { return m_steps.size(); }

private:
    friend int showModal(QDialog &form);
    int play(QDialog &form);

    std::deque<Step> m_steps;
    std::vector<std::string> m_formsShown;
    ScriptedForms *m_previous = nullptr;
};

} // namespace dialogs
