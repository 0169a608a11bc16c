/*
 * Checks the two ways a box is answered without a person: from a script's queue, and headless with
 * a line on stderr. The table tests compare what a box records or prints and which button comes
 * back. The single tests cover nested scripts, an answer the box does not offer, and an offscreen
 * application. The dialog mode is shared by the whole process, so tests that change it put it
 * back.
 */
#include "dialogs/MessageBox.h"

#include <testcases/TestCases.h>

#include <QApplication>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

using dialogs::Button;
using dialogs::Buttons;
using dialogs::Message;
using dialogs::Style;

struct ScriptedCase
{
    Message message;
    // nullopt leaves the queue empty, so the default button is expected.
    std::optional<Button> queued;
    Button expected;
};

// The \xE9 byte is cp1252 and must be recorded as it is; a script does no conversion.
const ScriptedCase scriptedCases[] = {
    {{Style::Error, "Print", "Printing Error: disk full", Buttons::Ok, Button::Ok}, std::nullopt, Button::Ok},
    {{Style::Information, "Network", "Table In Use", Buttons::Ok, Button::Ok}, Button::Ok, Button::Ok},
    // An empty queue answers with the default, as an unattended run would.
    {{Style::Confirmation, "Delete", "Delete the row?", Buttons::YesNo, Button::No}, std::nullopt, Button::No},
    {{Style::Confirmation, "Delete", "Delete the row?", Buttons::YesNo, Button::No}, Button::Yes, Button::Yes},
    {{Style::Confirmation, "Save", "Save changes?", Buttons::YesNoCancel, Button::Yes}, Button::Cancel, Button::Cancel},
    {{Style::Warning, "Upload", "Caf\xE9 closed", Buttons::OkCancel, Button::Cancel}, Button::Ok, Button::Ok},
};

class ScriptedMessageTest : public testcases::TestWithCase<ScriptedCase>
{
};

CASE_TEST(ScriptedMessageTest, RecordsTheBoxAndAnswersFromTheQueue)
{
    dialogs::ScriptedMessages script;
    if (GetParam().queued)
        script.queueAnswer(*GetParam().queued);
    const Message &box = GetParam().message;
    // Goes through the overload with separate arguments, so the comparison below also proves that
    // each field reaches the recorded message.
    EXPECT_EQ(dialogs::showMessage(box.style, box.caption, box.text, box.buttons, box.defaultButton),
              GetParam().expected);
    // An ASSERT, because front() on an empty vector is undefined.
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages().front(), box);
}

INSTANTIATE_CASES(StylesAndButtons, ScriptedMessageTest, scriptedCases);

TEST(ScriptedMessagesTest, AnswersInOrderAndHandsBackWhenDone)
{
    dialogs::ScriptedMessages outer;
    {
        // Hides the outer script until the end of this block.
        dialogs::ScriptedMessages inner;
        inner.queueAnswer(Button::No);
        inner.queueAnswer(Button::Cancel);
        // The defaults are Yes here and Ok in the next box, so the answers No and Cancel can only
        // come from the queue, in order.
        EXPECT_EQ(dialogs::showMessage(Style::Confirmation, "A", "first", Buttons::YesNo, Button::Yes), Button::No);
        EXPECT_EQ(dialogs::showMessage(Style::Warning, "B", "second", Buttons::OkCancel, Button::Ok), Button::Cancel);
        EXPECT_EQ(inner.messages().size(), 2u);
    }
    dialogs::showMessage(Style::Information, "C", "third", Buttons::Ok, Button::Ok);
    // Exactly one box: the two met by the inner script were not passed on to the outer one.
    ASSERT_EQ(outer.messages().size(), 1u);
    EXPECT_EQ(outer.messages().front().text, "third");
}

TEST(ScriptedMessagesTest, RefusesAnAnswerTheBoxDoesNotOffer)
{
    dialogs::ScriptedMessages script;
    script.queueAnswer(Button::Yes);
    // The box offers Ok alone; the mismatch comes to light when the box is met, not when the
    // answer is queued.
    EXPECT_THROW(dialogs::showMessage(Style::Error, "Print", "failed", Buttons::Ok, Button::Ok), std::logic_error);
}

struct HeadlessCase
{
    dialogs::Mode mode;
    Message message;
    const char *expectedLine; // UTF-8
    Button expected;
};

// On stderr the cp1252 byte E9 must come out as the UTF-8 pair C3 A9. In the other rows the
// default is not the first button, so answering with the first would fail.
const HeadlessCase headlessCases[] = {
    // No QApplication in this binary: the automatic choice is headless.
    {dialogs::Mode::Automatic, {Style::Error, "Print", "Caf\xE9 failed", Buttons::Ok, Button::Ok},
     "Error box \"Print\": Caf\xC3\xA9 failed [answered OK]\n", Button::Ok},
    {dialogs::Mode::Headless, {Style::Confirmation, "Archive", "Replace it?", Buttons::YesNoCancel, Button::No},
     "Confirmation box \"Archive\": Replace it? [answered No]\n", Button::No},
    {dialogs::Mode::Headless, {Style::Warning, "Queue", "Retry?", Buttons::OkCancel, Button::Cancel},
     "Warning box \"Queue\": Retry? [answered Cancel]\n", Button::Cancel},
};

class HeadlessMessageTest : public testcases::TestWithCase<HeadlessCase>
{
protected:
    // Without this the mode of the last case would carry over into later tests.
    void TearDown() override { dialogs::setMode(dialogs::Mode::Automatic); }
};

CASE_TEST(HeadlessMessageTest, WritesTheBoxToStderrAndAnswersTheDefault)
{
    dialogs::setMode(GetParam().mode);
    testing::internal::CaptureStderr();
    const Button answer = dialogs::showMessage(GetParam().message);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), GetParam().expectedLine);
    EXPECT_EQ(answer, GetParam().expected);
}

INSTANTIATE_CASES(NoDisplay, HeadlessMessageTest, headlessCases);

// An application exists here, so the automatic choice rests on the platform name alone.
TEST(AutomaticModeTest, AnOffscreenApplicationIsHeadless)
{
    // Has to precede the constructor, which reads it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    // A writable array that outlives the application, as do argc and argv, because locals are
    // destroyed in reverse order.
    char name[] = "dialogs_tests";
    char *argv[] = {name, nullptr};
    QApplication application(argc, argv);
    testing::internal::CaptureStderr();
    EXPECT_EQ(dialogs::showMessage(Style::Confirmation, "Upload", "Send now?", Buttons::YesNo, Button::Yes),
              Button::Yes);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Confirmation box \"Upload\": Send now? [answered Yes]\n");
}

} // namespace
