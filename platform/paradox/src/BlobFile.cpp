/*
 * Reads, stores and frees blob values in a file of 4 KB blocks whose first block is a header with
 * a modification counter and a list of free space. A descriptor's location packs the block offset
 * with a low byte: a slot number for a value sharing a block, or 0xFF for a value with blocks of
 * its own. Reading checks the block against the descriptor before returning bytes. Writing edits
 * cached blocks in memory: store() allocates, release() queues old values, and finish() hands over
 * new values and freed space as two separate sets of writes, leaving the file itself untouched.
 */
#include "BlobFile.h"

#include "Bytes.h"

#include <text/Errors.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace paradox {

namespace {

constexpr std::uint8_t headerBlockType = 0;
constexpr std::uint8_t largeBlockType = 2;
constexpr std::uint8_t subAllocatedBlockType = 3;
constexpr std::uint8_t freeBlockType = 4;
constexpr std::size_t largeBlockHeader = 9;
constexpr std::size_t chunkBytes = 16;
constexpr std::size_t slotTable = 0x0C;
constexpr std::size_t slotBytes = 5;
constexpr std::size_t slotCount = 64;
// The slot table ends at byte 12 + 64 * 5 = 332, inside chunk 20, so chunk 21 (byte 336) is the
// first one free for data.
constexpr std::size_t firstDataChunk = 21;
constexpr std::size_t chunksPerBlock = 256;
constexpr std::size_t freeListStart = 0x38;
constexpr std::size_t freeEntryBytes = 6;
constexpr std::uint32_t freeKindSubAllocated = 2;
constexpr std::uint32_t freeKindRun = 3;
constexpr std::uint32_t largeMarker = 0xFF;

[[noreturn]] void damaged(const File &file, const std::string &what)
{
    throw platform::DamagedInputError(file.path().string() + ": damaged blob file: " + what);
}

std::uint64_t blockOffset(std::uint32_t location)
{
    // Clears the low byte only. Location 0x12005 gives block 0x12000 with slot 5, and 0x120FF
    // gives the same offset with the large-block marker. Bits 8 to 11 survive, so callers can
    // still detect an offset that is not a multiple of 4 KB.
    return location & ~std::uint32_t{0xFF};
}

// One five-byte entry of a shared block's slot table; a firstChunk of 0 marks the slot empty. The
// length is kept as full chunks plus the bytes used in the last one: 7 chunks with 4 bytes in the
// last give 6 * 16 + 4 = 100. length() needs chunks to be at least 1, because chunks - 1 is
// unsigned and would wrap.
struct Slot
{
    std::size_t firstChunk = 0;
    std::size_t chunks = 0;
    std::uint16_t modification = 0;
    std::size_t lastChunkBytes = 0;
    std::size_t length() const { return (chunks - 1) * chunkBytes + lastChunkBytes; }
};

Slot slotAt(std::string_view block, std::size_t slot)
{
    const std::size_t at = slotTable + slot * slotBytes;
    return Slot{bytes::u8(block, at), bytes::u8(block, at + 1), bytes::le16(block, at + 2), bytes::u8(block, at + 4)};
}

// A free-list entry. The low 12 bits of the location tell its kind, the rest is the block offset.
// The amount counts free chunks for a shared block and 4 KB units for a free run.
struct FreeEntry
{
    std::uint32_t location;
    std::uint16_t amount;
};

std::vector<FreeEntry> freeList(std::string_view header)
{
    std::vector<FreeEntry> entries;
    for (std::size_t at = freeListStart; at + freeEntryBytes <= blobUnit; at += freeEntryBytes) {
        const std::uint32_t location = bytes::le32(header, at);
        // A zero location ends the list, which is why storeFreeList() zeroes everything behind the
        // last entry it writes.
        if (location == 0)
            break;
        entries.push_back({location, bytes::le16(header, at + 4)});
    }
    return entries;
}

void storeFreeList(std::string &header, const std::vector<FreeEntry> &entries)
{
    std::size_t at = freeListStart;
    for (const FreeEntry &entry : entries) {
        if (at + freeEntryBytes > blobUnit)
            break; // a full list only loses the hint, not the space
        bytes::putLe32(header, at, entry.location);
        bytes::putLe16(header, at + 4, entry.amount);
        at += freeEntryBytes;
    }
    // Wipes entries left over from a longer list; without this, freeList() would read on into
    // them.
    header.replace(at, blobUnit - at, blobUnit - at, '\0');
}

// Chunks of a sub-allocated block that no slot uses.
std::vector<bool> usedChunks(std::string_view block)
{
    // True marks a chunk as taken. The header and slot table count as taken, so data can't be
    // placed over them.
    std::vector<bool> used(chunksPerBlock, false);
    for (std::size_t i = 0; i < firstDataChunk; ++i)
        used[i] = true;
    for (std::size_t slot = 0; slot < slotCount; ++slot) {
        const Slot entry = slotAt(block, slot);
        // An empty slot contributes nothing, and the bound on c keeps a slot entry that runs past
        // the block from writing outside the vector.
        for (std::size_t c = entry.firstChunk;
             entry.firstChunk != 0 && c < entry.firstChunk + entry.chunks && c < chunksPerBlock; ++c)
            used[c] = true;
    }
    return used;
}

// First fit: returns the start of the earliest stretch of `chunks` adjacent free chunks. A used
// chunk resets the count, so free chunks on both sides of it don't add up.
std::optional<std::size_t> freeRun(const std::vector<bool> &used, std::size_t chunks)
{
    std::size_t runStart = 0;
    std::size_t runLength = 0;
    for (std::size_t c = firstDataChunk; c < chunksPerBlock; ++c) {
        if (used[c]) {
            runLength = 0;
            continue;
        }
        if (runLength == 0)
            runStart = c;
        if (++runLength == chunks)
            return runStart;
    }
    return std::nullopt;
}

std::uint64_t largeBlockUnits(std::uint64_t valueBytes)
{
    // Rounds up, counting the 9-byte head. A value of 4,087 bytes fills one unit exactly; 4,088
    // bytes need two.
    return (largeBlockHeader + valueBytes + blobUnit - 1) / blobUnit;
}

std::optional<std::size_t> freeSlot(std::string_view block)
{
    // The engine fills slots from the top down.
    for (std::size_t slot = slotCount; slot > 0; --slot)
        if (slotAt(block, slot - 1).firstChunk == 0)
            return slot - 1;
    return std::nullopt;
}

} // namespace

