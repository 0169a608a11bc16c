// The tray tool's three kinds of message box (not API): the plain box with the application's
// title, the error box, and the application's standard box for an error no handler caught.
#pragma once

#include <string>
#include <string_view>

namespace uploader {

inline constexpr std::string_view ApplicationTitle = "Varentis Utility";

void showPlainMessage(const std::string &text);
void showErrorBox(const std::string &text);
// A notice in the confirmation style with its one OK button, captioned as the platform captions
// such boxes.
void showConfirmationNotice(const std::string &text);
// The error's message, as the application reports what a handler let through.
void showApplicationError(const std::string &message);

} // namespace uploader
