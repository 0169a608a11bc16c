// A folder of one run of a program, for its scratch files: made fresh under the system's temporary
// folder, open to its user only, and removed with everything in it when the run ends. A fixed name
// in the shared temporary folder could be taken first by another user, with files or links planted
// in it; two runs of the program would also clobber each other's files.
//
// A run holds a lock on a file inside its folder for as long as the folder lives. A run that is
// killed cannot remove its folder, but the system lets go of its lock: the next run of the program
// finds the folder by its prefix and removes it, the lock being the only sign it goes by. Process
// ids say nothing here: they are reused, and runs in other process namespaces may share the
// temporary folder.
#pragma once

#include <filesystem>
#include <string_view>

namespace files {

class PrivateFolder
{
public:
    // Makes the folder, mode 0700, named `namePrefix` followed by a unique part, and takes its
    // lock. First removes the folders of that prefix in the same temporary folder that belong to
    // this user and whose lock can be taken: runs that were killed left them. Another user's
    // folders are never touched. Raises platform::FileError naming the temporary folder and the
    // system's reason when the folder cannot be made.
    explicit PrivateFolder(std::string_view namePrefix);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder &) = delete;
    PrivateFolder &operator=(const PrivateFolder &) = delete;

    const std::filesystem::path &path() const { return m_path; }

    // Whether a run still holds the private folder: false once its lock can be taken or the folder
    // is gone; true as well when the lock cannot be looked at (another user's folder).
    static bool isInUse(const std::filesystem::path &folder);

private:
    std::filesystem::path m_path;
    int m_lock = -1;
};

} // namespace files