std::uint64_t blobFileEnd(const BlobRef &blob)
{
    if (blob.location == 0)
        return 0;
    const std::uint64_t offset = blockOffset(blob.location);
    // A large block counts up to the end of its value, not of its last unit, whereas a shared
    // block must be there in full.
    if ((blob.location & 0xFF) == largeMarker)
        return offset + largeBlockHeader + blob.length;
    return offset + blobUnit;
}

std::string readBlob(const File &file, const BlobRef &blob)
{
    if (blob.location == 0) {
        if (blob.leader.size() != blob.length)
            damaged(file, "a value of " + std::to_string(blob.length) + " bytes has no block");
        return blob.leader;
    }
    const std::uint64_t offset = blockOffset(blob.location);
    const std::uint64_t fileSize = file.size();
    // Offset 0 is the header block, which holds no values. Checking that a whole block lies inside
    // the file comes first, as the reads below rely on it.
    if (offset == 0 || offset % blobUnit != 0 || offset + blobUnit > fileSize)
        damaged(file, "no block at offset " + std::to_string(offset));
    const std::string where = "block at offset " + std::to_string(offset);

    if ((blob.location & 0xFF) == largeMarker) {
        const std::string head = file.readAt(offset, largeBlockHeader);
        if (bytes::u8(head, 0) != largeBlockType)
            damaged(file, where + " is not a single-value block");
        const std::uint64_t units = bytes::le16(head, 1);
        const std::uint32_t length = bytes::le32(head, 3);
        if (length != blob.length)
            damaged(file,
                where + " holds " + std::to_string(length) + " bytes, the record says " + std::to_string(blob.length));
        // The modification number ties a descriptor to one stored value, so a block reused for
        // another value of equal length is still told apart.
        if (bytes::le16(head, 7) != blob.modification)
            damaged(file, where + " holds another version of the value than the record names");
        // The value has to fit both in the units the block claims and in the file, since either
        // can be the smaller.
        if (largeBlockHeader + length > units * blobUnit || offset + largeBlockHeader + length > fileSize)
            damaged(file, where + " is shorter than its value");
        return file.readAt(offset + largeBlockHeader, length);
    }

    const std::size_t slot = blob.location & 0xFF;
    if (slot >= slotCount)
        damaged(file, where + ": slot " + std::to_string(slot) + " does not exist");
    const std::string block = file.readAt(offset, blobUnit);
    if (bytes::u8(block, 0) != subAllocatedBlockType)
        damaged(file, where + " is not a shared block");
    const Slot entry = slotAt(block, slot);
    // These checks must come before length(), which wraps for zero chunks, and before substr(),
    // which relies on the chunks lying inside the block and behind the slot table.
    if (entry.firstChunk < firstDataChunk || entry.chunks == 0 || entry.lastChunkBytes == 0
        || entry.lastChunkBytes > chunkBytes || entry.firstChunk + entry.chunks > chunksPerBlock)
        damaged(file, where + ": slot " + std::to_string(slot) + " is not a valid entry");
    if (entry.length() != blob.length)
        damaged(file,
            where + ": slot " + std::to_string(slot) + " holds " + std::to_string(entry.length())
                + " bytes, the record says " + std::to_string(blob.length));
    if (entry.modification != blob.modification)
        damaged(file,
            where + ": slot " + std::to_string(slot) + " holds another version of the value than the record names");
    return block.substr(entry.firstChunk * chunkBytes, blob.length);
}

