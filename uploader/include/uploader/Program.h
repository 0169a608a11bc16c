// The tray tool's start: the no-display start, DBAlias.ini checked before anything else, then the
// database aliases and the private folder. A program's main hands over its arguments.
#pragma once

namespace uploader {

enum class UploaderExit : int {
    Ended = 0,
    // DBAlias.ini is missing beside the program (its box was shown), or start-up failed.
    NotStarted = 1,
};

// Returns the exit status.
int RunUploader(int argc, char **argv);

} // namespace uploader
