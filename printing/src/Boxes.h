// Not API: the print driver's plain message boxes, and the failure of a guarded table operation.
#pragma once

#include <core/GuardedTables.h>
#include <dialogs/MessageBox.h>

#include <string>

namespace printing {

inline void showInformation(const std::string &text)
{
    dialogs::showMessage(dialogs::Style::Information, "Information", text, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

inline void showError(const std::string &text)
{
    dialogs::showMessage(dialogs::Style::Error, "Error", text, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

// The guarded operations give true when they failed, after their own box.
inline void check(bool failed)
{
    if (failed)
        core::RaiseGuardedFailure();
}

} // namespace printing
