/*
 * Settles, through environment variables set before the QApplication reads them, how Qt runs
 * without a display, and passes the finding on to the dialog mode.
 */
#include "dialogs/ProgramStart.h"

#include "dialogs/MessageBox.h"

#include <files/Paths.h>
#include <text/Errors.h>

#include <QByteArray>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

namespace dialogs {

namespace {

// A variable set to an empty string counts as not set.
bool isSet(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value;
}

} // namespace

Display chooseQtPlatform()
{
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"))
        return Display::Present;
    // Replaces any platform already named in the environment.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    return Display::Absent;
}

void chooseDialogMode(Display display)
{
    if (display == Display::Absent)
        setMode(Mode::Headless);
}

void provideRuntimeFolder(const std::filesystem::path &runFolder)
{
    if (isSet("XDG_RUNTIME_DIR"))
        return;
    const std::filesystem::path runtime = runFolder / "runtime";
    // mkdir makes one level only and fails on an existing folder, so runFolder must exist without
    // a "runtime" entry.
    if (::mkdir(runtime.c_str(), S_IRWXU) != 0)
        throw platform::FileError(
            "Cannot make the runtime folder " + files::displayName(runtime) + ": " + std::strerror(errno));
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

} // namespace dialogs
