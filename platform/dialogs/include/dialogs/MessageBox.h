// Every message box of the programs goes through this service, so that one choice decides how a
// box is met: a real Qt dialog with a display, a line on stderr answered with the default button
// when there is none (the claim printer runs unattended), or a script of answers in tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dialogs {

enum class Style { Error, Information, Warning, Confirmation };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Button { Ok, Cancel, Yes, No };

// Caption and text are cp1252, as all text inside the programs.
struct Message
{
    Style style = Style::Information;
    std::string caption;
    std::string text;
    Buttons buttons = Buttons::Ok;
    Button defaultButton = Button::Ok;

    friend bool operator==(const Message &, const Message &) = default;
};

// REQUIRES: defaultButton is one of the buttons.
Button showMessage(Style style, std::string_view caption, std::string_view text, Buttons buttons,
                   Button defaultButton);
Button showMessage(const Message &message);

enum class Mode {
    Automatic,   // headless when there is no display to show a dialog on, interactive otherwise
    Interactive, // a modal Qt dialog; needs a QApplication
    Headless,    // the box goes to stderr and is answered with its default button
};

// The program's choice; Automatic until it makes one. A live ScriptedMessages overrides it.
void setMode(Mode mode);
Mode mode();

// While an instance lives, boxes are not shown but recorded and answered from its queue of answers;
// a box met with the queue empty is answered with its default button.
class ScriptedMessages
{
public:
    ScriptedMessages();
    ~ScriptedMessages();
    ScriptedMessages(const ScriptedMessages &) = delete;
    ScriptedMessages &operator=(const ScriptedMessages &) = delete;

    // REQUIRES: the answer is a button of the box it will answer (checked then: std::logic_error).
    void queueAnswer(Button answer);
    const std::vector<Message> &messages() const { return m_messages; }

private:
    friend Button showMessage(const Message &message);
    Button answer(const Message &message);

    std::vector<Message> m_messages;
    std::vector<Button> m_answers;
    std::size_t m_nextAnswer = 0;
    ScriptedMessages *m_previous = nullptr;
};

const char *styleName(Style style);
const char *buttonName(Button button);

} // namespace dialogs