std::vector<std::pair<std::uint64_t, std::string_view>> FileChanges::orderedWrites() const
{
    // The views point into the strings of `writes` and into the borrowed data, so the result is
    // usable only while this object and the borrowed values stay alive and unchanged.
    std::vector<std::pair<std::uint64_t, std::string_view>> ordered(writes.begin(), writes.end());
    ordered.insert(ordered.end(), borrowedWrites.begin(), borrowedWrites.end());
    std::sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return ordered;
}

std::uint64_t largestBlobValue()
{
    // A large block counts its 4 KB units in 16 bits: no blob value exceeds 65,535 of them.
    return 0xFFFF * blobUnit - largeBlockHeader;
}

void requireBlobFits(const std::filesystem::path &mbFile, std::uint64_t bytes)
{
    if (bytes > largestBlobValue())
        throw platform::DatabaseError(mbFile.string() + ": a value of " + std::to_string(bytes)
            + " bytes is larger than a blob can hold (" + std::to_string(largestBlobValue()) + " bytes)");
}

std::string newBlobFileHeader()
{
    std::string header(blobUnit, '\0');
    bytes::putU8(header, 0, headerBlockType);
    bytes::putLe16(header, 1, 1);
    // Start value of the counter that nextModification() raises before use, so the first value
    // stored in a new file gets number 2.
    bytes::putLe16(header, 3, 1);
    const char constant[] = {'\x82', '\x73', '\x02', '\x00', '\x29', '\x00'};
    // The length is passed explicitly because the bytes include zeros, which would end a plain C
    // string early. The free list from 0x38 on stays zero and therefore empty.
    header.replace(5, sizeof constant, constant, sizeof constant);
    bytes::putLe16(header, 0x0B, 0x1000);
    bytes::putLe16(header, 0x0D, 0x1000);
    bytes::putU8(header, 0x10, static_cast<std::uint8_t>(chunkBytes));
    bytes::putLe16(header, 0x11, static_cast<std::uint16_t>(slotCount));
    bytes::putLe16(header, 0x13, static_cast<std::uint16_t>(smallBlobLimit));
    bytes::putLe16(header, 0x29, 0x02A1);
    return header;
}

