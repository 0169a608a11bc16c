/*
 * Sends each box down one of three paths: to the newest live script, to a modal Qt dialog, or to a
 * line on stderr. showMessage looks at the active script first and only then at the chosen mode,
 * both kept in variables of the whole process. The three paths draw on the same table of offered
 * buttons and the same default answer, so a box has the same choices however it is met.
 */
#include "dialogs/MessageBox.h"

#include <text/Encoding.h>

#include <QApplication>
#include <QMessageBox>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <stdexcept>

namespace dialogs {

namespace {

Mode chosenMode = Mode::Automatic;
// The innermost live script, or null. The scripts form a stack through their m_previous pointers.
ScriptedMessages *activeMessageScript = nullptr;

// The order counts: defaultAnswer falls back to the first entry, so a YesNoCancel box with an Ok
// default is answered Yes.
std::vector<Button> buttonsOf(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return {Button::Ok};
    case Buttons::OkCancel:
        return {Button::Ok, Button::Cancel};
    case Buttons::YesNo:
        return {Button::Yes, Button::No};
    case Buttons::YesNoCancel:
        return {Button::Yes, Button::No, Button::Cancel};
    }
    // Reached only by a value outside the enum; without a default label the compiler can still
    // warn of an enumerator left out.
    return {Button::Ok};
}

bool offers(const Message &message, Button button)
{
    const std::vector<Button> offered = buttonsOf(message.buttons);
    return std::find(offered.begin(), offered.end(), button) != offered.end();
}

// A box whose default is not among its buttons answers with its first button, never with a
// button the user could not have pressed.
Button defaultAnswer(const Message &message)
{
    // Stops a debug build at the caller's mistake; with NDEBUG the next line still gives a valid
    // button.
    assert(offers(message, message.defaultButton));
    return offers(message, message.defaultButton) ? message.defaultButton : buttonsOf(message.buttons).front();
}

bool canShowDialogs()
{
    // The cast gives null both before an application exists and for a plain QCoreApplication,
    // which cannot show widgets.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal");
}

Button answerHeadless(const Message &message)
{
    const Button answer = defaultAnswer(message);
    std::fprintf(stderr, "%s box \"%s\": %s [answered %s]\n", styleName(message.style),
                 text::toUtf8(message.caption).c_str(), text::toUtf8(message.text).c_str(), buttonName(answer));
    std::fflush(stderr);
    return answer;
}

QMessageBox::Icon iconOf(Style style)
{
    switch (style) {
    case Style::Error:
        return QMessageBox::Critical;
    case Style::Information:
        return QMessageBox::Information;
    case Style::Warning:
        return QMessageBox::Warning;
    case Style::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton qtButton(Button button)
{
    switch (button) {
    case Button::Ok:
        return QMessageBox::Ok;
    case Button::Cancel:
        return QMessageBox::Cancel;
    case Button::Yes:
        return QMessageBox::Yes;
    case Button::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

Button answerInteractive(const Message &message)
{
    QMessageBox::StandardButtons standardButtons;
    for (Button button : buttonsOf(message.buttons))
        standardButtons |= qtButton(button);
    // The active window becomes the parent, so the box is modal over it; with no active window the
    // parent is null and the box stands alone.
    QMessageBox box(iconOf(message.style), text::toQString(message.caption), text::toQString(message.text),
                    standardButtons, QApplication::activeWindow());
    box.setDefaultButton(qtButton(defaultAnswer(message)));
    const int pressed = box.exec();
    for (Button button : buttonsOf(message.buttons)) {
        // exec returns the pressed button's StandardButton value, which is mapped back by trying
        // the offered buttons only.
        if (pressed == qtButton(button))
            return button;
    }
    // Closed without a button (Escape, the window's close box): the answer that changes nothing.
    return offers(message, Button::Cancel) ? Button::Cancel : defaultAnswer(message);
}

} // namespace

const char *styleName(Style style)
{
    switch (style) {
    case Style::Error:
        return "Error";
    case Style::Information:
        return "Information";
    case Style::Warning:
        return "Warning";
    case Style::Confirmation:
        return "Confirmation";
    }
    return "Message";
}

const char *buttonName(Button button)
{
    switch (button) {
    case Button::Ok:
        return "OK";
    case Button::Cancel:
        return "Cancel";
    case Button::Yes:
        return "Yes";
    case Button::No:
        return "No";
    }
    return "?";
}

Button showMessage(Style style, std::string_view caption, std::string_view text, Buttons buttons,
                   Button defaultButton)
{
    return showMessage(Message{style, std::string(caption), std::string(text), buttons, defaultButton});
}

Button showMessage(const Message &message)
{
    // A script wins over the mode, even over Interactive.
    if (activeMessageScript)
        return activeMessageScript->answer(message);
    // Automatic asks about the display again for each box, so an application created later changes
    // the outcome.
    const bool interactive = chosenMode == Mode::Interactive || (chosenMode == Mode::Automatic && canShowDialogs());
    return interactive ? answerInteractive(message) : answerHeadless(message);
}

void setMode(Mode mode)
{
    chosenMode = mode;
}

Mode mode()
{
    return chosenMode;
}

ScriptedMessages::ScriptedMessages()
    : m_previous(activeMessageScript)
{
    activeMessageScript = this;
}

// Scripts must end in the reverse order of their creation, as locals do, or the pointer would come
// back to the wrong one.
ScriptedMessages::~ScriptedMessages()
{
    activeMessageScript = m_previous;
}

void ScriptedMessages::queueAnswer(Button answer)
{
    m_answers.push_back(answer);
}

Button ScriptedMessages::answer(const Message &message)
{
    // Recorded before the answer is checked, so a box whose answer throws is still in messages().
    m_messages.push_back(message);
    // Used answers stay in the vector and only the index moves on; an answer queued after the
    // queue ran dry serves the next box.
    if (m_nextAnswer == m_answers.size())
        return defaultAnswer(message);
    const Button queued = m_answers[m_nextAnswer++];
    if (!offers(message, queued))
        throw std::logic_error(std::string("scripted answer ") + buttonName(queued) + " is not a button of the box \""
                               + text::toUtf8(message.caption) + "\"");
    return queued;
}

} // namespace dialogs
