// A folder of one run of a program, for its scratch files: made fresh under the system's temporary
// folder, open to its user only, and removed with everything in it when the run ends. A fixed name
// in the shared temporary folder could be taken first by another user, with files or links planted
// in it; two runs of the program would also clobber each other's files.
#pragma once

#include <filesystem>
#include <string_view>

namespace files {

class PrivateFolder
{
public:
    // Makes the folder, mode 0700, named `namePrefix` followed by a unique part. Raises
    // platform::FileError naming the temporary folder and the system's reason when it cannot.
    explicit PrivateFolder(std::string_view namePrefix);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder &) = delete;
    PrivateFolder &operator=(const PrivateFolder &) = delete;

    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace files
