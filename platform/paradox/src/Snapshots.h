// One reading of a table, shared by every open in this process that finds the file as it was then
// (not API). A claim's line items are opened dozens of times in one print run and read unchanged.
#pragma once

#include "File.h"
#include "TableState.h"

#include "paradox/Table.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace paradox {

// Made by std::make_shared only: the record set it hands out keeps it alive.
class Snapshot : public std::enable_shared_from_this<Snapshot>
{
public:
    explicit Snapshot(TableState state);

    const TableState &state() const { return m_state; }
    // Made once, by the first caller, with the fields it gives (those of the header, equal for
    // equal readings). The set reads the records where this reading holds them.
    std::shared_ptr<const RecordSet> records(const std::vector<Field> &fields) const;
    // The memory this reading holds: its stored bytes, and the index of its record set once made.
    std::size_t memoryBytes() const;

private:
    TableState m_state;
    std::size_t m_storedBytes = 0;
    mutable std::mutex m_mutex;
    mutable std::unique_ptr<const RecordSet> m_records;
    mutable std::size_t m_setBytes = 0;
};

// How many times this process made the record set of a whole table: a table read again unchanged
// is not counted again.
std::uint64_t tableDecodings();

// Header, chain and free blocks alike: what a reader sees and what a writer builds on.
bool sameContent(const TableState &a, const TableState &b);

// The table's content now, with its shared lock held: the snapshot kept for `path` while the file
// still is the one it was read from, else a fresh reading.
std::shared_ptr<const Snapshot> currentSnapshot(const std::filesystem::path &path, const File &file);

// What a write just committed, with the write lock still held: the next open finds it.
std::shared_ptr<const Snapshot> keepSnapshot(const std::filesystem::path &path, const File &file, TableState state);

} // namespace paradox
