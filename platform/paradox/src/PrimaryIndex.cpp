/*
 * Turns a flat list of level-1 entries into the bytes of a whole index file, and walks such a file
 * back to that list. Writing groups entries into levels upwards in memory, numbers the blocks from
 * the root down and lays them out behind the header. Reading starts at the root block named in the
 * header and descends to level 1. Both directions rely on one block layout: a 6-byte block header,
 * then entries made of the key and three 2-byte numbers.
 */
#include "PrimaryIndex.h"

#include "Bytes.h"

#include <text/Errors.h>

#include <set>

namespace paradox {

namespace {

constexpr std::size_t blockHeaderBytes = 6;

std::string encodeEntry(const IndexEntry &entry, std::size_t keyBytes)
{
    // The resize pads or cuts the key and adds room for the three numbers: child block, record
    // count and a zero. The count is capped at 32767, the largest signed 2-byte value, which the
    // sums in upper levels can exceed.
    std::string out = entry.key;
    out.resize(keyBytes + 6, '\0');
    bytes::putFlippedInt(out, keyBytes, 2, entry.block);
    bytes::putFlippedInt(out, keyBytes + 2, 2, std::min(entry.count, 32767));
    bytes::putFlippedInt(out, keyBytes + 4, 2, 0);
    return out;
}

// Entries per index block: the engine leaves one entry free in every block it builds.
std::size_t entriesPerBlock(int blockSize, int entrySize)
{
    // With 2048-byte blocks and 10-byte entries, 2042 / 10 gives 204, so 203 are used. The lower
    // bound of 2 matters to buildIndexFile: with one entry per block a level would never get
    // shorter.
    const auto fit = static_cast<std::size_t>((blockSize - static_cast<int>(blockHeaderBytes)) / entrySize);
    return std::max<std::size_t>(2, fit - 1);
}

} // namespace

std::string buildIndexFile(Header header, const std::vector<IndexEntry> &level1, std::uint8_t stamp)
{
    const auto entrySize = static_cast<std::size_t>(header.recordSize);
    const std::size_t keyBytes = entrySize - 6;
    const auto blockSize = static_cast<std::size_t>(header.blockSize);
    const std::size_t perBlock = entriesPerBlock(header.blockSize, header.recordSize);

    // Levels bottom-up; each level's blocks hold perBlock entries (the last one fewer).
    std::vector<std::vector<IndexEntry>> levels{level1};
    // Adds levels until one fits in a single block, the root. With 203 entries per block, 500
    // level-1 entries give a second level of 3 and the loop ends. `below` refers into `levels`, so
    // it must not be used after the push_back, which may move the storage.
    while (levels.back().size() > perBlock) {
        const std::vector<IndexEntry> &below = levels.back();
        std::vector<IndexEntry> above;
        for (std::size_t start = 0; start < below.size(); start += perBlock) {
            // A parent takes the first key of its child block and the sum of its counts. Its block
            // number stays 0 until all levels exist, since numbering starts at the root.
            IndexEntry parent{below[start].key, 0, 0};
            for (std::size_t i = start; i < std::min(below.size(), start + perBlock); ++i)
                parent.count += below[i].count;
            above.push_back(parent);
        }
        levels.push_back(std::move(above));
    }

    // The root is block 1, then each lower level in key order, all chained in that order.
    std::vector<std::vector<std::vector<IndexEntry>>> blocks(levels.size());
    // Runs from the top level down. In the 500-entry example the root gets number 1 and the three
    // level-1 blocks get 2 to 4, so the parents' block fields become 2, 3 and 4.
    int nextNumber = 1;
    std::vector<int> firstNumber(levels.size());
    for (std::size_t level = levels.size(); level > 0; --level) {
        firstNumber[level - 1] = nextNumber;
        const std::size_t count = level1.empty() ? 0 : (levels[level - 1].size() + perBlock - 1) / perBlock;
        nextNumber += static_cast<int>(count);
    }
    for (std::size_t level = 1; level < levels.size(); ++level)
        for (std::size_t i = 0; i < levels[level].size(); ++i)
            levels[level][i].block = firstNumber[level - 1] + static_cast<int>(i);

    const int blockCount = nextNumber - 1;
    std::string file = header.bytes;
    file.resize(header.bytes.size() + static_cast<std::size_t>(blockCount) * blockSize, '\0');
    std::size_t entries = 0;
    for (std::size_t level = 0; level < levels.size() && blockCount > 0; ++level) {
        const std::vector<IndexEntry> &list = levels[level];
        for (std::size_t start = 0; start < list.size(); start += perBlock) {
            const int number = firstNumber[level] + static_cast<int>(start / perBlock);
            const std::size_t count = std::min(perBlock, list.size() - start);
            const std::size_t at = header.bytes.size() + static_cast<std::size_t>(number - 1) * blockSize;
            std::string block(blockSize, '\0');
            // Links to the next and previous block; 0 marks either end of the chain.
            bytes::putLe16(block, 0, static_cast<std::uint16_t>(number < blockCount ? number + 1 : 0));
            bytes::putLe16(block, 2, static_cast<std::uint16_t>(number - 1));
            // Stores the offset of the last entry, not a count: 94 entries of 10 bytes give 930.
            // readIndexFile divides and adds one to get the count back.
            bytes::putLe16(block, 4, static_cast<std::uint16_t>((static_cast<int>(count) - 1) * header.recordSize));
            for (std::size_t i = 0; i < count; ++i)
                block.replace(blockHeaderBytes + i * entrySize, entrySize, encodeEntry(list[start + i], keyBytes));
            file.replace(at, blockSize, block);
            entries += count;
        }
    }

    // Counts the entries of all levels, so the 500-entry example gives 503.
    header.numRecords = static_cast<std::uint32_t>(entries);
    header.usedBlocks = blockCount;
    header.fileBlocks = blockCount;
    header.firstBlock = blockCount > 0 ? 1 : 0;
    header.lastBlock = blockCount;
    header.firstFreeBlock = 0;
    header.indexRoot = 1;
    // Zero levels mark an empty tree; readIndexFile then returns before it looks at the root
    // number.
    header.indexLevels = level1.empty() ? 0 : static_cast<int>(levels.size());
    header.storeCounters();
    header.setIndexStamp(stamp);
    // The file began with the header bytes as passed in, so this copy has to come after the
    // counters and the stamp are stored in them.
    file.replace(0, header.bytes.size(), header.bytes);
    return file;
}

std::vector<IndexEntry> readIndexFile(const File &file)
{
    const std::string name = file.path().string();
    const std::uint64_t size = file.size();
    const std::string probe = file.readAt(0, headerProbeSize);
    Header header = parseHeader(name, probe, size);
    if (!isIndexOfIndex(header.fileType))
        throw platform::DamagedInputError(name + ": not an index file");
    const auto entrySize = static_cast<std::size_t>(header.recordSize);
    const std::size_t keyBytes = entrySize - 6;
    const auto blockSize = static_cast<std::size_t>(header.blockSize);
    const auto fail = [&](const std::string &what) {
        throw platform::DamagedInputError(name + ": damaged index: " + what);
    };

    std::vector<IndexEntry> level1;
    if (header.indexLevels == 0)
        return level1;
    // Block numbers come from the file, so a damaged tree could point back at itself; refusing a
    // second visit guarantees that the walk ends.
    std::set<int> visited;
    // Depth-first, children in order; the level of a block is known from the walk.
    std::vector<std::pair<int, int>> stack{{header.indexRoot, header.indexLevels}};
    while (!stack.empty()) {
        const auto [number, level] = stack.back();
        stack.pop_back();
        if (number < 1 || number > header.fileBlocks)
            fail("block " + std::to_string(number) + " does not exist");
        if (!visited.insert(number).second)
            fail("block " + std::to_string(number) + " is reached twice");
        const std::uint64_t at =
            static_cast<std::uint64_t>(header.headerSize) + static_cast<std::uint64_t>(number - 1) * blockSize;
        if (at >= size)
            fail("block " + std::to_string(number) + " lies beyond the end of the file");
        std::string block = file.readAt(at, blockSize);
        // A block cut short is filled with zeros so that the reads below stay inside the string.
        block.resize(blockSize, '\0');
        const int addDataSize = bytes::les16(block, 4);
        // An empty block would have a negative offset here and is refused, so each accepted block
        // has at least one entry, and the last one ends within the block.
        if (addDataSize < 0 || addDataSize % header.recordSize != 0
            || blockHeaderBytes + static_cast<std::size_t>(addDataSize) + entrySize > blockSize)
            fail("block " + std::to_string(number) + " has a bad entry count");
        const std::size_t count = static_cast<std::size_t>(addDataSize / header.recordSize) + 1;
        std::vector<IndexEntry> entries;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t offset = blockHeaderBytes + i * entrySize;
            entries.push_back({block.substr(offset, keyBytes), bytes::flippedInt(block, offset + keyBytes, 2),
                bytes::flippedInt(block, offset + keyBytes + 2, 2)});
        }
        if (level == 1) {
            level1.insert(level1.end(), entries.begin(), entries.end());
            continue;
        }
        // Pushed in reverse so that the first child is popped first; this keeps the level-1
        // entries in key order.
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
            stack.emplace_back(entry->block, level - 1);
    }
    return level1;
}

} // namespace paradox
