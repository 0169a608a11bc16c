// One running tray tool per user: an exclusive lock on a file of the user's runtime folder marks the
// running instance (the kernel frees it when the process dies, however it dies), and the holder
// listens on an instance socket beside it for the messages of later starts.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

namespace ipc {

// $XDG_RUNTIME_DIR, else the temporary folder + "/VTUploader-" + uid; made if missing, 0700.
// Raises platform::Error when it is a link, no folder, or owned by someone else: another user could
// otherwise read the commands or hold the lock.
[[nodiscard]] std::filesystem::path RuntimeFolder();

enum class InstanceMessage {
    AlreadyRunning, // "0": a second start was refused
    Close,          // "1": end the program
};

class SingleInstance
{
public:
    using MessageHandler = std::function<void(InstanceMessage)>;

    // The instance, when no other process holds it. Otherwise nullptr, after telling the holder "0".
    [[nodiscard]] static std::unique_ptr<SingleInstance> claim(const std::filesystem::path &runtimeFolder);
    ~SingleInstance();

    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // Starts listening on the instance socket; the handler runs on the calling thread's event loop.
    // Raises platform::Error when the socket cannot be made.
    void listen(MessageHandler onMessage);

private:
    struct Private;
    explicit SingleInstance(std::unique_ptr<Private> state);
    std::unique_ptr<Private> d;
};

// Sends "0" or "1" to the running instance; false when none listens.
bool sendInstanceMessage(const std::filesystem::path &runtimeFolder, InstanceMessage message);

// The files of the runtime folder.
[[nodiscard]] std::filesystem::path instanceLockFile(const std::filesystem::path &runtimeFolder);
[[nodiscard]] std::filesystem::path instanceSocketFile(const std::filesystem::path &runtimeFolder);
[[nodiscard]] std::filesystem::path commandSocketFile(const std::filesystem::path &runtimeFolder);

} // namespace ipc
