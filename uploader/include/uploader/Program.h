// The tray tool's start: the no-display start, the single instance (before any setting or table is
// read), DBAlias.ini checked before anything else, the database aliases and the private folder, then
// the hidden main form and its event loop until "Shutdown", the close message or the session's end.
// A program's main hands over its arguments.
#pragma once

#include "uploader/TfrmVTMain.h"

namespace uploader {

enum class UploaderExit : int {
    // Ended normally, or a second instance that told the first.
    Ended = 0,
    // DBAlias.ini is missing beside the program (its box was shown), or start-up failed.
    NotStarted = 1,
};

// Returns the exit status. The runtime and plugin folders of the options are filled in here.
int RunUploader(int argc, char **argv, TrayOptions options = {});

} // namespace uploader
