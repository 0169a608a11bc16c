// How a program of the product starts where there may be no display at all (an unattended run, a
// service, CI): Qt's offscreen platform instead of a window system that is not there, and message
// boxes and modal forms met headless, each written to stderr and answered with its default button.
#pragma once

#include <filesystem>

namespace dialogs {

enum class Display { Present, Absent };

// REQUIRES: no QApplication exists yet. Whether the environment names a display (DISPLAY or
// WAYLAND_DISPLAY); without one, Qt's offscreen platform is chosen for the application to come.
Display chooseQtPlatform();

// REQUIRES: the QApplication exists. Without a display, message boxes and modal forms are headless.
void chooseDialogMode(Display display);

// Qt wants a runtime folder of the user's own. Without XDG_RUNTIME_DIR it warns on every run and
// leaves one behind in the shared temporary folder: a "runtime" folder (mode 0700) made in the
// given folder of the run serves instead. Nothing is done when XDG_RUNTIME_DIR is set.
// REQUIRES: no QApplication exists yet. Raises platform::FileError when the folder cannot be made.
void provideRuntimeFolder(const std::filesystem::path &runFolder);

} // namespace dialogs
