// The .MB file: blob values in 4 KB blocks (not API).
#pragma once

#include "File.h"
#include "paradox/Table.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace paradox {

constexpr std::uint64_t blobUnit = 0x1000;
constexpr std::size_t smallBlobLimit = 0x800; // longer values get a block of their own

// Bytes written to files in one change: offset -> bytes, plus the size the file ends with.
struct FileChanges
{
    std::map<std::uint64_t, std::string> writes;
    // Bytes written from where the change's caller keeps them until the change is committed: a
    // large blob value, as large as a claim archive, is not copied. They overlap no other write.
    std::map<std::uint64_t, std::string_view> borrowedWrites;
    std::optional<std::uint64_t> newSize;
    bool isNewFile = false; // made by this change: rolling it back removes the file
    bool isEmpty() const { return writes.empty() && borrowedWrites.empty() && !newSize; }
    // Every write, owned or borrowed, in the order of their offsets.
    std::vector<std::pair<std::uint64_t, std::string_view>> orderedWrites() const;
};

// Where the .MB must at least reach for the value a descriptor points to: the end of its block, or
// of the value in a block of its own. 0 for a value held in the leader alone.
std::uint64_t blobFileEnd(const BlobRef &blob);

// The whole value a descriptor points to. Raises platform::DamagedInputError naming the file when
// the .MB does not hold what the descriptor says.
std::string readBlob(const File &file, const BlobRef &blob);

// Raises platform::DatabaseError naming the file when a value of `bytes` bytes is more than one
// blob can hold.
void requireBlobFits(const std::filesystem::path &mbFile, std::uint64_t bytes);

// The header block of a new .MB.
std::string newBlobFileHeader();

// What one change does to the .MB, in the order other readers may see it: the new values first,
// then, once no record points to the old ones any more, the freeing of those.
struct BlobChanges
{
    FileChanges additions;
    FileChanges releases;
};

// Allocates space for new values and frees old ones within one change of the table. Reads what it
// needs from the file; writes only into the changes it returns, which the caller commits. Space
// freed by the change is reused from the next change on, never within it: until the change's
// records are written, the old records still point there.
class BlobWriter
{
public:
    // `recordsReach`: the most blobFileEnd() of the table's records. A file shorter than that was
    // cut: new values appended at its end would be taken for the values those records point to.
    BlobWriter(File &file, std::uint64_t recordsReach);
    // Stores `data` (longer than the leader) and returns its descriptor location and modification.
    // REQUIRES: `data` outlives the commit of the changes finish() returns; a large value is
    // written from there.
    BlobRef store(const std::string &data, std::size_t leaderBytes, FieldType type);
    void release(const BlobRef &blob);
    BlobChanges finish();

private:
    // Frees the value; the offsets of the blocks that changed go to `changed`.
    void freeValue(const BlobRef &blob, std::set<std::uint64_t> &changed);
    std::string &block(std::uint64_t offset, std::size_t length);
    std::uint16_t nextModification();
    std::optional<std::uint64_t> findSubAllocatedBlock(std::size_t chunks);
    BlobRef storeSmall(const std::string &data);
    BlobRef storeLarge(const std::string &data);
    std::optional<std::uint64_t> takeFreeRun(std::uint64_t units);
    void noteFreeChunks(std::uint64_t offset);

    File &m_file;
    std::uint64_t m_size = 0;
    std::map<std::uint64_t, std::string> m_blocks; // changed or new blocks by offset
    std::map<std::uint64_t, std::string_view> m_largeValues; // the values of new large blocks
    std::vector<BlobRef> m_released;
};

} // namespace paradox
