// Checks of a table's files against each other, below the Table API (tests only).
#pragma once

#include "Bytes.h"
#include "PrimaryIndex.h"
#include "TableState.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace paradox::test {

// The key of the table's records is its first 4 bytes (a long integer).
// Checks the files against each other: chain, free list, counters and the .PX tree.
inline void expectConsistentFiles(const std::filesystem::path &db, const std::filesystem::path &px)
{
    const File dbFile(db, FileAccess::ReadOnly);
    const TableState state = loadTableState(dbFile);
    const Header &header = state.header;
    EXPECT_TRUE(state.emptyBlocks.empty()) << "no empty block in the chain";

    // Collects the chain's block numbers first and the free list's after them, so a number that
    // fails to insert is a block used twice, within one list or across both.
    std::set<int> blocks;
    for (const DataBlock &block : state.chain)
        EXPECT_TRUE(blocks.insert(block.number).second);
    const std::string file = readFile(db);
    for (int free = header.firstFreeBlock; free != 0;) {
        EXPECT_TRUE(blocks.insert(free).second) << "free block " << free << " listed twice or in the chain";
        // Block numbers start at 1 and 0 ends the list: with a 2048-byte header and 1024-byte
        // blocks, block 3 starts at 4096.
        const std::size_t at = static_cast<std::size_t>(header.headerSize)
            + static_cast<std::size_t>(free - 1) * static_cast<std::size_t>(header.blockSize);
        // The signed word at offset 4 is the offset of the last record, not a count: with 104-byte
        // records, 0 means one record, 104 two and -104 none.
        EXPECT_EQ(bytes::les16(file, at + 4), -header.recordSize) << "a free block holds no record";
        free = bytes::le16(file, at);
        if (blocks.size() > static_cast<std::size_t>(header.fileBlocks))
            break;
    }
    EXPECT_EQ(blocks.size(), static_cast<std::size_t>(header.fileBlocks)) << "every block is in the chain or free";
    EXPECT_EQ(file.size(),
        static_cast<std::size_t>(header.headerSize)
            + static_cast<std::size_t>(header.fileBlocks) * static_cast<std::size_t>(header.blockSize));
    // An emptied table has no chain, and front() needs at least one block.
    if (!state.chain.empty()) {
        EXPECT_EQ(state.chain.front().number, 1) << "the chain starts at block 1";
    }

    const File pxFile(px, FileAccess::ReadOnly);
    const std::vector<IndexEntry> entries = readIndexFile(pxFile);
    // Must stop here on a mismatch, as the loop indexes the chain by the entry's position.
    ASSERT_EQ(entries.size(), state.chain.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].block, state.chain[i].number);
        EXPECT_EQ(entries[i].count, state.recordsIn(state.chain[i]));
        // Compares the key as stored bytes, undecoded, with that of the block's first record.
        EXPECT_EQ(entries[i].key, state.chain[i].records.substr(0, 4));
    }
    const std::string pxBytes = readFile(px);
    EXPECT_EQ(bytes::u8(pxBytes, 0x2C), bytes::u8(file, 0x2D)) << "the .PX carries the .DB's change count";
}

} // namespace paradox::test
