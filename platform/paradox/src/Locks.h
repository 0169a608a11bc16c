// Where a table's locks lie in its .DB file, and a lock held for a scope (not API).
#pragma once

#include "File.h"

#include <cstdint>

namespace paradox {

// Lock bytes far beyond any real file end, so that they never cover data other programs read.
constexpr std::uint64_t tableLockOffset = std::uint64_t{1} << 46;
constexpr std::uint64_t openLockOffset = tableLockOffset + 1;
constexpr std::uint64_t recordLockBase = std::uint64_t{1} << 47;
constexpr std::uint64_t recordLockSpan = std::uint64_t{1} << 46;

// One byte of `file` locked until the end of the scope, waiting for other holders.
class RangeLock
{
public:
    RangeLock(File &file, std::uint64_t offset, LockKind kind)
        : m_file(file)
        , m_offset(offset)
    {
        m_file.lock(m_offset, 1, kind, LockWait::Wait);
    }
    RangeLock(const RangeLock &) = delete;
    RangeLock &operator=(const RangeLock &) = delete;
    ~RangeLock() { m_file.unlock(m_offset, 1); }

private:
    File &m_file;
    std::uint64_t m_offset;
};

} // namespace paradox
