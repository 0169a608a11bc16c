#include "uploader/Program.h"

#include "uploader/Settings.h"

#include <core/ClaimCatalogue.h>
#include <core/Misc_Funcs.h>
#include <dialogs/ProgramStart.h>
#include <text/Errors.h>

#include <QApplication>
#include <QFile>

#include <iostream>

namespace uploader {

namespace {

// What start-up made is given back on every way out.
struct EndOfRun
{
    ~EndOfRun()
    {
        ReleasePrivateDir();
        CloseUserSettings();
        core::finalizeMiscFuncs();
    }
};

} // namespace

int RunUploader(int argc, char **argv)
{
    const dialogs::Display display = dialogs::chooseQtPlatform();
    QApplication application(argc, argv);
    dialogs::chooseDialogMode(display);
    try {
        const EndOfRun endOfRun;
        core::initializeMiscFuncs();
        core::ApplicationFolder =
            std::filesystem::path(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
        core::RegisterClaimTables();
        // Without the file every later step would fail with a message that hides the cause.
        if (!AliasFileExists()) {
            ShowAliasFileMissing();
            return static_cast<int>(UploaderExit::NotStarted);
        }
        SetupBDEAliases(core::ClaimsDatabaseAlias);
        SetupPrivateDir();
        // The tray program's main form and its message loop join here.
        return static_cast<int>(UploaderExit::Ended);
    } catch (const platform::Error &error) {
        std::cerr << "VT_Uploader stopped: " << error.what() << '\n';
        return static_cast<int>(UploaderExit::NotStarted);
    }
}

} // namespace uploader
