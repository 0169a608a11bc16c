#include "Snapshots.h"

#include <algorithm>
#include <chrono>
#include <list>

namespace paradox {

namespace {

// A kept snapshot stands for the file while the file's identity, size, modification time and header
// bytes are what they were when it was read (the test the write path makes before it builds on its
// own snapshot). A write that keeps all four lands in the same step of the file time as the change
// before it. So a snapshot read less than one step after the file's last change is compared byte
// for byte with a fresh reading before it is used again. A time with a fraction finer than a
// millisecond comes from a file system that counts at least in microseconds, though its times
// move in the system clock's ticks of up to 10 ms; any other time may count in seconds or two.
std::int64_t settlingTime(std::int64_t modified)
{
    constexpr std::int64_t millisecond = 1000000; // nanoseconds
    return modified % millisecond != 0 ? 100 * millisecond : 3000 * millisecond;
}

std::int64_t now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class SnapshotCache
{
public:
    std::shared_ptr<const Snapshot> current(const std::filesystem::path &path, const File &file)
    {
        // Taken before anything is read: whatever the reading finds was in the file at this time.
        const std::int64_t readAt = now();
        const File::Stamp stamp = file.stamp();
        std::shared_ptr<const Snapshot> kept;
        bool settled = false;
        {
            const std::lock_guard lock(m_mutex);
            if (const auto entry = find(path); entry != m_entries.end() && entry->stamp == stamp) {
                kept = entry->snapshot;
                settled = entry->readAt - stamp.modified >= settlingTime(stamp.modified);
                m_entries.splice(m_entries.begin(), m_entries, entry);
            }
        }
        if (kept && settled && file.readAt(0, kept->state().header.bytes.size()) == kept->state().header.bytes)
            return kept;

        TableState fresh = loadTableState(file);
        // A program that ignores our locks may have written during the reading: keep nothing then.
        if (file.stamp() != stamp)
            return std::make_shared<const Snapshot>(std::move(fresh));
        if (kept && sameContent(kept->state(), fresh)) {
            remember(path, stamp, readAt, kept);
            return kept;
        }
        auto snapshot = std::make_shared<const Snapshot>(std::move(fresh));
        remember(path, stamp, readAt, snapshot);
        return snapshot;
    }

    std::shared_ptr<const Snapshot> committed(const std::filesystem::path &path, const File &file, TableState state)
    {
        const std::int64_t readAt = now();
        const File::Stamp stamp = file.stamp();
        state.modified = stamp.modified;
        auto snapshot = std::make_shared<const Snapshot>(std::move(state));
        remember(path, stamp, readAt, snapshot);
        return snapshot;
    }

private:
    // Most tables a print run reads are small; the few large ones decide the bound on memory.
    static constexpr std::size_t MaximumTables = 64;
    static constexpr std::size_t MaximumBytes = 64 * 1024 * 1024;

    struct Entry
    {
        std::filesystem::path path;
        File::Stamp stamp;
        std::int64_t readAt = 0;
        std::shared_ptr<const Snapshot> snapshot;
    };

    std::list<Entry>::iterator find(const std::filesystem::path &path)
    {
        return std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &entry) { return entry.path == path; });
    }

    void remember(const std::filesystem::path &path, const File::Stamp &stamp, std::int64_t readAt,
        std::shared_ptr<const Snapshot> snapshot)
    {
        const std::lock_guard lock(m_mutex);
        if (const auto entry = find(path); entry != m_entries.end())
            m_entries.erase(entry);
        m_entries.push_front({path, stamp, readAt, std::move(snapshot)});
        std::size_t bytes = 0;
        std::size_t count = 0;
        for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
            bytes += entry->stamp.size;
            if (++count > MaximumTables || bytes > MaximumBytes) {
                m_entries.erase(entry, m_entries.end());
                break;
            }
        }
    }

    std::mutex m_mutex;
    std::list<Entry> m_entries; // the most recently used first
};

SnapshotCache &snapshotCache()
{
    static SnapshotCache cache;
    return cache;
}

} // namespace

std::shared_ptr<const std::vector<Record>> Snapshot::records(
    const std::function<Record(std::string_view)> &decode) const
{
    const std::lock_guard lock(m_mutex);
    if (m_records)
        return m_records;
    auto decoded = std::make_shared<std::vector<Record>>();
    decoded->reserve(m_state.recordCount());
    const auto size = static_cast<std::size_t>(m_state.header.recordSize);
    for (const DataBlock &block : m_state.chain) {
        for (std::size_t at = 0; at + size <= block.records.size(); at += size)
            decoded->push_back(decode(std::string_view(block.records).substr(at, size)));
    }
    m_records = std::move(decoded);
    return m_records;
}

bool sameContent(const TableState &a, const TableState &b)
{
    return a.header.bytes == b.header.bytes && a.emptyBlocks == b.emptyBlocks
        && std::equal(
            a.chain.begin(), a.chain.end(), b.chain.begin(), b.chain.end(), [](const DataBlock &x, const DataBlock &y) {
                return x.number == y.number && x.next == y.next && x.previous == y.previous && x.records == y.records;
            });
}

std::shared_ptr<const Snapshot> currentSnapshot(const std::filesystem::path &path, const File &file)
{
    return snapshotCache().current(path, file);
}

std::shared_ptr<const Snapshot> keepSnapshot(const std::filesystem::path &path, const File &file, TableState state)
{
    return snapshotCache().committed(path, file, std::move(state));
}

} // namespace paradox
