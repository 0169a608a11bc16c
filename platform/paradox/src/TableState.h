// What one snapshot of a table holds: its header and the records of its data-block chain (not API).
#pragma once

#include "File.h"
#include "Header.h"

#include <string>
#include <vector>

namespace paradox {

constexpr std::size_t dataBlockHeaderBytes = 6;

struct DataBlock
{
    int number = 0;
    std::string records; // count × recordSize bytes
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
