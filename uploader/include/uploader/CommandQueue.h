// The tray tool's queue of command texts ("UPLOAD: 12/14/2026 10:00:00"): the pipe server's thread
// puts commands in while the main thread takes them out.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace uploader {

class CommandQueue
{
public:
    void push(std::string command);
    // Queues the command unless an item waits already that does the same work when its turn comes
    // (`isSameWork` of the item).
    void pushUnlessWaiting(std::string command, const std::function<bool(const std::string &)> &isSameWork);
    [[nodiscard]] std::optional<std::string> pop();
    // The queued texts, first first.
    [[nodiscard]] std::vector<std::string> items() const;

private:
    mutable std::mutex m_mutex;
    std::deque<std::string> m_items;
};

} // namespace uploader