BlobWriter::BlobWriter(File &file, std::uint64_t recordsReach)
    : m_file(file)
    , m_size(file.size())
{
    // New blocks are appended at m_size, so it must be a multiple of 4 KB: the low bits of an
    // offset are needed for slot numbers and kind markers. This also guarantees a header block to
    // read below.
    if (m_size < blobUnit || m_size % blobUnit != 0)
        damaged(file, "its size " + std::to_string(m_size) + " is not a whole number of 4 KB blocks");
    if (recordsReach > m_size)
        damaged(file,
            "it ends at byte " + std::to_string(m_size) + ", but the table's records point to values up to byte "
                + std::to_string(recordsReach) + " (the file was cut short)");
    if (bytes::u8(block(0, blobUnit), 0) != headerBlockType)
        damaged(file, "the first block is not a header block");
}

// Returns the cached block, loading it on first use; an offset past the end of the file gives
// zeros. Map nodes don't move, so a returned reference stays valid while other blocks are loaded.
// `length` matters only on the first load. Whatever is cached before finish() becomes part of the
// additions, including blocks that were merely examined.
std::string &BlobWriter::block(std::uint64_t offset, std::size_t length)
{
    auto found = m_blocks.find(offset);
    if (found != m_blocks.end())
        return found->second;
    std::string data = offset < m_file.size() ? m_file.readAt(offset, length) : std::string();
    data.resize(length, '\0');
    return m_blocks.emplace(offset, std::move(data)).first->second;
}

std::uint16_t BlobWriter::nextModification()
{
    std::string &header = block(0, blobUnit);
    auto counter = static_cast<std::uint16_t>(bytes::le16(header, 3) + 1);
    // After 65,535 the counter wraps and continues with 1, skipping 0.
    if (counter == 0)
        counter = 1;
    bytes::putLe16(header, 3, counter);
    return counter;
}

BlobRef BlobWriter::store(const std::string &data, std::size_t leaderBytes, FieldType type)
{
    BlobRef blob = data.size() <= smallBlobLimit ? storeSmall(data) : storeLarge(data);
    blob.length = static_cast<std::uint32_t>(data.size());
    // A graphic's leader shows the picture, not the prefix in front of it.
    const std::size_t leaderStart = type == FieldType::Graphic ? std::min<std::size_t>(8, data.size()) : 0;
    blob.leader = data.substr(leaderStart, leaderBytes);
    return blob;
}

std::optional<std::uint64_t> BlobWriter::findSubAllocatedBlock(std::size_t chunks)
{
    for (const FreeEntry &entry : freeList(block(0, blobUnit))) {
        if ((entry.location & 0xFFF) != freeKindSubAllocated || entry.amount < chunks)
            continue;
        const std::uint64_t offset = entry.location & ~std::uint32_t{0xFFF};
        if (offset == 0 || offset + blobUnit > m_size)
            continue;
        const std::string &candidate = block(offset, blobUnit);
        // The listed amount is a total of free chunks that may be scattered, so the block itself
        // must show a free slot and a long enough unbroken run.
        if (bytes::u8(candidate, 0) == subAllocatedBlockType && freeSlot(candidate)
            && freeRun(usedChunks(candidate), chunks))
            return offset;
    }
    return std::nullopt;
}

BlobRef BlobWriter::storeSmall(const std::string &data)
{
    // Rounds up to whole chunks: 100 bytes take 7. The largest small value, 2,048 bytes, takes
    // 128, which fits in the 235 data chunks of a fresh block.
    const std::size_t chunks = (data.size() + chunkBytes - 1) / chunkBytes;
    std::optional<std::uint64_t> offset = findSubAllocatedBlock(chunks);
    if (!offset) {
        // The size grows before the block is loaded; lying past the file's end, the block starts
        // as zeros, meaning 64 empty slots.
        offset = m_size;
        m_size += blobUnit;
        std::string &fresh = block(*offset, blobUnit);
        bytes::putU8(fresh, 0, subAllocatedBlockType);
        bytes::putLe16(fresh, 1, 1);
    }
    const std::uint16_t modification = nextModification();
    std::string &target = block(*offset, blobUnit);
    // Both lookups succeed here: findSubAllocatedBlock() tested this same block for this chunk
    // count, or the block is fresh and empty.
    const std::size_t slot = *freeSlot(target);
    const std::size_t firstChunk = *freeRun(usedChunks(target), chunks);
    target.replace(firstChunk * chunkBytes, data.size(), data);
    const std::size_t at = slotTable + slot * slotBytes;
    bytes::putU8(target, at, static_cast<std::uint8_t>(firstChunk));
    bytes::putU8(target, at + 1, static_cast<std::uint8_t>(chunks));
    bytes::putLe16(target, at + 2, modification);
    bytes::putU8(target, at + 4, static_cast<std::uint8_t>(data.size() - (chunks - 1) * chunkBytes));
    // Must follow the slot update, because the free chunks are counted from the slot table.
    noteFreeChunks(*offset);
    BlobRef blob;
    blob.location = static_cast<std::uint32_t>(*offset | slot);
    blob.modification = modification;
    return blob;
}

