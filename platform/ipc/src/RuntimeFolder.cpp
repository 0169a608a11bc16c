/*
 * Picks the per-user folder for the lock file and the sockets, makes it if needed, and throws
 * platform::Error unless it ends up a real directory owned by this user and closed to others. The
 * three small functions at the end only append fixed names, so processes that get the same folder
 * agree on the paths.
 */
#include "ipc/SingleInstance.h"

#include <text/Errors.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace ipc {

namespace {

constexpr mode_t UserOnly = S_IRWXU;

std::filesystem::path chosenFolder()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0')
        return runtime;
    // The user id keeps users of one shared temporary folder apart: user 1000 gets
    // VTUploader-1000.
    return std::filesystem::temp_directory_path() / ("VTUploader-" + std::to_string(::getuid()));
}

[[noreturn]] void refuse(const std::filesystem::path &folder, const std::string &why)
{
    throw platform::Error("The runtime folder " + folder.string() + " " + why);
}

} // namespace

std::filesystem::path RuntimeFolder()
{
    const std::filesystem::path folder = chosenFolder();
    // EEXIST goes on to the checks below, since what is already there may be anything; a missing
    // parent is refused here.
    if (::mkdir(folder.c_str(), UserOnly) != 0 && errno != EEXIST)
        refuse(folder, std::string("cannot be made: ") + std::strerror(errno));
    // lstat, not stat: a link planted in the folder's place would lead our sockets and lock elsewhere.
    struct stat status = {};
    if (::lstat(folder.c_str(), &status) != 0)
        refuse(folder, std::string("cannot be read: ") + std::strerror(errno));
    if (S_ISLNK(status.st_mode))
        refuse(folder, "is a link");
    if (!S_ISDIR(status.st_mode))
        refuse(folder, "is no folder");
    if (status.st_uid != ::getuid())
        refuse(folder, "belongs to another user");
    // Mode 0755 & 077 leaves 055, so chmod runs; 0700 leaves 0 and skips it.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(folder.c_str(), UserOnly) != 0)
        refuse(folder, std::string("cannot be made private: ") + std::strerror(errno));
    return folder;
}

std::filesystem::path instanceLockFile(const std::filesystem::path &runtimeFolder)
{
    return runtimeFolder / "VTUpload_Instance";
}

std::filesystem::path instanceSocketFile(const std::filesystem::path &runtimeFolder)
{
    return runtimeFolder / "VTUpload_Instance.socket";
}

std::filesystem::path commandSocketFile(const std::filesystem::path &runtimeFolder)
{
    return runtimeFolder / "VTUploader";
}

} // namespace ipc
