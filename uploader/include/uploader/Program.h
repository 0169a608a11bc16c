// The tray tool's start: the no-display start, the single instance (before any setting or table is
// read), DBAlias.ini and its claims database entry checked before anything else, the database
// aliases and the private folder, then the hidden main form and its event loop until "Shutdown", the
// close message or the session's end. A program's main hands over its arguments.
#pragma once

#include "uploader/TfrmVTMain.h"

namespace uploader {

enum class UploaderExit : int {
    // Ended normally, or a second instance that told the first.
    Ended = 0,
    // DBAlias.ini is missing beside the program or names no claims database, or start-up failed
    // (a box said why).
    NotStarted = 1,
};

// Returns the exit status. The runtime and plugin folders of the options are filled in here. No
// exception leaves it once the application object exists.
int RunUploader(int argc, char **argv, TrayOptions options = {});

} // namespace uploader
