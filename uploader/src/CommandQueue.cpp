/*
 * A first-in, first-out queue of command texts that threads may share: each method holds the one
 * mutex for its whole run, and pop returns none at once when nothing waits.
 */
#include "uploader/CommandQueue.h"

#include <algorithm>

namespace uploader {

void CommandQueue::push(std::string command)
{
    const std::lock_guard lock(m_mutex);
    m_items.push_back(std::move(command));
}

void CommandQueue::pushUnlessWaiting(std::string command, const std::function<bool(const std::string &)> &isSameWork)
{
    const std::lock_guard lock(m_mutex);
    // Search and push share one lock, so two threads cannot both find nothing and queue the same
    // work twice.
    if (std::none_of(m_items.begin(), m_items.end(), isSameWork))
        m_items.push_back(std::move(command));
}

std::optional<std::string> CommandQueue::pop()
{
    const std::lock_guard lock(m_mutex);
    if (m_items.empty())
        return std::nullopt;
    std::string first = std::move(m_items.front());
    m_items.pop_front();
    return first;
}

std::vector<std::string> CommandQueue::items() const
{
    const std::lock_guard lock(m_mutex);
    return {m_items.begin(), m_items.end()};
}

} // namespace uploader
