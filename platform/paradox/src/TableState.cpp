#include "TableState.h"

#include "Bytes.h"
#include "Collation.h"

#include <text/Errors.h>

#include <algorithm>
#include <memory>
#include <span>

namespace paradox {

namespace {

constexpr std::uint64_t WholeReadLimit = 64 * 1024 * 1024; // bytes

std::span<const Field> keyFieldsOf(const Header &header)
{
    const auto count = std::min(static_cast<std::size_t>(std::max(header.keyFields, 0)), header.fields.size());
    return std::span<const Field>(header.fields).first(count);
}

bool mayCollateKeysOtherwiseThanBytes(const Header &header)
{
    if (header.fileType != KeyedData || !collationMayDifferFromBytes(header.sortOrder))
        return false;
    const std::span<const Field> keyFields = keyFieldsOf(header);
    return std::any_of(
        keyFields.begin(), keyFields.end(), [](const Field &field) { return field.type == FieldType::Alpha; });
}

} // namespace

bool keysAreInByteOrder(const TableState &state)
{
    std::size_t keyBytes = 0;
    for (const Field &field : keyFieldsOf(state.header))
        keyBytes += static_cast<std::size_t>(field.recordBytes());
    const auto size = static_cast<std::size_t>(state.header.recordSize);
    std::string_view previous;
    for (const DataBlock &block : state.chain) {
        for (std::size_t at = 0; at + size <= block.records.size(); at += size) {
            const std::string_view key = std::string_view(block.records).substr(at, keyBytes);
            if (key < previous)
                return false;
            previous = key;
        }
    }
    return true;
}

std::size_t TableState::recordCount() const
{
    return chain.empty() ? 0 : starts.back() + static_cast<std::size_t>(recordsIn(chain.back()));
}

int TableState::recordsIn(const DataBlock &block) const
{
    return static_cast<int>(block.records.size() / static_cast<std::size_t>(header.recordSize));
}

std::pair<std::size_t, std::size_t> TableState::locate(std::size_t position) const
{
    const auto after = std::upper_bound(starts.begin(), starts.end(), position);
    const auto block = static_cast<std::size_t>(after - starts.begin()) - 1;
    return {block, position - starts[block]};
}

std::string_view TableState::recordBytes(std::size_t position) const
{
    const auto [block, index] = locate(position);
    const auto size = static_cast<std::size_t>(header.recordSize);
    return std::string_view(chain[block].records).substr(index * size, size);
}

void TableState::updateStarts()
{
    updateStartsFrom(0);
}

void TableState::updateStartsFrom(std::size_t first)
{
    first = std::min({first, starts.size(), chain.size()});
    starts.resize(first);
    std::size_t position = first == 0 ? 0 : starts[first - 1] + static_cast<std::size_t>(recordsIn(chain[first - 1]));
    for (std::size_t block = first; block < chain.size(); ++block) {
        starts.push_back(position);
        position += static_cast<std::size_t>(recordsIn(chain[block]));
    }
}

TableState loadTableState(const File &file)
{
    const std::string name = file.path().string();
    const auto fail = [&](const std::string &what) { throw platform::DamagedInputError(name + ": " + what); };
    const std::uint64_t size = file.size();
    std::string probe = file.readAt(0, headerProbeSize);
    if (probe.size() >= 4) {
        const std::size_t headerSize = bytes::le16(probe, offsets::headerSize);
        if (headerSize > probe.size())
            probe = file.readAt(0, headerSize);
    }

    TableState state;
    const File::Stamp stamp = file.stamp();
    state.modified = stamp.modified;
    state.changed = stamp.changed;
    state.header = parseHeader(name, probe, size);
    const Header &header = state.header;
    if (header.fileType != KeyedData && header.fileType != UnkeyedData && !isSecondaryIndex(header.fileType))
        fail("not a table (file type " + std::to_string(header.fileType) + ")");
    if ((header.fileType == KeyedData) != (header.keyFields > 0) && !isSecondaryIndex(header.fileType))
        fail("file type " + std::to_string(header.fileType) + " disagrees with " + std::to_string(header.keyFields)
            + " key fields");

    const auto blockSize = static_cast<std::uint64_t>(header.blockSize);
    const auto recordSize = static_cast<std::size_t>(header.recordSize);
    const std::size_t capacity = (static_cast<std::size_t>(header.blockSize) - dataBlockHeaderBytes) / recordSize;
    const auto headerSize = static_cast<std::uint64_t>(header.headerSize);
    // Some old files stop inside their last block, after its last record; the missing bytes count as zero.
    const std::uint64_t blocksInFile = (size - headerSize + blockSize - 1) / blockSize;
    if (static_cast<std::uint64_t>(header.fileBlocks) > blocksInFile)
        fail("the header counts " + std::to_string(header.fileBlocks) + " blocks, the file holds "
            + std::to_string(blocksInFile));

    // A writer cut short between marking the header and writing its final counters leaves blocks
    // that are each whole, in a chain that is sound going forward; its back links and the counters
    // may lag behind. The records are then what the chain holds.
    const bool cutShort = header.isMarkedForRebuild();
    // A table of ordinary size is read in one go: block by block it costs a system call a block,
    // and a claim's line items are read many times over.
    const bool readWhole = size - headerSize <= WholeReadLimit;
    // Left uncleared: the records are copied out of it, and clearing megabytes a read then
    // overwrites costs as much as the read.
    std::unique_ptr<char[]> wholeFile;
    std::string_view blocks;
    if (readWhole) {
        const auto length = static_cast<std::size_t>(size - headerSize);
        wholeFile.reset(new char[length]);
        blocks = std::string_view(wholeFile.get(), file.readAt(headerSize, wholeFile.get(), length));
    }
    std::string shortBlock;
    // A larger table is read a block at a time into one buffer, whose records are copied out once.
    std::string blockBuffer(readWhole ? 0 : static_cast<std::size_t>(blockSize), '\0');
    // The whole block, its missing tail as zeros; `present` tells how much of it the file holds.
    const auto blockAt = [&](int number, std::size_t &present) -> std::string_view {
        const std::uint64_t offset = static_cast<std::uint64_t>(number - 1) * blockSize;
        std::string_view data;
        if (!readWhole)
            data = std::string_view(blockBuffer.data(),
                file.readAt(headerSize + offset, blockBuffer.data(), static_cast<std::size_t>(blockSize)));
        else if (offset < blocks.size())
            data = blocks.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(blockSize));
        present = data.size();
        if (data.size() == blockSize)
            return data;
        shortBlock = std::string(data);
        shortBlock.resize(static_cast<std::size_t>(blockSize), '\0');
        return shortBlock;
    };
    // Old writers stop the file after the last record of its last block, never before: a file that
    // ends inside a record the block counts was cut, and reading the rest as zeros would give blank
    // rows that the next write stores for good.
    const auto cutOff = [&](const std::string &where, std::size_t present, const std::string &missing) {
        fail(where + " is cut off: the file ends " + std::to_string(present) + " bytes into it, " + missing);
    };
    std::vector<bool> seen(static_cast<std::size_t>(header.fileBlocks) + 1, false);
    std::uint64_t total = 0;
    int previous = 0;
    for (int number = header.firstBlock; number != 0;) {
        const std::string where = "block " + std::to_string(number);
        if (number < 0 || number > header.fileBlocks)
            fail(where + " in the chain does not exist");
        if (seen[static_cast<std::size_t>(number)])
            fail(where + " is reached twice: the block chain loops");
        seen[static_cast<std::size_t>(number)] = true;
        std::size_t present = 0;
        const std::string_view data = blockAt(number, present);
        if (present < dataBlockHeaderBytes)
            cutOff(where, present, "inside its " + std::to_string(dataBlockHeaderBytes) + "-byte block header");
        DataBlock block;
        block.number = number;
        block.next = bytes::le16(data, 0);
        block.previous = bytes::le16(data, 2);
        block.isChanged = false;
        const int addDataSize = bytes::les16(data, 4);
        if (block.previous != previous && !cutShort)
            fail(where + " links back to block " + std::to_string(block.previous) + " instead of "
                + std::to_string(previous));
        if ((addDataSize + header.recordSize) % header.recordSize != 0 || addDataSize < -header.recordSize)
            fail(where + " has a record count that is not a whole number of records");
        const auto count = static_cast<std::size_t>(addDataSize / header.recordSize + 1);
        if (count > capacity)
            fail(where + " claims " + std::to_string(count) + " records, more than fit");
        if (const std::size_t needed = dataBlockHeaderBytes + count * recordSize; present < needed)
            cutOff(where, present,
                "its " + std::to_string(count) + " records of " + std::to_string(recordSize) + " bytes need "
                    + std::to_string(needed) + " with the block header");
        block.records = std::string(data.substr(dataBlockHeaderBytes, count * recordSize));
        total += count;
        previous = number;
        number = block.next;
        state.chain.push_back(std::move(block));
    }
    if (!cutShort) {
        if (previous != header.lastBlock)
            fail("the chain ends at block " + std::to_string(previous) + ", the header says "
                + std::to_string(header.lastBlock));
        if (state.chain.size() != static_cast<std::size_t>(header.usedBlocks))
            fail("the chain has " + std::to_string(state.chain.size()) + " blocks, the header says "
                + std::to_string(header.usedBlocks));
        if (total != header.numRecords)
            fail("the blocks hold " + std::to_string(total) + " records, the header says "
                + std::to_string(header.numRecords));
    }
    // Empty blocks add nothing and are dropped, so that positions map to records; the next write
    // puts them on the free list.
    for (const DataBlock &block : state.chain)
        if (block.records.empty())
            state.emptyBlocks.push_back(block.number);
    std::erase_if(state.chain, [](const DataBlock &block) { return block.records.empty(); });
    state.updateStarts();
    state.keysOutOfByteOrder = mayCollateKeysOtherwiseThanBytes(header) && !keysAreInByteOrder(state);
    return state;
}

} // namespace paradox
