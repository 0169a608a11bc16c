// What one snapshot of a table holds: its header and the records of its data-block chain (not API).
#pragma once

#include "File.h"
#include "Header.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace paradox {

constexpr std::size_t dataBlockHeaderBytes = 6;

// The records of one block, shared by every reading that holds the block unchanged: a write starts
// from the snapshot it builds on and copies only the blocks it changes, not a table of 80 MB.
class BlockRecords
{
public:
    BlockRecords() = default;
    BlockRecords(std::string bytes)
        : m_bytes(std::make_shared<std::string>(std::move(bytes)))
    {
    }

    operator const std::string &() const { return m_bytes ? *m_bytes : noBytes; }
    operator std::string_view() const { return m_bytes ? std::string_view(*m_bytes) : std::string_view(); }
    std::size_t size() const { return m_bytes ? m_bytes->size() : 0; }
    bool empty() const { return size() == 0; }
    std::size_t capacity() const { return m_bytes ? m_bytes->capacity() : 0; }
    const char *data() const { return static_cast<const std::string &>(*this).data(); }
    std::string substr(std::size_t at, std::size_t length = std::string::npos) const
    {
        return static_cast<const std::string &>(*this).substr(at, length);
    }
    // Shared blocks are equal without a look at their bytes.
    bool operator==(const BlockRecords &other) const
    {
        return m_bytes == other.m_bytes
            || static_cast<const std::string &>(*this) == static_cast<const std::string &>(other);
    }

    void insert(std::size_t at, const std::string &bytes) { edit().insert(at, bytes); }
    void erase(std::size_t at, std::size_t length) { edit().erase(at, length); }
    void replace(std::size_t at, std::size_t length, const std::string &bytes) { edit().replace(at, length, bytes); }
    void resize(std::size_t length) { edit().resize(length); }

private:
    // The bytes, this block's own: a block another reading shares is copied first.
    std::string &edit()
    {
        if (!m_bytes)
            m_bytes = std::make_shared<std::string>();
        else if (m_bytes.use_count() > 1)
            m_bytes = std::make_shared<std::string>(*m_bytes);
        return *m_bytes;
    }

    static inline const std::string noBytes;
    std::shared_ptr<std::string> m_bytes;
};

struct DataBlock
{
    int number = 0;
    BlockRecords records; // count × recordSize bytes
    int next = 0; // links as read from the file, 0 for a new block
    int previous = 0;
    bool isChanged = true;
};

struct TableState
{
    Header header;
    std::vector<DataBlock> chain;
    std::vector<std::size_t> starts; // position of each block's first record
    std::vector<int> emptyBlocks; // in the chain as read, holding no record
    std::int64_t modified = 0; // the file's modification time when read
    std::int64_t changed = 0; // the inode's change time when read
    // The keys are not in the order of their bytes in a table whose sort order may collate its alpha
    // keys otherwise: other programs keep it in the collation's order, and a search by bytes misses
    // records. A change made here keeps a table in byte order so; one out of it stays marked.
    bool keysOutOfByteOrder = false;

    std::size_t recordCount() const;
    int recordsIn(const DataBlock &block) const;
    // Block index and record index inside it of a position.
    std::pair<std::size_t, std::size_t> locate(std::size_t position) const;
    std::string_view recordBytes(std::size_t position) const;
    void updateStarts();
    // The starts of the blocks before `first` are still right: a record added to a block moves
    // only the blocks after it.
    void updateStartsFrom(std::size_t first);
};

// Whether the primary keys follow each other in the order of their bytes along the chain.
bool keysAreInByteOrder(const TableState &state);

// Reads the header and walks the chain. Raises platform::DamagedInputError naming the file for
// anything that disagrees: loops, counts, links, sizes, a file that ends inside a block's records.
TableState loadTableState(const File &file);

} // namespace paradox
