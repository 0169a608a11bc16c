// Whole-file locks as the private folders, the lock files and the change notes hold them (not
// API): flock locks, which belong to the open file and die with the process that holds them, so
// that a lock that can be taken says its holder is gone whatever became of its process id.
#pragma once

#include <sys/types.h>

#include <filesystem>

namespace files {

enum class LockFileCreation {
    OpenOnly,
    Create, // opened when it is there, made when it is not
    CreateNew, // made here, or nothing
};

enum class LockWait { Wait, DontWait };

// Opens the file for locking, never through a link: read-write where the user may write it, as
// a network volume locks a whole file only then, else read-only; never waiting for a pipe. -1 with
// errno on failure, EINVAL for a name that is no regular file.
int openLockFile(const std::filesystem::path &file, LockFileCreation creation, mode_t mode = 0644);

// Takes the exclusive lock; false with errno when another holder has it (DontWait) or the lock
// failed.
bool lockDescriptor(int descriptor, LockWait wait);

// Whether the file the descriptor holds is still the one the path names: a file removed or
// replaced after it was opened guards nothing.
bool isLinkedAt(int descriptor, const std::filesystem::path &file);

} // namespace files
