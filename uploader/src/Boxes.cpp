/*
 * Each function shows one text in a message box with a single OK button; they differ only in the
 * box's style and in its caption, which is either the application's title or a fixed word, and
 * none returns anything.
 */
#include "Boxes.h"

#include <dialogs/MessageBox.h>

namespace uploader {

void showPlainMessage(const std::string &text)
{
    dialogs::showMessage(
        dialogs::Style::Information, ApplicationTitle, text, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

void showErrorBox(const std::string &text)
{
    dialogs::showMessage(dialogs::Style::Error, "Error", text, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

void showConfirmationNotice(const std::string &text)
{
    dialogs::showMessage(dialogs::Style::Confirmation, "Confirm", text, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

void showApplicationError(const std::string &message)
{
    dialogs::showMessage(dialogs::Style::Error, ApplicationTitle, message, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

} // namespace uploader