std::optional<std::uint64_t> BlobWriter::takeFreeRun(std::uint64_t units)
{
    std::string &header = block(0, blobUnit);
    std::vector<FreeEntry> entries = freeList(header);
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        const std::uint64_t offset = entry->location & ~std::uint32_t{0xFFF};
        if ((entry->location & 0xFFF) != freeKindRun || entry->amount < units || offset == 0
            || offset + entry->amount * blobUnit > m_size)
            continue;
        // The list is a hint: only a run the file itself marks free is taken.
        const std::string &run = block(offset, blobUnit);
        if (bytes::u8(run, 0) != freeBlockType || bytes::le16(run, 1) != entry->amount)
            continue;
        // Computed before erase(), which invalidates `entry`. Taking 2 units from a run of 5 at
        // 0x5000 returns 0x5000 and leaves a run of 3 at 0x7000. That remainder gets its own
        // free-block head, since a later search compares the head with the list entry.
        const std::uint64_t rest = entry->amount - units;
        entries.erase(entry);
        if (rest > 0) {
            const std::uint64_t restOffset = offset + units * blobUnit;
            std::string &remainder = block(restOffset, blobUnit);
            bytes::putU8(remainder, 0, freeBlockType);
            bytes::putLe16(remainder, 1, static_cast<std::uint16_t>(rest));
            entries.push_back({static_cast<std::uint32_t>(restOffset | freeKindRun), static_cast<std::uint16_t>(rest)});
        }
        storeFreeList(header, entries);
        return offset;
    }
    return std::nullopt;
}

BlobRef BlobWriter::storeLarge(const std::string &data)
{
    requireBlobFits(m_file.path(), data.size());
    const std::uint64_t units = largeBlockUnits(data.size());
    // Locations are 32 bits wide. The test assumes the value is appended, so it applies even when
    // a free run could hold it.
    if (m_size + units * blobUnit > 0xFFFFFF00u)
        throw platform::DatabaseError(m_file.path().string() + ": the blob file is full (4 GB)");
    std::optional<std::uint64_t> offset = takeFreeRun(units);
    if (!offset) {
        offset = m_size;
        m_size += units * blobUnit;
    }
    const std::uint16_t modification = nextModification();
    // The block is its head, the value written from where the caller keeps it (it may be as large
    // as a claim archive), and zeros to the end of its last unit.
    std::string head(largeBlockHeader, '\0');
    bytes::putU8(head, 0, largeBlockType);
    bytes::putLe16(head, 1, static_cast<std::uint16_t>(units));
    bytes::putLe32(head, 3, static_cast<std::uint32_t>(data.size()));
    bytes::putLe16(head, 7, modification);
    // Replaces any 4 KB copy takeFreeRun() cached here; a full block would overlap the value,
    // which is written separately from byte 9 on.
    m_blocks[*offset] = std::move(head);
    m_largeValues[*offset + largeBlockHeader] = data;
    const std::uint64_t valueEnd = *offset + largeBlockHeader + data.size();
    // A 5,000-byte value takes 2 units and leaves 8,192 - 5,009 = 3,183 zeros. With no tail,
    // valueEnd is already the offset of the next block, so an entry there would replace that
    // block's content.
    if (const std::uint64_t tail = *offset + units * blobUnit - valueEnd; tail > 0)
        m_blocks[valueEnd] = std::string(static_cast<std::size_t>(tail), '\0');
    BlobRef blob;
    blob.location = static_cast<std::uint32_t>(*offset | largeMarker);
    blob.modification = modification;
    return blob;
}

