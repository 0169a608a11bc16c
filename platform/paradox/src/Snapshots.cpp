#include "Snapshots.h"

#include "RecordCodec.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <list>

namespace paradox {

namespace {

// A kept snapshot stands for the file while the file's identity, size, modification and change
// times and header bytes are what they were when it was read (the test the write path makes before
// it builds on its own snapshot). The change time moves with every write, even one that puts the
// modification time back afterwards; a write that keeps all of them lands in the same step of the
// file times as the change before it. So a snapshot read less than one step after the file's last
// change is compared byte for byte with a fresh reading before it is used again. A time with a
// fraction finer than a millisecond comes from a file system that counts at least in microseconds,
// though its times move in the system clock's ticks of up to 10 ms; any other time may count in
// seconds or two.
std::int64_t settlingTime(std::int64_t fileTime)
{
    constexpr std::int64_t millisecond = 1000000; // nanoseconds
    return fileTime % millisecond != 0 ? 100 * millisecond : 3000 * millisecond;
}

// Whether a reading taken at `readAt` is one step of the file's times past both of them: a write
// after the reading then moved at least one of them.
bool isSettled(const File::Stamp &stamp, std::int64_t readAt)
{
    return readAt - stamp.modified >= settlingTime(stamp.modified)
        && readAt - stamp.changed >= settlingTime(stamp.changed);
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
                kept = entry->snapshot ? entry->snapshot : entry->inUse.lock();
                settled = entry->isOwnWrite || isSettled(stamp, entry->readAt);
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
        state.changed = stamp.changed;
        auto snapshot = std::make_shared<const Snapshot>(std::move(state));
        remember(path, stamp, readAt, snapshot, Origin::OwnWrite);
        return snapshot;
    }

private:
    // Most tables a print run reads are small; the few large ones decide the bound on memory. The
    // bound counts what the readings hold in memory, not file sizes: their blocks, and the index of
    // their record sets (values are decoded as they are read, not kept). A print run opens its line
    // items dozens of times (those of a claim of 10 estimates of 400 areas take 82 MB), so the
    // bound keeps those of a claim several times that size with the tables read beside them.
    static constexpr std::size_t MaximumTables = 64;
    static constexpr std::size_t MaximumBytes = std::size_t{512} * 1024 * 1024;

    // A reading stands for what the file held while it was read. A write of this process was made
    // under the table's write lock, which every writer of this layer takes, and the content it left
    // is known to the byte: no reading need confirm it. Another writer of this layer changes the
    // header's change counter and counts and moves the file's times; a later open tells its write
    // from ours by them, as the write path does before it builds on its own snapshot.
    enum class Origin { Reading, OwnWrite };

    struct Entry
    {
        std::filesystem::path path;
        File::Stamp stamp;
        std::int64_t readAt = 0;
        bool isOwnWrite = false;
        std::shared_ptr<const Snapshot> snapshot; // empty once the bound let it go
        // A reading let go still serves later opens while an open table holds it: its memory is
        // spent anyway, and a second decoding of the same bytes would only add to it.
        std::weak_ptr<const Snapshot> inUse;
    };

    std::list<Entry>::iterator find(const std::filesystem::path &path)
    {
        return std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &entry) { return entry.path == path; });
    }

    void remember(const std::filesystem::path &path, const File::Stamp &stamp, std::int64_t readAt,
        std::shared_ptr<const Snapshot> snapshot, Origin origin = Origin::Reading)
    {
        const std::lock_guard lock(m_mutex);
        if (const auto entry = find(path); entry != m_entries.end())
            m_entries.erase(entry);
        std::weak_ptr<const Snapshot> inUse = snapshot;
        m_entries.push_front(
            {path, stamp, readAt, origin == Origin::OwnWrite, std::move(snapshot), std::move(inUse)});
        // The reading just kept is the one about to be used, whatever its size: letting it go would
        // have every open of a large table read and decode it again.
        std::size_t bytes = m_entries.front().snapshot->memoryBytes();
        std::size_t count = 1;
        for (auto entry = std::next(m_entries.begin()); entry != m_entries.end();) {
            if (entry->snapshot) {
                bytes += entry->snapshot->memoryBytes();
                if (++count > MaximumTables || bytes > MaximumBytes)
                    entry->snapshot.reset();
            }
            if (!entry->snapshot && entry->inUse.expired())
                entry = m_entries.erase(entry);
            else
                ++entry;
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

std::atomic<std::uint64_t> decodings{0};

std::size_t storedBytes(const TableState &state)
{
    std::size_t bytes = state.header.bytes.capacity();
    for (const DataBlock &block : state.chain)
        bytes += sizeof(DataBlock) + block.records.capacity();
    return bytes;
}

} // namespace

Snapshot::Snapshot(TableState state)
    : m_state(std::move(state))
    , m_storedBytes(storedBytes(m_state))
{
}

std::size_t Snapshot::memoryBytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_storedBytes + m_setBytes;
}

std::uint64_t tableDecodings()
{
    return decodings.load();
}

std::shared_ptr<const RecordSet> Snapshot::records(const std::vector<Field> &fields) const
{
    const std::lock_guard lock(m_mutex);
    if (!m_records) {
        auto set = std::make_unique<RecordSet>();
        set->m_fields = fields;
        set->m_offsets = fieldOffsets(fields);
        set->m_records.reserve(m_state.recordCount());
        const auto size = static_cast<std::size_t>(m_state.header.recordSize);
        set->m_recordSize = size;
        for (const DataBlock &block : m_state.chain) {
            for (std::size_t at = 0; at + size <= block.records.size(); at += size)
                set->m_records.push_back(block.records.data() + at);
        }
        m_setBytes = sizeof(RecordSet) + set->m_records.capacity() * sizeof(const char *)
            + set->m_offsets.capacity() * sizeof(std::size_t) + set->m_fields.capacity() * sizeof(Field);
        m_records = std::move(set);
        ++decodings;
    }
    // Shares ownership of this reading, whose blocks hold the bytes the set points into.
    return std::shared_ptr<const RecordSet>(shared_from_this(), m_records.get());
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