void BlobWriter::release(const BlobRef &blob)
{
    // Queued until finish(), so no store() in this change can be given the space. Location 0
    // occupies no block.
    if (blob.location != 0)
        m_released.push_back(blob);
}

void BlobWriter::freeValue(const BlobRef &blob, std::set<std::uint64_t> &changed)
{
    const std::uint64_t offset = blockOffset(blob.location);
    if (offset == 0 || offset % blobUnit != 0 || offset + blobUnit > m_size)
        return; // nothing of ours to free; the reader reports such descriptors
    if ((blob.location & 0xFF) == largeMarker) {
        std::string &target = block(offset, blobUnit);
        if (bytes::u8(target, 0) != largeBlockType || bytes::le32(target, 3) != blob.length
            || bytes::le16(target, 7) != blob.modification)
            return;
        // Only the type byte changes. The unit count at offset 1 stays, as takeFreeRun() later
        // compares it with the list entry's amount.
        bytes::putU8(target, 0, freeBlockType);
        std::string &header = block(0, blobUnit);
        std::vector<FreeEntry> entries = freeList(header);
        entries.push_back({static_cast<std::uint32_t>(offset | freeKindRun), bytes::le16(target, 1)});
        storeFreeList(header, entries);
        changed.insert({0, offset});
        return;
    }
    const std::size_t slot = blob.location & 0xFF;
    std::string &target = block(offset, blobUnit);
    // Only the value the descriptor names is freed, never a later one that reused the slot.
    if (slot >= slotCount || bytes::u8(target, 0) != subAllocatedBlockType)
        return;
    const Slot entry = slotAt(target, slot);
    if (entry.firstChunk == 0 || entry.chunks == 0 || entry.length() != blob.length
        || entry.modification != blob.modification)
        return;
    // A zeroed entry makes the slot empty and its chunks free; the old data bytes stay in place
    // until another value overwrites them.
    target.replace(slotTable + slot * slotBytes, slotBytes, slotBytes, '\0');
    noteFreeChunks(offset);
    changed.insert({0, offset});
}

void BlobWriter::noteFreeChunks(std::uint64_t offset)
{
    const std::string &target = block(offset, blobUnit);
    const std::vector<bool> used = usedChunks(target);
    const auto freeChunks = static_cast<std::uint16_t>(std::count(used.begin(), used.end(), false));
    const bool usable = freeChunks > 0 && freeSlot(target).has_value();
    const auto location = static_cast<std::uint32_t>(offset | freeKindSubAllocated);

    std::string &header = block(0, blobUnit);
    std::vector<FreeEntry> entries = freeList(header);
    // Drops the block's previous entry first, so it is listed once with a current count. It goes
    // back in at the front, where the next search tries it first and a full list won't cut it off,
    // and only if it has both a free chunk and a free slot.
    std::erase_if(entries, [&](const FreeEntry &entry) { return entry.location == location; });
    if (usable)
        entries.insert(entries.begin(), {location, freeChunks});
    storeFreeList(header, entries);
}

BlobChanges BlobWriter::finish()
{
    BlobChanges changes;
    if (m_size != m_file.size())
        changes.additions.newSize = m_size;
    changes.additions.borrowedWrites = std::exchange(m_largeValues, {});
    if (m_released.empty()) {
        changes.additions.writes = std::exchange(m_blocks, {});
        return changes;
    }
    // A copy, not a move: freeValue() goes on editing the cached blocks, and the additions must
    // keep the state from before any freeing. The header can thus appear in both sets, with the
    // version in `releases` being the later one.
    changes.additions.writes = m_blocks;
    std::set<std::uint64_t> freed;
    for (const BlobRef &blob : m_released)
        freeValue(blob, freed);
    for (std::uint64_t offset : freed)
        changes.releases.writes[offset] = m_blocks.at(offset);
    m_blocks.clear();
    m_released.clear();
    return changes;
}

} // namespace paradox
